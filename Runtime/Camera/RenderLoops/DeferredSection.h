#pragma once

// One section of a deferred loop: a profiler marker and a device profiling event of the same
// name, open for the object's life.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/Profiler.h"

class DeferredSection
{
public:
    DeferredSection(const ProfilerInformation& marker, const char* name, int instanceID = 0) : m_Sample(&marker, instanceID)
    {
        GetGfxDevice().BeginProfileEvent(name);
    }
    ~DeferredSection() { GetGfxDevice().EndProfileEvent(); }
    DeferredSection(const DeferredSection&) = delete;
    DeferredSection& operator=(const DeferredSection&) = delete;

private:
    ProfilerAutoSample m_Sample;
};
