#pragma once

// The head-mounted display, as the player shell and the graphics device use it. There is none
// unless one registers itself, from the callbacks that run before the graphics device is created.

#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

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
    virtual void ShowStartupScene() = 0;
    virtual void SetPaused(bool paused) = 0;        // the player paused or resumed

    // It renders the eye buffers itself: the back buffer then gets no antialiasing.
    virtual bool RendersEyeBuffers() { return false; }
    // What the headset supplies to the cameras that render for it; a camera keeps its own values
    // for what it does not supply. Eyes: 0 left, 1 right.
    virtual bool SuppliesEyeMatrices() { return false; }
    virtual bool SuppliesFieldOfView() { return false; }
    virtual bool SuppliesAspect() { return false; }
    virtual bool SuppliesSeparation() { return false; }
    virtual float GetEyeFieldOfView() { return 60.0f; }
    virtual float GetEyeAspect() { return 1.0f; }
    virtual float GetEyeSeparation() { return 0.022f; }
    // The eye's view for a camera with that world-to-camera matrix, and its projection.
    virtual Matrix4x4f GetEyeViewMatrix(const Matrix4x4f& worldToCamera, int) { return worldToCamera; }
    virtual Matrix4x4f GetEyeProjectionMatrix(float nearClip, float farClip, int);

    // The three operations the graphics device runs in render order (VRDeviceRenderEventA .. C).
    virtual intptr_t RenderEventA(int) { return 0; }
    virtual intptr_t RenderEventB(int) { return 0; }
    virtual intptr_t RenderEventC(int) { return 0; }
};

// The registered headset; null when there is none.
IVRDevice* GetIVRDevice();
// Registers the headset (null: none); no ownership passes.
void SetIVRDevice(IVRDevice* device);
// A registered headset that is in use.
inline bool IsVRDeviceActive() { return GetIVRDevice() != nullptr && GetIVRDevice()->IsActive(); }
