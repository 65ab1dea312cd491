/*
 * Keeps the registered headset in one plain global pointer, which must be set back to null before
 * the headset is destroyed.
 */
#include "Runtime/GfxDevice/VRDevice.h"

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

Matrix4x4f IVRDevice::GetEyeProjectionMatrix(float nearClip, float farClip, int)
{
    Matrix4x4f projection;
    projection.SetPerspective(GetEyeFieldOfView(), GetEyeAspect(), nearClip, farClip);
    return projection;
}
