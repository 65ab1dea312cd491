/*
 * Reads and writes the states of a legacy Animation as plain records of enabled flag, weight and
 * time, for the network code. Records and states are matched by position alone: record i belongs
 * to state i, so both ends must have the same state order. One provider object is published
 * through the module interface, and each call looks up the component afresh, so nothing is kept
 * between calls.
 */
#include "Runtime/Animation/Legacy/AnimationStateNetworkProvider.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/NetworkLegacy/IAnimationStateNetworkProvider.h"

#include <algorithm>
#include <cmath>

namespace
{
// The states of the component when it is a legacy Animation, else none.
Animation* AsAnimation(Tolva::Component& component)
{
    return dynamic_cast<Animation*>(&component);
}

class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Tolva::Component& component) override
    {
        Animation* animation = AsAnimation(component);
        return animation != nullptr ? animation->GetStateCount() : 0;
    }

    // Records past the last state stay as the caller filled them: with 4 records and 2 states,
    // only 0 and 1 are written.
    void GetStates(Tolva::Component& component, AnimationStateForNetwork* records, int count) override
    {
        Animation* animation = AsAnimation(component);
        const int states = animation != nullptr ? std::min(count, animation->GetStateCount()) : 0;
        for (int i = 0; i < states; ++i)
        {
            const AnimationState& state = *animation->GetStateAtIndex(i);
            records[i] = AnimationStateForNetwork{state.GetEnabled(), state.GetWeight(), state.GetTime()};
        }
    }

    void SetStates(Tolva::Component& component, const AnimationStateForNetwork* records, int count) override
    {
        Animation* animation = AsAnimation(component);
        const int states = animation != nullptr ? std::min(count, animation->GetStateCount()) : 0;
        for (int i = 0; i < states; ++i)
        {
            const AnimationStateForNetwork& record = records[i];
            // Checked before anything is applied, so a refused record leaves its state wholly
            // unchanged, enabled flag included, while later records still apply.
            if (!std::isfinite(record.weight) || !std::isfinite(record.time))
            {
                ErrorStringObject("Animation state record refused: its weight or time is not a finite number", animation->GetInstanceID());
                continue;
            }
            AnimationState& state = *animation->GetStateAtIndex(i);
            state.SetEnabled(record.enabled);
            state.SetWeight(record.weight);
            state.SetTime(record.time);
        }
    }
};

AnimationStateNetworkProvider* gProvider = nullptr;
} // namespace

void CreateAnimationStateNetworkProvider()
{
    if (gProvider != nullptr)
        return;
    gProvider = TOLVA_NEW(AnimationStateNetworkProvider, kMemPhysics)();
    SetIAnimationStateNetworkProvider(gProvider);
}

void DestroyAnimationStateNetworkProvider()
{
    // Withdrawn before it is freed, so the published pointer never refers to freed memory.
    SetIAnimationStateNetworkProvider(nullptr);
    TOLVA_DELETE(gProvider, kMemPhysics);
    // Cleared so that a later create builds a new provider instead of returning early.
    gProvider = nullptr;
}
