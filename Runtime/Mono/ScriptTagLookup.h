#pragma once

// Tag names from scripts turned into tag numbers for the bindings that take a tag.

#include "Runtime/Scripting/ScriptingApi.h"

// The tag number of the name. A null name raises a NullReferenceException ("Tag: tag name is
// null.") and a name the tag manager does not define the engine's exception ("Tag: <name> is not
// defined."); both answer -1, and the binding returns at once so the script sees the exception.
int TagFromScriptString(ScriptingStringPtr name);
