/*
 * Pins the exact output of the generator, its seeding and its range helpers, so that sequences
 * replayed from stored seeds do not change. The usual method is to copy a generator, draw from the
 * copy to predict the result, and compare it with what the function under test makes of the
 * original. This also checks how many draws a call consumes, because one extra draw would put the
 * two out of step.
 */
#include "Runtime/Math/Random/Rand.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
// Draws the next n values of a copy, leaving the original as it was.
std::vector<uint32_t> Peek(const Rand& rand, int n)
{
    Rand copy = rand;
    std::vector<uint32_t> values;
    for (int i = 0; i < n; ++i)
        values.push_back(copy.Get());
    return values;
}
}

TEST(Rand, SeedZeroAndDefaultGiveTheKnownSequence)
{
    Rand byDefault;
    Rand seeded(0);
    // Seed 0 does not give an all-zero state, from which xorshift could return nothing but zeros:
    // the words start as 0, 1, 1812433254 and 0x714ACB3F. The first t is 0, so the first value is
    // w ^ (w >> 19) = 0x714AC516.
    const uint32_t expected[] = { 0x714AC516u, 0x714AC336u, 0x215638C0u };
    for (uint32_t value : expected)
    {
        EXPECT_EQ(value, byDefault.Get());
        EXPECT_EQ(value, seeded.Get());
    }
}

TEST(Rand, SeedingFollowsTheExpandedChain)
{
    const uint32_t seeds[] = { 0u, 1u, 12345u, 0xFFFFFFFFu };
    for (uint32_t s : seeds)
    {
        Rand constructed(s);
        Rand reseeded(99);
        // The draw moves the state on, so SetSeed has to replace all four words to match a fresh
        // generator.
        reseeded.Get();
        reseeded.SetSeed(s);
        EXPECT_EQ(Peek(constructed, 8), Peek(reseeded, 8));

        Rand probe(s);
        EXPECT_EQ(s, probe.GetSeed());
        // Each draw shifts the next word into x, so GetSeed exposes the seeded y, z and w in turn.
        // With multiplier m, z is m*m*s + m + 1 and w is m*m*m*s + m*m + m + 1, modulo 2^32.
        probe.Get();
        EXPECT_EQ(1812433253u * s + 1u, probe.GetSeed()) << "after one draw x is the old y";
        probe.Get();
        EXPECT_EQ(88293849u * s + 1812433254u, probe.GetSeed());
        probe.Get();
        EXPECT_EQ(1790253981u * s + 1900727103u, probe.GetSeed());
    }
}

TEST(Rand, CopyContinuesTheSameSequence)
{
    Rand a(77);
    a.Get();
    Rand b(5);
    b = a;
    EXPECT_EQ(Peek(a, 16), Peek(b, 16));
}

TEST(Rand, FloatFromIntCoversTheClosedUnitRange)
{
    EXPECT_EQ(0.0f, Rand::GetFloatFromInt(0));
    EXPECT_EQ(1.0f, Rand::GetFloatFromInt(0x007FFFFFu));
    EXPECT_EQ(1.0f, Rand::GetFloatFromInt(0xFFFFFFFFu)) << "only the low 23 bits count";
    EXPECT_EQ(0.0f, Rand::GetFloatFromInt(0xFF800000u));
    // One rounding of n times the single-precision scale.
    const float scale = 1.0f / 8388607.0f;
    EXPECT_EQ(static_cast<float>(4194304.0 * static_cast<double>(scale)), Rand::GetFloatFromInt(4194304u));

    Rand rand(3);
    for (int i = 0; i < 10000; ++i)
    {
        const float f = rand.GetFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        const float s = rand.GetSignedFloat();
        ASSERT_GE(s, -1.0f);
        ASSERT_LE(s, 1.0f);
    }
}

