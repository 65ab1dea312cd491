#pragma once

// A style's fonts, the state it draws in, and its measures of a content: line height, size,
// height for a width, minimum and maximum widths, cursor positions and how much text fits.
// Measures use the colours, enabled flag and pixels-per-point value of the display's GUI state.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class Font;
class GUIState;
class GUIStyle;
class TextMeshGenerator;
class UTF16String;
struct GUIContent;
struct GUIStyleState;

// a x b, channel by channel.
ColorRGBAf MultiplyGUIColors(const ColorRGBAf& a, const ColorRGBAf& b);

// The built-in "Arial.ttf"; null, with "Couldn't load default font or font material!" logged, when
// the built-in resources lack it.
Font* GetGUIBuiltinFont();
// The font styles without a font of their own use before the built-in one; null for none.
void  SetGUIStyleDefaultFont(Font* font);
// The style's font when it resolves, else the default font, else the built-in font.
Font* GetResolvedFont(const GUIStyle& style);

float GetLineHeight(const GUIStyle& style);

// Which of the eight states to draw: a state without a background never wins over the normal one.
const GUIStyleState& GetGUIStyleState(const GUIStyle& style, const GUIState& state, bool isHover, bool isActive, bool on,
                                      bool hasKeyboardFocus);

// The rectangle less the style's padding.
Rectf GetContentRect(const GUIStyle& style, const Rectf& rect);

// The laid-out text of the content in the content rectangle, in the colour given.
TextMeshGenerator* GetGeneratedText(const GUIStyle& style, const GUIState& state, const Rectf& contentRect, const GUIContent& content,
                                    const ColorRGBA32& color);
// The laid-out text of the content in the rectangle less padding, in the normal state's colour.
TextMeshGenerator* GetGeneratedTextForMeasuring(const GUIStyle& style, const GUIState& state, const Rectf& rect, const GUIContent& content);

// Limits of 0 or less mean none.
Vector2f CalcSizeWithConstraints(const GUIStyle& style, const GUIState& state, const GUIContent& content, const Vector2f& maxSize);
inline Vector2f CalcSize(const GUIStyle& style, const GUIState& state, const GUIContent& content)
{
    return CalcSizeWithConstraints(style, state, content, Vector2f(0.0f, 0.0f));
}
float CalcHeight(const GUIStyle& style, const GUIState& state, const GUIContent& content, float width);
// Leaves minWidth and maxWidth as they were, but for the padding, without the text module.
void  CalcMinMaxWidth(const GUIStyle& style, const GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth);

Vector2f GetCursorPixelPosition(const GUIStyle& style, const GUIState& state, const Rectf& position, const GUIContent& content, int cursorIndex);
int      GetCursorStringIndex(const GUIStyle& style, const GUIState& state, const Rectf& position, const GUIContent& content, const Vector2f& point);
int      GetNumCharactersThatFitWithinWidth(const GUIStyle& style, const UTF16String& text, float width);
