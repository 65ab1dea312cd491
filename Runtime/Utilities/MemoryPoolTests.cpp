/*
 * Checks the pool's size arithmetic, the order in which blocks are reused, growth by bubbles and
 * the release of memory. Most tests build a local pool and read the bubble count to see when
 * memory was really requested, with block and bubble sizes chosen so that the boundary falls at a
 * known allocation. The last test instead goes through the static list, from creation to joint
 * destruction.
 */
#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

TEST(MemoryPool, SizesAreRoundedAsConstructed)
{
    struct Case { int blockSize, bubbleSize, expectedBlock, expectedBubble, expectedBlocksPerBubble; };
    // In the last row 4096 is already a whole bubble but too small for a 5000-byte block, so the
    // block size is rounded up instead, to 8192, which holds one block.
    const Case cases[] = {
        { 1, 1, 8, 4096, 512 },             // blocks hold a pointer: at least 8 bytes here
        { 40, 0x8000, 40, 0x8000, 819 },
        { 16, 4097, 16, 8192, 512 },
        { 5000, 4096, 5000, 8192, 1 },      // a bubble never smaller than one block
    };
    for (const Case& c : cases)
    {
        MemoryPool pool(false, "test", c.blockSize, c.bubbleSize);
        EXPECT_EQ(c.expectedBlock, pool.GetBlockSize()) << c.blockSize;
        EXPECT_EQ(c.expectedBubble, pool.GetBubbleSize()) << c.blockSize;
        EXPECT_EQ(c.expectedBlocksPerBubble, pool.GetBlocksPerBubble()) << c.blockSize;
        EXPECT_EQ(0u, pool.GetAllocatedBytes());
    }
}

TEST(MemoryPool, AllocatedBytesCountWholeBlocksOnly)
{
    MemoryPool pool(false, "test", 40, 0x8000);
    ASSERT_NE(nullptr, pool.Allocate());
    // 819 blocks of 40 bytes make 32760; the 8 bytes left at the end of the bubble are not
    // counted.
    EXPECT_EQ(32760u, pool.GetAllocatedBytes());
    EXPECT_EQ(kMemPoolAlloc.identifier, pool.GetAllocLabel().identifier);
}

TEST(MemoryPool, RequestsUpToTheBlockSizeAreServed)
{
    MemoryPool pool(false, "test", 40, 4096);
    EXPECT_NE(nullptr, pool.Allocate(0));
    EXPECT_NE(nullptr, pool.Allocate(40));
    EXPECT_EQ(nullptr, pool.Allocate(41));
    // The refused request for 41 bytes returns before the free list is looked at, so it adds no
    // bubble.
    EXPECT_EQ(1u, pool.GetBubbleCount());
}

