#include "Runtime/Animation/Legacy/AnimationStateNetworkProvider.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <algorithm>
#include <cmath>

namespace
{
class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Animation& animation) override
    {
        return animation.GetStateCount();
    }

    void GetStates(Animation& animation, AnimationStateNetworkRecord* records, int count) override
    {
        const int states = std::min(count, animation.GetStateCount());
        for (int i = 0; i < states; ++i)
        {
            const AnimationState& state = *animation.GetStateAtIndex(i);
            records[i] = AnimationStateNetworkRecord{state.GetEnabled(), state.GetWeight(), state.GetTime()};
        }
    }

    void SetStates(Animation& animation, const AnimationStateNetworkRecord* records, int count) override
    {
        const int states = std::min(count, animation.GetStateCount());
        for (int i = 0; i < states; ++i)
        {
            const AnimationStateNetworkRecord& record = records[i];
            if (!std::isfinite(record.weight) || !std::isfinite(record.time))
            {
                ErrorStringObject("Animation state record refused: its weight or time is not a finite number", animation.GetInstanceID());
                continue;
            }
            AnimationState& state = *animation.GetStateAtIndex(i);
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
    SetIAnimationStateNetworkProvider(nullptr);
    TOLVA_DELETE(gProvider, kMemPhysics);
    gProvider = nullptr;
}
