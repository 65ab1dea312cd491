/*
 * Checks re-entry, exclusion between threads and the scoped lock. Because the lock lets its holder
 * back in, exclusion can only be seen from a second thread, so the first test starts a helper
 * thread for each such probe and the second lets four threads contend for one counter.
 */
#include "Runtime/Threads/Mutex.h"

#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

namespace
{
struct TryLockProbe
{
    Mutex* mutex;
    bool taken;
};

// TryLock from another thread, releasing at once when taken.
bool TryLockFromAnotherThread(Mutex& mutex)
{
    TryLockProbe probe = {&mutex, false};
    Thread thread;
    thread.Run(
        [](void* data) -> void* {
            TryLockProbe* p = static_cast<TryLockProbe*>(data);
            p->taken = p->mutex->TryLock();
            if (p->taken)
                p->mutex->Unlock();
            return nullptr;
        },
        &probe);
    // The probe lives on this stack, so the join has to come before the result is read and the
    // function returns.
    thread.WaitForExit();
    return probe.taken;
}
}

TEST(Mutex, IsReentrantForItsHolderAndExcludesOtherThreads)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Lock();
    EXPECT_FALSE(TryLockFromAnotherThread(mutex));
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_FALSE(TryLockFromAnotherThread(mutex)); // still held once
    mutex.Unlock();
    EXPECT_TRUE(TryLockFromAnotherThread(mutex));
}

TEST(Mutex, AutoLockGuardsACounterSharedByFourThreads)
{
    struct Shared
    {
        Mutex mutex;
        long counter = 0;
    } shared;
    const int kThreads = 4;
    const int kIncrements = 20000;
    Thread threads[kThreads];
    for (Thread& thread : threads)
        ASSERT_TRUE(thread.Run(
            [](void* data) -> void* {
                Shared* s = static_cast<Shared*>(data);
                for (int i = 0; i < kIncrements; ++i)
                {
                    Mutex::AutoLock lock(s->mutex);
                    // The load and the store are separate steps: without the lock two threads
                    // could read the same value and lose an increment, leaving the total below 4 *
                    // 20000 = 80000.
                    s->counter = s->counter + 1;
                }
                return nullptr;
            },
            &shared));
    for (Thread& thread : threads)
        thread.WaitForExit();
    EXPECT_EQ(long(kThreads) * kIncrements, shared.counter);
}
