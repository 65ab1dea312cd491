#include "Runtime/Allocator/DualThreadAllocator.h"

#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
class DualThread : public testing::Test
{
protected:
    BucketAllocator m_Bucket{"TEST_BUCKET", 16, 8, 1024 * 1024, 1, GetMemoryManager()};
    DynamicHeapAllocator m_MainHeap{0x400000, 1024, false, nullptr, "TEST_MAIN", DynamicHeapAllocator::kBackingPools};
    DynamicHeapAllocator m_ThreadHeap{0x100000, 1024, true, nullptr, "TEST_THREAD", DynamicHeapAllocator::kBackingPools};
    DualThreadAllocator m_Allocator{"TEST_DUAL", &m_Bucket, &m_MainHeap, &m_ThreadHeap, GetMemoryManager()};

    void TearDown() override { m_Allocator.ThreadCleanup(); }

    template <typename F>
    void OnWorker(F body)
    {
        std::thread worker(body);
        worker.join();
    }
};
}

TEST_F(DualThread, EachThreadUsesItsOwnHeapAndSmallRequestsUseBuckets)
{
    void* small = m_Allocator.Allocate(100, 16);
    void* mainBlock = m_Allocator.Allocate(129, 16);
    void* aligned = m_Allocator.Allocate(64, 32);
    void* workerBlock = nullptr;
    OnWorker([&] { workerBlock = m_Allocator.Allocate(500, 16); });
    EXPECT_TRUE(m_Bucket.Contains(small));
    EXPECT_TRUE(m_MainHeap.Contains(mainBlock));
    EXPECT_TRUE(m_MainHeap.Contains(aligned));
    EXPECT_TRUE(m_ThreadHeap.Contains(workerBlock));
    for (void* block : {small, mainBlock, aligned, workerBlock})
    {
        EXPECT_TRUE(m_Allocator.Contains(block));
        EXPECT_GE(m_Allocator.GetPtrSize(block), m_Allocator.GetRequestedPtrSize(block));
    }
    EXPECT_EQ(129u + 64u, m_MainHeap.GetRequestedPtrSize(mainBlock) + m_MainHeap.GetRequestedPtrSize(aligned));
    // A worker block freed on the main thread goes straight back to the thread heap.
    EXPECT_TRUE(m_Allocator.TryDeallocate(workerBlock));
    EXPECT_EQ(0u, m_ThreadHeap.GetNumberOfAllocations());
    for (void* block : {small, mainBlock, aligned})
        m_Allocator.Deallocate(block);
}

TEST_F(DualThread, MainBlocksFreedOnAWorkerWaitForTheMainThread)
{
    void* block = m_Allocator.Allocate(4000, 16);
    bool freed = false;
    OnWorker([&] { freed = m_Allocator.TryDeallocate(block); });
    EXPECT_TRUE(freed);
    EXPECT_EQ(1u, m_Allocator.GetDeferredCount());
    EXPECT_EQ(1u, m_MainHeap.GetNumberOfAllocations());

    void* next = m_Allocator.Allocate(4000, 16);
    EXPECT_EQ(0u, m_Allocator.GetDeferredCount());
    EXPECT_EQ(1u, m_MainHeap.GetNumberOfAllocations());

    OnWorker([&] { m_Allocator.Deallocate(next); });
    EXPECT_EQ(1u, m_Allocator.GetDeferredCount());
    m_Allocator.FrameMaintenance(false);
    EXPECT_EQ(0u, m_Allocator.GetDeferredCount());
    EXPECT_EQ(0u, m_MainHeap.GetNumberOfAllocations());
}

TEST_F(DualThread, MainThreadShortPathFreesWaitingBlocksThenUsesTheMainHeap)
{
    void* block = m_Allocator.AllocateOnMainThread(4000);
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(m_MainHeap.Contains(block));
    EXPECT_EQ(4000u, m_MainHeap.GetRequestedPtrSize(block));
    OnWorker([&] { m_Allocator.Deallocate(block); });
    EXPECT_EQ(1u, m_Allocator.GetDeferredCount());

    // Small requests too: the short path has no bucket step.
    void* next = m_Allocator.AllocateOnMainThread(64);
    EXPECT_EQ(0u, m_Allocator.GetDeferredCount());
    EXPECT_TRUE(m_MainHeap.Contains(next));
    EXPECT_FALSE(m_Bucket.Contains(next));
    EXPECT_EQ(1u, m_MainHeap.GetNumberOfAllocations());
    m_Allocator.Deallocate(next);
    EXPECT_EQ(0u, m_MainHeap.GetNumberOfAllocations());
}

