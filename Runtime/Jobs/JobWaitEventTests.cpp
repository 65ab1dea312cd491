#include "Runtime/Jobs/JobWaitEvent.h"
#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// A thread that sleeps on the event until the flag is set, counting its sleeps.
struct FlagSleeper
{
    explicit FlagSleeper(JobWaitEvent& event) : m_Event(event), m_Thread([this] { Run(); }) {}
    ~FlagSleeper()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Run()
    {
        for (;;)
        {
            const uint32_t ticket = m_Event.Prepare();
            if (flag.load())
            {
                m_Event.Cancel();
                break;
            }
            sleeps++;
            m_Event.Sleep(ticket);
        }
        done = true;
    }

    std::atomic<bool> flag{false};
    std::atomic<int> sleeps{0};
    std::atomic<bool> done{false};

private:
    JobWaitEvent& m_Event;
    std::thread m_Thread;
};
}

TEST(JobWaitEvent, NotifyWakesASleeperWhoseConditionItMet)
{
    JobWaitEvent event;
    FlagSleeper sleeper(event);
    ASSERT_TRUE(WaitUntil([&] { return event.GetSleeperCount() == 1 && sleeper.sleeps.load() >= 1; }));
    sleeper.flag = true;
    event.Notify();
    EXPECT_TRUE(WaitUntil([&] { return sleeper.done.load(); }));
    EXPECT_EQ(0, event.GetSleeperCount());
}

TEST(JobWaitEvent, ANotifyBetweenPrepareAndSleepIsNotLost)
{
    // The change lands after the sleeper checked its condition but before it sleeps: the sleep
    // must return at once instead of waiting for a Notify that already came.
    JobWaitEvent event;
    std::atomic<bool> returned{false};
    const uint32_t ticket = event.Prepare();
    event.Notify();
    std::thread sleeper([&] {
        event.Sleep(ticket);
        returned = true;
    });
    const bool woke = WaitUntil([&] { return returned.load(); });
    if (!woke)
        event.Notify(); // let the thread end so the test can report
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(0, event.GetSleeperCount());
}

TEST(JobWaitEvent, EveryOneOfSeveralSleepersWakes)
{
    JobWaitEvent event;
    FlagSleeper first(event);
    FlagSleeper second(event);
    FlagSleeper third(event);
    ASSERT_TRUE(WaitUntil([&] { return event.GetSleeperCount() == 3; }));
    first.flag = second.flag = third.flag = true;
    event.Notify();
    EXPECT_TRUE(WaitUntil([&] { return first.done.load() && second.done.load() && third.done.load(); }));
    EXPECT_EQ(0, event.GetSleeperCount());
}

TEST(JobWaitEvent, CancelStopsCountingTheCaller)
{
    JobWaitEvent event;
    event.Prepare();
    EXPECT_EQ(1, event.GetSleeperCount());
    event.Cancel();
    EXPECT_EQ(0, event.GetSleeperCount());
}
