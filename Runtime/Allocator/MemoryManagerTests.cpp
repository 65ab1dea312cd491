#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DualThreadAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/Allocator/TestFixtures/MemoryTestSupport.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Threads/TestFixtures/CaptureLogInChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Every test of this program runs with the process's memory manager in service, as the player does.
class MemoryEnvironment : public testing::Environment
{
public:
    void SetUp() override { InitializeMemory(); }
};
testing::Environment* const gMemoryEnvironment = testing::AddGlobalTestEnvironment(new MemoryEnvironment);

bool IsAligned(const void* pointer, size_t alignment) { return reinterpret_cast<uintptr_t>(pointer) % alignment == 0; }

// Two frame ends in a row: the second ends a frame that took nothing from the calling thread's
// heap classes, so it gives back every block they keep.
void EmptyHeapClasses(MemoryManager& manager)
{
    manager.FrameMaintenance(false);
    manager.FrameMaintenance(false);
}
}

TEST(MemoryManager, ServesFromFallbackBeforeStartUpAndFreesItAfter)
{
    MemoryManager manager;
    void* early = manager.Allocate(100, 16, kMemDefault);
    void* earlyTemp = manager.Allocate(64, 16, kMemTempAlloc);
    ASSERT_NE(nullptr, early);
    EXPECT_EQ(manager.GetFallbackAllocator(), manager.GetAllocatorContainingPtr(early));
    EXPECT_EQ(1, manager.GetFallbackTempAllocationCount());

    manager.InitializeDefaultAllocators();
    ASSERT_TRUE(manager.IsActive());
    // Set-up itself (the bucket records) was served by the fallback heap too.
    const size_t setupBlocks = manager.GetFallbackAllocator()->GetNumberOfAllocations() - 2;
    void* later = manager.Allocate(100, 16, kMemDefault);
    EXPECT_NE(manager.GetFallbackAllocator(), manager.GetAllocatorContainingPtr(later));

    manager.Deallocate(early, kMemDefault);
    manager.Deallocate(earlyTemp, kMemTempAlloc);
    manager.Deallocate(later, kMemDefault);
    EXPECT_EQ(setupBlocks, manager.GetFallbackAllocator()->GetNumberOfAllocations());
    EXPECT_EQ(0, manager.GetFallbackTempAllocationCount());
    manager.ThreadCleanup();
    EXPECT_FALSE(manager.IsActive());
}

TEST(MemoryManager, SizeZeroAndNullEdgesOfTheEntryPoints)
{
    void* block = malloc_internal(0, 16, kMemDefault, 0, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(nullptr, realloc_internal(block, 0, 16, kMemDefault, 0, __FILE__, __LINE__));
    void* fresh = realloc_internal(nullptr, 40, 16, kMemDefault, 0, __FILE__, __LINE__);
    ASSERT_NE(nullptr, fresh);
    std::memset(fresh, 7, 40);
    free_alloc_internal(fresh, kMemDefault);
    free_alloc_internal(nullptr, kMemDefault);
}

TEST(MemoryManager, AlignmentsBelowSixteenAreServedWithSixteen)
{
    const struct
    {
        size_t requested;
        size_t served;
    } cases[] = {{1, 16}, {4, 16}, {8, 16}, {16, 16}, {32, 32}, {64, 64}, {256, 256}};
    for (const auto& c : cases)
    {
        for (MemLabelId label : {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemTexture})
        {
            void* block = malloc_internal(24, c.requested, label, 0, __FILE__, __LINE__);
            ASSERT_NE(nullptr, block);
            EXPECT_TRUE(IsAligned(block, c.served)) << c.requested << " label " << label.identifier;
            void* grown = realloc_internal(block, 5000, c.requested, label, 0, __FILE__, __LINE__);
            ASSERT_NE(nullptr, grown);
            EXPECT_TRUE(IsAligned(grown, c.served));
            free_alloc_internal(grown, label);
        }
    }
}

TEST(MemoryManager, SizesNearFourGigabytesAreRefusedWithALog)
{
    const std::string output = CaptureLogInChild([] {
        void* block = malloc_internal(0xFFFFFFFFu - 65536, 16, kMemDefault, 0, __FILE__, __LINE__);
        void* grown = realloc_internal(malloc_internal(8, 16, kMemDefault, 0, __FILE__, __LINE__), 0xFFFFFFF0u, 16, kMemDefault, 0, __FILE__, __LINE__);
        std::printf("results %p %p\n", block, grown);
    });
    EXPECT_NE(std::string::npos, output.find("Overflow in memory allocator"));
    EXPECT_NE(std::string::npos, output.find("Line: 1020"));
    EXPECT_NE(std::string::npos, output.find("Line: 1088"));
    EXPECT_NE(std::string::npos, output.find("results (nil) (nil)"));
}

TEST(MemoryManager, CallocRefusesAWrappingProduct)
{
    const std::string output = CaptureLogInChild([] {
        void* block = calloc_internal(0x10000, 0x10001, 16, kMemDefault, 0, __FILE__, __LINE__);
        std::printf("result %p\n", block);
    });
    EXPECT_NE(std::string::npos, output.find("Size overflow in allocator."));
    EXPECT_NE(std::string::npos, output.find("result (nil)"));

    unsigned char* zeroed = static_cast<unsigned char*>(calloc_internal(100, 3, 16, kMemDefault, 0, __FILE__, __LINE__));
    ASSERT_NE(nullptr, zeroed);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(0, zeroed[i]);
    free_alloc_internal(zeroed, kMemDefault);
}

TEST(MemoryManager, BlockFreedUnderAnotherLabelGoesToItsOwner)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* gfx = manager.GetAllocator(kMemTexture);
    ASSERT_NE(gfx, manager.GetAllocator(kMemDefault));
    const size_t before = gfx->GetAllocatedMemorySize();
    void* block = malloc_internal(3000, 16, kMemTexture, 0, __FILE__, __LINE__);
    EXPECT_EQ(gfx, manager.GetAllocatorContainingPtr(block));
    EXPECT_GT(gfx->GetAllocatedMemorySize(), before);
    free_alloc_internal(block, kMemDefault);
    EXPECT_EQ(before, gfx->GetAllocatedMemorySize());
}

TEST(MemoryManager, BlocksFreedUnderAnotherDualThreadLabelGoBackToTheirOwnerFromEitherThread)
{
    // Both directions between two dual-thread allocators, blocks past the bucket sizes (from the
    // owner's main heap), freed on the main thread and on a worker.
    MemoryManager& manager = GetMemoryManager();
    struct Case
    {
        MemLabelId made;
        MemLabelId freed;
    };
    const Case cases[] = {{kMemTexture, kMemDefault}, {kMemDefault, kMemTexture}, {kMemTypeTree, kMemAI}};
    for (const Case& test : cases)
    {
        DualThreadAllocator* owner = static_cast<DualThreadAllocator*>(manager.GetAllocator(test.made));
        ASSERT_NE(owner, manager.GetAllocator(test.freed));
        DynamicHeapAllocator* heap = owner->GetMainHeap();
        for (size_t size : {200u, 3000u})
        {
            for (bool onWorker : {false, true})
            {
                const size_t before = heap->GetAllocatedMemorySize();
                void* block = malloc_internal(size, 16, test.made, 0, __FILE__, __LINE__);
                ASSERT_NE(nullptr, block);
                EXPECT_TRUE(heap->Contains(block));
                EXPECT_LT(before, heap->GetAllocatedMemorySize());
                if (onWorker)
                    std::thread([&] { free_alloc_internal(block, test.freed); }).join();
                else
                    free_alloc_internal(block, test.freed);
                manager.FrameMaintenance(false); // a main-heap block freed on a worker waits for this
                EXPECT_EQ(before, heap->GetAllocatedMemorySize()) << size << (onWorker ? " on a worker" : "");
            }
        }
    }
}

TEST(MemoryManager, WorkerBlocksOfDualThreadLabelsComeFromTheThreadHeapAndGoBackToIt)
{
    // Blocks past the bucket sizes made on a worker, freed there or on the main thread. A thread's
    // end may free a main-heap block of its own start, whose wait for the main thread first makes
    // the waiting queue in the thread heap: one thread ends before the counts are taken.
    MemoryManager& manager = GetMemoryManager();
    DualThreadAllocator* allocator = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemAI));
    DynamicHeapAllocator* heap = allocator->GetThreadHeap();
    std::thread([] {}).join();
    for (size_t size : {200u, 3000u, 20000u})
    {
        for (bool freedOnWorker : {true, false})
        {
            manager.FrameMaintenance(false);
            const size_t bytes = manager.GetAllocatedMemory(kMemAI);
            const size_t count = manager.GetNumberOfAllocations(kMemAI);
            const size_t used = heap->GetAllocatedMemorySize();
            bool fromThreadHeap = false;
            size_t bytesWhileLive = 0;
            void* block = nullptr;
            std::thread([&] {
                block = malloc_internal(size, 16, kMemAI, 0, __FILE__, __LINE__);
                fromThreadHeap = block != nullptr && heap->Contains(block);
                bytesWhileLive = manager.GetAllocatedMemory(kMemAI);
                if (freedOnWorker)
                    free_alloc_internal(block, kMemAI);
            }).join();
            EXPECT_TRUE(fromThreadHeap) << size;
            EXPECT_EQ(bytes + size, bytesWhileLive) << size;
            if (!freedOnWorker)
                free_alloc_internal(block, kMemAI);
            manager.FrameMaintenance(false);
            EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI)) << size;
            EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI)) << size;
            EXPECT_EQ(used, heap->GetAllocatedMemorySize()) << size << (freedOnWorker ? " freed on the worker" : "");
        }
    }
}

TEST(MemoryManager, MainThreadBlockFreedOnAWorkerWaitsForTheNextMainThreadRequest)
{
    // Blocks past the bucket sizes: the main thread's short path to the main heap. The label's
    // allocator serves no other label, so the thread's own start and end change none of its counts.
    MemoryManager& manager = GetMemoryManager();
    DualThreadAllocator* allocator = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemTypeTree));
    const size_t bytes = manager.GetAllocatedMemory(kMemTypeTree);
    void* block = malloc_internal(3000, 16, kMemTypeTree, 0, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(allocator->GetMainHeap()->Contains(block));
    EXPECT_EQ(bytes + 3000, manager.GetAllocatedMemory(kMemTypeTree));
    const size_t heapBlocks = allocator->GetMainHeap()->GetNumberOfAllocations();

    std::thread worker([&] { free_alloc_internal(block, kMemTypeTree); });
    worker.join();
    EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemTypeTree));
    EXPECT_EQ(1u, allocator->GetDeferredCount());
    EXPECT_EQ(heapBlocks, allocator->GetMainHeap()->GetNumberOfAllocations());

    void* next = malloc_internal(2000, 16, kMemTypeTree, 0, __FILE__, __LINE__);
    EXPECT_EQ(0u, allocator->GetDeferredCount());
    EXPECT_EQ(heapBlocks, allocator->GetMainHeap()->GetNumberOfAllocations());
    EXPECT_EQ(bytes + 2000, manager.GetAllocatedMemory(kMemTypeTree));
    free_alloc_internal(next, kMemTypeTree);
    EXPECT_EQ(heapBlocks - 1, allocator->GetMainHeap()->GetNumberOfAllocations());
    EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemTypeTree));
}

TEST(MemoryManager, MainThreadBlocksOfEverySizeKeepLabelAndAllocatorCountsExact)
{
    // Sizes past the bucket's, on both sides of the front-cache and pool limits, made and freed
    // twice so that the second round reuses what the first freed.
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* allocator = manager.GetAllocator(kMemAI);
    const size_t sizes[] = {129, 200, 256, 257, 1000, 16384, 16385, 100000, 2000000};
    for (int round = 0; round < 2; ++round)
    {
        for (size_t size : sizes)
        {
            const size_t bytes = manager.GetAllocatedMemory(kMemAI);
            const size_t count = manager.GetNumberOfAllocations(kMemAI);
            const size_t used = allocator->GetAllocatedMemorySize();
            char* block = static_cast<char*>(malloc_internal(size, 16, kMemAI, 0, __FILE__, __LINE__));
            ASSERT_NE(nullptr, block) << size;
            std::memset(block, 0x3C, size);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16);
            EXPECT_EQ(allocator, manager.GetAllocatorContainingPtr(block)) << size;
            EXPECT_EQ(size, allocator->GetRequestedPtrSize(block));
            EXPECT_EQ(bytes + size, manager.GetAllocatedMemory(kMemAI)) << size;
            EXPECT_EQ(count + 1, manager.GetNumberOfAllocations(kMemAI)) << size;
            EXPECT_GE(manager.GetLargestAllocation(kMemAI), size);
            EXPECT_LT(used, allocator->GetAllocatedMemorySize()) << size;
            free_alloc_internal(block, kMemAI);
            EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI)) << size;
            EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI)) << size;
            EXPECT_EQ(used, allocator->GetAllocatedMemorySize()) << size;
        }
    }
    // Frame maintenance gives the kept blocks back to their pools; the counts do not move.
    const size_t used = allocator->GetAllocatedMemorySize();
    manager.FrameMaintenance(false);
    EXPECT_EQ(used, allocator->GetAllocatedMemorySize());
}

