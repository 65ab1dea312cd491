#include "Runtime/Jobs/HomeRanges.h"

#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::pair<size_t, size_t>> Ranges;

Ranges ClaimAll(HomeRanges& ranges, unsigned home)
{
    Ranges claimed;
    size_t first = 0;
    size_t last = 0;
    while (ranges.Claim(home, first, last))
        claimed.push_back({first, last});
    return claimed;
}
}

// The ranges are split over the parts in order, ranges * p / parts to ranges * (p + 1) / parts;
// a thread takes its own part's first, then those of the parts after it, wrapping round.
TEST(HomeRangesTest, AThreadTakesItsOwnPartFirstThenThePartsAfterIt)
{
    struct Case
    {
        size_t items, rangeSize;
        unsigned parts, home;
        Ranges claimed;
    };
    const Case cases[] = {
        // 40 items in five ranges of 8; two parts: ranges 0-1 and 2-4.
        {40, 8, 2, 1, {{16, 24}, {24, 32}, {32, 40}, {0, 8}, {8, 16}}},
        {40, 8, 2, 0, {{0, 8}, {8, 16}, {16, 24}, {24, 32}, {32, 40}}},
        // 10 items in ranges of 3 (the last of one item), one range a part.
        {10, 3, 4, 2, {{6, 9}, {9, 10}, {0, 3}, {3, 6}}},
        // One range and three parts: only the last part holds it.
        {5, 8, 3, 0, {{0, 5}}},
        // More parts than the most are held to it; a home past them wraps.
        {32, 1, 40, HomeRanges::kMaxParts + 1, {}},
        {0, 8, 2, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.items << " items, ranges of " << c.rangeSize << ", " << c.parts << " parts, home " << c.home);
        HomeRanges ranges;
        ranges.Reset(c.items, c.rangeSize, c.parts);
        const Ranges claimed = ClaimAll(ranges, c.home);
        if (c.parts > HomeRanges::kMaxParts)
        {
            // 32 ranges of one item over 16 parts of two: home 17 is part 1, items 2 and 3 first.
            EXPECT_EQ(HomeRanges::kMaxParts, ranges.GetPartCount());
            ASSERT_EQ(32u, claimed.size());
            EXPECT_EQ((std::pair<size_t, size_t>(2, 3)), claimed[0]);
            EXPECT_EQ((std::pair<size_t, size_t>(3, 4)), claimed[1]);
            EXPECT_EQ((std::pair<size_t, size_t>(4, 5)), claimed[2]);
            EXPECT_EQ((std::pair<size_t, size_t>(1, 2)), claimed[31]);
            continue;
        }
        EXPECT_EQ(c.claimed, claimed);
        size_t first = 0;
        size_t last = 0;
        EXPECT_FALSE(ranges.Claim(c.home, first, last)) << "every range was claimed";
    }
}

