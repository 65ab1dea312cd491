// The render loops' parallel sort against std::sort, and the jobs it may start by size.

#include "Runtime/Camera/RenderLoops/ParallelSort.h"

#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Jobs/TestFixtures/JobTestSupport.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
TEST(RenderLoopParallelSort, JobsGrowWithTheLogarithmUpToFour)
{
    // The counts sit on both sides of each step: 63 gives 5 - 5 = 0 and 64 gives 6 - 5 = 1. The
    // last one would give 35 without the clamp, and does not fit in 32 bits.
    const struct { size_t count; int jobs; } cases[] = {
        {0, 0}, {31, 0}, {63, 0}, {64, 1}, {127, 1}, {128, 2}, {255, 2}, {256, 3}, {511, 3}, {512, 4}, {100000, 4}, {size_t(1) << 40, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.jobs, ParallelSort::CalculateSlotLimit(c.count)) << c.count;
}

class RenderLoopParallelSortTest : public JobSystemTest
{
protected:
    // Objects with random keys of few values (so that ties reach the later keys) and their passes.
    void MakeObjects(size_t count, unsigned seed)
    {
        // A fixed seed makes a failing order reproducible.
        std::mt19937 random(seed);
        objects.resize(count);
        passes.clear();
        for (size_t i = 0; i < count; ++i)
        {
            RenderObjectEntry& entry = objects[i];
            // Fields not set below stay equal in all objects, so they cannot decide a comparison.
            std::memset(&entry, 0, sizeof(entry));
            entry.globalLayeringData = random() % 2;
            entry.queueIndex = static_cast<int16_t>(2000 + random() % 3);
            entry.sortDistance = -float(random() % 1000);
            entry.lightmapIndices = random() % 2;
            entry.staticBatchIndex = int(random() % 2);
            passes.push_back(ForwardPassEntry{nullptr, uint32_t(i), uint32_t(random() % 2) | (random() % 2 ? uint32_t(kForwardFirstPass) : 0u)});
        }
    }
    // The comparators keep a pointer to this storage, so they are built after MakeObjects has
    // resized it.
    std::vector<RenderObjectEntry> objects;
    std::vector<ForwardPassEntry> passes;
};

// The expected order is the same for every worker count here, including none.
INSTANTIATE_TEST_SUITE_P(Workers, RenderLoopParallelSortTest, ::testing::Values(0u, 1u, 7u));

TEST_P(RenderLoopParallelSortTest, GivesStdSortsOrderOnRandomKeys)
{
    // From 32 elements the sort takes its job path, 513 allows all four jobs, and 20000 exceeds
    // the 4096 from which threads may share a partition.
    for (size_t count : {size_t(0), size_t(1), size_t(31), size_t(32), size_t(64), size_t(513), size_t(20000)})
    {
        MakeObjects(count, static_cast<unsigned>(count) + 11u);
        // Neither sort is stable, so comparing position by position needs a comparator that leaves
        // no two of these entries tied.
        const ForwardOpaqueLess less{objects.data(), true};
        std::vector<ForwardPassEntry> expected = passes;
        std::sort(expected.begin(), expected.end(), less);
        JobFence fence = kNullJobGroupID;
        ParallelSort::Start(fence, passes.data(), passes.data() + passes.size(), less);
        // This holds even for 32 elements, whose job limit is 5 - 5 = 0, because the completion
        // job is scheduled regardless.
        if (count >= 32)
        {
            EXPECT_FALSE(fence.IsNull()) << count;       // the completion job holds the jobs' fences
        }
        SyncJobFence(fence);
        ASSERT_EQ(expected.size(), passes.size());
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(expected[i].objectIndex, passes[i].objectIndex) << count << " at " << i;
    }
}

TEST_P(RenderLoopParallelSortTest, ShortRangesAreSortedByTheCallerWithoutAJob)
{
    // One element below the job path: the range is already sorted when Start returns, so it is
    // read without a sync.
    MakeObjects(31, 5);
    JobFence fence = kNullJobGroupID;
    ParallelSort::Start(fence, passes.data(), passes.data() + passes.size(), ForwardTransparentLess{objects.data(), false});
    EXPECT_TRUE(fence.IsNull());
    EXPECT_TRUE(std::is_sorted(passes.begin(), passes.end(), ForwardTransparentLess{objects.data(), false}));
}
}
