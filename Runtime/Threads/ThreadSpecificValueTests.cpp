/*
 * Checks that one slot holds separate values for the test thread and a worker, each storing the
 * address of a different local. The worker notes what it read, and the test compares after the
 * join.
 */
#include "Runtime/Threads/ThreadSpecificValue.h"

#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

TEST(ThreadSpecificValue, EachThreadSeesOnlyItsOwnValue)
{
    struct Probe
    {
        ThreadSpecificValue slot;
        // Starts non-null, so a null here later proves that the worker really read the slot.
        void* seenAtStart = reinterpret_cast<void*>(1);
        void* seenAfterSet = nullptr;
    } probe;
    ASSERT_TRUE(probe.slot.IsValid());
    int mine = 0;
    int theirs = 0;
    EXPECT_EQ(nullptr, probe.slot.GetValue());
    probe.slot.SetValue(&mine);

    struct Context
    {
        Probe* probe;
        int* theirs;
    } context = {&probe, &theirs};
    Thread thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void* {
            Context* c = static_cast<Context*>(data);
            c->probe->seenAtStart = c->probe->slot.GetValue();
            c->probe->slot.SetValue(c->theirs);
            c->probe->seenAfterSet = c->probe->slot.GetValue();
            return nullptr;
        },
        &context));
    // The join makes the worker's plain writes to probe visible here.
    thread.WaitForExit();

    EXPECT_EQ(nullptr, probe.seenAtStart);
    EXPECT_EQ(&theirs, probe.seenAfterSet);
    EXPECT_EQ(&mine, probe.slot.GetValue());
}
