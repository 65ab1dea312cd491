/*
 * Fills a human constant from a skeleton and a reference pose in stages: allocate it, derive the
 * muscle axes, then size the colliders. CreateHuman leaves the bone mapping at its defaults, and
 * m_HumanBoneIndex must be filled before the later stages, which find each bone's node through it.
 * HumanSetupAxes picks a reference bone from a table and leaves the frame to SetupAxes, which the
 * finger pass shares. HumanSetupColliders reads the bone lengths stored by SetupAxes, so it has to
 * run after the axes. Absent bones have a negative node index and are skipped.
 */
#include "Runtime/kinetra/HumanSetup.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanBody.h"
#include "Runtime/kinetra/HumanTraits.h"
#include "Runtime/kinetra/MuscleAxes.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <cmath>
#include <cstdio>

namespace kinetra
{
namespace
{
const float kRadiansPerDegree = 0.017453292f;
const float4 kSetupAxisX(1, 0, 0, 0), kSetupAxisY(0, 1, 0, 0), kSetupAxisZ(0, 0, 1, 0);

// A bone's reference bone (the first present of up to three) and the factor for each choice.
struct AxesReference
{
    // Tried in order; kNone ends the list early.
    int     m_Bone[3];
    // The sign turns the bone's direction towards or away from the reference and the magnitude
    // scales its length. Entry 0 also applies when no reference bone is present, as for the eyes,
    // whose length becomes 0.1.
    float   m_Factor[3];
};
const int kNone = -1;

// Indexed by human bone, so rows must stay in the order of the bone enumeration. The head has no
// bone beyond it and points away from the one below: without a neck but with a chest 0.4 under it,
// factor -0.5 gives an upward direction and length 0.2.
const AxesReference kAxesReferences[kHumanBoneCount] = {
    {{kSpine, kNone, kNone}, {1, 1, 1}},                            // Hips
    {{kLeftLowerLeg, kNone, kNone}, {1, 1, 1}},                     // LeftUpperLeg
    {{kRightLowerLeg, kNone, kNone}, {1, 1, 1}},                    // RightUpperLeg
    {{kLeftFoot, kNone, kNone}, {1, 1, 1}},                         // LeftLowerLeg
    {{kRightFoot, kNone, kNone}, {1, 1, 1}},                        // RightLowerLeg
    {{kNone, kNone, kNone}, {1, 1, 1}},                             // LeftFoot: minus its height
    {{kNone, kNone, kNone}, {1, 1, 1}},                             // RightFoot
    {{kChest, kNeck, kHead}, {1, 1, 1}},                            // Spine
    {{kNeck, kHead, kNone}, {1, 1, 1}},                             // Chest
    {{kHead, kNone, kNone}, {1, 1, 1}},                             // Neck
    {{kNeck, kChest, kSpine}, {-1.0f, -0.5f, -0.25f}},              // Head
    {{kLeftUpperArm, kNone, kNone}, {1, 1, 1}},                     // LeftShoulder
    {{kRightUpperArm, kNone, kNone}, {1, 1, 1}},                    // RightShoulder
    {{kLeftLowerArm, kNone, kNone}, {1, 1, 1}},                     // LeftUpperArm
    {{kRightLowerArm, kNone, kNone}, {1, 1, 1}},                    // RightUpperArm
    {{kLeftHand, kNone, kNone}, {1, 1, 1}},                         // LeftLowerArm
    {{kRightHand, kNone, kNone}, {1, 1, 1}},                        // RightLowerArm
    {{kLeftLowerArm, kNone, kNone}, {-0.5f, 1, 1}},                 // LeftHand
    {{kRightLowerArm, kNone, kNone}, {-0.5f, 1, 1}},                // RightHand
    {{kLeftFoot, kNone, kNone}, {0.5f, 1, 1}},                      // LeftToes
    {{kRightFoot, kNone, kNone}, {0.5f, 1, 1}},                     // RightToes
    {{kNone, kNone, kNone}, {0.1f, 1, 1}},                          // LeftEye
    {{kNone, kNone, kNone}, {0.1f, 1, 1}},                          // RightEye
    {{kNone, kNone, kNone}, {0.1f, 1, 1}},                          // Jaw
};

// The collider of each human bone: its shape, its size from the bone length L, the widths W
// (upper arms) and H (upper legs), its centre's height and its motion types and limits
// (degrees).
struct ColliderShape
{
    uint32_t    m_Type;
    // For the chest, with L 0.2 and W 0.4, the size is 0.2 by 0.24 by 0.4.
    float       m_SizeL[3], m_SizeW[3], m_SizeH[3]; // size = L a + W b + H c per axis; a zero row is unused
    int         m_CenterY;                          // 0 none, 1 -0.25 size.y, 2 0.1 L, 3 0.2 size.x, 4 -0.5 size.y
    bool        m_CenterAtBone;                     // centre x = 0
    uint32_t    m_Motion[3];
    // Kept in degrees all the way into the collider, unlike the axes' limits, which SetupAxes
    // converts to radians.
    float       m_Limits[4];                        // min x, max x, max y, max z
};
// Rows follow the bone enumeration, as in kAxesReferences. Left and right rows are equal except
// for the lower arms, whose x limits are mirrored: -130 to 0 on the left, 0 to 130 on the right.
const ColliderShape kColliderShapes[kHumanBoneCount] = {
    {1, {1, 0, 0}, {0, 0, 0}, {0, 1, 1.5f}, 0, true, {0, 0, 0}, {0, 0, 0, 0}},                        // Hips
    {4, {1, 0.175f, 0.175f}, {0, 0, 0}, {0, 0, 0}, 0, false, {2, 2, 2}, {-70, 10, 45, 60}},            // LeftUpperLeg
    {4, {1, 0.175f, 0.175f}, {0, 0, 0}, {0, 0, 0}, 0, false, {2, 2, 2}, {-70, 10, 45, 60}},            // RightUpperLeg
    {4, {1, 0.175f, 0.175f}, {0, 0, 0}, {0, 0, 0}, 0, false, {2, 1, 2}, {0, 130, 0, 10}},              // LeftLowerLeg
    {4, {1, 0.175f, 0.175f}, {0, 0, 0}, {0, 0, 0}, 0, false, {2, 1, 2}, {0, 130, 0, 10}},              // RightLowerLeg
    {1, {1, 0, 0}, {0, 0.85f, 0.4f}, {0, 0, 0}, 1, false, {2, 2, 2}, {-45, 20, 30, 50}},               // LeftFoot
    {1, {1, 0, 0}, {0, 0.85f, 0.4f}, {0, 0, 0}, 1, false, {2, 2, 2}, {-45, 20, 30, 50}},               // RightFoot
    {2, {1, 0, 0}, {0, 0, 0}, {0, 0.8f, 1.2f}, 0, false, {2, 2, 2}, {-7, 7, 7, 7}},                    // Spine
    {1, {1, 0, 0}, {0, 0.6f, 1}, {0, 0, 0}, 0, false, {2, 2, 2}, {-11, 11, 11, 11}},                   // Chest
    {2, {1, 0.33f, 0.33f}, {0, 0, 0}, {0, 0, 0}, 2, false, {2, 2, 2}, {-10, 10, 20, 5}},               // Neck
    {2, {0, 0, 0}, {0.6f, 0.45f, 0.4f}, {0, 0, 0}, 3, false, {2, 2, 2}, {-5, 8, 20, 10}},              // Head
    {0, {1, 0, 0}, {0, 0.2f, 0.1f}, {0, 0, 0}, 0, false, {0, 0, 0}, {0, 0, 0, 0}},                     // LeftShoulder
    {0, {1, 0, 0}, {0, 0.2f, 0.1f}, {0, 0, 0}, 0, false, {0, 0, 0}, {0, 0, 0, 0}},                     // RightShoulder
    {4, {1, 0.25f, 0.25f}, {0, 0, 0}, {0, 0, 0}, 0, false, {2, 2, 2}, {-100, 100, 20, 45}},            // LeftUpperArm
    {4, {1, 0.25f, 0.25f}, {0, 0, 0}, {0, 0, 0}, 0, false, {2, 2, 2}, {-100, 100, 20, 45}},            // RightUpperArm
    {4, {1, 0.25f, 0.25f}, {0, 0, 0}, {0, 0, 0}, 0, false, {2, 1, 2}, {-130, 0, 5, 20}},               // LeftLowerArm
    {4, {1, 0.25f, 0.25f}, {0, 0, 0}, {0, 0, 0}, 0, false, {2, 1, 2}, {0, 130, 5, 20}},                // RightLowerArm
    {1, {1, 0.2f, 0.5f}, {0, 0, 0}, {0, 0, 0}, 0, false, {2, 2, 2}, {-30, 30, 40, 25}},                // LeftHand
    {1, {1, 0.2f, 0.5f}, {0, 0, 0}, {0, 0, 0}, 0, false, {2, 2, 2}, {-30, 30, 40, 25}},                // RightHand
    {0, {1, 0, 0}, {0, 0.2f, 0.4f}, {0, 0, 0}, 4, false, {0, 0, 0}, {0, 0, 0, 0}},                     // LeftToes
    {0, {1, 0, 0}, {0, 0.2f, 0.4f}, {0, 0, 0}, 4, false, {0, 0, 0}, {0, 0, 0, 0}},                     // RightToes
    {0, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, false, {0, 0, 0}, {0, 0, 0, 0}},                           // LeftEye (y, z 1)
    {0, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, false, {0, 0, 0}, {0, 0, 0, 0}},                           // RightEye
    {0, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, false, {0, 0, 0}, {0, 0, 0, 0}},                           // Jaw
};

// Maps a signed axis number to a unit axis: 1 to 3 for x, y, z and negatives for their opposites.
// Anything else also ends up as -z, so SetupAxes filters out 0, which means no replacement, before
// calling.
float4 ReplacedAxis(int32_t axesType)
{
    switch (axesType)
    {
    case 1:     return kSetupAxisX;
    case 2:     return kSetupAxisY;
    case 3:     return kSetupAxisZ;
    case -1:    return -kSetupAxisX;
    case -2:    return -kSetupAxisY;
    default:    return -kSetupAxisZ;
    }
}

float  Distance(const float4& a, const float4& b)   { return Length3(a - b); }

// Constructs count records and accumulates failure in failed, which is set but not cleared here,
// so several calls can share one check. A count of 0 yields null without counting as a failure.
template<class T>
T* AllocateRecords(BlobAllocator& allocator, uint32_t count, bool& failed)
{
    if (count == 0)
        return nullptr;
    T* elements = allocator.ConstructArray<T>(count);
    failed = failed || elements == nullptr;
    return elements;
}
}

Human* CreateHuman(Skeleton* skeleton, SkeletonPose* skeletonPose, uint32_t handleCount, uint32_t colliderCount, BlobAllocator& allocator)
{
    Human* human = allocator.Construct<Human>();
    bool failed = human == nullptr;
    Handle* handles = AllocateRecords<Handle>(allocator, handleCount, failed);
    Collider* colliders = AllocateRecords<Collider>(allocator, colliderCount, failed);
    // One check covers the human and both arrays; human may be null until here and must not be
    // touched earlier.
    if (failed)
    {
        ErrorString("Out of animation memory for a human");
        return nullptr;
    }
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(skeletonPose);
    human->m_HandlesCount = handleCount;
    human->m_Handles.Set(handles);
    human->m_ColliderCount = colliderCount;
    human->m_ColliderArray.Set(colliders);
    return human;
}

// Builds an orthonormal frame for the bone in global space, x along the bone, then stores it
// relative to the node (m_PostQ) and to its parent (m_PreQ). Positions and rotations are read from
// pose as global values, so a local pose would give wrong directions and lengths.
void SetupAxes(Skeleton& skeleton, const SkeletonPose& pose, const HumanBoneDefaults& defaults, int32_t node, int32_t referenceNode, bool side, float factor)
{
    const int32_t axesId = skeleton.m_Node[node].m_AxesId;
    if (axesId < 0)
        return;
    Axes& axes = skeleton.m_AxesArray[axesId];
    // The mirrored side flips the signs of x and z and keeps y.
    const float4 sideSign = side ? float4(1, 1, 1, 1) : float4(-1, 1, -1, -1);
    axes.m_Limit.m_Min = float4(defaults.m_LimitMin.x, defaults.m_LimitMin.y, defaults.m_LimitMin.z, 0.0f) * kRadiansPerDegree;
    axes.m_Limit.m_Max = float4(defaults.m_LimitMax.x, defaults.m_LimitMax.y, defaults.m_LimitMax.z, 0.0f) * kRadiansPerDegree;
    axes.m_Sgn = float4(defaults.m_Sign.x, defaults.m_Sign.y, defaults.m_Sign.z, 1.0f) * sideSign;
    axes.m_Type = uint32_t(defaults.m_LengthMode);
    // Stays 1 without a reference node, so the final length is then the magnitude of factor alone.
    float length = 1.0f;
    const float4& main = defaults.m_MainAxis;
    float4 x = kSetupAxisX, y = kSetupAxisY, z = kSetupAxisZ;
    if (referenceNode >= 0)
    {
        const float4 from = pose.m_X[node].t, to = pose.m_X[referenceNode].t;
        // A negative factor reverses x, pointing the bone away from its reference.
        x = Direction3((to - from) * factor);
        length = Distance(to, from);
        // The main axis only fixes the roll around x. It must not be parallel to the bone, as the
        // cross product would then be zero and leave y without a direction.
        y = Direction3(Cross(main, x));
        z = Cross(x, y);
    }
    // A replaced axis overrides the direction found above but not the length, which still comes
    // from the reference distance.
    if (defaults.m_AxesType != 0)
    {
        x = ReplacedAxis(defaults.m_AxesType);
        y = Direction3(Cross(main, x));
        z = Cross(x, y);
    }
    axes.m_Length = std::fabs(factor) * length;
    const float4 frame = QuatFromBasis(x, y, z);
    const float4& pre = defaults.m_PreRotation;
    // Negating w gives the inverse rotation, up to a sign that does not matter. With (0, 0, 0.1)
    // as pre-rotation, the recorded side turns about 11.4 degrees around z and the mirrored one
    // -11.4.
    const float4 preRotation(pre.x, pre.y, pre.z, side ? 1.0f : -1.0f);
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    // The direct skeleton parent, which need not be a human bone; a root node is measured against
    // the identity.
    const float4 parentQ = parent >= 0 ? pose.m_X[parent].q : QuatIdentity();
    // With no pre-rotation, m_PreQ times the conjugate of m_PostQ is the node's local rotation in
    // the reference pose, because the frame cancels out. Both formulas must therefore use the same
    // frame.
    axes.m_PostQ = Normalize4(QuatMul(QuatConj(pose.m_X[node].q), frame));
    // Normalizing is required here: preRotation has w of 1 or -1 beside its x, y, z and is longer
    // than a unit quaternion whenever those are not zero.
    axes.m_PreQ = Normalize4(QuatMul(QuatMul(QuatConj(parentQ), preRotation), frame));
}

void SetupFingerAxes(const Hand& hand, const SkeletonPose& pose, Skeleton& skeleton, bool side)
{
    for (int bone = 0; bone < kHandBoneCount; ++bone)
    {
        const int32_t node = hand.m_HandBoneIndex[bone];
        if (node < 0)
            continue;
        // Phalanges of one finger are stored next to each other, from the base outwards, so the
        // remainder tells where in its finger a bone lies.
        const int phalanx = bone % kPhalanxCount;
        int32_t reference = -1;
        float factor = 1.0f;
        // The last phalanx is excluded since bone + 1 would belong to the next finger, or lie past
        // the end of the array for the last one.
        if (phalanx < kPhalanxCount - 1 && hand.m_HandBoneIndex[bone + 1] >= 0)
            reference = hand.m_HandBoneIndex[bone + 1];
        else if (phalanx > 0 && hand.m_HandBoneIndex[bone - 1] >= 0)
        {
            // Continues the line from the previous phalanx at three quarters of its length: a gap
            // of 0.02 gives length 0.015. A first phalanx without a successor gets no reference at
            // all and length 1.
            reference = hand.m_HandBoneIndex[bone - 1];
            factor = -0.75f;
        }
        SetupAxes(skeleton, pose, *GetFingerBoneDefaults(bone), node, reference, side, factor);
    }
}

// Overwrites the human's stored reference pose and the axes in its skeleton. pose must be a
// different object from that stored pose: it is still read as global after the local version has
// been written.
void HumanSetupAxes(Human& human, const SkeletonPose& pose)
{
    if (human.m_Skeleton.IsNull() || human.m_SkeletonPose.IsNull() || human.m_SkeletonPose->m_Count < human.m_Skeleton->m_Count ||
        pose.m_Count < human.m_Skeleton->m_Count)
    {
        ErrorString("A human's axes cannot be set up without its skeleton and a reference pose of every node");
        return;
    }
    // The measurements below receive the human itself, so a root left from an earlier setup is
    // cleared first.
    human.m_RootX = xform();
    human.m_RootX = xform(HumanCenterOfMass(human, pose), HumanBodyOrientation(human, pose), float4(1, 1, 1, 1));
    // The height of the centre of mass above y = 0, so the reference pose has to stand on that
    // plane for the scale to mean body height.
    human.m_Scale = human.m_RootX.t.y;
    Skeleton& skeleton = *human.m_Skeleton;
    SkeletonPoseComputeLocal(skeleton, pose, *human.m_SkeletonPose);
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node < 0)
            continue;
        const AxesReference& reference = kAxesReferences[bone];
        int32_t referenceNode = -1;
        float factor = reference.m_Factor[0];
        // The first present candidate wins and brings its own factor. A spine without a chest aims
        // at the neck, or at the head if that is missing too. kNone is tested before it could be
        // used as an index.
        for (int choice = 0; choice < 3 && referenceNode < 0 && reference.m_Bone[choice] != kNone; ++choice)
            if (human.m_HumanBoneIndex[reference.m_Bone[choice]] >= 0)
            {
                referenceNode = human.m_HumanBoneIndex[reference.m_Bone[choice]];
                factor = reference.m_Factor[choice];
            }
        // Feet have no reference bone, so the length becomes the magnitude of this factor: an
        // ankle at height 0.1 gives a foot of length 0.1.
        if (bone == kLeftFoot || bone == kRightFoot)
            factor = -pose.m_X[node].t.y;
        // side is true for right-hand bones of the body as well, so differences between left and
        // right must come from their default records; only fingers are mirrored by SetupAxes.
        SetupAxes(skeleton, pose, *GetHumanBoneDefaults(bone), node, referenceNode, true, factor);
    }
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        SetupFingerAxes(*human.m_LeftHand, pose, skeleton, true);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        SetupFingerAxes(*human.m_RightHand, pose, skeleton, false);
}

