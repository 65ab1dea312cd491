/*
 * Turns command-line switches into a device choice and carries that choice out. Parsing fills the
 * globals below, and InitializeGfxDevice reads them later, so the switches must be parsed, or a
 * renderer forced, before it runs. Each try goes through CreateClientGfxDevice, which hands over
 * to an installed maker or falls back to CreateRealGfxDevice, where the back ends are picked by
 * kind. A null result at any of these levels means "try the next kind", not an error; only the end
 * of the whole search is reported as one. The sample-count function at the end is independent of
 * this and reads just the graphics caps and the headset state.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "PlatformDependent/Win/SystemInfo.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/D3DGfxDevices.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/CommandLine.h"

#include <algorithm>
#include <cstdlib>

const char* const kGfxDeviceInitializeFailedMessage =
    "Failed to initialize Direct3D.\r\nMake sure you have at least DirectX 9.0c installed, have drivers for your\r\n"
    "graphics card and have not disabled 3D acceleration\r\nin display settings.";

namespace
{
int gForcedRenderer = -1;
int gGLContextLevel = 0;
int gGfxThreadingRequest = kGfxThreadingRequestAuto;
ClientGfxDeviceMaker gClientGfxDeviceMaker = nullptr;
bool gForceReferenceRasterizer = false;
int gAdapterIndex = 0;
int gOutputIndex = 0;

const int kDefaultGLContextLevel = 13;

// One row of the switch tables; the name is written without the leading dash that the user types.
struct RendererSwitch
{
    const char* name;
    int renderer;
    int level;      // -1: the level stays as set
};

// The core-profile switches: the first present one counts.
const RendererSwitch kCoreSwitches[] = {
    {"force-glcore32", kGfxRendererOpenGLCore, 6}, {"force-glcore33", kGfxRendererOpenGLCore, 7},
    {"force-glcore40", kGfxRendererOpenGLCore, 8}, {"force-glcore41", kGfxRendererOpenGLCore, 9},
    {"force-glcore42", kGfxRendererOpenGLCore, 10}, {"force-glcore43", kGfxRendererOpenGLCore, 11},
    {"force-glcore44", kGfxRendererOpenGLCore, 12}, {"force-glcore45", kGfxRendererOpenGLCore, 13},
    {"force-glcore", kGfxRendererOpenGLCore, 13},
};

// The switches after the core ones: each present one overwrites what came before.
const RendererSwitch kLaterSwitches[] = {
    {"force-gles20", kGfxRendererOpenGLES20, 1}, {"force-gles30", kGfxRendererOpenGLES3x, 2},
    {"force-gles31", kGfxRendererOpenGLES3x, 3}, {"force-gles31aep", kGfxRendererOpenGLES3x, 4},
    {"force-gles", kGfxRendererOpenGLES3x, 4}, {"force-opengl", kGfxRendererOpenGL, 5},
    {"force-d3d11", kGfxRendererD3D11, -1}, {"force-d3d12", kGfxRendererD3D12, -1},
};

// Sets the renderer in every case but the level only if the row has one, so "-force-glcore
// -force-d3d11" ends with Direct3D 11 and a leftover level of 13.
void ApplySwitch(const RendererSwitch& entry)
{
    gForcedRenderer = entry.renderer;
    if (entry.level >= 0)
        gGLContextLevel = entry.level;
}

// The kinds that a recording device can drive; the others are made directly.
bool KeepsThreadingFlags(int renderer)
{
    switch (renderer)
    {
        case 1: case 2: case 6: case 8: case 11: case 12: case 13: case 14: case 17: case 18: case 20:
            return true;
        case kGfxRendererNull:
            // Only when asked for by name ("-force-gfx-mt"): the null device then runs on the
            // render thread like any other back end.
            return gGfxThreadingRequest == kGfxThreadingRequestThreaded;
        default:
            return false;
    }
}

// A machine with several processors still counts as single-core here when the session is not
// interactive, which keeps the automatic request from asking for a render thread.
bool IsMultiCore()
{
    return systeminfo::GetProcessorCount() > 1 && IsInteractiveSession();
}
}

void ParseGfxDeviceCommandLine()
{
    if (HasARGV("force-gfx-direct"))
        gGfxThreadingRequest = kGfxThreadingRequestDirect;
    else if (HasARGV("force-gfx-st"))
        gGfxThreadingRequest = kGfxThreadingRequestNoThread;
    else if (HasARGV("force-gfx-mt"))
        gGfxThreadingRequest = kGfxThreadingRequestThreaded;
    else
        gGfxThreadingRequest = kGfxThreadingRequestAuto;

    // Back to the defaults first, so that parsing a second command line does not inherit the
    // choice of the first.
    gForcedRenderer = -1;
    gGLContextLevel = 0;
    // Applied before both tables, so any other renderer switch overrides it.
    if (HasARGV("force-d3d9"))
        gForcedRenderer = kGfxRendererD3D9;
    // The table's order decides, not the order on the command line: "-force-glcore45
    // -force-glcore33" gives level 7, as the 3.3 row comes earlier.
    for (const RendererSwitch& entry : kCoreSwitches)
    {
        if (HasARGV(entry.name))
        {
            ApplySwitch(entry);
            break;
        }
    }
    // No break here: "-force-gles20 -force-gles" first sets the ES 2.0 kind with level 1, then the
    // later row replaces both with the ES 3.x kind and level 4.
    for (const RendererSwitch& entry : kLaterSwitches)
    {
        if (HasARGV(entry.name))
            ApplySwitch(entry);
    }
    gForceReferenceRasterizer = HasARGV("force-d3d9-ref");
    // atoi gives 0 for text that does not start with a number, so a mistyped index selects the
    // first adapter or output instead of failing.
    gAdapterIndex = std::atoi(GetFirstValueForARGV("gpu").c_str());
    gOutputIndex = std::atoi(GetFirstValueForARGV("adapter").c_str());
}

int GetGfxAdapterIndex()
{
    return gAdapterIndex;
}

int GetGfxOutputIndex()
{
    return gOutputIndex;
}

void ForceGfxDeviceRenderer(int renderer)
{
    gForcedRenderer = renderer;
}

int GetForcedGfxRenderer()
{
    return gForcedRenderer;
}

int GetGfxContextLevel()
{
    return gGLContextLevel;
}

int GetGfxThreadingRequest()
{
    return gGfxThreadingRequest;
}

bool IsReferenceRasterizerForced()
{
    return gForceReferenceRasterizer;
}

uint32_t GetGfxDeviceThreadingFlags(int threadingRequest, bool multiCore, bool forceReferenceRasterizer)
{
    uint32_t flags = 0;
    switch (threadingRequest)
    {
        case kGfxThreadingRequestThreaded:
            flags |= kGfxCreateThreaded;
            break;
        case kGfxThreadingRequestNoThread:
            break;
        // Direct and threaded are separate bits, and this request can set both: 4 on one core, 4 +
        // 1 = 5 on several.
        case kGfxThreadingRequestDirect:
            flags |= kGfxCreateDirect | (multiCore ? kGfxCreateThreaded : 0);
            break;
        default:
            flags |= multiCore ? kGfxCreateThreaded : 0;
            break;
    }
    // Independent of the threading request: an automatic request on several cores with the
    // reference rasterizer gives 1 + 2 = 3.
    if (forceReferenceRasterizer)
        flags |= kGfxCreateReferenceRasterizer;
    return flags;
}

uint32_t GetGfxDeviceKindFlags(int renderer, uint32_t flags)
{
    // The direct bit is added and nothing is removed, so a threaded request of 1 becomes 5 for a
    // kind that cannot be recorded.
    return KeepsThreadingFlags(renderer) ? flags : flags | kGfxCreateDirect;
}

GfxDevice* InitializeGfxDevice(uint32_t flags)
{
    GetBuildSettings();
    // Runs before the first try, so the registered functions are called even if no device can be
    // made afterwards.
    GlobalCallbacks::Get().beforeGfxDeviceCreate.Invoke();

    // Merged into the caller's bits, so that kGfxCreateUnpublished, for example, is still there
    // for the check after creation.
    flags |= GetGfxDeviceThreadingFlags(gGfxThreadingRequest, IsMultiCore(), gForceReferenceRasterizer);

    GfxDevice* device = nullptr;
    // A value outside the known kinds is treated as no choice at all: the search starts at the
    // build settings and no failure of a forced kind is printed.
    const bool forced = gForcedRenderer >= 0 && gForcedRenderer < kGfxRendererCount;
    if (forced)
    {
        printf_console("Forcing GfxDevice: %s\n", GetGfxDeviceTypeString(gForcedRenderer));
        device = CreateClientGfxDevice(gForcedRenderer, GetGfxDeviceKindFlags(gForcedRenderer, flags));
    }
    // Must be noted before the fallbacks run, because they overwrite the null that tells of the
    // failure.
    const bool forcedFailed = forced && device == nullptr;
    if (device == nullptr)
        device = CreateGfxDeviceFromBuildSettings(flags);
    // The last two tries pass the flags unchanged; both kinds are among those that keep their
    // threading flags, so GetGfxDeviceKindFlags would return the same value.
    if (device == nullptr)
        device = CreateClientGfxDevice(kGfxRendererD3D11, flags);
    if (device == nullptr)
        device = CreateClientGfxDevice(kGfxRendererD3D9, flags);
    // Leaves before anything is published: the current device, the cached colour space and the
    // texture map stay as they were.
    if (device == nullptr)
    {
        winutils::AppendErrorText("%s", kGfxDeviceInitializeFailedMessage);
        return nullptr;
    }
    if (forcedFailed)
        printf_console("GfxDevice: the forced %s device could not be created; running on %s\n", GetGfxDeviceTypeString(gForcedRenderer),
                       GetGfxDeviceTypeString(device->GetRenderer()));

    // For an unpublished device the returned pointer is what the caller has to go on; the steps
    // below are carried out all the same.
    if ((flags & kGfxCreateUnpublished) == 0)
        SetGfxDevice(device);
    const PlayerSettings* settings = GetPlayerSettings();
    // Comes after creation because the colour space is checked against the caps, which by now
    // describe the new device. Without player settings 0 is cached.
    SetCachedActiveColorSpace(settings != nullptr ? settings->GetValidatedColorSpace(GetGraphicsCaps().hasSRGBReadWrite) : 0);
    TextureIdMap::Initialize();
    return device;
}

GfxDevice* CreateGfxDeviceFromBuildSettings(uint32_t flags)
{
    const BuildSettings* settings = GetBuildSettings();
    if (settings == nullptr)
        return nullptr;
    for (int renderer : settings->m_GraphicsAPIs)
    {
        // The kind flags are worked out afresh for each entry, so the direct bit added for one
        // kind does not carry over to the next.
        if (GfxDevice* device = CreateClientGfxDevice(renderer, GetGfxDeviceKindFlags(renderer, flags)))
            return device;
    }
    return nullptr;
}

void SetClientGfxDeviceMaker(ClientGfxDeviceMaker maker)
{
    gClientGfxDeviceMaker = maker;
}

// With a maker installed, everything including the threading mode is left to it. Without one, only
// the reference-rasterizer bit of the flags has an effect.
GfxDevice* CreateClientGfxDevice(int renderer, uint32_t flags)
{
    if (gClientGfxDeviceMaker != nullptr)
        return gClientGfxDeviceMaker(renderer, flags);
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    return CreateRealGfxDevice(renderer, (flags & kGfxCreateReferenceRasterizer) != 0);
}

namespace
{
UnifiedGLGfxDeviceCreator gUnifiedGLCreator = nullptr;
LegacyGLGfxDeviceCreator gLegacyGLCreator = nullptr;
}

void SetUnifiedGLGfxDeviceCreator(UnifiedGLGfxDeviceCreator creator) { gUnifiedGLCreator = creator; }
void SetLegacyGLGfxDeviceCreator(LegacyGLGfxDeviceCreator creator) { gLegacyGLCreator = creator; }

GfxDevice* CreateRealGfxDevice(int renderer, bool forceReferenceRasterizer)
{
    switch (renderer)
    {
        case kGfxRendererOpenGL:
            return gLegacyGLCreator != nullptr ? gLegacyGLCreator() : nullptr;
        case kGfxRendererOpenGLES20:
        case kGfxRendererOpenGLES3x:
        case kGfxRendererOpenGLCore:
            // The level can come from a switch even if the kind came from the build settings; 0
            // means no switch chose one, and then 13 is passed.
            return gUnifiedGLCreator != nullptr ? gUnifiedGLCreator(GetGfxContextLevel() != 0 ? GetGfxContextLevel() : 13) : nullptr;
        case kGfxRendererD3D9:
            return CreateD3D9GfxDevice(forceReferenceRasterizer);
        case kGfxRendererD3D11:
            return CreateD3D11GfxDevice();
        case kGfxRendererD3D12:
            return CreateD3D12GfxDevice();
        case kGfxRendererNull:
            return CreateNullGfxDevice();
        default:
            // The other kinds belong to other platforms.
            return nullptr;
    }
}

// Tries the requested count first, then halves. With 2048 x 2048 pixels, 4 + 4 bytes per sample, 4
// depth bytes and 512 MB, 8 samples need 278528 KB against a budget of 262144 KB; 4 samples need
// 147456 KB, so the result is 4.
int ReduceSampleCountToFitBudget(int width, int height, int colorBytesPerSample, int depthBytes,
                                 int extraBytesPerSample, int samples)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultiSample)
        return 0;
    if (IsVRDeviceActive() && GetIVRDevice()->RendersEyeBuffers())
        return 0;
    const int vram = static_cast<int>(caps.videoMemoryMB * 1024.0);
    // With 64 MB the three limits are 49152, 262144 and 32768 KB, and half the memory wins. At 16
    // MB or less the first one is zero or negative, and then no size fits.
    const int budget = std::min({vram - 16384, 262144, static_cast<int>(vram * 0.5)});
    do
    {
        // The first factor is widened so that the whole product is computed in 64 bits; large
        // targets would overflow an int. Depth bytes are counted once per pixel, not per sample,
        // and a count of 0 is sized as one sample.
        const int64_t perPixel = int64_t(std::max(samples, 1)) * (colorBytesPerSample + extraBytesPerSample) + depthBytes;
        const int64_t size = perPixel * width * height;
        // The comparison is strict, so a buffer of exactly the budget is halved again.
        if (size / 1024 < budget)
            break;
        samples /= 2;
    } while (samples > 1);
    // One sample is reported as 0, whether it was asked for or reached by halving; in the latter
    // case the loop ends without testing its size.
    return samples == 1 ? 0 : samples;
}
