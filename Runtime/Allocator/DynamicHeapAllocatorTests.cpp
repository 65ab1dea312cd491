#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include "Runtime/Allocator/TestFixtures/MemoryTestSupport.h"
#include "Runtime/Threads/TestFixtures/CaptureLogInChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
const size_t kPoolSize = 4 * 1024 * 1024;

// Each test runs on a heap with locking (any thread) and on one without (its thread keeps a
// front cache of freed blocks, which frame maintenance gives back to the pools).
class PooledHeap : public testing::TestWithParam<bool>
{
protected:
    DynamicHeapAllocator m_Heap{kPoolSize, 0, GetParam(), nullptr, "TEST_HEAP", DynamicHeapAllocator::kBackingPools};
};
}

INSTANTIATE_TEST_SUITE_P(LockedAndUnlocked, PooledHeap, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Locked" : "Unlocked"; });

TEST_P(PooledHeap, FiguresLeaveOutTheBlocksACacheInFrontHolds)
{
    // A cache in front of the heap keeps a freed block without freeing it here: the figures count
    // it as freed (the peak keeps it), and never drop below zero while both change.
    void* kept = m_Heap.Allocate(200, 16);
    void* live = m_Heap.Allocate(300, 16);
    const size_t bytes = m_Heap.GetAllocatedMemorySize();
    const size_t bookkeeping = m_Heap.GetBookKeepingMemorySize();
    const size_t peak = m_Heap.GetPeakAllocatedMemorySize();
    BaseAllocator::HeldBlocks held = {m_Heap.GetPtrSize(kept), DynamicHeapAllocator::kPooledBookkeeping, 1};
    m_Heap.SetHeldBlocksQuery([](const BaseAllocator&, const void* context) { return *static_cast<const BaseAllocator::HeldBlocks*>(context); },
                              &held);
    EXPECT_EQ(bytes - m_Heap.GetPtrSize(kept), m_Heap.GetAllocatedMemorySize());
    EXPECT_EQ(bookkeeping - DynamicHeapAllocator::kPooledBookkeeping, m_Heap.GetBookKeepingMemorySize());
    EXPECT_EQ(1u, m_Heap.GetNumberOfAllocations());
    EXPECT_EQ(peak, m_Heap.GetPeakAllocatedMemorySize());
    held = {bytes + 1, bookkeeping + 1, 3};
    EXPECT_EQ(0u, m_Heap.GetAllocatedMemorySize());
    EXPECT_EQ(0u, m_Heap.GetBookKeepingMemorySize());
    EXPECT_EQ(0u, m_Heap.GetNumberOfAllocations());
    m_Heap.SetHeldBlocksQuery(nullptr, nullptr);
    EXPECT_EQ(bytes, m_Heap.GetAllocatedMemorySize());
    m_Heap.Deallocate(kept);
    m_Heap.Deallocate(live);
}

TEST_P(PooledHeap, AQuarterOfThePoolSizeBecomesALargeBlock)
{
    void* large = m_Heap.Allocate(kPoolSize / 4, 16);
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(0u, m_Heap.GetPoolCount());
    EXPECT_EQ(kPoolSize / 4, m_Heap.GetReservedMemorySize());
    void* pooled = m_Heap.Allocate(kPoolSize / 4 - 1, 16);
    ASSERT_NE(nullptr, pooled);
    EXPECT_EQ(1u, m_Heap.GetPoolCount());
    EXPECT_EQ(kPoolSize + kPoolSize / 4, m_Heap.GetReservedMemorySize());

    EXPECT_TRUE(m_Heap.TryDeallocate(large));
    EXPECT_EQ(kPoolSize, m_Heap.GetReservedMemorySize());
    // Freeing the only block of a pool returns the pool.
    EXPECT_TRUE(m_Heap.TryDeallocate(pooled));
    EXPECT_EQ(0u, m_Heap.GetPoolCount());
    EXPECT_EQ(0u, m_Heap.GetReservedMemorySize());
    EXPECT_EQ(0u, m_Heap.GetAllocatedMemorySize());
    EXPECT_EQ(0u, m_Heap.GetNumberOfAllocations());
}

TEST_P(PooledHeap, SizesAndAlignmentsOfBlocks)
{
    for (size_t size : {1, 15, 16, 17, 100, 1000, 4096, 70000, 2000000})
    {
        for (size_t alignment : {16, 32, 64, 4096})
        {
            void* block = m_Heap.Allocate(size, alignment);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment) << size << "/" << alignment;
            EXPECT_EQ(size, m_Heap.GetRequestedPtrSize(block));
            EXPECT_GE(m_Heap.GetPtrSize(block), size);
            EXPECT_TRUE(m_Heap.Contains(block));
            EXPECT_EQ(nullptr, *m_Heap.GetProfilerHeader(block));
            std::memset(block, 0xEE, size);
            EXPECT_TRUE(m_Heap.TryDeallocate(block));
        }
    }
    EXPECT_EQ(0u, m_Heap.GetAllocatedMemorySize());
}

