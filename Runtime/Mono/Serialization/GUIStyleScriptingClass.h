#pragma once

// The GUI module's managed style class, as the script serializer sees it: the module answers the
// class (none without the module), and script fields of it are stored as native styles.

#include "Runtime/Scripting/ScriptingApi.h"

class GUIStyle;

typedef ScriptingClassPtr (*GUIStyleClassQuery)();
void SetGUIStyleClassQuery(GUIStyleClassQuery query);
ScriptingClassPtr GetGUIStyleScriptingClass();

// Calls the managed style's "InternalOnAfterDeserialize" (found on its class or a base class)
// once its native style was replaced; an exception it throws is logged.
void InvokeGUIStyleAfterDeserialize(ScriptingObjectPtr object);

// JSON text names the style's backgrounds and font by raw instance ID: each one is kept only when
// it names an object already in memory of its class (a texture, a font), else it becomes null.
// Nothing is loaded, so outside text cannot pull in stored objects by guessing IDs.
void KeepOnlyLoadedStyleReferences(GUIStyle& style);

// A new native style that copies every field of the source, the name included, counted among the
// styles the managed class made (its finalizer frees it). Any thread.
void* CreateScriptGUIStyleCopy(const GUIStyle& source);

// Whether the pointer is a native style the managed style class made and has not freed yet:
// script calls that hand a style pointer in are checked against these. Any thread.
bool IsLiveScriptGUIStyle(const void* style);
