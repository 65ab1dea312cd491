#include "Runtime/Plugins/NativePlugins.h"

#include "PlatformDependent/Win/NativeLibraryPath.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/EventQueue/EventQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12PluginInterface.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <dlfcn.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace
{
struct NativePlugin
{
    void*                   module;
    NativePluginEntryPoints entries;
};
typedef std::vector<NativePlugin> PluginTable;

// The table is published as immutable snapshots: a reader (the rendering thread) takes the
// current one and iterates it while a loader on another thread publishes a grown copy.
std::mutex                          gTableMutex;
std::shared_ptr<const PluginTable>  gTable = std::make_shared<const PluginTable>();

std::mutex                          gPathMutex;
TolvaStr                            gPluginFolder;
std::map<TolvaStr, TolvaStr>        gPathCache;

std::atomic<int>                    gLastRendererKind{ kGfxRendererNull };

// The interface registry: ordered by the high half, then the low half, both unsigned.
typedef std::pair<unsigned long long, unsigned long long> InterfaceID;
std::mutex                          gInterfaceMutex;
std::map<InterfaceID, void*>        gInterfaces;

std::shared_ptr<const PluginTable> GetTable()
{
    std::lock_guard<std::mutex> lock(gTableMutex);
    return gTable;
}

void* GetInterface(unsigned long long guidHigh, unsigned long long guidLow)
{
    std::lock_guard<std::mutex> lock(gInterfaceMutex);
    auto found = gInterfaces.find({guidHigh, guidLow});
    return found != gInterfaces.end() ? found->second : nullptr;
}

// A plug-in may register under an identifier the engine or another plug-in took first; the
// first registration stays, so callers holding that interface keep a valid one.
void RegisterInterface(unsigned long long guidHigh, unsigned long long guidLow, void* ptr)
{
    std::lock_guard<std::mutex> lock(gInterfaceMutex);
    gInterfaces.emplace(InterfaceID(guidHigh, guidLow), ptr);
}

void ClearInterfaces(void*)
{
    std::lock_guard<std::mutex> lock(gInterfaceMutex);
    gInterfaces.clear();
}

int GetDeviceRenderer()
{
    return GetPluginsRendererKind();
}

// Plug-ins register from their load entry, which may run on a loading thread while another
// thread sends a device event; a callback may register or unregister from inside an event.
std::recursive_mutex gDeviceEventMutex;

void RegisterDeviceEventCallback(TolvaGfxDeviceEventCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(gDeviceEventMutex);
    GlobalCallbacks::Get().pluginGfxDeviceEvent.Register(callback);
}

void UnregisterDeviceEventCallback(TolvaGfxDeviceEventCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(gDeviceEventMutex);
    GlobalCallbacks::Get().pluginGfxDeviceEvent.Unregister(callback);
}

void* NoDirect3DObject()
{
    return nullptr;
}

TolvaGraphicsInterface gGraphicsInterface = { &GetDeviceRenderer, &RegisterDeviceEventCallback, &UnregisterDeviceEventCallback };
TolvaD3D9Interface     gD3D9Interface = { &NoDirect3DObject, &NoDirect3DObject };
TolvaD3D11Interface    gD3D11Interface = { &NoDirect3DObject };
TolvaD3D12Interface    gD3D12Interface = { &GetD3D12PluginDevice, &GetD3D12PluginCommandQueue, &GetD3D12PluginFrameFence,
                                           &GetD3D12PluginNextFrameFenceValue, &GetD3D12PluginResourceState, &SetD3D12PluginResourceState };

void RegisterBuiltinInterfaces(void*)
{
    RegisterInterface(kTolvaGraphicsInterfaceHigh, kTolvaGraphicsInterfaceLow, &gGraphicsInterface);
    RegisterInterface(kTolvaD3D9InterfaceHigh, kTolvaD3D9InterfaceLow, &gD3D9Interface);
    RegisterInterface(kTolvaD3D11InterfaceHigh, kTolvaD3D11InterfaceLow, &gD3D11Interface);
    RegisterInterface(kTolvaD3D12InterfaceHigh, kTolvaD3D12InterfaceLow, &gD3D12Interface);
    SetPluginRenderEventHandler(&PluginsRenderEvent);
    SetPluginDeviceEventHandler(&PluginsSetGraphicsDevice);
}

void UnregisterDeviceHandlers(void*)
{
    SetPluginRenderEventHandler(nullptr);
    SetPluginDeviceEventHandler(nullptr);
}

// The registry empties after everything registered into it is cleaned up; the built-in
// interfaces register before any plug-in loads.
InitCleanupRegistration gInterfaceRegistry(nullptr, &ClearInterfaces, -1);
InitCleanupRegistration gBuiltinInterfaces(&RegisterBuiltinInterfaces, &UnregisterDeviceHandlers, 0);

template <typename Function>
Function LookUp(void* module, const char* name)
{
    return reinterpret_cast<Function>(dlsym(module, name));
}

// The plug-in folder's path for a name, or the name itself when it has no file there.
TolvaStr ResolvePluginPath(const TolvaStr& name)
{
    std::lock_guard<std::mutex> lock(gPathMutex);
    auto cached = gPathCache.find(name);
    if (cached != gPathCache.end())
        return cached->second;
    TolvaStr path;
    if (!gPluginFolder.empty())
        path = FindLibraryInFolder(ChooseArchitectureFolder(gPluginFolder), name);
    if (path.empty())
        path = name;
    gPathCache[name] = path;
    return path;
}

// The build settings' plug-ins load as soon as the global game managers are.
void RegisterPreloadedPluginLoading(void*)
{
    GlobalCallbacks::Get().engineInitializedNoGraphics.Register(&LoadBuildSettingsPreloadedPlugins);
}

void UnregisterPreloadedPluginLoading(void*)
{
    GlobalCallbacks::Get().engineInitializedNoGraphics.Unregister(&LoadBuildSettingsPreloadedPlugins);
}

InitCleanupRegistration gPreloadedPluginLoading(&RegisterPreloadedPluginLoading, &UnregisterPreloadedPluginLoading);
} // namespace