TEST_P(PooledHeap, ForeignPointerIsNotFreed)
{
    void* block = m_Heap.Allocate(100, 16);
    int local = 0;
    const size_t allocated = m_Heap.GetAllocatedMemorySize();
    EXPECT_FALSE(m_Heap.Contains(&local));
    EXPECT_FALSE(m_Heap.TryDeallocate(&local));
    EXPECT_EQ(allocated, m_Heap.GetAllocatedMemorySize());
    EXPECT_TRUE(m_Heap.TryDeallocate(nullptr));
    m_Heap.Deallocate(block);
}

TEST_P(PooledHeap, ReallocateKeepsContentsAcrossPoolsAndLargeBlocks)
{
    std::mt19937 random(7);
    std::vector<std::pair<unsigned char*, size_t>> live;
    for (int i = 0; i < 60; ++i)
    {
        const size_t size = 16 + random() % 5000;
        unsigned char* block = static_cast<unsigned char*>(m_Heap.Allocate(size, 16));
        std::memset(block, i, size);
        live.push_back({block, size});
    }
    for (int round = 0; round < 3; ++round)
    {
        for (size_t i = 0; i < live.size(); ++i)
        {
            const size_t size = (random() % 10 == 0) ? 1500000 + random() % 100000 : 1 + random() % 20000;
            const size_t alignment = size_t(16) << (random() % 3);
            unsigned char* block = static_cast<unsigned char*>(m_Heap.Reallocate(live[i].first, size, alignment));
            ASSERT_NE(nullptr, block);
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
            for (size_t b = 0; b < std::min(size, live[i].second); ++b)
                ASSERT_EQ(static_cast<unsigned char>(i), block[b]) << "round " << round << " block " << i;
            std::memset(block, static_cast<int>(i), size);
            live[i] = {block, size};
        }
        EXPECT_TRUE(m_Heap.CheckIntegrity());
    }
    for (auto& entry : live)
        m_Heap.Deallocate(entry.first);
    EXPECT_EQ(0u, m_Heap.GetAllocatedMemorySize());
    m_Heap.FrameMaintenance(false);
    EXPECT_EQ(0u, m_Heap.GetPoolCount());
    EXPECT_EQ(nullptr, m_Heap.Reallocate(m_Heap.Allocate(10, 16), 0, 16));
}

TEST_P(PooledHeap, FreedSmallBlocksServeTheirClassAndMergeBackWhenSpaceRunsOut)
{
    // A freed block is handed to the next request of its size class, with its statistics.
    void* keep = m_Heap.Allocate(100, 16);
    void* freed = m_Heap.Allocate(200, 16);
    ASSERT_NE(nullptr, keep);
    ASSERT_NE(nullptr, freed);
    m_Heap.Deallocate(freed);
    EXPECT_EQ(1u, m_Heap.GetNumberOfAllocations());
    void* again = m_Heap.Allocate(196, 16);
    EXPECT_EQ(freed, again);
    EXPECT_EQ(196u, m_Heap.GetRequestedPtrSize(again));
    EXPECT_GE(m_Heap.GetPtrSize(again), 196u);
    EXPECT_EQ(2u, m_Heap.GetNumberOfAllocations());
    m_Heap.Deallocate(again);

    // Fill a quarter of the pool with small blocks and free all but the first, last first: the
    // first freed wait for reuse between the rest and the free tail, yet a request that needs
    // the whole span still comes from the pool, not from a system block of its own.
    std::vector<void*> blocks;
    for (size_t used = 0; used < kPoolSize / 4; used += 1024)
        blocks.push_back(m_Heap.Allocate(1000, 16));
    ASSERT_EQ(1u, m_Heap.GetPoolCount());
    for (size_t i = blocks.size() - 1; i > 0; --i)
        m_Heap.Deallocate(blocks[i]);
    void* large = m_Heap.Allocate(kPoolSize - kPoolSize / 8, 16);
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(1u, m_Heap.GetPoolCount());
    EXPECT_EQ(kPoolSize, m_Heap.GetReservedMemorySize());
    EXPECT_TRUE(m_Heap.CheckIntegrity());

    // The pool goes back to the system once its last block is freed, cached blocks and all.
    m_Heap.Deallocate(large);
    m_Heap.Deallocate(blocks[0]);
    m_Heap.Deallocate(keep);
    m_Heap.FrameMaintenance(false);
    EXPECT_EQ(0u, m_Heap.GetPoolCount());
    EXPECT_EQ(0u, m_Heap.GetReservedMemorySize());
    EXPECT_EQ(0u, m_Heap.GetAllocatedMemorySize());
}

