#include "Runtime/VR/VRDeviceStereo.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>

void GetStereoCullingMatrices(const Matrix4x4f& cameraWorldToCamera, float separation, float fovDegrees, float aspect,
                              float zNear, float zFar, Matrix4x4f& view, Matrix4x4f& projection)
{
    // Each eye sits half the separation to its side with the camera's own frustum. Moved back
    // (along +z of camera space, the camera looking down -z) by the distance at which the
    // frustum's narrower half-angle spans half the separation, one frustum holds both eyes':
    // at every depth it reaches at least half the separation further out than the camera's, and
    // its near and far planes stay at the eyes' depths.
    const float halfFovRadians = fovDegrees * 0.5f * 3.14159265358979f / 180.0f;
    const float narrowerHalfTangent = std::tan(halfFovRadians) * std::min(aspect, 1.0f);
    const float back = narrowerHalfTangent > 0.0f ? std::fabs(separation) * 0.5f / narrowerHalfTangent : 0.0f;
    view = cameraWorldToCamera;
    view.Get(2, 3) -= back;
    projection.SetPerspective(fovDegrees, aspect, zNear + back, zFar + back);
}

bool VRDeviceStereo::GetEnabled()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsStereoscopic();
}

void VRDeviceStereo::SetupEye(int eye)
{
    if (IsGfxDevice())
        GetGfxDevice().SetStereoTarget(eye);
}

void VRDeviceStereo::GetCullingMatrices(const Matrix4x4f& cameraWorldToCamera, const Matrix4x4f& cameraProjection, Matrix4x4f& view,
                                        Matrix4x4f& projection)
{
    if (m_Camera == nullptr)
    {
        IVRDevice::GetCullingMatrices(cameraWorldToCamera, cameraProjection, view, projection);
        return;
    }
    GetStereoCullingMatrices(cameraWorldToCamera, m_Camera->GetStereoSeparation(), m_Camera->GetFov(), m_Camera->GetAspect(),
                             m_Camera->GetNear(), m_Camera->GetFar(), view, projection);
}

void VRDeviceStereo::OnEndCamera()
{
    if (m_Camera != nullptr && m_Camera->GetStereoMirrorMode())
        WarningString("StereoMirrorMode not yet supported with Stereo renderer.");
}
