/*
 * Checks the scalar conversions in two ways: tables of chosen inputs around the limits of each
 * function, and sweeps over bit patterns for the half-float pair. The sweeps first send finite
 * halves through both directions, then compare each direction with the processor's F16C
 * instructions, and those two tests are skipped where the processor lacks them. Floats are
 * compared by their bits where the sign of a zero or the payload of a NaN matters.
 */
#include "Runtime/Math/FloatConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <limits>

namespace
{
// Comparing bits tells -0 from 0 and lets two NaNs compare equal, neither of which == on floats
// can do.
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof(b));
    return b;
}

float FromBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof(f));
    return f;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(NormalizedToByte, ClampsScalesAndRoundsHalfUp)
{
    const struct { float in; int out; } cases[] = {
        {-1.0f, 0}, {0.0f, 0}, {1.0f, 255}, {2.0f, 255}, {0.5f, 128}, {0.2f, 51}, {kNaN, 0}, {-kInf, 0}, {kInf, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, NormalizedToByte(c.in)) << c.in;
}

TEST(GammaCurves, SegmentsAndBoundaries)
{
    // The expected value widens the same float constants as the code. Double literals such as
    // 12.92 differ from them slightly and could round to another float.
    EXPECT_EQ(float(double(0.04045f) / double(12.92f)), GammaToLinearSpace(0.04045f));
    EXPECT_EQ(float(-0.5 / double(12.92f)), GammaToLinearSpace(-0.5f));
    EXPECT_EQ(1.0f, GammaToLinearSpace(1.0f));
    EXPECT_EQ(1.0f, LinearToGammaSpace(1.0f));
    // Encoding clamps negative input to 0, while decoding above carries it along the linear
    // segment, so negative values do not survive a round trip.
    EXPECT_EQ(0.0f, LinearToGammaSpace(-0.5f));
    EXPECT_EQ(0.0f, LinearToGammaSpace(0.0f));
    EXPECT_EQ(float(double(0.003f) * double(12.92f)), LinearToGammaSpace(0.003f));
    EXPECT_NEAR(std::pow(2.0, 2.2), GammaToLinearSpace(2.0f), 1e-5);
    EXPECT_NEAR(std::pow((0.5 + 0.055) / 1.055, 2.4), GammaToLinearSpace(0.5f), 1e-6);
    EXPECT_NEAR(1.055 * std::pow(0.5, 1.0 / 2.4) - 0.055, LinearToGammaSpace(0.5f), 1e-6);
}

TEST(GammaCurves, RoundTripsKeepValuesBelowAndAboveOne)
{
    for (float v : {0.001f, 0.02f, 0.5f, 0.9f, 2.0f, 7.5f})
    {
        // The tolerance grows with v because the float error of the power functions is relative.
        EXPECT_NEAR(v, LinearToGammaSpace(GammaToLinearSpace(v)), v * 1e-4f) << v;
        EXPECT_NEAR(v, GammaToLinearSpace(LinearToGammaSpace(v)), v * 1e-4f) << v;
    }
}

TEST(HalfToFloat, WidensExactly)
{
    const struct { uint16_t half; float value; } cases[] = {
        {0x0000, 0.0f}, {0x3C00, 1.0f}, {0xC000, -2.0f}, {0x0001, std::ldexp(1.0f, -24)},
        {0x03FF, 1023.0f * std::ldexp(1.0f, -24)}, {0x8001, -std::ldexp(1.0f, -24)}, {0x0400, std::ldexp(1.0f, -14)},
        {0x7BFF, 65504.0f}, {0x7C00, kInf}, {0xFC00, -kInf}, {0x3555, 0.333251953125f},
    };
    for (const auto& c : cases)
    {
        // The starting value matches no case, so a conversion that failed to write its output
        // would show.
        float out = 123.0f;
        HalfToFloat(c.half, out);
        EXPECT_EQ(Bits(c.value), Bits(out)) << std::hex << c.half;
    }
    float negativeZero;
    HalfToFloat(0x8000, negativeZero);
    EXPECT_EQ(0x80000000u, Bits(negativeZero));
    float nan;
    HalfToFloat(0x7E00, nan);
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_EQ(0x7FC00000u, Bits(nan));   // the half's mantissa in the top mantissa bits
}

TEST(FloatToHalf, TruncatesAndHandlesRangeEnds)
{
    const struct { float value; uint16_t half; } cases[] = {
        {1.0f, 0x3C00}, {1.0009765f, 0x3C00}, {1.0009766f, 0x3C01}, {-2.0f, 0xC000},
        {65504.0f, 0x7BFF}, {65519.0f, 0x7BFF}, {65520.0f, 0x7BFF}, {65536.0f, 0x7C00}, {1e10f, 0x7C00},
        {kInf, 0x7C00}, {-kInf, 0xFC00}, {std::ldexp(1.0f, -24), 0x0001}, {std::ldexp(1.0f, -25), 0x0000},
        {std::ldexp(1.0f, -14), 0x0400}, {std::ldexp(1.0f, -15), 0x0200}, {-0.0f, 0x8000}, {0.0f, 0x0000},
        {FromBits(0x7FC00000), 0x7E00},
    };
    // Truncation decides the cases near a limit: 65520 would round to infinity under rounding to
    // nearest but stays at 65504, and only 65536, with an exponent too large for a half, gives
    // infinity. At the low end 2^-24 is the smallest subnormal and 2^-25 becomes 0.
    for (const auto& c : cases)
        EXPECT_EQ(c.half, FloatToHalfConverter::Convert(c.value)) << c.value;
}

TEST(FloatToHalf, ANaNStaysANaN)
{
    // Payloads only in the low 13 mantissa bits keep one payload bit; higher ones are kept as they are.
    const struct { uint32_t bits; uint16_t half; } cases[] = {
        {0x7F800001, 0x7C01}, {0x7F801494, 0x7C01}, {0x7F801FFF, 0x7C01}, {0xFF800001, 0xFC01},
        {0x7F802000, 0x7C01}, {0x7FC00000, 0x7E00}, {0xFFFFFFFF, 0xFFFF}, {0x7F800000, 0x7C00},
    };
    // 0x7F801494 has mantissa 0x1494, which the shift by 13 reduces to 0; without the extra bit
    // the result would be 0x7C00, an infinity. The true infinity in the table must not gain that
    // bit.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.half, FloatToHalfConverter::Convert(FromBits(c.bits))) << std::hex << c.bits;
        float back;
        HalfToFloat(FloatToHalfConverter::Convert(FromBits(c.bits)), back);
        EXPECT_EQ(IsNaN(FromBits(c.bits)), IsNaN(back)) << std::hex << c.bits;
    }
}

