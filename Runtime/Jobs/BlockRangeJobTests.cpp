/*
 * Checks the range arithmetic with small tables of inputs and expected results, and the packer
 * with two sources sharing a batch. The job count is tested through the function that takes the
 * worker count as an argument, so most cases need no job system. One test creates a real queue to
 * cover the path that asks for the count, and destroys it again.
 */
#include "Runtime/Jobs/BlockRangeJob.h"

#include "Runtime/Jobs/JobSystem.h"

#include <gtest/gtest.h>

// Each row lets a different bound decide. For 10000 items of at least 256, the items allow 40
// jobs: 7 workers hold that to 2 * 7 + 2 = 16, one worker to 4, and none to 1. With 127 workers
// both other bounds are far above the fixed cap of 16.
TEST(BlockRange, JobCountFollowsWorkersItemsAndTheCap)
{
    const struct { int items, minimum, workers, jobs; } cases[] = {
        {10000, 256, 7, 16}, {300, 256, 7, 2}, {10000, 256, 1, 4}, {10000, 256, 0, 1}, {1, 256, 7, 1}, {100000, 1, 127, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.jobs, CalculateBlockRangeJobCount(c.items, c.minimum, c.workers)) << c.items << "/" << c.minimum << "/" << c.workers;
    EXPECT_EQ(1, GetBlockRangeJobCount(10000, 256)) << "no main queue: no workers";
}

// Covers an uneven split, a split that needs fewer ranges than wanted (9 in 4, 1 in 5) and no
// items at all. rangesTotal must equal the count returned, not the count wanted.
TEST(BlockRange, SplitGivesEqualRangesAndAShorterLast)
{
    const struct { int items, wanted; std::vector<std::pair<uint32_t, uint32_t>> ranges; } cases[] = {
        {10, 4, {{0, 3}, {3, 3}, {6, 3}, {9, 1}}},
        {9, 4, {{0, 3}, {3, 3}, {6, 3}}},
        {1, 1, {{0, 1}}},
        {1, 5, {{0, 1}}},
        {0, 4, {}},
    };
    for (const auto& c : cases)
    {
        BlockRange ranges[16];
        const int count = SplitIntoBlockRanges(ranges, c.items, c.wanted);
        ASSERT_EQ(static_cast<int>(c.ranges.size()), count) << c.items << " in " << c.wanted;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(c.ranges[i].first, ranges[i].startIndex);
            EXPECT_EQ(c.ranges[i].second, ranges[i].rangeSize);
            EXPECT_EQ(static_cast<uint32_t>(count), ranges[i].rangesTotal);
        }
    }
}

TEST(BlockRange, ConfigureUsesTheMainQueueWorkers)
{
    CreateJobQueue("Tolva Job System", "Worker Thread", 7);
    // Room for the highest job count the calculation can return.
    BlockRange ranges[16];
    EXPECT_EQ(16, ConfigureBlockRanges(ranges, 10000, 256));
    // 10000 items over 16 jobs divide evenly into 625.
    EXPECT_EQ(625u, ranges[0].rangeSize);
    // Leaves no workers behind, which the job count test relies on when it expects a single job,
    // whatever order the tests run in.
    DestroyJobSystem();
}

TEST(BlockRange, PackSpreadsSourcesOverBatches)
{
    dynamic_array<BlockRangeBatch> batches;
    dynamic_array<SourceBlockRange> ranges;
    dynamic_array<uint32_t> sources;
    BlockRangePacker packer;
    packer.batches = &batches;
    packer.batchCapacity = 100;

    // 250 items fill two batches of 100 and put 50 in a third; the 30 of the next source fit in
    // the 50 places left there, so no fourth batch opens.
    const PackedBlockRanges first = PackBlockRanges(packer, 250, ranges, sources);
    const PackedBlockRanges second = PackBlockRanges(packer, 30, ranges, sources);
    EXPECT_EQ(0u, first.firstRange);
    EXPECT_EQ(3u, first.rangeCount);
    EXPECT_EQ(3u, second.firstRange);
    EXPECT_EQ(1u, second.rangeCount);

    const uint32_t expectedRanges[][2] = {{0, 100}, {100, 100}, {200, 50}, {0, 30}};
    const uint32_t expectedSources[] = {0, 0, 0, 1};
    ASSERT_EQ(4u, ranges.size());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expectedRanges[i][0], ranges[i].startIndex);
        EXPECT_EQ(expectedRanges[i][1], ranges[i].rangeSize);
        EXPECT_EQ(expectedSources[i], sources[i]);
    }
    // The third batch holds ranges 2 and 3, one from each source.
    const uint32_t expectedBatches[][2] = {{0, 1}, {1, 1}, {2, 2}};
    ASSERT_EQ(3u, batches.size());
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expectedBatches[i][0], batches[i].firstRange);
        EXPECT_EQ(expectedBatches[i][1], batches[i].rangeCount);
    }
    EXPECT_EQ(2, packer.batchIndex);
    EXPECT_EQ(2u, packer.sourceIndex);
}
