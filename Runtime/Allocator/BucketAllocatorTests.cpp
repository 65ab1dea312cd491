#include "Runtime/Allocator/BucketAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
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

// Threads that each run a body and meet at one step: the main thread waits for all of them to
// arrive, then lets them on and joins them (at the latest when the crew goes).
class Crew
{
public:
    ~Crew() { Finish(); }

    template <typename Body>
    void Start(int count, Body body)
    {
        for (int t = 0; t < count; ++t)
            m_Threads.emplace_back(body, t);
    }
    // Called by a crew thread: waits until the main thread lets the crew on.
    void Arrive()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        ++m_Arrived;
        m_Changed.notify_all();
        m_Changed.wait(lock, [&] { return m_Released; });
    }
    bool WaitForAll()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        return m_Changed.wait_for(lock, std::chrono::minutes(2), [&] { return m_Arrived == static_cast<int>(m_Threads.size()); });
    }
    void Finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Released = true;
            m_Changed.notify_all();
        }
        for (std::thread& thread : m_Threads)
            if (thread.joinable())
                thread.join();
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<std::thread> m_Threads;
    int m_Arrived = 0;
    bool m_Released = false;
};

const uintptr_t kLineSize = 64;

// The cache lines an element covers: its header and its bucket-sized block.
std::pair<uintptr_t, uintptr_t> LinesOf(const BucketAllocator& allocator, const void* block)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(block) - 16;
    const uintptr_t end = reinterpret_cast<uintptr_t>(block) + allocator.GetPtrSize(block);
    return {start / kLineSize, (end - 1) / kLineSize};
}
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

