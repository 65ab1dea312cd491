/*
 * Runs the fence functions, JobBatchDispatcher and JobSet against a live queue and checks order,
 * counts and what the fences name. Most cases repeat for 0, 1 and 7 workers; with 0, jobs run only
 * inside the test thread's own waits. The jobs write to atomics and records on the test's stack,
 * so fences are synced before those go out of scope, and checks placed before a sync must hold
 * whether or not a worker was quicker.
 */
#include "Runtime/Jobs/TestFixtures/JobTestSupport.h"

#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobSet.h"
#include "Runtime/Logging/LogCapture.h"

namespace
{
void CountJob(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

// Each job checks that the job before it in the sequence has run.
struct Sequence
{
    std::atomic<int> next{0};
    std::atomic<int> outOfOrder{0};
};
struct Step
{
    Sequence* sequence;
    int index;
    static void Run(void* userData)
    {
        Step* step = static_cast<Step*>(userData);
        // If step 2 ran straight after step 0, next would be 1 and this would count an error; step
        // 1 would then find 2 and count another.
        if (step->sequence->next.load() != step->index)
            step->sequence->outOfOrder++;
        step->sequence->next++;
    }
};
}

INSTANTIATE_TEST_SUITE_P(Workers, JobSystemTest, ::testing::Values(0u, 1u, 7u));

TEST_P(JobSystemTest, EmptyFenceIsDoneAndSyncsAtOnce)
{
    JobFence fence = kNullJobGroupID;
    EXPECT_TRUE(IsJobFenceDone(fence));
    SyncJobFence(fence);
    EXPECT_TRUE(fence.IsNull());
}

TEST_P(JobSystemTest, SchedulingIntoAFenceWaitsForWhatItNames)
{
    std::atomic<int> runs{0};
    JobFence fence = kNullJobGroupID;
    ScheduleJobWithFence(fence, CountJob, &runs);
    // Keeps the first ID, which the next call replaces. It stays testable if the record is reused:
    // a new record's first ID has version 2, and the record then stands at 2 or more, neither
    // pending (0) nor running (1).
    const JobGroupID first = fence;
    ScheduleJobWithFence(fence, CountJob, &runs);
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(first));
    // At least 1, not exactly 1: a worker may already have run the second job.
    EXPECT_GE(runs.load(), 1);
    SyncJobFence(fence);
    EXPECT_EQ(2, runs.load());
    EXPECT_TRUE(fence.IsNull());
}

TEST_P(JobSystemTest, DependentFencesRunInOrder)
{
    Sequence sequence;
    Step steps[4] = {{&sequence, 0}, {&sequence, 1}, {&sequence, 2}, {&sequence, 3}};
    JobFence a = kNullJobGroupID, b = kNullJobGroupID, c = kNullJobGroupID;
    ScheduleJobWithFence(a, Step::Run, &steps[0]);
    // High priority skips the queue: if the first group is still pending, scheduling this one
    // claims it, parks this job on it and pushes the first job onto the ready stack.
    ScheduleJobWithFenceDepends(b, Step::Run, &steps[1], a, JobQueue::kHighJobPriority);
    const JobBatchItem last[] = {{Step::Run, &steps[2]}};
    ScheduleJobBatchDepends(c, last, 1, b);
    JobFence d = kNullJobGroupID;
    // The flag drops only the default dependency; the explicit one on c still holds.
    ScheduleForEachJobWithFenceDepends(d, [](void* data, unsigned) { Step::Run(data); }, &steps[3], 1, c, nullptr,
                                       kJobNoDefaultDependency);
    SyncJobFence(d);
    EXPECT_EQ(4, sequence.next.load());
    EXPECT_EQ(0, sequence.outOfOrder.load());
    // These groups have finished, as d came after them all. With no workers each wait also removes
    // one entry from the head of the queue.
    SyncJobFence(a);
    SyncJobFence(b);
    SyncJobFence(c);
}

TEST_P(JobSystemTest, BatchOfDifferentJobs)
{
    // One counter per item, so that a job given another item's user data shows; a shared total
    // would still be 3.
    std::atomic<int> counters[3] = {{0}, {0}, {0}};
    const JobBatchItem items[] = {{CountJob, &counters[0]}, {CountJob, &counters[1]}, {CountJob, &counters[2]}};
    JobFence fence = kNullJobGroupID;
    ScheduleJobBatch(fence, items, 3);
    SyncJobFence(fence);
    for (std::atomic<int>& counter : counters)
        EXPECT_EQ(1, counter.load());

    // An empty batch leaves the fence as it was, without waiting.
    JobFence held = kNullJobGroupID;
    ScheduleJobWithFence(held, CountJob, &counters[0]);
    const JobFence before = held;
    ScheduleJobBatch(held, items, 0);
    // Both parts are compared, since a recycled group record keeps its address and differs only in
    // version.
    EXPECT_EQ(before.group, held.group);
    EXPECT_EQ(before.version, held.version);
    SyncJobFence(held);
}

