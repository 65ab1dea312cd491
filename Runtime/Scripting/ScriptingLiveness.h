#pragma once

// Which managed objects script code can still reach: a walk of the managed heap from chosen roots
// and from the static fields of the loaded types, reporting the reachable objects of one class
// (and its subclasses) in batches. The walk needs the runtime's heap walk; without it (the runtime
// is not loaded, or it offers no walk) no calculation begins and the other calls do nothing, so a
// caller that must not lose live objects treats every engine object with a managed wrapper as
// reachable. Main thread only.

#include "Runtime/Scripting/ScriptingApi.h"

typedef void (*ScriptingLivenessCallback)(ScriptingObjectPtr* objects, int count, void* userData);
typedef void (*ScriptingWorldStateChanged)();

// A new calculation for objects of the filter class, at most limit per batch; null when the
// managed heap cannot be walked.
MonoLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int limit, ScriptingLivenessCallback callback,
                                          void* userData, ScriptingWorldStateChanged onWorldStop,
                                          ScriptingWorldStateChanged onWorldStart);
// Reports every object of the filter class reachable from the root.
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, MonoLivenessState* state);
// Reports every object of the filter class reachable from the static fields of the loaded types.
void ScriptingLivenessFromStatics(MonoLivenessState* state);
// Ends the calculation and frees the state.
void ScriptingLivenessEnd(MonoLivenessState* state);
