/*
 * Turns the current event into clicks, value changes and drawing for labels, buttons and toggles.
 * Buttons and toggles share one handler: a press stores the control's ID as the hot control, and
 * later events are matched against that ID, so an ID has to stay the same from one event to the
 * next. Handled input events are marked as used.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "PlatformDependent/Win/Input/InputEvent.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIEventFilters.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"

#include <string>

namespace
{
const int kButtonHint = 2001146706;
const uint16_t kSpace = 32;

bool MouseIn(const GUIState& state, const Rectf& rect)
{
    const Vector2f& mouse = state.GetCurrentEvent().mousePosition;
    return rect.Contains(mouse.x, mouse.y);
}

// Whether the event completed a click on the control; draws it on repaint.
bool DoClickable(GUIState& state, const Rectf& rect, int id, bool on, const GUIContent& content, const GUIStyle& style)
{
    InputEvent& event = state.GetCurrentEvent();
    SharedControlState& shared = state.GetSharedControls();
    // The type as this control sees it, which can differ from the event's own: a disabled control
    // gets no press.
    switch (GetTypeForControl(state, event, id))
    {
    case InputEvent::kMouseDown:
        if (MouseIn(state, rect))
        {
            shared.hotControl = id;
            event.type = InputEvent::kUsed;
        }
        return false;
    case InputEvent::kMouseUp:
        if (shared.hotControl != id)
            return false;
        // The mouse is let go before the position is tested; otherwise a release outside would
        // leave the control holding it.
        shared.hotControl = 0;
        event.type = InputEvent::kUsed;
        if (!MouseIn(state, rect))
            return false;
        state.GetOnGUIState().changed = 1;
        return true;
    case InputEvent::kMouseDrag:
        if (shared.hotControl == id)
            event.type = InputEvent::kUsed;
        return false;
    case InputEvent::kKeyDown:
        // Without keyboard focus the key stays unused, so another control can still take it.
        if (event.character != kSpace || state.keyboardControl != id)
            return false;
        event.type = InputEvent::kUsed;
        state.GetOnGUIState().changed = 1;
        return true;
    case InputEvent::kRepaint:
        DrawGUIStyleForControl(style, state, rect, content, id, on);
        return false;
    default:
        return false;
    }
}
} // namespace

void DoGUILabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    if (state.GetCurrentEvent().type != InputEvent::kRepaint)
        return;
    DrawGUIStyle(style, state, rect, content, false, false, false, false);
    const Vector2f& mouse = state.GetCurrentEvent().mousePosition;
    // Both tests are needed: part of the label may lie outside the visible part of its clip, and
    // no tooltip belongs there.
    if (content.m_Tooltip.GetLength() > 0 && rect.Contains(mouse.x, mouse.y) && state.GetClip().GetVisibleRect().Contains(mouse.x, mouse.y))
        state.GetOnGUIState().mouseTooltip = std::u16string(content.m_Tooltip.GetText(), static_cast<size_t>(content.m_Tooltip.GetLength()));
}

bool IsGUILayoutEvent(const GUIState& state)
{
    return state.GetCurrentEvent().type == InputEvent::kLayout;
}

void DoGUIButtonLayout(GUIState& state, const Rectf& rect)
{
    // The ID is dropped, but taking it keeps the sequence in step, so that controls after this
    // button get the same IDs in later events.
    state.GetControlID(kButtonHint, kGUIFocusNative, rect);
}

bool DoGUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    const int id = state.GetControlID(kButtonHint, kGUIFocusNative, rect);
    return DoClickable(state, rect, id, false, content, style);
}

bool DoGUIToggle(GUIState& state, const Rectf& rect, int controlID, bool value, const GUIContent& content, const GUIStyle& style)
{
    return DoClickable(state, rect, controlID, value, content, style) ? !value : value;
}