TEST_P(PooledHeap, FreedBlockOfAnOlderPoolServesItsClassBeforeTheNewestPoolSplits)
{
    // Fill the first pool until a second one is made (it goes first in the list).
    std::vector<void*> blocks;
    while (m_Heap.GetPoolCount() < 2)
        blocks.push_back(m_Heap.Allocate(8000, 16));
    ASSERT_GT(blocks.size(), 2u);
    void* older = blocks[blocks.size() / 2];
    m_Heap.Deallocate(older);
    const size_t count = m_Heap.GetNumberOfAllocations();
    void* again = m_Heap.Allocate(7990, 16);
    EXPECT_EQ(older, again);
    EXPECT_EQ(count + 1, m_Heap.GetNumberOfAllocations());
    EXPECT_EQ(7990u, m_Heap.GetRequestedPtrSize(again));
    blocks[blocks.size() / 2] = again;
    for (void* block : blocks)
        m_Heap.Deallocate(block);
    m_Heap.FrameMaintenance(false);
    EXPECT_EQ(0u, m_Heap.GetPoolCount());
    EXPECT_EQ(0u, m_Heap.GetAllocatedMemorySize());
}

TEST(DynamicHeapAllocator, SplitLimitKeepsSmallAndLargeRequestsInSeparatePools)
{
    DynamicHeapAllocator heap(kPoolSize, 1024, false, nullptr, "SPLIT", DynamicHeapAllocator::kBackingPools);
    void* small = heap.Allocate(100, 16);
    EXPECT_EQ(1u, heap.GetPoolCount());
    void* big = heap.Allocate(2000, 16);
    EXPECT_EQ(2u, heap.GetPoolCount());
    void* small2 = heap.Allocate(200, 16);
    EXPECT_EQ(2u, heap.GetPoolCount());
    heap.Deallocate(small);
    heap.Deallocate(small2);
    // The freed blocks wait in the front cache until frame maintenance; then the pool goes.
    EXPECT_EQ(2u, heap.GetPoolCount());
    heap.FrameMaintenance(false);
    EXPECT_EQ(1u, heap.GetPoolCount());
    heap.Deallocate(big);
}

TEST(DynamicHeapAllocator, SystemBackingMakesEveryBlockASystemBlock)
{
    DynamicHeapAllocator heap(kPoolSize, 0, true, nullptr, "SYSTEM", DynamicHeapAllocator::kBackingSystem);
    void* a = heap.Allocate(100, 64);
    void* b = heap.Reallocate(heap.Allocate(50, 16), 5000, 16);
    EXPECT_EQ(0u, heap.GetPoolCount());
    EXPECT_TRUE(heap.Contains(a));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 64);
    EXPECT_EQ(5000u, heap.GetPtrSize(b));
    EXPECT_EQ(5100u, heap.GetAllocatedMemorySize());
    heap.Deallocate(a);
    heap.Deallocate(b);
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
}

