/*
 * Exercises the retargeting functions end to end on a synthetic standing humanoid: a pose is set
 * onto the skeleton, measured back, and the two human poses are compared. RetargetRig supplies the
 * human and the work poses, so a test mostly reads as Set followed by Measure. The buffers carry
 * state between calls: Set leaves its result in local and work, while Measure reads local and
 * refills global. Root and goal positions of a human pose are in units of the human's scale, so
 * comparisons with skeleton positions multiply by it first.
 */
#include "Runtime/kinetra/HumanBody.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/HumanRetarget.h"
#include "Runtime/kinetra/MuscleAxes.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"
#include "Runtime/kinetra/TestFixtures/StandingHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// Measured muscles come back within this: the twist solvers stop at 0.1 degrees.
const float kMuscleTolerance = 4e-3f;

struct RetargetRig : StandingHumanoid
{
    // Output of Set and input of Measure; some tests fill it directly with the reference pose
    // instead.
    SkeletonPose*   local;
    // Written by Measure but not by Set, which passes globalWork to the setter. After Measure and
    // then Set it still describes the measured pose.
    SkeletonPose*   global;
    SkeletonPose*   globalWork;
    SkeletonPose*   localWork;
    SkeletonPose*   scratch;
    // The pose as Set left it: root and goals in the avatar's frame, with positions already
    // multiplied by the scale.
    HumanPose       work;

    explicit RetargetRig(const HumanoidProportions& proportions = HumanoidProportions()) : StandingHumanoid(proportions)
    {
        const Skeleton& skeleton = *human->m_Skeleton;
        local = CreateSkeletonPose(skeleton, allocator);
        global = CreateSkeletonPose(skeleton, allocator);
        globalWork = CreateSkeletonPose(skeleton, allocator);
        localWork = CreateSkeletonPose(skeleton, allocator);
        scratch = CreateSkeletonPose(skeleton, allocator);
    }

    void Set(const HumanPose& pose, const HumanPose* second = nullptr, const xform& avatar = xform())
    {
        HumanPoseToSkeletonPose(*human, pose, second, avatar, work, *local, *globalWork);
    }
    HumanPose Measure()
    {
        // A fresh pose for each call, so what the measurement skips, such as translation offsets
        // without m_HasTDoF, shows its default value.
        HumanPose measured;
        SkeletonPoseToHumanPose(*human, *local, measured, *global, *globalWork, *localWork, *scratch, nullptr);
        return measured;
    }
};

// A pose that bends every joint: muscle m at 0.6 sin(1.7 m + phase), fingers likewise, the root
// raised, turned and moved.
HumanPose MakePose(float phase)
{
    HumanPose pose;
    // With phase 0, muscle 0 gets 0 and muscle 1 gets 0.6 sin(1.7), about 0.595: neighbours
    // differ, so a swapped index shows up as a mismatch.
    for (int m = 0; m < kMuscleCount; ++m)
        pose.m_DoFArray[m] = 0.6f * std::sin(1.7f * float(m) + phase);
    for (int f = 0; f < kHandDoFCount; ++f)
    {
        pose.m_LeftHandPose.m_DoFArray[f] = 0.5f * std::sin(0.9f * float(f) + phase);
        // Cosine here against sine on the left, so that exchanging the two hands would fail the
        // comparison.
        pose.m_RightHandPose.m_DoFArray[f] = 0.5f * std::cos(1.1f * float(f) + phase);
    }
    // The rotation is normalized because tests compare it with the measured one by a dot product
    // that must reach 1.
    pose.m_RootX = xform(float4(0.3f, 1.0f, -0.2f, 0), Normalize4(float4(0.05f, 0.3f, -0.02f, 1.0f)), float4(1, 1, 1, 1));
    return pose;
}

