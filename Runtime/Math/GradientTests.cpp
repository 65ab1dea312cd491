/*
 * Checks gradients against fixed colours and against their own stored state. Expected values are
 * exact integers, so a change of rounding in the blend or the time conversion shows up.
 * MakeRainbow and ColorKey go through the setters, while StoredGradient feeds raw values through
 * Record and Transfer, which reaches unsorted times and counts that the setters cannot leave
 * behind. The two evaluators are also compared with each other, with a tolerance of one between
 * key times.
 */
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/TestFixtures/RecordingTransfer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);

GradientColorKey ColorKey(int r, int g, int b, float time)
{
    // SetColorKeys has to ignore the alpha of 0.5; if it took it, opaque results of tests that set
    // colour keys alone would change.
    return {ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, 0.5f), time};
}

// Five colour keys and three alpha keys at the given 16-bit times.
Gradient MakeRainbow()
{
    const GradientColorKey colors[] = {
        ColorKey(255, 0, 0, 0), ColorKey(248, 255, 0, 16577 / 65535.0f), ColorKey(0, 255, 73, 37394 / 65535.0f),
        ColorKey(34, 0, 255, 52814 / 65535.0f), ColorKey(255, 0, 230, 1),
    };
    // The middle alpha time falls between two colour times, so the optimized table gets six
    // distinct times.
    const GradientAlphaKey alphas[] = {{1, 0}, {0, 32768 / 65535.0f}, {1, 1}};
    Gradient gradient;
    gradient.SetKeys(colors, 5, alphas, 3);
    return gradient;
}

std::vector<int> ColorTimes(const Gradient& g)
{
    std::vector<int> times;
    for (int i = 0; i < g.GetNumColorKeys(); ++i)
        times.push_back(g.GetColorTime(i));
    return times;
}

TEST(Gradient, NewGradientIsWhiteWithTwoKeysOfEachKind)
{
    Gradient gradient;
    EXPECT_EQ(2, gradient.GetNumColorKeys());
    EXPECT_EQ(2, gradient.GetNumAlphaKeys());
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f})
        EXPECT_EQ(kWhite, gradient.Evaluate(t)) << t;
}

TEST(Gradient, EvaluatesColourAndAlphaKeysByTheirOwnTimes)
{
    const Gradient gradient = MakeRainbow();
    // At 0.05 the word is 3277: the colour fraction 3277 * 65536 / 16577 >> 8 = 50 gives r = 255 +
    // floor(-7 * 50 / 256) = 253 and g = 49, and the alpha fraction 25 gives 255 - 25 = 230.
    const struct { float t; ColorRGBA32 expected; } cases[] = {
        {0.0f, {255, 0, 0, 255}}, {0.05f, {253, 49, 0, 230}}, {0.15f, {250, 150, 0, 179}}, {0.25f, {248, 252, 0, 127}},
        {0.35f, {172, 255, 22, 76}}, {0.45f, {94, 255, 45, 25}}, {0.55f, {16, 255, 68, 24}}, {0.65f, {11, 169, 134, 75}},
        {0.75f, {25, 60, 211, 126}}, {0.85f, {84, 0, 249, 178}}, {0.95f, {198, 0, 236, 229}}, {1.0f, {255, 0, 230, 255}},
        {-0.5f, {255, 0, 0, 255}}, {1.5f, {255, 0, 230, 255}},
    };
    for (const auto& c : cases)
    {
        const ColorRGBA32 got = gradient.Evaluate(c.t);
        EXPECT_EQ(c.expected, got) << c.t << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b) << " " << int(got.a);
    }
}

TEST(Gradient, OptimizedGradientMatchesAtKeyTimesAndStaysWithinOneBetween)
{
    const Gradient gradient = MakeRainbow();
    OptimizedGradient optimized;
    optimized.Init(gradient);
    for (int i = 0; i <= 50; ++i)
    {
        const float t = i * 0.02f;
        const ColorRGBA32 a = gradient.Evaluate(t), b = optimized.Evaluate(t);
        // Between key times the table blends colours already rounded down at a key of the other
        // kind, so the two can differ by one.
        EXPECT_LE(std::abs(a.r - b.r), 1) << t;
        EXPECT_LE(std::abs(a.g - b.g), 1) << t;
        EXPECT_LE(std::abs(a.b - b.b), 1) << t;
        EXPECT_LE(std::abs(a.a - b.a), 1) << t;
    }
    for (int time : {0, 16577, 32768, 37394, 52814, 65535})
        EXPECT_EQ(gradient.Evaluate(time / 65535.0f), optimized.Evaluate(time / 65535.0f)) << time;
    EXPECT_EQ(gradient.Evaluate(0), optimized.Evaluate(-3));
    EXPECT_EQ(gradient.Evaluate(1), optimized.Evaluate(3));
}

