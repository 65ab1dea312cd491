/*
 * Keeps one pass state, made on first use, and drops its channels for a matching shader.
 */
#include "Runtime/Shaders/ScriptPassState.h"

ScriptPassState& GetScriptPassState()
{
    static ScriptPassState state;
    return state;
}

void ForgetScriptPassChannels(int shaderInstanceID)
{
    ScriptPassState& state = GetScriptPassState();
    if (state.shaderInstanceID == shaderInstanceID)
        state.channels = nullptr;
}
