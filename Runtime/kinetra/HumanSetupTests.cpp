/*
 * Builds humans from a skeleton and a reference pose and checks what the setup derives from them:
 * root, scale, axes, muscle readings and colliders. Apart from the defaults test, each test
 * constructs its own StandingHumanoid, so a test may change its rig without touching the others.
 * The rig offers the pose in two forms, global in rig.reference and local to the parent in the
 * human's m_SkeletonPose. The helpers read bone positions and axis directions from the global
 * form, and the expected values are mostly worked out from those positions.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/kinetra/BoneMuscles.h"
#include "Runtime/kinetra/HumanBody.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/HumanSetup.h"
#include "Runtime/kinetra/MuscleAxes.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/TestFixtures/MuscleRoundTrip.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"
#include "Runtime/kinetra/TestFixtures/StandingHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// Goes from human bone to skeleton node to axes record with no check on the way, so the bone must
// be mapped and its node must have axes. The reference points into the rig's skeleton and must not
// outlive it.
const Axes& BoneAxes(const StandingHumanoid& rig, int bone)
{
    const Skeleton& skeleton = *rig.human->m_Skeleton;
    return skeleton.m_AxesArray[skeleton.m_Node[rig.BoneNode(bone)].m_AxesId];
}

// Global translation, so the difference of two positions is a vector in the common space of the
// pose, whatever the parents' rotations are.
float4 Position(const StandingHumanoid& rig, int bone)       { return rig.reference->m_X[rig.BoneNode(bone)].t; }
float  Distance(const float4& a, const float4& b)            { const float4 d = a - b; return std::sqrt(Dot3(d, d)); }

// The X axis of the bone's axes frame in the reference pose.
float4 FrameX(const StandingHumanoid& rig, int bone)
{
    // The post-rotation is applied first and the node's global rotation after it, which takes the
    // X axis from the axes frame through the node's frame into global space.
    return QuatRotate(QuatMul(rig.reference->m_X[rig.BoneNode(bone)].q, BoneAxes(rig, bone).m_PostQ), float4(1, 0, 0, 0));
}

// A vector of zero length would divide by zero, so the two bones compared must not coincide.
float4 Unit(const float4& v)                                 { return v * (1.0f / std::sqrt(Dot3(v, v))); }

TEST(HumanSetup, CreateHumanAppliesTheDefaults)
{
    BlobAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(allocator, 3, 0);
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
    // With counts of zero the handle and collider pointers stay null instead of pointing at empty
    // arrays.
    const Human* empty = CreateHuman(skeleton, pose, 0, 0, allocator);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(skeleton, empty->m_Skeleton.Get());
    EXPECT_EQ(pose, empty->m_SkeletonPose.Get());
    EXPECT_TRUE(empty->m_Handles.IsNull());
    EXPECT_TRUE(empty->m_ColliderArray.IsNull());
    EXPECT_EQ(1.0f, empty->m_Scale);
    EXPECT_FALSE(empty->m_HasTDoF);
    const Human* human = CreateHuman(skeleton, pose, 2, 3, allocator);
    ASSERT_NE(nullptr, human);
    EXPECT_EQ(2u, human->m_HandlesCount);
    // Looking at the last element, handle 1 of 2 and below collider 2 of 3, shows that the
    // defaults reach the end of the arrays.
    EXPECT_EQ(0xFFFFFFFFu, human->m_Handles[1].m_ParentHumanIndex);
    EXPECT_EQ(3u, human->m_ColliderCount);
    EXPECT_EQ(1u, human->m_ColliderArray[2].m_Type);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(human->m_ColliderArray.Get()) % 16);
    // Creation maps no bone and assigns no collider: -1 is the mark for none in both tables.
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        EXPECT_EQ(-1, human->m_HumanBoneIndex[bone]);
        EXPECT_EQ(-1, human->m_ColliderIndex[bone]);
    }
}

TEST(HumanSetup, RootIsTheCentreOfMassAndTheBodyFrame)
{
    StandingHumanoid rig;
    // python3 (the segment centres and default masses of the standing pose; x is off centre
    // because the left forearm's centre is taken between the upper arm and the hand).
    ExpectNear3(float4(0.00245455f, 1.05643636f, 0.00194545f, 0), rig.human->m_RootX.t, 1e-5f);
    // The scale equals the height of the centre of mass, the y of the root translation checked
    // above.
    EXPECT_NEAR(1.05643636f, rig.human->m_Scale, 1e-5f);
    // Right along +X, up along +Y: the identity body frame.
    EXPECT_NEAR(1.0f, std::fabs(rig.human->m_RootX.q.w), 1e-5f);
    // Compared component by component, sign included, whereas the root rotation above is checked
    // by the size of w because q and -q are the same rotation.
    ExpectNear4(QuatIdentity(), HumanBodyOrientation(*rig.human, *rig.reference), 1e-5f);
    // The reference local pose is the global one made local.
    const SkeletonPose& local = *rig.human->m_SkeletonPose;
    // The parent is taken from the skeleton's node, since local transforms are relative to the
    // parent node, which need not be a mapped human bone.
    const int32_t arm = rig.BoneNode(kLeftUpperArm);
    const int32_t parent = rig.human->m_Skeleton->m_Node[arm].m_ParentId;
    ExpectXformNear(XformInvMul(rig.reference->m_X[parent], rig.reference->m_X[arm]), local.m_X[arm], 1e-6f);
}

TEST(HumanSetup, AxesPointAlongTheBonesWithTheirLengths)
{
    StandingHumanoid rig;
    // Each row names the bone, the bone that gives its direction, and a factor. The hand has no
    // mapped bone to aim at here, so -0.5 turns the vector to the forearm around and halves it: a
    // forearm 0.2 away would give a length of 0.1 pointing away from it.
    const struct { int bone, reference; float factor; } aims[] = {
        {kLeftUpperLeg, kLeftLowerLeg, 1.0f}, {kRightLowerLeg, kRightFoot, 1.0f}, {kLeftUpperArm, kLeftLowerArm, 1.0f},
        {kRightShoulder, kRightUpperArm, 1.0f}, {kSpine, kChest, 1.0f}, {kHips, kSpine, 1.0f}, {kLeftHand, kLeftLowerArm, -0.5f},
    };
    for (const auto& a : aims)
    {
        SCOPED_TRACE(GetHumanBoneName(a.bone));
        // The factor's sign sets the direction, and its size drops out in Unit; the size is
        // checked separately through the length.
        const float4 d = (Position(rig, a.reference) - Position(rig, a.bone)) * a.factor;
        ExpectNear3(Unit(d), FrameX(rig, a.bone), 1e-5f);
        EXPECT_NEAR(std::fabs(a.factor) * Distance(Position(rig, a.reference), Position(rig, a.bone)), BoneAxes(rig, a.bone).m_Length, 1e-6f);
    }
    // Fixed axes: the head's X up, the feet's down, toes, eyes and jaw forward.
    ExpectNear3(float4(0, 1, 0, 0), FrameX(rig, kHead), 1e-5f);
    ExpectNear3(float4(0, -1, 0, 0), FrameX(rig, kLeftFoot), 1e-5f);
    ExpectNear3(float4(0, 0, 1, 0), FrameX(rig, kRightToes), 1e-5f);
    ExpectNear3(float4(0, 0, 1, 0), FrameX(rig, kJaw), 1e-5f);
    EXPECT_NEAR(0.08f, BoneAxes(rig, kLeftFoot).m_Length, 1e-6f);          // the foot's height
    EXPECT_NEAR(0.1f, BoneAxes(rig, kJaw).m_Length, 1e-6f);
    EXPECT_NEAR(0.1f, BoneAxes(rig, kHead).m_Length, 1e-6f);
    EXPECT_NEAR(0.08f, HumanFootBottomHeight(*rig.human, true), 1e-6f);
    // Limits in radians, the record's signs, swing-twist conversion.
    const Axes& arm = BoneAxes(rig, kLeftUpperArm);
    // 0.017453292 is pi / 180, so the first minimum of -90 degrees is stored as about -1.5708.
    ExpectNear3(float4(-90, -100, -60, 0) * 0.017453292f, arm.m_Limit.m_Min, 1e-6f);
    ExpectNear3(float4(90, 100, 100, 0) * 0.017453292f, arm.m_Limit.m_Max, 1e-6f);
    ExpectNear4(float4(1, 1, -1, 1), arm.m_Sgn, 0.0f);
    EXPECT_EQ(1u, arm.m_Type);
}

TEST(HumanSetup, ReferencePoseMeasuresZeroWhereThereIsNoPreRotation)
{
    // Muscles 0 give pre . conj(post) = conj(parent) . node: the reference local rotation.
    StandingHumanoid rig;
    HumanPose measured;
    // A value no muscle should measure, so that one left unwritten fails the check instead of
    // passing as zero.
    for (float& m : measured.m_DoFArray)
        m = 9.0f;
    HumanGetAllBoneMuscles(*rig.human, *rig.human->m_SkeletonPose, measured);
    for (int m = 0; m < kMuscleCount; ++m)
    {
        // A unit quaternion whose x, y and z are zero is the identity up to sign. Bones with any
        // other pre-rotation are skipped, because their reference pose need not read as zero.
        const int bone = GetBoneFromMuscle(uint32_t(m));
        const float4& pre = GetHumanBoneDefaults(bone)->m_PreRotation;
        if (pre.x == 0.0f && pre.y == 0.0f && pre.z == 0.0f)
        {
            EXPECT_NEAR(0.0f, measured.m_DoFArray[m], 1e-5f) << GetMuscleName(m);
        }
    }
}

TEST(HumanSetup, MusclesRoundTripOnTheBuiltHuman)
{
    StandingHumanoid rig;
    // Starts from the local reference pose, the form the muscle functions take, not from the
    // global one.
    ExpectMusclesRoundTrip(*rig.human, *rig.human->m_SkeletonPose, 5e-5f);
}

TEST(HumanSetup, HeadAimsAwayFromWhatIsBelowIt)
{
    // Without Neck the head's length is half the chest's distance; without Neck and Chest a
    // quarter of the spine's, and the spine aims at the head.
    HumanoidProportions noNeck;
    noNeck.m_Neck = false;
    StandingHumanoid withoutNeck(noNeck);
    EXPECT_NEAR(0.5f * Distance(Position(withoutNeck, kChest), Position(withoutNeck, kHead)), BoneAxes(withoutNeck, kHead).m_Length, 1e-6f);
    // Copied from noNeck, so this rig lacks both Neck and Chest.
    HumanoidProportions bare = noNeck;
    bare.m_Chest = false;
    StandingHumanoid withoutChest(bare);
    EXPECT_NEAR(0.25f * Distance(Position(withoutChest, kSpine), Position(withoutChest, kHead)), BoneAxes(withoutChest, kHead).m_Length, 1e-6f);
    ExpectNear3(Unit(Position(withoutChest, kHead) - Position(withoutChest, kSpine)), FrameX(withoutChest, kSpine), 1e-5f);
}

TEST(HumanSetup, FingersAimAtTheirNextPhalanxAndTheRightHandIsMirrored)
{
    StandingHumanoid rig;
    const Skeleton& skeleton = *rig.human->m_Skeleton;
    // Finger nodes come straight from the fixture, so the axes are looked up by node here;
    // BoneAxes goes through the human bone numbers.
    const auto axesOf = [&](int32_t node) -> const Axes& { return skeleton.m_AxesArray[skeleton.m_Node[node].m_AxesId]; };
    // Hand bones count three phalanges per finger, so 3, 4 and 5 are the index finger's proximal,
    // intermediate and distal.
    const int32_t proximal = StandingFingerNode(true, 3), intermediate = StandingFingerNode(true, 4), distal = StandingFingerNode(true, 5);
    const float4 x = QuatRotate(QuatMul(rig.reference->m_X[proximal].q, axesOf(proximal).m_PostQ), float4(1, 0, 0, 0));
    ExpectNear3(Unit(rig.reference->m_X[intermediate].t - rig.reference->m_X[proximal].t), x, 1e-5f);
    // The distal phalanx has no next one: it points away from the intermediate, 0.75 its length.
    EXPECT_NEAR(0.75f * Distance(rig.reference->m_X[distal].t, rig.reference->m_X[intermediate].t), axesOf(distal).m_Length, 1e-6f);
    // Index proximal signs (-1, -1, -1): the left hand keeps them, the right one mirrors x and z.
    ExpectNear4(float4(-1, -1, -1, 1), axesOf(proximal).m_Sgn, 0.0f);
    // Against the left hand's (-1, -1, -1, 1), x, z and also w change sign while y stays. The
    // tolerance of zero demands exact signs.
    ExpectNear4(float4(1, -1, 1, -1), axesOf(StandingFingerNode(false, 3)).m_Sgn, 0.0f);
}

TEST(HumanSetup, CollidersFollowTheBones)
{
    StandingHumanoid rig;
    const Human& human = *rig.human;
    // Every present bone has one, in bone order. W = 0.36, H = 0.2 (python3, upper arm and leg
    // distances of the standing pose).
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        EXPECT_EQ(bone, human.m_ColliderIndex[bone]);
    const Collider& hips = human.m_ColliderArray[kHips];
    EXPECT_EQ(1u, hips.m_Type);
    // With H = 0.2 the third size is 1.5 * 0.2 = 0.3.
    ExpectNear3(float4(0.1f, 0.2f, 0.3f, 0), hips.m_X.s, 1e-6f);   // (L, H, 1.5 H) with L the hips-to-spine 0.1
    ExpectNear3(float4(0, 0, 0, 0), hips.m_X.t, 0.0f);
    const Collider& foot = human.m_ColliderArray[kRightFoot];
    // With W = 0.36 these are 0.85 W = 0.306 and 0.4 W = 0.144. The centre lies half the length
    // along X, 0.08 / 2 = 0.04.
    ExpectNear3(float4(0.08f, 0.306f, 0.144f, 0), foot.m_X.s, 1e-6f);
    ExpectNear3(float4(0.04f, -0.0765f, 0, 0), foot.m_X.t, 1e-6f);
    EXPECT_EQ(-45.0f, foot.m_MinLimitX);
    EXPECT_EQ(50.0f, foot.m_MaxLimitZ);
    const Collider& head = human.m_ColliderArray[kHead];
    // Again in terms of W: 0.6, 0.45 and 0.4 of 0.36. The centre's x is half the head's length of
    // 0.1.
    ExpectNear3(float4(0.216f, 0.162f, 0.144f, 0), head.m_X.s, 1e-6f);
    ExpectNear3(float4(0.05f, 0.0432f, 0, 0), head.m_X.t, 1e-6f);
    const Collider& forearm = human.m_ColliderArray[kLeftLowerArm];
    EXPECT_EQ(4u, forearm.m_Type);
    EXPECT_EQ(1u, forearm.m_YMotionType);
    EXPECT_EQ(-130.0f, forearm.m_MinLimitX);
    EXPECT_EQ(0.0f, forearm.m_MaxLimitX);
    // The right forearm mirrors the left: -130 to 0 on X becomes a range whose maximum is 130.
    EXPECT_EQ(130.0f, human.m_ColliderArray[kRightLowerArm].m_MaxLimitX);
    const Collider& eye = human.m_ColliderArray[kLeftEye];
    ExpectNear3(float4(0.1f, 1, 1, 0), eye.m_X.s, 1e-6f);
    EXPECT_EQ(0u, eye.m_XMotionType);
}

// A suite of its own, because googletest does not let TEST and TEST_F share one suite name.
class HumanSetupLog : public LogCapture
{
};

TEST_F(HumanSetupLog, TooFewCollidersStopAtTheFirstBoneWithoutOne)
{
    StandingHumanoid rig;
    Human& human = *rig.human;
    // Only the count is lowered. The rig's own setup has already filled the index table, so it is
    // reset to -1 below; otherwise old indices would hide where the second run stops.
    human.m_ColliderCount = 20;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        human.m_ColliderIndex[bone] = -1;
    HumanSetupColliders(human, *rig.reference);
    // Colliders go out in bone order, so the 20 of them serve bones 0 to 19. LeftToes, bone 19,
    // gets the last one and RightToes is the first without.
    EXPECT_EQ(19, human.m_ColliderIndex[kLeftToes]);
    EXPECT_EQ(-1, human.m_ColliderIndex[kRightToes]);
    EXPECT_EQ(1u, ConsoleLinesContaining("Human has 20 colliders for more present bones: bones from RightToes on get none"));
}
}
