#pragma once

#include "PlatformDependent/Win/Input/InputEvent.h"

#include <deque>

// The pending GUI input events in arrival order, addressed by position from the oldest (0). The
// player loop empties the queue at the end of every frame. Main thread only.

class InputEventQueue
{
public:
    void    QueueEvent(const InputEvent& event);    // a copy at the back, unless ignored (types 11, 16)
    bool    PopEvent(InputEvent& event);            // the oldest into event and off the queue; false when empty
    int     GetEventCount() const                   { return static_cast<int>(m_Events.size()); }
    InputEvent& GetEvent(int position)              { return m_Events[static_cast<size_t>(position)]; }
    // The newest event of the display, or null.
    InputEvent* FindLastEventForDisplay(int displayIndex);
    void    EraseEvent(int position);
    void    ClearEvents();                          // every event, and the storage

private:
    std::deque<InputEvent> m_Events;
};

// The process-wide queue "GUIEventManager", made on first use or at start-up and freed at shutdown.
InputEventQueue& GetInputEventQueue();
