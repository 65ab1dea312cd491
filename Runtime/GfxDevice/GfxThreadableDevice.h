#pragma once

// The layer under every back end that can run on a render thread: the worker tells it on which
// thread it is used from now on.

#include "Runtime/GfxDevice/GfxDevice.h"

class GfxThreadableDevice : public GfxDevice
{
public:
    GfxThreadableDevice() { m_IsThreadable = true; }

    // Makes the device usable on the calling thread (a GL back end makes its context current
    // there); isRenderThread is set on the render thread. The base has nothing to do.
    virtual void AttachToThread(bool /*isRenderThread*/) {}
};

// Tells a threadable device which thread uses it from now on; other devices need nothing.
inline void AttachGfxDeviceToThread(GfxDevice* device, bool isRenderThread)
{
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(device))
        threadable->AttachToThread(isRenderThread);
}