TEST(DynamicHeapAllocator, LargeBlockProbesFiveTimesThenGivesUp)
{
    const std::string output = CaptureLogInChild([] {
        DynamicHeapAllocator heap(kPoolSize, 0, true, nullptr, "PROBED", DynamicHeapAllocator::kBackingPools);
        ScopedSystemAllocationFailure failure(64 * 1024 * 1024);
        void* block = heap.Allocate(100 * 1024 * 1024, 16);
        std::printf("block %p slept %.2f\n", block, ScopedSystemAllocationFailure::SleptSeconds().load());
    });
    const char* expected =
        "DynamicHeapAllocator allocation probe 1 failed - Could not get memory for large allocation 104857600.\n"
        "DynamicHeapAllocator allocation probe 2 failed - Could not get memory for large allocation 104857600.\n"
        "DynamicHeapAllocator allocation probe 3 failed - Could not get memory for large allocation 104857600.\n"
        "DynamicHeapAllocator allocation probe 4 failed - Could not get memory for large allocation 104857600.\n"
        "DynamicHeapAllocator out of memory - Could not get memory for large allocation 104857600!\n"
        "block (nil) slept 0.50\n";
    EXPECT_EQ(expected, output);
}

TEST(DynamicHeapAllocator, PoolFailureFallsBackToSmallerPoolsThenLargeBlocks)
{
    DynamicHeapAllocator heap(kPoolSize, 0, true, nullptr, "HALVED", DynamicHeapAllocator::kBackingPools);
    ScopedSystemAllocationFailure failure(kPoolSize);
    void* block = heap.Allocate(1000, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(1u, heap.GetPoolCount());
    EXPECT_EQ(kPoolSize / 2, heap.GetReservedMemorySize());
    heap.Deallocate(block);
}

TEST(DynamicHeapAllocator, RequestsWhoseRoundingWrapsAreRefused)
{
    const size_t kMax = ~size_t(0);
    struct Case
    {
        size_t size;
        size_t alignment;
    };
    const Case cases[] = {{kMax, 16}, {kMax - 8, 16}, {kMax - 30, 16}, {kMax - 4096, 4096}, {16, kMax - 8}, {size_t(1) << 32, 16}};
    for (DynamicHeapAllocator::Backing backing : {DynamicHeapAllocator::kBackingPools, DynamicHeapAllocator::kBackingSystem})
    {
        DynamicHeapAllocator heap(kPoolSize, 0, true, nullptr, "WRAP", backing);
        for (const Case& c : cases)
        {
            EXPECT_EQ(nullptr, heap.Allocate(c.size, c.alignment)) << c.size << "/" << c.alignment;
            void* block = heap.Allocate(64, 16);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(nullptr, heap.Reallocate(block, c.size, c.alignment)) << c.size << "/" << c.alignment;
            EXPECT_TRUE(heap.TryDeallocate(block)); // a refused resize keeps the block
        }
        EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
        EXPECT_EQ(0u, heap.GetNumberOfAllocations());
    }
}

TEST(DynamicHeapAllocator, StatisticsAreReadWhileAnotherThreadAllocates)
{
    DynamicHeapAllocator heap(kPoolSize, 0, true, nullptr, "READ", DynamicHeapAllocator::kBackingPools);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::vector<void*> blocks;
        for (int round = 0; round < 200; ++round)
        {
            for (int i = 0; i < 32; ++i)
                blocks.push_back(heap.Allocate(64 + 512 * static_cast<size_t>(i), 16));
            for (void* block : blocks)
                heap.Deallocate(block);
            blocks.clear();
        }
        done = true;
    });
    // Each read sees a value the writer stored: never more live blocks or bytes than it held.
    size_t mostBlocks = 0;
    size_t mostBytes = 0;
    while (!done)
    {
        mostBlocks = std::max(mostBlocks, heap.GetNumberOfAllocations());
        mostBytes = std::max(mostBytes, heap.GetAllocatedMemorySize());
    }
    writer.join();
    EXPECT_LE(mostBlocks, 32u);
    EXPECT_LE(mostBytes, heap.GetPeakAllocatedMemorySize());
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(0u, heap.GetNumberOfAllocations());
}

