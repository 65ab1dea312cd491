/*
 * Runs the range copy on small clips whose results can be worked out by hand: a plain cut, a range
 * of no length, the added loop key, and the sign of a looped rotation. Source and destination are
 * separate clips made by the fixture, so the lists found in the destination come from the copy
 * alone.
 */
#include "Runtime/Animation/Clips/AnimationClipRangeCopy.h"
#include "Runtime/Animation/TestFixtures/AnimationClipTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Supplies a source clip with one float, one Euler and one rotation curve. It has no position or
// scale curves, so a test can also see that empty lists stay empty.
class ClipRangeCopyTest : public AnimationClipTest
{
protected:
    // A clip at 30 frames a second: a float rising by 10 a second over keys at 0, 1, 2 and 3
    // (slopes 10, so values between keys are exact), an Euler curve in order 2 and a rotation
    // turning about Y by 90 degrees a second.
    AnimationClip& MakeSource()
    {
        AnimationClip& clip = MakeClip();
        clip.SetSampleRate(30.0f);
        FloatCurve rising;
        rising.path = "Body/Arm";
        rising.attribute = "m_Weight";
        rising.classID = 114;
        for (int k = 0; k < 4; ++k)
        {
            AnimationCurve::Keyframe key(float(k), 10.0f * float(k));
            // The slope equals the rise between neighbouring keys, so each segment is a straight
            // line and the curve is 15 at 1.5.
            key.inSlope = key.outSlope = 10.0f;
            rising.curve.AddKey(key);
        }
        clip.GetFloatCurves().push_back(rising);
        Vector3Curve euler;
        euler.path = "Body";
        euler.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 0, 0)));
        euler.curve.AddKey(AnimationCurveVec3::Keyframe(3.0f, Vector3f(0, 90, 0)));
        euler.curve.SetRotationOrder(2);
        clip.GetEulerCurves().push_back(euler);
        QuaternionCurve turn;
        turn.path = "Body";
        for (int k = 0; k < 4; ++k)
        {
            const float half = 0.785398163f * float(k) * 0.5f;
            turn.curve.AddKey(AnimationCurveQuat::Keyframe(float(k), Quaternionf(0, std::sin(half), 0, std::cos(half))));
        }
        clip.GetRotationCurves().push_back(turn);
        return clip;
    }
};

TEST_F(ClipRangeCopyTest, ARangeCutsEveryCurveToStartAtZero)
{
    // (1.5, 2.5): the float's ends interpolated to 15 and 25 around its key of 2 (20 at 0.5).
    for (const std::pair<float, float>& range : {std::make_pair(1.5f, 2.5f), std::make_pair(2.5f, 1.5f)})
    {
        // Both orders of the range must give the same cut. New clips in each pass keep the
        // expected list sizes at 1.
        AnimationClip& source = MakeSource();
        AnimationClip& destination = MakeClip();
        CopyAnimationClipCurvesInRange(source, destination, range.first, range.second, false);
        ASSERT_EQ(1u, destination.GetFloatCurves().size());
        const FloatCurve& cut = destination.GetFloatCurves()[0];
        EXPECT_EQ("Body/Arm", cut.path);
        EXPECT_EQ("m_Weight", cut.attribute);
        EXPECT_EQ(114, cut.classID);
        // Of the source keys only the one at 2 lies inside the range. With the two interpolated
        // ends, the times 1.5, 2 and 2.5 become 0, 0.5 and 1 once the start is subtracted.
        ASSERT_EQ(3, cut.curve.GetKeyCount());
        const float times[3] = {0.0f, 0.5f, 1.0f}, values[3] = {15.0f, 20.0f, 25.0f};
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(times[k], cut.curve.GetKey(k).time, 1e-5f) << k;
            EXPECT_NEAR(values[k], cut.curve.GetKey(k).value, 1e-4f) << k;
        }
        EXPECT_EQ(kInfinityRepeat, cut.curve.GetPreInfinityInternal());
        EXPECT_EQ(kInfinityRepeat, cut.curve.GetPostInfinityInternal());
        ASSERT_EQ(1u, destination.GetEulerCurves().size());
        // The cut goes into a newly made curve, so the order 2 shows that it was carried over from
        // the source.
        EXPECT_EQ(2, int(destination.GetEulerCurves()[0].curve.GetRotationOrder()));
        EXPECT_EQ("Body", destination.GetEulerCurves()[0].path);
        ASSERT_EQ(1u, destination.GetRotationCurves().size());
        // The rotation also has a key at 2, hence again two ends and one key between them.
        EXPECT_EQ(3, destination.GetRotationCurves()[0].curve.GetKeyCount());
        EXPECT_TRUE(destination.GetPositionCurves().empty() && destination.GetScaleCurves().empty());
        EXPECT_EQ(1u, source.GetFloatCurves().size());               // the source keeps its curves
        EXPECT_EQ(4, source.GetFloatCurves()[0].curve.GetKeyCount());
    }
}

