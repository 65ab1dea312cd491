#include "Runtime/Threads/AsymmetricFence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Waits for the condition, spinning first so that both sides of a round run at the same moment
// on an idle machine, then yielding so that a loaded one (or one slowed by a sanitizer) still
// gives every waiting thread its turn: the rounds stay few and short.
template <typename Condition>
void WaitFor(Condition condition)
{
    for (int spins = 0; !condition(); ++spins)
    {
        if (spins >= 2000)
            std::this_thread::yield();
    }
}

// One round of store-then-load on two threads started together, one with the light fence and
// one with the heavy one: in no round may both loads miss the other thread's store (the
// reordering the fences exist to stop; without them it shows within a few thousand rounds).
TEST(AsymmetricFence, LightAndHeavyFencesNeverLetBothLoadsMissTheOtherStore)
{
    const int kRounds = 3000;
    std::atomic<int> x{0}, y{0};
    std::atomic<int> go{0};
    std::atomic<int> finished{0};
    int seenByLight[2] = {0, 0};
    std::atomic<int> seenByHeavy{0};

    auto side = [&](bool light) {
        for (int r = 1; r <= kRounds; ++r)
        {
            WaitFor([&] { return go.load(std::memory_order_acquire) == r; });
            if (light)
            {
                x.store(r, std::memory_order_relaxed);
                AsymmetricLightFence();
                seenByLight[r & 1] = y.load(std::memory_order_relaxed);
            }
            else
            {
                y.store(r, std::memory_order_relaxed);
                AsymmetricHeavyFence();
                seenByHeavy.store(x.load(std::memory_order_relaxed), std::memory_order_relaxed);
            }
            finished.fetch_add(1, std::memory_order_acq_rel);
        }
    };
    std::thread lightThread(side, true);
    std::thread heavyThread(side, false);
    int bothMissed = 0;
    for (int r = 1; r <= kRounds; ++r)
    {
        go.store(r, std::memory_order_release);
        WaitFor([&] { return finished.load(std::memory_order_acquire) == 2 * r; });
        if (seenByLight[r & 1] != r && seenByHeavy.load(std::memory_order_relaxed) != r)
            ++bothMissed;
    }
    lightThread.join();
    heavyThread.join();
    EXPECT_EQ(0, bothMissed);
}
}