void ExpectMusclesNear(const HumanPose& expected, const HumanPose& actual, float tolerance)
{
    for (int m = 0; m < kMuscleCount; ++m)
        EXPECT_NEAR(expected.m_DoFArray[m], actual.m_DoFArray[m], tolerance) << GetMuscleName(m);
    for (int f = 0; f < kHandDoFCount; ++f)
    {
        EXPECT_NEAR(expected.m_LeftHandPose.m_DoFArray[f], actual.m_LeftHandPose.m_DoFArray[f], tolerance) << "left " << f;
        EXPECT_NEAR(expected.m_RightHandPose.m_DoFArray[f], actual.m_RightHandPose.m_DoFArray[f], tolerance) << "right " << f;
    }
}

// The reference pose in muscle space has the identity root placed at the centre of mass.
TEST(HumanRetarget, ReferencePoseMeasuresItsBodyFrame)
{
    RetargetRig rig;
    SkeletonPoseCopy(*rig.human->m_SkeletonPose, *rig.local);
    const HumanPose measured = rig.Measure();
    ExpectNear3(rig.human->m_RootX.t * (1.0f / rig.human->m_Scale), measured.m_RootX.t, 1e-5f);
    // q and -q are the same rotation, so only the magnitude of w is compared.
    EXPECT_NEAR(1.0f, std::fabs(measured.m_RootX.q.w), 1e-5f);
}

TEST(HumanRetarget, SetPosesMeasureBackTheirMusclesAndRoot)
{
    for (float phase : {0.0f, 1.0f, 2.5f})
    {
        SCOPED_TRACE(phase);
        // A new rig for each phase keeps buffer contents from one pose out of the next.
        RetargetRig rig;
        const HumanPose pose = MakePose(phase);
        rig.Set(pose);
        const HumanPose measured = rig.Measure();
        ExpectMusclesNear(pose, measured, kMuscleTolerance);
        ExpectNear3(pose.m_RootX.t, measured.m_RootX.t, 1e-4f);
        EXPECT_NEAR(1.0f, std::fabs(Dot(pose.m_RootX.q, measured.m_RootX.q)), 1e-6f);
    }
}

TEST(HumanRetarget, RetargetBetweenRigsOfOtherProportionsKeepsTheMuscles)
{
    HumanoidProportions tall;
    tall.m_Legs = 1.25f;
    tall.m_Arms = 0.85f;
    tall.m_Torso = 1.1f;
    RetargetRig a, b(tall);
    const HumanPose pose = MakePose(0.7f);
    a.Set(pose);
    const HumanPose fromA = a.Measure();
    // The pose measured on a, not the original, goes onto b, so the errors of two round trips add
    // up; hence the doubled tolerance below.
    b.Set(fromA);
    const HumanPose fromB = b.Measure();
    ExpectMusclesNear(pose, fromB, 2.0f * kMuscleTolerance);
    // The root is in units of each rig's scale: the same on both.
    ExpectNear3(fromA.m_RootX.t, fromB.m_RootX.t, 1e-4f);
    // Guards the test itself: with equal scales, the matching roots above would prove nothing
    // about units.
    EXPECT_NE(a.human->m_Scale, b.human->m_Scale);
}

TEST(HumanRetarget, RigsWithoutOptionalBonesRoundTrip)
{
    HumanoidProportions bare;
    bare.m_Chest = false;
    bare.m_Neck = false;
    bare.m_Shoulders = false;
    RetargetRig rig(bare);
    HumanPose pose = MakePose(1.3f);
    // What the missing bones would carry folds onto others on setting: measure what can be.
    FoldMissingBoneMuscles(*rig.human, pose);
    // The folded pose is both the input and the expectation. Unfolded, it would ask for muscles
    // back from a chest, neck and shoulders this rig does not have.
    rig.Set(pose);
    const HumanPose measured = rig.Measure();
    ExpectMusclesNear(pose, measured, kMuscleTolerance);
}

