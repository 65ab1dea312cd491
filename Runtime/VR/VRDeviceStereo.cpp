#include "Runtime/VR/VRDeviceStereo.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>

void GetStereoCullingMatrices(const Matrix4x4f& cameraWorldToCamera, float separation, float fovDegrees, float aspect,
                              float zNear, float zFar, Matrix4x4f& view, Matrix4x4f& projection)
{
    const float halfFovRadians = fovDegrees * 0.5f * 3.14159265358979f / 180.0f;
    const float shift = -separation * 0.5f / std::tan(halfFovRadians);
    view = cameraWorldToCamera;
    view.Get(2, 3) -= shift;
    projection.SetPerspective(fovDegrees, aspect, zNear + shift, zFar + shift);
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
