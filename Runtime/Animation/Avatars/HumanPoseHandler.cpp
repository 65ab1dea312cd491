/*
 * Turns muscle values into transforms and back by way of two skeletons, the avatar's and the
 * human's, linked by m_HumanSkeletonIndexArray. Create checks the avatar once and Bind allocates
 * the bindings and poses, which both pose calls then reuse as scratch space, so no pose carries
 * over from one call to the next. Setting goes from muscles to human pose to avatar pose to
 * transforms, and getting runs the other way. Each call starts with IsCurrent, because the
 * constant is borrowed from the avatar.
 */
#include "Runtime/Animation/Avatars/HumanPoseHandler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/Animation/Animator/AnimatorWriteBack.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/kinetra/AvatarConstant.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/HumanRetarget.h"
#include "Runtime/kinetra/HumanTraitVocabulary.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <cstring>

using namespace kinetra;

namespace
{
// Slots of m_HumanPoses, whose size of 5 must match. The names fit SetHumanPose; GetHumanPose
// keeps the measured pose in kRetargetPose and lends out the other four as work space.
enum { kRetargetPose, kTwistPose, kWorkPoseA, kWorkPoseB, kWorkPoseC };

bool IsUsableHumanoid(const AvatarConstant* constant)
{
    // The pose calls use all of this without testing it again. Each pointer is checked before it
    // is followed, more than one node is needed because node 1 is placed separately, the map must
    // have an entry for each human node, and its first entry is later used directly as an index.
    return constant != nullptr && !constant->m_AvatarSkeleton.IsNull() && !constant->m_AvatarSkeletonPose.IsNull() &&
           !constant->m_Human.IsNull() && !constant->m_Human->m_Skeleton.IsNull() && constant->m_Human->m_Skeleton->m_Count > 1 &&
           !constant->m_Human->m_SkeletonPose.IsNull() && constant->m_HumanSkeletonIndexCount == constant->m_Human->m_Skeleton->m_Count &&
           constant->m_HumanSkeletonIndexArray[0] >= 0;
}

xform WorldTransformOf(const Transform& transform)
{
    return xform(FromVector3(transform.GetPosition(), 0.0f), FromQuaternion(transform.GetRotation()), FromVector3(transform.GetWorldScaleLossy(), 1.0f));
}
} // namespace

HumanPoseHandler* HumanPoseHandler::Create(Avatar& avatar, Transform& root)
{
    if (!IsUsableHumanoid(avatar.GetAvatarConstant()))
    {
        ErrorStringObject(Format("HumanPoseHandler: avatar '%s' is not a valid humanoid avatar", avatar.GetName()).c_str(), avatar.GetInstanceID());
        return nullptr;
    }
    HumanPoseHandler* handler = new (kMemAnimation, 16, __FILE__, __LINE__) HumanPoseHandler(avatar, root);
    // Binding is apart from the constructor so that it can report failure. Deleting a half-bound
    // handler runs the destructor, and the poses made so far go with their allocator.
    if (!handler->Bind())
    {
        ErrorStringObject("Out of animation memory for a human pose handler", avatar.GetInstanceID());
        TOLVA_DELETE(handler, kMemAnimation);
        return nullptr;
    }
    return handler;
}

HumanPoseHandler::HumanPoseHandler(Avatar& avatar, Transform& root)
    : m_Constant(avatar.GetAvatarConstant()), m_Avatar(&avatar), m_AvatarVersion(avatar.GetConstantVersion()), m_Root(&root)
{
}

bool HumanPoseHandler::Bind()
{
    m_Bindings = CreateAvatarBindings(*m_Root, m_Constant, m_BindingAllocator);
    m_AvatarPose = CreateSkeletonPose(*m_Constant->m_AvatarSkeleton, m_PoseAllocator);
    m_AvatarGlobalPose = CreateSkeletonPose(*m_Constant->m_AvatarSkeleton, m_PoseAllocator);
    bool made = m_Bindings != nullptr && m_AvatarPose != nullptr && m_AvatarGlobalPose != nullptr;
    for (SkeletonPose*& pose : m_HumanPoses)
        made = (pose = CreateSkeletonPose(*m_Constant->m_Human->m_Skeleton, m_PoseAllocator)) != nullptr && made;
    return made;
}

HumanPoseHandler::~HumanPoseHandler()
{
    // Only the bindings are released by hand, while their allocator is still alive; the poses
    // belong to m_PoseAllocator, which is destroyed as a member afterwards.
    DestroyAvatarBindings(m_Bindings, m_BindingAllocator);
}

bool HumanPoseHandler::IsCurrent() const
{
    const Avatar* avatar = m_Avatar;
    // The version is compared as well as the address, since a rebuilt constant could be placed
    // where the old one was. m_Constant is only compared here and never followed, because it may
    // already be gone.
    return avatar != nullptr && avatar->GetConstantVersion() == m_AvatarVersion && avatar->GetAvatarConstant() == m_Constant &&
           static_cast<Transform*>(m_Root) != nullptr;
}

