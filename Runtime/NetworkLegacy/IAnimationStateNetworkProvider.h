#pragma once

// What network views need of a legacy Animation component to keep its states in step: count them,
// read and write their enabled flag, weight and time, one record per state in the component's
// order. The animation module implements it and publishes it with
// SetIAnimationStateNetworkProvider; without that module the pointer stays null and no animation
// state travels. Main thread only.

namespace Tolva { class Component; }

struct AnimationStateForNetwork
{
    bool    enabled;
    float   weight;
    float   time;
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() {}
    // The number of states, built first when there are none; 0 for a component that is no Animation.
    virtual int  GetStateCount(Tolva::Component& animation) = 0;
    // count is clamped to the states; records are read from and written to the first ones.
    virtual void GetStates(Tolva::Component& animation, AnimationStateForNetwork* records, int count) = 0;
    // A record whose weight or time is not finite is refused (logged) and leaves its state alone.
    virtual void SetStates(Tolva::Component& animation, const AnimationStateForNetwork* records, int count) = 0;
};
