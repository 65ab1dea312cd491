#pragma once

class TouchPhaseEmulation;

// The mouse made from touches: fingers down become mouse buttons, their average position the
// mouse position, and button and motion changes become GUI mouse events. Main thread only.

// Once per frame after the touch steps: buttons 0 to 2 are down while more fingers than their
// number are (set in the input manager when it simulates the mouse with touches), the average
// position of the frame's touches becomes the mouse position and motion, then SendMouseEvents.
void SimulateMouseWithTouches(const TouchPhaseEmulation& touches);
// Queues a mouse move or drag when the input manager's mouse moved or scrolled, and a mouse down
// or up for buttons 0 and 1 whose state differs from the last call (an up is followed by a second
// one far outside every control). The click count is the touches' largest tap count, at least 1.
void SendMouseEvents(bool button0, bool button1, bool button2, const TouchPhaseEmulation* touches);
// SendMouseEvents with "mouse 0" and "mouse 1" held or pressed this frame.
void SendMouseEventsFromKeyState(const TouchPhaseEmulation* touches);