TEST_P(JobSystemTest, ForEachReturnsTheFenceVersion)
{
    ForEachRecord record(100);
    JobFence fence = kNullJobGroupID;
    const uint32_t version = ScheduleForEachJobWithFence(fence, ForEachRecord::Run, &record, 100, ForEachRecord::Complete);
    // Compared before the sync, which empties the fence.
    EXPECT_EQ(fence.version, version);
    SyncJobFence(fence);
    EXPECT_TRUE(record.RanEachOnce());
    EXPECT_EQ(1, record.completions.load());
}

TEST_P(JobSystemTest, DefaultDependencyIsTheAnyGroupUnlessTheFlagSaysNone)
{
    const JobGroupID any = GetJobQueue().GetAnyJobGroupID();
    EXPECT_EQ(any.group, GetDefaultJobDependency(0).group);
    EXPECT_EQ(any.group, GetDefaultJobDependency(JobQueue::kHighJobPriority).group);
    EXPECT_TRUE(GetDefaultJobDependency(kJobNoDefaultDependency | JobQueue::kHighJobPriority).IsNull());
    // The flags are 2 | 1 = 3, and removing the dependency bit leaves 1, the high priority.
    EXPECT_EQ(JobQueue::kHighJobPriority, GetJobPriorityFromFlags(kJobNoDefaultDependency | JobQueue::kHighJobPriority));
}

TEST_P(JobSystemTest, DispatcherSchedulesItsChainAtTheLimit)
{
    std::atomic<int> runs{0};
    // One fence per job, because collecting into a fence first syncs what it names.
    std::vector<JobFence> fences(65, kNullJobGroupID);
    {
        JobBatchDispatcher dispatcher(0, 64);
        for (int i = 0; i < 64; ++i)
            dispatcher.ScheduleJob(fences[i], CountJob, &runs);
        // The 64th job reached the limit, so the chain went out without a call to Schedule; the
        // 65th starts a new chain.
        EXPECT_EQ(0, dispatcher.GetCollectedJobCount());
        dispatcher.ScheduleJob(fences[64], CountJob, &runs);
        EXPECT_EQ(1, dispatcher.GetCollectedJobCount());
        for (int i = 0; i < 64; ++i)
            SyncJobFence(fences[i]);
        // Exactly 64: the last job is still held by the dispatcher, where no worker can find it.
        EXPECT_EQ(64, runs.load());
        dispatcher.Schedule();
    }
    SyncJobFence(fences[64]);
    EXPECT_EQ(65, runs.load());
}

TEST_P(JobSystemTest, DispatcherWithoutLimitHoldsJobsUntilSchedule)
{
    std::atomic<int> runs{0};
    JobFence first = kNullJobGroupID, second = kNullJobGroupID;
    JobBatchDispatcher dispatcher(kJobNoDefaultDependency, -1);
    dispatcher.ScheduleJob(first, CountJob, &runs);
    dispatcher.ScheduleJobDepends(second, CountJob, &runs, first);
    EXPECT_EQ(2, dispatcher.GetCollectedJobCount());
    // A collected group already has a valid ID and counts as pending, which is why the second job
    // could name it as its dependency.
    EXPECT_FALSE(IsJobFenceDone(first));
    if (GetParam() == 0)
    {
        EXPECT_FALSE(ExecuteOneJobQueueJob()) << "nothing is on the queue yet";
    }
    dispatcher.Schedule();
    // With no workers this sync runs both jobs: the second is parked on the first, whose job goes
    // to the ready stack, and the wait takes them from there in turn.
    SyncJobFence(second);
    SyncJobFence(first);
    EXPECT_EQ(2, runs.load());
}

TEST_P(JobSystemTest, DispatcherDefaultLimitIsTheWorkerCount)
{
    std::atomic<int> runs{0};
    JobFence fence = kNullJobGroupID;
    JobBatchDispatcher dispatcher;
    dispatcher.ScheduleJob(fence, CountJob, &runs);
    // The limit is 1 for 0 or 1 workers, so the single job goes out at once and 0 remain; with 7
    // it stays collected.
    EXPECT_EQ(GetParam() > 1 ? 1 : 0, dispatcher.GetCollectedJobCount());
    dispatcher.Schedule();
    SyncJobFence(fence);
    EXPECT_EQ(1, runs.load());
}

