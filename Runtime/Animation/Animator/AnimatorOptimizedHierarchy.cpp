// An animator whose hierarchy is optimised (flattened): the skeleton lives only in the avatar's
// data, its pose is built from the evaluated values and the default pose, and only the exposed
// transforms (the root's direct children that stand for a node) are written, each from its
// node's place relative to the skeleton's root.

#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/Animation/Animator/AnimatorWriteBack.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/kinetra/AvatarEvaluation.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/ValueArray.h"

// Switches between a full transform hierarchy and the flattened one. Setting the value it already
// has does nothing, so repeated calls do not throw away built state; a real change stores the new
// mode first, so that ClearObject already runs under it.
void Animator::SetHasTransformHierarchy(bool hasHierarchy)
{
    if (hasHierarchy == m_HasTransformHierarchy)
        return;
    m_HasTransformHierarchy = hasHierarchy;
    ClearObject();
}

// Three passes share one buffer, m_OptimizedPose: local transforms for each node, then global ones
// in place, then the exposed transforms derived from them. The buffer must still hold global poses
// at the end, because GetGlobalSkeletonPose lends it out. The avatar constant and the output
// values are read without a test, so they must be set up before the call.
void Animator::WriteOptimizedHierarchy()
{
    AvatarDataSet& set = m_AvatarDataSet;
    const kinetra::AvatarConstant& constant = *set.m_Constant;
    const kinetra::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const kinetra::SkeletonPose* defaults = constant.m_DefaultPose.Get();
    const AnimatorAvatarBindings* avatar = set.m_Bindings;
    const AnimatorGenericBindings* generic = m_ControllerDataSet.m_GenericBindings;
    // The default pose may hold more nodes than the skeleton but not fewer, since it is indexed by
    // skeleton node below.
    if (skeleton == nullptr || skeleton->m_Count == 0 || defaults == nullptr || defaults->m_Count < skeleton->m_Count || avatar == nullptr ||
        generic == nullptr)
        return;
    const uint32_t count = skeleton->m_Count;
    std::vector<kinetra::xform>& local = set.m_OptimizedPose;
    // Sized before its address is taken: pose is only a view of this storage, and a later resize
    // could leave it dangling.
    local.resize(count);
    kinetra::SkeletonPose pose;
    pose.m_Count = count;
    pose.m_X.Set(local.data());
    // A humanoid's mapped nodes keep the pose retargeting and IK gave them.
    std::vector<bool> human(count, false);
    if (m_IsHumanoid)
    {
        kinetra::HumanSkeletonToAvatarPose(constant, pose, set.m_Memory.m_AvatarX, *set.m_Workspace);
        for (uint32_t h = 0; h < constant.m_HumanSkeletonIndexCount; ++h)
            if (const int32_t node = constant.m_HumanSkeletonIndexArray[h]; node >= 0 && uint32_t(node) < count)
                human[size_t(node)] = true;
    }
    const kinetra::ValueArray& values = *set.m_Output->m_Values;
    const int32_t* map = generic->m_ValueBinding.m_SkeletonValueMap;
    for (uint32_t n = 1; n < count; ++n)
    {
        if (human[n])
            continue;
        const kinetra::xform& fallback = defaults->m_X[n];
        // Each node owns three consecutive slots, for position, rotation and scale: node 4 has 12,
        // 13 and 14.
        const int32_t* slots = map != nullptr ? map + size_t(n) * 3 : nullptr;
        const auto value = [&](int kind, const kinetra::float4& otherwise) {
            const int32_t index = slots != nullptr ? slots[kind] : -1;
            const uint32_t available = kind == 0 ? values.m_PositionCount : kind == 1 ? values.m_QuaternionCount : values.m_ScaleCount;
            // The fallback is chosen for each component, so a node with only an animated rotation
            // keeps its default position and scale.
            if (index < 0 || uint32_t(index) >= available)
                return otherwise;
            return kind == 0 ? values.m_PositionValues[index] : kind == 1 ? values.m_QuaternionValues[index] : values.m_ScaleValues[index];
        };
        local[n].t = value(0, fallback.t);
        local[n].q = value(1, fallback.q);
        local[n].s = value(2, fallback.s);
    }
    // The root is set after the humanoid step, so this value wins, and before the global pass, so
    // its descendants inherit it.
    local[0] = set.m_Memory.m_AvatarX;
    // Global in place, parents first.
    for (uint32_t n = 1; n < count; ++n)
    {
        const int32_t parent = skeleton->m_Node[n].m_ParentId;
        // A parent with a lower index is already global: in a chain 0, 1, 2, node 2 is multiplied
        // by the finished node 1. A node without an earlier parent keeps its value.
        if (parent >= 0 && uint32_t(parent) < n)
            local[n] = kinetra::XformMul(local[size_t(parent)], local[n]);
    }
    for (uint32_t e = 0; e < avatar->m_ExposedCount; ++e)
    {
        const AnimatorExposedTransform& exposed = avatar->m_Exposed[e];
        if (exposed.m_Transform == nullptr || exposed.m_UsedIndex < 0 || uint32_t(exposed.m_UsedIndex) >= count)
            continue;
        // This takes out the avatar's own placement put into node 0: with no rotation and unit
        // scale, a root at x 10 and a node at x 12 write x 2.
        const kinetra::xform relative = kinetra::XformInvMul(local[0], local[size_t(exposed.m_UsedIndex)]);
        exposed.m_Transform->SetLocalPositionWithoutNotification(ToVector3(relative.t));
        exposed.m_Transform->SetLocalRotationWithoutNotification(ToQuaternion(NormalizeQuaternion(relative.q)));
        // The scale flags are indexed by exposed transform, not by skeleton node.
        if (generic->m_ScaleFlags != nullptr && generic->m_ScaleFlags[e] != 0)
            exposed.m_Transform->SetLocalScaleWithoutNotification(ToVector3(relative.s));
    }
    set.m_Memory.m_SkeletonPoseOutputReady = true;
}