TEST(DynamicHeapAllocator, EveryBlockOfManyPoolsIsFoundWhilePoolsComeAndGoInAnyOrder)
{
    // Small pools, so that a few hundred blocks spread over a score of them.
    const size_t poolSize = 64 * 1024;
    DynamicHeapAllocator heap(poolSize, 0, false, nullptr, "MANY_POOLS", DynamicHeapAllocator::kBackingPools);
    std::vector<std::vector<void*>> pools;
    while (heap.GetPoolCount() < 20)
    {
        void* block = heap.Allocate(4000, 16);
        ASSERT_NE(nullptr, block);
        if (heap.GetPoolCount() > pools.size())
            pools.emplace_back();
        pools.back().push_back(block);
    }
    // Pools in the middle go first, then the rest from both ends: each time every remaining
    // block is still the heap's, and no freed pool's block is.
    const size_t order[] = {7, 13, 2, 19, 0, 10, 5, 16, 1, 18, 3, 17, 4, 15, 6, 14, 8, 12, 9, 11};
    size_t released = 0;
    for (size_t index : order)
    {
        for (void* block : pools[index])
            heap.Deallocate(block);
        heap.FrameMaintenance(false);
        ++released;
        EXPECT_EQ(pools.size() - released, heap.GetPoolCount());
        for (size_t other = 0; other < pools.size(); ++other)
        {
            const bool live = std::find(std::begin(order), std::begin(order) + released, other) == std::begin(order) + released;
            for (void* block : pools[other])
            {
                if (live)
                {
                    EXPECT_TRUE(heap.Contains(block)) << other;
                    EXPECT_GE(heap.GetPtrSize(block), 4000u);
                }
            }
            if (!live)
            {
                EXPECT_FALSE(heap.Contains(pools[other][0])) << other;
            }
        }
    }
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
}

// Pools made after others went (their memory wherever the system puts it, perhaps between older
// pools) are found like the rest: every live block of every pool is the heap's, with its size,
// through rounds of making and releasing pools in different orders.
TEST(DynamicHeapAllocator, PoolsMadeBetweenReleasesAreFoundLikeTheOthers)
{
    const size_t poolSize = 64 * 1024;
    DynamicHeapAllocator heap(poolSize, 0, false, nullptr, "POOL_ROUNDS", DynamicHeapAllocator::kBackingPools);
    std::vector<std::vector<void*>> pools;
    const auto makePools = [&](size_t count) {
        const size_t wanted = heap.GetPoolCount() + count;
        size_t blocks = 0;
        while (heap.GetPoolCount() < wanted)
        {
            void* block = heap.Allocate(4000 + 8 * (blocks++ % 5), 16);
            ASSERT_NE(nullptr, block);
            if (pools.empty() || heap.GetPoolCount() > size_t(std::count_if(pools.begin(), pools.end(), [](const std::vector<void*>& p) { return !p.empty(); })))
                pools.emplace_back();
            pools.back().push_back(block);
        }
    };
    const auto release = [&](size_t index) {
        for (void* block : pools[index])
            heap.Deallocate(block);
        pools[index].clear();
        heap.FrameMaintenance(false);
    };
    const auto expectAllFound = [&](const char* when) {
        size_t live = 0;
        for (const std::vector<void*>& pool : pools)
        {
            live += pool.empty() ? 0 : 1;
            for (void* block : pool)
            {
                EXPECT_TRUE(heap.Contains(block)) << when;
                EXPECT_GE(heap.GetPtrSize(block), 4000u) << when;
            }
        }
        EXPECT_EQ(live, heap.GetPoolCount()) << when;
    };
    makePools(12);
    for (size_t index : {1, 3, 5, 7, 9, 11})
        release(index);
    expectAllFound("every other pool released");
    makePools(6);
    expectAllFound("six pools made after");
    for (size_t index : {16, 0, 12, 8, 14, 4})
        release(index);
    expectAllFound("a second round released");
    makePools(3);
    expectAllFound("three more made");
    for (size_t index = 0; index < pools.size(); ++index)
        release(index);
    EXPECT_EQ(0u, heap.GetPoolCount());
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
}

