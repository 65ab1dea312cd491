/*
 * Keeps an avatar's constant as one block in the object's own allocator and answers questions
 * about its human bones. Replacing the constant frees the old block, raises m_ConstantVersion and
 * sends kDidModifyAvatar to the users. Bone queries go from the human bone to a skeleton node and
 * from there to its axes; where a step finds nothing, they return a neutral value such as
 * identity, 0 or -1. The setters for parameters and muscle limits write straight into the
 * constant.
 */
#include "Runtime/Animation/Avatars/Avatar.h"

#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/HumanTraitVocabulary.h"
#include "Runtime/kinetra/MuscleAxes.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <cstring>

using kinetra::float4;

namespace
{
const float kDegreesToRadians = 0.017453292f;

void AddAvatarRegistration(void*)                   { AddCoreClassRegistration(&Avatar::RegisterClassCallbacks); }
InitCleanupRegistration gAvatarRegistration(AddAvatarRegistration, nullptr);

const Quaternionf kIdentity(0.0f, 0.0f, 0.0f, 1.0f);

const kinetra::Human* HumanOf(const kinetra::AvatarConstant* constant)
{
    return constant != nullptr ? constant->m_Human.Get() : nullptr;
}

// Any dof other than 0 and 1 gives z, so callers have to stay within 0 to 2.
float& Component(float4& v, int dof)                { return dof == 0 ? v.x : dof == 1 ? v.y : v.z; }
}