TEST(FloatToHalf, EveryFiniteHalfSurvivesARoundTrip)
{
    FloatToHalfConverter::InitializeTables();
    FloatToHalfConverter::InitializeTables();   // building twice gives the same tables
    // The counter is wider than 16 bits because a uint16_t would wrap to 0 and never reach the
    // end.
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        // An exponent of all ones means infinity or NaN, which the tables above cover.
        if ((h & 0x7C00) == 0x7C00)
            continue;
        float f;
        HalfToFloat(uint16_t(h), f);
        ASSERT_EQ(h, FloatToHalfConverter::Convert(f)) << std::hex << h;
    }
}

TEST(IsNaN, ByBits)
{
    EXPECT_FALSE(IsNaN(kInf));
    EXPECT_FALSE(IsNaN(-kInf));
    EXPECT_FALSE(IsNaN(0.0f));
    EXPECT_TRUE(IsNaN(kNaN));
    EXPECT_TRUE(IsNaN(FromBits(0x7F800001)));
    // All bits set includes the sign, which must not affect the answer.
    EXPECT_TRUE(IsNaN(FromBits(0xFFFFFFFF)));
}

TEST(DeltaAngleRad, ShortestSignedDifference)
{
    const float pi = 3.1415927f;
    EXPECT_NEAR(-pi / 2, DeltaAngleRad(0.0f, 3.0f * pi / 2), 1e-6f);
    EXPECT_EQ(pi, DeltaAngleRad(0.0f, pi));
    // The raw difference is -pi, which the range leaves out, so half a turn gives +pi in both
    // directions.
    EXPECT_EQ(pi, DeltaAngleRad(pi, 0.0f));
    EXPECT_NEAR(0.5f, DeltaAngleRad(10.0f * pi, 10.0f * pi + 0.5f), 1e-5f);
    EXPECT_NEAR(-0.5f, DeltaAngleRad(0.5f, 4.0f * pi), 1e-5f);
}