TEST(DynamicHeapAllocator, APoolFoundWithoutTheLockAnswersOnlyWhileNoPoolHasGoneAndOnlyForItsHeap)
{
    // A thread that needs the lock (any thread on a heap with one, another thread on one without)
    // remembers the pool it last found. Blocks of two pools asked in turn are each found; once a
    // pool has gone, none of its addresses is; a heap made where another was answers for none of
    // the earlier heap's pools.
    const size_t poolSize = 64 * 1024;
    struct Case
    {
        bool locked;
        bool otherThread;
    };
    for (const Case test : {Case{true, false}, Case{true, true}, Case{false, true}})
    {
        const std::string name = std::string(test.locked ? "locked" : "unlocked") + (test.otherThread ? ", other thread" : "");
        alignas(DynamicHeapAllocator) unsigned char storage[sizeof(DynamicHeapAllocator)];
        auto makeHeap = [&] {
            return new (storage) DynamicHeapAllocator(poolSize, 0, test.locked, nullptr, "FOUND", DynamicHeapAllocator::kBackingPools);
        };
        DynamicHeapAllocator* heap = makeHeap();
        std::vector<void*> first, second;
        while (heap->GetPoolCount() < 2)
            first.push_back(heap->Allocate(4000, 16));
        second.push_back(first.back());
        first.pop_back();
        while (heap->GetPoolCount() < 3)
            second.push_back(heap->Allocate(4000, 16));
        second.pop_back(); // the first block of a third pool, which stays

        // ask runs on the asking thread, then change on the heap's own thread, then askAgain on
        // the asking thread, which stays the same thread throughout.
        auto across = [&](const std::function<void()>& ask, const std::function<void()>& change, const std::function<void()>& askAgain) {
            if (!test.otherThread)
            {
                ask();
                change();
                askAgain();
                return;
            }
            std::atomic<int> step{0};
            std::thread asking([&] {
                ask();
                step = 1;
                while (step.load() != 2)
                    std::this_thread::yield();
                askAgain();
            });
            while (step.load() != 1)
                std::this_thread::yield();
            change();
            step = 2;
            asking.join();
        };
        auto found = [&](const std::vector<void*>& blocks) {
            bool all = true;
            for (void* block : blocks)
                all = heap->ContainsPooled(block) && all;
            return all;
        };

        // Both pools in turn, so that the one remembered changes; then the first pool goes.
        bool both = true, before = false, after = true, stays = false;
        across(
            [&] {
                for (size_t i = 0; i < first.size() && i < second.size(); ++i)
                    both = heap->ContainsPooled(first[i]) && heap->ContainsPooled(second[i]) && both;
                before = found(first);
            },
            [&] {
                for (void* block : first)
                    heap->Deallocate(block);
                heap->FrameMaintenance(false);
            },
            [&] {
                after = heap->ContainsPooled(first[0]) || heap->ContainsPooled(first.back());
                stays = found(second);
            });
        EXPECT_TRUE(both) << name;
        EXPECT_TRUE(before) << name;
        ASSERT_EQ(2u, heap->GetPoolCount()) << name;
        EXPECT_FALSE(after) << name;
        EXPECT_TRUE(stays) << name;

        // A heap made in the same place, with no pool yet, after the thread found the old one's.
        bool remembered = false, inNewHeap = true;
        across([&] { remembered = heap->ContainsPooled(second[0]); },
               [&] {
                   heap->~DynamicHeapAllocator();
                   heap = makeHeap();
               },
               [&] { inNewHeap = heap->ContainsPooled(second[0]); });
        EXPECT_TRUE(remembered) << name;
        EXPECT_FALSE(inNewHeap) << name;
        EXPECT_EQ(0u, heap->GetPoolCount()) << name;
        heap->~DynamicHeapAllocator();
    }
}

TEST(DynamicHeapAllocator, FrontClassesCoverEverySizeWithoutGaps)
{
    // Each class's block size is the largest request of the class; the next size opens the next class.
    int previous = -1;
    for (int frontClass = 0; frontClass < DynamicHeapAllocator::kFrontClasses; ++frontClass)
    {
        const size_t size = DynamicHeapAllocator::FrontClassSize(frontClass);
        EXPECT_EQ(frontClass, DynamicHeapAllocator::FrontClass(size)) << size;
        if (frontClass + 1 < DynamicHeapAllocator::kFrontClasses)
        {
            EXPECT_EQ(frontClass + 1, DynamicHeapAllocator::FrontClass(size + 1)) << size;
        }
        EXPECT_GT(static_cast<int>(size), previous);
        previous = static_cast<int>(size);
    }
    EXPECT_EQ(0, DynamicHeapAllocator::FrontClass(1));
    EXPECT_EQ(static_cast<size_t>(DynamicHeapAllocator::kFrontMaxSize),
              DynamicHeapAllocator::FrontClassSize(DynamicHeapAllocator::kFrontClasses - 1));
    // Past 256 B a class wastes at most an eighth of its size.
    for (size_t size : {257u, 300u, 1000u, 4097u, 12345u})
        EXPECT_LE(DynamicHeapAllocator::FrontClassSize(DynamicHeapAllocator::FrontClass(size)), size + size / 8) << size;
}

