/*
 * Checks the humanoid IK solve on a standing skeleton: limb goals, stretching, hints, goal
 * rotations and the look-at turn of body, head and eyes. Tests that need a skeleton build a fresh
 * rig whose local and global poses agree, place targets relative to its current bone positions,
 * and solve in place. Anything wanted from the standing pose is therefore copied out before the
 * solve. The solve wrapper rebuilds the global pose from the local one, so the measurements that
 * follow judge what the local transforms really describe. Stretching and the look-at clamp are
 * tested by calling their functions directly.
 */
#include "Runtime/kinetra/BoneMuscles.h"
#include "Runtime/kinetra/HumanBody.h"
#include "Runtime/kinetra/HumanIK.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"
#include "Runtime/kinetra/TestFixtures/StandingHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
const float kIKTestPi = 3.14159265f;

// The standing humanoid with its reference pose as the pose to solve on.
float AngleBetween(const float4& a, const float4& b)
{
    // Rounding can push the quotient of two parallel vectors just past 1, where acos returns NaN,
    // hence the clamp to [-1, 1].
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, Dot3(a, b) / (Length3(a) * Length3(b)))));
}

struct IKRig : StandingHumanoid
{
    SkeletonPose*   local;
    SkeletonPose*   global;
    SkeletonPose*   scratch;
    HumanPose       pose;

    IKRig()
    {
        const Skeleton& skeleton = *human->m_Skeleton;
        local = CreateSkeletonPose(skeleton, allocator);
        global = CreateSkeletonPose(skeleton, allocator);
        scratch = CreateSkeletonPose(skeleton, allocator);
        // The solver needs local and global to agree on entry, so the global pose is computed only
        // after the reference pose has been copied into local.
        SkeletonPoseCopy(*human->m_SkeletonPose, *local);
        SkeletonPoseComputeGlobal(skeleton, *local, *global);
        // With all four look-at weights at 0, a test that sets only limb goals sees no turn of the
        // body, head or eyes.
        pose.m_LookAtWeight = float4(0, 0, 0, 0);
    }

    // The refresh recomputes every global transform from local, including bones below the chains
    // the solver changed, so At and FrameAxis read a consistent pose afterwards.
    void            Solve()                             { HumanSolveIK(*human, pose, *local, *global, *scratch); Refresh(); }
    void            Refresh()                           { SkeletonPoseComputeGlobal(*human->m_Skeleton, *local, *global); }
    const float4&   At(int bone) const                  { return global->m_X[BoneNode(bone)].t; }
    float           LimbLength(int goal) const
    {
        // Sums the two segments rather than measuring top to end, so a bent limb still reports its
        // full length. After a solve the result includes any stretch.
        const HumanGoalBones& b = GetGoalBones(goal);
        return Length3(At(b.m_Middle) - At(b.m_Top)) + Length3(At(b.m_End) - At(b.m_Middle));
    }
    // The angle between the head's look direction (-Y of its axes frame) and from -> target.
    float HeadLookError(const float4& target, const float4& from) const { return AngleBetween(FrameAxis(kHead, float4(0, -1, 0, 0)), target - from); }
    void LookAt(const float4& target, const float4& weights)
    {
        pose.m_LookAtPosition = target;
        pose.m_LookAtWeight = weights;
        Solve();
    }
    // Where the bone's axes frame points the given axis.
    float4 FrameAxis(int bone, const float4& axis) const
    {
        const int32_t node = BoneNode(bone);
        // The post rotation is multiplied on the right, so the axis goes from the axes frame into
        // the node's frame first and then into the global frame.
        return QuatRotate(QuatMul(global->m_X[node].q, GetNodePostQ(*human->m_Skeleton, node)), axis);
    }
};


TEST(HumanIK, ReachableGoalsAreReached)
{
    // Offsets from each limb's top bone, shorter than the limb (0.87 legs, 0.52 arms).
    const float4 offsets[kGoalCount] = {
        float4(0.05f, -0.6f, 0.3f, 0), float4(-0.1f, -0.5f, 0.4f, 0), float4(-0.3f, -0.2f, 0.2f, 0), float4(0.2f, 0.25f, 0.15f, 0),
    };
    for (int g = 0; g < kGoalCount; ++g)
    {
        SCOPED_TRACE(g);
        IKRig rig;
        // Measured from the top bone, the third offset is sqrt(0.09 + 0.04 + 0.04) = 0.412 long,
        // about 0.79 of the 0.52 arm, so the end can arrive by bending alone.
        const float4 goal = rig.At(GetGoalBones(g).m_Top) + offsets[g];
        rig.pose.m_GoalArray[g].m_X.t = goal;
        rig.pose.m_GoalArray[g].m_WeightT = 1.0f;
        rig.Solve();
        ExpectNear3(goal, rig.At(GetGoalBones(g).m_End), 1e-4f);
    }
}

