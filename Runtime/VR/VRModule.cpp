/*
 * Owns the one current device and decides when it is made, started, swapped and deleted. Engine
 * callbacks set the order at start-up: a device is created before the graphics device, told once
 * the engine is initialised, and started by the first loaded scene. Requests from scripts just set
 * flags; VRFrameStart acts on them, so the device is not replaced in the middle of a frame. The
 * player loop's hooks call straight into gDevice, so they must be cleared before it is deleted.
 */
#include "Runtime/VR/VRModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Settings/PlayerPrefs.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VR/VRBindings.h"
#include "Runtime/VR/Oculus/VRDeviceOculus.h"
#include "Runtime/VR/VRDeviceNull.h"
#include "Runtime/VR/VRDeviceSplit.h"
#include "Runtime/VR/VRDeviceStereo.h"

#include <cctype>

namespace
{
VRDevice* gDevice = nullptr;
// Has meaning while gSwitchRequested is set; RequestVRDevice has checked its range by then, so the
// cast to VRDeviceType at the switch holds.
int gRequestedType = kVRDeviceNone;
bool gSwitchRequested = false;
bool gEyeTextureRefreshRequested = false;
// Stays the type asked for even when the null device stands in. If oculus fails to initialise,
// this still says oculus, so the first scene starts the null device and does not try oculus again.
VRDeviceType gCreatedForType = kVRDeviceNone;     // what the current device was made for

// The forwarders need no null check: CreateVRDevice installs them after setting gDevice, and
// DestroyVRDevice removes them before deleting it.
void ForwardFixedUpdate() { gDevice->OnFixedUpdate(); }
void ForwardBeginFrame() { gDevice->BeginFrame(); }
void ForwardUpdateTracking() { gDevice->UpdateTracking(); }
void ForwardEndFrame() { gDevice->EndFrame(); }

void SetDeviceHooks(bool installed)
{
    gPlayerLoopCallbacks.VRFixedStep = installed ? ForwardFixedUpdate : nullptr;
    gPlayerLoopCallbacks.VRAfterLateUpdateA = installed ? ForwardBeginFrame : nullptr;
    gPlayerLoopCallbacks.VRAfterLateUpdateB = installed ? ForwardUpdateTracking : nullptr;
    gPlayerLoopCallbacks.VREndOfFrame = installed ? ForwardEndFrame : nullptr;
}

// Null for a type with no class here, such as kVRDeviceMorpheus; CreateVRDevice then falls back to
// the null device.
VRDevice* MakeDevice(VRDeviceType type)
{
    switch (type)
    {
        case kVRDeviceStereo: return TOLVA_NEW(VRDeviceStereo, kMemVR)();
        case kVRDeviceSplit: return TOLVA_NEW(VRDeviceSplit, kMemVR)();
        case kVRDeviceOculus: return TOLVA_NEW(VRDeviceOculus, kMemVR)();
        default: return nullptr;
    }
}

TolvaStr ToLowerASCII(TolvaStr text)
{
    // The cast matters because tolower is undefined for a negative char.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Swaps the device for one of the type, telling the old one it stops and the new one it starts.
void SwitchDevice(VRDeviceType type)
{
    if (gDevice != nullptr)
    {
        // The old device must stop and give up its graphics resources here, since CreateVRDevice
        // deletes it.
        gDevice->Stop();
        gDevice->OnGfxDeviceShutdown();
    }
    CreateVRDevice(type);
    // gDevice cannot be null here, as CreateVRDevice falls back to the null device. The engine's
    // initialised callback is not relied on for a device made this late, so the call is made by
    // hand.
    gDevice->OnGfxDeviceInitialized();
    gDevice->Start();
    gSwitchRequested = false;
    gEyeTextureRefreshRequested = false;    // the new device made its own
}

// Acts when the headset's focus changes. The device's paused flag records that the pause was made
// here, so regaining focus lifts that pause and leaves one made elsewhere alone.
void UpdateFocusPause()
{
    if (gDevice->HasInputFocus())
    {
        if (gDevice->IsPausedByDevice())
        {
            SetPlayerPause(kPlayerRunning, true);
            gDevice->SetPausedByDevice(false);
        }
    }
    else if (!gDevice->IsPausedByDevice())
    {
        gDevice->SetPausedByDevice(true);
        SetPlayerPause(kPlayerPausing, false);
    }
}

// While this is false a requested switch stays pending and is tried again at the next frame's
// start.
bool GraphicsCanSwitch()
{
    return IsGfxDevice() && GetGfxDevice().GetRenderer() != kGfxRendererNull;
}

void OnVRBeforeGfxInit() { CreateVRDevice(GetRequestedVRDeviceType()); }

void OnVRGfxDeviceInitialized()
{
    if (gDevice != nullptr)
        gDevice->OnGfxDeviceInitialized();
}

void OnVRGfxDeviceShutdown()
{
    if (gDevice != nullptr)
        gDevice->OnGfxDeviceShutdown();
}

// The first scene starts the device, made again first when the settings now ask for another;
// a later scene starts the head's tracking afresh.
void OnVRSceneLoaded()
{
    if (gDevice == nullptr)
        return;
    if (gDevice->IsStarted())
    {
        gDevice->ResetTracking();
        return;
    }
    // Requests made before the first start are dropped: the settings and command line choose the
    // device that starts here.
    gSwitchRequested = false;
    gEyeTextureRefreshRequested = false;
    const VRDeviceType requested = GetRequestedVRDeviceType();
    if (requested != gCreatedForType)
        SwitchDevice(requested);
    else
        gDevice->Start();
}

void VRModuleSetup()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeGfxDeviceCreate.Register(OnVRBeforeGfxInit);
    callbacks.engineInitialized.Register(OnVRGfxDeviceInitialized);
    callbacks.playerQuit.Register(OnVRGfxDeviceShutdown);
    callbacks.sceneLoaded.Register(OnVRSceneLoaded);
    // Set apart from the device's own hooks because it must also run with the null device, or a
    // project that began without a headset could not switch to one.
    gPlayerLoopCallbacks.VRFrameStart = VRFrameStart;
}

void VRModuleCleanup()
{
    DestroyVRDevice();
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeGfxDeviceCreate.Unregister(OnVRBeforeGfxInit);
    callbacks.engineInitialized.Unregister(OnVRGfxDeviceInitialized);
    callbacks.playerQuit.Unregister(OnVRGfxDeviceShutdown);
    callbacks.sceneLoaded.Unregister(OnVRSceneLoaded);
    gPlayerLoopCallbacks.VRFrameStart = nullptr;
}
}

