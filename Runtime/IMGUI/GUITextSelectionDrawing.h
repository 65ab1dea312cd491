#pragma once

// A text field's cursor, selection and input-method composition underline, drawn with the style
// on repaint events as plain rectangles of the built-in white texture through the clip material.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

class GUIState;
class GUIStyle;
struct GUIContent;

// A one-pixel cursor before the character at the index, a line high; nothing while the GUI is disabled.
void DrawGUIStyleCursor(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int cursorIndex,
                        const ColorRGBAf& cursorColor);

// What a text field draws: the style's background, then while it has the keyboard focus the cursor
// (first equal to last) or the selection between the two indices, then the content on top. With
// the composition flag the range is the input method's text: underlined, with the cursor at its end.
struct GUITextSelection
{
    int firstSelected;
    int lastSelected;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    bool composition;
};
void DrawGUIStyleWithTextSelection(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                                   bool isActive, bool on, bool hasKeyboardFocus, const GUITextSelection& selection);
