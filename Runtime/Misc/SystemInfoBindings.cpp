// The script side of the machine and graphics-device facts: the class TolvaEngine.SystemInfo.
// Every call runs on the main thread only and changes nothing.

#include "PlatformDependent/Win/DeviceIdentifier.h"
#include "PlatformDependent/Win/SystemInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// One byte wide, so each flag getter hands the script side 0 or 1 in the size it is declared with.
// A bool converts to this cleanly, but a wider integer would keep only its low eight bits.
typedef uint8_t ManagedBool;

// The fixed answer of get_deviceType; nothing is probed at run time.
const int kDesktopDeviceType = 3;

// The common exit of the string getters, whether the text comes from the machine queries or from
// the graphics caps.
ScriptingStringPtr SystemInfoString(const TolvaStr& text)
{
    // The length goes along with the pointer, so the text is not measured again by searching for
    // its terminating zero. Empty text passes a length of 0 with a valid pointer, not null.
    return scripting_string_new(text.c_str(), static_cast<unsigned>(text.size()));
}

// Both conditions must hold: a device that can render to textures but has npotRT at 0 still
// reports no image effects.
bool SystemInfoImageEffects(const GraphicsCaps& caps)
{
    return caps.hasRenderToTexture && caps.npotRT > 0;
}

// Shared by supportsShadows and supportsRawShadowDepthSampling, so a change to the shadow
// requirements reaches both. Its conditions include those of SystemInfoImageEffects, so a device
// that passes here passes there too.
bool SystemInfoShadows(const GraphicsCaps& caps)
{
    return caps.hasRenderToTexture && caps.hasNativeDepthTexture && caps.hasRenderToCubemap && caps.npotRT > 0;
}

// Like the other bindings, this has internal linkage through the unnamed namespace; its way out to
// the script side is its address in kSystemInfoFunctions.
ScriptingStringPtr SystemInfo_get_operatingSystem()
{
    // The check comes first in each binding, before any machine or device state is read. Its
    // second argument has to fit the return type: nullptr for strings, 0 for numbers and flags.
    SCRIPTINGAPI_THREAD_CHECK("get_operatingSystem", nullptr);
    return SystemInfoString(systeminfo::GetOperatingSystemName());
}

ScriptingStringPtr SystemInfo_get_processorType()
{
    SCRIPTINGAPI_THREAD_CHECK("get_processorType", nullptr);
    return SystemInfoString(systeminfo::GetProcessorName());
}

int SystemInfo_get_processorFrequency()
{
    SCRIPTINGAPI_THREAD_CHECK("get_processorFrequency", 0);
    return systeminfo::GetProcessorFrequencyMHz();
}

int SystemInfo_get_processorCount()
{
    SCRIPTINGAPI_THREAD_CHECK("get_processorCount", 0);
    return systeminfo::GetProcessorCount();
}

int SystemInfo_get_systemMemorySize()
{
    SCRIPTINGAPI_THREAD_CHECK("get_systemMemorySize", 0);
    return systeminfo::GetPhysicalMemoryMegabytes();
}

int SystemInfo_get_graphicsMemorySize()
{
    SCRIPTINGAPI_THREAD_CHECK("get_graphicsMemorySize", 0);
    // The script property is an int, so the cap is converted here explicitly.
    return static_cast<int>(GetGraphicsCaps().videoMemoryMB);
}

ScriptingStringPtr SystemInfo_get_graphicsDeviceName()
{
    SCRIPTINGAPI_THREAD_CHECK("get_graphicsDeviceName", nullptr);
    return SystemInfoString(GetGraphicsCaps().rendererString);
}

ScriptingStringPtr SystemInfo_get_graphicsDeviceVendor()
{
    SCRIPTINGAPI_THREAD_CHECK("get_graphicsDeviceVendor", nullptr);
    return SystemInfoString(GetGraphicsCaps().vendorString);
}

int SystemInfo_get_graphicsDeviceID()
{
    SCRIPTINGAPI_THREAD_CHECK("get_graphicsDeviceID", 0);
    return GetGraphicsCaps().rendererID;
}

int SystemInfo_get_graphicsDeviceVendorID()
{
    SCRIPTINGAPI_THREAD_CHECK("get_graphicsDeviceVendorID", 0);
    return GetGraphicsCaps().vendorID;
}

int SystemInfo_get_graphicsDeviceType()
{
    SCRIPTINGAPI_THREAD_CHECK("get_graphicsDeviceType", 0);
    // The one getter that asks the device object itself instead of the caps, hence the IsGfxDevice
    // test: without a device GetGfxDevice is not called and the null renderer is reported. Both
    // branches are cast so that the enum values leave as plain ints.
    return IsGfxDevice() ? static_cast<int>(GetGfxDevice().GetRenderer()) : static_cast<int>(kGfxRendererNull);
}

