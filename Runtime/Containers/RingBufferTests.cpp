#include "Runtime/Containers/RingBuffer.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct Triple
{
    uint32_t a, b, c;
};
}

TEST(RingBufferBlock, CapacityIsTheNextPowerOfTwo)
{
    struct Case { uint32_t requested, capacity; };
    const Case cases[] = { { 4096, 4096 }, { 3000, 4096 }, { 1, 1 }, { 5, 8 } };
    for (const Case& c : cases)
    {
        RingBuffer::Block block;
        ASSERT_TRUE(block.Init(kMemDefault, c.requested));
        EXPECT_EQ(c.capacity, block.capacity);
        EXPECT_TRUE(block.owned);
        EXPECT_EQ(0u, block.writeCounter.load());
        EXPECT_EQ(nullptr, block.next.load());
        block.Free();
    }
}

TEST(RingBufferBlock, ZeroSizeIsRefused)
{
    RingBuffer::Block block;
    EXPECT_FALSE(block.Init(kMemDefault, 0));
}

TEST(RingBuffer, FullTailChainsABlockAsLargeAsTheRing)
{
    RingBuffer ring(-1, 16, kMemDefault);
    EXPECT_EQ(16u, ring.GetTotalCapacity());
    for (uint32_t i = 0; i < 4; ++i)
        ASSERT_TRUE(ring.Push(&i, 4));
    EXPECT_EQ(32u, ring.GetTotalCapacity());
    for (uint32_t i = 4; i < 12; ++i)
        ASSERT_TRUE(ring.Push(&i, 4));
    EXPECT_EQ(64u, ring.GetTotalCapacity());
    EXPECT_EQ(48u, ring.GetUsedSize());

    for (uint32_t i = 0; i < 12; ++i)
    {
        uint32_t value = 99;
        ASSERT_TRUE(ring.Pop(&value, 4));
        EXPECT_EQ(i, value);
    }
    uint32_t value;
    EXPECT_FALSE(ring.Pop(&value, 4));
    EXPECT_EQ(0u, ring.GetUsedSize());
    EXPECT_EQ(32u, ring.GetTotalCapacity()) << "drained blocks behind the tail are released";
}

TEST(RingBuffer, PushBeyondTheLimitFailsAndChangesNothing)
{
    RingBuffer ring(8, 64, kMemDefault);
    const uint32_t value = 1;
    ASSERT_TRUE(ring.Push(&value, 4));
    ASSERT_TRUE(ring.Push(&value, 4));
    EXPECT_FALSE(ring.Push(&value, 4));
    EXPECT_EQ(8u, ring.GetUsedSize());
    uint32_t out;
    ASSERT_TRUE(ring.Pop(&out, 4));
    EXPECT_TRUE(ring.Push(&value, 4));
}

TEST(RingBuffer, BlockAtItsLimitDoesNotGrow)
{
    RingBuffer ring(16, 16, kMemDefault);
    for (uint32_t i = 0; i < 4; ++i)
        ASSERT_TRUE(ring.Push(&i, 4));
    EXPECT_EQ(16u, ring.GetTotalCapacity());
    EXPECT_FALSE(ring.Push(&ring, 4));
}

TEST(RingBuffer, TwelveByteValuesNeverSplitAcrossABlockEnd)
{
    // 12 does not divide any block size: values skip the end of a block instead of splitting.
    RingBuffer ring(-1, 16, kMemDefault);
    uint32_t next = 0, expected = 0;
    for (int round = 0; round < 200; ++round)
    {
        for (int i = 0; i < 3; ++i, ++next)
        {
            const Triple t = { next, next * 3, ~next };
            ASSERT_TRUE(ring.Push(&t, sizeof(t))) << next;
        }
        for (int i = 0; i < 2; ++i, ++expected)
        {
            Triple t;
            ASSERT_TRUE(ring.Pop(&t, sizeof(t)));
            ASSERT_EQ(expected, t.a);
            ASSERT_EQ(expected * 3, t.b);
            ASSERT_EQ(~expected, t.c);
        }
    }
    EXPECT_EQ(12u * (next - expected), ring.GetUsedSize());
}

TEST(RingBuffer, OneProducerOneConsumerKeepOrder)
{
    RingBuffer ring(4096, 64, kMemDefault);
    const uint32_t kCount = 200000;
    std::atomic<bool> failed(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);

    std::thread producer([&]
    {
        for (uint32_t i = 0; i < kCount && !failed; )
        {
            if (ring.Push(&i, 4))
                ++i;
            else if (std::chrono::steady_clock::now() > deadline)
                failed = true;
            else
                std::this_thread::yield();
        }
    });

    uint32_t expected = 0;
    while (expected < kCount && !failed)
    {
        uint32_t value;
        if (ring.Pop(&value, 4))
        {
            if (value != expected)
                failed = true;
            ++expected;
        }
        else if (std::chrono::steady_clock::now() > deadline)
            failed = true;
        else
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(kCount, expected);
    EXPECT_LE(ring.GetTotalCapacity(), 8192u);
}

TEST(RingBuffer, FreeBlocksEmptiesTheRing)
{
    RingBuffer ring(-1, 8, kMemDefault);
    for (uint32_t i = 0; i < 10; ++i)
        ring.Push(&i, 4);
    ring.FreeBlocks();
    EXPECT_EQ(0u, ring.GetTotalCapacity());
    uint32_t value;
    EXPECT_FALSE(ring.Pop(&value, 4));
    EXPECT_FALSE(ring.Push(&value, 4));
}
