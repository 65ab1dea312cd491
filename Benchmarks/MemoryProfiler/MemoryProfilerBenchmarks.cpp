// What the memory profiler costs the engine's allocations: a labelled allocate and free of a small
// block with the profiler on, charged to the thread's current root and with no root current,
// against the same allocate and free with the profiler off (no profiler exists, nothing is
// counted); and the making and release of an owner (an object made as a root) against a plain
// labelled new and delete.

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Profiler/MemoryProfiler.h"

#include <benchmark/benchmark.h>

namespace
{
struct Owner
{
    int value[4];
};

void EnsureMemory()
{
    static const bool initialized = (InitializeMemory(), true);
    (void)initialized;
}

// The profiler off for the scope of a benchmark (it is made again afterwards).
class ProfilerOff
{
public:
    ProfilerOff() { DestroyMemoryProfiler(); }
    ~ProfilerOff() { CreateMemoryProfiler(); }
};

void AllocateAndFree(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* block = malloc_internal(64, 16, kMemDefault, 0, __FILE__, __LINE__);
        static_cast<char*>(block)[0] = 1;
        benchmark::DoNotOptimize(block);
        free_alloc_internal(block, kMemDefault);
    }
}

void BM_LabelledAllocateFreeProfilerOn(benchmark::State& state)
{
    EnsureMemory();
    Owner* owner = TOLVA_NEW_AS_ROOT(Owner, kMemDefault, "Benchmarks", "Owner");
    const bool pushed = push_allocation_root(owner, nullptr, false);
    AllocateAndFree(state);
    if (pushed)
        pop_allocation_root();
    TOLVA_DELETE(owner, kMemDefault);
}
BENCHMARK(BM_LabelledAllocateFreeProfilerOn);

void BM_LabelledAllocateFreeProfilerOnNoRoot(benchmark::State& state)
{
    EnsureMemory();
    AllocateAndFree(state);
}
BENCHMARK(BM_LabelledAllocateFreeProfilerOnNoRoot);

void BM_LabelledAllocateFreeProfilerOff(benchmark::State& state)
{
    EnsureMemory();
    ProfilerOff off;
    AllocateAndFree(state);
}
BENCHMARK(BM_LabelledAllocateFreeProfilerOff);

void BM_OwnerMadeAsRootAndDeleted(benchmark::State& state)
{
    EnsureMemory();
    for (auto _ : state)
    {
        Owner* owner = TOLVA_NEW_AS_ROOT(Owner, kMemDefault, "Benchmarks", "Owner");
        benchmark::DoNotOptimize(owner);
        TOLVA_DELETE(owner, kMemDefault);
    }
}
BENCHMARK(BM_OwnerMadeAsRootAndDeleted);

void BM_PlainNewAndDelete(benchmark::State& state)
{
    EnsureMemory();
    for (auto _ : state)
    {
        Owner* owner = TOLVA_NEW(Owner, kMemDefault)();
        benchmark::DoNotOptimize(owner);
        TOLVA_DELETE(owner, kMemDefault);
    }
}
BENCHMARK(BM_PlainNewAndDelete);
}
