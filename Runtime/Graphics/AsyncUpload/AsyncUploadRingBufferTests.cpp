#include "Runtime/Graphics/AsyncUpload/AsyncUploadRingBuffer.h"

#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One step on a ring of 100 bytes: reserve (size > 0) expecting an offset (-1: no room) and a
// reserved size, or give back the oldest range (size 0).
struct Step
{
    size_t size;
    long offset;
    size_t reserved;
};

TEST(AsyncUploadRingBuffer, HandsOutRangesInOrderAndWrapsWhenTheStartIsFree)
{
    const Step steps[] = {
        { 30, 0, 32 }, { 30, 32, 32 }, { 30, 64, 32 },
        { 10, -1, 0 },      // 4 bytes left at the end, the start still taken
        { 0, 0, 0 },        // the range at 0 comes back
        { 10, 0, 16 },      // wraps: the 4 skipped bytes belong to it
        { 20, 12, 20 },     // fills the gap up to the range at 32
        { 1, -1, 0 },       // full
        { 0, 0, 0 }, { 0, 0, 0 },
        { 40, 32, 40 },     // behind the ranges that wrapped
        { 32, -1, 0 },      // 24 bytes left before the wrapped range's skipped end
        { 24, 72, 24 },
        { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 },
        { 100, 0, 100 },    // everything given back: the next range starts at 0 again
    };
    AsyncUploadRingBuffer ring(kMemTempAlloc);
    ASSERT_TRUE(ring.Allocate(100));
    std::vector<size_t> taken;
    size_t index = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(index++);
        if (step.size == 0)
        {
            ASSERT_FALSE(taken.empty());
            ring.Release(taken.front());
            taken.erase(taken.begin());
            continue;
        }
        size_t reserved = 99;
        uint8_t* range = ring.Reserve(step.size, reserved);
        if (step.offset < 0)
        {
            EXPECT_EQ(nullptr, range);
            EXPECT_EQ(0u, reserved);
            continue;
        }
        ASSERT_NE(nullptr, range);
        EXPECT_EQ(step.offset, range - ring.GetData());
        EXPECT_EQ(step.reserved, reserved);
        taken.push_back(reserved);
    }
    EXPECT_EQ(100u, ring.GetUsedSize());
}

TEST(AsyncUploadRingBuffer, RefusesWhatItCannotEverHoldAndForgetsItsRangesWhenAllocatedAgain)
{
    AsyncUploadRingBuffer ring(kMemTempAlloc);
    size_t reserved = 0;
    EXPECT_EQ(nullptr, ring.Reserve(4, reserved));
    ASSERT_TRUE(ring.Allocate(64));
    EXPECT_EQ(nullptr, ring.Reserve(65, reserved));
    EXPECT_NE(nullptr, ring.Reserve(40, reserved));
    ASSERT_TRUE(ring.Allocate(128));
    EXPECT_EQ(128u, ring.GetCapacity());
    EXPECT_EQ(0u, ring.GetUsedSize());
    uint8_t* range = ring.Reserve(128, reserved);
    EXPECT_EQ(ring.GetData(), range);
    EXPECT_EQ(128u, reserved);
    ring.Free();
    EXPECT_FALSE(ring.IsAllocated());
    EXPECT_EQ(0u, ring.GetCapacity());
}
}
