#include "Runtime/Jobs/TestFixtures/JobTestSupport.h"
#include "Runtime/Threads/Thread.h"

#include <chrono>
#include <memory>
#include <sched.h>
#include <thread>
#include <tuple>

// Workers must start scheduled work on their own: the test thread never helps, so a wake-up that
// is lost, or one that too few workers get, leaves jobs unrun and the bounded waits fail.
namespace
{
void CountJob(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

// Jobs that each wait until `expected` of them run at the same time: only as many workers
// running at once as there are jobs let them all succeed.
struct Rendezvous
{
    explicit Rendezvous(int count) : expected(count) {}

    static void Meet(void* userData)
    {
        Rendezvous* rendezvous = static_cast<Rendezvous*>(userData);
        rendezvous->started++;
        if (WaitUntil([rendezvous] { return rendezvous->started.load() >= rendezvous->expected; }, 60.0))
            rendezvous->met++;
        rendezvous->finished++;
    }
    static void MeetAt(void* userData, unsigned) { Meet(userData); }
    static void Release(void* userData)
    {
        Rendezvous* rendezvous = static_cast<Rendezvous*>(userData);
        WaitUntil([rendezvous] { return rendezvous->released.load(); }, 60.0);
    }

    const int expected;
    std::atomic<int> started{0};
    std::atomic<int> met{0};
    std::atomic<int> finished{0};
    std::atomic<bool> released{false};
};

enum class Burst
{
    kOneByOne,
    kOneForEach,
    kAfterADependency,
};
}

// Worker counts, and whether the queue is told its jobs mostly wait (then the last looking worker
// leaves waking the next to the schedules).
class JobQueueWakeTest : public ::testing::TestWithParam<std::tuple<unsigned, bool>>
{
protected:
    void SetUp() override
    {
        m_Queue.reset(new JobQueue(Workers(), -1, JobQueue::kJobQueueStoredFlag, "Test Jobs", "Worker Thread"));
        m_Queue->SetJobsMostlyWait(std::get<1>(GetParam()));
    }
    void TearDown() override { m_Queue.reset(); }
    JobQueue& Queue() { return *m_Queue; }
    unsigned Workers() const { return std::get<0>(GetParam()); }

