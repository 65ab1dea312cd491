/*
 * Checks the human pose operations on small made-up poses, from resetting and masked copying to
 * blending, mirroring and folding the muscles of missing bones. MakeHumanPose builds the inputs
 * from a seed, so that poses of two seeds differ in transforms, muscles, fingers and bone offsets,
 * and ExpectHumanPosesNear compares those same parts. A tolerance of 0 stands where a value has to
 * come through exactly, and a small one where normalising a rotation rounds.
 */
#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"
#include "Runtime/kinetra/TestFixtures/TestRigs.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// The parts of two poses that the pose operations combine: transforms, muscles, fingers, TDoF.
void ExpectHumanPosesNear(const HumanPose& a, const HumanPose& b, float tolerance = 1e-5f)
{
    // Goal weights, hints, look-at values and the hands' grab fields are not compared, so a test
    // that cares about them has to check them itself.
    ExpectXformNear(a.m_RootX, b.m_RootX, tolerance);
    for (int g = 0; g < kGoalCount; ++g)
        ExpectXformNear(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X, tolerance);
    for (int m = 0; m < kMuscleCount; ++m)
        EXPECT_NEAR(a.m_DoFArray[m], b.m_DoFArray[m], tolerance) << m;
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], tolerance);
        EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], tolerance);
    }
    for (int t = 0; t < kTDoFBoneCount; ++t)
        ExpectNear4(a.m_TDoFArray[t], b.m_TDoFArray[t], tolerance);
}

// A pose with every part set to distinct values.
HumanPose MakeHumanPose(float seed)
{
    HumanPose pose;
    // Normalised because a conjugate is the inverse of a unit quaternion only, and the add and
    // subtract test has to get its operand back.
    pose.m_RootX = xform(float4(seed, 1.0f, -seed, 0.0f), Normalize4(float4(0.1f * seed, 0.2f, -0.3f, 0.9f)), float4(1.0f));
    for (int g = 0; g < kGoalCount; ++g)
    {
        pose.m_GoalArray[g].m_X = xform(float4(float(g), seed, 0.5f, 0.0f), Normalize4(float4(0.2f, -0.1f * float(g), 0.4f * seed, 0.8f)), float4(1.0f));
        // Weight and hint are the same for every seed; the reset test relies on these values.
        pose.m_GoalArray[g].m_WeightT = 0.5f;
        pose.m_GoalArray[g].m_HintT = float4(1.0f, 2.0f, 3.0f, 0.0f);
    }
    // Seed 1 gives muscle 7 the value 0.01 * 8 - 0.2 = -0.12, so the reset test can see it
    // cleared.
    for (int m = 0; m < kMuscleCount; ++m)
        pose.m_DoFArray[m] = seed * 0.01f * float(m + 1) - 0.2f;
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = 0.03f * float(i) * seed;
        pose.m_RightHandPose.m_DoFArray[i] = -0.02f * float(i) - seed;
    }
    for (int t = 0; t < kTDoFBoneCount; ++t)
        pose.m_TDoFArray[t] = float4(0.1f * float(t), seed, -0.05f, 0.0f);
    return pose;
}

HumanPoseMask FullPoseMask()
{
    HumanPoseMask mask;
    HumanPoseMaskSetAll(mask);
    return mask;
}

