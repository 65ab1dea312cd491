#include "Runtime/Shaders/ScriptPassState.h"

ScriptPassState& GetScriptPassState()
{
    static ScriptPassState state;
    return state;
}
