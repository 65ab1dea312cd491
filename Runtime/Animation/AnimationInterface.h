#pragma once

#include "Runtime/Graphics/Skinning/SkinningModules.h"

// The animation module's interface: no data of its own, its operations reach the Animator and the
// binding cache.
class AnimationInterface : public IAnimation
{
public:
    // Only an optimised Animator (one without its transform hierarchy) maps bones, by name hash,
    // onto its avatar's skeleton; for any other component, or without an avatar skeleton, the
    // answer is false, without a message. A hash the skeleton lacks logs the mismatch against
    // the avatar and answers false, the indices before it written.
    bool        MapBoneHashesToSkeletonIndices(Tolva::Component& animator, const uint32_t* hashes, int count,
                                               uint16_t* outIndices) override;
    void        RegisterCustomBinding(int classID, int customBindingType, IAnimationBinding* binding) override;
    JobFence&   GetAnimatorJobFence(Tolva::Component& animator) override;
};
