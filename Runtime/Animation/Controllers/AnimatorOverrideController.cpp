/*
 * Answers for another controller with some clips swapped, and keeps bindings of its own for the
 * resulting clip list. Bindings are built on request from the overridden controller's constant and
 * the effective clips. Whatever may change either one drops them first and then notifies the
 * users, so a user that asks again gets a fresh build. Without a resolved controller the answers
 * are null or empty, while the override table stays as it is.
 */
#include "Runtime/Animation/Controllers/AnimatorOverrideController.h"

#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

#include <cstring>

namespace OverrideControllerDetail
{
// These empty objects give the getters that return references something lasting to refer to when
// there is no controller.
const RuntimeAnimatorController::BehaviourVector kNoBehaviours;
const StateMachineBehaviourVectorDescription kNoDescription;
}
using namespace OverrideControllerDetail;

AnimatorOverrideController::AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
    , m_AnimationSetBindings(nullptr)
    , m_Allocator(kMemAnimation)
    , m_ControllerUser(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    // The bindings live on the member allocator, so they are destroyed while that member still
    // exists.
    ClearBindings();
}

RuntimeAnimatorController* AnimatorOverrideController::GetController() const { return m_Controller; }

const kinetra::ControllerConstant* AnimatorOverrideController::GetControllerConstant() const
{
    // The reference is resolved once into a pointer, so the null test and the call use the same
    // result.
    const RuntimeAnimatorController* controller = m_Controller;
    return controller != nullptr ? controller->GetControllerConstant() : nullptr;
}

AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    // While there is no constant, BuildBindings leaves the pointer null, so each later request
    // tries again.
    if (m_AnimationSetBindings == nullptr)
        BuildBindings();
    return m_AnimationSetBindings;
}

const AnimatorOverrideController::AnimationClipVector& AnimatorOverrideController::GetAnimationClips()
{
    // The list is rebuilt on every call into one member, so a reference returned earlier shows the
    // new contents, and its elements may have moved. Order and length follow the originals, which
    // keeps the constant's clip indices valid.
    m_EffectiveClips = GetOriginalClips();
    for (PPtr<AnimationClip>& clip : m_EffectiveClips)
    {
        const AnimationClipOverride* entry = FindOverride(clip);
        // An entry whose override is null or does not resolve leaves the original in place, so
        // clearing an override brings the original back.
        if (entry != nullptr && static_cast<AnimationClip*>(entry->m_OverrideClip) != nullptr)
            clip = entry->m_OverrideClip;
    }
    return m_EffectiveClips;
}

TolvaStr AnimatorOverrideController::GetNameFromHash(uint32_t hash) const
{
    const RuntimeAnimatorController* controller = m_Controller;
    return controller != nullptr ? controller->GetNameFromHash(hash) : TolvaStr();
}

const AnimatorOverrideController::BehaviourVector& AnimatorOverrideController::GetStateMachineBehaviours() const
{
    const RuntimeAnimatorController* controller = m_Controller;
    return controller != nullptr ? controller->GetStateMachineBehaviours() : kNoBehaviours;
}

const StateMachineBehaviourVectorDescription& AnimatorOverrideController::GetStateMachineBehaviourVectorDescription() const
{
    const RuntimeAnimatorController* controller = m_Controller;
    return controller != nullptr ? controller->GetStateMachineBehaviourVectorDescription() : kNoDescription;
}

void AnimatorOverrideController::SetController(RuntimeAnimatorController* controller)
{
    // Compares instance IDs, with 0 standing for none, so the stored reference need not resolve
    // for the comparison.
    if (m_Controller.GetInstanceID() == (controller != nullptr ? controller->GetInstanceID() : 0))
        return;
    // The old link is cut before the new one is made, so changes of the previous controller no
    // longer arrive here.
    m_ControllerUser.Clear();
    m_Controller = controller;
    if (controller != nullptr)
        controller->AddUser(m_ControllerUser);
    // Bindings go before the users are told, since a user may ask for them again while handling
    // the message.
    ClearBindings();
    NotifyObjectUsers(kDidModifyAnimatorController);
}

AnimatorOverrideController::AnimationClipVector AnimatorOverrideController::GetOriginalClips() const
{
    RuntimeAnimatorController* controller = m_Controller;
    return controller != nullptr ? controller->GetAnimationClips() : AnimationClipVector();
}

AnimatorOverrideController::AnimationClipVector AnimatorOverrideController::GetOverrideClips() const
{
    AnimationClipVector clips = GetOriginalClips();
    // Unlike GetAnimationClips, a stored null is passed on, which shows that an entry exists but
    // has no replacement.
    for (PPtr<AnimationClip>& clip : clips)
        if (const AnimationClipOverride* entry = FindOverride(clip))
            clip = entry->m_OverrideClip;
    return clips;
}

const AnimationClipOverride* AnimatorOverrideController::FindOverride(const AnimationClip* original) const
{
    if (original == nullptr)
        return nullptr;
    // Matching is by instance ID, so an entry's original need not be resolved to be compared. The
    // first match wins.
    for (const AnimationClipOverride& entry : m_Clips)
        if (entry.m_OriginalClip.GetInstanceID() == original->GetInstanceID())
            return &entry;
    return nullptr;
}

