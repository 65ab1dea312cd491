#include "PlatformDependent/Win/Input/InputEventQueue.h"

#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
RuntimeStatic<InputEventQueue> gQueue(kMemInput, "GUIEventManager");
} // namespace

void InputEventQueue::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore || event.type == InputEvent::kDragExited)
        return;
    m_Events.push_back(event);
}

bool InputEventQueue::PopEvent(InputEvent& event)
{
    if (m_Events.empty())
        return false;
    event = m_Events.front();
    m_Events.pop_front();
    if (m_Events.empty())
        std::deque<InputEvent>().swap(m_Events);
    return true;
}

InputEvent* InputEventQueue::FindLastEventForDisplay(int displayIndex)
{
    for (auto it = m_Events.rbegin(); it != m_Events.rend(); ++it)
    {
        if (it->displayIndex == displayIndex)
            return &*it;
    }
    return nullptr;
}

void InputEventQueue::EraseEvent(int position)
{
    m_Events.erase(m_Events.begin() + position);
    if (m_Events.empty())
        std::deque<InputEvent>().swap(m_Events);
}

void InputEventQueue::ClearEvents()
{
    // An empty queue holds no more storage than a new one (every way of emptying it gives the
    // storage back): the frames without input make and free none.
    if (!m_Events.empty())
        std::deque<InputEvent>().swap(m_Events);
}

InputEventQueue& GetInputEventQueue()
{
    if (gQueue.Get() == nullptr)
        RuntimeStatic<InputEventQueue>::Create(&gQueue);
    return *gQueue;
}
