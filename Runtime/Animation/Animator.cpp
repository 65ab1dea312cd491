/*
 * Resets an animator's settings, waits for its outstanding jobs before it goes, passes the update
 * mode on to the playable controller as a phase, and finds the transform the avatar's skeleton
 * starts from.
 */
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/kinetra/AvatarConstant.h"

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Animator)

Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : DirectorPlayer(label, mode)
{
}

Animator::~Animator()
{
    // Jobs registered on this fence must finish before the members they may use are destroyed.
    SyncJobFence(m_JobFence);
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = false;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

// An animator that animates physics runs its controller on the fixed-step clock (phase 0).
void Animator::ApplyUpdatePhase()
{
    if (PlayableController* controller = GetPlayableController())
        controller->SetUpdatePhase(m_UpdateMode == kUpdateAnimatePhysics ? 0 : 3);
}

Transform* Animator::GetAvatarRoot() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    Transform* own = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Avatar* avatar = m_Avatar;
    const kinetra::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    const kinetra::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (own == nullptr || skeleton == nullptr || skeleton->m_Count == 0)
        return own;
    // The name table goes to the search when it has an entry for each bone: 40 bones with 39 IDs
    // pass null instead, so the search can't read past the table's end.
    const uint32_t* nameIDs = constant->m_SkeletonNameIDCount >= skeleton->m_Count ? constant->m_SkeletonNameIDArray.Get() : nullptr;
    Transform* found = FindAvatarRoot(*skeleton, nameIDs, *own, m_HasTransformHierarchy);
    return found != nullptr ? found : own;
}
