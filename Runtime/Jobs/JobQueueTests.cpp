/*
 * Drives a job queue through its public calls and checks what scheduling promises: indices run
 * once, dependents start after their dependency, and a group reads as completed once it was waited
 * for. Jobs get a pointer to counters or records on the test's stack, so the groups are run or
 * waited for before the results are read and the stack frame ends. The parameterised tests repeat
 * this for several worker counts, while those without workers run the jobs on the calling thread,
 * which fixes who runs what. The last two tests exercise the semaphore alone.
 */
#include "Runtime/Jobs/TestFixtures/JobTestSupport.h"

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/Thread.h"

#include <mutex>
#include <thread>

namespace
{
void CountJob(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

void RecordThreadJob(void* userData)
{
    *static_cast<ThreadId*>(userData) = Thread::GetCurrentThreadID();
}

// A dependency's for-each jobs and completion, then the dependent jobs, all checking the order.
struct OrderRecord
{
    std::atomic<bool> dependencyDone{false};
    std::atomic<int> dependencyRuns{0};
    std::atomic<int> dependentRuns{0};
    std::atomic<int> outOfOrder{0};

    static void Dependency(void* userData, unsigned)
    {
        OrderRecord* record = static_cast<OrderRecord*>(userData);
        // A dependent job counts itself only at its end, so a nonzero count here proves that one
        // ran before the dependency was through.
        if (record->dependentRuns.load() != 0)
            record->outOfOrder++;
        record->dependencyRuns++;
    }
    static void DependencyDone(void* userData) { static_cast<OrderRecord*>(userData)->dependencyDone = true; }
    static void Dependent(void* userData, unsigned)
    {
        OrderRecord* record = static_cast<OrderRecord*>(userData);
        // The flag is set by the completion, not by the last index: a dependent job that starts
        // between the two is out of order as well.
        if (!record->dependencyDone.load())
            record->outOfOrder++;
        record->dependentRuns++;
    }
};
}

// With 0 workers the waiting thread has to run the jobs itself; with 1 and 7 it shares them with
// the workers.
INSTANTIATE_TEST_SUITE_P(Workers, JobQueueTest, ::testing::Values(0u, 1u, 7u));

TEST_P(JobQueueTest, ForEachRunsEveryIndexOnceThenTheCompletion)
{
    ForEachRecord record(1000);
    const JobGroupID id = Queue().ScheduleJobsForEach(ForEachRecord::Run, &record, 1000, ForEachRecord::Complete,
                                                      kNullJobGroupID, JobQueue::kNormalJobPriority);
    ASSERT_FALSE(id.IsNull());
    Queue().WaitForJobGroup(id, false);
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(id));
    EXPECT_TRUE(record.RanEachOnce());
    // The completion belongs to the group, so the wait above may return only after it ran.
    EXPECT_EQ(1, record.completions.load());
    EXPECT_TRUE(record.completedAfterAll.load());
}

TEST_P(JobQueueTest, EmptyForEachSchedulesNothing)
{
    ForEachRecord record(0);
    // A count of 0 gives the null id, and the completion is not called either. Code that relies on
    // its completion must handle the empty case itself.
    const JobGroupID id = Queue().ScheduleJobsForEach(ForEachRecord::Run, &record, 0, ForEachRecord::Complete,
                                                      kNullJobGroupID, JobQueue::kNormalJobPriority);
    EXPECT_TRUE(id.IsNull());
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(id));
    // Waiting for the null id has to return at once, as there is no group that could finish.
    Queue().WaitForJobGroup(id, false);
    EXPECT_EQ(0, record.completions.load());
}

TEST_P(JobQueueTest, DependentJobsRunAfterThePendingDependencyAndItsCompletion)
{
    // 50 indices get a job each; 3000 are claimed in runs by one job per thread.
    for (int count : {50, 3000})
        for (JobQueue::JobQueuePriority priority : {JobQueue::kNormalJobPriority, JobQueue::kHighJobPriority})
        {
            OrderRecord record;
            const JobGroupID dependency = Queue().ScheduleJobsForEach(OrderRecord::Dependency, &record, count, OrderRecord::DependencyDone,
                                                                      kNullJobGroupID, JobQueue::kNormalJobPriority);
            // At high priority the dependent group would overtake the normal one if the queue
            // looked at priority alone.
            const JobGroupID dependent = Queue().ScheduleJobsForEach(OrderRecord::Dependent, &record, count, nullptr, dependency, priority);
            // Only the dependent group is waited for; that the dependency is complete too must
            // follow from the order.
            Queue().WaitForJobGroup(dependent, false);
            EXPECT_TRUE(JobQueue::HasJobGroupCompleted(dependency));
            EXPECT_EQ(count, record.dependencyRuns.load());
            EXPECT_EQ(count, record.dependentRuns.load());
            EXPECT_EQ(0, record.outOfOrder.load()) << count << " indices, priority " << priority;
        }
}