ScriptingStringPtr SystemInfo_get_graphicsDeviceVersion()
{
    SCRIPTINGAPI_THREAD_CHECK("get_graphicsDeviceVersion", nullptr);
    return SystemInfoString(GetGraphicsCaps().driverVersionString);
}

int SystemInfo_get_graphicsShaderLevel()
{
    SCRIPTINGAPI_THREAD_CHECK("get_graphicsShaderLevel", 0);
    // The stored level passes through unchanged; scripts compare the number, so remapping it here
    // would change what they see.
    return GetGraphicsCaps().shaderCaps;
}

ManagedBool SystemInfo_get_graphicsMultiThreaded()
{
    SCRIPTINGAPI_THREAD_CHECK("get_graphicsMultiThreaded", 0);
    // Just this one mode counts as multi-threaded; whichever other mode is in force gives 0.
    return GetGfxThreadingMode() == kGfxThreadingModeThreaded;
}

ManagedBool SystemInfo_get_supportsShadows()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsShadows", 0);
    return SystemInfoShadows(GetGraphicsCaps());
}

ManagedBool SystemInfo_get_supportsRawShadowDepthSampling()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsRawShadowDepthSampling", 0);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Shadow samplers alone are not enough. Going through SystemInfoShadows keeps this from
    // reporting 1 while supportsShadows reports 0.
    return caps.hasShadowSamplers && SystemInfoShadows(caps);
}

ManagedBool SystemInfo_get_supportsRenderTextures()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsRenderTextures", 0);
    return GetGraphicsCaps().hasRenderToTexture;
}

ManagedBool SystemInfo_get_supportsRenderToCubemap()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsRenderToCubemap", 0);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The cubemap flag counts only together with basic render-to-texture support, so this cannot
    // be 1 while supportsRenderTextures is 0.
    return caps.hasRenderToTexture && caps.hasRenderToCubemap;
}

ManagedBool SystemInfo_get_supportsImageEffects()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsImageEffects", 0);
    // Uses the helper's combined test, so the answer can be 0 on a device where
    // supportsRenderTextures is 1.
    return SystemInfoImageEffects(GetGraphicsCaps());
}

ManagedBool SystemInfo_get_supports3DTextures()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supports3DTextures", 0);
    return GetGraphicsCaps().has3DTexture;
}

ManagedBool SystemInfo_get_supportsComputeShaders()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsComputeShaders", 0);
    return GetGraphicsCaps().hasComputeShaders;
}

ManagedBool SystemInfo_get_supportsInstancing()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsInstancing", 0);
    return GetGraphicsCaps().hasInstancing;
}

ManagedBool SystemInfo_get_supportsSparseTextures()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsSparseTextures", 0);
    // The comparison turns the cap into a clean 0 or 1. Returned directly, a wider value would be
    // cut to one byte, and 256, for example, would arrive as 0.
    return GetGraphicsCaps().sparseTextures != 0;
}

int SystemInfo_get_supportedRenderTargetCount()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportedRenderTargetCount", 0);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Without render-to-texture the count is 0 whatever maxMRTs holds: a maxMRTs of 8 with the
    // flag off still gives 0.
    return caps.hasRenderToTexture ? caps.maxMRTs : 0;
}

// Returns an int, unlike the ManagedBool getters around it, so its result is four bytes wide on
// this platform. The return type belongs to the contract with the script declaration and should
// not be changed on this side alone.
int SystemInfo_get_supportsStencil()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsStencil", 0);
    return GetGraphicsCaps().hasStencil ? 1 : 0;
}

