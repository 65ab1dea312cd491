/*
 * Checks AnimationState on its own, with no component and a null clip: how a running time wraps
 * into a range in each mode, and how fades move the weight and end. Wrapping is tested through the
 * static function with explicit ranges. The other tests drive a state set up at time 0 and pass
 * each fade step in by hand, so no clock is involved.
 */
#include "Runtime/Animation/Legacy/AnimationState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct WrapCase
{
    // An int rather than the enum, so that a row can pass a value that is no mode, such as 3.
    int     mode;
    double  time;
    float   start;
    float   stop;
    double  expected;       // worked by hand
};

class WrapTimeTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTimeTest, WrapsIntoTheRangeByMode)
{
    const WrapCase& c = GetParam();
    EXPECT_NEAR(AnimationState::WrapTime(c.time, c.start, c.stop, c.mode), c.expected, 1e-9)
        << "mode " << c.mode << " time " << c.time;
}

// Except in the last two rows the range is 1 to 3, two seconds long, so looping repeats every 2
// and ping-pong every 4. Times below the start matter because a plain remainder keeps the sign of
// a negative offset.
INSTANTIATE_TEST_SUITE_P(Cases, WrapTimeTest, ::testing::Values(
    WrapCase{0, 3.5, 1.0f, 3.0f, 3.5},      // unchanged
    WrapCase{0, -1.0, 1.0f, 3.0f, -1.0},
    WrapCase{1, 3.5, 1.0f, 3.0f, 3.0},      // clamped
    WrapCase{1, 0.5, 1.0f, 3.0f, 1.0},
    WrapCase{8, 7.0, 1.0f, 3.0f, 3.0},
    WrapCase{2, 3.5, 1.0f, 3.0f, 1.5},      // 1 + (2.5 - 2)
    WrapCase{2, 3.0, 1.0f, 3.0f, 1.0},      // the stop is the next pass's start
    WrapCase{2, 0.5, 1.0f, 3.0f, 2.5},      // 1 + (-0.5 + 2)
    WrapCase{4, 3.5, 1.0f, 3.0f, 2.5},      // back from the stop by 0.5
    WrapCase{4, 5.5, 1.0f, 3.0f, 1.5},      // x = 4.5 - 4 = 0.5: forward again
    WrapCase{4, 0.5, 1.0f, 3.0f, 1.5},      // reflected at the start
    WrapCase{2, 2.0, 1.0f, 3.0f, 2.0},      // inside: never changed
    WrapCase{3, 9.0, 1.0f, 3.0f, 9.0},      // not a mode: unchanged
    WrapCase{2, 5.0, 2.0f, 2.0f, 2.0},      // a range of no length wraps to its start
    WrapCase{4, 5.0, 2.0f, 2.0f, 2.0}));

TEST(AnimationStateTest, NormalisedValuesOfARangeOfNoLengthAreZero)
{
    AnimationState state;
    state.Setup("Pose", nullptr, 0.0, AnimationState::kWrapLoop, false);
    // With a range of 0 to 0, normalising would divide by zero. A NaN would fail these equality
    // checks too.
    state.SetTime(2.0f);
    state.SetSpeed(1.0f);
    EXPECT_EQ(state.GetNormalizedTime(), 0.0f);
    EXPECT_EQ(state.GetNormalizedSpeed(), 0.0f);
    EXPECT_EQ(state.GetWrappedTime(), 0.0f);
}

TEST(AnimationStateTest, AShortFadeReachesItsTargetWithinOneFrame)
{
    AnimationState state;
    state.Setup("Run", nullptr, 0.0, AnimationState::kWrapLoop, false);
    state.FadeWeightTo(1.0f, 0.001f, false);      // 100000 a second
    // The step is over thirty times the fade length, so the weight must land on 1 instead of
    // overshooting. False, because this fade was not asked to stop the state.
    EXPECT_FALSE(state.UpdateFade(1.0f / 30.0f));
    EXPECT_EQ(state.GetWeight(), 1.0f);
}

TEST(AnimationStateTest, FadingAgainToTheSameTargetKeepsTheFasterRate)
{
    AnimationState state;
    state.Setup("Run", nullptr, 0.0, AnimationState::kWrapLoop, false);
    state.FadeWeightTo(1.0f, 0.5f, false);        // 2 a second
    state.FadeWeightTo(1.0f, 2.0f, false);        // 0.5 a second would be slower: kept at 2
    state.UpdateFade(0.25f);
    // 0.25 s at 2 a second gives 0.5; the slower rate would have given 0.125.
    EXPECT_NEAR(state.GetWeight(), 0.5f, 1e-6f);
}

TEST(AnimationStateTest, AFadeToTheCurrentWeightEndsAtTheNextUpdate)
{
    AnimationState state;
    state.Setup("Run", nullptr, 0.0, AnimationState::kWrapLoop, false);
    state.SetWeight(0.4f);
    state.FadeWeightTo(0.4f, 1.0f, false);        // rate 0 becomes 100000
    // At that rate this step could move the weight by 1000, so the exact match below shows it held
    // at the target.
    state.UpdateFade(0.01f);
    EXPECT_EQ(state.GetWeight(), 0.4f);
}

TEST(AnimationStateTest, AFadeThatStopsWhenDoneStopsAndKeepsItsWeight)
{
    AnimationState state;
    state.Setup("Run", nullptr, 0.0, AnimationState::kWrapLoop, false);
    state.SetEnabled(true);
    state.SetWeight(1.0f);
    state.FadeWeightTo(0.0f, 0.5f, true);         // -2 a second: 0 after 0.5 s
    EXPECT_FALSE(state.UpdateFade(0.3f));
    EXPECT_NEAR(state.GetWeight(), 0.4f, 1e-6f);
    // The first step took off 0.6. This one would reach -0.2, so it ends at 0 and the return value
    // reports the stop.
    EXPECT_TRUE(state.UpdateFade(0.3f));
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_EQ(state.GetWeight(), 0.0f);
}

// Clamping applies to the wrapped time alone; the running time may lie outside the range.
TEST(AnimationStateTest, SettingTheTimeOutsideAClampedRangeKeepsTheTime)
{
    AnimationState state;
    state.Setup("Run", nullptr, 0.0, AnimationState::kWrapOnce, false);
    state.SetTime(-3.0f);
    EXPECT_EQ(state.GetTime(), -3.0f);
    EXPECT_EQ(state.GetWrappedTime(), 0.0f);
}
} // namespace
