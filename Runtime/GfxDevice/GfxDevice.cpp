#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
GfxDevice* gGfxDevice = nullptr;
}

bool GfxDevice::HasTimerQueries() const
{
    return GetGraphicsCaps().hasTimerQuery;
}

GfxDevice* GetGfxDevicePointer()
{
    return __atomic_load_n(&gGfxDevice, __ATOMIC_ACQUIRE);
}

void SetGfxDevice(GfxDevice* device)
{
    __atomic_store_n(&gGfxDevice, device, __ATOMIC_RELEASE);
    SetProfilerGPUDevice(device);
}

void GfxDevice::ResetFrameStats()
{
    ResetGfxDeviceStats();
}
