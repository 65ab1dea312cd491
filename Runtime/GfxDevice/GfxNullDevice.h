#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

// The device of batch mode and of builds without a graphics back end: it accepts every operation
// and draws nothing; it has no timer queries.
class GfxNullDevice : public GfxDevice
{
public:
    GfxDeviceRenderer GetRenderer() const override { return kGfxRendererNull; }
    TimerQuery* NewTimerQuery() override { return nullptr; }
    void FreeTimerQuery(TimerQuery*) override {}
    void StartTimerQueries() override {}
    void StopTimerQueries() override {}
    void SendProfilerCommand(GfxProfilerCommand, int) override {}
};

// Creates the current device for the renderer kind: the null device for every kind until the
// other back ends exist. False when a device exists already.
bool CreateGfxDevice(GfxDeviceRenderer renderer);
// Destroys the current device; nothing when there is none.
void DestroyGfxDevice();