TEST_P(JobQueueTest, DependencyOnAFinishedOrAnyGroupDoesNotWait)
{
    std::atomic<int> runs{0};
    const JobGroupID first = Queue().ScheduleJob(CountJob, &runs, kNullJobGroupID, JobQueue::kNormalJobPriority);
    Queue().WaitForJobGroup(first, false);
    // One id names a group that has already finished, the other comes from GetAnyJobGroupID;
    // neither may hold the new job back.
    for (JobGroupID dependency : {first, Queue().GetAnyJobGroupID()})
    {
        const JobGroupID id = Queue().ScheduleJob(CountJob, &runs, dependency, JobQueue::kHighJobPriority);
        Queue().WaitForJobGroup(id, false);
    }
    // One run from the first job and one from each of the two passes.
    EXPECT_EQ(3, runs.load());
}

TEST_P(JobQueueTest, ChainOfDependenciesRunsInOrder)
{
    const int kLinks = 20;
    std::mutex mutex;
    std::vector<int> order;
    // The job function captures nothing, so whatever it needs travels in a Link behind its user
    // data pointer.
    struct Link { std::mutex* mutex; std::vector<int>* order; int index; };
    // Filled completely before the first job is scheduled: the jobs keep pointers to the elements,
    // and a later push_back could move them.
    std::vector<Link> links;
    for (int i = 0; i < kLinks; ++i)
        links.push_back({&mutex, &order, i});
    // The first link depends on nothing and each later one on the link before it, so waiting for
    // the last id covers all 20.
    JobGroupID previous = kNullJobGroupID;
    for (Link& link : links)
        previous = Queue().ScheduleJob([](void* data) {
            Link* self = static_cast<Link*>(data);
            // The links may run on different threads. The lock keeps the vector intact even if the
            // order is broken, so the test can report it.
            std::lock_guard<std::mutex> lock(*self->mutex);
            self->order->push_back(self->index);
        }, &link, previous, JobQueue::kNormalJobPriority);
    Queue().WaitForJobGroup(previous, false);
    std::lock_guard<std::mutex> lock(mutex);
    // Must stop the test on a mismatch, since the loop below indexes order up to kLinks - 1.
    ASSERT_EQ(static_cast<size_t>(kLinks), order.size());
    for (int i = 0; i < kLinks; ++i)
        EXPECT_EQ(i, order[i]);
}

TEST_P(JobQueueTest, BatchOfGroupsIsScheduledInOneStep)
{
    ForEachRecord record(64);
    std::atomic<int> runs{0};
    // Each create call is handed the group made before it, which chains first, second and third;
    // ScheduleGroups then needs only the two ends.
    JobGroup* first = Queue().CreateJobBatch(CountJob, &runs, kNullJobGroupID, nullptr);
    JobGroup* second = Queue().CreateForEachJobBatch(ForEachRecord::Run, &record, 64, ForEachRecord::Complete, kNullJobGroupID, first);
    JobGroup* third = Queue().CreateJobBatch(CountJob, &runs, kNullJobGroupID, second);
    // Ids are taken before scheduling, because a group may finish at once and its record may then
    // be reused for another.
    const JobGroupID ids[] = {JobQueue::GetJobGroupID(first), JobQueue::GetJobGroupID(second), JobQueue::GetJobGroupID(third)};
    Queue().ScheduleGroups(first, third);
    for (const JobGroupID& id : ids)
        Queue().WaitForJobGroup(id, false);
    // The first and third groups count here; the 64 indices of the second are tracked in record.
    EXPECT_EQ(2, runs.load());
    EXPECT_TRUE(record.RanEachOnce());
    EXPECT_EQ(1, record.completions.load());
}

TEST_P(JobQueueTest, GroupOfManyDifferentJobs)
{
    std::atomic<int> counters[3] = {{0}, {0}, {0}};
    JobGroup* group = Queue().CreateGroup(3, kNullJobGroupID);
    JobInfo* job = JobQueue::GetFirstJob(group);
    // SetJob fills one slot and returns the next, so after the third job of a group created for 3
    // it returns null.
    for (std::atomic<int>& counter : counters)
        job = JobQueue::SetJob(job, CountJob, &counter);
    EXPECT_EQ(nullptr, job);
    Queue().WaitForJobGroup(Queue().ScheduleGroup(group, JobQueue::kNormalJobPriority), false);
    for (std::atomic<int>& counter : counters)
        EXPECT_EQ(1, counter.load());
}

