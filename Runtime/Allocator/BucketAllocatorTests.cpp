#include "Runtime/Allocator/BucketAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
const size_t kLargeBlockSize = 1024 * 1024;

class Buckets : public testing::Test
{
protected:
    BucketAllocator m_Allocator{"TEST_BUCKET", 16, 8, kLargeBlockSize, 1, GetMemoryManager()};
};
}

TEST_F(Buckets, RequestsGoToTheirSizeClass)
{
    const struct
    {
        size_t size;
        size_t bucketSize;
    } cases[] = {{0, 16}, {1, 16}, {16, 16}, {17, 32}, {100, 112}, {128, 128}};
    for (const auto& c : cases)
    {
        void* block = m_Allocator.Allocate(c.size, 16);
        ASSERT_NE(nullptr, block) << c.size;
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16);
        EXPECT_EQ(c.bucketSize, m_Allocator.GetPtrSize(block));
        EXPECT_EQ(c.size, m_Allocator.GetRequestedPtrSize(block));
        EXPECT_TRUE(m_Allocator.Contains(block));
        EXPECT_EQ(nullptr, *m_Allocator.GetProfilerHeader(block));
        m_Allocator.Deallocate(block);
    }
    EXPECT_EQ(6, m_Allocator.GetBucketIndex(100));
    EXPECT_EQ(nullptr, m_Allocator.Allocate(129, 16));
    EXPECT_EQ(nullptr, m_Allocator.Allocate(16, 32));
    int local;
    EXPECT_FALSE(m_Allocator.Contains(&local));
    EXPECT_FALSE(m_Allocator.TryDeallocate(&local));
}

TEST_F(Buckets, StatisticsFollowLiveBlocks)
{
    void* a = m_Allocator.Allocate(10, 16);
    void* b = m_Allocator.Allocate(100, 16);
    EXPECT_EQ(16u + 112u, m_Allocator.GetAllocatedMemorySize());
    EXPECT_EQ(2u, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(kLargeBlockSize, m_Allocator.GetReservedMemorySize());
    m_Allocator.Deallocate(a);
    EXPECT_EQ(112u, m_Allocator.GetAllocatedMemorySize());
    EXPECT_EQ(16u + 112u, m_Allocator.GetPeakAllocatedMemorySize());
    m_Allocator.Deallocate(b);
}

TEST_F(Buckets, ReallocateStaysInPlaceWithinTheBucket)
{
    char* block = static_cast<char*>(m_Allocator.Allocate(20, 16));
    std::memset(block, 9, 20);
    EXPECT_EQ(block, m_Allocator.Reallocate(block, 32, 16));
    EXPECT_EQ(32u, m_Allocator.GetRequestedPtrSize(block));
    char* moved = static_cast<char*>(m_Allocator.Reallocate(block, 100, 16));
    EXPECT_NE(block, moved);
    EXPECT_EQ(112u, m_Allocator.GetPtrSize(moved));
    EXPECT_EQ(9, moved[19]);
    EXPECT_EQ(nullptr, m_Allocator.Reallocate(moved, 0, 16));
    EXPECT_EQ(0u, m_Allocator.GetNumberOfAllocations());
}

TEST_F(Buckets, ExhaustedLargeBlockStopsGrowth)
{
    std::vector<void*> blocks;
    while (void* block = m_Allocator.Allocate(128, 16))
    {
        blocks.push_back(block);
        ASSERT_LT(blocks.size(), kLargeBlockSize / 128);
    }
    // Every carved sub-block went to the 128-byte bucket; nothing is left for the others.
    EXPECT_GT(blocks.size(), kLargeBlockSize / 160);
    EXPECT_EQ(nullptr, m_Allocator.Allocate(16, 16));
    m_Allocator.Deallocate(blocks.back());
    EXPECT_EQ(blocks.back(), m_Allocator.Allocate(120, 16));
    for (void* block : blocks)
        m_Allocator.Deallocate(block);
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
}

TEST(BucketAllocator, EightThreadsShareTheFreeListsWithoutOverlap)
{
    BucketAllocator allocator("TEST_BUCKET", 16, 8, 16 * 1024 * 1024, 1, GetMemoryManager());
    std::atomic<int> corrupted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            std::vector<unsigned char*> live;
            for (int i = 0; i < 20000; ++i)
            {
                const size_t size = 1 + (i * 13 + t) % 128;
                unsigned char* block = static_cast<unsigned char*>(allocator.Allocate(size, 16));
                if (block == nullptr)
                {
                    ++corrupted;
                    continue;
                }
                std::memset(block, t + 1, size);
                live.push_back(block);
                if (live.size() > 32)
                {
                    unsigned char* old = live[i % live.size()];
                    const size_t oldSize = allocator.GetRequestedPtrSize(old);
                    for (size_t b = 0; b < oldSize; ++b)
                        if (old[b] != t + 1)
                        {
                            ++corrupted;
                            break;
                        }
                    allocator.Deallocate(old);
                    live[i % live.size()] = live.back();
                    live.pop_back();
                }
            }
            for (unsigned char* block : live)
                allocator.Deallocate(block);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, corrupted.load());
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

TEST_F(Buckets, BlocksFreedOnAnotherThreadKeepTheCountsRight)
{
    std::vector<void*> blocks;
    std::thread maker([&] {
        for (int i = 0; i < 100; ++i)
            blocks.push_back(m_Allocator.Allocate(48, 16));
    });
    maker.join();
    EXPECT_EQ(100u, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(100u * 48u, m_Allocator.GetAllocatedMemorySize());
    for (void* block : blocks)
        m_Allocator.Deallocate(block);
    EXPECT_EQ(0u, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
    EXPECT_GE(m_Allocator.GetPeakAllocatedMemorySize(), 100u * 48u);
}

TEST_F(Buckets, ElementsCachedByAnEndedThreadReturnToTheSharedLists)
{
    // Every element of the large block is in use; another thread frees them all and ends.
    std::vector<void*> blocks;
    while (void* block = m_Allocator.Allocate(128, 16))
        blocks.push_back(block);
    std::thread freer([&] {
        for (void* block : blocks)
            m_Allocator.Deallocate(block);
    });
    freer.join();
    EXPECT_EQ(0u, m_Allocator.GetNumberOfAllocations());
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        blocks[i] = m_Allocator.Allocate(128, 16);
        ASSERT_NE(nullptr, blocks[i]) << i << " of " << blocks.size();
    }
    EXPECT_EQ(nullptr, m_Allocator.Allocate(128, 16));
    for (void* block : blocks)
        m_Allocator.Deallocate(block);
}
