#include "Runtime/Profiler/ProfilerGPUDevice.h"

namespace
{
ProfilerGPUDevice* gProfilerGPUDevice = nullptr;
}

ProfilerGPUDevice* GetProfilerGPUDevice()
{
    return __atomic_load_n(&gProfilerGPUDevice, __ATOMIC_ACQUIRE);
}

void SetProfilerGPUDevice(ProfilerGPUDevice* device)
{
    __atomic_store_n(&gProfilerGPUDevice, device, __ATOMIC_RELEASE);
}