TEST(DynamicHeapAllocator, FrontCacheServesFreedBlocksOfTheirClassCountedAsFreed)
{
    DynamicHeapAllocator heap(kPoolSize, 0, false, nullptr, "FRONT", DynamicHeapAllocator::kBackingPools);
    void* keep = heap.Allocate(64, 16);
    for (size_t size : {1u, 17u, 200u, 300u, 5000u, 16000u})
    {
        void* block = heap.Allocate(size, 16);
        ASSERT_NE(nullptr, block);
        std::memset(block, 0x5A, size);
        const size_t allocated = heap.GetAllocatedMemorySize();
        heap.Deallocate(block);
        EXPECT_EQ(1u, heap.GetNumberOfAllocations()) << size;
        EXPECT_GT(allocated, heap.GetAllocatedMemorySize()) << size;

        // The block waits in the largest class it holds, but none above its request's: the
        // smallest and the largest request of that class get it back; a request of the class
        // above does not.
        const size_t usable = heap.GetPtrSize(block);
        int frontClass = DynamicHeapAllocator::FrontClass(size);
        while (DynamicHeapAllocator::FrontClassSize(frontClass) > usable)
            --frontClass;
        const size_t smallest = frontClass == 0 ? 1 : DynamicHeapAllocator::FrontClassSize(frontClass - 1) + 1;
        const size_t largest = DynamicHeapAllocator::FrontClassSize(frontClass);
        for (size_t request : {smallest, largest})
        {
            EXPECT_EQ(nullptr, heap.TryAllocateFront(largest + 1)) << size;
            void* again = heap.TryAllocateFront(request);
            EXPECT_EQ(block, again) << size << " " << request;
            EXPECT_EQ(2u, heap.GetNumberOfAllocations());
            EXPECT_EQ(allocated, heap.GetAllocatedMemorySize()) << size;
            EXPECT_EQ(request, heap.GetRequestedPtrSize(again));
            EXPECT_GE(heap.GetPtrSize(again), request);
            EXPECT_EQ(nullptr, *heap.GetProfilerHeader(again));
            heap.Deallocate(again);
        }
    }
    EXPECT_TRUE(heap.CheckIntegrity());

    // The freed blocks keep their pool until frame maintenance gives them back.
    heap.Deallocate(keep);
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(1u, heap.GetPoolCount());
    heap.FrameMaintenance(false);
    EXPECT_EQ(0u, heap.GetPoolCount());
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
    EXPECT_EQ(nullptr, heap.TryAllocateFront(200));
}

TEST(DynamicHeapAllocator, FrontFreeTakesOnlyRootlessBlocksOfTheRecentPool)
{
    DynamicHeapAllocator heap(kPoolSize, 0, false, nullptr, "FRONT", DynamicHeapAllocator::kBackingPools);
    void* plain = heap.Allocate(200, 16);
    void* padded = heap.Allocate(200, 64);
    void* rooted = heap.Allocate(200, 16);
    void* large = heap.Allocate(kPoolSize, 16); // a system block of its own
    ASSERT_TRUE(plain != nullptr && padded != nullptr && rooted != nullptr && large != nullptr);
    AllocationRootReference* const root = reinterpret_cast<AllocationRootReference*>(&heap);
    *heap.GetProfilerHeader(rooted) = root;
    size_t requested = 0;
    EXPECT_FALSE(heap.TryDeallocateFront(rooted, requested));
    EXPECT_FALSE(heap.TryDeallocateFront(large, requested));
    EXPECT_EQ(4u, heap.GetNumberOfAllocations());
    EXPECT_EQ(root, *heap.GetProfilerHeader(rooted));

    // Blocks with and without padding wait for the next request of their size.
    for (void* block : {plain, padded})
    {
        const size_t allocated = heap.GetAllocatedMemorySize();
        EXPECT_TRUE(heap.TryDeallocateFront(block, requested));
        EXPECT_EQ(200u, requested);
        EXPECT_EQ(3u, heap.GetNumberOfAllocations());
        EXPECT_GT(allocated, heap.GetAllocatedMemorySize());
        EXPECT_EQ(block, heap.TryAllocateFront(200));
        EXPECT_EQ(allocated, heap.GetAllocatedMemorySize());
    }

    // Once the pool is gone its blocks are no longer taken for the heap's (nothing is read).
    *heap.GetProfilerHeader(rooted) = nullptr;
    for (void* block : {plain, padded, rooted, large})
        heap.Deallocate(block);
    heap.FrameMaintenance(false);
    ASSERT_EQ(0u, heap.GetPoolCount());
    EXPECT_FALSE(heap.TryDeallocateFront(plain, requested));
}

