/*
 * Checks curve compression by packing small curves and decoding them again, either the key times
 * alone or the whole curve. MakeCurve builds the inputs, so the expected numbers follow from its
 * fixed slopes and angles. Exact comparisons are used where the encoding loses nothing, and
 * tolerances of about one quantisation step elsewhere. The last test overwrites packed vectors
 * after Compress to see how Decompress fills keys they do not cover.
 */
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Key i turns about y with a half angle of 0.3 * i, so every value (0, sin, 0, cos) is a unit
// quaternion, as the packed form requires.
QuaternionCurve MakeCurve(std::initializer_list<float> times)
{
    QuaternionCurve curve;
    curve.path = "Root/Arm";
    int i = 0;
    for (float t : times)
    {
        const float angle = 0.3f * float(i++);
        AnimationCurveQuat::Keyframe key(t, Quaternionf(0, std::sin(angle), 0, std::cos(angle)));
        // The slope components run from -0.25 to 1, a range of 1.25. Six bits give 63 steps, so
        // one step is 1.25 / 63, about 0.02, which is the tolerance used below.
        key.inSlope = Quaternionf(0.5f, -0.25f, 0, 1);
        key.outSlope = key.inSlope;
        curve.curve.AddKeyBackFast(key);
    }
    return curve;
}
}

TEST(CompressedAnimationCurve, TimesAreDeltasOfHundredths)
{
    const QuaternionCurve curve = MakeCurve({0.0f, 0.5f, 1.0f});
    CompressedAnimationCurve compressed;
    compressed.PackKeyTimes(curve.curve);
    // The deltas are 0, 50 and 50; the largest needs 6 bits, since 50 lies between 32 and 63.
    EXPECT_EQ(6, compressed.m_Times.m_BitSize);
    uint32_t deltas[3];
    ASSERT_TRUE(compressed.m_Times.UnpackInts(deltas));
    EXPECT_EQ(0u, deltas[0]);
    EXPECT_EQ(50u, deltas[1]);
    EXPECT_EQ(50u, deltas[2]);
    AnimationCurveQuat decoded;
    compressed.UnpackKeyTimes(decoded);
    ASSERT_EQ(3, decoded.GetKeyCount());
    EXPECT_EQ(0.5f, decoded.GetKey(1).time);
    EXPECT_EQ(1.0f, decoded.GetKey(2).time);
}

TEST(CompressedAnimationCurve, TimesTruncateAndNegativeStartsShift)
{
    CompressedAnimationCurve compressed;
    AnimationCurveQuat decoded;
    compressed.PackKeyTimes(MakeCurve({0.257f}).curve);
    compressed.UnpackKeyTimes(decoded);
    // 0.257 s is 25.7 hundredths, which truncates to 25 and decodes as 0.25; rounding would have
    // given 0.26.
    EXPECT_EQ(0.25f, decoded.GetKey(0).time);

    compressed.PackKeyTimes(MakeCurve({-0.5f, 0.0f, 0.25f}).curve);
    compressed.UnpackKeyTimes(decoded);
    ASSERT_EQ(3, decoded.GetKeyCount());
    EXPECT_EQ(0.0f, decoded.GetKey(0).time);
    EXPECT_EQ(0.5f, decoded.GetKey(1).time);
    EXPECT_EQ(0.75f, decoded.GetKey(2).time);
}

