// One frame of a 100-curve clip played forward at 60 frames a second (rewinding at its end), per
// iteration: from its streamed data, from its dense data (the same curves sampled at 30 frames a
// second), and from the source curves through their evaluation cache, the alternative a game
// would otherwise use.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/ClipSampling.h"
#include "Runtime/kinetra/StreamedClipBuilder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// Times the sampling of one set of curves held in three forms, so that the results compare
// directly. MakeCurves builds the same curves for each benchmark, and BenchClip turns them into
// either streamed or dense clip data for RunClip. RunClip makes the clip's memory and output
// before the timing loop and reuses them in it, so their allocation is not measured. The
// source-curve benchmark walks through the same times with NextTime. Items are counted as curves,
// so the reported rate is curves per second.
const uint32_t kCurveCount = 100;
const int kKeyCount = 31;
const float kLength = 10.0f;                        // seconds; a key every third of a second
const float kFrameStep = 1.0f / 60.0f;
const float kDenseRate = 30.0f;

class MallocAllocator : public kinetra::RuntimeAllocator
{
public:
    // C11 asks for a size that is a multiple of the alignment, so the size is rounded up: 100
    // bytes at alignment 16 become 115 / 16 * 16 = 112.
    void* Allocate(size_t size, size_t alignment) override { return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment); }
    void  Deallocate(void* pointer) override { std::free(pointer); }
};

std::vector<AnimationCurve> MakeCurves()
{
    std::vector<AnimationCurve> curves(kCurveCount);
    for (uint32_t c = 0; c < kCurveCount; ++c)
    {
        for (int k = 0; k < kKeyCount; ++k)
        {
            // Dividing by kKeyCount - 1 puts the last key on the end of the clip: k = 30 gives 10
            // * 30 / 30 = 10 s. Adding c shifts the phase, so the curves differ.
            KeyframeTpl<float> key(kLength * float(k) / float(kKeyCount - 1), std::sin(0.7f * float(k) + float(c)));
            key.inSlope = key.outSlope = std::cos(1.3f * float(k) - float(c));
            curves[c].AddKey(key);
        }
    }
    return curves;
}

// The clip of the curves: streamed, or dense frames at kDenseRate.
struct BenchClip
{
    kinetra::BlobAllocator  blob;
    kinetra::Clip           clip;
    std::vector<float>      samples;

    BenchClip(const std::vector<AnimationCurve>& curves, bool dense)
    {
        if (!dense)
        {
            // The second figure is 100 * (31 + 1) = 3,200, one more per curve than the keys
            // MakeCurves adds.
            kinetra::StreamedClipBuilder builder(kCurveCount, kCurveCount * (kKeyCount + 1));
            for (uint32_t c = 0; c < kCurveCount; ++c)
                kinetra::AddCurve(builder, curves[c], c);
            kinetra::BuildStreamedClip(builder, clip.m_StreamedClip, blob);
            return;
        }
        // The extra frame counts both ends: 10 * 30 + 1 = 301 frames, with frame 300 at 10 s.
        const int frames = int(kLength * kDenseRate) + 1;
        // Samples are stored frame by frame: curve 5 at frame 2 is sample 2 * 100 + 5 = 205.
        for (int f = 0; f < frames; ++f)
            for (uint32_t c = 0; c < kCurveCount; ++c)
                samples.push_back(curves[c].Evaluate(float(f) / kDenseRate));
        clip.m_DenseClip.m_FrameCount = frames;
        clip.m_DenseClip.m_CurveCount = kCurveCount;
        clip.m_DenseClip.m_SampleRate = kDenseRate;
        clip.m_DenseClip.m_SampleArraySize = uint32_t(samples.size());
        // Taken after the last push_back, because growth can move the vector's storage.
        clip.m_DenseClip.m_SampleArray.Set(samples.data());
    }
};

inline float NextTime(float t)
{
    t += kFrameStep;
    // The time restarts at exactly 0 and drops the overshoot; kLength itself is still sampled.
    return t > kLength ? 0.0f : t;
}

void RunClip(benchmark::State& state, bool dense)
{
    const std::vector<AnimationCurve> curves = MakeCurves();
    BenchClip bench(curves, dense);
    MallocAllocator allocator;
    kinetra::ClipMemory* memory = kinetra::CreateClipMemory(bench.clip, kCurveCount, allocator);
    kinetra::ClipOutput* output = kinetra::CreateClipOutput(bench.clip, allocator);
    float t = 0.0f;
    for (auto _ : state)
    {
        kinetra::EvaluateClip(bench.clip, t, *memory, *output);
        benchmark::DoNotOptimize(output->m_Values);
        benchmark::ClobberMemory();
        t = NextTime(t);
    }
    state.SetItemsProcessed(state.iterations() * kCurveCount);
    kinetra::DestroyClipOutput(output, allocator);
    kinetra::DestroyClipMemory(memory, allocator);
}

void BM_StreamedClipForward(benchmark::State& state)    { RunClip(state, false); }
void BM_DenseClipForward(benchmark::State& state)       { RunClip(state, true); }

void BM_SourceCurvesForward(benchmark::State& state)
{
    const std::vector<AnimationCurve> curves = MakeCurves();
    std::vector<float> values(kCurveCount);
    float t = 0.0f;
    for (auto _ : state)
    {
        for (uint32_t c = 0; c < kCurveCount; ++c)
            values[c] = curves[c].Evaluate(t);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        t = NextTime(t);
    }
    state.SetItemsProcessed(state.iterations() * kCurveCount);
}

BENCHMARK(BM_StreamedClipForward);
BENCHMARK(BM_DenseClipForward);
BENCHMARK(BM_SourceCurvesForward);
}
