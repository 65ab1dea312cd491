#include "Runtime/Animation/AnimationInterface.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"

namespace
{
// The fence of a component that is not an Animator: never names work.
JobFence gNoAnimatorFence = kNullJobGroupID;

Animator* AsAnimator(Tolva::Component& component)
{
    return component.IsDerivedFrom(Animator::GetClassIDStatic()) ? static_cast<Animator*>(&component) : nullptr;
}
}

bool AnimationInterface::MapBoneHashesToSkeletonIndices(Tolva::Component& animator, const uint32_t*, int, uint16_t*)
{
    const Animator* asAnimator = AsAnimator(animator);
    return asAnimator != nullptr && !asAnimator->HasTransformHierarchy();
}

void AnimationInterface::RegisterCustomBinding(int classID, int customBindingType, IAnimationBinding* binding)
{
    if (GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache())
        cache->RegisterIAnimationBinding(classID, customBindingType, binding);
}

JobFence& AnimationInterface::GetAnimatorJobFence(Tolva::Component& animator)
{
    Animator* asAnimator = AsAnimator(animator);
    if (asAnimator == nullptr)
    {
        gNoAnimatorFence = kNullJobGroupID;
        return gNoAnimatorFence;
    }
    return asAnimator->GetJobFence();
}