PluginInterfaceRegistry* GetPluginInterfaceRegistry()
{
    static PluginInterfaceRegistry registry = { &GetInterface, &RegisterInterface };
    return &registry;
}

void SetNativePluginDataFolder(const TolvaStr& dataFolder)
{
    std::lock_guard<std::mutex> lock(gPathMutex);
    gPluginFolder = dataFolder.empty() ? TolvaStr() : dataFolder + (dataFolder.back() == '/' ? "Plugins" : "/Plugins");
    gPathCache.clear();
}

TolvaStr FindAndLoadNativePlugin(const TolvaStr& name, void** module)
{
    if (module != nullptr)
        *module = nullptr;
    const TolvaStr path = ResolvePluginPath(name);
    if (path.empty() || path == name)
        return path;
    void* loaded = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded == nullptr)
    {
        const char* reason = dlerror();
        ErrorString(Format("Native plug-in %s could not be loaded: %s", path.c_str(), reason != nullptr ? reason : "unknown error").c_str());
        return path;
    }
    FindNativePluginEntryPoints(loaded);
    if (module != nullptr)
        *module = loaded;
    return path;
}

void FindNativePluginEntryPoints(void* module)
{
    NativePluginEntryPoints entries;
    entries.setGraphicsDevice = LookUp<TolvaSetGraphicsDeviceFunc>(module, "TolvaSetGraphicsDevice");
    entries.renderEvent = LookUp<TolvaRenderEventFunc>(module, "TolvaRenderEvent");
    entries.getAudioEffectDefinitions = LookUp<TolvaGetAudioEffectDefinitionsFunc>(module, "TolvaGetAudioEffectDefinitions");
    entries.pluginLoad = LookUp<TolvaPluginLoadFunc>(module, "TolvaPluginLoad");
    entries.pluginUnload = LookUp<TolvaPluginUnloadFunc>(module, "TolvaPluginUnload");
    RegisterNativePlugin(module, entries);
}

void RegisterNativePlugin(void* module, const NativePluginEntryPoints& entries)
{
    {
        std::lock_guard<std::mutex> lock(gTableMutex);
        for (const NativePlugin& plugin : *gTable)
            if (plugin.module == module)
                return;
        auto grown = std::make_shared<PluginTable>(*gTable);
        grown->push_back(NativePlugin{module, entries});
        gTable = grown;
    }
    if (entries.pluginLoad != nullptr)
        entries.pluginLoad(GetPluginInterfaceRegistry());
    if (TolvaSetEventQueueFunc setEventQueue = LookUp<TolvaSetEventQueueFunc>(module, "TolvaSetEventQueue"))
        setEventQueue(GetGlobalEventQueue());
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr && entries.setGraphicsDevice != nullptr)
        entries.setGraphicsDevice(nullptr, device->GetRenderer(), kTolvaGfxDeviceEventInitialize);
}

int PluginsSetGraphicsDevice(void* device, int rendererKind, int eventType)
{
    if (eventType == kTolvaGfxDeviceEventInitialize)
        gLastRendererKind.store(rendererKind);
    {
        std::lock_guard<std::recursive_mutex> lock(gDeviceEventMutex);
        GlobalCallbacks::Get().pluginGfxDeviceEvent.Invoke(eventType);
    }
    const std::shared_ptr<const PluginTable> table = GetTable();
    for (const NativePlugin& plugin : *table)
        if (plugin.entries.setGraphicsDevice != nullptr)
            plugin.entries.setGraphicsDevice(device, rendererKind, eventType);
    return static_cast<int>(table->size());
}

void PluginsRenderEvent(int eventId)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetRealGfxDevice();
    const std::shared_ptr<const PluginTable> table = GetTable();
    for (const NativePlugin& plugin : *table)
    {
        if (plugin.entries.renderEvent == nullptr)
            continue;
        device.BeforePluginRender();
        plugin.entries.renderEvent(eventId);
        device.AfterPluginRender();
    }
}

int GetPluginsRendererKind()
{
    return gLastRendererKind.load();
}

int GetNativePluginCount()
{
    return static_cast<int>(GetTable()->size());
}

int GetNativePluginAudioEffectDefinitions(int index, void*** definitions)
{
    const std::shared_ptr<const PluginTable> table = GetTable();
    if (index < 0 || index >= static_cast<int>(table->size()))
        return 0;
    const TolvaGetAudioEffectDefinitionsFunc entry = (*table)[index].entries.getAudioEffectDefinitions;
    return entry != nullptr ? entry(definitions) : 0;
}

void LoadPreloadedPlugins(const std::vector<TolvaStr>& names)
{
    for (const TolvaStr& name : names)
    {
        FindAndLoadNativePlugin(name);
        PluginsSetGraphicsDevice(nullptr, kGfxRendererNull, kTolvaGfxDeviceEventInitialize);
    }
}

void LoadBuildSettingsPreloadedPlugins()
{
    if (const BuildSettings* settings = GetBuildSettings())
        LoadPreloadedPlugins(settings->preloadedPlugins);
}