TEST(MemoryManager, SmallBlocksKeptForReuseLeaveLabelAndAllocatorFiguresExact)
{
    // Freed small blocks wait in the freeing thread's cache for the next request of their class.
    // Every class, more blocks than a class keeps, blocks with padding, freed on this thread and
    // on another, then taken again: each block holds its whole request, and the figures of the
    // label and of both allocators behind it are exact throughout.
    MemoryManager& manager = GetMemoryManager();
    DualThreadAllocator* heaps = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemAI));
    BaseAllocator* buckets = heaps->GetBucketAllocator();
    if (buckets == nullptr)
        buckets = heaps;
    struct Case
    {
        size_t size;
        size_t alignment;
    };
    const Case cases[] = {{1, 16}, {16, 16}, {17, 16}, {100, 16}, {128, 16}, {129, 16}, {145, 16}, {200, 64}, {256, 16}};
    const size_t kBlocksPerCase = 100;
    std::vector<unsigned char*> blocks;
    std::vector<size_t> sizes;
    blocks.reserve(std::size(cases) * kBlocksPerCase);
    sizes.reserve(std::size(cases) * kBlocksPerCase);
    // The main heap's queue of blocks freed on other threads (in the thread heap) is made at the
    // first such free and grows to the most it held: made here large enough for the test.
    for (size_t i = 0; i < blocks.capacity(); ++i)
        blocks.push_back(static_cast<unsigned char*>(malloc_internal(200, 16, kMemAI, 0, __FILE__, __LINE__)));
    std::thread([&] {
        for (unsigned char* block : blocks)
            free_alloc_internal(block, kMemAI);
    }).join();
    blocks.clear();
    manager.FrameMaintenance(false);
    auto figures = [&] {
        return std::array<size_t, 7>{manager.GetAllocatedMemory(kMemAI), manager.GetNumberOfAllocations(kMemAI), heaps->GetAllocatedMemorySize(),
                                   heaps->GetNumberOfAllocations(), heaps->GetBookKeepingMemorySize(), buckets->GetAllocatedMemorySize(),
                                   buckets->GetNumberOfAllocations()};
    };
    const std::array<size_t, 7> before = figures(); // on the stack: the figures include every heap block
    for (bool halfOnAWorker : {false, true})
    {
        size_t bytes = 0;
        for (const Case& test : cases)
        {
            for (size_t i = 0; i < kBlocksPerCase; ++i)
            {
                unsigned char* block = static_cast<unsigned char*>(malloc_internal(test.size, test.alignment, kMemAI, 0, __FILE__, __LINE__));
                ASSERT_NE(nullptr, block);
                EXPECT_TRUE(IsAligned(block, test.alignment));
                EXPECT_EQ(test.size, heaps->GetRequestedPtrSize(block));
                std::memset(block, static_cast<int>(blocks.size() & 0xFF), test.size);
                blocks.push_back(block);
                sizes.push_back(test.size);
                bytes += test.size;
            }
        }
        EXPECT_EQ(before[0] + bytes, manager.GetAllocatedMemory(kMemAI));
        EXPECT_EQ(before[1] + blocks.size(), manager.GetNumberOfAllocations(kMemAI));
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(sizes[i], static_cast<size_t>(std::count(blocks[i], blocks[i] + sizes[i], static_cast<unsigned char>(i & 0xFF)))) << sizes[i];
        const size_t onThisThread = halfOnAWorker ? blocks.size() / 2 : blocks.size();
        for (size_t i = 0; i < onThisThread; ++i)
            free_alloc_internal(blocks[i], kMemAI);
        std::thread([&] {
            for (size_t i = onThisThread; i < blocks.size(); ++i)
                free_alloc_internal(blocks[i], kMemAI);
        }).join();
        manager.FrameMaintenance(false); // main-heap blocks freed on the worker wait for this
        EXPECT_EQ(before, figures()) << (halfOnAWorker ? "half freed on a worker" : "freed here");
        blocks.clear();
        sizes.clear();
    }
    // A bucket block shrunk in place keeps its bucket's size.
    void* shrunk = realloc_internal(malloc_internal(120, 16, kMemAI, 0, __FILE__, __LINE__), 20, 16, kMemAI, 0, __FILE__, __LINE__);
    free_alloc_internal(shrunk, kMemAI);
    void* again = malloc_internal(120, 16, kMemAI, 0, __FILE__, __LINE__);
    std::memset(again, 0x5A, 120);
    free_alloc_internal(again, kMemAI);
    EXPECT_EQ(before, figures());
}

TEST(MemoryManager, OnlyTheMainThreadTakesBackTheMainHeapsSmallBlocks)
{
    // A block of each size made on the main thread and freed there or on a worker, then a request
    // of the same size on the freeing thread: a bucket block (up to 128 B) waits in the freeing
    // thread's small-block cache and comes straight back; a block of the main heap (129 - 256 B)
    // does so only on the main thread, whose shard alone knows the heap's recent pool: a worker's
    // free of it waits for the main thread, and the worker's request gets a block of its own heap.
    MemoryManager& manager = GetMemoryManager();
    DualThreadAllocator* heaps = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemAI));
    if (heaps->GetBucketAllocator() == nullptr)
        GTEST_SKIP() << "the system heap serves every block: no cache keeps one";
    struct Case
    {
        size_t size;
        bool onAWorker;
        bool takenBack;
    };
    const Case cases[] = {{8, false, true},   {128, false, true}, {129, false, true}, {144, false, true},  {200, false, true},
                          {256, false, true}, {8, true, true},    {128, true, true},  {129, true, false},  {144, true, false},
                          {200, true, false}, {256, true, false}};
    const size_t bytes = manager.GetAllocatedMemory(kMemAI);
    const size_t count = manager.GetNumberOfAllocations(kMemAI);
    for (const Case& test : cases)
    {
        // The heap classes start empty, so the block comes from the heap's recent pool.
        EmptyHeapClasses(manager);
        void* made = malloc_internal(test.size, 16, kMemAI, 0, __FILE__, __LINE__);
        ASSERT_NE(nullptr, made);
        void* again = nullptr;
        auto freeAndAskAgain = [&] {
            free_alloc_internal(made, kMemAI);
            again = malloc_internal(test.size, 16, kMemAI, 0, __FILE__, __LINE__);
        };
        if (test.onAWorker)
        {
            std::thread([&] {
                free_alloc_internal(malloc_internal(64, 16, kMemAI, 0, __FILE__, __LINE__), kMemAI); // claims the thread's statistics shard
                freeAndAskAgain();
            }).join();
        }
        else
        {
            freeAndAskAgain();
        }
        ASSERT_NE(nullptr, again);
        EXPECT_EQ(test.takenBack, again == made) << test.size << (test.onAWorker ? " on a worker" : " on the main thread");
        EXPECT_EQ(test.size, heaps->GetRequestedPtrSize(again)) << test.size;
        std::memset(again, 0x5A, test.size);
        EXPECT_EQ(bytes + test.size, manager.GetAllocatedMemory(kMemAI)) << test.size;
        EXPECT_EQ(count + 1, manager.GetNumberOfAllocations(kMemAI)) << test.size;
        free_alloc_internal(again, kMemAI);
        EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI)) << test.size;
        EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI)) << test.size;
    }
    manager.FrameMaintenance(false);
}

TEST(MemoryManager, MainHeapSmallBlocksFreedOnOtherThreadsComeBackToTheMainThreadsClasses)
{
    // The main thread makes blocks of the main heap's small sizes (plain, or each an allocation
    // root as an engine object is); other threads free them, in a shuffled order, and exit. Their
    // frees are counted at once; the main thread's next request takes them back into its classes,
    // so that it and the following requests of the size get exactly those blocks, in the order
    // they were freed (threads run one after another free in a known order; threads run at once
    // only in some order). The blocks the heap never saw freed are still its blocks, once.
    MemoryManager& manager = GetMemoryManager();
    DualThreadAllocator* heaps = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemAI));
    if (heaps->GetBucketAllocator() == nullptr)
        GTEST_SKIP() << "the system heap serves every block: no cache keeps one";
    MemoryProfiler* profiler = GetMemoryProfiler();
    ASSERT_NE(nullptr, profiler);
    struct Case
    {
        size_t size;
        int threads;
        bool atOnce;
        bool asRoots;
    };
    const Case cases[] = {{200, 1, false, false}, {256, 1, false, true},  {129, 3, false, false},
                          {144, 8, true, false},  {240, 8, true, true},   {192, 16, true, false}};
    const size_t kBlocks = 480;
    for (const Case& test : cases)
    {
        const std::string name = std::to_string(test.size) + " B, " + std::to_string(test.threads) + (test.atOnce ? " threads at once" : " threads in turn")
            + (test.asRoots ? ", roots" : "");
        // The test's own lists are made first: their blocks are the main heap's too.
        std::vector<void*> made, again, freeOrder;
        made.reserve(kBlocks);
        again.reserve(kBlocks);
        freeOrder.reserve(kBlocks);
        std::vector<std::vector<void*>> share(test.threads);
        for (std::vector<void*>& each : share)
            each.reserve(kBlocks / test.threads + 1);
        std::vector<std::thread> workers;
        workers.reserve(test.threads);
        manager.FrameMaintenance(false);
        const size_t bytes = manager.GetAllocatedMemory(kMemAI);
        const size_t count = manager.GetNumberOfAllocations(kMemAI);
        const size_t roots = profiler->GetRootCount();
        const size_t heapBlocks = heaps->GetMainHeap()->GetNumberOfAllocations();
        for (size_t i = 0; i < kBlocks; ++i)
        {
            void* block = test.asRoots ? operator new(test.size, kMemAI, 16, "MemoryManagerTests", "remote", __FILE__, __LINE__)
                                       : malloc_internal(test.size, 16, kMemAI, 0, __FILE__, __LINE__);
            ASSERT_NE(nullptr, block) << name;
            if (test.asRoots)
                pop_allocation_root();
            ASSERT_TRUE(heaps->GetMainHeap()->Contains(block)) << name;
            made.push_back(block);
        }
        EXPECT_EQ(roots + (test.asRoots ? kBlocks : 0), profiler->GetRootCount()) << name;
        EXPECT_EQ(heapBlocks + kBlocks, heaps->GetMainHeap()->GetNumberOfAllocations()) << name;
        // Every 7th block from each thread's start: no thread frees neighbours in a row.
        for (size_t i = 0; i < kBlocks; ++i)
            share[i % test.threads].push_back(made[(i * 7) % kBlocks]);
        auto freeShare = [&](int thread) {
            for (void* block : share[thread])
                free_alloc_internal(block, kMemAI);
        };
        if (test.atOnce)
        {
            for (int thread = 0; thread < test.threads; ++thread)
                workers.emplace_back(freeShare, thread);
            for (std::thread& worker : workers)
                worker.join();
        }
        else
        {
            for (int thread = 0; thread < test.threads; ++thread)
            {
                std::thread(freeShare, thread).join();
                freeOrder.insert(freeOrder.end(), share[thread].begin(), share[thread].end());
            }
        }
        EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI)) << name;
        EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI)) << name;
        EXPECT_EQ(roots, profiler->GetRootCount()) << name;
        EXPECT_EQ(kBlocks, heaps->GetDeferredCount()) << name;

        for (size_t i = 0; i < kBlocks; ++i)
        {
            again.push_back(malloc_internal(test.size, 16, kMemAI, 0, __FILE__, __LINE__));
            ASSERT_NE(nullptr, again.back()) << name;
            std::memset(again.back(), 0x5A, test.size);
        }
        EXPECT_EQ(0u, heaps->GetDeferredCount()) << name;
        if (!test.atOnce)
        {
            EXPECT_EQ(freeOrder, again) << name;
        }
        EXPECT_EQ(bytes + kBlocks * test.size, manager.GetAllocatedMemory(kMemAI)) << name;
        EXPECT_EQ(count + kBlocks, manager.GetNumberOfAllocations(kMemAI)) << name;
        EXPECT_EQ(heapBlocks + kBlocks, heaps->GetMainHeap()->GetNumberOfAllocations()) << name;
        std::sort(made.begin(), made.end());
        std::sort(again.begin(), again.end());
        EXPECT_EQ(made, again) << name;
        for (void* block : again)
            free_alloc_internal(block, kMemAI);
        manager.FrameMaintenance(false);
        EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI)) << name;
        EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI)) << name;
        EXPECT_EQ(heapBlocks, heaps->GetMainHeap()->GetNumberOfAllocations()) << name;
    }
}

