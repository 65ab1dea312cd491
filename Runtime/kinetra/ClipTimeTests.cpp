// Clip times worked by hand: looping takes the fraction of t plus the cycle offset, plus 1 for a
// negative time; without loop t is clamped to [0, 1]; a negative speed mirrors the position (1 - v);
// the clip time is start + (stop - start) v.
#include "Runtime/kinetra/ClipTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace
{
TEST(ClipTime, NormalisedTimesLoopClampReverseAndOffsetAsTabled)
{
    struct Case { float t, offset; bool loop; float speed; bool wrapNegative; float normalised, loops, time; };
    const Case cases[] = {
        {2.25f, 0.0f, true, 1.0f, false, 0.25f, 2.0f, 1.5f},
        {2.25f, 0.0f, false, 1.0f, false, 1.0f, 2.0f, 3.0f},
        {-0.25f, 0.0f, true, 1.0f, true, 0.75f, -0.0f, 2.5f},
        {0.25f, 0.0f, false, -1.0f, false, 0.75f, 0.0f, 2.5f},
        {0.25f, 0.0f, false, -0.0f, false, 0.75f, 0.0f, 2.5f},
        {0.75f, 0.5f, true, 1.0f, false, 0.25f, 1.0f, 1.5f},
        {0.25f, 0.5f, false, 1.0f, false, 0.25f, 0.0f, 1.5f},
        {-0.5f, 0.0f, false, 1.0f, true, 0.0f, -0.0f, 1.0f},
        {1.25f, 0.0f, true, -2.0f, false, 0.75f, 1.0f, 2.5f},
        {-1.25f, 0.0f, true, 1.0f, true, 0.75f, -1.0f, 2.5f},
    };
    for (const Case& c : cases)
    {
        float normalised = -1.0f, loops = -1.0f;
        const float time = ComputeClipTime(c.t, 1.0f, 3.0f, c.offset, c.loop, c.speed, c.wrapNegative, normalised, loops);
        SCOPED_TRACE(testing::Message() << "t " << c.t << " offset " << c.offset << " loop " << c.loop << " speed " << c.speed);
        EXPECT_FLOAT_EQ(c.normalised, normalised);
        EXPECT_EQ(c.loops, loops);
        EXPECT_EQ(std::signbit(c.loops), std::signbit(loops));
        EXPECT_FLOAT_EQ(c.time, time);
    }
}
}
