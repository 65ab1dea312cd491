/*
 * Checks that CullingBlocks covers a range exactly once and cuts it at the expected places, with
 * the test parameter set to 0, 3 and 8. RecordBlock, the work function, notes what ran in a
 * Record, and the tests read it after Run has returned.
 */
#include "Runtime/Camera/Culling/CullingBlocks.h"

#include "Runtime/Jobs/TestFixtures/JobTestSupport.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
// Per item, how often it was run; per block, its range and whether the main thread ran it.
struct Record
{
    std::vector<std::atomic<int>> runs;
    std::vector<int> firsts, ends;
    std::atomic<int> onMainThread{0};

    // The -1 marks a block that has not run, since no real range starts or ends there.
    Record(int items, int blocks) : runs(size_t(items)), firsts(size_t(blocks), -1), ends(size_t(blocks), -1) {}
};

void RecordBlock(void* userData, int block, int first, int end)
{
    Record& record = *static_cast<Record*>(userData);
    // Plain ints suffice here because two different blocks write to different elements.
    record.firsts[size_t(block)] = first;
    record.ends[size_t(block)] = end;
    for (int i = first; i < end; ++i)
        record.runs[size_t(i)]++;
    if (Thread::CurrentThreadIsMainThread())
        record.onMainThread++;
}

class CullingBlocksTest : public JobSystemTest
{
};

TEST_P(CullingBlocksTest, EveryItemRunsOnceInBlocksOfTheGivenSize)
{
    struct Case
    {
        int items, blockSize, jobs;
        std::vector<int> ends;     // of each block, in order
    };
    const Case cases[] = {
        {0, 256, 4, {}},
        {1, 256, 4, {1}},
        {256, 256, 4, {256}},
        {1000, 256, 16, {256, 512, 768, 1000}},
        {10, 3, 1, {3, 6, 9, 10}},
    };
    for (const Case& c : cases)
    {
        Record record(c.items, static_cast<int>(c.ends.size()));
        CullingBlocks blocks(c.items, c.blockSize, RecordBlock, &record);
        // This must stop the test on a mismatch: the Record has room for just the expected blocks,
        // and RecordBlock indexes it by block number.
        ASSERT_EQ(static_cast<int>(c.ends.size()), blocks.GetBlockCount()) << c.items;
        blocks.Run(c.jobs);
        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ(1, record.runs[size_t(i)].load()) << c.items << " item " << i;
        for (size_t b = 0; b < c.ends.size(); ++b)
        {
            EXPECT_EQ(static_cast<int>(b) * c.blockSize, record.firsts[b]) << c.items << " block " << b;
            EXPECT_EQ(c.ends[b], record.ends[b]) << c.items << " block " << b;
        }
    }
}

TEST_P(CullingBlocksTest, OneJobOrNoWorkersRunEverythingOnTheCallingThread)
{
    Record record(1000, 4);
    CullingBlocks blocks(1000, 256, RecordBlock, &record);
    // Parameter 0 asks for 16 jobs, the others for one; either way all four blocks (1000 items by
    // 256) belong to the caller.
    blocks.Run(GetParam() == 0 ? 16 : 1);
    EXPECT_EQ(4, record.onMainThread.load());
}

INSTANTIATE_TEST_SUITE_P(Workers, CullingBlocksTest, ::testing::Values(0u, 3u, 8u));
}
