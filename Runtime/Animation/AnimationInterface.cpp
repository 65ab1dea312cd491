/*
 * Answers the engine's animation requests by passing them to an Animator or to the binding cache.
 * Components arrive as the general type and are narrowed by a class check first, so other kinds
 * get a neutral answer instead of a bad cast.
 */
#include "Runtime/Animation/AnimationInterface.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Animation/Bindings/GenericAnimationBindingCache.h"

namespace
{
// The fence of a component that is not an Animator: never names work.
JobFence gNoAnimatorFence = kNullJobGroupID;

// The static cast is valid only because the class check comes first; callers must handle null.
Animator* AsAnimator(Tolva::Component& component)
{
    return component.IsDerivedFrom(Animator::GetClassIDStatic()) ? static_cast<Animator*>(&component) : nullptr;
}
}

bool AnimationInterface::MapBoneHashesToSkeletonIndices(Tolva::Component& animator, const uint32_t* hashes, int count, uint16_t* outIndices)
{
    const Animator* asAnimator = AsAnimator(animator);
    if (asAnimator == nullptr || asAnimator->HasTransformHierarchy())
        return false;
    const Avatar* avatar = asAnimator->GetAvatar();
    const kinetra::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    for (int bone = 0; bone < count; ++bone)
    {
        // Searches from the first node for every bone, so the first of equal hashes wins. Reaching
        // the count means not found.
        uint32_t node = 0;
        while (node < constant->m_SkeletonNameIDCount && constant->m_SkeletonNameIDArray[node] != hashes[bone])
            ++node;
        if (node == constant->m_SkeletonNameIDCount)
        {
            ErrorStringObject(Format("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated in "
                                     "optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                                     avatar->GetName()).c_str(),
                              avatar->GetInstanceID());
            return false;
        }
        outIndices[bone] = uint16_t(node);
    }
    return true;
}

void AnimationInterface::RegisterCustomBinding(int classID, int customBindingType, IAnimationBinding* binding)
{
    // Without a cache, before set-up or after cleanup, the registration is dropped silently.
    if (GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache())
        cache->RegisterIAnimationBinding(classID, customBindingType, binding);
}

JobFence& AnimationInterface::GetAnimatorJobFence(Tolva::Component& animator)
{
    Animator* asAnimator = AsAnimator(animator);
    if (asAnimator == nullptr)
    {
        // Callers get a mutable reference to this shared fence, so it is cleared each time in case
        // an earlier caller stored something in it.
        gNoAnimatorFence = kNullJobGroupID;
        return gNoAnimatorFence;
    }
    return asAnimator->GetJobFence();
}
