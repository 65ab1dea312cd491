#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
GfxDevice* gGfxDevice = nullptr;
}

GfxDevice* GetGfxDevicePointer()
{
    return __atomic_load_n(&gGfxDevice, __ATOMIC_ACQUIRE);
}

void SetGfxDevice(GfxDevice* device)
{
    __atomic_store_n(&gGfxDevice, device, __ATOMIC_RELEASE);
}
