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

TEST_F(DualThread, DeferredQueueGrowsInDoublingSteps)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 300; ++i)
        blocks.push_back(m_Allocator.Allocate(200, 16));
    std::vector<size_t> capacities;
    OnWorker([&] {
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            m_Allocator.Deallocate(blocks[i]);
            if (i == 0 || i == 128 || i == 256)
                capacities.push_back(m_Allocator.GetDeferredCapacity());
        }
    });
    EXPECT_EQ((std::vector<size_t>{128, 256, 512}), capacities);
    m_Allocator.FrameMaintenance(true);
    EXPECT_EQ(0u, m_Allocator.GetDeferredCapacity());
    EXPECT_EQ(0u, m_MainHeap.GetNumberOfAllocations());
    EXPECT_EQ(0u, m_ThreadHeap.GetNumberOfAllocations());
}

// The main thread takes the filled array and leaves its spare in the queue, so the worker's next
// blocks go into another array; nothing is lost and cleanup frees both arrays.
TEST_F(DualThread, EmptyingTheQueueSwapsInTheSpareArray)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 132; ++i)
        blocks.push_back(m_Allocator.Allocate(200, 16));
    OnWorker([&] {
        for (size_t i = 0; i < 130; ++i)
            m_Allocator.Deallocate(blocks[i]);
    });
    EXPECT_EQ(130u, m_Allocator.GetDeferredCount());
    EXPECT_EQ(256u, m_Allocator.GetDeferredCapacity());   // 128, then doubled at the 129th

    m_Allocator.FrameMaintenance(false);
    EXPECT_EQ(0u, m_Allocator.GetDeferredCount());
    EXPECT_EQ(0u, m_Allocator.GetDeferredCapacity());     // no spare yet
    EXPECT_EQ(2u, m_MainHeap.GetNumberOfAllocations());

    OnWorker([&] { m_Allocator.Deallocate(blocks[130]); });
    EXPECT_EQ(128u, m_Allocator.GetDeferredCapacity());   // a fresh array
    m_Allocator.FrameMaintenance(false);
    EXPECT_EQ(256u, m_Allocator.GetDeferredCapacity());   // the first array again
    EXPECT_EQ(1u, m_MainHeap.GetNumberOfAllocations());

    OnWorker([&] { m_Allocator.Deallocate(blocks[131]); });
    EXPECT_EQ(1u, m_Allocator.GetDeferredCount());
    EXPECT_EQ(2u, m_ThreadHeap.GetNumberOfAllocations()); // the queued array and the spare
    m_Allocator.FrameMaintenance(true);
    EXPECT_EQ(0u, m_MainHeap.GetNumberOfAllocations());
    EXPECT_EQ(0u, m_ThreadHeap.GetNumberOfAllocations());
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
    EXPECT_EQ(1u, m_Allocator.GetNumberOfAllocations()); // the queue's own array, in the thread heap
    m_Allocator.FrameMaintenance(true);
    EXPECT_EQ(0u, m_Allocator.GetNumberOfAllocations());
    EXPECT_TRUE(m_Allocator.CheckIntegrity());
}
