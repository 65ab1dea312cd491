// The frame-rate limiter of an idle game, as the player runs it with no vSync: 1,000 frames a
// second, each frame's work 0.1 ms spent waiting (as for the graphics device), not computing.
// Against the same limiter sleeping in whole
// milliseconds, as the thread's plain sleep does (below 1 ms it only yields, so the whole wait is
// spun). The counter cpu_us_per_frame is the processor time the waiting thread spent per frame;
// wall time per frame stays at the cap either way. Rates of 60 and 240 frames a second show the
// wait of a vSync-sized frame.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{
const TimeSource kMillisecondSleep = {ElapsedRealtimeSeconds, Thread::Sleep};
const TimeSource kPreciseSleep = {ElapsedRealtimeSeconds, Thread::SleepPrecisely};
const double kFrameWorkSeconds = 0.0001;

TimeManager& GetBenchmarkTimeManager()
{
    static TimeManager* manager = [] {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        return static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }();
    return *manager;
}

double ThreadCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void CappedFrames(benchmark::State& state, const TimeSource& source)
{
    TimeManager& manager = GetBenchmarkTimeManager();
    TimeManager::SetTimeSource(&source);
    const float rate = float(state.range(0));
    manager.Sync(rate);
    const double cpuStart = ThreadCpuSeconds();
    for (auto _ : state)
    {
        manager.Sync(rate);
        manager.Update();
        Thread::SleepPrecisely(kFrameWorkSeconds);
    }
    state.counters["cpu_us_per_frame"] = (ThreadCpuSeconds() - cpuStart) * 1e6 / double(state.iterations());
    TimeManager::SetTimeSource(nullptr);
}

void AddRates(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(240)->Arg(60)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);
}

void BM_FrameCapPreciseSleepAndShortSpin(benchmark::State& state)
{
    CappedFrames(state, kPreciseSleep);
}
BENCHMARK(BM_FrameCapPreciseSleepAndShortSpin)->Apply(AddRates);

void BM_FrameCapMillisecondSleepAndSpin(benchmark::State& state)
{
    CappedFrames(state, kMillisecondSleep);
}
BENCHMARK(BM_FrameCapMillisecondSleepAndSpin)->Apply(AddRates);
}
