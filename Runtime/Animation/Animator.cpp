#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Director/PlayableController.h"

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Animator)

Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : DirectorPlayer(label, mode)
{
}

Animator::~Animator()
{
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
