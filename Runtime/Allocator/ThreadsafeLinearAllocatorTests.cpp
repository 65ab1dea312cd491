/*
 * Exercises the linear allocator first from one thread, then from many. The single-threaded cases
 * fix the header contents, resizing, the way into and out of overflow, and block reuse, with sizes
 * chosen so that the block each request lands in can be computed. The threaded cases fill every
 * request with a pattern and look for foreign values when it is freed, since two overlapping
 * ranges would overwrite each other. Most cases end by checking that counters are back at zero.
 */
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
const size_t kBlockSize = 64 * 1024;
const int kMaxBlocks = 4;

// The test framework builds a new fixture for each test, so every case starts with one empty block
// as current.
class JobAllocator : public testing::Test
{
protected:
    ThreadsafeLinearAllocator m_Allocator{kBlockSize, kMaxBlocks, "TEST_TEMP_JOB", GetMemoryManager()};
};
}

TEST_F(JobAllocator, HeaderKeepsSizeAndAlignment)
{
    // Each pass frees its block, but the used bytes stay, so the next pass starts at an offset
    // that is not a multiple of its alignment and the rounding is really tested.
    for (size_t alignment : {16, 64, 256})
    {
        void* block = m_Allocator.Allocate(100, alignment);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
        EXPECT_EQ(100u, m_Allocator.GetPtrSize(block));
        EXPECT_EQ(0xCACEF00Du, reinterpret_cast<uint32_t*>(block)[-1]);
        EXPECT_TRUE(m_Allocator.Contains(block));
        EXPECT_TRUE(m_Allocator.TryDeallocate(block));
    }
    EXPECT_EQ(nullptr, m_Allocator.GetProfilerHeader(nullptr));
}

TEST_F(JobAllocator, ShrinkingKeepsTheBlockAndItsSize)
{
    void* block = m_Allocator.Allocate(1000, 16);
    EXPECT_EQ(block, m_Allocator.Reallocate(block, 10, 16));
    // The stored size is still 1000 after shrinking to 10, so all 1000 bytes may be written below.
    EXPECT_EQ(1000u, m_Allocator.GetPtrSize(block));
    std::memset(block, 3, 1000);
    char* grown = static_cast<char*>(m_Allocator.Reallocate(block, 3000, 16));
    EXPECT_NE(block, grown);
    // Byte 999 is the last of the old contents, so the move must have carried over the full stored
    // size, not the 10 last asked for.
    EXPECT_EQ(3, grown[999]);
    m_Allocator.Deallocate(grown);
}

TEST_F(JobAllocator, RequestsOfABlockOrMoreOverflowAtOnce)
{
    // With header and padding this needs 65567 bytes, more than the 65536 of a block. It goes to
    // overflow without trying a bump, which is why block 0 is still current.
    void* big = m_Allocator.Allocate(kBlockSize, 16);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(1, m_Allocator.GetOverflowCount());
    EXPECT_EQ(0, m_Allocator.GetCurrentBlockIndex());
    EXPECT_TRUE(m_Allocator.Contains(big));
    std::memset(big, 1, kBlockSize);
    m_Allocator.Deallocate(big);
    EXPECT_EQ(0, m_Allocator.GetOverflowCount());
}

TEST_F(JobAllocator, BusyBlocksOverflowUntilOneEmpties)
{
    // Four blocks of two live allocations each, then every request overflows.
    std::vector<void*> blocks;
    // Each request reserves 32668 + 31 = 32699 bytes. Two take 65398 of 65536 and a third does not
    // fit, so entries 2k and 2k + 1 of the vector lie in block k.
    for (int i = 0; i < 2 * kMaxBlocks; ++i)
        blocks.push_back(m_Allocator.Allocate(kBlockSize / 2 - 100, 16));
    EXPECT_EQ(kMaxBlocks, m_Allocator.GetBlockCount());
    EXPECT_EQ(kMaxBlocks * kBlockSize, m_Allocator.GetReservedMemorySize());
    // Needs 1031 bytes where 138 are left. The other three blocks are busy and the limit of four
    // is reached, so the allocator enters overflow state.
    void* overflow1 = m_Allocator.Allocate(1000, 16);
    void* overflow2 = m_Allocator.Allocate(10, 16);
    EXPECT_EQ(-1, m_Allocator.GetCurrentBlockIndex());
    EXPECT_EQ(2, m_Allocator.GetOverflowCount());
    EXPECT_TRUE(m_Allocator.Contains(overflow1));

    // Emptying block 1 makes it current again.
    m_Allocator.Deallocate(blocks[2]);
    // Block 1 still holds blocks[3], so one free is not enough to leave overflow state.
    EXPECT_EQ(-1, m_Allocator.GetCurrentBlockIndex());
    m_Allocator.Deallocate(blocks[3]);
    EXPECT_EQ(1, m_Allocator.GetCurrentBlockIndex());
    void* again = m_Allocator.Allocate(1000, 16);
    // The count is unchanged because the new request came from block 1; the two earlier overflow
    // requests are still live.
    EXPECT_EQ(2, m_Allocator.GetOverflowCount());
    m_Allocator.Deallocate(again);
    m_Allocator.Deallocate(overflow1);
    m_Allocator.Deallocate(overflow2);
    EXPECT_EQ(0, m_Allocator.GetOverflowCount());
    for (size_t i = 0; i < blocks.size(); ++i)
        if (i != 2 && i != 3)
            m_Allocator.Deallocate(blocks[i]);
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
}