ManagedBool SystemInfo_SupportsRenderTextureFormat(int format)
{
    SCRIPTINGAPI_THREAD_CHECK("SupportsRenderTextureFormat", 0);
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295 and fails like
    // a value that is too large. The first format is 0 and the last valid one is
    // kRenderTextureFormatCount - 1. This is the bounds check for the array read below.
    if (static_cast<unsigned>(format) >= static_cast<unsigned>(GraphicsCaps::kRenderTextureFormatCount))
    {
        Scripting::RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
        // Keeps control away from the array read should the raise call come back.
        return 0;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A format's own entry is not enough; with render-to-texture off the answer is 0 for every
    // valid format.
    return caps.hasRenderToTexture && caps.supportsRenderTextureFormat[format];
}

// The highest value SupportsTextureFormat accepts. The range starts at 1, so it is also the number
// of values let through.
const int kSystemInfoLastTextureFormat = 61;

ManagedBool SystemInfo_SupportsTextureFormat(int format)
{
    SCRIPTINGAPI_THREAD_CHECK("SupportsTextureFormat", 0);
    // Subtracting 1 in unsigned arithmetic folds the range 1 to 61 onto 0 to 60. So 1 gives 0 and
    // 61 gives 60, which pass; 62 gives 61 and is rejected; 0 wraps to 4294967295 and is rejected,
    // as are negative values. Casting before subtracting also avoids signed overflow for the
    // smallest int.
    if (static_cast<unsigned>(format) - 1u >= static_cast<unsigned>(kSystemInfoLastTextureFormat))
    {
        Scripting::RaiseArgumentException("Failed SupportsTextureFormat; format is not a valid TextureFormat");
        return 0;
    }
    // An in-range value may still be unsupported; the caps decide that, and the result is then 0
    // without an exception.
    return GetGraphicsCaps().SupportsTextureFormat(format);
}

int SystemInfo_get_npotSupport()
{
    SCRIPTINGAPI_THREAD_CHECK("get_npotSupport", 0);
    // Returned as a number and not reduced to a yes or no, so scripts can tell its levels apart.
    return GetGraphicsCaps().npot;
}

ScriptingStringPtr SystemInfo_get_deviceUniqueIdentifier()
{
    SCRIPTINGAPI_THREAD_CHECK("get_deviceUniqueIdentifier", nullptr);
    return SystemInfoString(GetDeviceUniqueIdentifier());
}

ScriptingStringPtr SystemInfo_get_deviceName()
{
    SCRIPTINGAPI_THREAD_CHECK("get_deviceName", nullptr);
    return SystemInfoString(systeminfo::GetDeviceName());
}

ScriptingStringPtr SystemInfo_get_deviceModel()
{
    SCRIPTINGAPI_THREAD_CHECK("get_deviceModel", nullptr);
    return SystemInfoString(systeminfo::GetDeviceModel());
}

// Accelerometer, gyroscope, location service and vibration: a desktop has none.
ManagedBool SystemInfo_get_supportsAccelerometer()
{
    // The check stays although the answer is constant, so these getters keep the same thread rule
    // as the rest.
    SCRIPTINGAPI_THREAD_CHECK("get_supportsAccelerometer", 0);
    return 0;
}

ManagedBool SystemInfo_get_supportsGyroscope()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsGyroscope", 0);
    return 0;
}

ManagedBool SystemInfo_get_supportsLocationService()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsLocationService", 0);
    return 0;
}

ManagedBool SystemInfo_get_supportsVibration()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supportsVibration", 0);
    return 0;
}

int SystemInfo_get_deviceType()
{
    SCRIPTINGAPI_THREAD_CHECK("get_deviceType", 0);
    return kDesktopDeviceType;
}

int SystemInfo_get_maxTextureSize()
{
    SCRIPTINGAPI_THREAD_CHECK("get_maxTextureSize", 0);
    return GetGraphicsCaps().maxTextureSize;
}

// Runs parallel to kSystemInfoFunctions: the name at an index belongs to the function at the same
// index. At index 25, for instance, both tables hold SupportsRenderTextureFormat. The nullptr ends
// the list and has no partner in the other table, so new names go before it.
const char* const kSystemInfoNames[] = {
    "TolvaEngine.SystemInfo::get_operatingSystem",
    "TolvaEngine.SystemInfo::get_processorType",
    "TolvaEngine.SystemInfo::get_processorFrequency",
    "TolvaEngine.SystemInfo::get_processorCount",
    "TolvaEngine.SystemInfo::get_systemMemorySize",
    "TolvaEngine.SystemInfo::get_graphicsMemorySize",
    "TolvaEngine.SystemInfo::get_graphicsDeviceName",
    "TolvaEngine.SystemInfo::get_graphicsDeviceVendor",
    "TolvaEngine.SystemInfo::get_graphicsDeviceID",
    "TolvaEngine.SystemInfo::get_graphicsDeviceVendorID",
    "TolvaEngine.SystemInfo::get_graphicsDeviceType",
    "TolvaEngine.SystemInfo::get_graphicsDeviceVersion",
    "TolvaEngine.SystemInfo::get_graphicsShaderLevel",
    "TolvaEngine.SystemInfo::get_graphicsMultiThreaded",
    "TolvaEngine.SystemInfo::get_supportsShadows",
    "TolvaEngine.SystemInfo::get_supportsRawShadowDepthSampling",
    "TolvaEngine.SystemInfo::get_supportsRenderTextures",
    "TolvaEngine.SystemInfo::get_supportsRenderToCubemap",
    "TolvaEngine.SystemInfo::get_supportsImageEffects",
    "TolvaEngine.SystemInfo::get_supports3DTextures",
    "TolvaEngine.SystemInfo::get_supportsComputeShaders",
    "TolvaEngine.SystemInfo::get_supportsInstancing",
    "TolvaEngine.SystemInfo::get_supportsSparseTextures",
    "TolvaEngine.SystemInfo::get_supportedRenderTargetCount",
    "TolvaEngine.SystemInfo::get_supportsStencil",
    "TolvaEngine.SystemInfo::SupportsRenderTextureFormat",
    "TolvaEngine.SystemInfo::SupportsTextureFormat",
    "TolvaEngine.SystemInfo::get_npotSupport",
    "TolvaEngine.SystemInfo::get_deviceUniqueIdentifier",
    "TolvaEngine.SystemInfo::get_deviceName",
    "TolvaEngine.SystemInfo::get_deviceModel",
    "TolvaEngine.SystemInfo::get_supportsAccelerometer",
    "TolvaEngine.SystemInfo::get_supportsGyroscope",
    "TolvaEngine.SystemInfo::get_supportsLocationService",
    "TolvaEngine.SystemInfo::get_supportsVibration",
    "TolvaEngine.SystemInfo::get_deviceType",
    "TolvaEngine.SystemInfo::get_maxTextureSize",
    nullptr,
};

