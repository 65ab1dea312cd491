// The engine's allocators against the C library's malloc: the heap on a mixed 16 B - 64 KiB
// workload, the thread's temporary stack on scratch allocations, and the bucket allocator on
// small blocks from 8 threads.

#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/ThreadStackAllocator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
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

void BM_HeapMixed(benchmark::State& state)
{
    DynamicHeapAllocator heap(4 * 1024 * 1024, 0, false, nullptr, "BENCH_HEAP", DynamicHeapAllocator::kBackingPools);
    RunMixed(state, Mixed(), [&](size_t size) { return heap.Allocate(size, 16); }, [&](void* block) { if (block) heap.Deallocate(block); });
}
BENCHMARK(BM_HeapMixed);

void BM_MallocMixed(benchmark::State& state)
{
    RunMixed(state, Mixed(), [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}
BENCHMARK(BM_MallocMixed);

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
    static const bool initialized = (InitializeMemory(), true);
    (void)initialized;
    RunScratch(state, [](size_t size) { return malloc_internal(size, 16, kMemTempAlloc, 0, __FILE__, __LINE__); },
               [](void* block) { free_alloc_internal(block, kMemTempAlloc); });
}
BENCHMARK(BM_TempAllocLabelScratch);

void BM_MallocScratch(benchmark::State& state)
{
    RunScratch(state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}
BENCHMARK(BM_MallocScratch);

// Small blocks of 16 - 128 B from every thread: each thread replaces blocks in its own window.
template <typename Allocate, typename Free>
void RunSmallThreaded(benchmark::State& state, Allocate allocate, Free release)
{
    const size_t kWindow = 64;
    std::vector<void*> live(kWindow, nullptr);
    std::mt19937 random(static_cast<unsigned>(state.thread_index()) + 1);
    std::vector<size_t> sizes(4096);
    for (size_t& size : sizes)
        size = 16 + random() % 113;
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
BENCHMARK(BM_BucketSmallThreaded)->Threads(8)->UseRealTime();

void BM_MallocSmallThreaded(benchmark::State& state)
{
    RunSmallThreaded(state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}
BENCHMARK(BM_MallocSmallThreaded)->Threads(8)->UseRealTime();
}