TEST(HumanPose, InitialisedPoseAndMask)
{
    const HumanPose pose;
    ExpectXformNear(xform(), pose.m_RootX, 0.0f);
    EXPECT_EQ(0.0f, pose.m_GoalArray[3].m_WeightR);
    EXPECT_EQ(0.0f, pose.m_DoFArray[51]);
    EXPECT_EQ(0.0f, pose.m_LeftHandPose.m_Grab);
    const HumanPoseMask mask = FullPoseMask();
    EXPECT_EQ(0xFFFFFFFFu, mask.m_Words[0]);
    EXPECT_EQ(0xFFFFFFFFu, mask.m_Words[1]);
    // There are 66 part bits: 64 fill the first two words and bits 64 and 65 make 3 in the last,
    // so index 66 is the first past the end and has to read as clear.
    EXPECT_EQ(3u, mask.m_Words[2]);
    EXPECT_TRUE(mask.Test(65));
    EXPECT_FALSE(mask.Test(66));
    HumanPoseMask feet;
    feet.Set(54, true);
    // The flag picks one of two goal groups: bit 54 alone counts for false and not for true.
    EXPECT_FALSE(HumanPoseMaskHasGoal(feet, true));
    EXPECT_TRUE(HumanPoseMaskHasGoal(feet, false));
}

TEST(HumanPose, ResetAndZeroKeepWhatTheyShould)
{
    HumanPose pose = MakeHumanPose(1.0f);
    HumanPoseReset(pose);
    ExpectXformNear(xform(), pose.m_GoalArray[1].m_X, 0.0f);
    EXPECT_EQ(0.0f, pose.m_DoFArray[7]);
    EXPECT_EQ(0.5f, pose.m_GoalArray[1].m_WeightT);             // weights and hints stay
    EXPECT_EQ(2.0f, pose.m_GoalArray[1].m_HintT.y);
    // Zeroing leaves the rotation at (0, 0, 0, 0), the empty start of a weighted sum, where a
    // reset leaves the identity.
    HumanPoseZero(pose);
    ExpectXformNear(xform(float4(0, 0, 0, 0), float4(0, 0, 0, 0), float4(1, 1, 1, 1)), pose.m_RootX, 0.0f);
}

TEST(HumanPose, MaskedCopySelectsPartsAndResetsTheRest)
{
    const HumanPose src = MakeHumanPose(2.0f);
    // The destinations start from another seed, so a part that was skipped instead of written
    // shows up as a difference.
    HumanPose full = MakeHumanPose(5.0f), copied = MakeHumanPose(5.0f);
    HumanPoseCopyMasked(full, src, FullPoseMask());
    HumanPoseCopy(copied, src, false);
    ExpectHumanPosesNear(copied, full, 0.0f);
    ExpectHumanPosesNear(src, full, 0.0f);
    // One bit off at a time: exactly that part is reset, every other part copied.
    const int bits[] = {kMaskRootIndex, kMaskDoFStartIndex + 20, kMaskGoalStartIndex + 2, kMaskRightHand, kMaskTDoFStartIndex + 6};
    for (int bit : bits)
    {
        HumanPoseMask mask = FullPoseMask();
        mask.Set(bit, false);
        HumanPose dst = MakeHumanPose(5.0f);
        HumanPoseCopyMasked(dst, src, mask);
        // Only the part whose bit is off goes to its default. For muscle 20 the candidates lie far
        // apart: 0.22 in the source, 0.85 in the old destination, and the expected 0.
        HumanPose expected = src;
        if (bit == kMaskRootIndex)
            expected.m_RootX = xform();
        else if (bit == kMaskDoFStartIndex + 20)
            expected.m_DoFArray[20] = 0.0f;
        else if (bit == kMaskGoalStartIndex + 2)
            expected.m_GoalArray[2].m_X = xform();
        else if (bit == kMaskRightHand)
            for (float& v : expected.m_RightHandPose.m_DoFArray)
                v = 0.0f;
        else
            expected.m_TDoFArray[6] = float4();
        ExpectHumanPosesNear(expected, dst, 0.0f);
        // HumanPoseClear resets the same part of a pose and leaves the others.
        HumanPose cleared = src;
        HumanPoseClear(cleared, mask);
        ExpectHumanPosesNear(expected, cleared, 0.0f);
    }
}