TEST_F(Buckets, FiguresLeaveOutTheBlocksACacheInFrontHolds)
{
    // A cache in front of the allocator keeps a freed block without freeing it here: the figures
    // count it as freed (the peak keeps it), and never drop below zero while both change.
    void* a = m_Allocator.Allocate(10, 16);
    void* b = m_Allocator.Allocate(100, 16);
    BaseAllocator::HeldBlocks held = {112, 0, 1};
    m_Allocator.SetHeldBlocksQuery([](const BaseAllocator&, const void* context) { return *static_cast<const BaseAllocator::HeldBlocks*>(context); },
                                   &held);
    EXPECT_EQ(16u, m_Allocator.GetAllocatedMemorySize());
    EXPECT_EQ(1u, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(16u + 112u, m_Allocator.GetPeakAllocatedMemorySize());
    held = {1000, 0, 5};
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, m_Allocator.GetNumberOfAllocations());
    m_Allocator.SetHeldBlocksQuery(nullptr, nullptr);
    EXPECT_EQ(16u + 112u, m_Allocator.GetAllocatedMemorySize());
    m_Allocator.Deallocate(a);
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

TEST(BucketAllocator, BlocksOfEveryLargeBlockAreKnownAsItsOwn)
{
    // Small large blocks, so that the buckets grow into the later ones.
    const size_t largeBlockSize = 64 * 1024;
    BucketAllocator allocator("TEST_BUCKET", 16, 8, largeBlockSize, 3, GetMemoryManager());
    std::vector<void*> blocks;
    while (void* block = allocator.Allocate(128, 16))
    {
        blocks.push_back(block);
        ASSERT_LT(blocks.size(), 3 * largeBlockSize / 128);
    }
    EXPECT_EQ(3 * largeBlockSize, allocator.GetReservedMemorySize());
    // More than two large blocks' worth of 16 KB sub-blocks of 144-byte elements could hold.
    const size_t elementsPerSubBlock = (BucketAllocator::kSubBlockSize - BucketAllocator::kSubBlockHeader) / 144;
    EXPECT_GT(blocks.size(), 2 * (largeBlockSize / BucketAllocator::kSubBlockSize) * elementsPerSubBlock);
    for (void* block : blocks)
        ASSERT_TRUE(allocator.Contains(block));
    std::vector<char> outside(256);
    int local;
    EXPECT_FALSE(allocator.Contains(outside.data()));
    EXPECT_FALSE(allocator.Contains(&local));
    EXPECT_FALSE(allocator.Contains(nullptr));
    for (void* block : blocks)
        allocator.Deallocate(block);
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}

TEST(BucketAllocator, TheBucketTableNamesEachTabledBlocksBucket)
{
    // Two large blocks of four sub-blocks at most: the buckets, taken in turn, carve their
    // sub-blocks in turn until both blocks are full, and only the first one is tabled.
    const size_t largeBlockSize = 64 * 1024;
    BucketAllocator allocator("TEST_BUCKET", 16, 8, largeBlockSize, 2, GetMemoryManager());
    const uintptr_t start = allocator.GetTabledSubBlocksStart();
    const size_t tabled = allocator.GetTabledSubBlocksSize();
    EXPECT_EQ(0u, start % BucketAllocator::kSubBlockSize);
    EXPECT_GE(tabled, 3 * size_t(BucketAllocator::kSubBlockSize));
    EXPECT_LE(tabled, largeBlockSize);
    std::vector<void*> blocks;
    size_t tabledBlocks = 0;
    std::set<int> tabledBuckets;
    for (bool grew = true; grew;)
    {
        grew = false;
        for (size_t size = 9; size <= 128; size += 16) // one request in each bucket, 9 B to 121 B
        {
            void* block = allocator.Allocate(size, 16);
            if (block == nullptr)
                continue;
            grew = true;
            blocks.push_back(block);
            const uintptr_t offset = reinterpret_cast<uintptr_t>(block) - start;
            if (offset >= tabled)
                continue;
            const int bucket = static_cast<int>(size / 16); // 16-byte buckets: 9 - 16 B is bucket 0
            ASSERT_EQ(bucket, allocator.GetSubBlockBuckets()[offset / BucketAllocator::kSubBlockSize]) << size;
            ++tabledBlocks;
            tabledBuckets.insert(bucket);
        }
    }
    EXPECT_GE(tabledBuckets.size(), 3u);
    EXPECT_GT(tabledBlocks, 0u);
    EXPECT_LT(tabledBlocks, blocks.size()); // the second large block's blocks lie outside the table
    for (void* block : blocks)
        allocator.Deallocate(block);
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

TEST_F(Buckets, ThreadsAllocatingAtOnceNeverShareACacheLine)
{
    const int kThreads = 8;
    const int kEach = 200; // blocks of each size a thread takes: well inside the large block
    const size_t sizes[] = {8, 40, 100, 128};
    std::vector<std::vector<void*>> blocks(kThreads);
    Crew crew;
    crew.Start(kThreads, [&](int t) {
        for (int i = 0; i < kEach; ++i)
            for (size_t size : sizes)
                blocks[t].push_back(m_Allocator.Allocate(size, 16));
        crew.Arrive();
        for (void* block : blocks[t])
            m_Allocator.Deallocate(block);
    });
    ASSERT_TRUE(crew.WaitForAll());

    // Every thread's blocks counted while the threads hold them (buckets of 16, 48, 112 and 128).
    const size_t bytes = kThreads * kEach * (16 + 48 + 112 + 128);
    EXPECT_EQ(size_t(kThreads) * kEach * 4, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(bytes, m_Allocator.GetAllocatedMemorySize());

    // No line holds blocks of two threads, nor a block and a sub-block's bucket size.
    std::map<uintptr_t, int> lineOwners;
    int shared = 0;
    int onHeaderLine = 0;
    for (int t = 0; t < kThreads; ++t)
    {
        for (void* block : blocks[t])
        {
            ASSERT_NE(nullptr, block);
            const std::pair<uintptr_t, uintptr_t> lines = LinesOf(m_Allocator, block);
            const uintptr_t headerLine = (reinterpret_cast<uintptr_t>(block) & ~uintptr_t(BucketAllocator::kSubBlockSize - 1)) / kLineSize;
            onHeaderLine += lines.first == headerLine;
            for (uintptr_t line = lines.first; line <= lines.second; ++line)
                shared += lineOwners.emplace(line, t).first->second != t;
        }
    }
    EXPECT_EQ(0, shared);
    EXPECT_EQ(0, onHeaderLine);

    crew.Finish();
    EXPECT_EQ(0u, m_Allocator.GetNumberOfAllocations());
    EXPECT_GE(m_Allocator.GetPeakAllocatedMemorySize(), bytes);
}

TEST_F(Buckets, ThreadsRacingToExhaustionGetEveryElementOnce)
{
    // The calling thread alone takes every 128-byte element the large block holds, then gives
    // them back, its cache too.
    std::set<void*> all;
    while (void* block = m_Allocator.Allocate(128, 16))
        all.insert(block);
    for (void* block : all)
        m_Allocator.Deallocate(block);
    m_Allocator.ThreadCleanup();

    const int kThreads = 6;
    std::vector<std::vector<void*>> blocks(kThreads);
    Crew crew;
    crew.Start(kThreads, [&](int t) {
        while (void* block = m_Allocator.Allocate(113 + t, 16))
            blocks[t].push_back(block);
        crew.Arrive();
        // Frees past the cache send the elements back through the shared lists; the rest
        // return when the thread ends.
        for (void* block : blocks[t])
            m_Allocator.Deallocate(block);
    });
    ASSERT_TRUE(crew.WaitForAll());
    std::set<void*> distinct;
    for (const std::vector<void*>& own : blocks)
        distinct.insert(own.begin(), own.end());
    EXPECT_EQ(all, distinct);
    size_t taken = 0;
    for (const std::vector<void*>& own : blocks)
        taken += own.size();
    EXPECT_EQ(all.size(), taken);
    crew.Finish();
    EXPECT_EQ(0u, m_Allocator.GetNumberOfAllocations());

    std::set<void*> again;
    for (size_t i = 0; i < all.size(); ++i)
    {
        void* block = m_Allocator.Allocate(128, 16);
        ASSERT_NE(nullptr, block) << i << " of " << all.size();
        again.insert(block);
    }
    EXPECT_EQ(all, again);
    EXPECT_EQ(nullptr, m_Allocator.Allocate(128, 16));
    for (void* block : again)
        m_Allocator.Deallocate(block);
}

TEST_F(Buckets, BlocksFreedOnAThreadStillRunningReachOtherThreadsPastItsCache)
{
    std::vector<void*> blocks;
    while (void* block = m_Allocator.Allocate(64, 16))
        blocks.push_back(block);
    ASSERT_GT(blocks.size(), size_t(4 * BucketAllocator::kCacheCapacity));

    Crew freer;
    freer.Start(1, [&](int) {
        for (void* block : blocks)
            m_Allocator.Deallocate(block);
        freer.Arrive();
    });
    ASSERT_TRUE(freer.WaitForAll());
    // All but what the freeing thread keeps in its cache is back on the shared lists.
    std::set<void*> again;
    while (void* block = m_Allocator.Allocate(64, 16))
        again.insert(block);
    EXPECT_LE(blocks.size() - again.size(), size_t(BucketAllocator::kCacheCapacity));
    EXPECT_EQ(again.size(), m_Allocator.GetNumberOfAllocations());

    // The rest comes back when the thread ends.
    freer.Finish();
    while (void* block = m_Allocator.Allocate(64, 16))
        again.insert(block);
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()), again);
    for (void* block : again)
        m_Allocator.Deallocate(block);
    EXPECT_EQ(0u, m_Allocator.GetNumberOfAllocations());
}