TEST(Gradient, KeysSharingATimeStepFromTheFirstToTheSecond)
{
    const GradientColorKey colors[] = {ColorKey(0, 0, 0, 0), ColorKey(100, 100, 100, 0.5f), ColorKey(200, 0, 0, 0.5f), ColorKey(200, 0, 0, 1)};
    Gradient gradient;
    gradient.SetColorKeys(colors, 4);
    // The search stops at the first key at word 32768, reached with fraction 256; a later time
    // starts from the second key.
    EXPECT_EQ(ColorRGBA32(100, 100, 100, 255), gradient.Evaluate(0.5f));
    EXPECT_EQ(ColorRGBA32(200, 0, 0, 255), gradient.Evaluate(0.75f));

    OptimizedGradient optimized;
    optimized.Init(gradient);
    EXPECT_EQ(ColorRGBA32(100, 100, 100, 255), optimized.Evaluate(0.5f));
    // The table has one entry per time: 0, 32768 and 65535. At word 49151 the fraction is 16383 *
    // 513 >> 16 = 128, halfway from (100, 100, 100) to (200, 0, 0).
    EXPECT_EQ(ColorRGBA32(150, 50, 50, 255), optimized.Evaluate(0.75f));   // from the first key's colour
}

TEST(Gradient, SettersSortStablyByTimeAndLeaveTheOtherKindAlone)
{
    const GradientColorKey colors[] = {ColorKey(1, 1, 1, 1), ColorKey(2, 2, 2, 0.5f), ColorKey(3, 3, 3, 0.5f), ColorKey(4, 4, 4, 0)};
    const GradientAlphaKey alphas[] = {{10 / 255.0f, 0.75f}, {20 / 255.0f, 0.25f}};
    Gradient gradient;
    // Alpha goes in first, so the colour sort that follows would disturb the a bytes if it moved
    // whole slots.
    gradient.SetAlphaKeys(alphas, 2);
    gradient.SetColorKeys(colors, 4);
    EXPECT_EQ((std::vector<int>{0, 32768, 32768, 65535}), ColorTimes(gradient));
    const int order[] = {4, 2, 3, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(order[i], gradient.GetKey(i).r) << i;
    EXPECT_EQ(20, gradient.GetKey(0).a);   // alpha bytes stay in their own order
    EXPECT_EQ(10, gradient.GetKey(1).a);
    EXPECT_EQ(0, gradient.GetKey(2).a);
    EXPECT_EQ(16384, gradient.GetAlphaTime(0));

    // One alpha key makes ValidateAlphaKeys write slot 1, where the colour must survive.
    gradient.SetAlphaKeys(alphas, 1);
    EXPECT_EQ(4, gradient.GetKey(0).r);   // setting alpha keys leaves r, g, b
    EXPECT_EQ(2, gradient.GetKey(1).r);
}

TEST(Gradient, FewerThanTwoKeysSpanTheWholeRangeAndMoreThanEightAreCut)
{
    Gradient gradient;
    const GradientColorKey one[] = {ColorKey(10, 20, 30, 0.4f)};
    gradient.SetColorKeys(one, 1);
    EXPECT_EQ(2, gradient.GetNumColorKeys());
    EXPECT_EQ((std::vector<int>{0, 65535}), ColorTimes(gradient));
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 255), gradient.Evaluate(0.9f));

    const GradientAlphaKey half[] = {{0.5f, 0.2f}};
    gradient.SetAlphaKeys(half, 1);
    gradient.SetAlphaKeys(nullptr, 0);   // keeps slot 0's previous alpha at both ends
    EXPECT_EQ(2, gradient.GetNumAlphaKeys());
    EXPECT_EQ(128, gradient.Evaluate(0).a);
    EXPECT_EQ(128, gradient.Evaluate(1).a);

    std::vector<GradientColorKey> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(ColorKey(i, i, i, i / 11.0f));
    // The cut takes the first eight in array order, before sorting, so keys 8 to 11 are dropped.
    gradient.SetColorKeys(many.data(), 12);
    EXPECT_EQ(8, gradient.GetNumColorKeys());
    EXPECT_EQ(7, gradient.GetKey(7).r);
}

