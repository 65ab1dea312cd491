/*
 * Checks the counts EmissionModule gives for a step, its bursts, its handling of extreme rates and
 * its stored layout. The burst tests get their modules from ReadPatched, which streams out a
 * default module, changes some bytes and reads the result back, so values arrive through Transfer
 * and not through the setters. Generators get constant seeds, so a run can be repeated.
 */
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
// The stored module with some bytes changed: offsets from the end of the node (burst count at
// -4, the four times from -20, the maximum counts from -28, the minimum counts from -36).
EmissionModule ReadPatched(const std::vector<std::pair<int, uint16_t>>& words, int burstCount)
{
    EmissionModule written;
    dynamic_array<uint8_t> bytes = WriteStreamed<0>(written);
    const int size = int(bytes.size());
    // Counts are two bytes wide, so offsets step by two per slot: -28 is the maximum of slot 0 and
    // -26 that of slot 1.
    for (const auto& word : words)
        std::memcpy(&bytes[size_t(size + word.first)], &word.second, sizeof(uint16_t));
    // The count is one byte followed by three of padding, hence four from the end.
    bytes[size_t(size - 4)] = uint8_t(burstCount);
    EmissionModule read;
    ReadStreamed<0>(bytes, read);
    return read;
}

TEST(EmissionModuleTest, RateTenInStepsOf16msEmitsOnTheSeventhAndThirteenthStep)
{
    // 0.16 particles a step: 7 x 0.16 = 1.12, then 0.12 + 6 x 0.16 = 1.08.
    EmissionModule emission;
    emission.GetRate().SetConstant(10.0f);
    EmissionAccumulator accumulator;
    Rand random(1);
    float t = 0.0f;
    for (int step = 1; step <= 13; ++step)
    {
        uint32_t total = 0, continuous = 0;
        emission.Emit(accumulator, total, continuous, random, Vector3f(0, 0, 0), t, t + 0.016f, 0.016f, 5.0f);
        t += 0.016f;
        EXPECT_EQ(total, step == 7 || step == 13 ? 1u : 0u) << "step " << step;
        EXPECT_EQ(continuous, total);
        // 1 / 0.16, the same in each step because the spacing leaves out the carried fraction.
        EXPECT_FLOAT_EQ(accumulator.spacing, 6.25f);
    }
}

TEST(EmissionModuleTest, AnAmountBelowTheThresholdSpacesByOneButStillCarries)
{
    EmissionModule emission;
    emission.GetRate().SetConstant(0.001f);
    EmissionAccumulator accumulator;
    Rand random(1);
    uint32_t total = 0, continuous = 0;
    emission.Emit(accumulator, total, continuous, random, Vector3f(0, 0, 0), 0.0f, 0.05f, 0.05f, 5.0f);
    // 0.001 x 0.05 = 0.00005 lies below 0.0001, where the spacing would otherwise be 20000.
    EXPECT_EQ(accumulator.spacing, 1.0f);
    EXPECT_FLOAT_EQ(accumulator.carried, 0.00005f);
    EXPECT_EQ(total, 0u);
}

TEST(EmissionModuleTest, BurstsFireOnceInTheirIntervalAndAtTheWrap)
{
    // Slot 0 at time 0, slot 1 at the duration (5): 30 each.
    EmissionModule emission = ReadPatched({}, 2);
    const float five = 5.0f;
    dynamic_array<uint8_t> bytes = WriteStreamed<0>(emission);
    // The time of slot 1, one float after slot 0 at -20.
    std::memcpy(&bytes[bytes.size() - 16], &five, sizeof(float));
    ReadStreamed<0>(bytes, emission);
    // With no continuous rate the total holds burst particles alone.
    emission.GetRate().SetConstant(0.0f);
    EmissionAccumulator accumulator;
    Rand random(1);
    struct Case { float t0, t1; uint32_t expected; };
    // The third case wraps: [0, 0.01) catches slot 0 and [4.99, 5.0001) catches slot 1, together
    // 60. The last one stops short of 5, so slot 1 stays quiet.
    const Case cases[] = {{0.0f, 0.02f, 30}, {0.02f, 0.04f, 0}, {4.99f, 0.01f, 60}, {4.0f, 4.99f, 0}};
    for (const Case& c : cases)
    {
        uint32_t total = 0, continuous = 0;
        emission.Emit(accumulator, total, continuous, random, Vector3f(0, 0, 0), c.t0, c.t1, 0.02f, 5.0f);
        EXPECT_EQ(total, c.expected) << c.t0 << " to " << c.t1;
    }
}