TEST(HumanIK, UnreachableGoalsStopAtFullStretch)
{
    // Fully stretched (ratio at least 1 + stretch) a limb grows by 1 + stretch and points at
    // the goal; without stretch it keeps its length.
    for (float stretch : {0.05f, 0.0f})
        for (int g = 0; g < kGoalCount; ++g)
        {
            SCOPED_TRACE(testing::Message() << "goal " << g << " stretch " << stretch);
            IKRig rig;
            rig.human->m_ArmStretch = stretch;
            rig.human->m_LegStretch = stretch;
            const HumanGoalBones& bones = GetGoalBones(g);
            // Has to be taken before the solve, which lengthens the bones that it measures.
            const float length = rig.LimbLength(g);
            // Even goals are the left limbs, so the sign sends each limb outwards to its own side.
            // At distance 3 the goal is over three times the 0.87 leg length away.
            const float4 direction = Direction3(float4(g % 2 == 0 ? -0.3f : 0.3f, -1.0f, 0.5f, 0));
            rig.pose.m_GoalArray[g].m_X.t = rig.At(bones.m_Top) + direction * 3.0f;
            rig.pose.m_GoalArray[g].m_WeightT = 1.0f;
            rig.Solve();
            const float4 reach = rig.At(bones.m_End) - rig.At(bones.m_Top);
            EXPECT_NEAR((1.0f + stretch) * length, Length3(reach), 1e-4f);
            EXPECT_LT(AngleBetween(direction, reach), 1e-3f);
        }
}

TEST(HumanIK, StretchGrowsWithTheSquareOfTheOverreach)
{
    // ratio = distance / limb length; k = clamp((ratio - 0.95) / 0.1, 0, 1); factor 1 + 0.05 k^2:
    // by hand, ratio 0.9 gives 1, ratio 1 gives k 0.5 and 1.0125, ratio 1.2 gives 1.05.
    const struct { float ratio, factor; } cases[] = {{0.9f, 1.0f}, {1.0f, 1.0125f}, {1.2f, 1.05f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ratio);
        IKRig rig;
        const HumanGoalBones& bones = GetGoalBones(0);
        const float4 target = rig.At(bones.m_Top) + float4(0, -c.ratio * rig.LimbLength(0), 0, 0);
        // Copies, not references: LimbStretch rewrites these local translations. A translation is
        // the bone's offset from its parent, so scaling it lengthens the segment without changing
        // its direction.
        const float4 middle = rig.local->m_X[rig.BoneNode(bones.m_Middle)].t, end = rig.local->m_X[rig.BoneNode(bones.m_End)].t;
        LimbStretch(*rig.human, bones.m_Top, bones.m_Middle, bones.m_End, target, 0.05f, *rig.local, *rig.global);
        ExpectNear3(middle * c.factor, rig.local->m_X[rig.BoneNode(bones.m_Middle)].t, 1e-6f);
        ExpectNear3(end * c.factor, rig.local->m_X[rig.BoneNode(bones.m_End)].t, 1e-6f);
    }
}

