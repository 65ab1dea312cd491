#pragma once

// What every head-mounted display of the VR module shares: the settings a script changes
// (enabled, the device view, the render scale), the pause by focus loss, and the answers the
// player gets from a device that has nothing of its own to say. The module creates one device
// at a time (VRModule.h); main thread only.

#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/VR/VRDeviceType.h"
#include "Runtime/VR/VRInput.h"

#include <atomic>

class Camera;
class VRSplashScreen;

class VRDevice : public IVRDevice
{
public:
    VRDevice();
    ~VRDevice() override;

    // The player's view of the device.
    bool IsActive() override { return IsReady(); }
    // Once the headset has paused the player for its lost focus, its focus decides the pause.
    bool TakesPartInPausing() override { return IsPausedByDevice(); }
    bool HasFocus() override { return HasInputFocus(); }
    void WaitForFocus() override { WaitWhileUnfocused(); }
    bool ShouldQuit() override { return false; }
    bool PacesFrames() override { return false; }
    bool KeepsRunningInBackground() override { return ForcesRunInBackground(); }
    bool ShowsOwnStartupScene() override { return ShouldShowSplash(); }
    void ShowStartupScene() override { StartSplash(); }
    bool IsShowingStartupScene() override { return IsShowingSplash(); }
    bool ReplacesStartupSplash() override { return ShouldShowSplash(); }
    // Asks the module to make the eye textures again at the next frame's start.
    void RequestEyeTextureRefresh() override;
    void SetPaused(bool paused) override { OnSetPaused(paused); }
    void BeginStereoRendering(int cameraInstanceID) override;
    void SetActiveEye(int eye) override { SetupEye(eye); }
    void EyeRendered(int eye) override { EndEye(eye); }
    void EndStereoRendering(int cameraInstanceID) override;

    virtual VRDeviceType GetDeviceType() const = 0;
    // The headset's model name; "" when it has none.
    virtual const char* GetModel() const { return ""; }
    // The headset runtime's own session, for native plug-ins; null when there is none.
    virtual void* GetNativePointer() { return nullptr; }
    // The family name of the device's type.
    virtual const char* GetDeviceName() const { return GetVRDeviceFamilyName(GetDeviceType()); }
    // False when the device cannot run (the module then falls back to no device).
    virtual bool Initialize() { return true; }
    // Asks the module for a new device of this type at the next frame's start.
    void RequestRecreate();
    // Makes the eye textures again (after the anti-aliasing changed); false to be asked again.
    virtual bool RefreshEyeTextures() { return true; }

    // The fixed points of the player loop.
    virtual void OnFixedUpdate() {}
    virtual void BeginFrame();                // clears the screen once after the device view was hidden
    virtual void UpdateTracking() {}
    virtual void EndFrame() {}
    virtual void OnGfxDeviceInitialized() {}
    virtual void OnGfxDeviceShutdown() {}

    // A camera's stereo render: the camera, each eye before and after it renders, the end.
    void BeginCamera(Camera* camera);
    void EndCamera() { OnEndCamera(); }
    virtual void SetupEye(int eye) = 0;
    virtual void EndEye(int /*eye*/) {}

    void Start() { OnStart(); }
    void Stop() { OnStop(); }
    void ResetTracking() { OnResetTracking(); }
    bool IsStarted() const { return m_Started; }

    bool IsReady() { return GetEnabled() && IsPresent(); }
    virtual bool GetEnabled() { return m_Enabled; }
    virtual bool IsPresent() { return true; }
    virtual bool HasInputFocus() { return true; }
    virtual bool ForcesRunInBackground() { return true; }
    virtual void WaitWhileUnfocused();        // sleeps a tenth of a second
    bool IsPausedByDevice() const { return m_PausedByDevice; }
    virtual void SetPausedByDevice(bool paused) { m_PausedByDevice = paused; }

    // The pose of a tracked point, relative to the tracking origin: zero and identity for a
    // device that tracks nothing and for a node out of range.
    virtual Vector3f GetLocalPosition(int /*node*/) { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual Quaternionf GetLocalRotation(int /*node*/) { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }
    virtual void Recenter() {}

    // The splash the headset shows instead of the first scene's direct load, when the project
    // shows a splash ("m_ShowTolvaSplashScreen") or has a VR splash image; never in batch mode.
    virtual bool ShouldShowSplash();
    // Starts the splash (none when one shows already) with the first scene loading behind it;
    // false when that load cannot start.
    bool StartSplash();
    // A frame of the splash, from the module's frame start; the splash goes once it is over.
    void UpdateSplash();
    bool IsShowingSplash() const { return m_Splash != nullptr; }

    // The script settings. Enabling needs a project that supports VR; a render scale within a
    // millionth of the current one changes nothing.
    void SetEnabled(bool enabled);
    bool GetShowDeviceView() const { return m_ShowDeviceView; }
    void SetShowDeviceView(bool show);
    float GetRenderScale() const { return m_RenderScale; }
    void SetRenderScale(float scale);

protected:
    virtual void OnBeginCamera() {}
    virtual void OnEndCamera() {}
    virtual void OnEnabledChanged();
    virtual void OnShowDeviceViewChanged();
    virtual void OnRenderScaleChanged() {}
    virtual void OnStart();
    virtual void OnStop();
    virtual void OnSetPaused(bool /*paused*/) {}
    virtual void OnResetTracking();

    // A tracking device: reads the head's pose for the frame and moves every enabled camera
    // that renders for the headset there, from the camera's tracking origin.
    void UpdateCameraTransforms(int frameIndex);

    VRInput* m_Input;       // owned; null for a device that tracks nothing
    VRSplashScreen* m_Splash;   // owned; null when none shows
    Camera* m_Camera;
    // The render thread reads it too, when the graphics device asks whether the headset is in use.
    std::atomic<bool> m_Enabled;
    bool m_PausedByDevice;
    bool m_ShowDeviceView;
    bool m_ClearRequested;
    bool m_Started;
    float m_RenderScale;
};

// The project's player settings allow VR; false before they are loaded.
bool IsVirtualRealitySupported();
// The warning given when a script asks for VR in a project that does not support it.
void WarnVirtualRealityNotSupported();
