#pragma once

// What legacy networking may do with the states of an Animation component: count them, read and
// write their enabled flag, weight and time, one record per state in the component's order.
// Published while the legacy Animation class is initialised. Main thread only.

#include <cstdint>

class Animation;

struct AnimationStateNetworkRecord
{
    bool    enabled;
    float   weight;
    float   time;
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    virtual int  GetStateCount(Animation& animation) = 0;           // builds the states first
    // count is clamped to the states; records are read from and written to the first ones.
    virtual void GetStates(Animation& animation, AnimationStateNetworkRecord* records, int count) = 0;
    // A record whose weight or time is not finite is refused (logged) and leaves its state alone.
    virtual void SetStates(Animation& animation, const AnimationStateNetworkRecord* records, int count) = 0;
};

void CreateAnimationStateNetworkProvider();
void DestroyAnimationStateNetworkProvider();