TEST(MemoryManager, AMixedRunOfMainHeapBlocksFreedOnAnotherThreadSendsEachToItsClassOrBackToItsHeap)
{
    // One thread frees, in one run, main-heap blocks of several sizes: some of the small-block
    // classes' sizes, some past them, and blocks of another label whose heap the classes never
    // keep. The main thread's next requests take back exactly the blocks of the classes' sizes, in
    // the order they were freed, one class apart from another; every other block is the heap's
    // free memory again at once; every figure counts each block once.
    MemoryManager& manager = GetMemoryManager();
    DualThreadAllocator* heaps = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemAI));
    DualThreadAllocator* otherHeaps = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemTypeTree));
    if (heaps->GetBucketAllocator() == nullptr)
        GTEST_SKIP() << "the system heap serves every block: no cache keeps one";
    ASSERT_NE(heaps->GetMainHeap(), otherHeaps->GetMainHeap());
    struct Made
    {
        size_t size;
        bool otherLabel;
    };
    // The run repeats this pattern; 144, 200 and 256 B are class sizes, the others are not.
    const Made pattern[] = {{200, false}, {3000, false}, {144, false}, {200, true}, {256, false}, {1000, false}, {144, false}, {256, true}};
    const size_t kRepeats = 40;
    const size_t kClassSizes[] = {144, 200, 256};
    std::vector<void*> made;
    std::vector<void*> byClass[3];
    made.reserve(kRepeats * std::size(pattern));
    for (std::vector<void*>& each : byClass)
        each.reserve(kRepeats * 2);
    std::vector<void*> again;
    again.reserve(kRepeats * 2);
    manager.FrameMaintenance(false);
    const size_t bytes = manager.GetAllocatedMemory(kMemAI);
    const size_t count = manager.GetNumberOfAllocations(kMemAI);
    const size_t otherBytes = manager.GetAllocatedMemory(kMemTypeTree);
    const size_t heapBlocks = heaps->GetMainHeap()->GetNumberOfAllocations();
    const size_t otherHeapBlocks = otherHeaps->GetMainHeap()->GetNumberOfAllocations();
    size_t madeBytes = 0;
    size_t outsideBlocks = 0;
    for (size_t repeat = 0; repeat < kRepeats; ++repeat)
    {
        for (const Made& each : pattern)
        {
            void* block = malloc_internal(each.size, 16, each.otherLabel ? kMemTypeTree : kMemAI, 0, __FILE__, __LINE__);
            ASSERT_NE(nullptr, block) << each.size;
            ASSERT_TRUE((each.otherLabel ? otherHeaps : heaps)->GetMainHeap()->Contains(block)) << each.size;
            std::memset(block, 0x33, each.size);
            made.push_back(block);
            if (each.otherLabel)
                continue;
            madeBytes += each.size;
            const size_t* found = std::find(std::begin(kClassSizes), std::end(kClassSizes), each.size);
            if (found != std::end(kClassSizes))
                byClass[found - std::begin(kClassSizes)].push_back(block);
            else
                ++outsideBlocks;
        }
    }
    const size_t ownBlocks = kRepeats * 6;
    const size_t otherBlocks = kRepeats * 2;
    ASSERT_EQ(heapBlocks + ownBlocks, heaps->GetMainHeap()->GetNumberOfAllocations());
    ASSERT_EQ(otherHeapBlocks + otherBlocks, otherHeaps->GetMainHeap()->GetNumberOfAllocations());
    EXPECT_EQ(bytes + madeBytes, manager.GetAllocatedMemory(kMemAI));

    std::thread([&] {
        for (void* block : made)
            free_alloc_internal(block, heaps->GetMainHeap()->Contains(block) ? kMemAI : kMemTypeTree);
    }).join();
    EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI));
    EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI));
    EXPECT_EQ(otherBytes, manager.GetAllocatedMemory(kMemTypeTree));
    EXPECT_EQ(ownBlocks, heaps->GetDeferredCount());
    EXPECT_EQ(otherBlocks, otherHeaps->GetDeferredCount());

    // Each class size in turn: the first request takes the run back, and every request of the
    // size gets the next block of the size in the order it was freed.
    for (size_t sizeIndex = 0; sizeIndex < std::size(kClassSizes); ++sizeIndex)
    {
        for (size_t i = 0; i < byClass[sizeIndex].size(); ++i)
        {
            again.push_back(malloc_internal(kClassSizes[sizeIndex], 16, kMemAI, 0, __FILE__, __LINE__));
            EXPECT_EQ(byClass[sizeIndex][i], again.back()) << kClassSizes[sizeIndex] << " B, block " << i;
            EXPECT_EQ(0u, heaps->GetDeferredCount());
            // The blocks past the classes went back at once: the heap counts only those in use.
            EXPECT_EQ(heapBlocks + again.size(), heaps->GetMainHeap()->GetNumberOfAllocations()) << kClassSizes[sizeIndex] << " B, block " << i;
        }
    }
    EXPECT_EQ(ownBlocks - outsideBlocks, again.size());
    // The other label's blocks wait for its own heap's next request and go back to that heap,
    // none of them into a class: no class request above returned one.
    EXPECT_EQ(otherBlocks, otherHeaps->GetDeferredCount());
    void* other = malloc_internal(3000, 16, kMemTypeTree, 0, __FILE__, __LINE__);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(0u, otherHeaps->GetDeferredCount());
    EXPECT_EQ(otherHeapBlocks + 1, otherHeaps->GetMainHeap()->GetNumberOfAllocations());
    free_alloc_internal(other, kMemTypeTree);
    EXPECT_EQ(otherBytes, manager.GetAllocatedMemory(kMemTypeTree));

    for (void* block : again)
        free_alloc_internal(block, kMemAI);
    manager.FrameMaintenance(false);
    EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI));
    EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI));
    EXPECT_EQ(heapBlocks, heaps->GetMainHeap()->GetNumberOfAllocations());
}

TEST(MemoryManager, BlocksOfAThreadThatExitedAreFreedByOthersAndCountedOnce)
{
    // A worker makes bucket and heap blocks and exits; two other threads free them at once. Every
    // block leaves its label's figures and its heap once; the next worker's blocks are sound.
    MemoryManager& manager = GetMemoryManager();
    DualThreadAllocator* heaps = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemAI));
    const size_t bytes = manager.GetAllocatedMemory(kMemAI);
    const size_t count = manager.GetNumberOfAllocations(kMemAI);
    const size_t threadHeapBlocks = heaps->GetThreadHeap()->GetNumberOfAllocations();
    const size_t sizes[] = {16, 128, 200, 256, 3000};
    std::vector<void*> made;
    made.reserve(500); // made here, not in the worker's heap
    size_t madeBytes = 0;
    std::thread([&] {
        for (int round = 0; round < 100; ++round)
            for (size_t size : sizes)
            {
                made.push_back(malloc_internal(size, 16, kMemAI, 0, __FILE__, __LINE__));
                madeBytes += size;
            }
    }).join();
    ASSERT_EQ(500u, made.size());
    EXPECT_EQ(bytes + madeBytes, manager.GetAllocatedMemory(kMemAI));
    EXPECT_EQ(count + made.size(), manager.GetNumberOfAllocations(kMemAI));
    // Each ends as an engine thread does: the blocks its caches keep go back to their allocators.
    auto freeHalf = [&](size_t first) {
        for (size_t i = first; i < made.size(); i += 2)
            free_alloc_internal(made[i], kMemAI);
        manager.ThreadCleanup();
    };
    std::thread first(freeHalf, 0);
    std::thread second(freeHalf, 1);
    first.join();
    second.join();
    EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI));
    EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI));
    EXPECT_EQ(threadHeapBlocks, heaps->GetThreadHeap()->GetNumberOfAllocations());
    std::thread([&] {
        for (size_t size : sizes)
        {
            void* block = malloc_internal(size, 16, kMemAI, 0, __FILE__, __LINE__);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(size, heaps->GetRequestedPtrSize(block));
            std::memset(block, 0x5A, size);
            free_alloc_internal(block, kMemAI);
        }
    }).join();
    EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI));
    EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI));
}

TEST(MemoryManager, TempAllocOnAThreadWithoutStackUsesTheJobAllocator)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* owner = nullptr;
    bool freedBack = false;
    std::thread plain([&] {
        void* block = malloc_internal(200, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
        owner = manager.GetAllocatorContainingPtr(block);
        const size_t live = manager.GetAllocator(kMemTempJobAlloc)->GetAllocatedMemorySize();
        free_alloc_internal(block, kMemTempAlloc);
        freedBack = live > 0;
    });
    plain.join();
    EXPECT_EQ(manager.GetAllocator(kMemTempJobAlloc), owner);
    EXPECT_TRUE(freedBack);
}

TEST(MemoryManager, LabelStatisticsCountRequestedSizes)
{
    MemoryManager& manager = GetMemoryManager();
    const size_t bytes = manager.GetAllocatedMemory(kMemAI);
    const size_t count = manager.GetNumberOfAllocations(kMemAI);
    void* a = malloc_internal(1000, 16, kMemAI, 0, __FILE__, __LINE__);
    void* b = malloc_internal(24, 16, kMemAI, 0, __FILE__, __LINE__);
    EXPECT_EQ(bytes + 1024, manager.GetAllocatedMemory(kMemAI));
    EXPECT_EQ(count + 2, manager.GetNumberOfAllocations(kMemAI));
    EXPECT_GE(manager.GetLargestAllocation(kMemAI), 1000u);
    a = realloc_internal(a, 5000, 16, kMemAI, 0, __FILE__, __LINE__);
    EXPECT_EQ(bytes + 5024, manager.GetAllocatedMemory(kMemAI));
    free_alloc_internal(a, kMemAI);
    free_alloc_internal(b, kMemAI);
    EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI));
    EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI));
}

TEST(MemoryManager, RequestsOfAConstantSmallAlignmentCountUnderTheirLabelWhicheverPathServesThem)
{
    // malloc_internal with an alignment of 1, 8 or 16 known when it compiles is one call that
    // ends in whichever path serves the label and size: the small-block caches, the bucket cache,
    // the scratch stack, the heaps. Each block has 16-byte alignment and its label counts it
    // exactly; its free takes it back; the same size again is served alike.
    MemoryManager& manager = GetMemoryManager();
    const MemLabelId labels[] = {kMemAI, kMemNewDelete, kMemTexture, kMemTempAlloc};
    const size_t sizes[] = {1, 16, 100, 128, 129, 200, 256, 257, 5000, 100000};
    for (const MemLabelId& label : labels)
    {
        for (size_t size : sizes)
        {
            const size_t bytes = manager.GetAllocatedMemory(label);
            const size_t count = manager.GetNumberOfAllocations(label);
            void* blocks[3] = {malloc_internal(size, 1, label, 0, __FILE__, __LINE__), malloc_internal(size, 8, label, 0, __FILE__, __LINE__),
                               malloc_internal(size, 16, label, 0, __FILE__, __LINE__)};
            for (void* block : blocks)
            {
                ASSERT_NE(nullptr, block) << label.identifier << " " << size;
                EXPECT_TRUE(IsAligned(block, 16)) << label.identifier << " " << size;
                std::memset(block, 0x5A, size);
            }
            if (label.identifier != MemLabelIdentifier_TempAlloc) // the scratch stack keeps no label figures
            {
                EXPECT_EQ(bytes + 3 * size, manager.GetAllocatedMemory(label)) << label.identifier << " " << size;
                EXPECT_EQ(count + 3, manager.GetNumberOfAllocations(label)) << label.identifier << " " << size;
                EXPECT_EQ(size, manager.GetAllocator(label)->GetRequestedPtrSize(blocks[2])) << label.identifier << " " << size;
            }
            for (int i = 2; i >= 0; --i)
                free_alloc_internal(blocks[i], label);
            EXPECT_EQ(bytes, manager.GetAllocatedMemory(label)) << label.identifier << " " << size;
            EXPECT_EQ(count, manager.GetNumberOfAllocations(label)) << label.identifier << " " << size;
        }
    }
}

TEST(MemoryManager, LabelStatisticsSumBlocksMadeAndFreedOnDifferentThreads)
{
    MemoryManager& manager = GetMemoryManager();
    const size_t bytes = manager.GetAllocatedMemory(kMemAI);
    const size_t count = manager.GetNumberOfAllocations(kMemAI);
    // Eight threads each make blocks that the next one frees, all at once; then this thread
    // frees what the last one made.
    const int kThreads = 8;
    const int kBlocks = 200;
    std::vector<std::vector<void*>> made(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i)
                made[t].push_back(malloc_internal(100 + t, 16, kMemAI, 0, __FILE__, __LINE__));
            ++ready;
            while (ready.load() < kThreads)
                std::this_thread::yield();
            if (t > 0)
                for (void* block : made[t - 1])
                    free_alloc_internal(block, kMemAI);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(bytes + kBlocks * (100u + kThreads - 1), manager.GetAllocatedMemory(kMemAI));
    EXPECT_EQ(count + kBlocks, manager.GetNumberOfAllocations(kMemAI));
    EXPECT_GE(manager.GetLargestAllocation(kMemAI), 100u + kThreads - 1);
    for (void* block : made[kThreads - 1])
        free_alloc_internal(block, kMemAI);
    EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI));
    EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI));
}

TEST(MemoryManager, OverviewListsTheSixRegisteredAllocatorsInOrder)
{
    TolvaStr overview;
    GetMemoryManager().BuildMemoryOverview(overview);
    EXPECT_EQ(0u, overview.find("Memory overview\n\n"));
    size_t position = 0;
    int lines = 0;
    for (const char* name : {"[ ALLOC_DEFAULT ]", "[ ALLOC_TEMP_JOB ]", "[ ALLOC_GFX ]", "[ ALLOC_CACHEOBJECTS ]", "[ ALLOC_TYPETREE ]", "[ ALLOC_PROFILER ]"})
    {
        const size_t found = overview.find(name, position);
        ASSERT_NE(TolvaStr::npos, found) << name;
        position = found;
        ++lines;
    }
    EXPECT_EQ(6, lines);
    EXPECT_EQ(6, static_cast<int>(std::count(overview.begin(), overview.end(), '[')));
}

TEST(MemoryManager, FailedAllocationReportsAndReturnsNull)
{
    const std::string output = CaptureLogInChild([] {
        ScopedSystemAllocationFailure failure(256 * 1024 * 1024);
        void* block = malloc_internal(512 * 1024 * 1024, 16, kMemDefault, 0, "Some/File", 77);
        void* silent = malloc_internal(512 * 1024 * 1024, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "Silent/File", 78);
        void* object = ::operator new(512 * 1024 * 1024, std::nothrow);
        std::printf("results %p %p %p slept %.2f\n", block, silent, object, ScopedSystemAllocationFailure::SleptSeconds().load());
    });
    EXPECT_NE(std::string::npos, output.find("Could not allocate memory: System out of memory!\n"
                                             "Trying to allocate: 536870912B with 16 alignment. MemoryLabel: Default\n"
                                             "Allocation happend at: Line:77 in Some/File\nMemory overview\n\n[ ALLOC_DEFAULT ]"));
    EXPECT_EQ(std::string::npos, output.find("Silent/File"));
    EXPECT_NE(std::string::npos, output.find("MemoryLabel: NewDelete"));
    EXPECT_NE(std::string::npos, output.find("DynamicHeapAllocator allocation probe 4 failed - Could not get memory for large allocation 536870912."));
    EXPECT_NE(std::string::npos, output.find("DynamicHeapAllocator out of memory - Could not get memory for large allocation 536870912!"));
    EXPECT_NE(std::string::npos, output.find("results (nil) (nil) (nil) slept 1.50"));
}

