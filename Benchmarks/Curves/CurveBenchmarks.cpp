// Curve evaluation per call on a 64-key curve: through the cache (times advancing in small steps,
// as animation samples them frame after frame), with a cache miss on every call (random times),
// and through the uncached path (ping-pong wrapping after the keys).
#include "Runtime/Math/AnimationCurve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
const int kKeyCount = 64;
const size_t kTimeCount = 4096;

AnimationCurve MakeCurve(int postMode)
{
    AnimationCurve curve;
    for (int i = 0; i < kKeyCount; ++i)
    {
        KeyframeTpl<float> key(float(i) * 0.5f, std::sin(float(i)));
        key.inSlope = key.outSlope = std::cos(float(i));
        curve.AddKey(key);
    }
    curve.SetPostInfinityInternal(postMode);
    return curve;
}

// Times from start in steps of step, wrapped into [start, start + span).
std::vector<float> SteppedTimes(float start, float span, float step)
{
    std::vector<float> times(kTimeCount);
    for (size_t i = 0; i < kTimeCount; ++i)
        times[i] = start + std::fmod(float(i) * step, span);
    return times;
}

std::vector<float> RandomTimes(float span)
{
    std::vector<float> times(kTimeCount);
    uint32_t state = 12345;
    for (size_t i = 0; i < kTimeCount; ++i)
    {
        state = state * 1664525u + 1013904223u;
        times[i] = float(state >> 8) / float(1 << 24) * span;
    }
    return times;
}

void Run(benchmark::State& state, const AnimationCurve& curve, const std::vector<float>& times)
{
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(times[i]));
        i = (i + 1) & (kTimeCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

const float kSpan = (kKeyCount - 1) * 0.5f;

void BM_EvaluateCached(benchmark::State& state)
{
    Run(state, MakeCurve(kInfinityClamp), SteppedTimes(0, kSpan, 1.0f / 60.0f));
}

void BM_EvaluateCacheMiss(benchmark::State& state)
{
    Run(state, MakeCurve(kInfinityClamp), RandomTimes(kSpan));
}

void BM_EvaluateUncached(benchmark::State& state)
{
    Run(state, MakeCurve(kInfinityPingPong), SteppedTimes(kSpan + 0.001f, kSpan, 1.0f / 60.0f));
}

BENCHMARK(BM_EvaluateCached);
BENCHMARK(BM_EvaluateCacheMiss);
BENCHMARK(BM_EvaluateUncached);
}
