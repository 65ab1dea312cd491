#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

TEST(RealtimeClock, ElapsedNeverDecreasesAndStartsNearZero)
{
    double previous = ElapsedRealtimeSeconds();
    EXPECT_GE(previous, 0.0);
    for (int i = 0; i < 10000; ++i)
    {
        const double now = ElapsedRealtimeSeconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(RealtimeClock, ElapsedAdvancesWhileWallClockAdvances)
{
    // Wait on the calendar clock (no sleep): once a whole second has passed there, the
    // monotonic clock must have moved by most of a second too.
    const double begin = ElapsedRealtimeSeconds();
    const int64_t epoch = GetTimeSinceEpoch();
    while (GetTimeSinceEpoch() < epoch + 2)
        std::this_thread::yield();
    EXPECT_GT(ElapsedRealtimeSeconds() - begin, 0.5);
}

TEST(RealtimeClock, ConcurrentCallsShareOneStart)
{
    const double before = ElapsedRealtimeSeconds();
    std::atomic<bool> wentBack(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            double previous = ElapsedRealtimeSeconds();
            for (int i = 0; i < 2000; ++i)
            {
                const double now = ElapsedRealtimeSeconds();
                if (now < previous || now < before)
                    wentBack = true;
                previous = now;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(wentBack.load());
}

TEST(RealtimeClock, TimeSinceEpochMatchesCalendarTime)
{
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const int64_t ours = GetTimeSinceEpoch();
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(ours, before);
    EXPECT_LE(ours, after);
    // Past 2020-01-01: a sane 64-bit seconds count, not milliseconds or a truncated value.
    EXPECT_GT(ours, int64_t(1577836800));
    EXPECT_LT(ours, int64_t(1577836800) * 100);
}
