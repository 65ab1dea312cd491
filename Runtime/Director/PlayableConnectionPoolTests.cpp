/*
 * Checks what the connection pool promises its callers: records come back empty through a free
 * list, dry buckets double on Refill, Grow carries the contents along, and the counts hold across
 * threads. Each test builds its own pool, so its counts start from zero.
 */
#include "Runtime/Director/PlayableConnections.h"


#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(PlayableConnectionPool, TakenRecordsComeBackThroughTheFreeList)
{
    PlayableConnectionPool pool;
    PlayableConnections* first = pool.Take(2);
    EXPECT_EQ(2, first->bucket);
    EXPECT_EQ(16u, first->inputs.capacity());
    EXPECT_EQ(16u, first->outputs.capacity());
    EXPECT_EQ(1, pool.AllocatedCount(2));
    EXPECT_EQ(1, pool.InUseCount(2));
    // Taking from an empty free list allocates a record and also asks for a refill.
    EXPECT_TRUE(pool.NeedsRefill());
    first->inputs.push_back({ 0.5f, nullptr });
    pool.Give(first);
    EXPECT_EQ(0, pool.InUseCount(2));
    PlayableConnections* again = pool.Take(2);
    EXPECT_EQ(first, again);
    EXPECT_TRUE(again->inputs.empty()) << "handed out empty";
    EXPECT_EQ(1, pool.AllocatedCount(2));
    pool.Give(again);
}

// A bucket that ran dry gets as many records again as it allocated; full buckets and untouched
// ones get none.
TEST(PlayableConnectionPool, RefillDoublesTheBucketsThatRanDry)
{
    PlayableConnectionPool pool;
    std::vector<PlayableConnections*> taken;
    for (int i = 0; i < 3; ++i)
        taken.push_back(pool.Take(0));
    PlayableConnections* spare = pool.Take(1);
    pool.Give(spare);
    pool.Refill();
    EXPECT_FALSE(pool.NeedsRefill());
    // Three records were allocated and all are out, so Refill adds three more.
    EXPECT_EQ(6, pool.AllocatedCount(0));
    EXPECT_EQ(1, pool.AllocatedCount(1)) << "its free list was not empty";
    EXPECT_EQ(0, pool.AllocatedCount(3));
    for (int i = 0; i < 3; ++i)
        taken.push_back(pool.Take(0));
    EXPECT_EQ(6, pool.AllocatedCount(0)) << "the refilled records are used first";
    // These takes used up the free list but none found it empty, so no refill is asked for yet.
    EXPECT_FALSE(pool.NeedsRefill());
    for (PlayableConnections* record : taken)
        pool.Give(record);
}

TEST(PlayableConnectionPool, GrowMovesToTheNextBucketAndDoublesTheLast)
{
    PlayableConnectionPool pool;
    PlayableConnections* record = pool.Take(0);
    record->inputs.push_back({ 0.25f, nullptr });
    record->outputs.push_back({ 0.0f, kPlayerSentinel });
    // The old record is back in the pool after this, so only grown may be used.
    PlayableConnections* grown = pool.Grow(record);
    EXPECT_EQ(1, grown->bucket);
    // A mismatch ends the test here, before inputs[0] is read.
    ASSERT_EQ(1u, grown->inputs.size());
    EXPECT_EQ(0.25f, grown->inputs[0].weight);
    EXPECT_EQ(kPlayerSentinel, grown->outputs[0].playable);
    EXPECT_EQ(0, pool.InUseCount(0));
    pool.Give(grown);

    PlayableConnections* last = pool.Take(4);
    // The last bucket has no next one, so the same record comes back with a larger array.
    EXPECT_EQ(last, pool.Grow(last));
    EXPECT_EQ(128u, last->inputs.capacity());
    pool.Give(last);
}

// Records taken and given on many threads at once keep the counts right (run under TSan too).
TEST(PlayableConnectionPool, ThreadsTakeAndGiveAtOnce)
{
    PlayableConnectionPool pool;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&pool, t] {
            for (int i = 0; i < 500; ++i)
                pool.Give(pool.Take((t + i) % PlayableConnectionPool::kBucketCount));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int bucket = 0; bucket < PlayableConnectionPool::kBucketCount; ++bucket)
    {
        EXPECT_EQ(0, pool.InUseCount(bucket));
        // A thread holds one record at a time, so four threads need at most four per bucket; the
        // exact number depends on timing.
        EXPECT_LE(pool.AllocatedCount(bucket), 4);
    }
}