// Returns either the buffer lent by WriteOptimizedHierarchy or a temporary default pose placed at
// the avatar's transform. The caller cannot tell which, so it hands the pointer to
// ReleaseGlobalSkeletonPose in both cases. A null result comes with a count of 0.
const kinetra::xform* Animator::GetGlobalSkeletonPose(uint32_t& count) const
{
    count = 0;
    const AvatarDataSet& set = m_AvatarDataSet;
    const kinetra::AvatarConstant* constant = set.m_Constant;
    const kinetra::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr || skeleton->m_Count == 0)
        return nullptr;
    if (set.m_Memory.m_SkeletonPoseOutputReady && set.m_OptimizedPose.size() >= skeleton->m_Count)
    {
        count = skeleton->m_Count;
        return set.m_OptimizedPose.data();
    }
    const kinetra::SkeletonPose* defaults = constant->m_DefaultPose.Get();
    if (defaults == nullptr || defaults->m_Count < skeleton->m_Count)
        return nullptr;
    count = skeleton->m_Count;
    kinetra::xform* pose = static_cast<kinetra::xform*>(TOLVA_MALLOC_ALIGNED(kMemTempAlloc, sizeof(kinetra::xform) * count, alignof(kinetra::xform)));
    pose[0] = set.m_Memory.m_AvatarX;
    for (uint32_t n = 1; n < count; ++n)
    {
        const int32_t parent = skeleton->m_Node[n].m_ParentId;
        pose[n] = parent >= 0 && uint32_t(parent) < n ? kinetra::XformMul(pose[size_t(parent)], defaults->m_X[n]) : defaults->m_X[n];
    }
    return pose;
}

void Animator::ReleaseGlobalSkeletonPose(const kinetra::xform* pose) const
{
    // Ownership is decided by address alone. The pose buffer must not be reallocated between get
    // and release, or a lent pointer would no longer match and would be freed.
    if (pose != nullptr && pose != m_AvatarDataSet.m_OptimizedPose.data())
        TOLVA_FREE(kMemTempAlloc, const_cast<kinetra::xform*>(pose));
}