TEST(CompressedAnimationCurve, RoundTripKeepsValuesSlopesModesAndPath)
{
    QuaternionCurve curve = MakeCurve({0.0f, 0.1f, 0.2f});
    curve.curve.SetPreInfinityInternal(kInfinityClamp);
    curve.curve.SetPostInfinityInternal(kInfinityPingPong);
    CompressedAnimationCurve compressed;
    compressed.Compress(curve);
    // Three keys of four floats each; a second set of 12 is stored only when some out-slope
    // differs.
    EXPECT_EQ(12u, compressed.m_Slopes.m_NumItems);        // out-slopes equal in-slopes
    QuaternionCurve decoded;
    compressed.Decompress(decoded);
    EXPECT_EQ("Root/Arm", decoded.path);
    EXPECT_EQ(kInfinityClamp, decoded.curve.GetPreInfinityInternal());
    EXPECT_EQ(kInfinityPingPong, decoded.curve.GetPostInfinityInternal());
    ASSERT_EQ(3, decoded.curve.GetKeyCount());
    for (int i = 0; i < 3; ++i)
    {
        const AnimationCurveQuat::Keyframe& expected = curve.curve.GetKey(i);
        const AnimationCurveQuat::Keyframe& key = decoded.curve.GetKey(i);
        EXPECT_NEAR(expected.value.y, key.value.y, 0.004f) << i;
        EXPECT_NEAR(expected.value.w, key.value.w, 0.004f) << i;
        EXPECT_NEAR(0.5f, key.inSlope.x, 1.25f / 63) << i;
        EXPECT_EQ(-0.25f, key.inSlope.y) << i;          // the minimum unpacks exactly
        EXPECT_EQ(1.0f, key.outSlope.w) << i;           // and so does the maximum
        EXPECT_EQ(key.inSlope.x, key.outSlope.x) << i;
    }

    // One differing component is enough to store the out-slopes of all keys, giving 24 floats.
    // 0.75 lies inside the existing range, so the step size stays 1.25 / 63.
    curve.curve.GetKey(1).outSlope.z = 0.75f;
    compressed.Compress(curve);
    EXPECT_EQ(24u, compressed.m_Slopes.m_NumItems);
    compressed.Decompress(decoded);
    EXPECT_NEAR(0.75f, decoded.curve.GetKey(1).outSlope.z, 1.25f / 63);
    EXPECT_NEAR(0.0f, decoded.curve.GetKey(1).inSlope.z, 1.25f / 63);
}

TEST(CompressedAnimationCurve, EqualSlopesStoreNothing)
{
    QuaternionCurve curve = MakeCurve({0.0f, 1.0f});
    for (int i = 0; i < 2; ++i)
        curve.curve.GetKey(i).inSlope = curve.curve.GetKey(i).outSlope = Quaternionf(0, 0, 0, 0);
    CompressedAnimationCurve compressed;
    compressed.Compress(curve);
    // All slopes are 0, so the range is empty and no bits are needed per item.
    EXPECT_EQ(0, compressed.m_Slopes.m_BitSize);
    EXPECT_TRUE(compressed.m_Slopes.m_Data.empty());
    QuaternionCurve decoded;
    compressed.Decompress(decoded);
    EXPECT_EQ(0.0f, decoded.curve.GetKey(1).outSlope.w);
}

TEST(CompressedAnimationCurve, ShortValueAndSlopeVectorsStayInBounds)
{
    CompressedAnimationCurve compressed;
    compressed.Compress(MakeCurve({0.0f, 0.5f, 1.0f}));
    const Quaternionf one(0, 0, 0, 1);
    compressed.m_Values.PackQuats(&one, 1);             // values for one key of three
    const float slopes[4] = {1, 2, 3, 4};
    // Replaces the slopes with four floats, enough for the in-slopes of key 0 only. The times
    // still describe three keys, so the key count must stay 3.
    compressed.m_Slopes.PackFloats(slopes, 1, 4, 4, 6, false);
    QuaternionCurve decoded;
    compressed.Decompress(decoded);
    ASSERT_EQ(3, decoded.curve.GetKeyCount());
    EXPECT_NEAR(1.0f, decoded.curve.GetKey(0).value.w, 0.004f);
    EXPECT_EQ(1.0f, decoded.curve.GetKey(2).value.w);   // identity
    // With no separate out-slopes stored, key 0 takes its out-slope from the in-slope floats; 4 is
    // the maximum of the range and so unpacks exactly.
    EXPECT_EQ(4.0f, decoded.curve.GetKey(0).outSlope.w);
    EXPECT_EQ(0.0f, decoded.curve.GetKey(2).inSlope.w);
}