TEST(HumanRetarget, MeasuredFootGoalLiesBelowTheFootAndSettingItMovesBack)
{
    RetargetRig rig;
    rig.Set(MakePose(0.4f));
    const HumanPose measured = rig.Measure();
    const float scale = rig.human->m_Scale;
    // The measured root in world units; goals are relative to it, so they are scaled the same way
    // before being multiplied onto it.
    const xform worldRoot(measured.m_RootX.t * scale, measured.m_RootX.q, float4(1, 1, 1, 1));
    for (int g = 0; g < kGoalCount; ++g)
    {
        SCOPED_TRACE(g);
        const xform& goal = measured.m_GoalArray[g].m_X;
        const xform world = XformMul(worldRoot, xform(goal.t * scale, goal.q, float4(1, 1, 1, 1)));
        const int32_t end = rig.BoneNode(GetGoalBones(g).m_End);
        // Goals 0 and 1 are the feet, whose goal sits at the sole, offset along the goal's own x
        // axis; the others lie on the end bone itself.
        const float length = g < 2 ? HumanFootBottomHeight(*rig.human, g == 0) : 0.0f;
        ExpectNear3(rig.global->m_X[end].t + QuatRotate(world.q, float4(length, 0, 0, 0)), world.t, 1e-5f);
        // Setting the measured pose puts the goal back onto the bone.
        rig.Set(measured);
        // global still holds the pose from Measure, since Set leaves it alone, so this compares
        // the bone's measured place with the goal Set has just derived.
        ExpectNear3(rig.global->m_X[end].t, rig.work.m_GoalArray[g].m_X.t, 1e-5f);
    }
}

TEST(HumanRetarget, SecondPoseGivesMusclesAndGoalsWhileTheFirstPlacesTheHips)
{
    RetargetRig withSecond, firstOnly, secondOnly;
    HumanPose first = MakePose(0.2f), second = MakePose(2.0f);
    // Moves one goal of second away from first's, otherwise the goal check below could not tell
    // which pose it came from.
    second.m_GoalArray[2].m_X.t = float4(0.4f, 0.1f, 0.2f, 0);
    withSecond.Set(first, &second);
    firstOnly.Set(first);
    secondOnly.Set(second);
    const int32_t hips = withSecond.BoneNode(kHips);
    ExpectXformNear(firstOnly.local->m_X[hips], withSecond.local->m_X[hips], 1e-6f);
    // Starts after the hips, bone 0, which follow the first pose and were compared above.
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        ExpectNear4(secondOnly.local->m_X[withSecond.BoneNode(bone)].q, withSecond.local->m_X[withSecond.BoneNode(bone)].q, 1e-6f);
    // Second's goal hangs from first's root: work.m_RootX is already scaled, while the goal still
    // needs the scale.
    const xform expectedGoal = XformMul(withSecond.work.m_RootX, xform(second.m_GoalArray[2].m_X.t * withSecond.human->m_Scale, second.m_GoalArray[2].m_X.q,
                                                                       float4(1, 1, 1, 1)));
    ExpectNear3(expectedGoal.t, withSecond.work.m_GoalArray[2].m_X.t, 1e-5f);
    // Zero tolerance: a second pose must not alter the root in the slightest.
    ExpectNear3(firstOnly.work.m_RootX.t, withSecond.work.m_RootX.t, 0.0f);
}

TEST(HumanRetarget, AvatarTransformPlacesTheRoot)
{
    RetargetRig rig;
    const HumanPose pose = MakePose(0.0f);
    const xform avatar(float4(2, 0, -1, 0), Normalize4(float4(0, 0.5f, 0, 1)), float4(1, 1, 1, 1));
    rig.Set(pose, nullptr, avatar);
    // The pose's root is scaled before the avatar transform applies, so the avatar's own
    // translation stays in world units.
    const xform expected = XformMul(avatar, xform(pose.m_RootX.t * rig.human->m_Scale, pose.m_RootX.q, pose.m_RootX.s));
    ExpectXformNear(expected, rig.local->m_X[0], 1e-5f);
}

