#pragma once

#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Jobs/JobFence.h"

// The animation player component (class ID 95): a director player that plays the graphs scripts
// give it, and keeps the job fence skinned meshes wait on before they read its bones.
class Animator : public DirectorPlayer
{
    TOLVA_DECLARE_OBJECT_CLASS(Animator, DirectorPlayer, 95, kObjectClassSealed)

    Animator(MemLabelId label, ObjectCreationMode mode);

    void        AddToManager() override {}
    void        RemoveFromManager() override {}

    JobFence&   GetJobFence()                   { return m_JobFence; }
    // Always true here: the animator keeps its transform hierarchy.
    bool        HasTransformHierarchy() const   { return true; }

protected:
    ~Animator() override;

private:
    JobFence    m_JobFence = kNullJobGroupID;
};