TEST(HumanIK, HintsBendKneesAndElbows)
{
    const struct { int goal; float4 offset, hint; } cases[] = {
        {2, float4(-0.3f, 0, 0, 0), float4(0, 0, 0.5f, 0)},     // left elbow forward
        {2, float4(-0.3f, 0, 0, 0), float4(0, 0.5f, 0, 0)},     // left elbow up
        {3, float4(0.3f, 0, 0, 0), float4(0, -0.5f, 0, 0)},     // right elbow down
        {0, float4(0, -0.5f, 0, 0), float4(0, 0, 0.6f, 0)},     // left knee forward
        {1, float4(0, -0.5f, 0, 0), float4(0.5f, 0, 0, 0)},     // right knee outward
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "goal " << c.goal << " hint " << c.hint.x << " " << c.hint.y << " " << c.hint.z);
        IKRig rig;
        const HumanGoalBones& bones = GetGoalBones(c.goal);
        const float4 top = rig.At(bones.m_Top);
        HumanGoal& goal = rig.pose.m_GoalArray[c.goal];
        goal.m_X.t = top + c.offset;
        // The position goal folds the limb to 0.3 of the arm's 0.52, or 0.5 of the leg's 0.87.
        // Without it the standing limb would be too straight for the hint to act.
        goal.m_WeightT = 1.0f;
        // Each hint offset is perpendicular to its limb offset, so the hint point lies straight
        // out from the middle of the top-to-goal line and the expected bend direction is c.hint
        // itself.
        goal.m_HintT = top + c.offset * 0.5f + c.hint;
        goal.m_HintWeightT = 1.0f;
        rig.Solve();
        // The middle bone bends towards the hint across the top-to-goal line; the end stays.
        const float4 n = Direction3(c.offset);
        const float4 bend = (rig.At(bones.m_Middle) - top) - n * Dot3(rig.At(bones.m_Middle) - top, n);
        EXPECT_LT(AngleBetween(bend, c.hint), 1e-3f);
        ExpectNear3(goal.m_X.t, rig.At(bones.m_End), 1e-4f);
    }
}

TEST(HumanIK, StraightLimbIgnoresItsHint)
{
    // The standing arm bends by 0.01 over 0.52: under 5 % of its length.
    IKRig rig;
    // Only the hint has a weight, so the arm keeps its standing bend: 0.01 / 0.52 is about 0.02,
    // below the 0.05 fade.
    rig.pose.m_GoalArray[2].m_HintT = rig.At(kLeftLowerArm) + float4(0, 0.5f, 0, 0);
    rig.pose.m_GoalArray[2].m_HintWeightT = 1.0f;
    rig.Solve();
    ExpectXformNear(rig.human->m_SkeletonPose->m_X[rig.BoneNode(kLeftUpperArm)], rig.local->m_X[rig.BoneNode(kLeftUpperArm)], 0.0f);
}

TEST(HumanIK, ZeroWeightsChangeNothing)
{
    IKRig rig;
    for (HumanGoal& goal : rig.pose.m_GoalArray)
    {
        goal.m_X.t = float4(1, 1, 1, 0);
        goal.m_X.q = Normalize4(float4(0.3f, 0.2f, 0.1f, 1.0f));
        goal.m_HintT = float4(0, 5, 0, 0);
    }
    rig.pose.m_LookAtPosition = float4(3, 2, 1, 0);
    rig.pose.m_LookAtWeight = float4(0.5f, 0, 0, 0);        // a clamp alone turns nothing
    rig.Solve();
    // Compares bytes, so even a transform rewritten with a rounding difference fails. Every target
    // above is far from the standing pose, which leaves the zero weights as the only reason for no
    // change.
    EXPECT_EQ(0, std::memcmp(rig.human->m_SkeletonPose->m_X.Get(), rig.local->m_X.Get(), sizeof(xform) * kStandingNodeCount));
}

TEST(HumanIK, GoalRotationTurnsTheEndAndLeavesThePositions)
{
    for (int g = 0; g < kGoalCount; ++g)
    {
        SCOPED_TRACE(g);
        IKRig rig;
        const HumanGoalBones& bones = GetGoalBones(g);
        const float4 top = rig.At(bones.m_Top), middle = rig.At(bones.m_Middle), end = rig.At(bones.m_End);
        // The goal rotation describes the axes frame, not the node, so the post rotation is
        // included before the two extra turns are applied in global space.
        const float4 target = Normalize4(QuatMul(AboutY(0.6f), QuatMul(AboutX(-0.4f), QuatMul(rig.global->m_X[rig.BoneNode(bones.m_End)].q,
                                                                                              GetNodePostQ(*rig.human->m_Skeleton, rig.BoneNode(bones.m_End))))));
        rig.pose.m_GoalArray[g].m_X.q = target;
        rig.pose.m_GoalArray[g].m_WeightR = 1.0f;
        rig.Solve();
        ExpectNear3(top, rig.At(bones.m_Top), 1e-5f);
        ExpectNear3(middle, rig.At(bones.m_Middle), 1e-5f);
        ExpectNear3(end, rig.At(bones.m_End), 1e-5f);
        const int32_t node = rig.BoneNode(bones.m_End);
        const float4 q = QuatMul(rig.global->m_X[node].q, GetNodePostQ(*rig.human->m_Skeleton, node));
        // q and -q are the same rotation, hence the absolute value. A dot within 1e-5 of 1 allows
        // an error of about 0.009 radians.
        EXPECT_NEAR(1.0f, std::fabs(Dot(q, target)), 1e-5f);
    }
}

