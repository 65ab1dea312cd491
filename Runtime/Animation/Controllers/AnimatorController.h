#pragma once

// The controller asset an animator plays: one controller constant (layers, state machines,
// states, transitions, blend trees, parameters) read in place into the asset's own blob
// allocator, the names behind the constant's hashes, the clips its blend-tree leaves index and
// the state-machine behaviours of its states. Never edited in the player; awakened, it links
// itself to its clips and builds the animation-set bindings of its clips once.

#include "Runtime/Animation/Controllers/RuntimeAnimatorController.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/StoredBlobRoot.h"

class AnimatorController : public RuntimeAnimatorController
{
    TOLVA_DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController, 91, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::map<uint32_t, TolvaStr> NameTable;     // CRC-32 of a name to the name

    AnimatorController(MemLabelId label, ObjectCreationMode mode);

    const kinetra::ControllerConstant*  GetControllerConstant() const override  { return m_Controller; }
    AnimationSetBindings*               GetAnimationSetBindings() override      { return m_AnimationSetBindings; }
    const AnimationClipVector&          GetAnimationClips() override            { return m_AnimationClips; }
    TolvaStr                            GetNameFromHash(uint32_t hash) const override;
    const BehaviourVector&              GetStateMachineBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override
    {
        return m_StateMachineBehaviourVectorDescription;
    }

    // The data builder's: the constant is written as one blob into the freshly released allocator,
    // with its names, clips and behaviours; nothing is built until AwakeFromLoad.
    void    SetController(const kinetra::ControllerConstant& constant, const NameTable& names, const AnimationClipVector& clips,
                          const BehaviourVector& behaviours, const StateMachineBehaviourVectorDescription& description);
    uint32_t GetControllerSize() const                  { return m_ControllerSize; }
    const NameTable& GetNameTable() const               { return m_TOS; }

    // A damaged constant or behaviour table is refused and leaves the asset inert; otherwise the
    // clips are linked and the bindings built, once.
    void    AwakeFromLoad(AwakeFromLoadMode mode) override;
    void    MainThreadCleanup() override;               // runtime data dropped, then the base's
    static void InitializeClass();                      // clip changes are forwarded to the users

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~AnimatorController() override;

private:
    void    ClearRuntimeData();
    void    ClearConstant();                            // constant and bindings gone, blocks released

    AnimationClipVector                     m_AnimationClips;
    kinetra::BlobAllocator                  m_Allocator;
    kinetra::ControllerConstant*            m_Controller;
    uint32_t                                m_ControllerSize;
    AnimationSetBindings*                   m_AnimationSetBindings;
    NameTable                               m_TOS;
    StateMachineBehaviourVectorDescription  m_StateMachineBehaviourVectorDescription;
    BehaviourVector                         m_StateMachineBehaviours;
};

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    kinetra::TransferStoredBlobRoot(transfer, m_Controller, m_ControllerSize, m_Allocator, "m_Controller");
    // A constant whose stored counts do not fit the stream (refused with its error) leaves the
    // asset inert rather than half read.
    if constexpr (kinetra::ReadsStoredBytes<TransferFunction>::value)
        if (transfer.IsReading() && transfer.GetCachedReader().IsOutOfBounds())
            ClearConstant();
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Align();
}
