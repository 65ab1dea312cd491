/*
 * Turns an event's type into ignore where its reader must not react: without a hot control both
 * functions agree, with one the answer depends on the control's ID.
 */
#include "Runtime/IMGUI/GUIEventFilters.h"

#include "PlatformDependent/Win/Input/InputEvent.h"
#include "Runtime/IMGUI/GUIState.h"

namespace
{
bool PassesWhileDisabled(int type)
{
    return type == InputEvent::kRepaint || type == InputEvent::kLayout || type == InputEvent::kUsed;
}

// Presses and releases, which count only inside the clip.
bool IsPointerPress(int type)
{
    return type == InputEvent::kMouseDown || type == InputEvent::kMouseUp || type == 9 || type == 10 || type == InputEvent::kDragExited;
}
} // namespace

int GetEventType(const GUIState& state, const InputEvent& event)
{
    const int type = event.type;
    if (state.GetOnGUIState().enabled == 0)
        return PassesWhileDisabled(type) ? type : static_cast<int>(InputEvent::kIgnore);
    if (!state.GetClip().IsMouseInside() && IsPointerPress(type))
        return InputEvent::kIgnore;
    return type;
}

int GetTypeForControl(const GUIState& state, const InputEvent& event, int controlID)
{
    const int hotControl = state.GetSharedControls().hotControl;
    if (hotControl == 0)
        return GetEventType(state, event);

    const int type = event.type;
    // These pass even when disabled or outside the clip: a captured type 9 outside stays 9 here,
    // yet reads as ignore from GetEventType.
    if (type > InputEvent::kScrollWheel)
        return type;
    const bool enabled = state.GetOnGUIState().enabled != 0;
    // Being the hot control replaces the clip test, not the enabled test.
    const bool reaches = enabled && (state.GetClip().IsMouseInside() || controlID == hotControl);
    if (type >= InputEvent::kMouseDown && type <= InputEvent::kMouseDrag)
        return reaches ? type : static_cast<int>(InputEvent::kIgnore);
    // Keyboard focus is enough here, even in a disabled GUI.
    if (type >= InputEvent::kKeyDown && type <= InputEvent::kScrollWheel)
        return reaches || controlID == state.keyboardControl ? type : static_cast<int>(InputEvent::kIgnore);
    // Reached by negative types, such as -3.
    return InputEvent::kIgnore;
}
