// The tree wind's evaluation: the first advance, eased strength and direction (both responses at
// zero, an exact reversal), curve sampling, the table's special entries and the rest column. The
// expected values are worked by hand from the model's formulas.

#include "Runtime/Terrain/SpeedTreeWind.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A step of 0 gives a flat curve, whose value does not depend on where it is sampled. A first of 0
// with a step of 1 makes each sample equal its index, so the result shows the sampling position
// itself.
void FillCurve(SpeedTreeWindCurve& curve, float first, float step)
{
    for (int i = 0; i < 10; ++i)
        curve[i] = first + step * float(i);
}

// Entries 0 to 2 of the table hold the current direction, which can differ from the target during
// a turn.
void ExpectDirection(const SpeedTreeWind& wind, float x, float y, float z)
{
    const float* table = wind.GetShaderTable();
    EXPECT_FLOAT_EQ(x, table[0]);
    EXPECT_FLOAT_EQ(y, table[1]);
    EXPECT_FLOAT_EQ(z, table[2]);
}

// Clock k of the table.
const int kClockEntries[SpeedTreeWind::kClockCount] = {4, 8, 10, 32, 36, 42, 44, 48, 54, 56};

TEST(SpeedTreeWind, TheFirstAdvanceSeesNoElapsedTimeAndTheNextAddsTheCurvesTimesIt)
{
    SpeedTreeWind wind;
    for (int k = 0; k < 10; ++k)
        FillCurve(wind.GetParams().oscillation[k], float(k + 1), 0.0f);
    // The start time is 5 rather than 0 so that wrongly counting it as elapsed time would show up
    // in the clocks.
    wind.Advance(true, 5.0);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(0.0f, wind.GetShaderTable()[kClockEntries[k]]) << k;
    wind.Advance(true, 5.5);
    // Starting from 1 tells adding from overwriting: clock 3 gains 0.5 x 4 and must read 3, not 2.
    float clocks[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    wind.AccumulateInstanceTimes(clocks);
    for (int k = 0; k < 10; ++k)
    {
        EXPECT_FLOAT_EQ(0.5f * float(k + 1), wind.GetShaderTable()[kClockEntries[k]]) << k;
        EXPECT_FLOAT_EQ(1.0f + 0.5f * float(k + 1), clocks[k]) << k;
    }
}

// One target strength and what the wind reports after easing to it. current is the unclamped
// strength, sampled the clamped one in table entry 3, and globalDistance the curve's value at that
// clamped strength.
struct StrengthCase
{
    const char* what;
    float target;
    double at;              // after the transition has ended: Rs x 0.5 x (1 - d) + Rs x d
    float current, sampled, globalDistance;
};

const StrengthCase kStrengthCases[] = {
    // d = 2: the transition ends at 2.5 x (1 - 2) + 5 x 2 = 7.5; S is clamped to 1, the last sample
    {"beyond one", 2.0f, 10.0, 2.0f, 1.0f, 9.0f},
    // d = 0.5: ends at 3.75; f = 4.5 lies between samples 4 and 5
    {"a half", 0.5f, 4.0, 0.5f, 0.5f, 4.5f},
    {"calm", 0.0f, 4.0, 0.0f, 0.0f, 0.0f},
};

TEST(SpeedTreeWind, AnEndedStrengthTransitionSamplesTheCurvesAtTheClampedStrength)
{
    for (const StrengthCase& c : kStrengthCases)
    {
        SCOPED_TRACE(c.what);
        SpeedTreeWind wind;
        FillCurve(wind.GetParams().globalDistance, 0.0f, 1.0f);
        // Sets the moment the transition is timed from; the next advance then jumps past its end
        // in a single step.
        wind.Advance(true, 0.0);
        wind.SetDirectionAndStrength(Vector4f(1, 0, 0, c.target));
        wind.Advance(true, c.at);
        EXPECT_EQ(c.current, wind.GetCurrentStrength());
        EXPECT_EQ(c.sampled, wind.GetShaderTable()[3]);
        EXPECT_FLOAT_EQ(c.globalDistance, wind.GetShaderTable()[5]);
        EXPECT_FALSE(wind.IsChanging());
    }
}

TEST(SpeedTreeWind, StrengthEasesOnASmoothstepFromTheLastEvaluation)
{
    // Strength 1 from rest at t = 2: d = 1, the transition takes the whole response, 5 s; at
    // 4.5 the fraction is 0.5 and smoothstep gives 0.5.
    SpeedTreeWind wind;
    wind.Advance(true, 2.0);
    // Setting a target takes no time of its own: the transition counts from the evaluation at 2.
    // The later advance to 5 is still measured from there, giving 3 of 5 s, and not from 4.5.
    wind.SetDirectionAndStrength(Vector4f(1, 0, 0, 1));
    wind.Advance(true, 4.5);
    EXPECT_FLOAT_EQ(0.5f, wind.GetCurrentStrength());
    EXPECT_TRUE(wind.IsChanging());
    // at 3 of 5 s: x = 0.6, (3 - 1.2) x 0.36 = 0.648
    wind.Advance(true, 5.0);
    EXPECT_FLOAT_EQ(0.648f, wind.GetCurrentStrength());
}

TEST(SpeedTreeWind, AZeroDirectionResponseTurnsAtOnceAndAZeroStrengthResponseNever)
{
    SpeedTreeWind wind;
    wind.GetParams().directionResponse = 0.0f;
    wind.GetParams().strengthResponse = 0.0f;
    wind.Advance(true, 1.0);
    wind.SetDirectionAndStrength(Vector4f(0, 0, 1, 1));
    // The same time as before, so no time has passed and only an immediate turn can give the new
    // direction.
    wind.Advance(true, 1.0);
    ExpectDirection(wind, 0, 0, 1);
    // Ever longer waits show that a zero response holds the strength at 0 instead of ending the
    // transition at once.
    for (double t : {2.0, 50.0, 1000.0})
    {
        wind.Advance(true, t);
        EXPECT_EQ(0.0f, wind.GetCurrentStrength()) << t;
    }
    EXPECT_TRUE(wind.IsChanging()) << "the strength never reaches its target";
}

TEST(SpeedTreeWind, AReversalKeepsTheOldDirectionPassesZeroAtHalfAndEndsOnTheNewOne)
{
    // f = 1 for opposite directions: the transition takes the whole response, 2.5 s; the mid
    // direction of (1, 0, 0) and (-1, 0, 0) is zero.
    SpeedTreeWind wind;
    wind.Advance(true, 0.0);
    // A target strength of 0 leaves the direction as the only thing in transition, so the final
    // IsChanging check depends on the turn alone.
    wind.SetDirectionAndStrength(Vector4f(-1, 0, 0, 0));
    wind.Advance(true, 0.5);
    // At 0.5 of 2.5 s a fifth of the turn is done, yet the direction has its full length; it does
    // not shrink on the way to the zero at half time.
    ExpectDirection(wind, 1, 0, 0);
    wind.Advance(true, 1.25);
    ExpectDirection(wind, 0, 0, 0);
    wind.Advance(true, 2.0);
    ExpectDirection(wind, -1, 0, 0);
    wind.Advance(true, 3.0);
    ExpectDirection(wind, -1, 0, 0);
    EXPECT_FALSE(wind.IsChanging());
}

TEST(SpeedTreeWind, TheTableCarriesTheParametersAndItsSpecialCases)
{
    SpeedTreeWind wind;
    SParams& p = wind.GetParams();
    // The flat value 2 becomes the divisor in the sharpness expected at entry 53.
    FillCurve(p.oscillation[8], 2.0f, 0.0f);
    p.leafGroup[1].twitchSharpness = 3.0f;
    p.branchLevel[0].twitch = 0.25f;
    p.branchLevel[1].turbulence = 0.125f;
    // Both levels get the same adherence, so the difference between entries 25 and 26 comes from
    // the directional option: 0.5 x 2 = 1 against a plain 0.5.
    FillCurve(p.branchLevel[0].directionAdherence, 0.5f, 0.0f);
    FillCurve(p.branchLevel[1].directionAdherence, 0.5f, 0.0f);
    wind.SetMaxBranchLevel1Length(2.0f);
    wind.SetOption(SpeedTreeWind::kBranchDirectional1, true);
    p.frondRippleTile = 7.0f;
    wind.Advance(true, 0.0);
    const float* table = wind.GetShaderTable();
    EXPECT_FLOAT_EQ(0.02f, table[6]) << "1 / the global height 50";
    EXPECT_EQ(2.0f, table[7]);
    EXPECT_EQ(0.25f, table[12]);
    // Not set by this test, so it checks the value a new wind starts with.
    EXPECT_EQ(0.3f, table[13]);
    EXPECT_EQ(0.125f, table[29]);
    EXPECT_EQ(1.0f, table[25]) << "level 1 is directional: times the branch length";
    EXPECT_EQ(0.5f, table[26]);
    EXPECT_EQ(0.0f, table[41]) << "no twitch clock, no sharpness";
    EXPECT_FLOAT_EQ(15.0f, table[53]) << "1 / 2 x 3 x 10";
    EXPECT_EQ(1.0f, table[34]);
    EXPECT_EQ(7.0f, table[58]);
    EXPECT_EQ(1.0f, table[59]);
    // the anchor: (1, 0, 0) x 2 x 1 + 0 along x
    EXPECT_EQ(1.0f, table[20]);
    EXPECT_EQ(2.0f, table[23]);

    p.globalHeight = 0.0f;
    // Parameters are read at each advance, so repeating the same time is enough to pick up the new
    // height.
    wind.Advance(true, 0.0);
    EXPECT_EQ(1.0f, table[6]) << "no height: 1, not a division by zero";
}

TEST(SpeedTreeWind, TheBranchAnchorIsTheDirectionScaledAndOffsetOrNothing)
{
    SpeedTreeWind wind;
    wind.Advance(true, 0.0);
    // With no branch length set the anchor is the zero vector, and its direction has to come out
    // as zeros rather than as the result of dividing by its length.
    for (int i = 20; i < 24; ++i)
        EXPECT_EQ(0.0f, wind.GetShaderTable()[i]) << i;
    // (1, 0, 0) x 2 x 1.5 + (0, 1, 0) = (3, 1, 0), of length √10
    wind.SetMaxBranchLevel1Length(2.0f);
    wind.GetParams().anchorDistanceScale = 1.5f;
    // An offset across the wind direction makes the anchor's direction differ from the wind's, so
    // mixing up the two would fail.
    wind.GetBranchAnchor() = Vector3f(0, 1, 0);
    wind.Advance(true, 1.0);
    const float* table = wind.GetShaderTable();
    EXPECT_FLOAT_EQ(3.0f / std::sqrt(10.0f), table[20]);
    EXPECT_FLOAT_EQ(1.0f / std::sqrt(10.0f), table[21]);
    EXPECT_EQ(0.0f, table[22]);
    EXPECT_FLOAT_EQ(std::sqrt(10.0f), table[23]);
}

TEST(SpeedTreeWind, ADisabledAdvanceWritesTheRestColumnAndMovesNothing)
{
    SpeedTreeWind wind;
    for (int k = 0; k < 10; ++k)
        FillCurve(wind.GetParams().oscillation[k], 1.0f, 0.0f);
    FillCurve(wind.GetParams().globalDistance, 3.0f, 0.0f);
    wind.SetMaxBranchLevel1Length(2.0f);
    wind.Advance(true, 0.0);
    wind.Advance(true, 1.0);
    // The new target must leave no trace in the disabled evaluation: entry 0 stays 1 and entry 1
    // stays 0.
    wind.SetDirectionAndStrength(Vector4f(0, 1, 0, 1));
    wind.Advance(false, 2.0);
    const float* table = wind.GetShaderTable();
    for (int i = 0; i < SpeedTreeWind::kShaderTableSize; ++i)
    {
        // The entries that rest at one; the others rest at zero, including entry 5 although its
        // curve is 3 everywhere.
        const bool one = i == 0 || i == 6 || i == 7 || i == 34 || i == 46 || i == 59;
        if (i != 23)
        {
            EXPECT_EQ(one ? 1.0f : 0.0f, table[i]) << i;
        }
    }
    EXPECT_EQ(2.0f, table[23]) << "the anchor length stays";
    // The table shows zero for this clock while the wind keeps the 1 s it had gathered, which is
    // what lets it resume.
    EXPECT_EQ(1.0f, wind.GetOscillationTimes()[0]) << "the clocks stay";
    EXPECT_EQ(0.0f, wind.GetCurrentStrength());
    EXPECT_EQ(2.0, wind.GetLastTime());
    // Enabled again, the clocks go on from where they were by the time since that evaluation.
    wind.Advance(true, 2.5);
    // 1 + 1 x 0.5 = 1.5. Counting from the last enabled advance at 1 s would give 2.5, so this
    // also shows that the disabled advance moved the last time.
    EXPECT_FLOAT_EQ(1.5f, wind.GetShaderTable()[4]);
}

TEST(SpeedTreeWind, CopyingTheStoredPartLeavesTheStateAlone)
{
    SpeedTreeWind from;
    from.GetParams().strengthResponse = 9.0f;
    from.SetOption(SpeedTreeWind::kRolling, true);
    from.SetMaxBranchLevel1Length(4.0f);
    SpeedTreeWind into;
    // Time and target are given values of their own before the copy, so a copy that touched the
    // state would change them. GetWindForRenderer uses this copy to start a local wind from a calm
    // asset.
    into.Advance(true, 3.0);
    into.SetDirectionAndStrength(Vector4f(0, 0, 1, 0.5f));
    into.CopyStoredPart(from);
    EXPECT_EQ(9.0f, into.GetParams().strengthResponse);
    EXPECT_TRUE(into.GetOption(SpeedTreeWind::kRolling));
    EXPECT_EQ(4.0f, into.GetMaxBranchLevel1Length());
    EXPECT_EQ(3.0, into.GetLastTime());
    EXPECT_EQ(0.5f, into.GetStrengthTarget());
}
}