    std::unique_ptr<JobQueue> m_Queue;
};

INSTANTIATE_TEST_SUITE_P(Workers, JobQueueWakeTest, ::testing::Combine(::testing::Values(1u, 2u, 7u), ::testing::Bool()));

TEST_P(JobQueueWakeTest, JobsStartWithoutAWaiterAfterIdleGaps)
{
    std::atomic<int> runs{0};
    const JobQueue::JobQueuePriority priorities[] = {JobQueue::kNormalJobPriority, JobQueue::kHighJobPriority};
    for (int round = 0; round < 400; ++round)
    {
        // Now and then the workers get long enough without work to fall asleep.
        if (round % 40 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Queue().ScheduleJob(CountJob, &runs, kNullJobGroupID, priorities[round % 2]);
        ASSERT_TRUE(WaitUntil([&] { return runs.load() == round + 1; })) << "round " << round;
    }
}

TEST_P(JobQueueWakeTest, BurstsDrawInEveryWorker)
{
    // Every worker the process's processors leave room for; every worker when the jobs mostly wait.
    const bool mostlyWait = std::get<1>(GetParam());
    const int workers = mostlyWait ? static_cast<int>(Workers())
                                   : JobQueue::CalculateAwakeLimit(Workers(), JobQueue::CountUsableProcessors());
    for (Burst burst : {Burst::kOneByOne, Burst::kOneForEach, Burst::kAfterADependency})
    {
        SCOPED_TRACE(static_cast<int>(burst));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Rendezvous rendezvous(workers);
        std::vector<JobGroupID> ids;
        if (burst == Burst::kOneByOne)
        {
            for (int i = 0; i < workers; ++i)
                ids.push_back(Queue().ScheduleJob(Rendezvous::Meet, &rendezvous, kNullJobGroupID, JobQueue::kNormalJobPriority));
        }
        else
        {
            JobGroupID dependency = kNullJobGroupID;
            if (burst == Burst::kAfterADependency)
            {
                dependency = Queue().ScheduleJob(Rendezvous::Release, &rendezvous, kNullJobGroupID, JobQueue::kNormalJobPriority);
                ids.push_back(dependency);
            }
            ids.push_back(Queue().ScheduleJobsForEach(Rendezvous::MeetAt, &rendezvous, static_cast<unsigned>(workers), nullptr,
                                                      dependency, JobQueue::kNormalJobPriority));
            rendezvous.released = true;
        }
        EXPECT_TRUE(WaitUntil([&] { return rendezvous.finished.load() == workers; }, 120.0));
        EXPECT_EQ(workers, rendezvous.met.load());
        for (const JobGroupID& id : ids)
            Queue().WaitForJobGroup(id, false);
    }
}

TEST_P(JobQueueWakeTest, WorkersRunUnderBatchSchedulingSoAWakeUpDoesNotPreemptTheWaker)
{
    // The job runs on a worker (the test thread never helps) and reads its own policy; every
    // worker's policy is also read by its kernel id, after a priority change, which keeps it. A
    // worker takes the policy as its loop starts, after its start was reported: each is waited for.
    std::atomic<int> policy{-1};
    std::atomic<ThreadId> ranOn{0};
    struct Probe { std::atomic<int>* policy; std::atomic<ThreadId>* ranOn; } probe{&policy, &ranOn};
    Queue().ScheduleJob([](void* userData) {
        Probe* p = static_cast<Probe*>(userData);
        p->policy->store(sched_getscheduler(0));
        p->ranOn->store(Thread::GetCurrentThreadID());
    }, &probe, kNullJobGroupID, JobQueue::kNormalJobPriority);
    ASSERT_TRUE(WaitUntil([&] { return ranOn.load() != 0; }));
    EXPECT_NE(Thread::GetCurrentThreadID(), ranOn.load());
    EXPECT_EQ(SCHED_BATCH, policy.load());
    Queue().SetThreadPriority(kBelowNormalPriority);
    for (unsigned i = 0; i < Queue().GetThreadCount(); ++i)
    {
        const pid_t id = static_cast<pid_t>(Queue().GetWorkerThread(i)->GetThread().GetThreadId());
        EXPECT_TRUE(WaitUntil([id] { return sched_getscheduler(id) == SCHED_BATCH; })) << "worker " << i;
    }
    EXPECT_EQ(SCHED_OTHER, sched_getscheduler(0)) << "the waking thread keeps its policy";
}

namespace
{
void RecordWorker(void* userData)
{
    static_cast<std::atomic<ThreadId>*>(userData)->store(Thread::GetCurrentThreadID());
}
}

// The test thread and both workers share one processor. The test thread waits for each job by
// yielding, so it wants the processor while the worker that ran the job looks for the next: a
// worker of a queue whose jobs mostly wait lets it run, and the job it then schedules goes to
// that worker, still looking. A worker holding the processor until it stopped looking and slept
// would leave each job to a worker woken for it, the other one.
TEST(JobQueueLookingWorkerTest, AWaitingThreadOnItsProcessorSchedulesTheNextJobWhileTheWorkerLooks)
{
    OnProcessors pinned(1);
    ASSERT_TRUE(pinned.IsPinned());
    // The workers take the creating thread's processor.
    JobQueue queue(2, -1, JobQueue::kJobQueueStoredFlag, "Test Jobs", "Worker Thread");
    queue.SetJobsMostlyWait(true);
    const int kRounds = 40;
    int sameWorker = 0;
    ThreadId previous = 0;
    for (int round = 0; round <= kRounds; ++round)
    {
        std::atomic<ThreadId> ranOn{0};
        queue.ScheduleJob(RecordWorker, &ranOn, kNullJobGroupID, JobQueue::kNormalJobPriority);
        ASSERT_TRUE(WaitUntil([&] { return ranOn.load() != 0; })) << "round " << round;
        if (round > 0 && ranOn.load() == previous)
            sameWorker++;
        previous = ranOn.load();
    }
    // A busy machine may keep a worker off the processor past its looking time now and then.
    EXPECT_GE(sameWorker, kRounds / 2);
}
