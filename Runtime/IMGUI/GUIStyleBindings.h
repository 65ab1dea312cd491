#pragma once

// The internal calls of the scripts' GUIStyle and GUIStyleState. Every native style or state
// pointer a script hands in is looked up among the live ones first: a style the managed class
// made, a state it made, or a state or rectangle offset inside a live style.

class GUIStyle;

// The live style at the pointer; null, with the null-reference exception "GetRef" raised for null
// or an argument exception for anything else.
GUIStyle* GetScriptGUIStyleOrRaise(void* style);

void RegisterGUIStyleBindings();
