/*
 * Forwards renderers' camera queries to one installed table of functions, with fixed answers while
 * there is none. Both viewport queries start from the current camera.
 */
#include "Runtime/Graphics/RendererCameraAccess.h"

#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Only the pointer is kept, so the table must live as long as it is installed.
const RendererCameraAccess* gRendererCameraAccess = nullptr;
}

void SetRendererCameraAccess(const RendererCameraAccess* access)
{
    gRendererCameraAccess = access;
}

void GetRendererCameraMatrices(Camera& camera, Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld)
{
    if (gRendererCameraAccess == nullptr)
    {
        worldToCamera.SetIdentity();
        cameraToWorld.SetIdentity();
        return;
    }
    gRendererCameraAccess->getMatrices(camera, worldToCamera, cameraToWorld);
}

Camera* GetRendererCurrentCamera()
{
    return gRendererCameraAccess != nullptr ? gRendererCameraAccess->getCurrentCamera() : nullptr;
}

bool GetRendererRenderingViewport(RectInt& viewport)
{
    Camera* camera = GetRendererCurrentCamera();
    // A camera can only have come from the table, so a non-null one proves the table is there.
    return camera != nullptr && gRendererCameraAccess->getRenderingViewport(*camera, viewport);
}

bool GetRendererCurrentViewportSize(int& width, int& height)
{
    Camera* camera = GetRendererCurrentCamera();
    if (camera == nullptr)
        return false;
    gRendererCameraAccess->getScreenViewportSize(*camera, width, height);
    return true;
}
