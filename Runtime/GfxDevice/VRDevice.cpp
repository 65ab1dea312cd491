#include "Runtime/GfxDevice/VRDevice.h"

#include "Runtime/Math/Matrix4x4.h"

namespace
{
IVRDevice* gVRDevice = nullptr;
}

IVRDevice* GetIVRDevice()
{
    return gVRDevice;
}

void SetIVRDevice(IVRDevice* device)
{
    gVRDevice = device;
}

// A headset that supplies no eyes of its own sees with the camera's matrices.
void IVRDevice::GetEyeViewMatrix(const Matrix4x4f& cameraWorldToCamera, int, Matrix4x4f& out)
{
    out = cameraWorldToCamera;
}

void IVRDevice::GetEyeProjectionMatrix(const Matrix4x4f& cameraProjection, int, Matrix4x4f& out)
{
    out = cameraProjection;
}

void IVRDevice::GetCullingMatrices(const Matrix4x4f& cameraWorldToCamera, const Matrix4x4f& cameraProjection, Matrix4x4f& view,
                                   Matrix4x4f& projection)
{
    view = cameraWorldToCamera;
    projection = cameraProjection;
}
