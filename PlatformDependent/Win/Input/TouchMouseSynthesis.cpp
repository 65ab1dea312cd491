/*
 * Turns the frame's touches into mouse state and GUI mouse events. SimulateMouseWithTouches writes
 * buttons, position and motion to the input manager, and SendMouseEvents then reads motion and
 * scroll back from it and queues events. The finger count, average position and button states of
 * the previous call are kept in file-level variables, so changes are found by comparison and the
 * calls must follow the frames in order.
 */
#include "PlatformDependent/Win/Input/TouchMouseSynthesis.h"

#include "PlatformDependent/Win/Input/InputEventQueue.h"
#include "PlatformDependent/Win/Input/InputScreen.h"
#include "PlatformDependent/Win/Input/TouchPhaseEmulation.h"
#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <cfloat>

namespace
{
int gPreviousDownCount = 0;
bool gHasAverage = false;
Vector2f gPreviousAverage(0.0f, 0.0f);
bool gButtonDown[2] = { false, false };

void QueueMouseEvent(const InputManager& manager, int type, int button, int clickCount, const Vector2f* position)
{
    const InputScreen* screen = GetInputScreen();
    const float height = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
    InputEvent event(0);
    event.type = type;
    event.button = button;
    // The manager measures y from the bottom and GUI events from the top: at height 300, y 100
    // becomes 200. Without a screen the height is 0.
    event.mousePosition = position != nullptr ? *position : Vector2f(manager.GetMousePosition().x, height - manager.GetMousePosition().y);
    event.delta = manager.GetMouseDelta();
    event.pressure = 1.0f;
    event.clickCount = clickCount;
    GetInputEventQueue().QueueEvent(event);
}
} // namespace

void SimulateMouseWithTouches(const TouchPhaseEmulation& touches)
{
    InputManager* manager = GetInputManager();
    if (manager == nullptr)
        return;
    const int downCount = touches.GetDownTouchCount();
    bool down[3];
    for (int button = 0; button < 3; ++button)
    {
        down[button] = button < downCount;
        if (!manager->GetSimulateMouseWithTouches())
            continue;
        // A button is released only if a finger held it in the previous frame, so one held by a
        // real mouse is left alone. Going from two fingers to one keeps button 0 down, releases
        // button 1 and does not touch button 2.
        if (down[button])
            manager->SetKeyState(kMouseButton0KeyCode + button, true);
        else if (button < gPreviousDownCount)
            manager->SetKeyState(kMouseButton0KeyCode + button, false);
    }
    gPreviousDownCount = downCount;

    const int active = touches.GetActiveTouchCount();
    // Without touches the manager keeps its mouse position and motion.
    if (active > 0)
    {
        Vector2f sum(0.0f, 0.0f);
        for (int i = 0; i < active; ++i)
        {
            Touch touch = {};
            if (touches.GetTouch(i, touch) && touch.type != 1)
                sum += touch.pos;
        }
        const Vector2f average = sum / static_cast<float>(active);
        manager->SetMousePosition(average);
        // The first average has no predecessor, so it counts as no motion instead of a jump from
        // the origin.
        manager->SetMouseDelta(gHasAverage ? average - gPreviousAverage : Vector2f(0.0f, 0.0f));
        manager->SetMouseScrollDelta(Vector2f(0.0f, 0.0f));
        gPreviousAverage = average;
        gHasAverage = true;
    }
    // Also runs when no finger is left, since that is when the button-up events are due.
    SendMouseEvents(down[0], down[1], down[2], &touches);
}

void SendMouseEvents(bool button0, bool button1, bool, const TouchPhaseEmulation* touches)
{
    InputManager* manager = GetInputManager();
    if (manager == nullptr)
        return;
    // Without touches, or when none was a tap, the count is still 1.
    const int clickCount = std::max(touches != nullptr ? touches->GetMaxTapCount() : 0, 1);
    const Vector2f& delta = manager->GetMouseDelta();
    const Vector2f& scroll = manager->GetMouseScrollDelta();
    // The sum of squares is compared, so combined motion and scroll must exceed a length of 0.001.
    if (delta.x * delta.x + delta.y * delta.y + scroll.x * scroll.x + scroll.y * scroll.y > 0.000001f)
    {
        int type = InputEvent::kMouseMove;
        int button = 0;
        // gButtonDown still holds the previous call's state here, so motion in the frame of the
        // press is a move and becomes a drag from the next frame on. With both buttons held,
        // button 1 is the one reported.
        if (button0 && gButtonDown[0])
            type = InputEvent::kMouseDrag;
        if (button1 && gButtonDown[1])
        {
            type = InputEvent::kMouseDrag;
            button = 1;
        }
        QueueMouseEvent(*manager, type, button, clickCount, nullptr);
    }
    const bool flags[2] = { button0, button1 };
    for (int button = 0; button < 2; ++button)
    {
        // Only a change queues an event; a button that stays down or up is passed over.
        if (flags[button] == gButtonDown[button])
            continue;
        gButtonDown[button] = flags[button];
        QueueMouseEvent(*manager, flags[button] ? InputEvent::kMouseDown : InputEvent::kMouseUp, button, clickCount, nullptr);
        if (!flags[button])
        {
            const Vector2f outside(FLT_MAX, FLT_MAX);
            QueueMouseEvent(*manager, InputEvent::kMouseUp, button, clickCount, &outside);
        }
    }
}

void SendMouseEventsFromKeyState(const TouchPhaseEmulation* touches)
{
    InputManager* manager = GetInputManager();
    if (manager == nullptr)
        return;
    // The third argument has no effect, as SendMouseEvents leaves that parameter unnamed.
    SendMouseEvents(manager->GetKey(kMouseButton0KeyCode), manager->GetKey(kMouseButton0KeyCode + 1), false, touches);
}