TEST(Gradient, TransferDeclaresTheStoredLayout)
{
    Gradient gradient;
    const auto fields = Record(gradient);
    EXPECT_EQ("GradientNEW", fields[0].type);
    // Entry 0 is the gradient itself and each key takes two entries, itself and its rgba, so the
    // keys fill 1..16, colour times 17..24, alpha times 25..32 and the counts 33 and 34.
    const struct { size_t index; const char* path; const char* type; } expected[] = {
        {1, "v.key0", "ColorRGBA"}, {2, "v.key0.rgba", "unsigned int"}, {15, "v.key7", "ColorRGBA"},
        {17, "v.ctime0", "UInt16"}, {24, "v.ctime7", "UInt16"}, {25, "v.atime0", "UInt16"},
        {33, "v.m_NumColorKeys", "UInt8"}, {34, "v.m_NumAlphaKeys", "UInt8"},
    };
    ASSERT_EQ(35u, fields.size());
    for (const auto& e : expected)
    {
        EXPECT_EQ(e.path, fields[e.index].path);
        EXPECT_EQ(e.type, fields[e.index].type);
        EXPECT_EQ(1, fields[e.index].flags & 1) << e.path;
    }
    EXPECT_EQ(2, fields[1].version);
    // Align marks the field transferred last before it, the alpha count.
    EXPECT_EQ(0, fields[33].flags & kTransferAlignBytes);
    EXPECT_EQ(kTransferAlignBytes, fields[34].flags & kTransferAlignBytes);
}

// A stored gradient: eight key words, eight colour and eight alpha times, then the two counts.
std::vector<double> StoredGradient(int colorCount, int alphaCount)
{
    std::vector<double> values;
    // The low byte is red, so key i has r = i, g = 0x33, b = 0x22 and a = 0x11.
    for (int i = 0; i < 8; ++i)
        values.push_back(double(0x11223300u + uint32_t(i)));
    // Indices 8..15 are colour times and 16..23 alpha times, both rising from 0 to 63000.
    for (int i = 0; i < 16; ++i)
        values.push_back(double((i % 8) * 9000));
    values.push_back(colorCount);
    values.push_back(alphaCount);
    return values;
}

TEST(Gradient, ReadsValidateTheStoredCounts)
{
    const struct { int storedColor, storedAlpha, color, alpha; } cases[] = {
        {0, 1, 2, 2}, {5, 3, 5, 3}, {8, 8, 8, 8}, {9, 255, 8, 8}, {255, 0, 8, 2},
    };
    for (const auto& c : cases)
    {
        Gradient gradient;
        Record(gradient, StoredGradient(c.storedColor, c.storedAlpha));
        EXPECT_EQ(c.color, gradient.GetNumColorKeys()) << c.storedColor;
        EXPECT_EQ(c.alpha, gradient.GetNumAlphaKeys()) << c.storedAlpha;
        // With a count of 255 left in place, the search would read past the eight slots.
        gradient.Evaluate(0.99f);
        OptimizedGradient optimized;
        optimized.Init(gradient);
        optimized.Evaluate(0.99f);
    }
    Gradient one;
    Record(one, StoredGradient(3, 1));
    EXPECT_EQ(0, one.GetAlphaTime(0));
    EXPECT_EQ(65535, one.GetAlphaTime(1));
    EXPECT_EQ(one.GetKey(0).a, one.GetKey(1).a);
    EXPECT_EQ(ColorRGBA32(0x00, 0x33, 0x22, 0x11), one.GetKey(0));
}

TEST(Gradient, UnsortedStoredTimesEvaluateWithinTheKeys)
{
    std::vector<double> stored = StoredGradient(3, 3);
    stored[8] = 30000;    // colour times 30000, 40000, 10000: the time clamps below key 0
    stored[9] = 40000;
    stored[10] = 10000;
    Gradient gradient;
    Record(gradient, stored);
    // The time is raised to 30000, then cut to 10000; segment 1 gives (10000 - 30000) * 65536 /
    // 10000 >> 8 = -512, clamped to 0, which is key 0's colour.
    EXPECT_EQ(ColorRGBA32(0x00, 0x33, 0x22, 0x11), gradient.Evaluate(0));
    EXPECT_EQ(ColorRGBA32(0x00, 0x33, 0x22, 0x11), gradient.Evaluate(1));
}

TEST(Gradient, NormalizedToWordClampsAndRounds)
{
    // 0.5 scales to 32767.5 and rounds up.
    const struct { float t; uint32_t word; } cases[] = {{-1, 0}, {0, 0}, {0.5f, 32768}, {1, 65535}, {7, 65535}, {1 / 65535.0f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.word, NormalizedToWord(c.t)) << c.t;
    EXPECT_EQ(0u, NormalizedToWord(std::numeric_limits<float>::quiet_NaN()));
}

TEST(Gradient, ColourSumSaturates)
{
    // Red adds up to 300 and is cut to 255; the others stay below the limit.
    EXPECT_EQ(ColorRGBA32(255, 250, 100, 200), ColorRGBA32(100, 150, 100, 0) + ColorRGBA32(200, 100, 0, 200));
    EXPECT_EQ(kWhite, ColorRGBA32(150, 150, 150, 150) + ColorRGBA32(150, 150, 150, 150));
}
}