Avatar::Avatar(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Allocator(kMemAnimation, 4096)
    , m_Avatar(nullptr)
    , m_AvatarSize(0)
    , m_UserList(this)
{
}

// No message is sent from here: MainThreadCleanup is the one that tells the users.
Avatar::~Avatar()
{
    m_UserList.Clear();
    m_TOS.clear();
    Empty();
}

// Releases all the allocator holds, including the index map CheckConsistency made, so pointers
// into the constant, such as those from BoneAxes, end here. Sends no message; the caller does that
// once the new state is in place.
void Avatar::Empty()
{
    m_Avatar = nullptr;
    m_AvatarSize = 0;
    m_Allocator.Release();
    ++m_ConstantVersion;
}

// A null constant leaves the avatar empty, but still replaces the path table and tells the users.
void Avatar::SetAvatarConstant(const kinetra::AvatarConstant* constant, const PathTable& table)
{
    // The blob is written apart first, so a constant of this avatar's own blob stays readable
    // until it is copied; a blob holds no pointers, so its bytes move as they are.
    BlobWrite::container_type blob;
    if (constant != nullptr)
    {
        BlobWrite writer(blob, kNoTransferInstructionFlags, kBuildNoTargetPlatform);
        writer.Transfer(const_cast<kinetra::AvatarConstant&>(*constant), "Base");
    }
    // The caller may pass this avatar's own table, which then is already in place.
    if (&table != &m_TOS)
        m_TOS = table;
    Empty();
    if (!blob.empty())
    {
        void* copy = m_Allocator.Allocate(blob.size(), 16);
        // Empty() has already set the pointer to null and the size to 0, so a failed allocation
        // leaves an empty avatar, not a half-made one.
        if (copy == nullptr)
            ErrorString("Out of animation memory for an avatar constant");
        else
        {
            std::memcpy(copy, blob.data(), blob.size());
            m_Avatar = static_cast<kinetra::AvatarConstant*>(copy);
            m_AvatarSize = uint32_t(blob.size());
        }
    }
    // Sent last, so users that ask for the constant in reply get the new one. It is sent for an
    // empty result too, as the old memory is gone either way.
    m_UserList.SendMessageA(kDidModifyAvatar);
}

uint32_t Avatar::AddPath(PathTable& table, const TolvaStr& path)
{
    const uint32_t id = ComputeStringCRC32(path.c_str());
    table.emplace(id, path);
    return id;
}

// True only with a skeleton of at least one node. Other methods rely on this and use m_Skeleton
// after it without a check of their own.
bool Avatar::IsHuman() const
{
    const kinetra::Human* human = HumanOf(m_Avatar);
    return human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count > 0;
}

// -1 is the index that stands for no root motion bone.
bool Avatar::HasRootMotion() const                  { return m_Avatar != nullptr && m_Avatar->m_RootMotionBoneIndex != -1; }
float Avatar::GetHumanScale() const                 { return IsHuman() ? HumanOf(m_Avatar)->m_Scale : 1.0f; }
float Avatar::GetLeftFeetBottomHeight() const       { return IsHuman() ? kinetra::HumanFootBottomHeight(*HumanOf(m_Avatar), true) : 0.0f; }
float Avatar::GetRightFeetBottomHeight() const      { return IsHuman() ? kinetra::HumanFootBottomHeight(*HumanOf(m_Avatar), false) : 0.0f; }

// The parameter is the position in the list below, 0 for the arm twist up to 6 for the feet
// spacing, so the order of that list is part of the interface. Other numbers are ignored.
void Avatar::SetParameter(int parameter, float value)
{
    kinetra::Human* human = m_Avatar != nullptr ? m_Avatar->m_Human.Get() : nullptr;
    if (human == nullptr)
        return;
    float* const fields[] = {&human->m_ArmTwist, &human->m_ForeArmTwist, &human->m_UpperLegTwist, &human->m_LegTwist,
                             &human->m_ArmStretch, &human->m_LegStretch, &human->m_FeetSpacing};
    if (parameter >= 0 && parameter < int(std::size(fields)))
        *fields[parameter] = value;
}

// Bones are numbered body first, then left hand, then right hand, and a hand's bones are looked up
// relative to its first one. The result is a node of the human skeleton, not of the avatar's whole
// skeleton, or -1.
int32_t Avatar::HumanBoneToSkeletonIndex(int bone) const
{
    if (!IsHuman() || bone < 0 || bone >= kinetra::HumanTrait::kBoneCount)
        return -1;
    const kinetra::Human& human = *HumanOf(m_Avatar);
    if (bone < kinetra::HumanTrait::kBodyBoneCount)
        return human.m_HumanBoneIndex[bone];
    const bool left = bone < kinetra::HumanTrait::kRightHandFirstBone;
    const kinetra::Hand* hand = left ? human.m_LeftHand.Get() : human.m_RightHand.Get();
    if (hand == nullptr)
        return -1;
    return hand->m_HandBoneIndex[bone - (left ? kinetra::HumanTrait::kLeftHandFirstBone : kinetra::HumanTrait::kRightHandFirstBone)];
}

// Colliders are kept for body bones only, so a finger bone gives false before the array is read.
bool Avatar::HasCollider(int bone) const
{
    return IsHuman() && bone >= 0 && bone < kinetra::HumanTrait::kBodyBoneCount && HumanOf(m_Avatar)->m_ColliderIndex[bone] != -1;
}

// Null when the bone has no node or the node has no axes. Both indices come from the constant's
// data and are checked against the skeleton's counts before use.
const kinetra::Axes* Avatar::BoneAxes(int bone) const
{
    const int32_t node = HumanBoneToSkeletonIndex(bone);
    if (node < 0)
        return nullptr;
    const kinetra::Skeleton& skeleton = *HumanOf(m_Avatar)->m_Skeleton;
    if (uint32_t(node) >= skeleton.m_Count)
        return nullptr;
    const int32_t axes = skeleton.m_Node[node].m_AxesId;
    return axes >= 0 && uint32_t(axes) < skeleton.m_AxesCount ? &skeleton.m_AxesArray[axes] : nullptr;
}

// Casting const away is sound here, as this overload is only reached through an avatar that is not
// const itself.
kinetra::Axes* Avatar::BoneAxes(int bone)           { return const_cast<kinetra::Axes*>(static_cast<const Avatar&>(*this).BoneAxes(bone)); }

float Avatar::GetAxisLength(int bone) const
{
    const kinetra::Axes* axes = BoneAxes(bone);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

Quaternionf Avatar::GetPreRotation(int bone) const
{
    const kinetra::Axes* axes = BoneAxes(bone);
    return axes != nullptr ? ToQuaternion(kinetra::Normalize4(axes->m_PreQ)) : kIdentity;
}

Quaternionf Avatar::GetPostRotation(int bone) const
{
    const kinetra::Axes* axes = BoneAxes(bone);
    return axes != nullptr ? ToQuaternion(kinetra::Normalize4(axes->m_PostQ)) : kIdentity;
}

Vector3f Avatar::GetLimitSign(int bone) const
{
    const kinetra::Axes* axes = BoneAxes(bone);
    return axes != nullptr ? Vector3f(axes->m_Sgn.x, axes->m_Sgn.y, axes->m_Sgn.z) : Vector3f(1.0f, 1.0f, 1.0f);
}

// Turns muscle values into angles within the bone's limits, then into half-angle tangents with the
// axes' signs, then into a rotation. The pre and post rotations are not part of it.
Quaternionf Avatar::GetZYRoll(int bone, const Vector3f& uvw) const
{
    const kinetra::Axes* axes = BoneAxes(bone);
    if (axes == nullptr)
        return kIdentity;
    const float4 angles = kinetra::LimitMuscleToAngle(axes->m_Limit, float4(uvw.x, uvw.y, uvw.z, 0.0f));
    return ToQuaternion(kinetra::SwingTwistToQuat(kinetra::kAxesSwingTwist, kinetra::HalfAngleTan4(angles) * axes->m_Sgn));
}

Quaternionf Avatar::GetZYPostQ(int bone, const Quaternionf& parentRotation, const Quaternionf& rotation) const
{
    const kinetra::Axes* axes = BoneAxes(bone);
    if (axes == nullptr)
        return kIdentity;
    const float4 parent = FromQuaternion(parentRotation);
    // The bone's rotation relative to its parent; when both are equal this is the identity.
    const float4 local = kinetra::Normalize4(kinetra::QuatMul(kinetra::QuatConj(parent), FromQuaternion(rotation)));
    float4 muscles = kinetra::RotationToMuscle(*axes, local);
    // The x muscle is the roll about the bone. With it at 0, the rotation rebuilt below keeps only
    // the other two, and is then brought back under the parent and turned by the post rotation.
    muscles.x = 0.0f;
    const float4 withoutRoll = kinetra::QuatMul(kinetra::QuatMul(parent, kinetra::MuscleToRotation(*axes, muscles)), axes->m_PostQ);
    return ToQuaternion(kinetra::Normalize4(withoutRoll));
}

// Limits come in degrees and are stored in radians: 90 becomes about 1.5708. The loop finds which
// of the bone's three degrees of freedom the muscle drives, and only that component changes.
void Avatar::SetMuscleMinMax(int muscle, float minimum, float maximum)
{
    const int32_t bone = kinetra::HumanTrait::BoneFromMuscle(muscle);
    kinetra::Axes* axes = BoneAxes(bone);
    if (axes == nullptr)
        return;
    for (int dof = 0; dof < 3; ++dof)
        if (kinetra::HumanTrait::MuscleFromBone(bone, dof) == muscle)
        {
            Component(axes->m_Limit.m_Min, dof) = minimum * kDegreesToRadians;
            Component(axes->m_Limit.m_Max, dof) = maximum * kDegreesToRadians;
            return;
        }
}

// Makes the map from human skeleton nodes to avatar skeleton nodes when its length doesn't match
// the human skeleton. Only the counts are compared, so a map of the right length is kept as it is.
void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsHuman())
        return;
    const kinetra::Skeleton& humanSkeleton = *HumanOf(m_Avatar)->m_Skeleton;
    if (m_Avatar->m_HumanSkeletonIndexCount == humanSkeleton.m_Count)
        return;
    int32_t* indices = m_Allocator.ConstructArray<int32_t>(humanSkeleton.m_Count);
    // Returning here leaves the old map and its count together, unchanged.
    if (indices == nullptr)
    {
        ErrorString("Out of animation memory for an avatar's human skeleton map");
        return;
    }
    // With no avatar skeleton there is nothing to map to, so every entry is -1.
    if (!m_Avatar->m_AvatarSkeleton.IsNull())
        kinetra::SkeletonBuildIndexArray(indices, humanSkeleton, *m_Avatar->m_AvatarSkeleton);
    else
        for (uint32_t i = 0; i < humanSkeleton.m_Count; ++i)
            indices[i] = -1;
    m_Avatar->m_HumanSkeletonIndexArray.Set(indices);
    m_Avatar->m_HumanSkeletonIndexCount = humanSkeleton.m_Count;
}

// Loading may have changed the constant, so this tells the users as SetAvatarConstant does, with
// the version raised before the message goes out.
void Avatar::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ++m_ConstantVersion;
    m_UserList.SendMessageA(kDidModifyAvatar);
}

// The message has to go before the list is cleared, or it would reach no one.
void Avatar::MainThreadCleanup()
{
    m_UserList.SendMessageA(kDidModifyAvatar);
    m_UserList.Clear();
    Super::MainThreadCleanup();
}

void Avatar::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer)    { transfer.Transfer(*this, "Base"); }
void Avatar::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer)    { transfer.Transfer(*this, "Base"); }
void Avatar::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    // Has to live until the transfer ends, so that what the read allocates is counted under this
    // avatar.
    ObjectAllocationRootScope root(*this);
    transfer.Transfer(*this, "Base");
}
void Avatar::VirtualRedirectTransfer(ProxyTransfer& transfer)             { transfer.Transfer(*this, "Base"); }
// The constant and the path table hold no object references: the remap visits the base alone.
void Avatar::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)         { Super::Transfer(transfer); }
TOLVA_IMPLEMENT_OBJECT_STREAMED_READ_SERIALIZE(Avatar)
