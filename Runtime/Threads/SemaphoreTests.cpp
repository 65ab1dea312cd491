/*
 * Checks that signals are counted, that a wait blocks until one arrives, and that signal handlers
 * do not end it. The blocking tests run WaitOnce on a second thread and poll the kernel's state
 * for that thread, so that they act once it is asleep.
 */
#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/syscall.h>

namespace
{
std::atomic<int> gInterruptions{0};

void CountInterruption(int)
{
    gInterruptions.fetch_add(1);
}

struct Waiter
{
    Semaphore semaphore;
    std::atomic<bool> returned{false};
    std::atomic<bool> result{false};
};

void* WaitOnce(void* data)
{
    Waiter* waiter = static_cast<Waiter*>(data);
    // The result is stored before the returned flag, so whoever sees the flag set also sees the
    // final result.
    waiter->result = waiter->semaphore.WaitForSignal();
    waiter->returned = true;
    return nullptr;
}

// Sleeping in the kernel (a semaphore wait or the retry sleep).
bool IsBlocked(ThreadId id)
{
    return ReadThreadStatField(id, 3) == "S";
}
}

TEST(Semaphore, SignalsGivenBeforeTheWaitsAreCounted)
{
    Semaphore semaphore;
    for (int i = 0; i < 3; ++i)
        semaphore.Signal();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(semaphore.WaitForSignal());
}

TEST(Semaphore, WaitReturnsOnlyAfterSignal)
{
    Waiter waiter;
    Thread thread;
    ASSERT_TRUE(thread.Run(WaitOnce, &waiter));
    ASSERT_TRUE(WaitUntil([&] { return IsBlocked(thread.GetThread().GetThreadId()); }));
    EXPECT_FALSE(waiter.returned);
    waiter.semaphore.Signal();
    thread.WaitForExit();
    EXPECT_TRUE(waiter.returned);
    EXPECT_TRUE(waiter.result);
}

TEST(Semaphore, AlertableWaitSurvivesInterruptionsBySignalHandlers)
{
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = CountInterruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: the blocked sem_wait fails with EINTR
    ASSERT_EQ(0, sigaction(SIGUSR1, &action, &previous));

    Waiter waiter;
    Thread thread;
    ASSERT_TRUE(thread.Run(WaitOnce, &waiter));
    // The id is already valid here, because Run returns only after the new thread has published
    // it.
    const ThreadId id = thread.GetThread().GetThreadId();
    const int kInterruptions = 5;
    gInterruptions = 0;
    for (int i = 0; i < kInterruptions; ++i)
    {
        ASSERT_TRUE(WaitUntil([&] { return IsBlocked(id); }));
        // The signal is aimed at the waiting thread; one sent to the whole process could be
        // handled by the test's own thread and interrupt no wait.
        ASSERT_EQ(0, syscall(SYS_tgkill, getpid(), id, SIGUSR1));
        // A second SIGUSR1 sent while one is still pending would merge with it, so each must be
        // counted before the next is sent.
        ASSERT_TRUE(WaitUntil([&] { return gInterruptions.load() == i + 1; }));
    }
    ASSERT_TRUE(WaitUntil([&] { return IsBlocked(id); }));
    EXPECT_FALSE(waiter.returned);
    waiter.semaphore.Signal();
    thread.WaitForExit();
    EXPECT_TRUE(waiter.returned);
    EXPECT_TRUE(waiter.result);
    sigaction(SIGUSR1, &previous, nullptr);
}
