#pragma once

// The managed animation playables' internal calls: one table of (name, function) pairs, ended by
// an empty name, that the animation module registers with the scripting runtime.
struct AnimationPlayableInternalCall
{
    const char* name;
    const void* function;
};
extern const AnimationPlayableInternalCall kAnimationPlayableInternalCalls[];

void RegisterAnimationPlayableInternalCalls();
