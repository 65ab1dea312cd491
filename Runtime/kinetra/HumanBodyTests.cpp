/*
 * Checks the body measures on a generated standing humanoid whose proportions can leave out
 * optional bones. Expected values are rebuilt from the joints of the reference pose, so the tests
 * follow the rig's dimensions instead of fixed coordinates. The cases cover segment centres with
 * their fallbacks, the centre of mass, the body orientation under a rigid turn and the goal hints.
 */
#include "Runtime/kinetra/BoneMuscles.h"
#include "Runtime/kinetra/HumanBody.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"
#include "Runtime/kinetra/TestFixtures/StandingHumanoid.h"

#include <gtest/gtest.h>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// Valid only for bones the rig has, because the node index is used unchecked.
float4 BodyAt(const StandingHumanoid& rig, int bone)         { return rig.reference->m_X[rig.BoneNode(bone)].t; }
float4 BodyMid(const StandingHumanoid& rig, int a, int b)    { return (BodyAt(rig, a) + BodyAt(rig, b)) * 0.5f; }

TEST(HumanBody, SegmentCentresFallBackWithoutOptionalBones)
{
    StandingHumanoid full;
    ExpectNear3((BodyAt(full, kChest) + BodyAt(full, kNeck) + BodyAt(full, kLeftShoulder) + BodyAt(full, kRightShoulder)) * 0.25f,
                BoneSegmentCenter(*full.human, *full.reference, kChest), 1e-6f);
    ExpectNear3(BodyMid(full, kSpine, kChest), BoneSegmentCenter(*full.human, *full.reference, kSpine), 1e-6f);
    // The left forearm's centre lies between the upper arm and the hand, the right one's between
    // the lower arm and the hand (kept as the body model defines it).
    ExpectNear3(BodyMid(full, kLeftUpperArm, kLeftHand), BoneSegmentCenter(*full.human, *full.reference, kLeftLowerArm), 1e-6f);
    ExpectNear3(BodyMid(full, kRightLowerArm, kRightHand), BoneSegmentCenter(*full.human, *full.reference, kRightLowerArm), 1e-6f);
    // The foot has no segment of its own and takes the default branch, which returns the joint
    // itself; hence the tolerance of 0.
    ExpectNear3(BodyAt(full, kLeftFoot), BoneSegmentCenter(*full.human, *full.reference, kLeftFoot), 0.0f);

    HumanoidProportions noNeck;
    // One missing bone of neck and shoulders is enough to switch the chest from the mean of four
    // joints to the mean of three.
    noNeck.m_Neck = false;
    StandingHumanoid withoutNeck(noNeck);
    ExpectNear3((BodyAt(withoutNeck, kChest) + BodyAt(withoutNeck, kLeftUpperArm) + BodyAt(withoutNeck, kRightUpperArm)) * (1.0f / 3.0f),
                BoneSegmentCenter(*withoutNeck.human, *withoutNeck.reference, kChest), 1e-6f);
    HumanoidProportions noChest;
    noChest.m_Chest = false;
    StandingHumanoid withoutChest(noChest);
    // Without a chest the spine can't use its midpoint with it, so the weighted mean with the
    // upper arms is expected.
    ExpectNear3((BodyAt(withoutChest, kLeftUpperArm) + BodyAt(withoutChest, kRightUpperArm)) * 0.45f + BodyAt(withoutChest, kSpine) * 0.1f,
                BoneSegmentCenter(*withoutChest.human, *withoutChest.reference, kSpine), 1e-6f);
}

TEST(HumanBody, CentreOfMassSkipsMissingBonesAndTheirMass)
{
    // Without shoulders their mass is folded onto the chest: the centre is the mass-weighted
    // mean of the present segments' centres.
    HumanoidProportions bare;
    bare.m_Shoulders = false;
    StandingHumanoid rig(bare);
    float4 sum;
    float mass = 0.0f;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        if (rig.BoneNode(bone) >= 0)
        {
            // Uses BoneSegmentCenter itself for the expected value, so this case tests the
            // weighting and the skipping of bones, not the centres.
            sum = sum + BoneSegmentCenter(*rig.human, *rig.reference, bone) * rig.human->m_HumanBoneMass[bone];
            mass += rig.human->m_HumanBoneMass[bone];
        }
    // The sum stays 1 only if the mass of the absent shoulders has been given to bones that are
    // present.
    EXPECT_NEAR(1.0f, mass, 1e-6f);
    ExpectNear3(sum * (1.0f / mass), HumanCenterOfMass(*rig.human, *rig.reference), 1e-6f);
}

TEST(HumanBody, OrientationFollowsTheWholeBody)
{
    StandingHumanoid rig;
    // Normalised because the comparison below expects a dot product of 1 for equal rotations.
    const float4 turn = Normalize4(float4(0.1f, 0.6f, -0.2f, 1.0f));
    SkeletonPose* turned = CreateSkeletonPose(*rig.human->m_Skeleton, rig.allocator);
    // Multiplying on the left by one rigid transform moves the whole body together. The
    // translation cancels out, as the orientation is built from differences of positions.
    for (uint32_t i = 0; i < turned->m_Count; ++i)
        turned->m_X[i] = XformMul(xform(float4(0.5f, 0, 2, 0), turn, float4(1, 1, 1, 1)), rig.reference->m_X[i]);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared.
    EXPECT_NEAR(1.0f, std::fabs(Dot(turn, HumanBodyOrientation(*rig.human, *turned))), 1e-5f);
}

TEST(HumanBody, GoalHintsAreElbowsAndPointsBehindTheKnees)
{
    StandingHumanoid rig;
    // Goals 2 and 3 are the hands; their hint is the elbow joint returned unchanged, so it must
    // match exactly.
    ExpectNear3(BodyAt(rig, kLeftLowerArm), HumanGoalHint(*rig.human, *rig.reference, 2), 0.0f);
    ExpectNear3(BodyAt(rig, kRightLowerArm), HumanGoalHint(*rig.human, *rig.reference, 3), 0.0f);
    for (int goal : {0, 1})
    {
        const int32_t foot = rig.BoneNode(goal == 0 ? kLeftFoot : kRightFoot);
        // Adding the post rotation to the foot's global rotation gives its axes frame, the one in
        // which the hint is moved along Y.
        const float4 y = QuatRotate(QuatMul(rig.reference->m_X[foot].q, GetNodePostQ(*rig.human->m_Skeleton, foot)), float4(0, 1, 0, 0));
        const float4 knee = BodyAt(rig, goal == 0 ? kLeftLowerLeg : kRightLowerLeg);
        ExpectNear3(knee - y * (0.25f * rig.human->m_Scale), HumanGoalHint(*rig.human, *rig.reference, goal), 1e-6f);
        // The feet's axes Y is the main axis X crossed with down: -Z, so the hint lies in front of the knee.
        EXPECT_GT(HumanGoalHint(*rig.human, *rig.reference, goal).z, knee.z);
    }
}
}
