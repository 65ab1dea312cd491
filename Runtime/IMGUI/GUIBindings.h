#pragma once

// The internal calls of the scripts' GUI, GUIUtility, GUIClip, GUIStyle and GUIStyleState classes,
// registered by the scripting runtime's start (and again, without doubles, by the module).

void RegisterGUIBindings();
