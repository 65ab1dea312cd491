// Installs what the graphics area reads of cameras: a camera's matrices and viewport, and the render
// manager's current camera.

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

void GetScreenViewportSize(Camera& camera, int& width, int& height)
{
    const RectInt viewport = camera.GetScreenViewportRectInt();
    width = viewport.width;
    height = viewport.height;
}

bool GetRenderingViewport(Camera& camera, RectInt& viewport)
{
    // A camera that is not rendering leaves the output rectangle untouched, so callers must look
    // at the flag before reading it.
    if (!camera.IsCurrentlyRendering())
        return false;
    viewport = camera.GetScreenViewportRectInt();
    return true;
}

// Filled by position, so the order must follow the members of RendererCameraAccess. It is a
// namespace-scope constant because the graphics side is handed its address.
const RendererCameraAccess kCameraAccess = {GetCameraMatrices, GetCurrentCamera, GetScreenViewportSize, GetRenderingViewport};

void InstallRendererCameraAccess(void*)
{
    SetRendererCameraAccess(&kCameraAccess);
}

void UninstallRendererCameraAccess(void*)
{
    SetRendererCameraAccess(nullptr);
}

// Constructing this global registers the pair; the hooks go in when the registry runs its
// initialisations, and cleanup replaces the table with null.
InitCleanupRegistration gRendererCameraAccess(InstallRendererCameraAccess, UninstallRendererCameraAccess);
}
