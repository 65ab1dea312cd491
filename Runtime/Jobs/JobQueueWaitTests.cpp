#include "Runtime/Jobs/TestFixtures/JobTestSupport.h"

#include <thread>

// A thread that waits for a group other threads are running sleeps once it finds nothing to run
// (it must not hold a processor the running job may need), and wakes when the group finishes or
// when jobs it can run become ready.
namespace
{
// A job that holds its worker until released.
struct HeldJob
{
    static void Run(void* userData)
    {
        HeldJob* job = static_cast<HeldJob*>(userData);
        job->started = true;
        WaitUntil([job] { return job->released.load(); }, 60.0);
        job->finished = true;
    }

    std::atomic<bool> started{false};
    std::atomic<bool> released{false};
    std::atomic<bool> finished{false};
};

// Jobs that count their runs and whether the held dependency had finished before each.
struct AfterHeld
{
    static void Run(void* userData, unsigned)
    {
        AfterHeld* self = static_cast<AfterHeld*>(userData);
        if (!self->held->finished.load())
            self->early++;
        self->runs++;
    }

    HeldJob* held;
    std::atomic<int> runs{0};
    std::atomic<int> early{0};
};

// Waits for the group on a thread of its own.
class Waiter
{
public:
    Waiter(JobQueue& queue, JobGroupID id) : m_Thread([this, &queue, id] {
        queue.WaitForJobGroup(id, false);
        returned = true;
    })
    {
    }
    ~Waiter() { m_Thread.join(); }

    std::atomic<bool> returned{false};

private:
    std::thread m_Thread;
};
}

class JobQueueWaitTest : public JobQueueTest
{
};

INSTANTIATE_TEST_SUITE_P(Workers, JobQueueWaitTest, ::testing::Values(1u, 3u));

TEST_P(JobQueueWaitTest, WaiterSleepsWhileAWorkerRunsTheGroupAndReturnsWhenItEnds)
{
    HeldJob held;
    const JobGroupID id = Queue().ScheduleJob(HeldJob::Run, &held, kNullJobGroupID, JobQueue::kNormalJobPriority);
    ASSERT_TRUE(WaitUntil([&] { return held.started.load(); }));
    {
        Waiter waiter(Queue(), id);
        EXPECT_TRUE(WaitUntil([] { return JobQueue::GetSleepingWaiterCount() == 1; })) << "the waiter keeps spinning";
        EXPECT_FALSE(waiter.returned.load());
        held.released = true;
        EXPECT_TRUE(WaitUntil([&] { return waiter.returned.load(); }));
    }
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(id));
    EXPECT_EQ(0, JobQueue::GetSleepingWaiterCount());
}

TEST_P(JobQueueWaitTest, SleepingWaiterReturnsOnceTheJobsParkedOnARunningDependencyRan)
{
    HeldJob held;
    AfterHeld after;
    after.held = &held;
    const JobGroupID dependency = Queue().ScheduleJob(HeldJob::Run, &held, kNullJobGroupID, JobQueue::kNormalJobPriority);
    ASSERT_TRUE(WaitUntil([&] { return held.started.load(); }));
    const JobGroupID id = Queue().ScheduleJobsForEach(AfterHeld::Run, &after, 4, nullptr, dependency, JobQueue::kNormalJobPriority);
    {
        Waiter waiter(Queue(), id);
        EXPECT_TRUE(WaitUntil([] { return JobQueue::GetSleepingWaiterCount() == 1; })) << "the waiter keeps spinning";
        EXPECT_EQ(0, after.runs.load());
        held.released = true;
        EXPECT_TRUE(WaitUntil([&] { return waiter.returned.load(); }));
    }
    EXPECT_EQ(4, after.runs.load());
    EXPECT_EQ(0, after.early.load());
}

TEST_P(JobQueueWaitTest, ThreadWaitingForAMainThreadGroupSleepsUntilTheMainThreadRunsIt)
{
    std::atomic<int> runs{0};
    const JobGroupID id = Queue().ScheduleJob([](void* runs) { static_cast<std::atomic<int>*>(runs)->fetch_add(1); }, &runs,
                                              kNullJobGroupID, JobQueue::kMainThreadJobPriority);
    {
        Waiter waiter(Queue(), id);
        EXPECT_TRUE(WaitUntil([] { return JobQueue::GetSleepingWaiterCount() == 1; })) << "the waiter keeps spinning";
        EXPECT_EQ(0, runs.load());
        EXPECT_TRUE(Queue().ExecuteOneJobOnMainThread());
        EXPECT_TRUE(WaitUntil([&] { return waiter.returned.load(); }));
    }
    EXPECT_EQ(1, runs.load());
}