// With chunks, each part takes its share of every chunk, in order: the ranges of a chunk split over
// the parts as the ranges of a list of that chunk's items alone would be.
TEST(HomeRangesTest, ChunksAreSplitOverThePartsEachOnItsOwn)
{
    struct Case
    {
        size_t items, rangeSize;
        unsigned parts;
        size_t chunkSize;
        unsigned home;
        Ranges claimed;
    };
    const Case cases[] = {
        // 40 items in chunks of 16 (four ranges of 4) and a last chunk of 8 (two ranges): part 0
        // has ranges 0-1 of each whole chunk and range 0 of the last, part 1 the others.
        {40, 4, 2, 16, 0, {{0, 4}, {4, 8}, {16, 20}, {20, 24}, {32, 36}, {8, 12}, {12, 16}, {24, 28}, {28, 32}, {36, 40}}},
        {40, 4, 2, 16, 1, {{8, 12}, {12, 16}, {24, 28}, {28, 32}, {36, 40}, {0, 4}, {4, 8}, {16, 20}, {20, 24}, {32, 36}}},
        // Whole chunks only.
        {32, 4, 2, 16, 1, {{8, 12}, {12, 16}, {24, 28}, {28, 32}, {0, 4}, {4, 8}, {16, 20}, {20, 24}}},
        // Three parts of a chunk of four ranges of 2: one range, one, two.
        {24, 2, 3, 8, 2, {{4, 6}, {6, 8}, {12, 14}, {14, 16}, {20, 22}, {22, 24}, {0, 2}, {8, 10}, {16, 18}, {2, 4}, {10, 12}, {18, 20}}},
        // A last chunk of five items: a whole range and a short one, one for each part.
        {21, 4, 2, 8, 0, {{0, 4}, {8, 12}, {16, 20}, {4, 8}, {12, 16}, {20, 21}}},
        // A last chunk of one range, held by the last part alone.
        {20, 4, 2, 8, 0, {{0, 4}, {8, 12}, {4, 8}, {12, 16}, {16, 20}}},
        // A chunk longer than the list: one chunk, as without.
        {40, 8, 2, 64, 1, {{16, 24}, {24, 32}, {32, 40}, {0, 8}, {8, 16}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.items << " items, ranges of " << c.rangeSize << ", " << c.parts << " parts, chunks of "
                                        << c.chunkSize << ", home " << c.home);
        HomeRanges ranges;
        ranges.Reset(c.items, c.rangeSize, c.parts, c.chunkSize);
        EXPECT_EQ(c.claimed, ClaimAll(ranges, c.home));
        size_t first = 0;
        size_t last = 0;
        EXPECT_FALSE(ranges.Claim(c.home, first, last)) << "every range was claimed";
    }
}

// Threads claiming at once, from their own parts and from each other's, claim every item once.
TEST(HomeRangesTest, ThreadsClaimingAtOnceClaimEveryItemOnce)
{
    const size_t kItems = 10007;
    const unsigned kThreads = 4;
    std::vector<std::atomic<int>> claims(kItems);
    for (int round = 0; round < 20; ++round)
    {
        for (std::atomic<int>& c : claims)
            c.store(0);
        HomeRanges ranges;
        // Every other round in chunks of 144 items.
        ranges.Reset(kItems, 8, kThreads, round % 2 == 0 ? 0 : 144);
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // Thread 3 claims from part 0 too: two threads share one home.
                const unsigned home = t == 3 ? 0 : t;
                size_t first = 0;
                size_t last = 0;
                while (ranges.Claim(home, first, last))
                    for (size_t i = first; i < last; ++i)
                        claims[i]++;
            });
        for (std::thread& thread : threads)
            thread.join();
        size_t once = 0;
        for (const std::atomic<int>& c : claims)
            once += c.load() == 1 ? 1 : 0;
        ASSERT_EQ(kItems, once) << "round " << round;
    }
}

// The main thread's home is part 0; another thread keeps one home of parts 1 … parts - 1.
TEST(HomeRangesTest, TheMainThreadIsAtHomeInPartZeroAndAnotherThreadKeepsItsPart)
{
    ASSERT_TRUE(Thread::CurrentThreadIsMainThread());
    EXPECT_EQ(0u, HomeRanges::HomePartOfCallingThread(1));
    EXPECT_EQ(0u, HomeRanges::HomePartOfCallingThread(5));
    std::vector<unsigned> homes;
    std::thread other([&homes] {
        for (unsigned parts : {2u, 5u, 5u, 1u, 2u})
            homes.push_back(HomeRanges::HomePartOfCallingThread(parts));
    });
    other.join();
    ASSERT_EQ(5u, homes.size());
    EXPECT_EQ(1u, homes[0]) << "of two parts, every other thread's is part 1";
    EXPECT_GE(homes[1], 1u);
    EXPECT_LE(homes[1], 4u);
    EXPECT_EQ(homes[1], homes[2]) << "kept";
    EXPECT_EQ(0u, homes[3]) << "one part";
    EXPECT_EQ(1u, homes[4]);
}