// Later choices override earlier ones: the project setting, then -vrmode, then the stereoscopic
// preference. With VR supported, "-vrmode split" gives split, but with m_Stereoscopic3D also on
// the result is stereo. The preference defaults to 1, so a player who has not set it counts as
// wanting stereo.
VRDeviceType GetRequestedVRDeviceType()
{
    const PlayerSettings* settings = GetPlayerSettings();
    TolvaStr name = IsVirtualRealitySupported() ? "oculus" : "none";
    if (HasARGV("vrmode"))
        name = GetFirstValueForARGV("vrmode");
    name = ToLowerASCII(name);
    if (settings != nullptr && settings->m_Stereoscopic3D && PlayerPrefs::GetInt("Screenmanager Stereo 3D", 1) != 0)
        name = "stereo";
    return GetVRDeviceTypeFromFamilyName(name.c_str());
}

void CreateVRDevice(VRDeviceType type)
{
    // The old device goes first, so two devices do not exist at once.
    DestroyVRDevice();
    gCreatedForType = type;
    VRDevice* device = MakeDevice(type);
    if (device != nullptr && !device->Initialize())
    {
        ErrorString(Format("[VRDevice] Initialization of device %s failed.\n", GetVRDeviceFamilyName(type)).c_str());
        TOLVA_DELETE(device, kMemVR);
        device = nullptr;
    }
    if (device == nullptr)
    {
        device = TOLVA_NEW(VRDeviceNull, kMemVR)();
        // From here type tells what was really made; gCreatedForType has already kept what was
        // asked for.
        type = kVRDeviceNone;
    }
    gDevice = device;
    SetIVRDevice(device);
    // The null device is published but gets no hooks and no console line.
    if (type == kVRDeviceNone)
        return;
    printf_console("[VRDevice] Successfully created device %s.\n", GetVRDeviceFamilyName(type));
    SetDeviceHooks(true);
}

void DestroyVRDevice()
{
    if (gDevice != nullptr)
    {
        // The hooks go first, since they would otherwise call through a deleted device.
        SetDeviceHooks(false);
        // The render thread may still replay commands that reach the device.
        if (IsGfxDevice())
            GetGfxDevice().FinishRendering();
        TOLVA_DELETE(gDevice, kMemVR);
        gDevice = nullptr;
    }
    SetIVRDevice(nullptr);
}

void RequestVRDevice(int type, bool force)
{
    if (!IsVirtualRealitySupported())
    {
        WarnVirtualRealityNotSupported();
        return;
    }
    if (type < 0 || type >= kVRDeviceTypeCount)
        return;
    // Compares with the device that is running, not with the type it was made for: when the null
    // device stands in for oculus, asking for oculus again is a real request and tries it once
    // more.
    if (!force && gDevice != nullptr && gDevice->GetDeviceType() == type)
        return;
    gRequestedType = type;
    gSwitchRequested = true;
}

void RequestVREyeTextureRefresh()
{
    gEyeTextureRefreshRequested = true;
}

VRDevice* GetVRDevice()
{
    return gDevice;
}

void VRFrameStart()
{
    if (gDevice == nullptr)
        return;
    UpdateFocusPause();
    // The switch comes before the refresh because SwitchDevice clears the refresh flag, so a new
    // device is not made to build its textures twice.
    if (gSwitchRequested && gPlayerPause != kPlayerPaused && GraphicsCanSwitch())
        SwitchDevice(VRDeviceType(gRequestedType));
    if (gEyeTextureRefreshRequested && gPlayerPause != kPlayerPaused && gDevice->RefreshEyeTextures())
        gEyeTextureRefreshRequested = false;
    // gDevice may have been replaced above, so the splash call goes to the device that is current
    // now.
    gDevice->UpdateSplash();
}

extern "C" void RegisterModule_VR()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterICallsCallback(&RegisterVRBindings);
    modules.AddSetupCallback(&VRModuleSetup);
    modules.AddCleanupAllModulesCallback(&VRModuleCleanup);
}