TEST(EmissionModuleTest, BurstSizesDrawBetweenTheirBoundsBelowTheMaximum)
{
    // Slot 0: 30 to 31 (always 30); slot 1: 0 to 10 (0 to 9).
    const EmissionModule emission = ReadPatched({{-28, 31}, {-34, 0}, {-26, 10}}, 2);
    ASSERT_EQ(emission.GetBurstMaxCount(0), 31);
    Rand random(99);
    bool sawNine = false;
    for (int i = 0; i < 400; ++i)
    {
        const uint32_t total = emission.AccumulateBursts(random, 0.0f, 1.0f);
        EXPECT_GE(total, 30u);
        EXPECT_LE(total, 39u);
        // 39 is 30 + 9. Seeing it shows that the top of the range is reached, which the two bounds
        // checks alone would not.
        sawNine = sawNine || total == 39u;
    }
    EXPECT_TRUE(sawNine);
}

TEST(EmissionModuleTest, AStoredBurstCountAboveFourUsesTheFourSlots)
{
    EmissionModule emission = ReadPatched({}, 9);
    EXPECT_EQ(emission.GetBurstCount(), 4);
    Rand random(1);
    // 4 x 30: the slots past the first still have their default time of 0 and count of 30.
    EXPECT_EQ(emission.AccumulateBursts(random, 0.0f, 1.0f), 120u);
    emission.CheckConsistency();
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(emission);
    // The getter only limits what is read; CheckConsistency replaces the stored 9 itself, so 4 is
    // written out.
    EXPECT_EQ(bytes[bytes.size() - 4], 4);
}

TEST(EmissionModuleTest, DistanceEmissionFollowsTheEmitterAndFiresNoBursts)
{
    // The burst at time 0 lies inside the steps below, so firing it would give 33 instead of 3.
    EmissionModule emission = ReadPatched({}, 1);
    emission.SetType(EmissionModule::kEmissionTypeDistance);
    emission.GetRate().SetConstant(2.0f);
    EmissionAccumulator accumulator;
    Rand random(1);
    uint32_t total = 0, continuous = 0;
    // 2 per unit over 0.5 s at 3 units/s: 3 particles.
    emission.Emit(accumulator, total, continuous, random, Vector3f(0, 3, 0), 0.0f, 0.5f, 0.5f, 5.0f);
    EXPECT_EQ(total, 3u);
    // The first step came out at exactly 3 and carried nothing, so a resting emitter adds nothing
    // to nothing.
    emission.Emit(accumulator, total, continuous, random, Vector3f(0, 0, 0), 0.0f, 0.5f, 0.5f, 5.0f);
    EXPECT_EQ(total, 0u);
}

TEST(EmissionModuleTest, TheNodeIsAlignedAfterEnabled)
{
    EmissionModule emission;
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(emission);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0) << "padding after enabled";
    EXPECT_EQ(bytes.size() % 4, 0u);
}

TEST(EmissionModuleTest, EqualSeedsGiveEqualBurstSizes)
{
    ParticleMainSettings settings;
    settings.randomSeed = 5;
    // Slot 1 now ranges from 30 up to 50, so each call has to draw. With equal bounds the counts
    // would match whatever the seeds were.
    EmissionModule a = ReadPatched({{-26, 50}}, 2), b = ReadPatched({{-26, 50}}, 2);
    a.ResetSeed(settings);
    b.ResetSeed(settings);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.AccumulateBursts(a.GetRandom(), 0.0f, 1.0f), b.AccumulateBursts(b.GetRandom(), 0.0f, 1.0f));
}
TEST(EmissionModuleTest, RatesBeyondACountOrNotANumberStayWithinTheCount)
{
    struct Case { float rate; uint32_t expected; };
    // 1e30 and infinity are cut to the cap. A NaN passes through std::max in the rate, as it is
    // the first argument, and is turned to 0 by the negated comparison in Emit; -5 is already 0
    // after std::max.
    const Case cases[] = {{1e30f, 4294967040u}, {std::numeric_limits<float>::infinity(), 4294967040u},
                          {std::numeric_limits<float>::quiet_NaN(), 0u}, {-5.0f, 0u}};
    for (const Case& c : cases)
    {
        EmissionModule emission;
        emission.GetRate().SetConstant(c.rate);
        EmissionAccumulator accumulator;
        Rand random(1);
        uint32_t total = 0, continuous = 0;
        emission.Emit(accumulator, total, continuous, random, Vector3f(0, 0, 0), 0.0f, 0.02f, 0.02f, 5.0f);
        EXPECT_EQ(total, c.expected) << c.rate;
        // A NaN left in the carry would fail this comparison, and would otherwise spoil the steps
        // that follow.
        EXPECT_GE(accumulator.carried, 0.0f) << c.rate;
    }
}
}
