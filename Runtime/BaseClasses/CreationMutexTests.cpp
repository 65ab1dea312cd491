#include "Runtime/BaseClasses/CreationMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
TEST(CreationMutex, TheHolderReentersAndOtherThreadsWaitForItsLastRelease)
{
    CreationMutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock()); // the holder again: a second level
    bool takenWhileHeld = true;
    std::thread([&] { takenWhileHeld = mutex.TryLock(); }).join();
    EXPECT_FALSE(takenWhileHeld);

    mutex.Unlock(); // one level left
    std::thread([&] { takenWhileHeld = mutex.TryLock(); }).join();
    EXPECT_FALSE(takenWhileHeld);

    // A thread that blocks in Lock (long enough, mostly, to sleep on the word) takes the lock at
    // the last release.
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        mutex.Lock();
        taken.store(true);
        mutex.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken.load());
    mutex.Unlock();
    waiter.join();
    EXPECT_TRUE(taken.load());

    bool takenWhenFree = false;
    std::thread([&] {
        takenWhenFree = mutex.TryLock();
        if (takenWhenFree)
            mutex.Unlock();
    }).join();
    EXPECT_TRUE(takenWhenFree);
}

// Threads that hold the lock two levels deep, and now and then long enough for the others to
// sleep, never overlap: a counter changed without atomics under it ends at the sum.
TEST(CreationMutex, HoldersNeverOverlap)
{
    CreationMutex mutex;
    const int kThreads = 4;
    const int kRounds = 2000;
    long counter = 0;
    int inside = 0;
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
            {
                mutex.Lock();
                mutex.Lock();
                if (++inside != 1)
                    overlaps.fetch_add(1);
                ++counter;
                if ((round + t) % 500 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --inside;
                mutex.Unlock();
                mutex.Unlock();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, overlaps.load());
    EXPECT_EQ(long(kThreads) * kRounds, counter);
}
}