TEST_P(JobQueueTest, MainThreadGroupsRunOnlyOnTheMainThread)
{
    ThreadId ranOn = 0;
    const JobGroupID id = Queue().ScheduleJob(RecordThreadJob, &ranOn, kNullJobGroupID, JobQueue::kMainThreadJobPriority);
    // The ordinary call must pass over a main-thread group even when nothing else is queued, and
    // no worker may take it either.
    EXPECT_FALSE(Queue().ExecuteOneJob());
    EXPECT_FALSE(JobQueue::HasJobGroupCompleted(id));
    EXPECT_TRUE(Queue().ExecuteOneJobOnMainThread());
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(id));
    EXPECT_EQ(Thread::GetCurrentThreadID(), ranOn);
    EXPECT_FALSE(Queue().ExecuteOneJobOnMainThread());

    const JobGroupID waited = Queue().ScheduleJob(RecordThreadJob, &ranOn, kNullJobGroupID, JobQueue::kMainThreadJobPriority);
    // No worker takes this group, so the wait can return only because the main thread runs the job
    // inside it.
    Queue().WaitForJobGroup(waited, false);
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(waited));
}

// A finished group's record goes back to the pool just after its waiters are released (a worker
// may still be on its way there), so a test that needs that very record takes records from the
// pool until it comes back; the others run their one counted job (runGroup schedules and waits
// for a group as makeGroup made it) and return to the pool.
template<class MakeGroup, class RunGroup>
JobGroup* TakeRecordBack(JobGroup* wanted, MakeGroup makeGroup, RunGroup runGroup, int& othersRun)
{
    JobGroup* taken = nullptr;
    std::vector<JobGroup*> others;
    // Each try takes one more record and keeps it. Returning the others during the search could
    // bring the same records round again instead of the wanted one.
    EXPECT_TRUE(WaitUntil([&] {
        JobGroup* group = makeGroup();
        if (group == wanted)
            taken = group;
        else
            others.push_back(group);
        return taken != nullptr;
    })) << "the pool hands back the record just freed";
    for (JobGroup* other : others)
        runGroup(other);
    // Lets the caller add these runs to the count it expects.
    othersRun = int(others.size());
    // Null if the record did not come back in time, so callers compare the result with the record
    // they wanted before using it.
    return taken;
}

TEST_P(JobQueueTest, RecycledMainThreadRecordIsWaitedAsAWorkerGroup)
{
    std::atomic<int> runs{0};
    const JobGroupID mainGroup = Queue().ScheduleJob(CountJob, &runs, kNullJobGroupID, JobQueue::kMainThreadJobPriority);
    Queue().WaitForJobGroup(mainGroup, false);
    int othersRun = 0;
    JobGroup* batch = TakeRecordBack(
        mainGroup.group, [&] { return Queue().CreateJobBatch(CountJob, &runs, kNullJobGroupID, nullptr); },
        [&](JobGroup* group) {
            const JobGroupID id = JobQueue::GetJobGroupID(group);
            // The same group as first and last makes a batch of one.
            Queue().ScheduleGroups(group, group);
            Queue().WaitForJobGroup(id, false);
        },
        othersRun);
    ASSERT_EQ(mainGroup.group, batch);
    const JobGroupID id = JobQueue::GetJobGroupID(batch);
    Queue().ScheduleGroups(batch, batch);
    // The record last held a main-thread group; nothing of that may remain, or this wait would
    // treat the new group as one for the main thread.
    Queue().WaitForJobGroup(id, false);
    // The main-thread job and the batch job make 2, and each other record taken on the way adds
    // one: with three others, 5.
    EXPECT_EQ(2 + othersRun, runs.load());
}