TEST(HumanPose, AddThenSubtractGivesTheOperandBack)
{
    const HumanPose a = MakeHumanPose(1.0f), b = MakeHumanPose(-0.5f);
    HumanPose sum;
    HumanPoseAdd(sum, a, b);
    EXPECT_FLOAT_EQ(a.m_DoFArray[3] + b.m_DoFArray[3], sum.m_DoFArray[3]);
    // a stands on the left of the product, and rotation order matters, so the subtraction has to
    // take a off from the left as well.
    ExpectXformNear(XformMul(a.m_RootX, b.m_RootX), sum.m_RootX, 0.0f);
    HumanPose back;
    HumanPoseSub(back, sum, a);                                 // a^-1 o (a o b) = b
    ExpectHumanPosesNear(b, back);
    // The destination may also be the first operand; the result must match the separate one
    // exactly.
    HumanPose inPlace = a;
    HumanPoseAdd(inPlace, inPlace, b);
    ExpectHumanPosesNear(sum, inPlace, 0.0f);
}

TEST(HumanPose, WeightScalesValuesAndRotations)
{
    HumanPose pose = MakeHumanPose(1.0f);
    pose.m_RootX.q = AboutY(1.0f);
    HumanPose half;
    // Weighting scales the vector part and keeps w before normalising, so half the weight is not
    // quite half the angle: 1 radian becomes 2 * atan(0.5 * tan 0.5), about 0.533.
    HumanPoseWeight(half, pose, 0.5f);
    // python3: normalise(0, 0.5 sin 0.5, 0, cos 0.5) = (0, 0.2634981, 0, 0.9646599)
    ExpectNear4(float4(0, 0.2634981f, 0, 0.9646599f), half.m_RootX.q);
    ExpectNear4(pose.m_RootX.t * 0.5f, half.m_RootX.t, 0.0f);
    EXPECT_FLOAT_EQ(0.5f * pose.m_DoFArray[10], half.m_DoFArray[10]);
    HumanPose none;
    // At weight 0 only w is left, and normalising it gives the identity.
    HumanPoseWeight(none, pose, 0.0f);
    ExpectNear4(QuatIdentity(), none.m_RootX.q, 1e-6f);           // the normalisation's own rounding
    ExpectNear4(QuatIdentity(), none.m_GoalArray[0].m_X.q, 1e-6f);
}

TEST(HumanPose, WeightedSumBlendsShortSumsTowardsIdentity)
{
    HumanPose src = MakeHumanPose(1.0f);
    src.m_RootX.q = AboutY(1.0f);
    HumanPose sum;
    HumanPoseZero(sum);
    HumanPoseAccumulate(sum, src, 0.25f);
    // The last argument is the total weight gathered. The missing 0.75 goes to the identity for
    // rotations, while muscles stay plain sums: 0.25 * 0.11 = 0.0275 for muscle 30.
    HumanPoseFinishSum(sum, 0.25f);
    // python3: normalise(0.25 q + (0, 0, 0, 0.75)) for q = 1 radian about Y = (0, 0.122706, 0, 0.9924431)
    ExpectNear4(float4(0, 0.122706f, 0, 0.9924431f), sum.m_RootX.q);
    EXPECT_FLOAT_EQ(0.25f * src.m_DoFArray[30], sum.m_DoFArray[30]);
    // Two inputs on opposite hemispheres add as the same rotation.
    HumanPose other = src;
    // Negating all four lanes leaves the rotation the same, but a plain sum of 0.5 q and -0.5 q
    // would cancel to zero.
    other.m_RootX.q = -src.m_RootX.q;
    HumanPoseZero(sum);
    HumanPoseAccumulate(sum, src, 0.5f);
    HumanPoseAccumulate(sum, other, 0.5f);
    HumanPoseFinishSum(sum, 1.0f);
    ExpectNear4(AboutY(1.0f), sum.m_RootX.q);
}