TEST(MemoryManager, CustomAllocatorsGetLabelsFromTheRegistry)
{
    MemoryManager& manager = GetMemoryManager();
    DynamicHeapAllocator custom(0x100000, 0, true, nullptr, "CUSTOM");
    const MemLabelId label = manager.AddCustomAllocator(&custom);
    EXPECT_GE(label.identifier, 121);
    EXPECT_EQ(&custom, manager.GetAllocator(label));
    EXPECT_STREQ("Custom", GetMemLabelName(label.identifier));

    void* block = malloc_internal(500, 16, label, 0, __FILE__, __LINE__);
    EXPECT_TRUE(custom.Contains(block));
    EXPECT_EQ(&custom, manager.GetAllocatorContainingPtr(block));
    free_alloc_internal(block, label);
    EXPECT_EQ(0u, custom.GetNumberOfAllocations());

    manager.RemoveCustomAllocator(label);
    EXPECT_EQ(nullptr, manager.GetAllocator(label));
    const MemLabelId again = manager.AddCustomAllocator(&custom);
    EXPECT_EQ(label.identifier, again.identifier);
    manager.RemoveCustomAllocator(again);
}

TEST(MemoryManager, NewBlocksKnownOwnerReadsAsTheSearchedOne)
{
    // Bucket, kept small-block, heap and large sizes under labels of the default and the graphics
    // dual-thread allocators and of a custom heap.
    MemoryManager& manager = GetMemoryManager();
    DynamicHeapAllocator custom(0x100000, 0, true, nullptr, "CUSTOM");
    const MemLabelId customLabel = manager.AddCustomAllocator(&custom);
    for (MemLabelId label : {kMemDefault, kMemNewDelete, kMemTexture, customLabel})
    {
        for (size_t size : {24, 128, 200, 5000, 100000})
        {
            void* block = malloc_internal(size, 16, label, 0, __FILE__, __LINE__);
            ASSERT_NE(nullptr, block);
            // A bucket block is found in the first dual-thread allocator, which shares the
            // bucket allocator with the others: what the profiler reads of it is the same.
            BaseAllocator* searched = manager.GetAllocatorContainingPtr(block);
            BaseAllocator* known = manager.GetAllocatorOfNewBlock(block, label);
            ASSERT_NE(nullptr, searched);
            ASSERT_NE(nullptr, known);
            EXPECT_TRUE(known->Contains(block)) << label.identifier << " " << size;
            EXPECT_EQ(searched->GetProfilerHeader(block), known->GetProfilerHeader(block)) << label.identifier << " " << size;
            EXPECT_EQ(size, known->GetRequestedPtrSize(block)) << label.identifier << " " << size;
            free_alloc_internal(block, label);
        }
    }
    manager.RemoveCustomAllocator(customLabel);
}

TEST(MemoryManager, ALabelIsKnownAsDualThreadExactlyWhenItsAllocatorIsOneAndOwnsAndRootsEveryBlockItServes)
{
    // Every regular builtin label, a custom heap's and identifiers outside the table, against
    // the allocator's own type, and against what a search of the allocators says of a bucket
    // block and of a heap block made under the label. The thread heaps' own labels (Thread,
    // GfxThread) are not dual-thread: the search finds their blocks in the dual-thread allocator
    // above the heap, never in the label's own allocator.
    MemoryManager& manager = GetMemoryManager();
    DynamicHeapAllocator custom(0x100000, 0, true, nullptr, "CUSTOM");
    const MemLabelId customLabel = manager.AddCustomAllocator(&custom);
    EXPECT_FALSE(manager.IsDualThreadLabel(customLabel));
    EXPECT_FALSE(manager.IsDualThreadLabel(CreateMemLabel(static_cast<MemLabelIdentifier>(-1))));
    EXPECT_FALSE(manager.IsDualThreadLabel(CreateMemLabel(static_cast<MemLabelIdentifier>(kMemLabelBuiltinCount))));
    manager.RemoveCustomAllocator(customLabel);

    int dualThreadLabels = 0;
    for (int identifier = MemLabelIdentifier_RegularLabels + 1; identifier < kMemLabelBuiltinCount; ++identifier)
    {
        const MemLabelId label = CreateMemLabel(static_cast<MemLabelIdentifier>(identifier));
        BaseAllocator* own = manager.GetAllocator(label);
        const bool dualThread = dynamic_cast<DualThreadAllocator*>(own) != nullptr;
        EXPECT_EQ(dualThread, manager.IsDualThreadLabel(label)) << GetMemLabelName(label.identifier);
        dualThreadLabels += dualThread ? 1 : 0;
        if (own == nullptr)
            continue;
        for (size_t size : {64, 1000})
        {
            void* block = malloc_internal(size, 16, label, 0, __FILE__, __LINE__);
            ASSERT_NE(nullptr, block) << GetMemLabelName(label.identifier);
            BaseAllocator* searched = manager.GetAllocatorContainingPtr(block);
            const bool searchedOwnRooted = searched == own && own->GetProfilerHeader(block) != nullptr;
            if (manager.IsDualThreadLabel(label))
            {
                EXPECT_TRUE(own->Contains(block)) << GetMemLabelName(label.identifier) << " " << size;
                EXPECT_NE(nullptr, own->GetProfilerHeader(block)) << GetMemLabelName(label.identifier) << " " << size;
                EXPECT_EQ(own, manager.GetAllocatorOfNewBlock(block, label)) << GetMemLabelName(label.identifier) << " " << size;
                // A bucket block is found in the first dual-thread allocator, which every one
                // shares: the default allocator's labels find their own.
                if (own == manager.GetAllocator(kMemDefault))
                {
                    EXPECT_TRUE(searchedOwnRooted) << GetMemLabelName(label.identifier) << " " << size;
                }
            }
            free_alloc_internal(block, label);
        }
    }
    // The default allocator and those beside it are dual-thread ones; the thread heaps' own
    // labels are not.
    EXPECT_GT(dualThreadLabels, 1);
    EXPECT_TRUE(manager.IsDualThreadLabel(kMemBaseObject));
    EXPECT_FALSE(manager.IsDualThreadLabel(kMemThread));
    EXPECT_FALSE(manager.IsDualThreadLabel(kMemGfxThread));
    void* block = malloc_internal(1000, 16, kMemThread, 0, __FILE__, __LINE__);
    EXPECT_NE(manager.GetAllocator(kMemThread), manager.GetAllocatorContainingPtr(block));
    free_alloc_internal(block, kMemThread);
}

namespace
{
// The blocks the cache tests free in a row, and what a class of the small-block cache keeps.
const size_t kFreed = 100;
const size_t kKept = 64;

// Whether the label's caches keep blocks (with the engine's heap; on the system heap none does).
bool CachesKeepBlocks(MemLabelId label)
{
    return static_cast<DualThreadAllocator*>(GetMemoryManager().GetAllocator(label))->GetBucketAllocator() != nullptr;
}

// The calling thread claims its statistics shard, and its caches give back what they hold.
void ClaimShardWithEmptyCaches(MemoryManager& manager, MemLabelId label)
{
    free_alloc_internal(malloc_internal(8, 16, label, 0, __FILE__, __LINE__), label);
    manager.ThreadCleanup();
}

// The label's figures are bytes and count (size names the case).
void ExpectLabelFigures(MemLabelId label, size_t bytes, size_t count, size_t size)
{
    EXPECT_EQ(bytes, GetMemoryManager().GetAllocatedMemory(label)) << size;
    EXPECT_EQ(count, GetMemoryManager().GetNumberOfAllocations(label)) << size;
}

// count blocks of size bytes made under the label, then freed in the order made. The list is
// reserved first: the global operator new shares the caches.
std::vector<void*> MakeThenFreeBlocks(size_t count, size_t size, MemLabelId label)
{
    std::vector<void*> made;
    made.reserve(count);
    for (size_t i = 0; i < count; ++i)
        made.push_back(malloc_internal(size, 16, label, 0, __FILE__, __LINE__));
    for (void* block : made)
        free_alloc_internal(block, label);
    return made;
}
}

TEST(MemoryManager, ShortHalvesWithAndWithoutTheAlignmentTestTakeTheCachedBlocksLastFreedFirst)
{
    // On a worker whose caches are given back: 100 blocks of one size are freed, of which the
    // size's class keeps the first 64; the short half without the alignment test (a constant
    // alignment of at most 16) and the general one, in turn, then take exactly those, last freed
    // first, each holding its request, with the label's figures exact. A request for a larger
    // alignment gets none of them. Without the engine's heap (the system heap serves every block)
    // no cache keeps a block and the short halves serve nothing.
    MemoryManager& manager = GetMemoryManager();
    const bool cached = CachesKeepBlocks(kMemAI);
    std::thread([&] {
        ClaimShardWithEmptyCaches(manager, kMemAI);
        for (size_t size : {1, 16, 24, 100, 128})
        {
            std::vector<void*> taken;
            taken.reserve(kKept);
            const std::vector<void*> made = MakeThenFreeBlocks(kFreed, size, kMemAI);
            const size_t bytes = manager.GetAllocatedMemory(kMemAI);
            const size_t count = manager.GetNumberOfAllocations(kMemAI);
            EXPECT_EQ(nullptr, TryAllocateShortPath(size, 64, PassLabel(kMemAI))) << size;
            for (size_t i = 0; i < kKept; ++i)
            {
                void* block = i % 2 == 0 ? TryAllocateAlignedShortPath(size, PassLabel(kMemAI)) : TryAllocateShortPath(size, 16, PassLabel(kMemAI));
                if (!cached)
                {
                    EXPECT_EQ(nullptr, block) << size;
                    continue;
                }
                ASSERT_EQ(made[kKept - 1 - i], block) << size << " " << i;
                EXPECT_TRUE(IsAligned(block, 16));
                EXPECT_EQ(size, static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemAI))->GetRequestedPtrSize(block)) << size;
                std::memset(block, static_cast<int>(i), size);
                taken.push_back(block);
            }
            EXPECT_EQ(bytes + taken.size() * size, manager.GetAllocatedMemory(kMemAI)) << size;
            EXPECT_EQ(count + taken.size(), manager.GetNumberOfAllocations(kMemAI)) << size;
            for (size_t i = 0; i < taken.size(); ++i)
                EXPECT_EQ(size, static_cast<size_t>(std::count(static_cast<unsigned char*>(taken[i]), static_cast<unsigned char*>(taken[i]) + size,
                                                              static_cast<unsigned char>(i)))) << size;
            for (void* block : taken)
                free_alloc_internal(block, kMemAI);
            EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI)) << size;
            EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI)) << size;
        }
    }).join();
}

TEST(MemoryManager, DuplicateExternalRegistrationChangesNothing)
{
    static int relatedObject;
    const void* address = reinterpret_cast<const void*>(0x5000);
    const size_t total = GetExternalAllocationTotal();
    register_external_allocation(address, 100, &relatedObject, "First.cpp", 10);
    const std::string output = CaptureLogInChild([&] { register_external_allocation(address, 300, &relatedObject, "Second.cpp", 20); });
    EXPECT_NE(std::string::npos, output.find("already registered @ First.cpp:l10 size 100; now calling from Second.cpp:l20 size 300?"));

    register_external_allocation(address, 300, &relatedObject, "Second.cpp", 20);
    EXPECT_EQ(total + 100, GetExternalAllocationTotal());
    EXPECT_EQ(100u, GetMemoryProfiler()->GetRelatedMemorySize(&relatedObject));

    unregister_external_allocation(address);
    unregister_external_allocation(address);
    unregister_external_allocation(nullptr);
    EXPECT_EQ(total, GetExternalAllocationTotal());
    EXPECT_EQ(0u, GetMemoryProfiler()->GetRelatedMemorySize(&relatedObject));
}

TEST(MemoryManager, GlobalNewGoesThroughNewDeleteLabel)
{
    MemoryManager& manager = GetMemoryManager();
    const size_t count = manager.GetNumberOfAllocations(kMemNewDelete);
    // Kept visible, so the compiler cannot elide the new/delete pair.
    static int* volatile values;
    values = new int[1000];
    EXPECT_EQ(count + 1, manager.GetNumberOfAllocations(kMemNewDelete));
    EXPECT_GE(manager.GetAllocatedMemory(kMemNewDelete), 4000u);
    delete[] values;
    EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemNewDelete));
}

