/*
 * Draws a style with editable text: the background, then the input method's underline and the
 * selection or cursor when the control has keyboard focus, then the content on top. Positions come
 * from GetCursorPixelPosition, line heights from GetLineHeight, and every mark is a tinted
 * rectangle drawn by DrawSolid. While the marks of a focused control are drawn, a TextClip narrows
 * the clip rectangle held in the GUI state and puts it back when its scope ends.
 * DrawGUIStyleCursor draws a cursor alone and sets no clip of its own. A disabled GUI state gets
 * no marks at all.
 */
#include "Runtime/IMGUI/GUITextSelectionDrawing.h"

#include "Runtime/Camera/Overlays/GUITexture.h"
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIContentPlacement.h"
#include "Runtime/IMGUI/GUIRenderResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIStyleMeasures.h"
#include "Runtime/Mono/Serialization/GUIStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
void DrawSolid(const Rectf& rect, const ColorRGBAf& color)
{
    // The texture is white, so the tint alone decides the colour.
    DrawGUITextureNoBorders(rect, GetBuiltinWhiteTexture(), GUIColorToBytes(color), GetGUIClipMaterial());
}

// Where the text cursor of the index sits, as drawn (the style's clip offset taken off).
Vector2f CursorPlace(const GUIStyle& style, const GUIState& state, const Rectf& rect, const GUIContent& content, int index)
{
    return GetCursorPixelPosition(style, state, rect, content, index) - style.m_ClipOffset;
}

// Cuts drawing at the visible rectangle, or with clipping at the content rectangle inside it;
// restores the visible rectangle when it goes.
class TextClip
{
public:
    TextClip(const GUIStyle& style, GUIState& state, const Rectf& rect) : m_Clip(state.GetClip()), m_Visible(m_Clip.GetVisibleRect())
    {
        // Sets the clip to the visible rectangle even without text clipping, so the marks do not
        // depend on what was set before.
        m_Clip.SetGUIClipRect(m_Visible);
        m_Content = GetContentRect(style, rect);
        m_Clipping = style.m_TextClipping != 0;
        if (!m_Clipping)
            return;
        // Intersects the two rectangles by their edges. Content from x 90 to 120 in a visible area
        // from 0 to 100 leaves 90 to 100, so a width of 10.
        const float left = std::max(m_Content.x, m_Visible.x), top = std::max(m_Content.y, m_Visible.y);
        const float right = std::min(m_Content.x + m_Content.width, m_Visible.x + m_Visible.width);
        const float bottom = std::min(m_Content.y + m_Content.height, m_Visible.y + m_Visible.height);
        const Vector2f shift = style.m_ContentOffset + style.m_ClipOffset;
        // Rectangles that do not overlap would give a negative size; the clamp makes it empty
        // instead.
        m_Content = Rectf(left + shift.x, top + shift.y, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f));
        m_Clip.SetGUIClipRect(m_Content);
    }
    ~TextClip()
    {
        // Without clipping the constructor already left the visible rectangle set, so there is
        // nothing to restore.
        if (m_Clipping)
            m_Clip.SetGUIClipRect(m_Visible);
    }
    // A copy would restore the clip a second time, possibly in the middle of another clip's scope.
    TextClip(const TextClip&) = delete;
    TextClip& operator=(const TextClip&) = delete;

    const Rectf& Content() const { return m_Content; }

private:
    // Must stay declared before m_Visible: members are initialised in this order, and m_Visible is
    // read through it.
    GUIClip& m_Clip;
    const Rectf m_Visible;
    Rectf m_Content;
    bool m_Clipping = false;
};

