#pragma once

// A head-mounted display driven through its runtime library ("OVRPlugin", a native plug-in of
// the game): the eyes render into textures whose surfaces the library takes, frames and eyes
// are announced to it on the render thread, each frame's eye poses move the cameras, the
// display's field of view and aspect reach the cameras, and losing the headset's input focus
// pauses the player. Main thread, but for the render-thread operations marked.

#include "External/OVRPlugin/OVRPluginFunctions.h"
#include "Runtime/VR/VRDevice.h"

#include <atomic>
#include <vector>

class RenderTexture;
class VRInputOculus;

class VRDeviceOculus : public VRDevice
{
public:
    VRDeviceOculus();
    ~VRDeviceOculus() override;

    VRDeviceType GetDeviceType() const override { return kVRDeviceOculus; }
    const char* GetPluginName() const { return "OVRPlugin"; }
    const char* GetModel() const override;
    // Loads the library from the game's plug-ins and resolves its entry points.
    bool Initialize() override;

    // The player's view of the headset.
    bool ShouldQuit() override;
    bool PacesFrames() override { return IsReady(); }
    bool RendersEyeBuffers() override { return true; }
    bool GetAdapterLUID(uint32_t& lowPart, int32_t& highPart) override;
    bool SuppliesFieldOfView() override { return true; }
    bool SuppliesAspect() override { return true; }
    float GetEyeFieldOfView() override { return m_FieldOfView; }
    float GetEyeAspect() override { return m_Aspect; }
    bool SuppliesEyeMatrices() override { return true; }
    bool SuppliesSeparation() override { return true; }
    float GetSeparation() override;
    bool UsesEyeProjectionForSkybox() override { return true; }
    void GetEyeViewMatrix(const Matrix4x4f& cameraWorldToCamera, int eye, Matrix4x4f& out) override;
    void GetEyeProjectionMatrix(const Matrix4x4f& cameraProjection, int eye, Matrix4x4f& out) override;
    void GetCullingMatrices(const Matrix4x4f& cameraWorldToCamera, const Matrix4x4f& cameraProjection, Matrix4x4f& view,
                            Matrix4x4f& projection) override;

    // Render thread: the begin-frame command (negative values start and stop the library and
    // its window), the end-eye and the end-frame commands.
    intptr_t RenderEventA(int value) override;
    intptr_t RenderEventB(int eye) override;
    intptr_t RenderEventC(int frameIndex) override;

    void BeginFrame() override;
    void UpdateTracking() override;
    void EndFrame() override;
    void OnGfxDeviceInitialized() override;
    void OnGfxDeviceShutdown() override;
    void SetupEye(int eye) override;
    void EndEye(int eye) override;

    bool IsPresent() override { return HasDisplay(); }
    bool HasInputFocus() override;
    void* GetNativePointer() override;
    Vector3f GetLocalPosition(int node) override;
    Quaternionf GetLocalRotation(int node) override;
    void Recenter() override;
    bool RefreshEyeTextures() override;

    int GetFrameIndex() const { return m_FrameIndex; }
    int GetEyeTextureCount() const { return int(m_EyeTextures.size()); }
    RenderTexture* GetEyeTexture(int eye, int buffer) const;

protected:
    void OnBeginCamera() override;
    void OnEndCamera() override;
    void OnEnabledChanged() override;
    void OnRenderScaleChanged() override;
    void OnStart() override;
    void OnStop() override;
    void OnSetPaused(bool paused) override;

private:
    bool IsInitialized() const;
    bool HasDisplay() const;            // initialised, with a display connected
    int GetCurrentBuffer() const;       // of the eye textures, for this frame
    bool IsRunningFrames();              // ready, the world playing and the player not paused
    void SendAndWait(int first, int second);
    void CreateEyeTextures();
    void DestroyEyeTextures();
    void ReadEyeFrustum();
    void RestoreRunInBackground();
    void ForceRunInBackground();
    void DrawEyeToWindow(RenderTexture* texture);

    OVRPluginFunctions m_Functions;
    bool m_FunctionsLoaded;
    VRInputOculus* m_Tracking;          // the device's VRInput
    std::vector<int> m_EyeTextures;     // instance IDs; eye e, buffer b at b + e × buffer count
    float m_FieldOfView;
    float m_Aspect;
    int m_FrameIndex;
    int m_BufferCount;
    bool m_FrameBegun;
    bool m_EndFrameFencePending;
    bool m_RecreatePending;
    bool m_SavedRunInBackground;
    // The render thread's own state, and what it reads of the main thread's.
    bool m_RenderThreadFrameBegun;
    bool m_DistortionWindowSetUp;
    std::atomic<bool> m_HasEyeSurfaces;
};
