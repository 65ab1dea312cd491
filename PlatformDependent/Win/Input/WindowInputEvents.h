#pragma once

#include "External/Win32/Win32Types.h"
#include "PlatformDependent/Win/Input/InputEvent.h"

// GUI input events made from window messages: keys, typed characters, mouse buttons, moves and
// drags, and both wheels; every other message gives an ignored event (type 11).

// The event of one message. mousePosition is the input manager's (y up) and screenHeight the
// rendering height; lastMousePosition is the position of the previous mouse event, which mouse
// events (not wheel events) move on. Modifiers come from GetKeyState.
InputEvent MakeWindowInputEvent(UINT message, WPARAM wParam, LPARAM lParam, const Vector2f& mousePosition,
                                float screenHeight, Vector2f& lastMousePosition);
// The event of a message of the window, with the input manager's mouse position and the
// screen's height, queued in the GUI event queue unless it is ignored.
void QueueWindowInputEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