TEST_F(JobAllocator, EmptiedBlocksAreReusedBeforeNewOnesAreMade)
{
    for (int round = 0; round < 20; ++round)
    {
        std::vector<void*> blocks;
        // A request reserves 8223 bytes, so seven fit in a block and a round of ten needs parts of
        // two or three. As every round frees everything, the blocks it is not using can be reset,
        // and a fourth is never made.
        for (int i = 0; i < 10; ++i)
            blocks.push_back(m_Allocator.Allocate(kBlockSize / 8, 16));
        for (void* block : blocks)
            m_Allocator.Deallocate(block);
    }
    EXPECT_LE(m_Allocator.GetBlockCount(), 3);
    EXPECT_EQ(0, m_Allocator.GetOverflowCount());
}

// Each thread writes its own number and holds at most nine requests of up to 3015 bytes at a time,
// freeing the oldest first.
TEST_F(JobAllocator, ThreadsShareItWithoutOverlap)
{
    std::vector<std::thread> threads;
    std::atomic<int> corrupted{0};
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            std::vector<unsigned char*> live;
            for (int i = 0; i < 2000; ++i)
            {
                const size_t size = 16 + (i * 37 + t * 11) % 3000;
                unsigned char* block = static_cast<unsigned char*>(m_Allocator.Allocate(size, 16));
                std::memset(block, t, size);
                live.push_back(block);
                if (live.size() > 8)
                {
                    unsigned char* old = live.front();
                    // The size is read back from the header, so a damaged header would also upset
                    // the check.
                    const size_t oldSize = m_Allocator.GetPtrSize(old);
                    for (size_t b = 0; b < oldSize; ++b)
                        if (old[b] != t)
                        {
                            ++corrupted;
                            break;
                        }
                    m_Allocator.Deallocate(old);
                    live.erase(live.begin());
                }
            }
            for (unsigned char* block : live)
                m_Allocator.Deallocate(block);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, corrupted.load());
    // This counts live overflow requests, so zero shows that all were returned, not that none was
    // made.
    EXPECT_EQ(0, m_Allocator.GetOverflowCount());
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
}

TEST(JobAllocatorStress, SmallBlocksRecycledUnderContentionNeverOverlap)
{
    // Blocks of 2 KiB hold a handful of requests each, so that threads change and recycle blocks
    // all the time. Every request is filled with a tag of its own and checked when freed: a block
    // handed out twice shows as a foreign tag.
    ThreadsafeLinearAllocator allocator(2048, 8, "TEST_TEMP_JOB_STRESS", GetMemoryManager());
    const int kThreads = 16;
    const int kRequests = 1500;
    std::atomic<int> overlaps{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            struct Live
            {
                uint32_t* words;
                size_t count;
                uint32_t tag;
            };
            std::vector<Live> live;
            // A different fixed seed per thread makes its sizes the same on every run; only the
            // interleaving varies.
            uint32_t seed = 2654435761u * static_cast<uint32_t>(t + 1);
            for (int i = 0; i < kRequests; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                // Gives 1 to 48 words, at most 192 bytes, or 223 with header and padding, so at
                // least nine requests fit in a block.
                const size_t count = 1 + (seed >> 24) % 48;
                uint32_t* words = static_cast<uint32_t*>(allocator.Allocate(count * sizeof(uint32_t), 16));
                if (words == nullptr)
                {
                    ++failures;
                    continue;
                }
                // The thread number sits above bit 24 and the request number stays below 1500, so
                // no two requests share a tag.
                const uint32_t tag = (static_cast<uint32_t>(t) << 24) | static_cast<uint32_t>(i);
                for (size_t w = 0; w < count; ++w)
                    words[w] = tag;
                live.push_back({words, count, tag});
                // Keep up to three requests alive, freeing the oldest first or, now and then, all.
                while (live.size() > 3 || (!live.empty() && (seed & 0x700) == 0))
                {
                    const Live old = live.front();
                    for (size_t w = 0; w < old.count; ++w)
                        if (old.words[w] != old.tag)
                        {
                            ++overlaps;
                            break;
                        }
                    allocator.Deallocate(old.words);
                    live.erase(live.begin());
                }
            }
            for (const Live& old : live)
                allocator.Deallocate(old.words);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The counters are read only after the joins, when no thread can still change them.
    EXPECT_EQ(0, overlaps.load());
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, allocator.GetOverflowCount());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}
