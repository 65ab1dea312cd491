#pragma once

#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/Utilities/TolvaString.h"

#include <vector>

// Native plug-ins: shared objects a game ships in its data folder's "Plugins" folder (its
// "x86_64" or "x86" sub-folder when one exists). They are loaded by full path only, from that
// folder only, and never unloaded while the player runs. One table, in load order, holds each
// loaded module once with its optional entry points; any thread may load, the rendering thread
// reads it.

// The plug-in interface registry handed to TolvaPluginLoad: interfaces by a 128-bit identifier,
// given as two unsigned halves, high first. The first registration of an identifier stays; a
// later one is dropped. Look-ups of an identifier never registered give null.
struct PluginInterfaceRegistry
{
    void* (*GetInterface)(unsigned long long guidHigh, unsigned long long guidLow);
    void  (*RegisterInterface)(unsigned long long guidHigh, unsigned long long guidLow, void* ptr);
};
PluginInterfaceRegistry* GetPluginInterfaceRegistry();

// The graphics interface every player registers: the renderer kind of the last initialise event
// (the null kind before any) and the engine's device-event callbacks, which take a
// TolvaGfxDeviceEventType.
const unsigned long long kTolvaGraphicsInterfaceHigh = 0x7CBA0A9CA4DDB544ULL;
const unsigned long long kTolvaGraphicsInterfaceLow = 0x8C5AD4926EB17B11ULL;
typedef void (*TolvaGfxDeviceEventCallback)(int eventType);
struct TolvaGraphicsInterface
{
    int  (*GetDeviceRenderer)();
    void (*RegisterDeviceEventCallback)(TolvaGfxDeviceEventCallback callback);
    void (*UnregisterDeviceEventCallback)(TolvaGfxDeviceEventCallback callback);
};

// The three Direct3D interfaces also register. Direct3D 9 and 11 hand out null objects (their
// devices are the software runtimes'); Direct3D 12 hands out the device's objects and resource
// states while there is a Direct3D 12 device (D3D12PluginInterface.h), null ones otherwise.
const unsigned long long kTolvaD3D9InterfaceHigh = 0xE90746A523D53C4CULL;
const unsigned long long kTolvaD3D9InterfaceLow = 0xAC825B19B6F82AC3ULL;
const unsigned long long kTolvaD3D11InterfaceHigh = 0xAAB37EF87A87D748ULL;
const unsigned long long kTolvaD3D11InterfaceLow = 0xBF76967F07EFB177ULL;
const unsigned long long kTolvaD3D12InterfaceHigh = 0xEF4CEC88A45F4C4CULL;
const unsigned long long kTolvaD3D12InterfaceLow = 0xBD295B6F2A38D9DEULL;
struct TolvaD3D9Interface
{
    void* (*GetDirect3D)();
    void* (*GetDevice)();
};
struct TolvaD3D11Interface
{
    void* (*GetDevice)();
};
struct TolvaD3D12Interface
{
    void*              (*GetDevice)();
    void*              (*GetCommandQueue)();
    void*              (*GetFrameFence)();
    unsigned long long (*GetNextFrameFenceValue)();
    bool               (*GetResourceState)(void* resource, unsigned* state);   // false: not tracked
    void               (*SetResourceState)(void* resource, unsigned state);
};

typedef void (*TolvaPluginLoadFunc)(PluginInterfaceRegistry* registry);
typedef void (*TolvaPluginUnloadFunc)();
typedef void (*TolvaSetGraphicsDeviceFunc)(void* device, int rendererKind, int eventType);
typedef void (*TolvaRenderEventFunc)(int eventId);
typedef int  (*TolvaGetAudioEffectDefinitionsFunc)(void*** definitions);
typedef void (*TolvaSetEventQueueFunc)(void* eventQueue);

struct NativePluginEntryPoints
{
    TolvaSetGraphicsDeviceFunc          setGraphicsDevice;
    TolvaRenderEventFunc                renderEvent;
    TolvaGetAudioEffectDefinitionsFunc  getAudioEffectDefinitions;
    TolvaPluginLoadFunc                 pluginLoad;
    TolvaPluginUnloadFunc               pluginUnload;
};

// The data folder whose plug-in folder names resolve in. The player sets it once at start-up,
// before the first plug-in loads; setting it forgets the names resolved before.
void        SetNativePluginDataFolder(const TolvaStr& dataFolder);

// Resolves a plug-in name to the full path of its file in the plug-in folder ("<name>.so", then
// "lib<name>.so"; a ".dll" ending is dropped), caching the result, and loads and registers it.
// Returns the path; a name that is not a plain file name, or whose file does not exist, comes
// back unchanged and nothing is loaded. module, when given, receives the loaded module or null.
TolvaStr    FindAndLoadNativePlugin(const TolvaStr& name, void** module = nullptr);
void        FindNativePluginEntryPoints(void* module);      // looks the entries up and registers the module
void        RegisterNativePlugin(void* module, const NativePluginEntryPoints& entries);   // once per module

// Hands a device event to the engine's device-event callbacks, then to every plug-in in load
// order; returns the number of plug-ins. An initialise event's renderer kind is remembered.
int         PluginsSetGraphicsDevice(void* device, int rendererKind, int eventType);
// The renderer kind of the last initialise event; the null renderer before any.
int         GetPluginsRendererKind();
// Hands a render event to every plug-in that takes them, when a graphics device exists: each
// between the real device's BeforePluginRender and AfterPluginRender, so the engine sets its
// state again after the plug-in rendered. The devices' InsertCustomMarker comes here.
void        PluginsRenderEvent(int eventId);
int         GetNativePluginCount();
// The audio effect definitions of plug-in index; 0 when index is out of range or the plug-in
// has none.
int         GetNativePluginAudioEffectDefinitions(int index, void*** definitions);
// Loads every named plug-in, each followed by a device event (no device, null renderer,
// initialise).
void        LoadPreloadedPlugins(const std::vector<TolvaStr>& names);
// The build settings' preloaded plug-ins, when the build settings are loaded. Registered at
// start-up on the callbacks that run once the global game managers are loaded.
void        LoadBuildSettingsPreloadedPlugins();
