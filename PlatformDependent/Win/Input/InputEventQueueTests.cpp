/*
 * Exercises the GUI event queue through its public calls: arrival order, refused types, owned
 * command names, lookup by display and erasing by position. Event() builds the events, and the
 * queue stores copies, so temporaries can be passed in. Two tests use a queue of their own; the
 * last uses the process-wide one and empties it so that no event stays behind.
 */
#include "PlatformDependent/Win/Input/InputEventQueue.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
InputEvent Event(int type, int displayIndex = 0, const char* command = nullptr)
{
    InputEvent event(displayIndex);
    event.type = type;
    event.SetCommandName(command);
    return event;
}

TEST(InputEventQueueTest, EventsComeOutInArrivalOrderAndIgnoredOnesNeverGoIn)
{
    InputEventQueue queue;
    queue.QueueEvent(Event(InputEvent::kKeyDown, 0, "Copy"));
    queue.QueueEvent(Event(InputEvent::kIgnore));
    queue.QueueEvent(Event(InputEvent::kDragExited));
    queue.QueueEvent(Event(InputEvent::kMouseUp));
    EXPECT_EQ(queue.GetEventCount(), 2);

    // Starts with another type, display and command name, so the checks below show that a pop
    // replaces all three.
    InputEvent event = Event(InputEvent::kScrollWheel, 3, "Paste");
    ASSERT_TRUE(queue.PopEvent(event));
    EXPECT_EQ(event.type, InputEvent::kKeyDown);
    EXPECT_EQ(event.displayIndex, 0);
    ASSERT_NE(event.GetCommandName(), nullptr);
    EXPECT_STREQ(event.GetCommandName(), "Copy");
    ASSERT_TRUE(queue.PopEvent(event));
    EXPECT_EQ(event.type, InputEvent::kMouseUp);
    EXPECT_EQ(event.GetCommandName(), nullptr);

    // An empty queue leaves the argument as it was.
    event.type = InputEvent::kMouseDrag;
    EXPECT_FALSE(queue.PopEvent(event));
    EXPECT_EQ(event.type, InputEvent::kMouseDrag);
}

TEST(InputEventQueueTest, CopiesOwnTheirCommandNames)
{
    InputEvent original = Event(InputEvent::kKeyDown, 0, "SelectAll");
    InputEvent copy(original);
    original.SetCommandName("Other");
    EXPECT_STREQ(copy.GetCommandName(), "SelectAll");
    // Self-assignment: an operator= that freed its own name before copying the other's would lose
    // "SelectAll" here.
    copy = copy;
    EXPECT_STREQ(copy.GetCommandName(), "SelectAll");
}

TEST(InputEventQueueTest, TheLastEventOfADisplayAndErasingFromTheBack)
{
    InputEventQueue queue;
    queue.QueueEvent(Event(InputEvent::kMouseDown, 0));
    queue.QueueEvent(Event(InputEvent::kMouseDown, 1));
    queue.QueueEvent(Event(InputEvent::kMouseUp, 0));
    ASSERT_NE(queue.FindLastEventForDisplay(0), nullptr);
    EXPECT_EQ(queue.FindLastEventForDisplay(0)->type, InputEvent::kMouseUp);
    EXPECT_EQ(queue.FindLastEventForDisplay(2), nullptr);

    queue.GetEvent(0).type = InputEvent::kUsed;
    queue.GetEvent(2).type = InputEvent::kUsed;
    // Walks from the back because erasing moves later events down by one. Erasing position 2
    // leaves 0 and 1 where they were; a forward walk would skip the event after each erased one.
    for (int i = queue.GetEventCount() - 1; i >= 0; --i)
    {
        if (queue.GetEvent(i).type == InputEvent::kUsed)
            queue.EraseEvent(i);
    }
    ASSERT_EQ(queue.GetEventCount(), 1);
    EXPECT_EQ(queue.GetEvent(0).displayIndex, 1);
    queue.ClearEvents();
    EXPECT_EQ(queue.GetEventCount(), 0);
}

TEST(InputEventQueueTest, TheProcessQueueExistsOnFirstUse)
{
    InputEventQueue& queue = GetInputEventQueue();
    EXPECT_EQ(&queue, &GetInputEventQueue());
    queue.ClearEvents();
}
} // namespace
