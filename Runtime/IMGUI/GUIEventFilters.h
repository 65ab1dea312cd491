#pragma once

// How the event's type reads to scripts and to one control, given the GUI's enabled flag, the
// mouse's place in the current clip and the captured and focused controls of the state.

class GUIState;
class InputEvent;

int GetEventType(const GUIState& state, const InputEvent& event);
int GetTypeForControl(const GUIState& state, const InputEvent& event, int controlID);
