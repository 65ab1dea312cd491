#pragma once

// GPU time points taken while shadow maps are drawn or collected count in the profiler's shadow
// section; the section in force before is restored at the end of the scope.

#include "Runtime/Profiler/Profiler.h"

const int kShadowGPUSection = 3;

class ShadowGPUSectionScope
{
public:
    ShadowGPUSectionScope() : m_Saved(profiler_get_gpu_section()) { profiler_set_gpu_section(kShadowGPUSection); }
    ~ShadowGPUSectionScope() { profiler_set_gpu_section(m_Saved); }
    ShadowGPUSectionScope(const ShadowGPUSectionScope&) = delete;
    ShadowGPUSectionScope& operator=(const ShadowGPUSectionScope&) = delete;

private:
    int m_Saved;
};
