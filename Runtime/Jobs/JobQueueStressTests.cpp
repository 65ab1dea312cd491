/*
 * Stresses one queue from three threads at once, the test's own among them, each scheduling 300
 * for-each groups of random size, priority and dependency. Every job counts its run in its group's
 * record and checks that the group it depends on had completed. Each producer touches only its own
 * list and depends only on its own earlier groups, so the violation counter is the one thing the
 * producers share besides the queue. The totals are read after all producers have waited for their
 * groups and been joined.
 */
#include "Runtime/Jobs/TestFixtures/JobTestSupport.h"

#include <random>
#include <thread>

namespace
{
const int kProducers = 3;
const int kGroupsPerProducer = 300;
const unsigned kMaxJobsPerGroup = 16;

// One scheduled group of the stress run: how often each job ran, and whether it finished.
struct StressGroup
{
    std::atomic<int> runs[kMaxJobsPerGroup];
    std::atomic<int> completions{0};
    std::atomic<bool> done{false};
    StressGroup* dependency = nullptr;
    std::atomic<int>* violations = nullptr;
    unsigned jobCount = 0;

    static void Run(void* userData, unsigned index)
    {
        StressGroup* group = static_cast<StressGroup*>(userData);
        // The completion sets done before its group counts as finished, so a false value here
        // means this job started too early.
        if (group->dependency != nullptr && !group->dependency->done.load())
            group->violations->fetch_add(1);
        group->runs[index]++;
    }
    static void Complete(void* userData)
    {
        StressGroup* group = static_cast<StressGroup*>(userData);
        group->completions++;
        group->done = true;
    }
};

// Schedules groups with random sizes, priorities and dependencies on its own earlier groups,
// waits for some of them on the way and for all at the end.
void Produce(JobQueue& queue, std::vector<StressGroup>& groups, std::atomic<int>& violations, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<JobGroupID> ids(groups.size(), kNullJobGroupID);
    for (size_t i = 0; i < groups.size(); ++i)
    {
        StressGroup& group = groups[i];
        group.violations = &violations;
        group.jobCount = 1 + random() % kMaxJobsPerGroup;
        // All 16 counters are cleared, not just the first jobCount, because the final check reads
        // them all.
        for (std::atomic<int>& run : group.runs)
            run = 0;
        JobGroupID dependency = kNullJobGroupID;
        if (i > 0 && random() % 2 == 0)
        {
            // Picks one of up to eight groups just before this one: for i = 3 the remainder is 0
            // to 2, giving 2 down to 0, so the index never wraps below zero.
            const size_t on = i - 1 - random() % std::min<size_t>(i, 8);
            group.dependency = &groups[on];
            dependency = ids[on];
        }
        const JobQueue::JobQueuePriority priority = random() % 3 == 0 ? JobQueue::kHighJobPriority : JobQueue::kNormalJobPriority;
        ids[i] = queue.ScheduleJobsForEach(StressGroup::Run, &group, group.jobCount, StressGroup::Complete, dependency, priority);
        if (random() % 10 == 0)
            queue.WaitForJobGroup(ids[random() % (i + 1)], false);
    }
    // Jobs hold pointers into groups and violations, which the test owns, so none may be left
    // running on return.
    for (const JobGroupID& id : ids)
        queue.WaitForJobGroup(id, false);
}
}

class JobQueueStressTest : public JobQueueTest
{
};

INSTANTIATE_TEST_SUITE_P(Workers, JobQueueStressTest, ::testing::Values(0u, 1u, 7u));

TEST_P(JobQueueStressTest, SchedulingStealingAndWaitingFromSeveralThreads)
{
    std::vector<std::vector<StressGroup>> groups(kProducers);
    // Each list gets its full size here and is never resized, which keeps the record addresses
    // handed to jobs valid.
    for (std::vector<StressGroup>& list : groups)
        list = std::vector<StressGroup>(kGroupsPerProducer);
    std::atomic<int> violations{0};

    std::vector<std::thread> producers;
    for (int p = 1; p < kProducers; ++p)
        producers.emplace_back([&, p] { Produce(Queue(), groups[p], violations, 1234u + p); });
    Produce(Queue(), groups[0], violations, 1234u);
    for (std::thread& producer : producers)
        producer.join();

    EXPECT_EQ(0, violations.load());
    int wrongRuns = 0;
    int wrongCompletions = 0;
    for (const std::vector<StressGroup>& list : groups)
        for (const StressGroup& group : list)
        {
            wrongCompletions += group.completions.load() != 1;
            // With jobCount 5, indices 0 to 4 must have run once and 5 to 15 never.
            for (unsigned j = 0; j < kMaxJobsPerGroup; ++j)
                wrongRuns += group.runs[j].load() != (j < group.jobCount ? 1 : 0);
        }
    EXPECT_EQ(0, wrongRuns);
    EXPECT_EQ(0, wrongCompletions);
}
