#include "Runtime/Animation/Animator.h"

Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : DirectorPlayer(label, mode)
{
}

Animator::~Animator()
{
    SyncJobFence(m_JobFence);
}