TEST(MemoryManager, EveryFormOfGlobalNewCountsItsRequestUnderNewDeleteAndItsDeleteTakesItBack)
{
    // Each form of the global operator new, by size: the block has its alignment, the label
    // "NewDelete" counts one block of the request (a request of 0 bytes is served 4), the matching
    // delete takes it back; on the engine's heap a small block freed on the main thread is what
    // the next request of its size gets.
    enum Form
    {
        kPlain,
        kArray,
        kNoThrow,
        kAligned64,
        kArrayAligned32,
    };
    struct Case
    {
        Form form;
        size_t size;
        size_t counted;
        size_t alignment;
    };
    const Case cases[] = {{kPlain, 0, 4, 16},        {kPlain, 1, 1, 16},          {kPlain, 100, 100, 16},    {kPlain, 129, 129, 16},
                          {kPlain, 256, 256, 16},    {kPlain, 257, 257, 16},      {kPlain, 5000, 5000, 16},  {kArray, 0, 4, 16},
                          {kArray, 24, 24, 16},      {kArray, 200, 200, 16},      {kNoThrow, 48, 48, 16},    {kNoThrow, 250, 250, 16},
                          {kAligned64, 40, 40, 64},  {kAligned64, 200, 200, 64},  {kArrayAligned32, 8, 8, 32}, {kArrayAligned32, 300, 300, 32}};
    MemoryManager& manager = GetMemoryManager();
    const bool cached = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemNewDelete))->GetBucketAllocator() != nullptr;
    auto make = [](const Case& test) -> void* {
        switch (test.form)
        {
        case kPlain: return ::operator new(test.size);
        case kArray: return ::operator new[](test.size);
        case kNoThrow: return ::operator new(test.size, std::nothrow);
        case kAligned64: return ::operator new(test.size, std::align_val_t(64));
        case kArrayAligned32: return ::operator new[](test.size, std::align_val_t(32));
        }
        return nullptr;
    };
    auto release = [](const Case& test, void* block) {
        switch (test.form)
        {
        case kPlain: ::operator delete(block); break;
        case kArray: ::operator delete[](block); break;
        case kNoThrow: ::operator delete(block, std::nothrow); break;
        case kAligned64: ::operator delete(block, std::align_val_t(64)); break;
        case kArrayAligned32: ::operator delete[](block, std::align_val_t(32)); break;
        }
    };
    for (const Case& test : cases)
    {
        EmptyHeapClasses(manager); // the heap classes start empty
        const size_t bytes = manager.GetAllocatedMemory(kMemNewDelete);
        const size_t count = manager.GetNumberOfAllocations(kMemNewDelete);
        void* block = make(test);
        ASSERT_NE(nullptr, block) << test.form << " " << test.size;
        EXPECT_TRUE(IsAligned(block, test.alignment)) << test.form << " " << test.size;
        std::memset(block, 0x5A, test.counted);
        EXPECT_EQ(bytes + test.counted, manager.GetAllocatedMemory(kMemNewDelete)) << test.form << " " << test.size;
        EXPECT_EQ(count + 1, manager.GetNumberOfAllocations(kMemNewDelete)) << test.form << " " << test.size;
        release(test, block);
        EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemNewDelete)) << test.form << " " << test.size;
        EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemNewDelete)) << test.form << " " << test.size;
        void* again = make(test);
        if (cached && test.alignment == 16 && test.counted <= 256)
        {
            EXPECT_EQ(block, again) << test.form << " " << test.size;
        }
        release(test, again);
        EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemNewDelete)) << test.form << " " << test.size;
    }
}

TEST(MemoryManager, LongRunsOfGlobalNewBlocksKeepTheFiguresExact)
{
    // Runs far past what the small-block and bucket caches keep: every request of a run after the
    // first few finds its class empty, every free after the first few finds it full.
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* buckets = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemNewDelete))->GetBucketAllocator();
    auto figures = [&] {
        return std::array<size_t, 4>{manager.GetAllocatedMemory(kMemNewDelete), manager.GetNumberOfAllocations(kMemNewDelete),
                                     buckets != nullptr ? buckets->GetAllocatedMemorySize() : 0, buckets != nullptr ? buckets->GetNumberOfAllocations() : 0};
    };
    const size_t kRun = 3000;
    std::vector<unsigned char*> blocks;
    blocks.reserve(kRun);
    for (size_t size : {24, 48, 128, 200})
    {
        const std::array<size_t, 4> before = figures();
        for (size_t i = 0; i < kRun; ++i)
        {
            blocks.push_back(static_cast<unsigned char*>(::operator new(size)));
            std::memset(blocks.back(), static_cast<int>(i & 0xFF), size);
        }
        EXPECT_EQ(before[0] + kRun * size, manager.GetAllocatedMemory(kMemNewDelete)) << size;
        EXPECT_EQ(before[1] + kRun, manager.GetNumberOfAllocations(kMemNewDelete)) << size;
        for (size_t i = 0; i < kRun; ++i)
            ASSERT_EQ(size, static_cast<size_t>(std::count(blocks[i], blocks[i] + size, static_cast<unsigned char>(i & 0xFF)))) << size << " " << i;
        for (unsigned char* block : blocks)
            ::operator delete(block);
        blocks.clear();
        EXPECT_EQ(before, figures()) << size;
    }
}

TEST(MemoryManager, MainThreadLifecycleReturnsToTheFallbackHeap)
{
    MemoryManager manager;
    manager.ThreadInitialize(0);
    ASSERT_TRUE(manager.IsActive());
    BaseAllocator* temp = manager.GetAllocator(kMemTempAlloc);
    void* scratch = manager.Allocate(1000, 16, kMemTempAlloc);
    EXPECT_EQ(temp, manager.GetAllocatorContainingPtr(scratch));
    EXPECT_EQ(1000u, manager.GetAllocatedMemory(kMemTempAlloc));
    EXPECT_EQ(512u * 1024, temp->GetReservedMemorySize());
    manager.Deallocate(scratch, kMemTempAlloc);

    void* regular = manager.Allocate(300, 16, kMemDefault);
    EXPECT_GT(manager.GetTotalAllocatedMemory(), 0u);
    EXPECT_GE(manager.GetTotalReservedMemory(), manager.GetTotalAllocatedMemory());
    manager.Deallocate(regular, kMemDefault);
    manager.FrameMaintenance(false);
    manager.FrameMaintenance(true);
    manager.FrameMaintenance(true);
    manager.ThreadCleanup();

    EXPECT_FALSE(manager.IsActive());
    EXPECT_EQ(manager.GetFallbackAllocator(), manager.GetAllocator(kMemTexture));
    void* late = manager.Allocate(100, 16, kMemTexture);
    EXPECT_EQ(manager.GetFallbackAllocator(), manager.GetAllocatorContainingPtr(late));
    manager.Deallocate(late, kMemTexture);
}

// What runs after the main thread's cleanup (static destructors) still reads and frees blocks
// made while the manager served: those stay readable and their frees find no owner.
TEST(MemoryManager, BlocksMadeWhileActiveStayReadableAfterTheMainThreadCleanup)
{
    MemoryManager manager;
    manager.ThreadInitialize(0);
    ASSERT_TRUE(manager.IsActive());
    const size_t sizes[] = {24, 120, 300, 5000, 70000};
    unsigned char* blocks[std::size(sizes)];
    for (size_t i = 0; i < std::size(sizes); ++i)
    {
        blocks[i] = static_cast<unsigned char*>(manager.Allocate(sizes[i], 16, kMemDefault));
        ASSERT_NE(nullptr, blocks[i]);
        std::memset(blocks[i], static_cast<int>(0x40 + i), sizes[i]);
    }
    manager.ThreadCleanup();
    ASSERT_FALSE(manager.IsActive());
    for (size_t i = 0; i < std::size(sizes); ++i)
    {
        EXPECT_EQ(nullptr, manager.GetAllocatorContainingPtr(blocks[i])) << sizes[i];
        EXPECT_EQ(0x40 + i, blocks[i][0]) << sizes[i];
        EXPECT_EQ(0x40 + i, blocks[i][sizes[i] - 1]) << sizes[i];
        manager.Deallocate(blocks[i], kMemDefault);
    }
}

TEST(MemoryManager, AllocationLoggingPrintsBlocksAboveTheThreshold)
{
    const std::string output = CaptureLogInChild([] {
        MemoryManager& manager = GetMemoryManager();
        void* unlogged = malloc_internal(5000, 16, kMemAI, 0, "Unlogged.cpp", 1);
        manager.SetLogAllocations(true, 1000);
        void* small = malloc_internal(10, 16, kMemAI, 0, "Small.cpp", 2);
        void* large = malloc_internal(2000, 16, kMemAI, 0, "Large.cpp", 3);
        free_alloc_internal(small, kMemAI);
        free_alloc_internal(large, kMemAI);
        manager.SetLogAllocations(false);
        free_alloc_internal(unlogged, kMemAI);
    });
    EXPECT_EQ(std::string::npos, output.find("Unlogged.cpp"));
    EXPECT_EQ(std::string::npos, output.find("Small.cpp"));
    EXPECT_NE(std::string::npos, output.find("):        2000\tTotal: "));
    EXPECT_NE(std::string::npos, output.find(" in Large.cpp:3\n"));
    EXPECT_NE(std::string::npos, output.find("Deallocate ("));
    EXPECT_NE(std::string::npos, output.find("):       -2000\tTotal: "));
    EXPECT_EQ(std::string::npos, output.find("-5000"));
}

namespace
{
// A block of its own under the label made the root of a new owner, as an engine object is.
void* NewOwnerBlock(size_t size, MemLabelId label, const char* name)
{
    void* block = operator new(size, label, 16, "MemoryManagerTests", name, __FILE__, __LINE__);
    if (block != nullptr)
        pop_allocation_root();
    return block;
}

// The byte pattern of the i-th block of a test.
unsigned char PatternOf(size_t i) { return static_cast<unsigned char>(0x11 + i * 7); }
}

TEST(MemoryManager, BlocksOfALabelNamingItsOwnerAreChargedToItWhicheverThreadMakesAndFreesThem)
{
    // An object's members are allocated under a label that names the object's root. Sizes of the
    // bucket, kept small-block, heap and larger classes, more blocks of a size than a cache class
    // keeps, under a label of the default allocator (whose blocks the threads' caches keep) and
    // of the graphics one; made and freed here, freed on another thread, made on a thread that
    // then ends, over three rounds (the later ones served from what the one before freed where
    // the caches keep it). The owner's size and count, the label's figures and every block's
    // contents are exact throughout, and a round leaves the allocators' figures as it found them.
    MemoryManager& manager = GetMemoryManager();
    MemoryProfiler& profiler = *GetMemoryProfiler();
    enum Where { kMadeAndFreedHere, kFreedOnAnotherThread, kMadeOnAThreadThatEnds };
    const size_t sizes[] = {1, 16, 17, 100, 128, 129, 200, 256, 257, 1000};
    const size_t kBlocksPerSize = 70; // a small-block class keeps 64
    for (MemLabelId label : {kMemAI, kMemTexture})
    {
        for (Where where : {kMadeAndFreedHere, kFreedOnAnotherThread, kMadeOnAThreadThatEnds})
        {
            const size_t roots = profiler.GetRootCount();
            const size_t labelBytes = manager.GetAllocatedMemory(label);
            const size_t labelCount = manager.GetNumberOfAllocations(label);
            // The label's allocator and the bucket allocator behind it count each block once,
            // wherever it waits.
            DualThreadAllocator* heaps = static_cast<DualThreadAllocator*>(manager.GetAllocator(label));
            BaseAllocator* buckets = heaps->GetBucketAllocator();
            if (buckets == nullptr)
                buckets = heaps;
            auto allocatorFigures = [&] {
                return std::array<size_t, 4>{heaps->GetAllocatedMemorySize(), heaps->GetNumberOfAllocations(), buckets->GetAllocatedMemorySize(),
                                             buckets->GetNumberOfAllocations()};
            };
            void* owner = NewOwnerBlock(48, label, "OwnedMembers");
            ASSERT_NE(nullptr, owner);
            AllocationRootReference* root = get_root_reference(owner, label);
            ASSERT_NE(nullptr, root);
            const MemLabelId owned = CreateMemLabel(label, root);
            std::vector<unsigned char*> blocks;
            std::vector<size_t> blockSizes;
            blocks.reserve(std::size(sizes) * kBlocksPerSize);
            blockSizes.reserve(std::size(sizes) * kBlocksPerSize);
            // After the second round: the first rounds' frees on another thread may have grown the
            // pools and caches that serve the later rounds, which stay.
            std::array<size_t, 4> afterSecondRound{};
            for (int round = 0; round < 3; ++round)
            {
                blocks.clear();
                blockSizes.clear();
                size_t bytes = 0;
                auto make = [&] {
                    for (size_t size : sizes)
                        for (size_t i = 0; i < kBlocksPerSize; ++i)
                        {
                            unsigned char* block = static_cast<unsigned char*>(malloc_internal(size, 16, owned, 0, __FILE__, __LINE__));
                            ASSERT_NE(nullptr, block);
                            std::memset(block, PatternOf(blocks.size()), size);
                            blocks.push_back(block);
                            blockSizes.push_back(size);
                            bytes += size;
                        }
                    if (where == kMadeOnAThreadThatEnds)
                        manager.ThreadCleanup();
                };
                if (where == kMadeOnAThreadThatEnds)
                    std::thread(make).join();
                else
                    make();
                ASSERT_EQ(std::size(sizes) * kBlocksPerSize, blocks.size());
                EXPECT_EQ(48 + bytes, root->accumulatedSize.load()) << label.identifier << " " << where << " " << round;
                EXPECT_EQ(int(1 + blocks.size()), root->referenceCount.load()) << label.identifier << " " << where << " " << round;
                EXPECT_EQ(48 + bytes, profiler.GetRootSize(owner));
                EXPECT_EQ(labelBytes + 48 + bytes, manager.GetAllocatedMemory(label)) << label.identifier << " " << where << " " << round;
                EXPECT_EQ(labelCount + 1 + blocks.size(), manager.GetNumberOfAllocations(label)) << label.identifier << " " << where;
                for (size_t i = 0; i < blocks.size(); ++i)
                {
                    EXPECT_EQ(root, get_root_reference(blocks[i], label));
                    EXPECT_EQ(blockSizes[i], static_cast<size_t>(std::count(blocks[i], blocks[i] + blockSizes[i], PatternOf(i)))) << blockSizes[i];
                }
                auto freeAll = [&] {
                    for (unsigned char* block : blocks)
                        free_alloc_internal(block, owned);
                };
                if (where == kFreedOnAnotherThread)
                    std::thread([&] {
                        freeAll();
                        manager.ThreadCleanup();
                    }).join();
                else
                    freeAll();
                manager.FrameMaintenance(false); // main-heap blocks freed on another thread wait for this
                EXPECT_EQ(48u, root->accumulatedSize.load()) << label.identifier << " " << where << " " << round;
                EXPECT_EQ(1, root->referenceCount.load()) << label.identifier << " " << where << " " << round;
                EXPECT_EQ(labelBytes + 48, manager.GetAllocatedMemory(label)) << label.identifier << " " << where << " " << round;
                EXPECT_EQ(labelCount + 1, manager.GetNumberOfAllocations(label)) << label.identifier << " " << where << " " << round;
                if (round == 1)
                {
                    afterSecondRound = allocatorFigures();
                }
                else if (round == 2)
                {
                    EXPECT_EQ(afterSecondRound, allocatorFigures()) << label.identifier << " " << where;
                }
            }
            EXPECT_EQ(roots + 1, profiler.GetRootCount());
            free_alloc_internal(owner, label);
            EXPECT_EQ(roots, profiler.GetRootCount());
            EXPECT_EQ(labelBytes, manager.GetAllocatedMemory(label));
            EXPECT_EQ(labelCount, manager.GetNumberOfAllocations(label));
        }
    }
}