TEST(HumanPose, BlendWeighsSelectedPartsOnly)
{
    const HumanPose src = MakeHumanPose(3.0f);
    const HumanPose start = MakeHumanPose(-1.0f);
    // A weight of zero or below has to leave the destination as it was.
    for (float w : {0.0f, -0.5f})
    {
        HumanPose dst = start;
        HumanPoseBlend(dst, src, w, FullPoseMask());
        ExpectHumanPosesNear(start, dst, 0.0f);
    }
    HumanPose copy = start;
    HumanPoseBlend(copy, src, 1.0f, FullPoseMask());
    ExpectHumanPosesNear(src, copy, 0.0f);                           // exact, no normalisation drift

    HumanPoseMask mask;
    mask.Set(kMaskDoFStartIndex + 5, true);
    mask.Set(kMaskRootIndex, true);
    mask.Set(kMaskLeftHand, true);
    HumanPose dst = start;
    HumanPoseBlend(dst, src, 0.25f, mask);
    // 0.25 * -0.02 + 0.75 * -0.26 = -0.2.
    EXPECT_FLOAT_EQ(0.25f * src.m_DoFArray[5] + 0.75f * start.m_DoFArray[5], dst.m_DoFArray[5]);
    // The neighbour of the selected muscle keeps its value, which would catch a bit applied one
    // index off.
    EXPECT_EQ(start.m_DoFArray[6], dst.m_DoFArray[6]);
    EXPECT_FLOAT_EQ(0.25f * src.m_LeftHandPose.m_DoFArray[9] + 0.75f * start.m_LeftHandPose.m_DoFArray[9], dst.m_LeftHandPose.m_DoFArray[9]);
    EXPECT_EQ(start.m_RightHandPose.m_DoFArray[9], dst.m_RightHandPose.m_DoFArray[9]);
    ExpectNear4(start.m_RootX.t * 0.75f + src.m_RootX.t * 0.25f, dst.m_RootX.t);
    ExpectNear4(QuatLerp(start.m_RootX.q, src.m_RootX.q, float4(0.25f)), dst.m_RootX.q);
    ExpectXformNear(start.m_GoalArray[0].m_X, dst.m_GoalArray[0].m_X, 0.0f);
}

TEST(HumanPose, AdditiveBlendComposesAWeightedDelta)
{
    HumanPose dst;
    dst.m_RootX.t = float4(0, 0, 1, 0);
    HumanPose src;
    src.m_RootX = xform(float4(1, 0, 0, 0), AboutY(1.0f), float4(1.0f));
    src.m_DoFArray[0] = 0.4f;
    HumanPoseMask mask;
    mask.Set(kMaskRootIndex, true);
    mask.Set(kMaskDoFStartIndex, true);
    // The source is a delta, weighted first and then composed onto the destination: the old z of 1
    // survives beside 0.5 * 1 in x, and muscle 0 gets 0 + 0.5 * 0.4 = 0.2.
    HumanPoseAddBlend(dst, src, 0.5f, mask);
    ExpectNear4(float4(0.5f, 0, 1, 0), dst.m_RootX.t);
    ExpectNear4(float4(0, 0.2634981f, 0, 0.9646599f), dst.m_RootX.q);
    EXPECT_FLOAT_EQ(0.2f, dst.m_DoFArray[0]);
    HumanPose unchanged = dst;
    HumanPoseAddBlend(dst, src, 0.0f, mask);
    ExpectHumanPosesNear(unchanged, dst, 0.0f);
}