TEST_P(JobQueueTest, OldIDOfAReusedRecordReadsAsCompleted)
{
    std::atomic<int> runs{0};
    const JobGroupID old = Queue().ScheduleJob(CountJob, &runs, kNullJobGroupID, JobQueue::kHighJobPriority);
    Queue().WaitForJobGroup(old, false);
    // A counter of its own keeps the runs of the other records out of runs.
    std::atomic<int> otherRuns{0};
    int othersRun = 0;
    JobGroup* reused = TakeRecordBack(
        old.group,
        [&] {
            JobGroup* group = Queue().CreateGroup(1, kNullJobGroupID);
            JobQueue::SetJob(JobQueue::GetFirstJob(group), CountJob, &otherRuns);
            return group;
        },
        [&](JobGroup* group) {
            Queue().WaitForJobGroup(Queue().ScheduleGroup(group, JobQueue::kNormalJobPriority), false);
        },
        othersRun);
    ASSERT_EQ(old.group, reused);
    EXPECT_EQ(othersRun, otherRuns.load());
    // The record came back with its job set to count in otherRuns; setting the first job again
    // redirects it to runs.
    JobQueue::SetJob(JobQueue::GetFirstJob(reused), CountJob, &runs);
    const JobGroupID fresh = JobQueue::GetJobGroupID(reused);
    // Both ids name the same record, so its address cannot tell them apart: the old one must stay
    // completed while the new group has not even been scheduled.
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(old));
    EXPECT_FALSE(JobQueue::HasJobGroupCompleted(fresh));
    Queue().WaitForJobGroup(Queue().ScheduleGroup(reused, JobQueue::kNormalJobPriority), false);
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(fresh));
    EXPECT_EQ(2, runs.load());
}

TEST_P(JobQueueTest, WaitsFromSeveralThreadsAllReturn)
{
    ForEachRecord record(200);
    const JobGroupID id = Queue().ScheduleJobsForEach(ForEachRecord::Run, &record, 200, ForEachRecord::Complete,
                                                      kNullJobGroupID, JobQueue::kNormalJobPriority);
    // Both threads may help to run the group, yet the completion must still run once and neither
    // wait may hang.
    std::thread other([&] { Queue().WaitForJobGroup(id, false); });
    Queue().WaitForJobGroup(id, false);
    other.join();
    EXPECT_TRUE(record.RanEachOnce());
    EXPECT_EQ(1, record.completions.load());
}

TEST(JobQueueWithoutWorkers, SingleJobRunsOnTheWaitingThread)
{
    JobQueue queue(0, -1, 0, "Test Jobs", "Worker Thread");
    ThreadId ranOn = 0;
    EXPECT_FALSE(queue.ExecuteOneJob());
    const JobGroupID id = queue.ScheduleJob(RecordThreadJob, &ranOn, kNullJobGroupID, JobQueue::kNormalJobPriority);
    // Scheduling alone runs nothing here; the job stays queued until the wait takes it.
    EXPECT_FALSE(JobQueue::HasJobGroupCompleted(id));
    queue.WaitForJobGroup(id, false);
    EXPECT_EQ(Thread::GetCurrentThreadID(), ranOn);
    // The wait gave the queue entry back as well: nothing is left to do.
    EXPECT_FALSE(queue.ExecuteOneJob());
}

TEST(JobQueueWithoutWorkers, ExecuteOneJobTakesQueuedGroups)
{
    JobQueue queue(0, -1, 0, "Test Jobs", "Worker Thread");
    std::atomic<int> runs{0};
    const JobGroupID id = queue.ScheduleJobsForEach([](void* data, unsigned) { CountJob(data); }, &runs, 3, nullptr,
                                                    kNullJobGroupID, JobQueue::kNormalJobPriority);
    int steps = 0;
    while (queue.ExecuteOneJob())
        steps++;
    EXPECT_EQ(3, steps); // the group (its first job), then the two left on the stack
    EXPECT_EQ(3, runs.load());
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(id));
}

TEST(JobSemaphore, WakeUpsBeyondTheLimitAreDropped)
{
    JobSemaphore semaphore(7);
    for (int i = 0; i < 1000; ++i)
        semaphore.Signal();
    // The count stops at the limit of 7 after 1000 signals, so exactly seven waits pass without
    // sleeping and bring it to 0.
    EXPECT_EQ(7, semaphore.GetCount());
    for (int i = 0; i < 7; ++i)
        semaphore.WaitForSignal();
    EXPECT_EQ(0, semaphore.GetCount());
}

TEST(JobSemaphore, SignalWakesASleepingWaiter)
{
    JobSemaphore semaphore(1);
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        woke = true;
    });
    // A count of -1 stands for one waiter. Signalling earlier could leave a stored wake-up for the
    // thread to consume, and the sleeping case would go untested.
    ASSERT_TRUE(WaitUntil([&] { return semaphore.GetCount() == -1; }));
    EXPECT_FALSE(woke.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
}