TEST(MemoryManager, AnOwnersLastMemberFreedTakesItsRecordAlong)
{
    // The owner's own block goes first; the member freed last, here or on another thread, ends
    // the owner, whose record a new owner then takes.
    MemoryManager& manager = GetMemoryManager();
    MemoryProfiler& profiler = *GetMemoryProfiler();
    for (bool onAnotherThread : {false, true})
    {
        for (size_t size : {16, 128, 200, 256})
        {
            const size_t roots = profiler.GetRootCount();
            const size_t labelBytes = manager.GetAllocatedMemory(kMemAI);
            void* owner = NewOwnerBlock(64, kMemAI, "LastMember");
            const MemLabelId owned = CreateMemLabel(kMemAI, get_root_reference(owner, kMemAI));
            void* member = malloc_internal(size, 16, owned, 0, __FILE__, __LINE__);
            ASSERT_NE(nullptr, member);
            free_alloc_internal(owner, kMemAI);
            EXPECT_EQ(roots + 1, profiler.GetRootCount()) << size;
            if (onAnotherThread)
                std::thread([&] {
                    free_alloc_internal(member, owned);
                    manager.ThreadCleanup();
                }).join();
            else
                free_alloc_internal(member, owned);
            manager.FrameMaintenance(false);
            EXPECT_EQ(roots, profiler.GetRootCount()) << size << " " << onAnotherThread;
            EXPECT_EQ(labelBytes, manager.GetAllocatedMemory(kMemAI)) << size << " " << onAnotherThread;
        }
    }
}

TEST(MemoryManager, TheRootMakingNewMakesItsBlockAnOwnerAndMakesItCurrentUntilThePop)
{
    // Under a label of each dual-thread kind and of a custom heap, sizes of each class: a block
    // made while another owner is current is that owner's no more; the new owner is current
    // until the pop, what is allocated meanwhile is charged to it, and the previous owner is
    // current again after the pop.
    MemoryManager& manager = GetMemoryManager();
    MemoryProfiler& profiler = *GetMemoryProfiler();
    DynamicHeapAllocator custom(0x100000, 0, true, nullptr, "CUSTOM");
    const MemLabelId customLabel = manager.AddCustomAllocator(&custom);
    void* outer = NewOwnerBlock(32, kMemDefault, "Outer");
    AllocationRootReference* outerRoot = get_root_reference(outer, kMemDefault);
    ASSERT_NE(nullptr, outerRoot);
    for (MemLabelId label : {kMemBaseObject, kMemTexture, customLabel})
    {
        for (size_t size : {24, 128, 200, 256, 300, 5000, 100000})
        {
            const size_t roots = profiler.GetRootCount();
            const size_t labelBytes = manager.GetAllocatedMemory(label);
            ASSERT_TRUE(push_allocation_root(outer, nullptr, false));
            void* outerMember = malloc_internal(24, 16, kMemDefault, 0, __FILE__, __LINE__); // charged to the outer owner
            void* block = operator new(size, label, 16, "Objects", "Inner", __FILE__, __LINE__);
            ASSERT_NE(nullptr, block);
            AllocationRootReference* root = get_root_reference(block, label);
            ASSERT_NE(nullptr, root);
            EXPECT_NE(outerRoot, root);
            EXPECT_EQ(root, get_current_allocation_root_reference_internal());
            void* charged = malloc_internal(40, 16, kMemDefault, 0, __FILE__, __LINE__);
            EXPECT_EQ(root, get_root_reference(charged, kMemDefault));
            pop_allocation_root();
            EXPECT_EQ(outerRoot, get_current_allocation_root_reference_internal());
            pop_allocation_root();
            EXPECT_EQ(nullptr, get_current_allocation_root_reference_internal());
            EXPECT_EQ(size + 40, root->accumulatedSize.load()) << label.identifier << " " << size;
            EXPECT_EQ(2, root->referenceCount.load()) << label.identifier << " " << size;
            EXPECT_EQ(32u + 24u, outerRoot->accumulatedSize.load()) << label.identifier << " " << size;
            EXPECT_EQ(outerRoot, get_root_reference(outerMember, kMemDefault));
            free_alloc_internal(outerMember, kMemDefault);
            EXPECT_EQ(32u, outerRoot->accumulatedSize.load());
            EXPECT_EQ(std::string("Objects"), root->areaName);
            EXPECT_EQ(std::string("Inner"), root->objectName.c_str());
            EXPECT_EQ(roots + 1, profiler.GetRootCount());
            if (label.identifier < kMemLabelBuiltinCount)
            {
                EXPECT_EQ(labelBytes + size, manager.GetAllocatedMemory(label)) << label.identifier << " " << size;
            }
            free_alloc_internal(charged, kMemDefault);
            free_alloc_internal(block, label);
            EXPECT_EQ(roots, profiler.GetRootCount()) << label.identifier << " " << size;
            EXPECT_EQ(labelBytes, manager.GetAllocatedMemory(label));
        }
    }
    free_alloc_internal(outer, kMemDefault);
    manager.RemoveCustomAllocator(customLabel);
}

TEST(MemoryManager, TheRootMakingNewTakesTheClassesKeptBlocksThenTheBucketCachesEachAnOwnerOfItsRequest)
{
    // On a worker whose caches are given back: 100 bucket blocks of one size are freed, of which
    // the size's class keeps the first 64 and the thread's bucket cache the other 36. The
    // root-making new then takes the class's, last freed first, then the bucket cache's, last
    // freed first: each an owner of exactly its request, current until the pop, counted under
    // its label. Freed, every figure is back. Without the engine's heap no cache keeps a block.
    MemoryManager& manager = GetMemoryManager();
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const bool cached = CachesKeepBlocks(kMemBaseObject);
    std::thread([&] {
        ClaimShardWithEmptyCaches(manager, kMemBaseObject);
        for (size_t size : {24, 100, 128})
        {
            std::vector<void*> owners;
            owners.reserve(kFreed);
            const std::vector<void*> made = MakeThenFreeBlocks(kFreed, size, kMemBaseObject);
            const size_t bytes = manager.GetAllocatedMemory(kMemBaseObject);
            const size_t count = manager.GetNumberOfAllocations(kMemBaseObject);
            const size_t roots = profiler.GetRootCount();
            for (size_t i = 0; i < kFreed; ++i)
            {
                void* block = operator new(size, kMemBaseObject, 16, "MemoryManagerTests", "Cached", __FILE__, __LINE__);
                ASSERT_NE(nullptr, block) << size << " " << i;
                if (cached)
                {
                    EXPECT_EQ(i < kKept ? made[kKept - 1 - i] : made[kFreed - 1 - (i - kKept)], block) << size << " " << i;
                }
                AllocationRootReference* root = get_root_reference(block, kMemBaseObject);
                ASSERT_NE(nullptr, root) << size << " " << i;
                EXPECT_EQ(root, get_current_allocation_root_reference_internal()) << size << " " << i;
                pop_allocation_root();
                EXPECT_EQ(nullptr, get_current_allocation_root_reference_internal()) << size << " " << i;
                EXPECT_EQ(size, root->accumulatedSize.load()) << size << " " << i;
                EXPECT_EQ(size, static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemBaseObject))->GetRequestedPtrSize(block)) << size;
                owners.push_back(block);
            }
            EXPECT_EQ(roots + kFreed, profiler.GetRootCount()) << size;
            ExpectLabelFigures(kMemBaseObject, bytes + kFreed * size, count + kFreed, size);
            for (void* block : owners)
                free_alloc_internal(block, kMemBaseObject);
            EXPECT_EQ(roots, profiler.GetRootCount()) << size;
            ExpectLabelFigures(kMemBaseObject, bytes, count, size);
        }
    }).join();
}

TEST(MemoryManager, TheRootMakingNewPastEmptyPlainCachesServesEachRequestAsANewOwnerAndTakesTheCurrentOwnersKeptBlocks)
{
    // On a worker whose caches are given back, requests of bucket, heap-class and larger sizes.
    // Without a current owner nothing is kept, so the block comes from the label's allocator.
    // With an owner current, 100 blocks of the size are made under a plain label (charged to
    // it) and freed: the bucket sizes' class keeps the first 64 in the owner's account, and the
    // request takes the last of them. Either way the block is a new owner of exactly its
    // request, current until the pop, counted once under its label, and the owner's figure is
    // its own block's alone; freed, every figure is back. Without the engine's heap no cache
    // keeps a block.
    struct Case
    {
        size_t size;
        bool ownerCurrent;
        bool takesKeptBlock;
    };
    const Case cases[] = {
        {24, false, false}, {128, false, false}, {200, false, false}, {256, false, false}, {1000, false, false}, {5000, false, false},
        {24, true, true},   {128, true, true},   {200, true, false},  {1000, true, false},
    };
    MemoryManager& manager = GetMemoryManager();
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const bool cached = CachesKeepBlocks(kMemBaseObject);
    const size_t kOwnerSize = 48;
    std::thread([&] {
        for (const Case& test : cases)
        {
            ClaimShardWithEmptyCaches(manager, kMemBaseObject);
            std::vector<void*> made;
            made.reserve(kFreed);
            const size_t bytes = manager.GetAllocatedMemory(kMemBaseObject);
            const size_t count = manager.GetNumberOfAllocations(kMemBaseObject);
            const size_t roots = profiler.GetRootCount();
            void* owner = nullptr;
            AllocationRootReference* ownerRoot = nullptr;
            if (test.ownerCurrent)
            {
                owner = operator new(kOwnerSize, kMemBaseObject, 16, "MemoryManagerTests", "Current", __FILE__, __LINE__);
                ASSERT_NE(nullptr, owner) << test.size;
                ownerRoot = get_root_reference(owner, kMemBaseObject);
                for (size_t i = 0; i < kFreed; ++i)
                    made.push_back(malloc_internal(test.size, 16, kMemBaseObject, 0, __FILE__, __LINE__));
                for (void* block : made)
                    free_alloc_internal(block, kMemBaseObject);
            }
            void* block = operator new(test.size, kMemBaseObject, 16, "MemoryManagerTests", "Past", __FILE__, __LINE__);
            ASSERT_NE(nullptr, block) << test.size << " " << test.ownerCurrent;
            EXPECT_TRUE(IsAligned(block, 16));
            if (cached && test.takesKeptBlock)
            {
                EXPECT_EQ(made[kKept - 1], block) << test.size;
            }
            AllocationRootReference* root = get_root_reference(block, kMemBaseObject);
            ASSERT_NE(nullptr, root) << test.size << " " << test.ownerCurrent;
            EXPECT_NE(ownerRoot, root) << test.size;
            EXPECT_EQ(root, get_current_allocation_root_reference_internal()) << test.size << " " << test.ownerCurrent;
            pop_allocation_root();
            EXPECT_EQ(ownerRoot, get_current_allocation_root_reference_internal()) << test.size << " " << test.ownerCurrent;
            if (test.ownerCurrent)
                pop_allocation_root();
            EXPECT_EQ(test.size, root->accumulatedSize.load()) << test.size << " " << test.ownerCurrent;
            EXPECT_EQ(1, root->referenceCount.load()) << test.size << " " << test.ownerCurrent;
            EXPECT_EQ(test.size, static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemBaseObject))->GetRequestedPtrSize(block)) << test.size;
            const size_t ownerBytes = test.ownerCurrent ? kOwnerSize : 0;
            if (test.ownerCurrent)
            {
                EXPECT_EQ(kOwnerSize, ownerRoot->accumulatedSize.load()) << test.size;
            }
            EXPECT_EQ(roots + (test.ownerCurrent ? 2 : 1), profiler.GetRootCount()) << test.size << " " << test.ownerCurrent;
            ExpectLabelFigures(kMemBaseObject, bytes + ownerBytes + test.size, count + (test.ownerCurrent ? 2 : 1), test.size);
            free_alloc_internal(block, kMemBaseObject);
            if (owner != nullptr)
                free_alloc_internal(owner, kMemBaseObject);
            EXPECT_EQ(roots, profiler.GetRootCount()) << test.size << " " << test.ownerCurrent;
            ExpectLabelFigures(kMemBaseObject, bytes, count, test.size);
        }
    }).join();
}

TEST(MemoryManager, AThreadThatFreesTheMainThreadsObjectsKeepsTheBucketBlocksItFreesForItsOwnRequests)
{
    // The main thread makes 100 bucket blocks without root; a thread that says it frees the main
    // thread's objects, its caches given back, frees them: the size's class keeps the first 64,
    // its bucket cache the other 36. Its own requests then take the class's, last freed first,
    // then the bucket cache's, last freed first. The label's figures stay exact throughout.
    // Without the engine's heap no cache keeps a block.
    MemoryManager& manager = GetMemoryManager();
    const bool cached = CachesKeepBlocks(kMemAI);
    for (size_t size : {24, 64, 128})
    {
        std::vector<void*> made;
        made.reserve(kFreed);
        const size_t bytes = manager.GetAllocatedMemory(kMemAI);
        const size_t count = manager.GetNumberOfAllocations(kMemAI);
        for (size_t i = 0; i < kFreed; ++i)
            made.push_back(malloc_internal(size, 16, kMemAI, 0, __FILE__, __LINE__));
        std::thread([&] {
            std::vector<void*> taken;
            taken.reserve(kFreed);
            DualThreadAllocator::SetCallerFreesMainThreadBlocks(true);
            ClaimShardWithEmptyCaches(manager, kMemAI);
            for (void* block : made)
                free_alloc_internal(block, kMemAI);
            ExpectLabelFigures(kMemAI, bytes, count, size);
            for (size_t i = 0; i < kFreed; ++i)
            {
                void* block = malloc_internal(size, 16, kMemAI, 0, __FILE__, __LINE__);
                ASSERT_NE(nullptr, block);
                if (cached)
                {
                    EXPECT_EQ(i < kKept ? made[kKept - 1 - i] : made[kFreed - 1 - (i - kKept)], block) << size << " " << i;
                }
                taken.push_back(block);
            }
            ExpectLabelFigures(kMemAI, bytes + kFreed * size, count + kFreed, size);
            for (void* block : taken)
                free_alloc_internal(block, kMemAI);
            ExpectLabelFigures(kMemAI, bytes, count, size);
        }).join();
    }
}

