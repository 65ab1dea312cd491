/*
 * Checks the conversion between muscles and bone rotations at three levels: a single bone without
 * axes, a single bone with axes, and a whole human with its hands. The first test uses a plain
 * generic skeleton, while the others build a MuscledHumanoid, whose constructor gives each node
 * its own axes. Expected values come from half-angle arithmetic, from calling MuscleToRotation
 * directly, or from setting muscles and measuring them again.
 */
#include "Runtime/kinetra/BoneMuscles.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/MuscleAxes.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/TestFixtures/MuscleRoundTrip.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"
#include "Runtime/kinetra/TestFixtures/TestRigs.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
const float kBoneDegree = 0.017453292f;

// The generated humanoid with swing-twist axes on every body and finger bone: the default
// records' limits and signs, a pre rotation of 20 degrees about Y and a post rotation of 10
// about Z.
struct MuscledHumanoid
{
    // Declared before human because members initialise in declaration order and MakeHumanoid needs
    // a constructed allocator.
    BlobAllocator   allocator;
    Human*          human = MakeHumanoid(allocator);

    MuscledHumanoid()
    {
        Skeleton& skeleton = *human->m_Skeleton;
        Axes* axes = allocator.ConstructArray<Axes>(kHumanoidNodeCount);
        for (uint32_t i = 0; i < kHumanoidNodeCount; ++i)
        {
            // The first kHumanBoneCount nodes take body records and the rest take finger records.
            // The modulo lets both hands share one set: node kHumanBoneCount + kHandBoneCount
            // starts again at record 0.
            const HumanBoneDefaults& d = i < uint32_t(kHumanBoneCount) ? *GetHumanBoneDefaults(int(i)) : *GetFingerBoneDefaults(int(i - kHumanBoneCount) % kHandBoneCount);
            axes[i].m_Limit.m_Min = d.m_LimitMin * kBoneDegree;
            axes[i].m_Limit.m_Max = d.m_LimitMax * kBoneDegree;
            axes[i].m_Sgn = d.m_Sign;
            axes[i].m_Type = kAxesSwingTwist;
            axes[i].m_PreQ = AboutY(20.0f * kBoneDegree);
            // A quaternion holds half the angle, so 5 degrees here makes the 10 degree turn about
            // Z.
            axes[i].m_PostQ = float4(0.0f, 0.0f, std::sin(5.0f * kBoneDegree), std::cos(5.0f * kBoneDegree));
            // Axes and nodes share their numbering, which lets a test look up m_AxesArray by node
            // index.
            skeleton.m_Node[i].m_AxesId = int32_t(i);
        }
        skeleton.m_AxesArray.Set(axes);
        skeleton.m_AxesCount = kHumanoidNodeCount;
    }
};

TEST(BoneMuscles, BonesWithoutAxesTakeHalfAngleTangents)
{
    BlobAllocator allocator;
    Skeleton* skeleton = MakeGenericSkeleton(allocator, 3);
    SkeletonPose* pose = MakeGenericPose(allocator, 3);
    BoneSetMuscles(*skeleton, *pose, float4(0.0f, std::tan(0.25f), 0.0f, 0.0f), 1);
    ExpectNear4(AboutY(0.5f), pose->m_X[1].q, 1e-6f);
    ExpectNear3(float4(0.0f, std::tan(0.25f), 0.0f, 0.0f), BoneGetMuscles(*skeleton, *pose, 1), 1e-6f);
    pose->m_X[2].q = float4(1.0f, 0.0f, 0.0f, 0.0f);     // 180 degrees: w = 0 divides by 1e-6
    // The tolerance is wide because 1e-6 has no exact float, so the quotient may miss 1e6
    // slightly.
    EXPECT_NEAR(1e6f, BoneGetMuscles(*skeleton, *pose, 2).x, 1.0f);
}

TEST(BoneMuscles, BonesWithAxesGoThroughThem)
{
    MuscledHumanoid rig;
    SkeletonPose& pose = *rig.human->m_SkeletonPose;
    const float4 m(0.2f, -0.5f, 0.7f, 0.0f);
    BoneSetMuscles(*rig.human->m_Skeleton, pose, m, kLeftUpperArm);
    // Zero tolerance holds because both sides come from the same function with the same input.
    ExpectNear4(MuscleToRotation(rig.human->m_Skeleton->m_AxesArray[kLeftUpperArm], m), pose.m_X[kLeftUpperArm].q, 0.0f);
    ExpectNear3(m, BoneGetMuscles(*rig.human->m_Skeleton, pose, kLeftUpperArm), 2e-5f);
}

TEST(BoneMuscles, HumanMusclesRoundTripThroughTheSkeletonPose)
{
    MuscledHumanoid rig;
    ExpectMusclesRoundTrip(*rig.human, *rig.human->m_SkeletonPose, 2e-5f);
}

TEST(BoneMuscles, MissingBonesAndHandsAreSkipped)
{
    MuscledHumanoid rig;
    rig.human->m_HumanBoneIndex[kLeftUpperArm] = -1;
    // Only the flag is cleared, so the flag by itself must be enough to skip the hand.
    rig.human->m_HasRightHand = false;
    SkeletonPose& skeletonPose = *rig.human->m_SkeletonPose;
    // Copies rather than references, since the call below writes to this same pose.
    const xform before = skeletonPose.m_X[kLeftUpperArm];
    const xform fingerBefore = skeletonPose.m_X[kHumanBoneCount + kHandBoneCount];
    HumanPose pose;
    for (float& m : pose.m_DoFArray)
        m = 0.5f;
    for (float& f : pose.m_RightHandPose.m_DoFArray)
        f = 0.5f;
    HumanSetAllBoneMuscles(*rig.human, pose, skeletonPose);
    ExpectXformNear(before, skeletonPose.m_X[kLeftUpperArm], 0.0f);
    ExpectXformNear(fingerBefore, skeletonPose.m_X[kHumanBoneCount + kHandBoneCount], 0.0f);
    HumanPose measured;
    measured.m_DoFArray[36] = 7.0f;                     // "Left Arm Down-Up" of the missing bone stays
    HumanGetAllBoneMuscles(*rig.human, skeletonPose, measured);
    EXPECT_EQ(7.0f, measured.m_DoFArray[36]);
    // Muscle 45 belongs to a bone that is still present, so its 0.5 survives the trip through the
    // rotation.
    EXPECT_NEAR(0.5f, measured.m_DoFArray[45], 2e-5f);
}
}