TEST(DynamicHeapAllocator, LockedHeapFrontCacheServesEveryThreadAndGivesPoolsBackAtFrameMaintenance)
{
    // Threads make, check and free blocks of sizes below and past the front-cache limit at once;
    // each block holds its thread's pattern until it is freed.
    DynamicHeapAllocator heap(kPoolSize, 0, true, nullptr, "SHARED", DynamicHeapAllocator::kBackingPools);
    const int kThreads = 4;
    std::atomic<int> corrupted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(100 + t);
            std::vector<std::pair<unsigned char*, size_t>> live(32, {nullptr, 0});
            for (int step = 0; step < 3000; ++step)
            {
                auto& slot = live[random() % live.size()];
                if (slot.first != nullptr)
                {
                    for (size_t b = 0; b < slot.second; b += 61)
                        corrupted += slot.first[b] != static_cast<unsigned char>(t + 1);
                    heap.Deallocate(slot.first);
                }
                slot.second = 1 + random() % 20000;
                slot.first = static_cast<unsigned char*>(heap.Allocate(slot.second, 16));
                std::memset(slot.first, t + 1, slot.second);
            }
            for (auto& slot : live)
                heap.Deallocate(slot.first);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, corrupted.load());
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(0u, heap.GetNumberOfAllocations());
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.FrameMaintenance(false);
    EXPECT_EQ(0u, heap.GetPoolCount());
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
}

TEST(DynamicHeapAllocator, TheCopyOfTheRecentPoolFollowsItsPoolsAndIsLeftEmpty)
{
    // The copy holds what the heap holds as its recent pool: from the moment it is given, through
    // a pool made, released and made again; once stopped, and once the heap is gone, it is empty.
    const MemoryRange kStale = {1, ~size_t(0)};
    MemoryRange copy = kStale;
    MemoryRange stopped = kStale;
    {
        DynamicHeapAllocator heap(kPoolSize, 0, false, nullptr, "RECENT", DynamicHeapAllocator::kBackingPools);
        heap.CopyRecentPoolTo(&copy);
        EXPECT_EQ(0u, copy.size);
        for (int round = 0; round < 2; ++round)
        {
            std::vector<void*> blocks;
            for (size_t size : {16u, 129u, 200u, 256u, 5000u})
                blocks.push_back(heap.Allocate(size, 16));
            const uintptr_t first = reinterpret_cast<uintptr_t>(blocks[0]);
            EXPECT_LE(copy.start, first) << round;
            EXPECT_EQ(kPoolSize, copy.size) << round;
            for (void* block : blocks)
            {
                EXPECT_TRUE(heap.InRecentPool(block)) << round;
                EXPECT_TRUE(copy.Contains(block)) << round;
            }
            for (void* block : blocks)
                heap.Deallocate(block);
            heap.FrameMaintenance(false); // the emptied pool goes back
            ASSERT_EQ(0u, heap.GetPoolCount());
            EXPECT_EQ(0u, copy.size) << round;
            for (void* block : blocks)
                EXPECT_FALSE(copy.Contains(block)) << round;
        }

        // Stopped: the record is left empty and the heap no longer writes to it.
        heap.CopyRecentPoolTo(&stopped);
        heap.CopyRecentPoolTo(&copy);
        EXPECT_EQ(0u, stopped.size);
        stopped = kStale;
        void* block = heap.Allocate(200, 16);
        EXPECT_TRUE(copy.Contains(block));
        EXPECT_EQ(kStale.start, stopped.start);
        EXPECT_EQ(kStale.size, stopped.size);
        heap.Deallocate(block);
        block = heap.Allocate(200, 16);
        EXPECT_TRUE(copy.Contains(block));
        heap.Deallocate(block);
    }
    EXPECT_EQ(0u, copy.size);
    EXPECT_FALSE(copy.Contains(nullptr));
}
