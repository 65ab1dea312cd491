#include "Runtime/IMGUI/GUIManager.h"

#include "PlatformDependent/Win/Input/InputEventQueue.h"

#include <gtest/gtest.h>

namespace
{
// The dispatcher over the eight displays' states, with no behaviour registered.
class GUIManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int display = 0; display < kGUIDisplayCount; ++display)
            CreateGUIState(display);
        GetInputEventQueue().ClearEvents();
    }
    void TearDown() override
    {
        GetInputEventQueue().ClearEvents();
        for (int display = 0; display < kGUIDisplayCount; ++display)
            DestroyGUIState(display);
    }

    static InputEvent Event(int type, int display, float x)
    {
        InputEvent event(display);
        event.type = type;
        event.mousePosition = Vector2f(x, 5.0f);
        return event;
    }

    GUIManager m_Manager;
};

TEST_F(GUIManagerTest, WithoutBehavioursEventsComeBackUnchangedAndStayQueued)
{
    InputEventQueue& queue = GetInputEventQueue();
    queue.QueueEvent(Event(InputEvent::kMouseMove, 0, 1));
    queue.QueueEvent(Event(InputEvent::kMouseDown, 0, 2));
    queue.QueueEvent(Event(InputEvent::kKeyDown, 3, 3));
    m_Manager.ProcessQueuedEvents();
    ASSERT_EQ(3, queue.GetEventCount());
    const int types[] = {InputEvent::kMouseMove, InputEvent::kMouseDown, InputEvent::kKeyDown};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(types[i], queue.GetEvent(i).type);
        EXPECT_FLOAT_EQ(float(i + 1), queue.GetEvent(i).mousePosition.x);
    }
    EXPECT_FALSE(m_Manager.GetMouseUsed());
    // The display's state saw the press as its current event; the move never reached the GUI.
    EXPECT_EQ(InputEvent::kMouseDown, GetGUIState(0)->GetCurrentEvent().type);
    EXPECT_FLOAT_EQ(2.0f, GetGUIState(0)->GetCurrentEvent().mousePosition.x);
    EXPECT_EQ(InputEvent::kKeyDown, GetGUIState(3)->GetCurrentEvent().type);
}

TEST_F(GUIManagerTest, ARepaintIsTheDisplaysNewestEventAsRepaint)
{
    InputEventQueue& queue = GetInputEventQueue();
    queue.QueueEvent(Event(InputEvent::kMouseDown, 2, 10));
    queue.QueueEvent(Event(InputEvent::kMouseUp, 2, 20));
    queue.QueueEvent(Event(InputEvent::kMouseDown, 1, 30));
    m_Manager.ProcessQueuedEvents();
    m_Manager.RepaintDisplay(2);
    const InputEvent& current = GetGUIState(2)->GetCurrentEvent();
    EXPECT_EQ(InputEvent::kRepaint, current.type);
    EXPECT_EQ(2, current.displayIndex);
    EXPECT_FLOAT_EQ(20.0f, current.mousePosition.x);
    m_Manager.RepaintDisplay(8);   // no such display: nothing
    m_Manager.RepaintDisplay(-1);
}

TEST_F(GUIManagerTest, AnEventOfADisplayOutsideZeroToSevenIsDropped)
{
    for (const int display : {8, -1, 1 << 30})
    {
        InputEvent event = Event(InputEvent::kMouseDown, display, 4);
        m_Manager.DoGUIEvent(event, true);
        EXPECT_EQ(InputEvent::kMouseDown, event.type) << display;
        EXPECT_EQ(display, event.displayIndex);
    }
    for (int display = 0; display < kGUIDisplayCount; ++display)
        EXPECT_EQ(InputEvent::kIgnore, GetGUIState(display)->GetCurrentEvent().type) << display;
    // Outside dispatch the scripts' state is display 0's.
    EXPECT_EQ(GetGUIState(0), GetCurrentGUIState());
    EXPECT_EQ(0, GetCurrentGUIDisplay());
}

TEST_F(GUIManagerTest, WhetherTheWindowsAteTheLastEventIsKeptPerDisplay)
{
    for (int display = 0; display < kGUIDisplayCount; ++display)
        EXPECT_FALSE(m_Manager.GetWindowsAteLastEvent(display)) << display;
    m_Manager.SetWindowsAteLastEvent(3, true);
    m_Manager.SetWindowsAteLastEvent(7, true);
    m_Manager.SetWindowsAteLastEvent(7, false);
    for (const int display : {8, -1, 1 << 30})
    {
        m_Manager.SetWindowsAteLastEvent(display, true);
        EXPECT_FALSE(m_Manager.GetWindowsAteLastEvent(display)) << display;
    }
    for (int display = 0; display < kGUIDisplayCount; ++display)
        EXPECT_EQ(display == 3, m_Manager.GetWindowsAteLastEvent(display)) << display;
}
} // namespace