TEST(HumanIK, LookAtClampKeepsTargetsWithinItsAngle)
{
    // Looking along +Z (-Y of a frame turned -90 degrees about X) from the origin at targets 2
    // away; expected from python3 with the same quaternion formulas: 120 degrees off under clamp
    // 0.5 ends 75.56 off; under clamp 1, 90 off ends 63.43 off at 1.118 times the distance, 30
    // off 29.74 off, straight behind on the look direction.
    const float4 frame = AboutX(-0.5f * kIKTestPi);
    const float4 origin(0, 0, 0, 0);
    const auto at = [](float degrees) { return float4(2.0f * std::sin(degrees * kIKTestPi / 180.0f), 0, 2.0f * std::cos(degrees * kIKTestPi / 180.0f), 0); };
    // Clamp 0.5 allows (1 - 0.5) * 180 = 90 degrees, so 60 passes unchanged. For clamp 1 at 90
    // degrees the half angle is 45: the scaled vector part is 0.7071 * 0.7071 = 0.5 beside w = 1,
    // and turning (0, 0, 2) by that gives x = 2 * 0.5 * 2 = 2 and z = 2 - 2 * 0.25 * 2 = 1.
    const struct { float clamp, degrees; float4 expected; } cases[] = {
        {0.5f, 60.0f, float4(1.73205081f, 0, 1.0f, 0)},
        {0.5f, 120.0f, float4(1.94218381f, 0, 0.5f, 0)},
        {1.0f, 90.0f, float4(2.0f, 0, 1.0f, 0)},
        {1.0f, 30.0f, float4(1.0f, 0, 1.75f, 0)},
        {1.0f, 180.0f, float4(0, 0, 2.0f, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.clamp << " " << c.degrees);
        ExpectNear3(c.expected, ClampLookAtTarget(origin, frame, at(c.degrees), c.clamp), 2e-5f);
    }
}

TEST(HumanIK, HeadAndEyesTurnTowardsTheTarget)
{
    IKRig rig;
    const float4 target = rig.At(kHead) + float4(-1.0f, 0.5f, 1.5f, 0);
    const float before = rig.HeadLookError(target, rig.At(kHead));
    const xform spine = rig.local->m_X[rig.BoneNode(kSpine)];
    rig.LookAt(target, float4(0, 0, 1, 1));
    ExpectXformNear(spine, rig.local->m_X[rig.BoneNode(kSpine)], 0.0f);      // body weight 0
    // Between the eyes the head's look line passes through the target after three full turns.
    const SkeletonPose& rest = *rig.human->m_SkeletonPose;
    const xform& head = rig.global->m_X[rig.BoneNode(kHead)];
    // The eyes' translations are relative to the head, so their midpoint is carried into global
    // space by the solved head transform.
    const float4 eyes = head.t + QuatRotate(head.q, (rest.m_X[rig.BoneNode(kLeftEye)].t + rest.m_X[rig.BoneNode(kRightEye)].t) * 0.5f);
    // Ensures the target starts well off the look direction; otherwise the next check could pass
    // without any turn.
    EXPECT_GT(before, 0.5f);
    EXPECT_LT(rig.HeadLookError(target, eyes), 0.01f);
    // Eyes look along +X of their axes frame, unlike the head's -Y, and each is measured from its
    // own position.
    for (int eye : {kLeftEye, kRightEye})
        EXPECT_LT(AngleBetween(rig.FrameAxis(eye, float4(1, 0, 0, 0)), target - rig.At(eye)), 1e-3f) << eye;
}

TEST(HumanIK, BodyTurnsPartWayByItsWeight)
{
    IKRig rig;
    const float4 target = rig.At(kHead) + float4(-1.5f, 0, 1.0f, 0);
    const float before = rig.HeadLookError(target, rig.At(kHead));
    const xform neck = rig.local->m_X[rig.BoneNode(kNeck)];
    rig.LookAt(target, float4(0, 1, 0, 0));
    EXPECT_LT(rig.HeadLookError(target, rig.At(kHead)), 0.5f * before);
    // The neck is carried along by the body, so its global transform changes; its local one must
    // not.
    ExpectXformNear(neck, rig.local->m_X[rig.BoneNode(kNeck)], 0.0f);        // head weight 0
}
}
