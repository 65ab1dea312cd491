// The engine's allocators against the C library's malloc, mimalloc and jemalloc: the labelled
// entry points (what engine code calls) and the heap on a mixed 16 B - 64 KiB workload (also on a
// thread that is not the main thread) and on small 8 - 256 B blocks (also split at the bucket
// allocator's largest size), the thread's temporary stack on scratch allocations, and the bucket
// allocator on small blocks from one and from 8 threads; the global operator new on small blocks and
// on a scene's nodes.

#include "Benchmarks/Common/Against.h"
#include "AlternativeAllocators.h"

#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/ThreadStackAllocator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace
{
const size_t kLiveBlocks = 1024;
const size_t kSequenceLength = 1 << 16;

// Sizes spread evenly over the powers of two between 16 B and 64 KiB, and the slot each step replaces.
struct MixedWorkload
{
    std::vector<size_t> sizes;
    std::vector<size_t> slots;

    MixedWorkload(size_t minimum, size_t maximum)
    {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> exponent(std::log2(double(minimum)), std::log2(double(maximum)));
        std::uniform_int_distribution<size_t> slot(0, kLiveBlocks - 1);
        for (size_t i = 0; i < kSequenceLength; ++i)
        {
            sizes.push_back(static_cast<size_t>(std::exp2(exponent(random))));
            slots.push_back(slot(random));
        }
    }
};

template <typename Allocate, typename Free>
void RunMixed(benchmark::State& state, const MixedWorkload& workload, Allocate allocate, Free release)
{
    std::vector<void*> live(kLiveBlocks, nullptr);
    size_t step = 0;
    for (auto _ : state)
    {
        const size_t index = step & (kSequenceLength - 1);
        void*& slot = live[workload.slots[index]];
        release(slot);
        slot = allocate(workload.sizes[index]);
        static_cast<char*>(slot)[0] = 1;
        ++step;
    }
    for (void* block : live)
        release(block);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

const MixedWorkload& Mixed()
{
    static const MixedWorkload workload(16, 64 * 1024);
    return workload;
}

const MixedWorkload& Small()
{
    static const MixedWorkload workload(8, 256);
    return workload;
}

void InitializeEngineMemory()
{
    static const bool initialized = (InitializeMemory(), true);
    (void)initialized;
}

void* LabelledAllocate(size_t size) { return malloc_internal(size, 16, kMemDefault, 0, __FILE__, __LINE__); }
void LabelledRelease(void* block) { free_alloc_internal(block, kMemDefault); }

// The workload through each allocator: the labelled path, the heap alone, and the alternatives.
void RunLabelled(benchmark::State& state, const MixedWorkload& workload)
{
    InitializeEngineMemory();
    RunMixed(state, workload, LabelledAllocate, LabelledRelease);
}

void RunHeap(benchmark::State& state, const MixedWorkload& workload)
{
    DynamicHeapAllocator heap(4 * 1024 * 1024, 0, false, nullptr, "BENCH_HEAP", DynamicHeapAllocator::kBackingPools);
    RunMixed(state, workload, [&](size_t size) { return heap.Allocate(size, 16); }, [&](void* block) { if (block) heap.Deallocate(block); });
}

void RunMalloc(benchmark::State& state, const MixedWorkload& workload)
{
    RunMixed(state, workload, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}

void RunAlternative(benchmark::State& state, const MixedWorkload& workload, const AlternativeAllocator* allocator)
{
    if (allocator == nullptr)
    {
        state.SkipWithError("library not loaded");
        return;
    }
    RunMixed(state, workload, allocator->allocate, allocator->release);
}

void BM_LabelledMixed(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_MimallocMixed");
    RunLabelled(state, Mixed());
}
void BM_HeapMixed(benchmark::State& state) { RunHeap(state, Mixed()); }
void BM_MallocMixed(benchmark::State& state) { RunMalloc(state, Mixed()); }
void BM_MimallocMixed(benchmark::State& state) { RunAlternative(state, Mixed(), GetMimalloc()); }
void BM_JemallocMixed(benchmark::State& state) { RunAlternative(state, Mixed(), GetJemalloc()); }
BENCHMARK(BM_LabelledMixed);
BENCHMARK(BM_HeapMixed);
BENCHMARK(BM_MallocMixed);
BENCHMARK(BM_MimallocMixed);
BENCHMARK(BM_JemallocMixed);

// The small blocks split where the engine's allocators split them: up to 128 B the bucket
// allocator's, above it the default heap's.
const MixedWorkload& SmallBucketSizes()
{
    static const MixedWorkload workload(8, 128);
    return workload;
}

const MixedWorkload& SmallHeapSizes()
{
    static const MixedWorkload workload(129, 256);
    return workload;
}

void BM_LabelledSmall(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_MimallocSmall");
    RunLabelled(state, Small());
}
void BM_HeapSmall(benchmark::State& state) { RunHeap(state, Small()); }
void BM_MallocSmall(benchmark::State& state) { RunMalloc(state, Small()); }
void BM_MimallocSmall(benchmark::State& state) { RunAlternative(state, Small(), GetMimalloc()); }
void BM_JemallocSmall(benchmark::State& state) { RunAlternative(state, Small(), GetJemalloc()); }
BENCHMARK(BM_LabelledSmall);
BENCHMARK(BM_HeapSmall);
BENCHMARK(BM_MallocSmall);
BENCHMARK(BM_MimallocSmall);
BENCHMARK(BM_JemallocSmall);

void BM_LabelledSmallBucketSizes(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_MimallocSmallBucketSizes");
    RunLabelled(state, SmallBucketSizes());
}
void BM_MimallocSmallBucketSizes(benchmark::State& state) { RunAlternative(state, SmallBucketSizes(), GetMimalloc()); }
void BM_LabelledSmallHeapSizes(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_MimallocSmallHeapSizes");
    RunLabelled(state, SmallHeapSizes());
}
void BM_MimallocSmallHeapSizes(benchmark::State& state) { RunAlternative(state, SmallHeapSizes(), GetMimalloc()); }
BENCHMARK(BM_LabelledSmallBucketSizes);
BENCHMARK(BM_MimallocSmallBucketSizes);
BENCHMARK(BM_LabelledSmallHeapSizes);
BENCHMARK(BM_MimallocSmallHeapSizes);

// The global operator new and delete (every C++ allocation of the engine's own) on the small
// workload, and on the nodes of a scene-sized structure: 1,000 to 100,000 pairs of a 48-byte object
// and a 24-byte map node made in a row, then all freed; against the C library's malloc.
void* NewBlock(size_t size) { return ::operator new(size); }
void DeleteBlock(void* block) { ::operator delete(block); }

void BM_GlobalNewSmall(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_MallocSmall");
    InitializeEngineMemory();
    RunMixed(state, Small(), NewBlock, DeleteBlock);
}
BENCHMARK(BM_GlobalNewSmall);

template <typename Allocate, typename Free>
void RunNodes(benchmark::State& state, Allocate allocate, Free release)
{
    const size_t count = size_t(state.range(0));
    std::vector<void*> made(count * 2);
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
        {
            made[2 * i] = allocate(48);
            made[2 * i + 1] = allocate(24);
            static_cast<char*>(made[2 * i])[0] = 1;
            static_cast<char*>(made[2 * i + 1])[0] = 1;
        }
        for (void* block : made)
            release(block);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count * 2));
}

void BM_GlobalNewNodes(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_MallocNodes");
    InitializeEngineMemory();
    RunNodes(state, NewBlock, DeleteBlock);
}
void BM_MallocNodes(benchmark::State& state)
{
    RunNodes(state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}
BENCHMARK(BM_GlobalNewNodes)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_MallocNodes)->Arg(1000)->Arg(10000)->Arg(100000);

// The mixed workload on a thread that is not the main thread (its heap has a lock).
template <typename Run>
void RunOnAWorker(Run run)
{
    std::thread worker(run);
    worker.join();
}

void BM_LabelledMixedOnAWorker(benchmark::State& state)
{
    InitializeEngineMemory();
    RunOnAWorker([&] { RunMixed(state, Mixed(), LabelledAllocate, LabelledRelease); });
}
void BM_MallocMixedOnAWorker(benchmark::State& state)
{
    RunOnAWorker([&] { RunMalloc(state, Mixed()); });
}
BENCHMARK(BM_LabelledMixedOnAWorker);
BENCHMARK(BM_MallocMixedOnAWorker);

// Scratch use: a burst of 8 blocks of 32 B - 4 KiB, freed in reverse order.
template <typename Allocate, typename Free>
void RunScratch(benchmark::State& state, Allocate allocate, Free release)
{
    const size_t sizes[8] = {32, 256, 4096, 64, 1024, 128, 512, 2048};
    void* blocks[8];
    for (auto _ : state)
    {
        for (int i = 0; i < 8; ++i)
        {
            blocks[i] = allocate(sizes[i]);
            static_cast<char*>(blocks[i])[0] = 1;
        }
        for (int i = 7; i >= 0; --i)
            release(blocks[i]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 8);
}

void BM_TempStackScratch(benchmark::State& state)
{
    ThreadStackAllocator stack(512 * 1024, "BENCH_TEMP", nullptr);
    RunScratch(state, [&](size_t size) { return stack.Allocate(size, 16); }, [&](void* block) { stack.Deallocate(block); });
}
BENCHMARK(BM_TempStackScratch);

void BM_TempAllocLabelScratch(benchmark::State& state)
{
    InitializeEngineMemory();
    RunScratch(state, [](size_t size) { return malloc_internal(size, 16, kMemTempAlloc, 0, __FILE__, __LINE__); },
               [](void* block) { free_alloc_internal(block, kMemTempAlloc); });
}
BENCHMARK(BM_TempAllocLabelScratch);

void BM_MallocScratch(benchmark::State& state)
{
    RunScratch(state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}
BENCHMARK(BM_MallocScratch);

// Small blocks of 8 - 128 B from every thread: each thread replaces blocks in its own window.
template <typename Allocate, typename Free>
void RunSmallThreaded(benchmark::State& state, Allocate allocate, Free release)
{
    const size_t kWindow = 64;
    std::vector<void*> live(kWindow, nullptr);
    std::mt19937 random(static_cast<unsigned>(state.thread_index()) + 1);
    std::vector<size_t> sizes(4096);
    for (size_t& size : sizes)
        size = 8 + random() % 121;
    size_t step = 0;
    for (auto _ : state)
    {
        void*& slot = live[step % kWindow];
        release(slot);
        slot = allocate(sizes[step & 4095]);
        static_cast<char*>(slot)[0] = 1;
        ++step;
    }
    for (void* block : live)
        release(block);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

BucketAllocator& SharedBuckets()
{
    static BucketAllocator* buckets = new BucketAllocator("BENCH_BUCKET", 16, 8, 16 * 1024 * 1024, 1, GetMemoryManager());
    return *buckets;
}

void BM_BucketSmallThreaded(benchmark::State& state)
{
    BucketAllocator& buckets = SharedBuckets();
    RunSmallThreaded(state, [&](size_t size) { return buckets.Allocate(size, 16); }, [&](void* block) { if (block) buckets.Deallocate(block); });
}
BENCHMARK(BM_BucketSmallThreaded)->Threads(1)->Threads(8)->UseRealTime();

void BM_MallocSmallThreaded(benchmark::State& state)
{
    RunSmallThreaded(state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}
BENCHMARK(BM_MallocSmallThreaded)->Threads(1)->Threads(8)->UseRealTime();

void BM_MimallocSmallThreaded(benchmark::State& state)
{
    const AlternativeAllocator* allocator = GetMimalloc();
    if (allocator == nullptr)
    {
        state.SkipWithError("library not loaded");
        return;
    }
    RunSmallThreaded(state, allocator->allocate, allocator->release);
}
BENCHMARK(BM_MimallocSmallThreaded)->Threads(1)->Threads(8)->UseRealTime();
}
