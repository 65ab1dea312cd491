#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

class Avatar;
class RuntimeAnimatorController;
class Transform;

// The animation player component (class ID 95): a director player that plays its controller or
// the graphs scripts give it on its avatar, and keeps the job fence skinned meshes wait on
// before they read its bones.
class Animator : public DirectorPlayer
{
    TOLVA_DECLARE_OBJECT_CLASS(Animator, DirectorPlayer, 95, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    enum CullingMode
    {
        kCullAlwaysAnimate = 0,
        kCullUpdateTransforms = 1,      // evaluated, not written, while no tracked renderer shows
        kCullCompletely = 2,            // not evaluated while no tracked renderer shows
    };
    enum UpdateMode
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,      // inside every fixed step, on the fixed-step clock
        kUpdateUnscaledTime = 2,
    };

    Animator(MemLabelId label, ObjectCreationMode mode);

    void        AddToManager() override {}
    void        RemoveFromManager() override {}
    void        Reset() override;
    int         GetTimeUpdateMode() const override  { return m_UpdateMode == kUpdateUnscaledTime ? 2 : 1; }
    void        ApplyUpdatePhase() override;

    JobFence&   GetJobFence()                   { return m_JobFence; }
    // The transform the avatar's skeleton starts from: the best match below the animator when
    // the avatar has a skeleton, else (and when nothing matches) the animator's own; null
    // without a game object.
    Transform*  GetAvatarRoot() const;
    bool        HasTransformHierarchy() const   { return m_HasTransformHierarchy; }
    bool        GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    int         GetCullingMode() const          { return m_CullingMode; }
    int         GetUpdateMode() const           { return m_UpdateMode; }
    bool        GetApplyRootMotion() const      { return m_ApplyRootMotion; }
    bool        GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    const PPtr<Avatar>& GetAvatarReference() const { return m_Avatar; }
    const PPtr<RuntimeAnimatorController>& GetControllerReference() const { return m_Controller; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Animator() override;

private:
    JobFence    m_JobFence = kNullJobGroupID;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t     m_CullingMode = kCullAlwaysAnimate;
    int32_t     m_UpdateMode = kUpdateNormal;
    bool        m_ApplyRootMotion = false;
    bool        m_LinearVelocityBlending = false;
    bool        m_HasTransformHierarchy = true;
    bool        m_AllowConstantClipSamplingOptimization = true;
};

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.SetVersion(3);
    const TransferMetaFlags kSettingFlag = TransferMetaFlags(0x800000);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kSettingFlag);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kSettingFlag);
    if (transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(2))
    {
        bool animatePhysics = false;    // the update mode's older form
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
    }
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kSettingFlag);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", kSettingFlag);
    transfer.Align();
}
