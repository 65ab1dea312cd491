#pragma once

// The graphics device as the engine sees it so far: the services the profiler calls (GPU timer
// queries and the profiler commands a threaded device replays on its render thread). The real
// devices implement this interface; the current one is also the profiler's device.

#include "Runtime/Profiler/ProfilerGPUDevice.h"

class GfxDevice : public ProfilerGPUDevice
{
public:
    // From the graphics caps the device filled when it started.
    bool HasTimerQueries() const final;
};

// The current graphics device; null before one is created.
GfxDevice* GetGfxDevicePointer();
// The current graphics device; must exist.
inline GfxDevice& GetGfxDevice() { return *GetGfxDevicePointer(); }
// Makes device the current one (null: none) and the profiler's device.
void SetGfxDevice(GfxDevice* device);