TEST(MemoryManager, EngineObjectsMadeInRunsAndFreedOnAnotherThreadKeepEveryFigureOfTheLabelAndTheBucketsExact)
{
    // As the main thread makes engine objects that the deletion thread frees: on a thread whose
    // caches are given back, 200 owners made by the root-making new, each with one member charged
    // to it, are freed by a thread that frees the main thread's objects (and then gives its caches
    // back), twice over: the owners' and members' classes are empty at each request, and their
    // blocks come through the thread's bucket cache. Every block is live once and keeps what was
    // written to it; the roots, the label's figures and the bucket allocator's (which leave out
    // what the small-block classes hold) are exact after every step and back once all is freed.
    MemoryManager& manager = GetMemoryManager();
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const BucketAllocator* buckets = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemBaseObject))->GetBucketAllocator();
    struct Case
    {
        size_t ownerSize;
        size_t memberSize;
    };
    const Case cases[] = {{128, 24}, {64, 128}, {100, 100}, {300, 48}, {16, 1}};
    const size_t kObjects = 200;
    // A bucket block's part of the bucket allocator's figures: its bucket's size.
    auto bucketBytes = [](size_t size) { return size <= 128 ? (size + 15) / 16 * 16 : 0; };
    std::thread([&] {
        ClaimShardWithEmptyCaches(manager, kMemBaseObject);
        // The thread's first owner makes its stack of owners (profiler blocks, in the same buckets).
        free_alloc_internal(NewOwnerBlock(16, kMemBaseObject, "First"), kMemBaseObject);
        for (const Case& test : cases)
        {
            const std::string name = std::to_string(test.ownerSize) + " B with " + std::to_string(test.memberSize) + " B";
            const size_t roots = profiler.GetRootCount();
            const size_t bytes = manager.GetAllocatedMemory(kMemBaseObject);
            const size_t count = manager.GetNumberOfAllocations(kMemBaseObject);
            const size_t bucketBytesBefore = buckets != nullptr ? buckets->GetAllocatedMemorySize() : 0;
            const size_t bucketCountBefore = buckets != nullptr ? buckets->GetNumberOfAllocations() : 0;
            const size_t objectBucketBytes = bucketBytes(test.ownerSize) + bucketBytes(test.memberSize);
            const size_t objectBucketBlocks = (test.ownerSize <= 128 ? 1 : 0) + (test.memberSize <= 128 ? 1 : 0);
            auto expectFigures = [&](size_t live, int round) {
                EXPECT_EQ(roots + live, profiler.GetRootCount()) << name << ", round " << round << ", " << live;
                EXPECT_EQ(bytes + live * (test.ownerSize + test.memberSize), manager.GetAllocatedMemory(kMemBaseObject)) << name << ", " << live;
                EXPECT_EQ(count + 2 * live, manager.GetNumberOfAllocations(kMemBaseObject)) << name << ", " << live;
                if (buckets == nullptr)
                    return;
                EXPECT_EQ(bucketBytesBefore + live * objectBucketBytes, buckets->GetAllocatedMemorySize()) << name << ", " << live;
                EXPECT_EQ(bucketCountBefore + live * objectBucketBlocks, buckets->GetNumberOfAllocations()) << name << ", " << live;
            };
            std::vector<unsigned char*> owners, members;
            owners.reserve(kObjects);
            members.reserve(kObjects);
            for (int round = 0; round < 2; ++round)
            {
                for (size_t i = 0; i < kObjects; ++i)
                {
                    unsigned char* owner = static_cast<unsigned char*>(NewOwnerBlock(test.ownerSize, kMemBaseObject, "Made in runs"));
                    ASSERT_NE(nullptr, owner) << name;
                    unsigned char* member = static_cast<unsigned char*>(malloc_internal(
                        test.memberSize, 16, CreateMemLabel(kMemBaseObject, get_root_reference(owner, kMemBaseObject)), 0, __FILE__, __LINE__));
                    ASSERT_NE(nullptr, member) << name;
                    EXPECT_TRUE(IsAligned(owner, 16) && IsAligned(member, 16)) << name;
                    std::memset(owner, PatternOf(2 * i), test.ownerSize);
                    std::memset(member, PatternOf(2 * i + 1), test.memberSize);
                    owners.push_back(owner);
                    members.push_back(member);
                    EXPECT_EQ(test.ownerSize + test.memberSize, profiler.GetRootSize(owner)) << name << ", " << i;
                    expectFigures(i + 1, round);
                }
                for (size_t i = 0; i < kObjects; ++i)
                {
                    EXPECT_EQ(test.ownerSize, static_cast<size_t>(std::count(owners[i], owners[i] + test.ownerSize, PatternOf(2 * i)))) << name << ", " << i;
                    EXPECT_EQ(test.memberSize, static_cast<size_t>(std::count(members[i], members[i] + test.memberSize, PatternOf(2 * i + 1))))
                        << name << ", " << i;
                }
                std::thread([&] {
                    DualThreadAllocator::SetCallerFreesMainThreadBlocks(true);
                    for (size_t i = 0; i < kObjects; ++i)
                    {
                        free_alloc_internal(members[i], kMemBaseObject);
                        free_alloc_internal(owners[i], kMemBaseObject);
                    }
                    manager.ThreadCleanup();
                }).join();
                expectFigures(0, round);
                owners.clear();
                members.clear();
            }
        }
        manager.ThreadCleanup();
    }).join();
}

TEST(MemoryManager, BlocksChargedToTheThreadsCurrentOwnerComeBackIntoItsClassesWhileTheOwnerIsCurrent)
{
    // On a worker whose caches are given back, an owner made by the root-making new stays
    // current while 100 bucket blocks are made under a plain label (charged to it), then freed:
    // the size's class keeps the first 64, taken back into the owner's account, and the next 64
    // requests get exactly those, last freed first. The owner's figure counts each live block
    // once, and is its own block's alone when all are freed. Without the engine's heap no
    // cache keeps a block.
    MemoryManager& manager = GetMemoryManager();
    const bool cached = CachesKeepBlocks(kMemAI);
    const size_t kOwnerSize = 48;
    std::thread([&] {
        ClaimShardWithEmptyCaches(manager, kMemAI);
        for (size_t size : {24, 128})
        {
            // The lists are made first: blocks of the global operator new would be charged to
            // the current owner too.
            std::vector<void*> made;
            std::vector<void*> taken;
            made.reserve(kFreed);
            taken.reserve(kKept);
            const size_t bytes = manager.GetAllocatedMemory(kMemAI);
            const size_t count = manager.GetNumberOfAllocations(kMemAI);
            void* owner = operator new(kOwnerSize, kMemAI, 16, "MemoryManagerTests", "Current", __FILE__, __LINE__);
            ASSERT_NE(nullptr, owner);
            AllocationRootReference* root = get_root_reference(owner, kMemAI);
            ASSERT_NE(nullptr, root);
            for (size_t i = 0; i < kFreed; ++i)
                made.push_back(malloc_internal(size, 16, kMemAI, 0, __FILE__, __LINE__));
            for (void* block : made)
                free_alloc_internal(block, kMemAI);
            for (size_t i = 0; i < kKept; ++i)
            {
                void* block = malloc_internal(size, 16, kMemAI, 0, __FILE__, __LINE__);
                ASSERT_NE(nullptr, block);
                EXPECT_EQ(root, get_root_reference(block, kMemAI)) << size << " " << i;
                if (cached)
                {
                    EXPECT_EQ(made[kKept - 1 - i], block) << size << " " << i;
                }
                taken.push_back(block);
            }
            pop_allocation_root();
            EXPECT_EQ(kOwnerSize + kKept * size, root->accumulatedSize.load()) << size;
            EXPECT_EQ(bytes + kOwnerSize + kKept * size, manager.GetAllocatedMemory(kMemAI)) << size;
            for (void* block : taken)
                free_alloc_internal(block, kMemAI);
            EXPECT_EQ(kOwnerSize, root->accumulatedSize.load()) << size;
            free_alloc_internal(owner, kMemAI);
            ExpectLabelFigures(kMemAI, bytes, count, size);
        }
    }).join();
}

TEST(MemoryManager, AReallocationOfNothingIsAnAllocationAtItsAlignmentCountedUnderItsLabel)
{
    // Alignments below, at and above the short paths' sixteen, sizes of each class, with and
    // without an owner in the label: a block aligned to at least sixteen and to what was asked,
    // counted under the label (and its owner) until it is freed.
    MemoryManager& manager = GetMemoryManager();
    void* owner = NewOwnerBlock(32, kMemAI, "FirstBlocks");
    AllocationRootReference* root = get_root_reference(owner, kMemAI);
    ASSERT_NE(nullptr, root);
    for (bool owned : {false, true})
    {
        const MemLabelId label = owned ? CreateMemLabel(kMemAI, root) : kMemAI;
        for (size_t alignment : {4, 8, 16, 32, 64})
        {
            for (size_t size : {8, 128, 200, 3000})
            {
                const size_t bytes = manager.GetAllocatedMemory(kMemAI);
                const size_t count = manager.GetNumberOfAllocations(kMemAI);
                void* block = realloc_internal(nullptr, size, alignment, label, 0, __FILE__, __LINE__);
                ASSERT_NE(nullptr, block);
                EXPECT_TRUE(IsAligned(block, std::max<size_t>(16, alignment))) << alignment << " " << size;
                std::memset(block, 0x3C, size);
                EXPECT_EQ(bytes + size, manager.GetAllocatedMemory(kMemAI)) << alignment << " " << size;
                EXPECT_EQ(count + 1, manager.GetNumberOfAllocations(kMemAI)) << alignment << " " << size;
                EXPECT_EQ(owned ? root : nullptr, get_root_reference(block, kMemAI)) << alignment << " " << size;
                EXPECT_EQ(owned ? 32 + size : 32, root->accumulatedSize.load()) << alignment << " " << size;
                free_alloc_internal(block, label);
                EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI));
                EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI));
            }
        }
    }
    free_alloc_internal(owner, kMemAI);
}

TEST(MemoryManager, OwnersMadeInsideEachOtherAreCurrentInTurnAsTheStackGrows)
{
    // Each owner made while constructing the one before, deeper than a thread's first stack
    // holds, on this thread and on one that pushed nothing before: each is current until its pop,
    // then the one around it again, and each counts its own block and one member.
    MemoryProfiler& profiler = *GetMemoryProfiler();
    const int kDepth = 45;
    auto nest = [&] {
        const size_t roots = profiler.GetRootCount();
        const size_t capacity = profiler.GetRootStackCapacity();
        std::vector<void*> owners;
        std::vector<void*> members;
        owners.reserve(kDepth); // made here: a growth while an owner is current would be charged to it
        members.reserve(kDepth);
        for (int depth = 0; depth < kDepth; ++depth)
        {
            void* owner = operator new(64 + depth, kMemBaseObject, 16, "Objects", "Nested", __FILE__, __LINE__);
            ASSERT_NE(nullptr, owner);
            owners.push_back(owner);
            EXPECT_EQ(get_root_reference(owner, kMemBaseObject), get_current_allocation_root_reference_internal()) << depth;
            members.push_back(malloc_internal(8, 16, kMemDefault, 0, __FILE__, __LINE__));
        }
        EXPECT_GE(profiler.GetRootStackCapacity(), size_t(kDepth + 1));
        EXPECT_GT(profiler.GetRootStackCapacity(), capacity);
        for (int depth = kDepth - 1; depth >= 0; --depth)
        {
            pop_allocation_root();
            EXPECT_EQ(depth > 0 ? get_root_reference(owners[depth - 1], kMemBaseObject) : nullptr, get_current_allocation_root_reference_internal())
                << depth;
        }
        for (int depth = 0; depth < kDepth; ++depth)
        {
            AllocationRootReference* root = get_root_reference(owners[depth], kMemBaseObject);
            ASSERT_NE(nullptr, root);
            EXPECT_EQ(size_t(64 + depth + 8), root->accumulatedSize.load()) << depth;
            EXPECT_EQ(root, get_root_reference(members[depth], kMemDefault)) << depth;
        }
        EXPECT_EQ(roots + kDepth, profiler.GetRootCount());
        for (int depth = 0; depth < kDepth; ++depth)
        {
            free_alloc_internal(members[depth], kMemDefault);
            free_alloc_internal(owners[depth], kMemBaseObject);
        }
        EXPECT_EQ(roots, profiler.GetRootCount());
    };
    nest();
    std::thread([&] {
        nest();
        GetMemoryManager().ThreadCleanup();
    }).join();
}

