/*
 * Forwards a heap walk to the runtime: Begin yields a state, the root and statics calls feed it,
 * and End closes it.
 */
#include "Runtime/Scripting/ScriptingLiveness.h"

#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

MonoLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int limit, ScriptingLivenessCallback callback,
                                          void* userData, ScriptingWorldStateChanged onWorldStop,
                                          ScriptingWorldStateChanged onWorldStart)
{
    if (mono_tolva_liveness_calculation_begin == nullptr || filter == nullptr)
        return nullptr;
    // The runtime takes the start callback before the stop callback, the reverse of this
    // function's parameters. Both have the same type, so a mix-up would still compile.
    return mono_tolva_liveness_calculation_begin(filter, limit, callback, userData, onWorldStart, onWorldStop);
}

void ScriptingLivenessFromRoot(ScriptingObjectPtr root, MonoLivenessState* state)
{
    // Only Begin tests for the runtime's functions; here a non-null state stands for their
    // presence.
    if (state != nullptr && root != nullptr)
        mono_tolva_liveness_calculation_from_root(root, state);
}

void ScriptingLivenessFromStatics(MonoLivenessState* state)
{
    if (state != nullptr)
        mono_tolva_liveness_calculation_from_statics(state);
}

void ScriptingLivenessEnd(MonoLivenessState* state)
{
    if (state != nullptr)
        mono_tolva_liveness_calculation_end(state);
}