TEST(HumanRetarget, TranslationOffsetsRoundTripOnlyWhenTheHumanHasThem)
{
    RetargetRig rig;
    HumanPose pose = MakePose(0.5f);
    pose.m_TDoFArray[0] = float4(0.01f, 0.02f, -0.015f, 0);
    pose.m_TDoFArray[5] = float4(-0.02f, 0.01f, 0.005f, 0);
    rig.Set(pose);
    HumanPose measured = rig.Measure();
    EXPECT_EQ(0.0f, measured.m_TDoFArray[0].x);             // without them the measured offsets are left
    rig.human->m_HasTDoF = true;
    // Offsets are measured from the reference pose's own (its spine above the hips, ...): the
    // reference pose measured without a reference gives them in units of the human's scale; the
    // reference is subtracted before that division.
    SkeletonPoseCopy(*rig.human->m_SkeletonPose, *rig.local);
    const HumanPose rest = rig.Measure();
    EXPECT_NEAR(0.1f / rig.human->m_Scale, Length3(rest.m_TDoFArray[0]), 1e-5f);   // the spine 0.1 above the hips
    float4 reference[kTDoFBoneCount];
    // Brings the offsets back to world units. The spine's rest offset has length 0.1 / scale, so
    // its reference gets length 0.1 again.
    for (int i = 0; i < kTDoFBoneCount; ++i)
        reference[i] = rest.m_TDoFArray[i] * rig.human->m_Scale;
    // local was overwritten with the reference pose, and the first Set ran without m_HasTDoF, so
    // the pose has to be set again.
    rig.Set(pose);
    SkeletonPoseToHumanPose(*rig.human, *rig.local, measured, *rig.global, *rig.globalWork, *rig.localWork, *rig.scratch, reference);
    for (int i = 0; i < kTDoFBoneCount; ++i)
        ExpectNear3(pose.m_TDoFArray[i], measured.m_TDoFArray[i], 1e-5f);
    ExpectMusclesNear(pose, measured, kMuscleTolerance);
}

TEST(HumanRetarget, TwistDistributionKeepsEachChildAndScalesTheBonesTwist)
{
    RetargetRig rig;
    HumanPose pose;
    pose.m_DoFArray[38] = 0.8f;                         // "Left Arm Twist In-Out"
    pose.m_DoFArray[40] = -0.6f;                        // "Left Forearm Twist In-Out"
    pose.m_DoFArray[39] = 0.5f;                         // "Left Forearm Stretch"
    rig.Set(pose);
    const Skeleton& skeleton = *rig.human->m_Skeleton;
    SkeletonPoseComputeGlobal(skeleton, *rig.local, *rig.global);
    SkeletonPose* before = CreateSkeletonPose(skeleton, rig.allocator);
    // A snapshot, because global is recomputed after the twist has been distributed.
    SkeletonPoseCopy(*rig.global, *before);
    const int32_t arm = rig.BoneNode(kLeftUpperArm), forearm = rig.BoneNode(kLeftLowerArm), hand = rig.BoneNode(kLeftHand);
    const Axes& armAxes = skeleton.m_AxesArray[skeleton.m_Node[arm].m_AxesId];
    // x of the muscle rotation is the twist about the bone's axis, the part that the distribution
    // scales.
    const float twistBefore = RotationToMuscle(armAxes, rig.local->m_X[arm].q).x;
    HumanTwistDistribution(*rig.human, *rig.local, *rig.globalWork);
    SkeletonPoseComputeGlobal(skeleton, *rig.local, *rig.global);
    // The hand has to keep rotation and position although the arm and forearm above it changed
    // their twist.
    ExpectNear4(before->m_X[hand].q, rig.global->m_X[hand].q, 1e-5f);
    ExpectNear3(before->m_X[hand].t, rig.global->m_X[hand].t, 1e-5f);
    ExpectNear3(before->m_X[forearm].t, rig.global->m_X[forearm].t, 1e-5f);   // the arm points where it did
    // Half of the arm's twist stays on the arm.
    EXPECT_NEAR(0.5f * twistBefore, RotationToMuscle(armAxes, rig.local->m_X[arm].q).x, 1e-4f);
}
}
