// Installs what the per-camera renderers of the graphics area read of cameras: a camera's matrices
// and the render manager's current camera.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RendererCameraAccess.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void GetCameraMatrices(Camera& camera, Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld)
{
    worldToCamera = camera.GetWorldToCameraMatrix();
    cameraToWorld = camera.GetCameraToWorldMatrix();
}

Camera* GetCurrentCamera()
{
    return GetRenderManager().GetCurrentCamera();
}

const RendererCameraAccess kCameraAccess = {GetCameraMatrices, GetCurrentCamera};

void InstallRendererCameraAccess(void*)
{
    SetRendererCameraAccess(&kCameraAccess);
}

void UninstallRendererCameraAccess(void*)
{
    SetRendererCameraAccess(nullptr);
}

InitCleanupRegistration gRendererCameraAccess(InstallRendererCameraAccess, UninstallRendererCameraAccess);
}
