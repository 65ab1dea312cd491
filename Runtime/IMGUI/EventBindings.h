#pragma once

// The internal calls of the managed Event, whose object keeps its native InputEvent in "m_Ptr".
// Only events this file made (Init, InitCopy) and has not yet freed are accepted as native
// pointers from scripts. Every call but Init, Cleanup and InitCopy runs on the main thread only.

class InputEvent;

void RegisterEventBindings();

// Whether the event was made for a script and is still alive.
bool IsLiveScriptEvent(const InputEvent* event);