// Main-heap blocks of every size freed on other threads, one thread or several at once, wait for
// the main thread without taking memory of their own (the thread heap stays empty), are counted
// one each, and all go back when the main thread next allocates, also while it keeps allocating
// as they arrive.
TEST_F(DualThread, MainBlocksFreedOnOtherThreadsWaitWithoutMemoryOfTheirOwnUntilTheMainThreadFreesThem)
{
    struct Case
    {
        size_t size;
        int threads;
        bool mainThreadBusy;
        bool mainHeapFirst; // the freeing threads look in the main heap first, as the deletion thread does
    };
    const Case cases[] = {{1, 1, false, true},   {24, 1, false, false}, {200, 4, false, true},   {1024, 4, true, false},
                          {1024, 4, true, true}, {4000, 1, true, true}, {20000, 3, true, false}, {20000, 3, true, true}};
    const int kBlocksPerThread = 150;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << (c.mainHeapFirst ? " main heap first" : ""));
        std::vector<std::vector<void*>> blocks(static_cast<size_t>(c.threads));
        for (std::vector<void*>& mine : blocks)
            for (int i = 0; i < kBlocksPerThread; ++i)
            {
                // alignment 32 keeps even the smallest requests out of the bucket allocator
                mine.push_back(m_Allocator.Allocate(c.size, 32));
                ASSERT_TRUE(m_MainHeap.Contains(mine.back()));
            }
        const size_t total = static_cast<size_t>(c.threads * kBlocksPerThread);
        ASSERT_EQ(total, m_MainHeap.GetNumberOfAllocations());

        std::vector<std::thread> workers;
        for (std::vector<void*>& mine : blocks)
            workers.emplace_back([&, list = &mine] {
                DualThreadAllocator::SetCallerFreesMainThreadBlocks(c.mainHeapFirst);
                for (void* block : *list)
                    EXPECT_TRUE(m_Allocator.TryDeallocate(block));
            });
        if (c.mainThreadBusy)
        {
            // Each of these allocations frees what has arrived so far.
            std::vector<void*> made;
            for (int i = 0; i < 300; ++i)
                made.push_back(m_Allocator.Allocate(c.size, 32));
            for (void* block : made)
                m_Allocator.Deallocate(block);
        }
        for (std::thread& worker : workers)
            worker.join();
        EXPECT_EQ(0u, m_ThreadHeap.GetNumberOfAllocations());
        // What the main heap still holds is exactly what waits.
        EXPECT_EQ(m_MainHeap.GetNumberOfAllocations(), m_Allocator.GetDeferredCount());
        if (!c.mainThreadBusy)
        {
            EXPECT_EQ(total, m_Allocator.GetDeferredCount());
        }

        void* next = m_Allocator.Allocate(c.size, 32);
        EXPECT_EQ(0u, m_Allocator.GetDeferredCount());
        EXPECT_EQ(1u, m_MainHeap.GetNumberOfAllocations());
        m_Allocator.Deallocate(next);
        EXPECT_EQ(0u, m_MainHeap.GetNumberOfAllocations());
        EXPECT_EQ(0u, m_MainHeap.GetAllocatedMemorySize());
    }
    EXPECT_TRUE(m_Allocator.CheckIntegrity());
}

// A block still waiting when the main thread cleans up is freed then.
TEST_F(DualThread, TheMainThreadsCleanupFreesTheBlocksStillWaiting)
{
    void* block = m_Allocator.Allocate(300, 16);
    OnWorker([&] { m_Allocator.Deallocate(block); });
    EXPECT_EQ(1u, m_Allocator.GetDeferredCount());
    OnWorker([&] { m_Allocator.ThreadCleanup(); });   // another thread's cleanup leaves it waiting
    EXPECT_EQ(1u, m_Allocator.GetDeferredCount());
    m_Allocator.ThreadCleanup();
    EXPECT_EQ(0u, m_Allocator.GetDeferredCount());
    EXPECT_EQ(0u, m_MainHeap.GetNumberOfAllocations());
}

TEST_F(DualThread, ReallocateOnAWorkerMovesMainBlocksToTheThreadHeap)
{
    char* block = static_cast<char*>(m_Allocator.Allocate(3000, 16));
    std::memset(block, 4, 3000);
    char* small = static_cast<char*>(m_Allocator.Allocate(40, 16));
    std::memset(small, 5, 40);
    char* moved = nullptr;
    char* grownSmall = nullptr;
    OnWorker([&] {
        moved = static_cast<char*>(m_Allocator.Reallocate(block, 6000, 16));
        grownSmall = static_cast<char*>(m_Allocator.Reallocate(small, 1000, 16));
    });
    EXPECT_TRUE(m_ThreadHeap.Contains(moved));
    EXPECT_EQ(4, moved[2999]);
    EXPECT_EQ(5, grownSmall[39]);
    EXPECT_EQ(1u, m_Allocator.GetDeferredCount());
    EXPECT_EQ(0u, m_Bucket.GetNumberOfAllocations());
    m_Allocator.Deallocate(moved);
    m_Allocator.Deallocate(grownSmall);
    m_Allocator.FrameMaintenance(false);
    EXPECT_EQ(0u, m_Allocator.GetNumberOfAllocations()); // the waiting blocks took no memory of their own
    m_Allocator.FrameMaintenance(true);
    EXPECT_EQ(0u, m_Allocator.GetNumberOfAllocations());
    EXPECT_TRUE(m_Allocator.CheckIntegrity());
}
