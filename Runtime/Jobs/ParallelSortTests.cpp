/*
 * Checks the job limit against fixed values and the sort against std::sort, over many sizes, input
 * shapes and worker counts. The sorts run on the main queue that the fixture creates, and the
 * range is read after its fence is synced. The test without workers reads it earlier, which works
 * because 63 elements start no sort job.
 */
#include "Runtime/Jobs/ParallelSort.h"

#include "Runtime/Jobs/TestFixtures/JobTestSupport.h"

#include <random>
#include <string>
#include <vector>

namespace
{
enum Shape { kRandom, kSorted, kReversed, kEqual, kFewValues, kOrganPipe };

// The same seed gives the same values, so a failing case can be repeated.
std::vector<int> MakeInput(size_t count, Shape shape, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<int> values(count);
    for (size_t i = 0; i < count; ++i)
    {
        switch (shape)
        {
        case kRandom: values[i] = static_cast<int>(random()); break;
        case kSorted: values[i] = static_cast<int>(i); break;
        case kReversed: values[i] = static_cast<int>(count - i); break;
        case kEqual: values[i] = 7; break;
        case kFewValues: values[i] = static_cast<int>(random() % 4); break;
        // Rises, then falls: six elements give 0 1 2 3 2 1.
        case kOrganPipe: values[i] = static_cast<int>(i < count / 2 ? i : count - i); break;
        }
    }
    return values;
}

struct Record
{
    int key;
    int payload;
};
}

class ParallelSortTest : public JobSystemTest
{
};

// With 0 workers every partition stays serial and queued jobs wait for the sync; 1 and 7 workers
// allow partitions in 2 and 8 chunks.
INSTANTIATE_TEST_SUITE_P(Workers, ParallelSortTest, ::testing::Values(0u, 1u, 7u));

// Without workers nothing but the caller can run before the fence is synced.
class ParallelSortWithoutWorkersTest : public JobSystemTest
{
};

INSTANTIATE_TEST_SUITE_P(NoWorkers, ParallelSortWithoutWorkersTest, ::testing::Values(0u));

TEST(ParallelSort, MaxJobsGrowWithTheLogarithmThenWithTheSize)
{
    // At 90000 the logarithm decides, 16 - 5 = 11 against 90000 / 8192 = 10; at 100000 the size
    // does, 12 against 11. The last two cases reach the cap of 128.
    const struct { size_t count; int jobs; } cases[] = {
        {0, 0}, {1, 0}, {63, 0}, {64, 1}, {127, 1}, {128, 2}, {256, 3}, {511, 3}, {512, 4}, {90000, 11}, {100000, 12},
        {1000000, 122}, {1 << 30, 128}, {size_t(1) << 40, 128},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.jobs, CalculateParallelSortMaxJobs(c.count)) << c.count;
}

TEST_P(ParallelSortTest, GivesTheSameOrderAsStdSort)
{
    // 31 to 33 surround the insertion sort limit of 32, and 63 and 64 the first size that may
    // start a job. Only 300000 reaches the chunk minimum of 131072.
    const size_t sizes[] = {0, 1, 2, 31, 32, 33, 63, 64, 65, 100, 1000, 100000, 300000}; // the last partitions in chunks
    const Shape shapes[] = {kRandom, kSorted, kReversed, kEqual, kFewValues, kOrganPipe};
    for (size_t size : sizes)
        for (Shape shape : shapes)
        {
            std::vector<int> values = MakeInput(size, shape, static_cast<unsigned>(size * 7 + shape));
            std::vector<int> expected = values;
            std::sort(expected.begin(), expected.end());
            JobFence fence = kNullJobGroupID;
            SortMultiThreaded(fence, values.data(), values.data() + values.size());
            EXPECT_FALSE(fence.IsNull()) << "the completion job frees the context";
            SyncJobFence(fence);
            EXPECT_EQ(expected, values) << size << " elements of shape " << shape;
        }
}

TEST_P(ParallelSortTest, UsesTheGivenComparison)
{
    std::vector<Record> records(5000);
    std::mt19937 random(42);
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = {static_cast<int>(random() % 1000), static_cast<int>(i)};
    JobFence fence = kNullJobGroupID;
    SortMultiThreaded(fence, records.data(), records.data() + records.size(),
                      [](const Record& a, const Record& b) { return a.key > b.key; });
    SyncJobFence(fence);
    // 5000 records share at most 1000 keys and the sort is not stable, so only the key order is
    // checked, not the payloads.
    for (size_t i = 1; i < records.size(); ++i)
        ASSERT_GE(records[i - 1].key, records[i].key) << i;
}

TEST_P(ParallelSortWithoutWorkersTest, SmallRangeIsSortedByTheCallerAlone)
{
    // 63 is the largest count with a job limit of 0, so each side stays with the caller.
    std::vector<int> values = MakeInput(63, kRandom, 3);
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    JobFence fence = kNullJobGroupID;
    SortMultiThreaded(fence, values.data(), values.data() + values.size());
    EXPECT_EQ(expected, values);
    // The completion job is still queued: no worker can run it before the sync below, which also
    // lets it free the context.
    EXPECT_FALSE(IsJobFenceDone(fence));
    SyncJobFence(fence);
}

TEST_P(ParallelSortTest, PendingFenceIsSyncedFirst)
{
    std::atomic<int> runs{0};
    JobFence fence = kNullJobGroupID;
    ScheduleJobWithFence(fence, [](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &runs);
    // A copy is needed because the sort puts its own completion job into the fence.
    const JobGroupID earlier = fence;
    std::vector<int> values = MakeInput(1000, kReversed, 0);
    SortMultiThreaded(fence, values.data(), values.data() + values.size());
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(earlier));
    EXPECT_EQ(1, runs.load());
    SyncJobFence(fence);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}
