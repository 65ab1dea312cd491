#pragma once

// A style drawing a control: the state it shows, its background as a nine-slice grown by the
// overflow, and its content (text through the text module, the image) placed inside the padding
// and cut at the clip rectangle. Drawing happens on repaint events, through the projection the
// clip stack set; it uses the colours and enabled flag of the display's GUI state.

#include "Runtime/Math/Rect.h"

class GUIState;
class GUIStyle;
class TextMeshGenerator;
struct GUIContent;
struct GUIStyleState;

// The whole control, rounded to whole pixels; nothing for a control entirely above or below the
// visible rectangle. Hover shows only while the shared controls allow it.
void DrawGUIStyle(const GUIStyle& style, GUIState& state, const Rectf& position, const GUIContent& content, bool isHover, bool isActive,
                  bool on, bool hasKeyboardFocus);
void DrawGUIStyleBackground(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIStyleState& styleState);
void DrawGUIStyleContent(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyleState& styleState);
// The generator's text mesh at the rectangle, through every pass of the clip-text material.
void DrawGUITextMesh(const GUIStyle& style, const Rectf& rect, TextMeshGenerator& generator);

// The control of an ID: hovered when the mouse is over it and nothing else holds the mouse,
// active while it holds the mouse, focused as the keyboard control; sets the tooltips.
void DrawGUIStyleForControl(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int controlID, bool on);