// Needs the axes of HumanSetupAxes, whose m_Length is the L of each shape, and the same global
// reference pose for the widths.
void HumanSetupColliders(Human& human, const SkeletonPose& pose)
{
    const auto position = [&](int bone) { return human.m_HumanBoneIndex[bone] >= 0 ? pose.m_X[human.m_HumanBoneIndex[bone]].t : float4(); };
    const float w = Distance(position(kLeftUpperArm), position(kRightUpperArm));
    const float h = Distance(position(kLeftUpperLeg), position(kRightUpperLeg));
    const Skeleton& skeleton = *human.m_Skeleton;
    uint32_t count = 0;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node < 0)
            continue;
        // Tested before anything is written for this bone. Earlier bones keep their finished
        // colliders, and later entries of m_ColliderIndex are left as they were.
        if (count >= human.m_ColliderCount)
        {
            char message[128];
            std::snprintf(message, sizeof(message), "Human has %u colliders for more present bones: bones from %s on get none",
                          human.m_ColliderCount, GetHumanBoneName(bone));
            ErrorString(message);
            return;
        }
        // Colliders are packed without gaps for absent bones, so this index is the way from a bone
        // to its collider.
        human.m_ColliderIndex[bone] = int32_t(count);
        Collider& collider = human.m_ColliderArray[count++];
        const int32_t axes = skeleton.m_Node[node].m_AxesId;
        const float l = axes >= 0 ? skeleton.m_AxesArray[axes].m_Length : 1.0f;
        const ColliderShape& shape = kColliderShapes[bone];
        float size[3];
        for (int a = 0; a < 3; ++a)
        {
            // For a foot with L 0.1 and W 0.4 this gives 0.1, 0.34 and 0.16.
            size[a] = l * shape.m_SizeL[a] + w * shape.m_SizeW[a] + h * shape.m_SizeH[a];
            if (shape.m_SizeL[a] == 0.0f && shape.m_SizeW[a] == 0.0f && shape.m_SizeH[a] == 0.0f)
                size[a] = 1.0f;
        }
        float centerY = 0.0f;
        // Has to follow the sizes, as three of the cases use them: the foot above, 0.34 high, is
        // lowered by 0.085.
        switch (shape.m_CenterY)
        {
        case 1:     centerY = -0.25f * size[1]; break;
        case 2:     centerY = 0.1f * l; break;
        case 3:     centerY = 0.2f * size[0]; break;
        case 4:     centerY = -0.5f * size[1]; break;
        default:    break;
        }
        // The size travels as the transform's scale. The centre lies half a bone length along x,
        // so the volume spans the bone from its joint when its x size equals L.
        collider.m_X = xform(float4(shape.m_CenterAtBone ? 0.0f : 0.5f * l, centerY, 0.0f, 0.0f), QuatIdentity(), float4(size[0], size[1], size[2], 1.0f));
        collider.m_Type = shape.m_Type;
        collider.m_XMotionType = shape.m_Motion[0];
        collider.m_YMotionType = shape.m_Motion[1];
        collider.m_ZMotionType = shape.m_Motion[2];
        collider.m_MinLimitX = shape.m_Limits[0];
        collider.m_MaxLimitX = shape.m_Limits[1];
        collider.m_MaxLimitY = shape.m_Limits[2];
        collider.m_MaxLimitZ = shape.m_Limits[3];
    }
}
}
