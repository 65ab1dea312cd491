#pragma once

// The managed 2D classes the module builds objects and arrays of, looked up in the engine
// assembly on first use and again after every reload of the assemblies. Main thread only.

#include "Runtime/Scripting/ScriptingApi.h"

struct Physics2DScriptingClasses
{
    ScriptingClassPtr collision2D;      // required: a missing class is logged
    ScriptingClassPtr contactPoint2D;   // optional, null when missing
    ScriptingClassPtr raycastHit2D;     // optional, null when missing
};

// The record, filled on first use.
const Physics2DScriptingClasses& GetPhysics2DScriptingClasses();