TEST_F(ClipRangeCopyTest, AnEmptyRangeCopiesNothing)
{
    AnimationClip& source = MakeSource();
    AnimationClip& destination = MakeClip();
    // A loop frame is asked for on purpose: a curve with nothing in the range is skipped before
    // the loop key is added, so no curve with a lone loop key may appear.
    CopyAnimationClipCurvesInRange(source, destination, 1.0f, 1.0f, true);
    EXPECT_TRUE(destination.GetFloatCurves().empty());
    EXPECT_TRUE(destination.GetEulerCurves().empty());
    EXPECT_TRUE(destination.GetRotationCurves().empty());
}

TEST_F(ClipRangeCopyTest, ALoopFrameRepeatsTheFirstKeyOneFrameAfterTheRange)
{
    // (1, 2) at 30 frames a second: the loop key lies at 1 + 1/30 with the first key's value.
    AnimationClip& source = MakeSource();
    AnimationClip& destination = MakeClip();
    CopyAnimationClipCurvesInRange(source, destination, 1.0f, 2.0f, true);
    const AnimationCurve& cut = destination.GetFloatCurves()[0].curve;
    // Source keys lie exactly on both ends of the range, so the cut has keys at 0 and 1 with the
    // values 10 and 20; the third is the loop key.
    ASSERT_EQ(3, cut.GetKeyCount());
    EXPECT_NEAR(1.0333333f, cut.GetKey(2).time, 1e-6f);
    EXPECT_EQ(cut.GetKey(0).value, cut.GetKey(2).value);
    EXPECT_EQ(10.0f, cut.GetKey(2).value);
    EXPECT_NEAR(20.0f, cut.GetKey(1).value, 1e-5f);
    const AnimationCurveQuat& turn = destination.GetRotationCurves()[0].curve;
    ASSERT_EQ(3, turn.GetKeyCount());
    EXPECT_NEAR(1.0333333f, turn.GetKey(2).time, 1e-6f);
    // The rotations at 1 and 2 lie on the same hemisphere, so the repeated key keeps its sign and
    // equals the first one.
    EXPECT_EQ(turn.GetKey(0).value.y, turn.GetKey(2).value.y);
}

TEST_F(ClipRangeCopyTest, ALoopRotationStaysOnTheHemisphereOfTheKeyBefore)
{
    // From the identity to 270 degrees about Y, stored as (0, sin 135, 0, cos 135): the repeated
    // identity lies on the other hemisphere and is negated.
    AnimationClip& source = MakeClip();
    source.SetSampleRate(10.0f);
    QuaternionCurve turn;
    turn.curve.AddKey(AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1)));
    // The dot product with the first key is -0.7071; being negative, it puts the two keys on
    // opposite hemispheres.
    turn.curve.AddKey(AnimationCurveQuat::Keyframe(1.0f, Quaternionf(0, 0.70710678f, 0, -0.70710678f)));
    source.GetRotationCurves().push_back(turn);
    AnimationClip& destination = MakeClip();
    CopyAnimationClipCurvesInRange(source, destination, 0.0f, 1.0f, true);
    const AnimationCurveQuat& cut = destination.GetRotationCurves()[0].curve;
    ASSERT_EQ(3, cut.GetKeyCount());
    // One frame at 10 a second is 0.1, added to a range of length 1.
    EXPECT_NEAR(1.1f, cut.GetKey(2).time, 1e-6f);
    // With w at -1 the loop key is still the identity rotation, so the loop closes. Only the added
    // key is negated: the first key keeps its w of 1.
    EXPECT_EQ(-1.0f, cut.GetKey(2).value.w);
    EXPECT_EQ(1.0f, cut.GetKey(0).value.w);
}
}