TEST(HumanPose, MirrorExchangesSidesAndTwiceRestores)
{
    HumanPose pose = MakeHumanPose(1.5f);
    pose.m_GoalArray[0].m_X.q = AboutX(0.4f);
    HumanPose mirrored;
    HumanPoseMirror(mirrored, pose);
    EXPECT_EQ(-pose.m_DoFArray[1], mirrored.m_DoFArray[1]);
    EXPECT_EQ(pose.m_DoFArray[0], mirrored.m_DoFArray[0]);
    EXPECT_EQ(pose.m_DoFArray[6], mirrored.m_DoFArray[6]);     // neck nod keeps its sign
    EXPECT_EQ(-pose.m_DoFArray[7], mirrored.m_DoFArray[7]);    // neck tilt flips
    // Paired limbs trade slots, 8 apart for one pair of limbs (26 to 18) and 9 apart for the other
    // (42 to 51).
    EXPECT_EQ(pose.m_DoFArray[26], mirrored.m_DoFArray[18]);
    EXPECT_EQ(pose.m_DoFArray[42], mirrored.m_DoFArray[51]);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[4], mirrored.m_RightHandPose.m_DoFArray[4]);
    EXPECT_EQ(-pose.m_TDoFArray[3].x, mirrored.m_TDoFArray[4].x);
    EXPECT_EQ(-pose.m_RootX.t.x, mirrored.m_RootX.t.x);
    // Goal 0 becomes goal 1: mirrored, then turned by (0, 1, 0, 0): python3 for 0.4 about X,
    // q (sin 0.2, 0, 0, cos 0.2) -> (sin 0.2, 0, 0, cos 0.2) . (0, 1, 0, 0) = (0, cos 0.2, sin 0.2, 0).
    ExpectNear4(float4(0, std::cos(0.2f), std::sin(0.2f), 0), mirrored.m_GoalArray[1].m_X.q);
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, mirrored.m_GoalArray[1].m_WeightT);
    HumanPose twice = mirrored;
    // Mirroring in place needs both values of a pair read before either is overwritten.
    HumanPoseMirror(twice, twice);
    ExpectHumanPosesNear(pose, twice, 1e-6f);
}

TEST(HumanPose, MissingBonesFoldTheirMuscles)
{
    Human human;
    for (int b = 0; b < kHumanBoneCount; ++b)
        human.m_HumanBoneIndex[b] = b;
    // An index of -1 marks a bone as missing, so just these two have muscles to give away.
    human.m_HumanBoneIndex[kChest] = -1;
    human.m_HumanBoneIndex[kLeftShoulder] = -1;
    HumanPose pose;
    for (int m = 0; m < kMuscleCount; ++m)
        pose.m_DoFArray[m] = 0.1f * float(m);
    FoldMissingBoneMuscles(human, pose);
    // Chest (3, 4, 5) onto Spine (0, 1, 2); python3: float(0.1 * 34) rounded, 0.15f widened,
    // 3.6 + 0.15000000596046448 * 3.4 = 4.11 (float), 3.7 + 0.28125 * 3.5 = 4.684375.
    EXPECT_FLOAT_EQ(0.3f, pose.m_DoFArray[0]);
    EXPECT_FLOAT_EQ(0.5f, pose.m_DoFArray[1]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[3]);
    EXPECT_FLOAT_EQ(4.11f, pose.m_DoFArray[36]);
    EXPECT_FLOAT_EQ(4.684375f, pose.m_DoFArray[37]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[34]);
    EXPECT_FLOAT_EQ(0.6f, pose.m_DoFArray[6]);                  // the neck is present
    EXPECT_FLOAT_EQ(4.3f, pose.m_DoFArray[43]);
}

TEST(HumanPose, FootBottomHeightIsTheFootAxesLength)
{
    kinetra::BlobAllocator allocator;
    // The humanoid lives in the allocator's memory, so the allocator has to outlive the pointer.
    const Human* human = kinetra_test::MakeHumanoid(allocator);
    // The rig's axes i has length 0.1 (i + 1); LeftFoot is node 5 with axes 5.
    EXPECT_FLOAT_EQ(0.6f, HumanFootBottomHeight(*human, true));
    EXPECT_FLOAT_EQ(0.7f, HumanFootBottomHeight(*human, false));
    EXPECT_EQ(0.0f, HumanFootBottomHeight(Human(), true));
    EXPECT_EQ(0.5f, GetGoalFrameCorrection(1).x);
}
}