TEST(NextPowerOfTwo, SmallestPowerNotBelow)
{
    const struct { uint32_t in, out; } cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {8, 8}, {1000, 1024}, {0x80000000u, 0x80000000u}, {0x80000001u, 0},
    };
    // 0x80000001 shows the overflow: filling the bits below the top one gives all ones, and adding
    // 1 wraps to 0.
    for (const auto& c : cases)
        EXPECT_EQ(c.out, NextPowerOfTwo(c.in)) << c.in;
}

TEST(ScaleColorChannel, PremultipliesAndClamps)
{
    // green channel 200 times alpha 128: 200 * 256 / 510 = 100
    EXPECT_EQ(100u << 8, ScaleColorChannel(0x1234C8FF, 256, 0x0000FF00, 8));
    EXPECT_EQ(255u << 24, ScaleColorChannel(0xFF000000, 510, 0xFF000000, 24));
    // 255 * 1000 / 510 is 500, which would spill into the next channel without the limit of 255.
    EXPECT_EQ(255u, ScaleColorChannel(0xFF, 1000, 0xFF, 0));   // clamped
    EXPECT_EQ(0u, ScaleColorChannel(0xFFFFFFFF, 0, 0xFF, 0));
}
}

// The processor's own half conversions (F16C) as an outside reference.
namespace
{
// The target attribute allows F16C instructions in this function alone, so the file builds without
// that option. Callers must check the processor first, since the instruction is illegal where it
// is not supported.
__attribute__((target("f16c"))) float HardwareHalfToFloat(uint16_t half)
{
    return _mm_cvtss_f32(_mm_cvtph_ps(_mm_cvtsi32_si128(half)));
}

__attribute__((target("f16c"))) uint16_t HardwareFloatToHalfTruncated(float f)
{
    // Rounding towards zero is requested explicitly because the table conversion drops bits and
    // never rounds.
    return uint16_t(_mm_cvtsi128_si32(_mm_cvtps_ph(_mm_set_ss(f), _MM_FROUND_TO_ZERO)));
}
}

TEST(HalfToFloat, EveryPatternEqualsTheProcessorsConversion)
{
    if (!__builtin_cpu_supports("f16c"))
        GTEST_SKIP() << "no F16C on this processor";
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        float ours;
        HalfToFloat(uint16_t(h), ours);
        const float theirs = HardwareHalfToFloat(uint16_t(h));
        if ((h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0)
        {
            // a NaN keeps its payload in the top of the mantissa; the processor also quiets it
            ASSERT_TRUE(std::isnan(ours)) << h;
            // Bit 22 is the quiet bit, which the processor sets and HalfToFloat leaves as it was:
            // 0x7C01 widens to 0x7FC02000 there and 0x7F802000 here. Masking it on both sides
            // compares the sign and the remaining payload.
            ASSERT_EQ((Bits(theirs) & ~0x00400000u), (Bits(ours) & ~0x00400000u)) << h;
        }
        else
            ASSERT_EQ(Bits(theirs), Bits(ours)) << h;
    }
}

TEST(FloatToHalf, FiniteValuesTruncateAsTheProcessorDoes)
{
    if (!__builtin_cpu_supports("f16c"))
        GTEST_SKIP() << "no F16C on this processor";
    // every float exponent that gives a finite half, with mantissas across the range
    for (uint32_t exponent = 0; exponent < 143; ++exponent)
        for (uint32_t m = 0; m < (1u << 23); m += 4093)
            for (uint32_t sign : {0u, 0x80000000u})
            {
                // Exponents stop at 142, which is 2^15, the largest a finite half holds. Beyond it
                // the two differ: truncating hardware stays at 65504 where the table gives
                // infinity. The odd mantissa step also varies the low 13 bits, the ones that are
                // dropped for normal results.
                const float f = FromBits(sign | exponent << 23 | m);
                ASSERT_EQ(HardwareFloatToHalfTruncated(f), FloatToHalfConverter::Convert(f)) << std::hex << Bits(f);
            }
}
