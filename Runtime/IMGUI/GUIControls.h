#pragma once

// The basic controls that scripts' labels, buttons and toggles run through: each handles the
// current event of the state (a press captures the mouse, a release inside completes the click,
// space completes it for the focused control) and draws its style on repaint.

#include "Runtime/Math/Rect.h"

class GUIState;
class GUIStyle;
struct GUIContent;

void DoGUILabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// Whether the state's current event is the Layout event, in which a label does nothing, a toggle
// keeps its value and a button only takes its control ID: none of them reads its content.
bool IsGUILayoutEvent(const GUIState& state);
// A button in the Layout event: takes the control ID that DoGUIButton takes in every event.
void DoGUIButtonLayout(GUIState& state, const Rectf& rect);
// True for the event that completed a click on the button.
bool DoGUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// The value, inverted by the event that completed a click on the toggle.
bool DoGUIToggle(GUIState& state, const Rectf& rect, int controlID, bool value, const GUIContent& content, const GUIStyle& style);
