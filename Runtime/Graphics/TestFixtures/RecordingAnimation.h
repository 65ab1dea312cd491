/*
 * Keeps registrations in call order for a test to inspect, finds no bone mapping, and hands out
 * one shared fence whichever component asks.
 */
#pragma once

// A fake animation module that records the custom bindings registered with it.

#include "Runtime/Graphics/Skinning/SkinningModules.h"

#include <vector>

class RecordingAnimation : public ISkinningAnimation
{
public:
    // The binding pointer is stored as given and not freed here.
    struct Registration { int classID, type; IAnimationBinding* binding; };

    bool MapBoneHashesToSkeletonIndices(Tolva::Component&, const uint32_t*, int, uint16_t*) override { return false; }
    void RegisterCustomBinding(int classID, int type, IAnimationBinding* binding) override { registrations.push_back({classID, type, binding}); }
    JobFence& GetAnimatorJobFence(Tolva::Component&) override { return fence; }

    JobFence fence = kNullJobGroupID;
    std::vector<Registration> registrations;
};