// Names need not be unique: if two clips are both called Walk, the first in the controller's order
// is found, and the second cannot be reached by name.
AnimationClip* AnimatorOverrideController::FindOriginalClip(const TolvaStr& name) const
{
    for (const PPtr<AnimationClip>& reference : GetOriginalClips())
    {
        AnimationClip* clip = reference;
        if (clip != nullptr && std::strcmp(clip->GetName(), name.c_str()) == 0)
            return clip;
    }
    return nullptr;
}

// Example: Walk has an entry with a null override. The effective answer is Walk, the stored answer
// is null. Without an entry, both answers are Walk.
AnimationClip* AnimatorOverrideController::GetClipByName(const TolvaStr& name, bool returnEffective) const
{
    AnimationClip* original = FindOriginalClip(name);
    if (original == nullptr)
        return nullptr;
    const AnimationClipOverride* entry = FindOverride(original);
    if (entry == nullptr)
        return original;
    AnimationClip* replacement = entry->m_OverrideClip;
    if (!returnEffective)
        return replacement;
    return replacement != nullptr ? replacement : original;
}

AnimationClip* AnimatorOverrideController::GetClip(const AnimationClip* original, bool returnEffective) const
{
    // Goes through the name, so a clip from elsewhere that shares a name with one of the
    // controller's clips finds that clip's entry.
    return original != nullptr ? GetClipByName(original->GetName(), returnEffective) : nullptr;
}

void AnimatorOverrideController::SetClipByName(const TolvaStr& name, AnimationClip* clip)
{
    AnimationClip* original = FindOriginalClip(name);
    if (original == nullptr)
        return;
    // FindOverride is const for the getters' sake; the entry belongs to this object's own m_Clips,
    // which may be changed here.
    if (AnimationClipOverride* entry = const_cast<AnimationClipOverride*>(FindOverride(original)))
        entry->m_OverrideClip = clip;
    else
    {
        AnimationClipOverride added;
        added.m_OriginalClip = original;
        // A null clip is stored in a new entry too, so the entry exists even when nothing replaces
        // the original.
        added.m_OverrideClip = clip;
        m_Clips.push_back(added);
    }
    // No comparison with the previous override is made: setting the same clip again also drops the
    // bindings and notifies the users.
    ClearBindings();
    NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorOverrideController::SetClip(const AnimationClip* original, AnimationClip* clip)
{
    if (original != nullptr)
        SetClipByName(original->GetName(), clip);
}

// Without a controller (for instance while its bundle is not loaded) there is nothing to bind;
// the override table is kept for when the controller resolves.
void AnimatorOverrideController::BuildBindings()
{
    // Old bindings go first, even when no constant is found, so the pointer never keeps a result
    // of an earlier controller.
    ClearBindings();
    const kinetra::ControllerConstant* constant = GetControllerConstant();
    if (constant == nullptr)
        return;
    RebuildClipDependencies();
    // Refers to m_EffectiveClips, so GetAnimationClips must not be called again while the IDs are
    // being read.
    const AnimationClipVector& clips = GetAnimationClips();
    std::vector<int32_t> ids(clips.size());
    // Slot c keeps the clip index used by the constant: if clip 1 is overridden, only ids[1]
    // differs from the originals.
    for (size_t c = 0; c < ids.size(); ++c)
        ids[c] = clips[c].GetInstanceID();
    m_AnimationSetBindings = CreateAnimationSetBindingsFromIDs(*constant, ids.data(), uint32_t(ids.size()), m_Allocator);
}

void AnimatorOverrideController::ClearBindings()
{
    DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    // Reset so that the next GetAnimationSetBindings builds again and a second clear does not see
    // the old pointer.
    m_AnimationSetBindings = nullptr;
}

void AnimatorOverrideController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The link to the controller is not part of the stored data, so it is made here once the
    // reference has been read. A reference that does not resolve is left unlinked.
    if (RuntimeAnimatorController* controller = m_Controller)
        controller->AddUser(m_ControllerUser);
    NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorOverrideController::MainThreadCleanup()
{
    // Unlinked first, so no change of the controller reaches this object while its bindings are
    // being torn down.
    m_ControllerUser.Clear();
    ClearBindings();
    Super::MainThreadCleanup();
}

void AnimatorOverrideController::OnChange(void* receiver, int, MessageData&)
{
    // The receiver arrives as a void pointer to an Object, so it is cast back to Object before
    // going down to this class.
    AnimatorOverrideController& self = *static_cast<AnimatorOverrideController*>(static_cast<Object*>(receiver));
    self.ClearBindings();
    self.NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorOverrideController::InitializeClass()
{
    // A change in the overridden controller, a modified clip and a deleted clip share one handler,
    // because each can make the bindings stale. The users hear all three as a modified controller.
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyAnimatorController, OnChange, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyMotion, OnChange, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDeleteMotion, OnChange, kDidDeleteMotion.parameterType);
}

void AnimatorOverrideController::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer)    { transfer.Transfer(*this, "Base"); }
void AnimatorOverrideController::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer)    { transfer.Transfer(*this, "Base"); }
void AnimatorOverrideController::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    ObjectAllocationRootScope root(*this);
    transfer.Transfer(*this, "Base");
}
void AnimatorOverrideController::VirtualRedirectTransfer(ProxyTransfer& transfer)             { transfer.Transfer(*this, "Base"); }
// The full transfer is used for remapping, since the controller reference and the override table
// both hold object references.
void AnimatorOverrideController::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)         { transfer.Transfer(*this, "Base"); }
TOLVA_IMPLEMENT_OBJECT_STREAMED_READ_SERIALIZE(AnimatorOverrideController)
