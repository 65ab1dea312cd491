/*
 * Converts between muscle values and the local rotations of bones, in both directions. Setting
 * gathers three values per bone from a human or hand pose and hands them to BoneSetMuscles, which
 * writes the node's rotation; getting runs the same path backwards through BoneGetMuscles. Both
 * directions use the same bone-to-muscle lookups, so they must change together or a round trip no
 * longer returns its input.
 */
#include "Runtime/kinetra/BoneMuscles.h"

#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/MuscleAxes.h"
#include "Runtime/kinetra/PoseMath.h"

namespace kinetra
{
namespace
{
// An axis other than 0 or 1 selects z, so callers must stay within 0 to 2.
float& AxisLane(float4& v, int axis)                    { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float  AxisLane(const float4& v, int axis)              { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
}

const Axes* GetNodeAxes(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = skeleton.m_Node[node].m_AxesId;
    return axes >= 0 ? &skeleton.m_AxesArray[axes] : nullptr;
}

float4 GetNodePostQ(const Skeleton& skeleton, int32_t node)
{
    const Axes* axes = GetNodeAxes(skeleton, node);
    return axes != nullptr ? axes->m_PostQ : QuatIdentity();
}

void BoneSetMuscles(const Skeleton& skeleton, SkeletonPose& pose, const float4& m, int32_t node)
{
    const Axes* axes = GetNodeAxes(skeleton, node);
    // Only the rotation of the node's transform is written. Without axes, m = (0, tan 0.25, 0)
    // normalises to (0, sin 0.25, 0, cos 0.25), a turn of 0.5 radians about Y.
    pose.m_X[node].q = axes != nullptr ? MuscleToRotation(*axes, m) : Normalize4(float4(m.x, m.y, m.z, 1.0f));
}

float4 BoneGetMuscles(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    const float4& q = pose.m_X[node].q;
    if (const Axes* axes = GetNodeAxes(skeleton, node))
        return RotationToMuscle(*axes, q);
    // Dividing by w gives q and -q, which are the same rotation, the same muscles. At a half turn
    // w is 0 and the quotient would not be finite; q = (1, 0, 0, 0) yields x = 1e6 instead.
    const float w = q.w != 0.0f ? q.w : 1e-6f;
    return float4(q.x / w, q.y / w, q.z / w, 0.0f);
}

void HumanSetBoneMuscles(const Human& human, const HumanPose& humanPose, SkeletonPose& pose, int bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node < 0)
        return;
    float4 m;
    for (int axis = 0; axis < 3; ++axis)
    {
        const int32_t muscle = GetMuscleFromBone(uint32_t(bone), uint32_t(axis));
        // An axis without a muscle is set to 0, since the new rotation is built from all three
        // lanes and replaces the one the pose held.
        AxisLane(m, axis) = muscle >= 0 ? humanPose.m_DoFArray[muscle] : 0.0f;
    }
    BoneSetMuscles(*human.m_Skeleton, pose, m, node);
}

void HumanGetBoneMuscles(const Human& human, const SkeletonPose& pose, HumanPose& humanPose, int bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node < 0)
        return;
    const float4 m = BoneGetMuscles(*human.m_Skeleton, pose, node);
    for (int axis = 0; axis < 3; ++axis)
    {
        const int32_t muscle = GetMuscleFromBone(uint32_t(bone), uint32_t(axis));
        if (muscle >= 0)
            humanPose.m_DoFArray[muscle] = AxisLane(m, axis);
    }
}

void HumanSetAllBoneMuscles(const Human& human, const HumanPose& humanPose, SkeletonPose& pose)
{
    // Starting at 1 leaves the rotation of bone 0 as the caller set it.
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        HumanSetBoneMuscles(human, humanPose, pose, bone);
    // Both are tested because the flag alone does not show that the pointer can be dereferenced.
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        HandPoseToFingerBones(*human.m_LeftHand, *human.m_Skeleton, humanPose.m_LeftHandPose, pose);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        HandPoseToFingerBones(*human.m_RightHand, *human.m_Skeleton, humanPose.m_RightHandPose, pose);
}

void HumanGetAllBoneMuscles(const Human& human, const SkeletonPose& pose, HumanPose& humanPose)
{
    // Muscles of missing bones are not written, so they keep what humanPose held before the call.
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        HumanGetBoneMuscles(human, pose, humanPose, bone);
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        FingerBonesToHandPose(*human.m_LeftHand, *human.m_Skeleton, pose, humanPose.m_LeftHandPose);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        FingerBonesToHandPose(*human.m_RightHand, *human.m_Skeleton, pose, humanPose.m_RightHandPose);
}

void HandPoseToFingerBones(const Hand& hand, const Skeleton& skeleton, const HandPose& handPose, SkeletonPose& pose)
{
    for (int bone = 0; bone < kHandBoneCount; ++bone)
    {
        const int32_t node = hand.m_HandBoneIndex[bone];
        // A missing finger bone skips only itself; the rest of the hand is still posed.
        if (node < 0)
            continue;
        float4 m;
        for (int axis = 0; axis < 3; ++axis)
        {
            const int32_t value = GetFingerDoFFromBone(bone, axis);
            AxisLane(m, axis) = value >= 0 ? handPose.m_DoFArray[value] : 0.0f;
        }
        BoneSetMuscles(skeleton, pose, m, node);
    }
}

void FingerBonesToHandPose(const Hand& hand, const Skeleton& skeleton, const SkeletonPose& pose, HandPose& handPose)
{
    for (int bone = 0; bone < kHandBoneCount; ++bone)
    {
        const int32_t node = hand.m_HandBoneIndex[bone];
        if (node < 0)
            continue;
        const float4 m = BoneGetMuscles(skeleton, pose, node);
        for (int axis = 0; axis < 3; ++axis)
        {
            const int32_t value = GetFingerDoFFromBone(bone, axis);
            if (value >= 0)
                handPose.m_DoFArray[value] = AxisLane(m, axis);
        }
    }
}
}