void DrawSelectionOrCursor(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, const GUITextSelection& selection)
{
    if (state.GetOnGUIState().enabled == 0)
        return;
    const TextClip clip(style, state, rect);
    const Rectf& c = clip.Content();
    const float h = GetLineHeight(style);
    const ColorRGBAf& color = state.GetOnGUIState().color;
    // Equal ends mean there is no selection, only a cursor.
    if (selection.firstSelected == selection.lastSelected)
    {
        Vector2f p = CursorPlace(style, state, rect, content, selection.firstSelected);
        // At the end of text that fills the control, the cursor would start on the right edge and
        // fall outside. With the edge at 110 it moves to 109 and covers 109 to 110.
        if (selection.firstSelected == content.m_Text.GetLength() && p.x >= rect.x + rect.width)
            p.x -= 1.0f;
        DrawSolid(Rectf(p.x, p.y, 1.0f, h), MultiplyGUIColors(color, selection.cursorColor));
        return;
    }
    const ColorRGBAf fill = MultiplyGUIColors(color, selection.selectionColor);
    // The selection may have been made backwards; from here on a is the earlier index.
    const int a = std::min(selection.firstSelected, selection.lastSelected), b = std::max(selection.firstSelected, selection.lastSelected);
    const Vector2f p = CursorPlace(style, state, rect, content, a), q = CursorPlace(style, state, rect, content, b);
    // Both ends on one line need a single rectangle. It is 1 wider than the distance, so 20 to 33
    // gives a width of 14.
    if (p.y == q.y)
    {
        DrawSolid(Rectf(p.x, p.y, q.x - p.x + 1.0f, h), fill);
        return;
    }
    DrawSolid(Rectf(p.x, p.y, c.x + c.width - p.x, h), fill);
    DrawSolid(Rectf(c.x, p.y + h, c.width, q.y - p.y - h), fill);
    // A selection ending at the very start of a line would otherwise leave a strip 1 wide there.
    if (q.x != c.x)
        DrawSolid(Rectf(c.x, q.y, q.x - c.x + 1.0f, h), fill);
}

void DrawCompositionUnderline(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content,
                              const GUIStyleState& styleState, int first, int last)
{
    if (state.GetOnGUIState().enabled == 0)
        return;
    const TextClip clip(style, state, rect);
    const Rectf& c = clip.Content();
    const GUIOnGUIState& onGUI = state.GetOnGUIState();
    // The underline takes the colour of the state's text, tinted like it by the GUI and content
    // colours.
    const ColorRGBAf color = MultiplyGUIColors(MultiplyGUIColors(onGUI.color, onGUI.contentColor), styleState.textColor);
    const float h = GetLineHeight(style);
    const Vector2f p = CursorPlace(style, state, rect, content, std::min(first, last));
    Vector2f q = CursorPlace(style, state, rect, content, std::max(first, last));
    q.x -= style.m_ClipOffset.x;
    // At least 1 thick, so it stays visible in small text. A line height of 12 gives 1, placed
    // 10.4 below the line's top; a height of 40 gives 1.2 at 36.8.
    const float thickness = std::max(1.0f, 0.03f * h);
    const float below = 0.95f * h - thickness;
    // Guards against a line height of 0, which would never leave the loop.
    const float step = std::max(1.0f, std::ceil(h));
    float x = p.x, y = p.y;
    // Every line before the last is underlined to the content's right edge; only the first starts
    // at p.x. The 0.01 keeps a rounding difference from counting the last line as one more full
    // line.
    for (; y < q.y - 0.01f; y += step, x = c.x)
        DrawSolid(Rectf(x, y + below, c.x + c.width - x + 1.0f, thickness), color);
    DrawSolid(Rectf(x, y + below, q.x - x + 1.0f, thickness), color);
}
} // namespace

void DrawGUIStyleCursor(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int cursorIndex,
                        const ColorRGBAf& cursorColor)
{
    if (state.GetOnGUIState().enabled == 0)
        return;
    const Vector2f p = CursorPlace(style, state, rect, content, cursorIndex);
    DrawSolid(Rectf(p.x, p.y, 1.0f, GetLineHeight(style)), MultiplyGUIColors(state.GetOnGUIState().color, cursorColor));
}

void DrawGUIStyleWithTextSelection(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                                   bool isActive, bool on, bool hasKeyboardFocus, const GUITextSelection& selection)
{
    // A fixed size overrides the rectangle passed in. The rounded result is used for all the
    // drawing below, so background, marks and text line up.
    const float width = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : rect.width;
    const float height = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : rect.height;
    const Rectf r(GUIRound(rect.x), GUIRound(rect.y), GUIRound(width), GUIRound(height));
    // Chosen once and shared, so the background, the underline and the text show the same state.
    const GUIStyleState& styleState = GetGUIStyleState(style, state, isHover, isActive, on, hasKeyboardFocus);
    DrawGUIStyleBackground(style, state, r, styleState);
    if (hasKeyboardFocus)
    {
        GUITextSelection shown = selection;
        if (selection.composition)
        {
            DrawCompositionUnderline(style, state, r, content, styleState, selection.firstSelected, selection.lastSelected);
            // Composed text is underlined instead of highlighted. Collapsing the range makes the
            // next call draw a cursor at its end: for 2 to 5, the underline covers 2 to 5 and the
            // cursor stands at 5.
            shown.firstSelected = shown.lastSelected;
        }
        DrawSelectionOrCursor(style, state, r, content, shown);
    }
    // Drawn last, so that the text stays readable over the selection fill.
    DrawGUIStyleContent(style, state, r, content, styleState);
}