bool HumanPoseHandler::SetHumanPose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const float* muscles)
{
    if (!IsCurrent())
        return false;
    Transform& root = *m_Root;
    const Human& human = *m_Constant->m_Human;
    const Skeleton& avatarSkeleton = *m_Constant->m_AvatarSkeleton;
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    const xform rootX = WorldTransformOf(root);

    HumanPose pose, work;
    pose.m_RootX.t = FromVector3(bodyPosition, 0.0f);
    pose.m_RootX.q = FromQuaternion(bodyRotation);
    // The body's muscles come first and each hand's block starts at its own offset. The
    // destination arrays set the lengths, so the caller must supply all 92 values.
    std::memcpy(pose.m_DoFArray, muscles, sizeof(pose.m_DoFArray));
    std::memcpy(pose.m_LeftHandPose.m_DoFArray, muscles + HumanTrait::kLeftHandFirstMuscle, sizeof(pose.m_LeftHandPose.m_DoFArray));
    std::memcpy(pose.m_RightHandPose.m_DoFArray, muscles + HumanTrait::kRightHandFirstMuscle, sizeof(pose.m_RightHandPose.m_DoFArray));
    SkeletonPose& twist = *m_HumanPoses[kTwistPose];
    SkeletonPose& humanGlobal = *m_HumanPoses[kWorkPoseA];
    HumanPoseToSkeletonPose(human, pose, nullptr, rootX, work, *m_HumanPoses[kRetargetPose], humanGlobal);
    // The twist step works on a copy, which leaves the retarget result as it was.
    SkeletonPoseCopy(*m_HumanPoses[kRetargetPose], twist);
    HumanTwistDistribution(human, twist, humanGlobal);

    // The human skeleton's root stands for the avatar's chain down to the hips' parent (node W):
    // the hips are placed relative to W's world transform, and W keeps its own local value.
    SkeletonPose& avatarPose = *m_AvatarPose;
    // Starting from the avatar's stored pose gives nodes that no human node maps to a defined
    // value instead of one left by an earlier call.
    SkeletonPoseCopy(*m_Constant->m_AvatarSkeletonPose, avatarPose);
    avatarPose.m_X[0] = rootX;
    const int32_t w = m_Constant->m_HumanSkeletonIndexArray[0];
    SkeletonPoseComputeGlobal(avatarSkeleton, avatarPose, *m_AvatarGlobalPose, w, 0);
    // These three steps change the hips' parent without moving the hips: take their global
    // transform under the old root, replace the root by W's, then derive the local one again.
    // Without rotation or scale, hips at height 1.0 under a W at 0.3 get a local height of 0.7.
    SkeletonPoseComputeGlobal(humanSkeleton, twist, humanGlobal, 1, 0);
    humanGlobal.m_X[0] = m_AvatarGlobalPose->m_X[w];
    SkeletonPoseComputeLocal(humanSkeleton, humanGlobal, twist, 1, 0);
    // The loop below also copies node 0 to W, so W's own local value is put there first; otherwise
    // W would be overwritten with its global transform.
    twist.m_X[0] = avatarPose.m_X[w];
    for (uint32_t node = 0; node < m_Constant->m_HumanSkeletonIndexCount; ++node)
    {
        const int32_t target = m_Constant->m_HumanSkeletonIndexArray[node];
        // A human node without a counterpart in the avatar has a negative target and is skipped.
        if (target >= 0 && uint32_t(target) < avatarPose.m_Count)
            avatarPose.m_X[target] = twist.m_X[node];
    }
    // Node 0 is the root itself, which keeps its place.
    WriteSkeletonPose(*m_Bindings, avatarPose, true);
    // Sent once, after the whole pose has been written.
    root.SendTransformChangedToModifiedTransforms();
    return true;
}

bool HumanPoseHandler::GetHumanPose(Vector3f& bodyPosition, Quaternionf& bodyRotation, float* muscles)
{
    if (!IsCurrent())
        return false;
    const Human& human = *m_Constant->m_Human;
    const Skeleton& avatarSkeleton = *m_Constant->m_AvatarSkeleton;
    SkeletonPose& avatarPose = *m_AvatarPose;
    // Filled before the transforms are read, so that a node the read does not supply still has a
    // value.
    SkeletonPoseCopy(*m_Constant->m_AvatarSkeletonPose, avatarPose);
    ReadDefaultPose(*m_Bindings, avatarPose);
    // Measured in the root's space, as SetHumanPose takes the body.
    avatarPose.m_X[0] = xform();
    const int32_t w = m_Constant->m_HumanSkeletonIndexArray[0];
    SkeletonPoseComputeGlobal(avatarSkeleton, avatarPose, *m_AvatarGlobalPose, w, 0);
    SkeletonPose& humanLocal = *m_HumanPoses[kRetargetPose];
    SkeletonPoseCopyById(avatarSkeleton, avatarPose, *human.m_Skeleton, humanLocal);
    // The human root takes W's transform relative to the avatar's root, which folds the whole
    // chain above the hips into one node. If the node under the root is raised by 0.2 and W by
    // another 0.3, the human root gets 0.5. This must follow the copy by id, which would otherwise
    // overwrite it.
    humanLocal.m_X[0] = m_AvatarGlobalPose->m_X[w];

    HumanPose pose;
    SkeletonPoseToHumanPose(human, humanLocal, pose, *m_HumanPoses[kTwistPose], *m_HumanPoses[kWorkPoseA], *m_HumanPoses[kWorkPoseB],
                            *m_HumanPoses[kWorkPoseC], nullptr);
    bodyPosition = ToVector3(pose.m_RootX.t);
    // Normalised so that the caller receives a rotation of unit length.
    bodyRotation = ToQuaternion(NormalizeQuaternion(pose.m_RootX.q));
    std::memcpy(muscles, pose.m_DoFArray, sizeof(pose.m_DoFArray));
    std::memcpy(muscles + HumanTrait::kLeftHandFirstMuscle, pose.m_LeftHandPose.m_DoFArray, sizeof(pose.m_LeftHandPose.m_DoFArray));
    std::memcpy(muscles + HumanTrait::kRightHandFirstMuscle, pose.m_RightHandPose.m_DoFArray, sizeof(pose.m_RightHandPose.m_DoFArray));
    return true;
}
