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

namespace
{
const ProfilerInformation gStandaloneRenderMarker("Camera.Render", kProfilerRender);
}

void Camera::StandaloneRender(int renderFlags)
{
    ProfilerAutoSample sample(&gStandaloneRenderMarker, GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("Camera.Render");
    UpdateDirtyRenderers();
    GlobalCallbacks::Get().beforeStandaloneCameraRender.Invoke(*this);

    const bool restore = (renderFlags & kRenderFlagDontRestore) == 0;
    SavedCameraRenderState state;
    if (restore)
        state.Save();
    GetRenderManager().SetCurrentCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    {
        CullResults results;
        CustomCull(uint32_t(kCullFlagForceEvenIfCameraIsNotActive) | uint32_t(kCullFlagNeedsLighting) |
                       (m_OcclusionCulling ? uint32_t(kCullFlagOcclusionCull) : 0u),
                   results);
        DeviceFrameScope frame;
        if (frame.IsValid())
        {
            Render(results, renderFlags | kRenderFlagStandalone);
            if (restore)
                state.Restore();
        }
        results.SyncJobs();
    }
    device.EndProfileEvent();
}
