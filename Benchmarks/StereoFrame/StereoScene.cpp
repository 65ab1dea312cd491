/*
 * Draws one scene for two eyes either through a split VR device or through two cameras whose
 * textures are copied into the halves of the window. Build has to succeed first: it creates the
 * eye cameras, their textures and the copy material that the two-camera path uses, and registers
 * the split device for the stereo path. Both paths finish through the same EndFrame, so they do
 * the same closing work and leave a completed picture for ReadFrame.
 */
#include "Benchmarks/StereoFrame/StereoScene.h"

#include "Benchmarks/Common/OffscreenEngine.h"
#include "Benchmarks/SampleFrame/EngineScene.h"
#include "Benchmarks/SampleFrame/SampleSceneLayout.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/VR/VRDeviceSplit.h"

namespace
{
using namespace samplescene;

const float kSeparation = 0.064f;

// FinishRendering comes before the dynamic buffers are reset, so the GPU is done with this frame's
// vertices when their memory is handed out again. The low bit of the frame number selects index 0
// or 1.
void EndFrame(GfxDevice& device)
{
    device.EndRenderingPass();
    device.EndFrame();
    device.FinishRendering();
    device.ResetDynamicVBs(AdvanceDynamicVBOFrame() & 1);
}
}

struct StereoScene::Parts
{
    EngineScene scene;
    VRDeviceSplit split;
    Camera* eyes[2] = {nullptr, nullptr};
    RenderTexture* targets[2] = {nullptr, nullptr};
};

StereoScene::StereoScene() : m_Parts(new Parts())
{
}

StereoScene::~StereoScene()
{
    // The registered device is a member of m_Parts, which is destroyed after this body, so the
    // global pointer has to be cleared first or it would dangle.
    SetIVRDevice(nullptr);
}

std::string StereoScene::Build()
{
    Parts& parts = *m_Parts;
    const std::string error = parts.scene.Build();
    if (!error.empty())
        return error;
    // The copy both ways draw the eyes with, found by name as the player finds it.
    Shader* copy = offscreenengine::LoadShader(TOLVA_BLIT_COPY_SHADER);
    if (copy == nullptr)
        return "the copy shader did not load";
    ScriptMapper* mapper = offscreenengine::Produce<ScriptMapper>();
    mapper->AddShader(*copy);
    // The mapper must be registered before the copy material is requested below, as the material's
    // shader is looked up through it.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
    if (ImageFiltersBlit::GetBlitCopyMaterial() == nullptr)
        return "no copy material";
    Camera& camera = parts.scene.GetCamera();
    camera.SetStereoSeparation(kSeparation);
    // The eyes' cameras: the scene's camera moved half the separation to each side.
    const Transform& transform = *camera.GetGameObject().QueryComponentTransform();
    const Vector3f right = RotateVectorByQuat(transform.GetRotation(), Vector3f(1, 0, 0));
    for (int eye = 0; eye < 2; ++eye)
    {
        Camera* eyeCamera = offscreenengine::Produce<Camera>();
        eyeCamera->SetClearFlags(Camera::kSkybox);
        eyeCamera->SetFov(kFieldOfView);
        eyeCamera->SetNear(kNearClip);
        eyeCamera->SetFar(kFarClip);
        // The eyes sit at -0.032 and +0.032 along the camera's own right axis, which keeps them
        // level with it however it is rotated.
        const float side = eye == 0 ? -0.5f : 0.5f;
        offscreenengine::MakeObject(transform.GetPosition() + right * (side * kSeparation), transform.GetRotation(), Vector3f(1, 1, 1),
                                    {eyeCamera});
        parts.targets[eye] = GetRenderBufferManager().GetTempBuffer(kScreenWidth, kScreenHeight, kDepthFormat24, kRTFormatDefault, 0,
                                                                    RenderBufferManager::kRWDefault, 1);
        if (parts.targets[eye] == nullptr)
            return "the eyes' textures were not made";
        eyeCamera->SetTargetTexture(parts.targets[eye]);
        eyeCamera->ResetAspect();
        parts.eyes[eye] = eyeCamera;
    }
    // Registered last, so a Build that fails earlier leaves no device set.
    SetIVRDevice(&parts.split);
    return std::string();
}

void StereoScene::DrawSplitDeviceFrame()
{
    Parts& parts = *m_Parts;
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    parts.split.BeginFrame();
    UpdateDirtyRenderers();
    parts.scene.GetCamera().RenderStereo(Camera::kRenderFlagSetTarget);
    parts.split.EndFrame();
    EndFrame(device);
}

void StereoScene::DrawTwoCameraFrame()
{
    Parts& parts = *m_Parts;
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    UpdateDirtyRenderers();
    for (Camera* eye : parts.eyes)
        eye->Render(Camera::kRenderFlagSetTarget);
    // With no active texture the copies below go to the window instead of the last eye's texture.
    RenderTexture::SetActive(nullptr);
    const int half = kScreenWidth / 2;
    for (int eye = 0; eye < 2; ++eye)
    {
        // Eye 0 fills x 0 to 160 and eye 1 fills 160 to 320, each squeezing a 320-wide texture
        // into half its width.
        device.SetViewport(RectInt(eye * half, 0, half, kScreenHeight));
        ImageFiltersBlit::Blit(parts.targets[eye], nullptr, ImageFiltersBlit::GetBlitCopyMaterial(), -1, false);
    }
    device.SetViewport(RectInt(0, 0, kScreenWidth, kScreenHeight));
    EndFrame(device);
}

std::vector<uint8_t> StereoScene::ReadFrame()
{
    return offscreenengine::ReadFrame(kScreenWidth, kScreenHeight);
}
