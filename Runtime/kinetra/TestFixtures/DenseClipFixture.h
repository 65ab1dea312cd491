#pragma once

#include "Runtime/kinetra/ClipData.h"

#include <vector>

// Dense curve data for tests: frames of curves values each (frame-major), from begin at rate.
namespace kinetra_test
{
inline void SetDenseSamples(kinetra::Clip& clip, std::vector<float>& samples, uint32_t curves, float rate, float begin = 0.0f)
{
    kinetra::DenseClip& dense = clip.m_DenseClip;
    dense.m_CurveCount = curves;
    dense.m_FrameCount = int32_t(samples.size() / curves);
    dense.m_SampleRate = rate;
    dense.m_BeginTime = begin;
    dense.m_SampleArraySize = uint32_t(samples.size());
    dense.m_SampleArray.Set(samples.data());
}
}
