/*
 * Tests the tick conversion against a table of exact results, and the replacement of the clock
 * with a fixed source. The source is global state, so the second test has to restore it before it
 * ends.
 */
#include "Runtime/Profiler/TimeHelper.h"

#include <gtest/gtest.h>

namespace
{
struct ConversionCase
{
    uint64_t ticks;
    uint64_t frequency;
    uint64_t nanoseconds;
};

// Ticks whose product with 1e9 overflows 64 bits (anything above 1.8e10) must still convert.
const ConversionCase kConversions[] = {
    {0, 1000000000ull, 0},
    {123456789ull, 1000000000ull, 123456789ull},
    {20000000000ull, 1000000000ull, 20000000000ull},          // 20 s of a 1 GHz clock
    {18000000000000ull, 10000000ull, 1800000000000000ull},    // 50 hours of a 10 MHz counter
    {3, 10000000ull, 300},
    {10000001ull, 10000000ull, 1000000100ull},
    {0xFFFFFFFFFFFFFFFFull, 1000000000ull, 0xFFFFFFFFFFFFFFFFull},
    {3579545ull * 7 + 1, 3579545ull, 7000000000ull + 279ull},  // 1e9 / 3579545 truncated
};

// A tick source is a plain function without arguments, so its value comes from a variable.
uint64_t gFixedTicks = 0;
uint64_t FixedTicks() { return gFixedTicks; }
}

TEST(TimeHelper, TicksToNanosecondsDoesNotOverflow)
{
    for (const ConversionCase& c : kConversions)
        EXPECT_EQ(c.nanoseconds, TicksToNanoseconds(c.ticks, c.frequency)) << c.ticks << " at " << c.frequency;
}

TEST(TimeHelper, InstalledSourceAndFrequencyAreUsedUntilRestored)
{
    gFixedTicks = 25;
    SetHighResolutionTickSource(FixedTicks, 10);
    EXPECT_EQ(25u, GetHighResolutionTicks());
    // 25 ticks at 10 per second are 2 whole seconds and 5 * 1e9 / 10 = 500000000 ns.
    EXPECT_EQ(2500000000u, TicksToNanoseconds(GetHighResolutionTicks()));

    // The zero frequency is ignored with a null source.
    SetHighResolutionTickSource(nullptr, 0);
    EXPECT_EQ(1000000000u, GetHighResolutionTicksFrequency());
    const uint64_t first = GetHighResolutionTicks();
    // Two quick reads may return the same tick, so equality passes.
    EXPECT_LE(first, GetHighResolutionTicks());
}
