#pragma once

// The head-mounted display, as the player shell and the graphics device use it. There is none
// unless one registers itself, from the callbacks that run before the graphics device is created.

#include <cstdint>

class Matrix4x4f;

class IVRDevice
{
public:
    virtual ~IVRDevice() {}
    virtual bool IsActive() = 0;                    // a headset is in use
    virtual bool TakesPartInPausing() = 0;          // its focus decides the player's pause
    virtual bool HasFocus() = 0;                    // the user wears and looks at the headset
    virtual void WaitForFocus() = 0;                // the idle wait while the headset has no focus
    virtual bool ShouldQuit() = 0;                  // the headset's runtime asks the player to quit
    virtual bool PacesFrames() = 0;                 // the headset times the frames itself
    virtual bool KeepsRunningInBackground() = 0;    // run-in-background is always on
    virtual bool ShowsOwnStartupScene() = 0;        // shows a start-up scene of its own
    virtual void ShowStartupScene() = 0;            // with the first scene loading behind it
    // It shows now; false once it is over, and when the first scene could not start loading.
    virtual bool IsShowingStartupScene() { return false; }
    // Its start-up scene takes the place of the player's start-up splash screen.
    virtual bool ReplacesStartupSplash() { return false; }
    // The anti-aliasing of the quality level changed: eye textures made with it are made again.
    virtual void RequestEyeTextureRefresh() {}
    virtual void SetPaused(bool paused) = 0;        // the player paused or resumed

    // The GPU timer results are read without waiting for them: the headset's frame timing must
    // not stall on the profiler.
    virtual bool ReadsTimerQueriesWithoutWaiting() { return false; }
    // It renders the eye buffers itself: the back buffer then gets no antialiasing.
    virtual bool RendersEyeBuffers() { return false; }
    // The graphics adapter the headset is attached to, by its locally unique identifier; false
    // when it names none (the device is then made on the adapter the player chose).
    virtual bool GetAdapterLUID(uint32_t& /*lowPart*/, int32_t& /*highPart*/) { return false; }
    // What the headset supplies to a game camera drawing in stereo for it; a camera keeps its own
    // values for what it does not supply.
    virtual bool SuppliesFieldOfView() { return false; }
    virtual bool SuppliesAspect() { return false; }
    virtual float GetEyeFieldOfView() { return 60.0f; }
    virtual float GetEyeAspect() { return 1.0f; }
    // The skybox is drawn with the eye's projection; false: as a cube around the camera, inside
    // its far plane, which a display that shifts its eyes' projections needs.
    virtual bool UsesEyeProjectionForSkybox() { return true; }

    // The three operations the graphics device runs in render order (VRDeviceRenderEventA .. C).
    virtual intptr_t RenderEventA(int) { return 0; }
    virtual intptr_t RenderEventB(int) { return 0; }
    virtual intptr_t RenderEventC(int) { return 0; }

    // Stereo rendering of a camera: the eyes' matrices and separation the headset supplies, the
    // view and projection that one cull of both eyes takes, and the notifications that bracket a
    // camera's eyes (begin, then per eye: the eye that renders now and its end, then end). Eye 0
    // is the left, 1 the right.
    virtual bool SuppliesEyeMatrices() { return false; }
    virtual bool SuppliesSeparation() { return false; }
    virtual float GetSeparation() { return 0.0f; }
    virtual void GetEyeViewMatrix(const Matrix4x4f& cameraWorldToCamera, int eye, Matrix4x4f& out);
    virtual void GetEyeProjectionMatrix(const Matrix4x4f& cameraProjection, int eye, Matrix4x4f& out);
    virtual void GetCullingMatrices(const Matrix4x4f& cameraWorldToCamera, const Matrix4x4f& cameraProjection, Matrix4x4f& view,
                                    Matrix4x4f& projection);
    virtual void BeginStereoRendering(int /*cameraInstanceID*/) {}
    virtual void SetActiveEye(int /*eye*/) {}
    virtual void EyeRendered(int /*eye*/) {}
    virtual void EndStereoRendering(int /*cameraInstanceID*/) {}
};

// The registered headset; null when there is none.
IVRDevice* GetIVRDevice();
// Registers the headset (null: none); no ownership passes.
void SetIVRDevice(IVRDevice* device);
// A registered headset that is in use.
inline bool IsVRDeviceActive() { return GetIVRDevice() != nullptr && GetIVRDevice()->IsActive(); }