TEST_P(JobSystemTest, JobSetFenceCompletesAfterEveryGroup)
{
    ForEachRecord records[3] = {ForEachRecord(10), ForEachRecord(200), ForEachRecord(1)};
    JobFence set = kNullJobGroupID;
    JobSet::Create(set, 3);
    ASSERT_NE(nullptr, JobSet::FromFence(set));
    EXPECT_EQ(3, JobSet::FromFence(set)->GetCapacity());
    for (ForEachRecord& record : records)
        JobSet::AddForEachJobDepends(set, ForEachRecord::Run, &record, static_cast<int>(record.runs.size()),
                                     kNullJobGroupID, ForEachRecord::Complete);
    EXPECT_EQ(3, JobSet::FromFence(set)->GetCount());
    JobSet::Schedule(set);
    // Only the set's fence is synced, so the checks below pass only if it stands for all three
    // groups.
    SyncJobFence(set);
    for (ForEachRecord& record : records)
    {
        EXPECT_TRUE(record.RanEachOnce());
        EXPECT_EQ(1, record.completions.load());
    }
}

// Captures the log to count reports. The capture starts before the queue is created and ends after
// it is destroyed, so it spans the queue's whole life.
class JobSetOverflowTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        CreateJobQueue("Tolva Job System", "Worker Thread", 2);
    }
    void TearDown() override
    {
        DestroyJobSystem();
        LogCapture::TearDown();
    }
};

TEST_F(JobSetOverflowTest, AddingPastTheCapacityIsReportedAndStillRuns)
{
    ForEachRecord records[3] = {ForEachRecord(5), ForEachRecord(5), ForEachRecord(5)};
    JobFence set = kNullJobGroupID;
    JobSet::Create(set, 1);
    for (ForEachRecord& record : records)
        JobSet::AddForEachJobDepends(set, ForEachRecord::Run, &record, 5, kNullJobGroupID, ForEachRecord::Complete);
    EXPECT_EQ(1, JobSet::FromFence(set)->GetCount());
    JobSet::Schedule(set);
    SyncJobFence(set);
    for (ForEachRecord& record : records)
        EXPECT_TRUE(record.RanEachOnce());
    int asserts = 0;
    for (const Line& line : s_Console)
        asserts += line.text.find("JobSet is full") != std::string::npos;
    // Capacity 1 takes the first group; the second and third additions each report once.
    EXPECT_EQ(2, asserts);
}

namespace
{
// A job that waits, from inside itself, for a chain scheduled before it with no dependency
// between them: it helps the chain along on whichever thread runs it.
struct WaitingJob
{
    JobFence chain;
    std::atomic<int>* runs;
    int seenAfterWait;
    static void Run(void* userData)
    {
        WaitingJob* job = static_cast<WaitingJob*>(userData);
        // Syncs a copy, so the job leaves the chain ID in the shared struct untouched.
        JobFence chain = job->chain;
        SyncJobFence(chain);
        // A plain int is enough: the test reads it only after syncing the fence of this job.
        job->seenAfterWait = job->runs->load();
    }
};
}

// The chain's three jobs have all run when the waiting job looks, with no workers (the job runs
// when its fence is synced, the chain inside that sync) and with workers (it may start first).
TEST_P(JobSystemTest, AJobMayWaitForAnotherChainFromInsideItself)
{
    std::atomic<int> runs{0};
    JobFence first = kNullJobGroupID, second = kNullJobGroupID, chain = kNullJobGroupID;
    ScheduleJobWithFence(first, CountJob, &runs);
    ScheduleJobWithFenceDepends(second, CountJob, &runs, first);
    ScheduleJobWithFenceDepends(chain, CountJob, &runs, second);
    // The -1 would remain if the job never ran.
    WaitingJob waiting{chain, &runs, -1};
    JobFence waiter = kNullJobGroupID;
    ScheduleJobWithFence(waiter, WaitingJob::Run, &waiting, kJobNoDefaultDependency);
    // Emptied without waiting, so that the chain may still be pending when the waiting job starts.
    // The groups keep their own copies of the dependency IDs and need neither fence.
    ClearJobFence(first);
    ClearJobFence(second);
    // With no workers, the inner sync follows the dependencies from chain back to first, parking
    // each job on the one before, then runs all three, so the count read is 3.
    SyncJobFence(waiter);
    EXPECT_EQ(3, waiting.seenAfterWait);
    SyncJobFence(chain);
}
