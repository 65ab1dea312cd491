#pragma once

#include <cstdint>

typedef struct _MonoString MonoString;

// The managed Animator's internal calls: one table of (name, function) pairs, ended by an empty
// name, that the animation module registers with the scripting runtime.
struct AnimatorInternalCall
{
    const char* name;
    const void* function;
};
extern const AnimatorInternalCall kAnimatorInternalCalls[];

void RegisterAnimatorInternalCalls();

// The name hash of a managed string (Animator.StringToHash); any thread.
uint32_t Animator_StringToHash(MonoString* name);
