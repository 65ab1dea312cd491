// A camera rendered on demand by a script, outside the render manager's pass.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SavedCameraRenderState.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedPassContext.h"

namespace
{
const ProfilerInformation gStandaloneRenderMarker("Camera.Render", kProfilerRender);
}

void Camera::StandaloneCull(Shader* replacement, const TolvaStr& tag, CullResults& results)
{
    // Adds the flag that has a camera culled even while it is not active; the other flags match
    // those of Cull.
    const uint32_t flags = uint32_t(kCullFlagForceEvenIfCameraIsNotActive) | uint32_t(kCullFlagNeedsLighting) |
                           (m_OcclusionCulling ? uint32_t(kCullFlagOcclusionCull) : 0u);
    // -1 stands for no tag. With a null replacement, CustomCull still falls back to the camera's
    // own replacement shader.
    CustomCull(flags, results, replacement, replacement != nullptr && !tag.empty() ? GetShaderTagID(tag.c_str()) : -1);
}

void Camera::StandaloneRender(int renderFlags, Shader* replacement, const TolvaStr& tag)
{
    ProfilerAutoSample sample(&gStandaloneRenderMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("Camera.Render");
    UpdateDirtyRenderers();
    GlobalCallbacks::Get().beforeStandaloneCameraRender.Invoke(*this);

    const bool restore = (renderFlags & kRenderFlagDontRestore) == 0;
    // Saved before the current camera changes below, so that Restore brings back the pass context
    // from before this render.
    SavedCameraRenderState state;
    if (restore)
        state.Save(GetDefaultPassContext());
    GetRenderManager().SetCurrentCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    {
        // The block ends the device frame and then frees the results, in reverse order of
        // declaration, before the profile event closes.
        CullResults results;
        StandaloneCull(replacement, tag, results);
        DeviceFrameScope frame;
        if (frame.IsValid())
        {
            // Makes Render go on to the post layers and image filters even when the camera is
            // disabled.
            renderFlags |= kRenderFlagStandalone;
            if (replacement != nullptr)
                renderFlags |= kRenderFlagReplacementShader;
            Render(results, renderFlags);
            if (restore)
                state.Restore(GetDefaultPassContext());
        }
        // Stands outside the check because culling may have started jobs even when there was no
        // valid frame to draw in.
        results.SyncJobs();
    }
    device.EndProfileEvent();
}
