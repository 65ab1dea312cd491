#pragma once

// Choosing and creating the graphics device at start-up: a renderer forced on the command line
// first, then the build settings' graphics API list in order, then Direct3D 11 and Direct3D 9.
// A kind that cannot be made moves the search on; when nothing is made start-up fails.

#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstdint>

// Bits of the creation flags.
enum GfxDeviceCreationFlags
{
    kGfxCreateThreaded = 1,             // the recording device runs a render thread
    kGfxCreateReferenceRasterizer = 2,  // Direct3D 9's reference rasterizer
    kGfxCreateDirect = 4,               // the real device without a recording device
    kGfxCreateClientOnly = 8,           // a recording device without a real device
    kGfxCreateWorkerNotStarted = 16,    // the recording device's worker without its thread
    kGfxCreateUnpublished = 32,         // not made the current device
};

// Threading requests of the switches.
enum GfxThreadingRequest
{
    kGfxThreadingRequestDirect = 0,     // "-force-gfx-direct"
    kGfxThreadingRequestThreaded = 1,   // "-force-gfx-mt"
    kGfxThreadingRequestNoThread = 2,   // "-force-gfx-st"
    kGfxThreadingRequestAuto = 3,
};

// The message of the fatal start-up error when no device could be made.
extern const char* const kGfxDeviceInitializeFailedMessage;

// Reads the renderer, context-level and threading switches. "-force-gfx-direct" beats
// "-force-gfx-st", which beats "-force-gfx-mt"; of the renderer switches the last in the order
// "-force-d3d9", the core levels, "-force-gles20", "-force-gles30", "-force-gles31",
// "-force-gles31aep", "-force-gles", "-force-opengl", "-force-d3d11", "-force-d3d12" wins.
void ParseGfxDeviceCommandLine();
// Forces a renderer kind as a switch would (batch mode forces the null device); -1: none.
void ForceGfxDeviceRenderer(int renderer);

int  GetForcedGfxRenderer();            // -1 when none is forced
int  GetGfxContextLevel();              // 0: none chosen (level 13)
int  GetGfxThreadingRequest();          // GfxThreadingRequest
bool IsReferenceRasterizerForced();     // "-force-d3d9-ref"
// The decimal numbers after "-gpu" (the adapter of Direct3D 11 and 12) and "-adapter" (the output;
// for Direct3D 9 the adapter); 0 when absent.
int  GetGfxAdapterIndex();
int  GetGfxOutputIndex();

// The creation flags of a threading request: request 1 threaded, request 2 nothing, request 0
// direct (and threaded on a multi-core machine), request 3 threaded on a multi-core machine;
// plus the reference-rasterizer bit.
uint32_t GetGfxDeviceThreadingFlags(int threadingRequest, bool multiCore, bool forceReferenceRasterizer);
// The flags a try of this kind uses: the kinds that can run under a recording device keep them,
// every other kind is created directly.
uint32_t GetGfxDeviceKindFlags(int renderer, uint32_t flags);

// Chooses, creates and (unless kGfxCreateUnpublished) publishes the device, then caches the
// active colour space (ColorSpace.h) and makes the texture-identifier map. Null when nothing could be made,
// after "Failed to initialize Direct3D. ..." went to the fatal start-up error text.
GfxDevice* InitializeGfxDevice(uint32_t flags);
// The first kind of the build settings' list that can be made; null without build settings.
GfxDevice* CreateGfxDeviceFromBuildSettings(uint32_t flags);
// The device of one kind, as the flags ask: through the installed client maker, else directly.
GfxDevice* CreateClientGfxDevice(int renderer, uint32_t flags);
// Installs the maker of a kind's device under the recording device (null: every kind is made
// directly); the player's start-up installs it before the device is created.
typedef GfxDevice* (*ClientGfxDeviceMaker)(int renderer, uint32_t flags);
void SetClientGfxDeviceMaker(ClientGfxDeviceMaker maker);
// One real back end; null when the kind cannot be made here or its back end fails.
GfxDevice* CreateRealGfxDevice(int renderer, bool forceReferenceRasterizer);
// The maker of the unified OpenGL device (kinds 8, 11 and 17) at a context level, installed by
// the player; without one those kinds cannot be made.
typedef GfxDevice* (*UnifiedGLGfxDeviceCreator)(int level);
void SetUnifiedGLGfxDeviceCreator(UnifiedGLGfxDeviceCreator creator);
// The maker of the legacy desktop OpenGL device (kind 0), which sits above this area.
typedef GfxDevice* (*LegacyGLGfxDeviceCreator)();
void SetLegacyGLGfxDeviceCreator(LegacyGLGfxDeviceCreator creator);
// The maker of the Direct3D 11 device (kind 2), installed by the player like the GL ones; without
// one that kind cannot be made.
typedef GfxDevice* (*D3D11GfxDeviceCreator)();
void SetD3D11GfxDeviceCreator(D3D11GfxDeviceCreator creator);
// The maker of the Direct3D 9 device (kind 1), installed by the player: it needs the player's
// window. Without one that kind cannot be made.
typedef GfxDevice* (*D3D9GfxDeviceCreator)(bool forceReferenceRasterizer);
void SetD3D9GfxDeviceCreator(D3D9GfxDeviceCreator creator);
// The maker of the Direct3D 12 device (kind 18), installed by the player like the Direct3D 11
// one; without one that kind cannot be made.
typedef GfxDevice* (*D3D12GfxDeviceCreator)();
void SetD3D12GfxDeviceCreator(D3D12GfxDeviceCreator creator);

// The antialiasing sample count a back buffer may use within the graphics memory budget: 0 for
// none, and 0 without multisampling or while a headset renders the eye buffers itself. The budget
// in kilobytes is the least of the memory less 16 MB, 256 MB and half the memory; the count halves
// until colour, resolve and depth bytes fit below it.
int  ReduceSampleCountToFitBudget(int width, int height, int colorBytesPerSample, int depthBytes,
                                  int extraBytesPerSample, int samples);