TEST(MemoryPoolDeathTest, OversizedRequestIsLogged)
{
    // The statement runs in a child process, so the captured output and the exit do not disturb
    // the other tests. Exit code 0 needs both the null result and the logged message.
    EXPECT_EXIT(
        {
            testing::internal::CaptureStdout();
            MemoryPool pool(false, "test", 40, 4096);
            void* block = pool.Allocate(41);
            const std::string log = testing::internal::GetCapturedStdout();
            const bool logged = log.find("requested larger amount than block size! requested: 41, blocksize: 40") != std::string::npos;
            std::exit(block == nullptr && logged ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MemoryPool, FreedBlockIsReusedFirst)
{
    MemoryPool pool(false, "test", 32, 4096);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    // The list is last in, first out: a goes in front of the blocks not yet used, so the next
    // request returns it.
    pool.Deallocate(a);
    EXPECT_EQ(a, pool.Allocate());
    pool.Deallocate(b);
    pool.Deallocate(nullptr);
    EXPECT_EQ(b, pool.Allocate());
}

TEST(MemoryPool, EveryBlockIsDistinctAndUsableAcrossBubbles)
{
    MemoryPool pool(false, "test", 24, 4096);
    // 4096 / 24 gives 170 blocks, so 343 requests fill two bubbles and take three blocks from a
    // third.
    const int blocks = pool.GetBlocksPerBubble() * 2 + 3;
    std::set<void*> seen;
    for (int i = 0; i < blocks; ++i)
    {
        void* block = pool.Allocate();
        ASSERT_NE(nullptr, block);
        // Filling the whole block overwrites its free-list link, which is harmless because
        // Allocate has already read it. A block overlapping one still on the list would damage
        // that list and show up in later rounds.
        std::memset(block, i & 0xFF, 24);
        EXPECT_TRUE(seen.insert(block).second);
    }
    EXPECT_EQ(3u, pool.GetBubbleCount());
}

TEST(MemoryPool, BlockLargerThanTheRequestedBubbleFitsInIt)
{
    // The bubble becomes 8192 bytes and holds one block, so the second request needs a second
    // bubble.
    MemoryPool pool(false, "test", 5000, 4096);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    std::memset(a, 1, 5000);
    std::memset(b, 2, 5000);
    EXPECT_EQ(2u, pool.GetBubbleCount());
}

TEST(MemoryPool, PreallocateAddsOneBubbleMoreThanTheBytesFill)
{
    MemoryPool zero(false, "test", 40, 0x8000);
    zero.PreallocateMemory(0);
    EXPECT_EQ(1u, zero.GetBubbleCount());

    MemoryPool exact(false, "test", 40, 0x8000);
    // 32760 is exactly one bubble's usable bytes: the quotient is 1 and one more is added.
    exact.PreallocateMemory(32760);
    EXPECT_EQ(2u, exact.GetBubbleCount());

    MemoryPool negative(false, "test", 40, 0x8000);
    // -100000 / 32760 truncates to -3, and a negative quotient adds nothing.
    negative.PreallocateMemory(-100000);
    EXPECT_EQ(0u, negative.GetBubbleCount());
}

TEST(MemoryPool, WithoutAutomaticAllocationAnEmptyPoolReturnsNull)
{
    MemoryPool pool(false, "test", 2048, 4096);
    pool.SetAllocateMemoryAutomatically(false);
    EXPECT_EQ(nullptr, pool.Allocate());
    // Preallocating works even with automatic growth off. Its one bubble holds two blocks of 2048
    // bytes, so the third request finds the list empty.
    pool.PreallocateMemory(0);
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_EQ(nullptr, pool.Allocate()) << "the flag is restored after preallocating";
}

TEST(MemoryPool, DeallocateAllStartsAFreshBubble)
{
    MemoryPool pool(false, "test", 64, 4096);
    // A bubble holds 4096 / 64 = 64 blocks, so 100 requests need two.
    for (int i = 0; i < 100; ++i)
        pool.Allocate();
    EXPECT_EQ(2u, pool.GetBubbleCount());
    pool.DeallocateAll();
    EXPECT_EQ(0u, pool.GetBubbleCount());
    EXPECT_EQ(0u, pool.GetAllocatedBytes());
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_EQ(1u, pool.GetBubbleCount());
}

TEST(MemoryPool, StaticPoolsAreDestroyedTogether)
{
    MemoryPool::StaticInitialize(nullptr);
    ASSERT_TRUE(MemoryPool::HasStaticMemoryPoolList());
    for (int i = 0; i < 3; ++i)
    {
        // The pool must be made under kMemPoolAlloc, the label StaticDestroy deletes it with. Each
        // one allocates a block first, so that there is a bubble to release too.
        MemoryPool* pool = TOLVA_NEW(MemoryPool, kMemPoolAlloc)(false, "mempoolalloc", 16 * (i + 1), 0x8000, kMemPoolAlloc, 16);
        ASSERT_NE(nullptr, pool->Allocate());
        MemoryPool::RegisterStaticMemoryPool(pool);
    }
    // The leak checker fails the test if a pool or a bubble survives.
    MemoryPool::StaticDestroy(nullptr);
    EXPECT_FALSE(MemoryPool::HasStaticMemoryPoolList());
}
