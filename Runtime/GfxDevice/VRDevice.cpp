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