TEST(Rand, SignedFloatIsTwiceTheUnitValueLessOne)
{
    Rand rand(9);
    Rand copy = rand;
    for (int i = 0; i < 100; ++i)
    {
        const float f = copy.GetFloat();
        EXPECT_EQ(static_cast<float>(static_cast<double>(f) * 2.0 - 1.0), rand.GetSignedFloat());
    }
}

TEST(Rand, ByteFromIntTakesBits15To22)
{
    // The first value sets exactly bits 15 to 22, the second is its complement, and the third sets
    // bit 15 alone.
    EXPECT_EQ(255, Rand::GetByteFromInt(0x007F8000u));
    EXPECT_EQ(0, Rand::GetByteFromInt(0xFF807FFFu));
    EXPECT_EQ(1, Rand::GetByteFromInt(0x00008000u));
}

TEST(Rand, IntInRangeOfEqualBoundsDrawsNothing)
{
    Rand rand(42);
    const std::vector<uint32_t> before = Peek(rand, 4);
    // Equal bounds give a span of 0, so the early return also avoids a modulo by zero.
    EXPECT_EQ(5, RandomIntInRange(rand, 5, 5));
    EXPECT_EQ(before, Peek(rand, 4));
}

TEST(Rand, IntInRangeOfWidthOneAdvancesTheState)
{
    Rand rand(42);
    const std::vector<uint32_t> before = Peek(rand, 2);
    EXPECT_EQ(0, RandomIntInRange(rand, 0, 1));
    EXPECT_EQ(before[1], Peek(rand, 1)[0]);
}

TEST(Rand, IntInRangeStaysInsideItsHalfOpenInterval)
{
    struct Case { int32_t min, max, low, high; };
    const Case cases[] = {
        { 0, 10, 0, 9 },
        { 10, 0, 1, 10 },
        { -5, 5, -5, 4 },
        { INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX - 1 },
        { INT32_MAX, INT32_MIN, INT32_MIN + 1, INT32_MAX },
    };
    for (const Case& c : cases)
    {
        Rand rand(1234);
        bool sawLow = false, sawHigh = false;
        for (int i = 0; i < 2000; ++i)
        {
            const int32_t v = RandomIntInRange(rand, c.min, c.max);
            ASSERT_GE(v, c.low) << c.min << ".." << c.max;
            ASSERT_LE(v, c.high) << c.min << ".." << c.max;
            sawLow |= v == c.low;
            sawHigh |= v == c.high;
        }
        // The difference is widened because the full int32 range would overflow it. Both ends are
        // expected to turn up only for narrow spans; 2000 draws cannot cover a span of about 2^32.
        if (c.high - static_cast<int64_t>(c.low) < 20)
        {
            EXPECT_TRUE(sawLow && sawHigh) << c.min << ".." << c.max;
        }
    }
}

TEST(Rand, IntInRangeIsTheDrawModuloTheSpan)
{
    Rand rand(8);
    Rand copy = rand;
    EXPECT_EQ(static_cast<int32_t>(100 + copy.Get() % 17u), RandomIntInRange(rand, 100, 117));
    EXPECT_EQ(static_cast<int32_t>(100 - copy.Get() % 17u), RandomIntInRange(rand, 100, 83));
}

TEST(Rand, FloatInRangeWeighsItsBoundsByTheDraw)
{
    Rand rand(21);
    Rand copy = rand;
    for (int i = 0; i < 100; ++i)
    {
        const double d = copy.GetFloat();
        // The draw weighs the first bound: 0.25 gives 0.25 * 2 + 0.75 * 10 = 8.
        EXPECT_EQ(static_cast<float>(d * 2.0 + (1.0 - d) * 10.0), RandomFloatInRange(rand, 2.0f, 10.0f));
    }
}

TEST(Rand, Random01IsGetFloat)
{
    Rand a(4), b(4);
    EXPECT_EQ(a.GetFloat(), Random01(b));
}

TEST(Rand, ScriptingRandIsOneSharedInstance)
{
    // Addresses are compared because the clock seed makes the values unpredictable.
    EXPECT_EQ(&GetScriptingRand(), &GetScriptingRand());
}