// The entries are untyped pointers, so the compiler cannot notice a swapped pair or a signature
// that differs from the script declaration. An int function listed under a string name would still
// build and then return a number where a reference is expected.
const void* const kSystemInfoFunctions[] = {
    SCRIPTING_ICALL(SystemInfo_get_operatingSystem),
    SCRIPTING_ICALL(SystemInfo_get_processorType),
    SCRIPTING_ICALL(SystemInfo_get_processorFrequency),
    SCRIPTING_ICALL(SystemInfo_get_processorCount),
    SCRIPTING_ICALL(SystemInfo_get_systemMemorySize),
    SCRIPTING_ICALL(SystemInfo_get_graphicsMemorySize),
    SCRIPTING_ICALL(SystemInfo_get_graphicsDeviceName),
    SCRIPTING_ICALL(SystemInfo_get_graphicsDeviceVendor),
    SCRIPTING_ICALL(SystemInfo_get_graphicsDeviceID),
    SCRIPTING_ICALL(SystemInfo_get_graphicsDeviceVendorID),
    SCRIPTING_ICALL(SystemInfo_get_graphicsDeviceType),
    SCRIPTING_ICALL(SystemInfo_get_graphicsDeviceVersion),
    SCRIPTING_ICALL(SystemInfo_get_graphicsShaderLevel),
    SCRIPTING_ICALL(SystemInfo_get_graphicsMultiThreaded),
    SCRIPTING_ICALL(SystemInfo_get_supportsShadows),
    SCRIPTING_ICALL(SystemInfo_get_supportsRawShadowDepthSampling),
    SCRIPTING_ICALL(SystemInfo_get_supportsRenderTextures),
    SCRIPTING_ICALL(SystemInfo_get_supportsRenderToCubemap),
    SCRIPTING_ICALL(SystemInfo_get_supportsImageEffects),
    SCRIPTING_ICALL(SystemInfo_get_supports3DTextures),
    SCRIPTING_ICALL(SystemInfo_get_supportsComputeShaders),
    SCRIPTING_ICALL(SystemInfo_get_supportsInstancing),
    SCRIPTING_ICALL(SystemInfo_get_supportsSparseTextures),
    SCRIPTING_ICALL(SystemInfo_get_supportedRenderTargetCount),
    SCRIPTING_ICALL(SystemInfo_get_supportsStencil),
    SCRIPTING_ICALL(SystemInfo_SupportsRenderTextureFormat),
    SCRIPTING_ICALL(SystemInfo_SupportsTextureFormat),
    SCRIPTING_ICALL(SystemInfo_get_npotSupport),
    SCRIPTING_ICALL(SystemInfo_get_deviceUniqueIdentifier),
    SCRIPTING_ICALL(SystemInfo_get_deviceName),
    SCRIPTING_ICALL(SystemInfo_get_deviceModel),
    SCRIPTING_ICALL(SystemInfo_get_supportsAccelerometer),
    SCRIPTING_ICALL(SystemInfo_get_supportsGyroscope),
    SCRIPTING_ICALL(SystemInfo_get_supportsLocationService),
    SCRIPTING_ICALL(SystemInfo_get_supportsVibration),
    SCRIPTING_ICALL(SystemInfo_get_deviceType),
    SCRIPTING_ICALL(SystemInfo_get_maxTextureSize),
};

// Ties the two tables together under RegisterSystemInfoBindings. A new property therefore needs
// three things: its function, its name, and its entry at the matching position.
SCRIPTING_BINDINGS_TABLE(kBaseClassBindings, RegisterSystemInfoBindings, kSystemInfoNames, kSystemInfoFunctions);
}
