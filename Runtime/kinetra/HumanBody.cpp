/*
 * Derives body measures from the joint positions of a global pose. Human bones are mapped to
 * skeleton nodes through m_HumanBoneIndex, segment centres are built from neighbouring joints, and
 * the centre of mass weights those centres by bone mass. Orientation and goal hints read the same
 * joints directly. Nothing is cached or modified, so the results are only as current as the pose
 * passed in.
 */
#include "Runtime/kinetra/HumanBody.h"

#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanTraits.h"
#include "Runtime/kinetra/MuscleAxes.h"
#include "Runtime/kinetra/PoseMath.h"

#include <cmath>

namespace kinetra
{
namespace
{
bool    Has(const Human& human, int bone)          { return human.m_HumanBoneIndex[bone] >= 0; }
// The bone must be present: an index of -1 would read in front of the transform array.
float4  Position(const Human& human, const SkeletonPose& pose, int bone) { return pose.m_X[human.m_HumanBoneIndex[bone]].t; }
float4  Mid(const Human& human, const SkeletonPose& pose, int a, int b)  { return (Position(human, pose, a) + Position(human, pose, b)) * 0.5f; }
}

float4 Direction3(const float4& v)                  { return Normalize4(float4(v.x, v.y, v.z, 0.0f)); }
float  Length3(const float4& v)                     { return std::sqrt(Dot3(v, v)); }

float4 BoneSegmentCenter(const Human& human, const SkeletonPose& pose, int bone)
{
    // The joints that bound a segment are read without a test, except for the chest, neck and
    // shoulders where a fallback exists. A present upper leg therefore needs its lower leg too.
    const auto p = [&](int b) { return Position(human, pose, b); };
    switch (bone)
    {
    case kHips:             return (p(kLeftUpperLeg) + p(kRightUpperLeg) + p(kSpine)) * (1.0f / 3.0f);
    case kLeftUpperLeg:     return Mid(human, pose, kLeftUpperLeg, kLeftLowerLeg);
    case kRightUpperLeg:    return Mid(human, pose, kRightUpperLeg, kRightLowerLeg);
    case kLeftLowerLeg:     return Mid(human, pose, kLeftLowerLeg, kLeftFoot);
    case kRightLowerLeg:    return Mid(human, pose, kRightLowerLeg, kRightFoot);
    case kSpine:
        // The weights 0.45 + 0.45 + 0.1 add up to 1, so the result is still an average of
        // positions, drawn mostly towards the shoulder line.
        return Has(human, kChest) ? Mid(human, pose, kSpine, kChest) : (p(kLeftUpperArm) + p(kRightUpperArm)) * 0.45f + p(kSpine) * 0.1f;
    case kChest:
        if (Has(human, kNeck) && Has(human, kLeftShoulder) && Has(human, kRightShoulder))
            return (p(kChest) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder)) * 0.25f;
        return (p(kChest) + p(kLeftUpperArm) + p(kRightUpperArm)) * (1.0f / 3.0f);
    case kNeck:             return Mid(human, pose, kNeck, kHead);
    case kLeftShoulder:     return Mid(human, pose, kLeftShoulder, kLeftUpperArm);
    case kRightShoulder:    return Mid(human, pose, kRightShoulder, kRightUpperArm);
    case kLeftUpperArm:     return Mid(human, pose, kLeftUpperArm, kLeftLowerArm);
    case kRightUpperArm:    return Mid(human, pose, kRightUpperArm, kRightLowerArm);
    case kLeftLowerArm:     return Mid(human, pose, kLeftUpperArm, kLeftHand);
    case kRightLowerArm:    return Mid(human, pose, kRightLowerArm, kRightHand);
    default:                return p(bone);
    }
}

float4 HumanCenterOfMass(const Human& human, const SkeletonPose& pose)
{
    float4 sum;
    float mass = 0.0f;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!Has(human, bone))
            continue;
        const float m = human.m_HumanBoneMass[bone];
        const float4 c = BoneSegmentCenter(human, pose, bone);
        // Each product and addition is done in double and rounded to float once per bone.
        sum = float4(float(double(sum.x) + double(m) * double(c.x)), float(double(sum.y) + double(m) * double(c.y)),
                     float(double(sum.z) + double(m) * double(c.z)), 0.0f);
        mass = float(double(mass) + double(m));
    }
    // Dividing by the mass actually summed keeps the centre correct when the present bones add up
    // to less than 1. Without any mass the zero sum is returned undivided.
    return mass > 0.0f ? sum * (1.0f / mass) : sum;
}

float4 HumanBodyOrientation(const Human& human, const SkeletonPose& pose)
{
    const auto p = [&](int b) { return Position(human, pose, b); };
    const float4 up = Direction3(Mid(human, pose, kLeftUpperArm, kRightUpperArm) - Mid(human, pose, kLeftUpperLeg, kRightUpperLeg));
    const float4 right = Direction3((p(kRightUpperLeg) - p(kLeftUpperLeg)) + (p(kRightUpperArm) - p(kLeftUpperArm)));
    const float4 forward = Cross(right, up);
    // Crossing again removes the part of right that lies along up, which makes the three axes
    // perpendicular. With up (0, 1, 0) and right (0.8, 0.6, 0), forward is (0, 0, 0.8) and side
    // (0.8, 0, 0).
    const float4 side = Cross(up, forward);
    return Normalize4(QuatMul(QuatFromBasis(side, up, forward), QuatConj(human.m_RootX.q)));
}

float4 HumanGoalHint(const Human& human, const SkeletonPose& pose, int goal)
{
    const HumanGoalBones& bones = GetGoalBones(goal);
    // A missing joint gives the zero vector, which a caller can't tell from a hint at the origin.
    if (!Has(human, bones.m_Middle) || !Has(human, bones.m_End))
        return float4();
    const float4 middle = Position(human, pose, bones.m_Middle);
    if (bones.m_End == kLeftHand || bones.m_End == kRightHand)
        return middle;
    const int32_t foot = human.m_HumanBoneIndex[bones.m_End];
    const int32_t axes = human.m_Skeleton->m_Node[foot].m_AxesId;
    // A foot without axes uses the identity, so the offset then follows the Y axis of the node
    // itself.
    const float4 post = axes >= 0 ? human.m_Skeleton->m_AxesArray[axes].m_PostQ : QuatIdentity();
    const float4 y = QuatRotate(QuatMul(pose.m_X[foot].q, post), float4(0.0f, 1.0f, 0.0f, 0.0f));
    return middle - y * (0.25f * human.m_Scale);
}
}
