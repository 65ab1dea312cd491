#pragma once

// A controller that plays another controller's state machines with some of its clips replaced:
// every answer about clips goes through the override table, everything else is the overridden
// controller's. It is a user of the controller it overrides and forwards that controller's
// changes, and its own, to its users.

#include "Runtime/Animation/Controllers/RuntimeAnimatorController.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

class AnimatorOverrideController : public RuntimeAnimatorController
{
    TOLVA_DECLARE_OBJECT_CLASS(AnimatorOverrideController, RuntimeAnimatorController, 221, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode);

    const kinetra::ControllerConstant*  GetControllerConstant() const override;
    AnimationSetBindings*               GetAnimationSetBindings() override;     // built on the first request
    // The overridden controller's clips, each replaced by its override when that resolves.
    const AnimationClipVector&          GetAnimationClips() override;
    TolvaStr                            GetNameFromHash(uint32_t hash) const override;
    const BehaviourVector&              GetStateMachineBehaviours() const override;
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override;
    const ClipOverrides*                GetClipOverrides() const override       { return &m_Clips; }

    // An unchanged controller is ignored; otherwise relinked, bindings dropped, users told.
    void    SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const;
    AnimationClipVector GetOriginalClips() const;       // the overridden controller's clips
    AnimationClipVector GetOverrideClips() const;       // per original: its stored override (maybe none), else itself
    // The first of the controller's clips with the name (or the original's name); null for none.
    // Effective: the override when it resolves, else the original; else the stored override.
    AnimationClip*  GetClipByName(const TolvaStr& name, bool returnEffective) const;
    AnimationClip*  GetClip(const AnimationClip* original, bool returnEffective) const;
    // Stores (or clears with null, keeping the entry) the override of the named clip; nothing for
    // a name the controller lacks.
    void    SetClipByName(const TolvaStr& name, AnimationClip* clip);
    void    SetClip(const AnimationClip* original, AnimationClip* clip);

    void    BuildBindings();
    void    ClearBindings();

    void    AwakeFromLoad(AwakeFromLoadMode mode) override;     // linked to its controller, users told
    void    MainThreadCleanup() override;                       // unlinked from its controller
    static void InitializeClass();                              // changes of its controller or clips drop the bindings

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Controller, "m_Controller");
        transfer.Transfer(m_Clips, "m_Clips");
    }

protected:
    ~AnimatorOverrideController() override;

private:
    static void OnChange(void* receiver, int messageID, MessageData& data);
    AnimationClip*  FindOriginalClip(const TolvaStr& name) const;
    const AnimationClipOverride* FindOverride(const AnimationClip* original) const;

    PPtr<RuntimeAnimatorController> m_Controller;
    ClipOverrides                   m_Clips;
    AnimationSetBindings*           m_AnimationSetBindings;
    kinetra::HeapRuntimeAllocator   m_Allocator;
    UserListNode                    m_ControllerUser;
    AnimationClipVector             m_EffectiveClips;
};
