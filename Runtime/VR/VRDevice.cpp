/*
 * Holds what the headset devices have in common: their settings, the splash screen's life and the
 * moving of cameras with the head. A setter drops an unchanged value, stores a new one and then
 * calls a virtual hook, so an override already sees the new value. Starting and stopping both
 * reset the tracking. In each frame UpdateCameraTransforms has m_Input read the poses once and
 * writes the head's pose to the on-screen stereo cameras. The device owns m_Input and m_Splash and
 * deletes them.
 */
#include "Runtime/VR/VRDevice.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/VR/VRModule.h"
#include "Runtime/VR/VRSplashScreen.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
const float kRenderScaleTolerance = 0.000001f;
}

bool IsVirtualRealitySupported()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr && settings->virtualRealitySupported;
}

void WarnVirtualRealityNotSupported()
{
    WarningString("Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings.");
}

VRDevice::VRDevice()
    : m_Input(nullptr), m_Splash(nullptr), m_Camera(nullptr), m_Enabled(true), m_PausedByDevice(false), m_ShowDeviceView(true), m_ClearRequested(false),
      m_Started(false), m_RenderScale(1.0f)
{
}

VRDevice::~VRDevice()
{
    // The splash was given this device at its creation, so it goes before the input does.
    TOLVA_DELETE(m_Splash, kMemVR);
    TOLVA_DELETE(m_Input, kMemVR);
}

bool VRDevice::ShouldShowSplash()
{
    // A player in batch mode draws nothing: it loads its first scene at once.
    const PlayerSettings* settings = GetPlayerSettings();
    // Either the engine's own splash or a picture chosen in the settings is enough; instance ID 0
    // means no picture.
    return !gBatchMode && settings != nullptr
        && (settings->m_ShowTolvaSplashScreen || settings->m_VirtualRealitySplashScreen.instanceID != 0);
}

// Tells whether a splash is running. A second call while one runs keeps it, and one that cannot
// start loading is deleted at once, so a non-null m_Splash means a running splash.
bool VRDevice::StartSplash()
{
    if (m_Splash != nullptr)
        return true;
    m_Splash = TOLVA_NEW(VRSplashScreen, kMemVR)(*this, VRSplashScreen::kDuration, VRSplashScreen::kBackground, Vector3f(0.0f, 0.0f, 0.0f),
                                                 1.0f, GetPlayerSplashSources());
    if (m_Splash->StartLoading())
        return true;
    TOLVA_DELETE(m_Splash, kMemVR);
    m_Splash = nullptr;
    return false;
}

void VRDevice::UpdateSplash()
{
    // Update returns true once the splash is over; clearing the pointer lets StartSplash make
    // another.
    if (m_Splash == nullptr || !m_Splash->Update())
        return;
    TOLVA_DELETE(m_Splash, kMemVR);
    m_Splash = nullptr;
}

void VRDevice::BeginStereoRendering(int cameraInstanceID)
{
    // An ID that names no camera leaves m_Camera null, which an OnBeginCamera override has to
    // allow for.
    BeginCamera(dynamic_cast<Camera*>(Object::IDToPointer(cameraInstanceID)));
}

void VRDevice::EndStereoRendering(int)
{
    EndCamera();
}

void VRDevice::BeginCamera(Camera* camera)
{
    m_Camera = camera;
    OnBeginCamera();
}

void VRDevice::BeginFrame()
{
    if (!m_ClearRequested)
        return;
    // Dropped before the graphics device is looked for, so a request made without one is lost, not
    // kept for later.
    m_ClearRequested = false;
    if (!IsGfxDevice())
        return;
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GetGfxDevice().Clear(kGfxClearAll, black, 1.0f, 0);
}

void VRDevice::RequestRecreate()
{
    RequestVRDevice(GetDeviceType(), true);
}

void VRDevice::RequestEyeTextureRefresh()
{
    RequestVREyeTextureRefresh();
}

void VRDevice::WaitWhileUnfocused()
{
    // Blocks the calling thread, so a loop waiting for focus turns about ten times a second at
    // most instead of spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void VRDevice::SetEnabled(bool enabled)
{
    // Only turning on needs project support; turning off works regardless. As this comes before
    // the test for a change, the warning also appears when the device is already enabled.
    if (enabled && !IsVirtualRealitySupported())
    {
        WarnVirtualRealityNotSupported();
        return;
    }
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    OnEnabledChanged();
}

void VRDevice::SetShowDeviceView(bool show)
{
    if (show == m_ShowDeviceView)
        return;
    m_ShowDeviceView = show;
    OnShowDeviceViewChanged();
}

void VRDevice::SetRenderScale(float scale)
{
    // Written as a negated "greater than" so that NaN, for which each comparison is false, is
    // dropped too.
    if (!(std::fabs(scale - m_RenderScale) > kRenderScaleTolerance))
        return;
    m_RenderScale = scale;
    OnRenderScaleChanged();
}

void VRDevice::OnEnabledChanged()
{
    if (!m_Enabled)
        OnResetTracking();
}

void VRDevice::OnShowDeviceViewChanged()
{
    // Once the view is hidden its last picture would stay in the window, hence one clear at the
    // next BeginFrame.
    if (!m_ShowDeviceView)
        m_ClearRequested = true;
}

void VRDevice::OnStart()
{
    // Set directly, not through the setters, so the change hooks do not run while starting.
    // m_Enabled keeps its value.
    m_ShowDeviceView = true;
    m_RenderScale = 1.0f;
    OnResetTracking();
    m_Started = true;
}

void VRDevice::OnStop()
{
    OnResetTracking();
    m_Started = false;
}

void VRDevice::OnResetTracking()
{
    if (m_Input != nullptr)
        m_Input->Reset();
}

void VRDevice::UpdateCameraTransforms(int frameIndex)
{
    if (!IsReady() || m_Input == nullptr)
        return;
    // Read once, before the loop, so that all cameras of a frame share one head pose.
    m_Input->UpdatePoses(frameIndex);
    for (int instanceID : GetRenderManager().GetOnscreenCameras())
    {
        Camera* camera = dynamic_cast<Camera*>(Object::IDToPointer(instanceID));
        if (camera == nullptr || !camera->GetEnabled() || !camera->GetStereoEnabled())
            continue;
        const Tolva::GameObject* gameObject = camera->GetGameObjectPtr();
        Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
        if (transform == nullptr)
            continue;
        // Has to come before the write below: on a camera's first frame its transform still holds
        // the pose the game gave it.
        m_Input->RegisterOrigin(transform);
        transform->SetLocalPositionAndRotation(m_Input->GetLocalPosition(kVRNodeHead, transform),
                                               m_Input->GetLocalRotation(kVRNodeHead, transform));
    }
}