TEST(MemoryManager, ObjectsFreedOnOneThreadWhileTheMainThreadAllocatesLeaveEveryFigureExact)
{
    // As the deletion thread frees engine objects: the main thread makes owners (the object's own
    // block, a root) with one member each charged to them, of the bucket, small-block, heap-pool
    // and large sizes; one thread frees each member and then its owner, in records of 256, while
    // the main thread keeps allocating and freeing (or waits), then the thread ends. The roots, the
    // label's bytes and count are back where they were as soon as the thread is done, and the main
    // heap's blocks once the main thread's frame maintenance has taken the waiting ones back.
    MemoryManager& manager = GetMemoryManager();
    MemoryProfiler& profiler = *GetMemoryProfiler();
    DualThreadAllocator* heaps = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemBaseObject));
    struct Case
    {
        size_t ownerSize;
        size_t memberSize;
        bool threadCleansUp;
        bool mainHeapFirst; // as the deletion thread asks
        bool mainAllocates = true;
    };
    const Case cases[] = {{128, 24, false, true},  {256, 200, true, true},    {300, 600, false, true},
                          {300, 600, true, false}, {1200, 40, true, true},    {70000, 5000, false, true},
                          {70000, 5000, false, false}, {128, 24, true, true, false}, {300, 600, false, true, false}};
    const size_t kObjects = 700;
    for (const Case& test : cases)
    {
        const std::string name = std::to_string(test.ownerSize) + " B with " + std::to_string(test.memberSize) + " B"
            + (test.mainHeapFirst ? ", main heap first" : "") + (test.mainAllocates ? "" : ", main thread waiting");
        std::vector<void*> owners, members, busy;
        owners.reserve(kObjects);
        members.reserve(kObjects);
        busy.reserve(64);
        manager.FrameMaintenance(false);
        const size_t roots = profiler.GetRootCount();
        const size_t bytes = manager.GetAllocatedMemory(kMemBaseObject);
        const size_t count = manager.GetNumberOfAllocations(kMemBaseObject);
        const size_t heapBlocks = heaps->GetMainHeap()->GetNumberOfAllocations();
        for (size_t i = 0; i < kObjects; ++i)
        {
            void* owner = NewOwnerBlock(test.ownerSize, kMemBaseObject, "Freed elsewhere");
            ASSERT_NE(nullptr, owner) << name;
            void* member = malloc_internal(test.memberSize, 16, CreateMemLabel(kMemBaseObject, get_root_reference(owner, kMemBaseObject)), 0,
                                           __FILE__, __LINE__);
            ASSERT_NE(nullptr, member) << name;
            EXPECT_EQ(test.ownerSize + test.memberSize, profiler.GetRootSize(owner)) << name;
            owners.push_back(owner);
            members.push_back(member);
        }
        EXPECT_EQ(roots + kObjects, profiler.GetRootCount()) << name;
        EXPECT_EQ(bytes + kObjects * (test.ownerSize + test.memberSize), manager.GetAllocatedMemory(kMemBaseObject)) << name;
        EXPECT_EQ(count + 2 * kObjects, manager.GetNumberOfAllocations(kMemBaseObject)) << name;

        std::thread deleting([&] {
            DualThreadAllocator::SetCallerFreesMainThreadBlocks(test.mainHeapFirst);
            for (size_t first = 0; first < kObjects; first += 256)
                for (size_t i = first; i < std::min(kObjects, first + 256); ++i)
                {
                    free_alloc_internal(members[i], kMemBaseObject);
                    free_alloc_internal(owners[i], kMemBaseObject);
                }
            if (test.threadCleansUp)
                manager.ThreadCleanup();
        });
        // The main thread's requests take back whatever has arrived so far.
        for (int i = 0; i < (test.mainAllocates ? 2000 : 0); ++i)
        {
            busy.push_back(malloc_internal(test.ownerSize, 16, kMemBaseObject, 0, __FILE__, __LINE__));
            if (busy.size() == 64)
            {
                for (void* block : busy)
                    free_alloc_internal(block, kMemBaseObject);
                busy.clear();
            }
        }
        for (void* block : busy)
            free_alloc_internal(block, kMemBaseObject);
        deleting.join();

        EXPECT_EQ(roots, profiler.GetRootCount()) << name;
        EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemBaseObject)) << name;
        EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemBaseObject)) << name;
        // A request the thread's caches serve leaves them waiting; the frame's maintenance takes them.
        manager.FrameMaintenance(false);
        EXPECT_EQ(0u, heaps->GetDeferredCount()) << name;
        EXPECT_EQ(heapBlocks, heaps->GetMainHeap()->GetNumberOfAllocations()) << name;
        EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemBaseObject)) << name;
    }
}

TEST(MemoryManager, AFramesEndGivesBackTheHeapClassBlocksThatSatUnusedThroughTheFrameAndKeepsTheRest)
{
    // On the main thread, whose classes past the buckets keep main-heap blocks: a class holds
    // `kept` blocks at a frame's end (two frame ends in a row before, the second after a frame
    // that took nothing, empty it). The next frame takes `taken` of them (the class serves them,
    // last freed first), frees `returned` of those again and frees `added` blocks made before.
    // At that frame's end the class gives back the blocks it held unused through the frame (every
    // block at a frame's end with cleanup, as at shutdown), and the frame after finds exactly
    // `keptAfter` of the class's blocks on the short path, which serves nothing else then: the
    // heap's front cache is empty after a frame's end. The end of a frame that takes nothing from
    // the class gives back every block. No frame's end moves the label's or the heap's figures.
    if (!CachesKeepBlocks(kMemAI))
        GTEST_SKIP() << "the system heap serves every block: no cache keeps one";
    MemoryManager& manager = GetMemoryManager();
    DynamicHeapAllocator* heap = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemAI))->GetMainHeap();
    struct Case
    {
        const char* name;
        size_t size;
        size_t kept;
        size_t taken;
        size_t returned;
        size_t added;
        size_t keptAfter; // worked by hand: what the class holds at the end less what sat unused
        bool cleanup = false;
    };
    const Case cases[] = {
        {"every block taken and freed again", 200, 48, 48, 48, 0, 48},
        {"a frame that takes nothing", 200, 48, 0, 0, 0, 0},
        {"20 of 48 taken and freed again", 144, 48, 20, 20, 0, 20},
        {"30 of 48 taken, 10 freed again", 256, 48, 30, 10, 0, 10},
        {"every block taken, more freed", 129, 16, 16, 16, 40, 56},
        {"10 of 40 taken and freed again, 20 more freed", 240, 40, 10, 10, 20, 30},
        {"every block taken, none freed again", 176, 32, 32, 0, 0, 0},
        {"every block taken and freed again, the end with cleanup", 200, 48, 48, 48, 0, 0, true},
    };
    const size_t kMost = 64; // what a class keeps of the thread's own frees
    std::vector<void*> made, taken, served;
    made.reserve(kMost);
    taken.reserve(kMost);
    served.reserve(kMost + 1);
    auto figures = [&] {
        return std::array<size_t, 4>{manager.GetAllocatedMemory(kMemAI), manager.GetNumberOfAllocations(kMemAI), heap->GetNumberOfAllocations(),
                                     heap->GetAllocatedMemorySize()};
    };
    for (const Case& test : cases)
    {
        made.clear();
        taken.clear();
        served.clear();
        EmptyHeapClasses(manager);
        ASSERT_EQ(nullptr, TryAllocateShortPath(test.size, 16, PassLabel(kMemAI))) << test.name;
        const std::array<size_t, 4> before = figures();

        // The first frame: kept + added blocks made, kept of them freed into the class.
        for (size_t i = 0; i < test.kept + test.added; ++i)
        {
            made.push_back(malloc_internal(test.size, 16, kMemAI, 0, __FILE__, __LINE__));
            ASSERT_NE(nullptr, made.back()) << test.name;
        }
        for (size_t i = 0; i < test.kept; ++i)
            free_alloc_internal(made[i], kMemAI);
        std::array<size_t, 4> atEnd = figures();
        manager.FrameMaintenance(false);
        EXPECT_EQ(atEnd, figures()) << test.name;

        // The next frame.
        for (size_t i = 0; i < test.taken; ++i)
        {
            taken.push_back(malloc_internal(test.size, 16, kMemAI, 0, __FILE__, __LINE__));
            EXPECT_EQ(made[test.kept - 1 - i], taken.back()) << test.name << ", block " << i;
            std::memset(taken.back(), 0x5A, test.size);
        }
        for (size_t i = 0; i < test.returned; ++i)
            free_alloc_internal(taken[i], kMemAI);
        for (size_t i = test.kept; i < made.size(); ++i)
            free_alloc_internal(made[i], kMemAI);
        const size_t inUse = test.taken - test.returned;
        atEnd = figures();
        EXPECT_EQ(before[0] + inUse * test.size, atEnd[0]) << test.name;
        EXPECT_EQ(before[1] + inUse, atEnd[1]) << test.name;
        EXPECT_EQ(before[2] + inUse, atEnd[2]) << test.name;
        manager.FrameMaintenance(test.cleanup);
        EXPECT_EQ(atEnd, figures()) << test.name;

        // The frame after: the short path finds the blocks kept, each one of the class's own.
        while (served.size() <= kMost)
        {
            void* block = TryAllocateShortPath(test.size, 16, PassLabel(kMemAI));
            if (block == nullptr)
                break;
            served.push_back(block);
        }
        EXPECT_EQ(test.keptAfter, served.size()) << test.name;
        for (void* block : served)
        {
            const bool ofTheClass = std::find(made.begin(), made.end(), block) != made.end();
            const bool inUseStill = std::find(taken.begin() + static_cast<std::ptrdiff_t>(test.returned), taken.end(), block) != taken.end();
            EXPECT_TRUE(ofTheClass && !inUseStill) << test.name;
            std::memset(block, 0x3C, test.size);
        }
        EXPECT_EQ(before[1] + inUse + served.size(), manager.GetNumberOfAllocations(kMemAI)) << test.name;
        for (void* block : served)
            free_alloc_internal(block, kMemAI);
        manager.FrameMaintenance(false);

        // A frame that takes nothing from the class: its end gives every block back.
        atEnd = figures();
        manager.FrameMaintenance(false);
        EXPECT_EQ(atEnd, figures()) << test.name;
        void* after = TryAllocateShortPath(test.size, 16, PassLabel(kMemAI));
        EXPECT_EQ(nullptr, after) << test.name;
        if (after != nullptr)
            free_alloc_internal(after, kMemAI);
        for (size_t i = test.returned; i < taken.size(); ++i)
            free_alloc_internal(taken[i], kMemAI);
        EXPECT_EQ(before, figures()) << test.name;
    }
    EmptyHeapClasses(manager);
}

TEST(MemoryManager, APoolOfBlocksTheClassesKeptIsReleasedAtTheEndOfTheFirstFrameThatTakesNoneOfThem)
{
    // The main thread fills a new pool of its heap with blocks of a heap class; another thread
    // frees them all, and the main thread's next request of the size takes them back into the
    // class, which serves it. That frame's end keeps the blocks (the frame took from the class),
    // and the pool with them; the next frame takes none of them, and its end gives them all back
    // and the heap releases the pool. Every figure is back where it was.
    if (!CachesKeepBlocks(kMemAI))
        GTEST_SKIP() << "the system heap serves every block: no cache keeps one";
    MemoryManager& manager = GetMemoryManager();
    DualThreadAllocator* heaps = static_cast<DualThreadAllocator*>(manager.GetAllocator(kMemAI));
    DynamicHeapAllocator* heap = heaps->GetMainHeap();
    const size_t kSize = 256;
    const size_t kMostBlocks = 40000; // more than two of the heap's pools hold
    const size_t kInTheNewPool = 2000;
    std::vector<void*> blocks;
    blocks.reserve(kMostBlocks + kInTheNewPool);
    EmptyHeapClasses(manager);
    const size_t pools = heap->GetPoolCount();
    const size_t reserved = heap->GetReservedMemorySize();
    const size_t heapBlocks = heap->GetNumberOfAllocations();
    const size_t bytes = manager.GetAllocatedMemory(kMemAI);
    const size_t count = manager.GetNumberOfAllocations(kMemAI);
    while (heap->GetPoolCount() == pools && blocks.size() < kMostBlocks)
        blocks.push_back(malloc_internal(kSize, 16, kMemAI, 0, __FILE__, __LINE__));
    ASSERT_EQ(pools + 1, heap->GetPoolCount());
    const size_t withNewPool = heap->GetReservedMemorySize();
    ASSERT_LT(reserved, withNewPool);
    for (size_t i = 0; i < kInTheNewPool; ++i)
        blocks.push_back(malloc_internal(kSize, 16, kMemAI, 0, __FILE__, __LINE__));
    ASSERT_EQ(pools + 1, heap->GetPoolCount());
    std::thread([&] {
        for (void* block : blocks)
            free_alloc_internal(block, kMemAI);
    }).join();
    EXPECT_EQ(blocks.size(), heaps->GetDeferredCount());
    void* request = malloc_internal(kSize, 16, kMemAI, 0, __FILE__, __LINE__);
    EXPECT_EQ(0u, heaps->GetDeferredCount());
    EXPECT_NE(blocks.end(), std::find(blocks.begin(), blocks.end(), request));
    free_alloc_internal(request, kMemAI);
    EXPECT_EQ(heapBlocks, heap->GetNumberOfAllocations());

    manager.FrameMaintenance(false);
    EXPECT_EQ(pools + 1, heap->GetPoolCount());
    EXPECT_EQ(withNewPool, heap->GetReservedMemorySize());
    EXPECT_EQ(heapBlocks, heap->GetNumberOfAllocations());

    manager.FrameMaintenance(false);
    EXPECT_EQ(pools, heap->GetPoolCount());
    EXPECT_EQ(reserved, heap->GetReservedMemorySize());
    EXPECT_EQ(heapBlocks, heap->GetNumberOfAllocations());
    EXPECT_EQ(bytes, manager.GetAllocatedMemory(kMemAI));
    EXPECT_EQ(count, manager.GetNumberOfAllocations(kMemAI));
}
