#pragma once

#include "Runtime/Scripting/ScriptingApi.h"

// The managed classes the navigation module's bindings make objects of, looked up on first use
// and again whenever the scripting classes are rebuilt. Main thread.
struct AIScriptingClasses
{
    ScriptingClassPtr navMeshTriangulation;     // null when the engine's assembly has none
};

const AIScriptingClasses& GetAIScriptingClasses();
