/*
 * Owns the life of a controller asset's runtime data, from filling through awakening to release.
 * SetController or a stored read puts the constant into the asset's own allocator, and
 * AwakeFromLoad then validates it and builds the bindings from the same allocator. Because both
 * share those blocks, the bindings are destroyed before the allocator is released. A null
 * m_Controller is the inert state, in which awakening builds nothing.
 */
#include "Runtime/Animation/Controllers/AnimatorController.h"

#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/BlobWrite.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/kinetra/ControllerConstant.h"

#include <cstring>

AnimatorController::AnimatorController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
    , m_Allocator(kMemAnimation, 4096)
    , m_Controller(nullptr)
    , m_ControllerSize(0)
    , m_AnimationSetBindings(nullptr)
{
}

AnimatorController::~AnimatorController()
{
    ClearRuntimeData();
}

TolvaStr AnimatorController::GetNameFromHash(uint32_t hash) const
{
    // Uses find, so asking for an unknown hash adds no entry; the answer is then an empty string.
    const auto found = m_TOS.find(hash);
    return found != m_TOS.end() ? found->second : TolvaStr();
}

void AnimatorController::SetController(const kinetra::ControllerConstant& constant, const NameTable& names, const AnimationClipVector& clips,
                                       const BehaviourVector& behaviours, const StateMachineBehaviourVectorDescription& description)
{
    // Written apart first: a blob holds no pointers, so its bytes move as they are.
    BlobWrite::container_type blob;
    BlobWrite writer(blob, kNoTransferInstructionFlags, kBuildNoTargetPlatform);
    writer.Transfer(const_cast<kinetra::ControllerConstant&>(constant), "Base");
    // Comes after the blob is written, so a constant living in this asset's own allocator is still
    // readable while it is copied.
    ClearRuntimeData();
    void* copy = m_Allocator.Allocate(blob.size(), 16);
    // The old data is already gone here, so a failed allocation leaves the controller empty,
    // without names, clips or behaviours.
    if (copy == nullptr)
    {
        ErrorString("Out of animation memory for a controller constant");
        return;
    }
    std::memcpy(copy, blob.data(), blob.size());
    m_Controller = static_cast<kinetra::ControllerConstant*>(copy);
    m_ControllerSize = uint32_t(blob.size());
    m_TOS = names;
    m_AnimationClips = clips;
    m_StateMachineBehaviours = behaviours;
    m_StateMachineBehaviourVectorDescription = description;
}

// Forgets the bindings without destroying them; ClearRuntimeData does that beforehand. Names,
// clips and behaviours are kept.
void AnimatorController::ClearConstant()
{
    m_AnimationSetBindings = nullptr;
    m_Controller = nullptr;
    m_ControllerSize = 0;
    m_Allocator.Release();
}

void AnimatorController::ClearRuntimeData()
{
    if (m_AnimationSetBindings != nullptr)
    {
        // The bindings were allocated through the same kind of wrapper over m_Allocator, so they
        // must be taken apart before ClearConstant releases the blocks beneath them.
        kinetra::BlobRuntimeAllocator pieces(m_Allocator);
        DestroyAnimationSetBindings(m_AnimationSetBindings, pieces);
    }
    ClearConstant();
    m_TOS.clear();
    // Swapping with an empty temporary gives up the storage as well as the elements.
    AnimationClipVector().swap(m_AnimationClips);
    BehaviourVector().swap(m_StateMachineBehaviours);
    m_StateMachineBehaviourVectorDescription.Clear();
}

void AnimatorController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Existing bindings mean an earlier awakening already did the work, and no constant means
    // there is nothing to bind. Either way a repeated call leaves the bindings pointer unchanged.
    if (m_AnimationSetBindings != nullptr || m_Controller == nullptr)
        return;
    // Stored data may come from downloads: what a damaged controller indexes is refused once here.
    if (!kinetra::ValidateControllerConstant(*m_Controller))
    {
        ErrorStringObject("The controller's constant is damaged; the controller stays empty", GetInstanceID());
        ClearConstant();
        return;
    }
    // A bad behaviour table costs only the behaviours: the constant has passed its own check, so
    // the controller still gets its bindings.
    if (!m_StateMachineBehaviourVectorDescription.IsValid())
    {
        ErrorStringObject("The controller's behaviour table is damaged; its behaviours are dropped", GetInstanceID());
        m_StateMachineBehaviourVectorDescription.Clear();
        // The table and the list it describes are dropped together, so neither is left without the
        // other.
        BehaviourVector().swap(m_StateMachineBehaviours);
    }
    RebuildClipDependencies();
    std::vector<int32_t> ids(m_AnimationClips.size());
    // Positions are kept, since the constant refers to clips by index: ids[2] belongs to
    // m_AnimationClips[2], and a reference that does not resolve still takes its slot.
    for (size_t c = 0; c < ids.size(); ++c)
        ids[c] = m_AnimationClips[c].GetInstanceID();
    kinetra::BlobRuntimeAllocator pieces(m_Allocator);
    m_AnimationSetBindings = CreateAnimationSetBindingsFromIDs(*m_Controller, ids.data(), uint32_t(ids.size()), pieces);
}

void AnimatorController::MainThreadCleanup()
{
    ClearRuntimeData();
    Super::MainThreadCleanup();
}

void AnimatorController::InitializeClass()
{
    // A modified clip and a deleted clip go to the same handler; only the deletion message carries
    // a parameter.
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyMotion, ForwardChange, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDeleteMotion, ForwardChange, kDidDeleteMotion.parameterType);
}

void AnimatorController::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer)    { transfer.Transfer(*this, "Base"); }
void AnimatorController::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer)    { transfer.Transfer(*this, "Base"); }
void AnimatorController::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    ObjectAllocationRootScope root(*this);
    transfer.Transfer(*this, "Base");
}
void AnimatorController::VirtualRedirectTransfer(ProxyTransfer& transfer)             { transfer.Transfer(*this, "Base"); }
// The constant holds no object references: the remap visits the clips and the behaviours.
void AnimatorController::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    // The base's references are visited first, then the two lists held here.
    Super::Transfer(transfer);
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
}
TOLVA_IMPLEMENT_OBJECT_STREAMED_READ_SERIALIZE(AnimatorController)
