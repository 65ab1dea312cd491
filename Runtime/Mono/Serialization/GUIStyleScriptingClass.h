#pragma once

// The GUI module's managed style class, as the script serializer sees it: the module answers the
// class (none without the module), and script fields of it are stored as native styles.

#include "Runtime/Scripting/ScriptingApi.h"

typedef ScriptingClassPtr (*GUIStyleClassQuery)();
void SetGUIStyleClassQuery(GUIStyleClassQuery query);
ScriptingClassPtr GetGUIStyleScriptingClass();

// Calls the managed style's "InternalOnAfterDeserialize" (found on its class or a base class)
// once its native style was replaced; an exception it throws is logged.
void InvokeGUIStyleAfterDeserialize(ScriptingObjectPtr object);
