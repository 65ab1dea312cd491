#include "Runtime/Jobs/TestFixtures/JobTestSupport.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <mutex>
#include <set>

// A queue fits its workers to the processors its process may run on: no more awake at once than
// leave one processor to the thread that schedules and waits (one at least), and no worker
// looking for work on a single processor, unless its jobs mostly wait.

TEST(JobQueueProcessorLimitTest, AwakeAndLookingWorkersFollowTheUsableProcessors)
{
    struct Case
    {
        unsigned workers;
        int processors;
        int32_t awake;
        int32_t looking;
    };
    const Case cases[] = {
        {8, 1, 1, 0},   // one processor: one worker, never looking (it would keep the waiter off it)
        {8, 2, 1, 1},   // two: one worker beside the waiting thread
        {8, 3, 2, 2},
        {8, 8, 7, 2},   // eight: seven workers, two of them looking (one per four workers)
        {8, 16, 8, 2},  // more processors than workers: every worker
        {2, 8, 2, 1},
        {16, 32, 16, 4},
        {1, 1, 1, 0},
        {0, 8, 0, 0},   // no workers
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.workers << " workers on " << c.processors << " processors");
        EXPECT_EQ(c.awake, JobQueue::CalculateAwakeLimit(c.workers, c.processors));
        EXPECT_EQ(c.looking, JobQueue::CalculateSpinLimit(c.workers, c.processors));
    }
}

namespace
{
// Jobs of a burst: each notes the worker it ran on and the awake workers it saw, and the first
// `meeting` of them wait (boundedly) until that many run at once.
struct BurstProbe
{
    BurstProbe(JobQueue& probed, int meetingCount) : queue(probed), meeting(meetingCount) {}

    static void Run(void* userData, unsigned)
    {
        BurstProbe* probe = static_cast<BurstProbe*>(userData);
        {
            std::lock_guard<std::mutex> lock(probe->mutex);
            probe->workers.insert(Thread::GetCurrentThreadID());
            probe->mostAwake = std::max(probe->mostAwake, probe->queue.GetAwakeWorkerCount());
        }
        if (probe->started.fetch_add(1) < probe->meeting &&
            WaitUntil([probe] { return probe->started.load() >= probe->meeting; }, 30.0))
            probe->met++;
        probe->finished++;
    }

    JobQueue& queue;
    const int meeting;
    std::mutex mutex;
    std::set<ThreadId> workers;
    int mostAwake = 0;
    std::atomic<int> started{0};
    std::atomic<int> met{0};
    std::atomic<int> finished{0};
};
}

// The queue reads its process's affinity: on one processor one worker runs a whole burst while
// the others sleep; on three, two run at once and no third wakes. The test thread never helps.
TEST(JobQueueProcessorLimitTest, ABurstWakesNoMoreWorkersThanTheAffinityLeavesRoomFor)
{
    struct Case
    {
        int processors;
        int awake;
    };
    for (const Case c : {Case{1, 1}, Case{3, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.processors << " processors");
        OnProcessors pinned(c.processors);
        // One processor is always there; three are not in a process run on fewer (the last case).
        if (!pinned.IsPinned())
            GTEST_SKIP() << "the process may not run on " << c.processors << " processors";
        ASSERT_EQ(c.processors, JobQueue::CountUsableProcessors());
        JobQueue queue(4, -1, JobQueue::kJobQueueStoredFlag, "Test Jobs", "Worker Thread");
        ASSERT_TRUE(WaitUntil([&] { return queue.GetAwakeWorkerCount() == 0; }, 60.0)) << "workers that never slept";
        const int kJobs = 12;
        BurstProbe probe(queue, c.awake);
        const JobGroupID id = queue.ScheduleJobsForEach(BurstProbe::Run, &probe, kJobs, nullptr, kNullJobGroupID,
                                                        JobQueue::kNormalJobPriority);
        ASSERT_TRUE(WaitUntil([&] { return probe.finished.load() == kJobs; }, 120.0));
        queue.WaitForJobGroup(id, false);
        EXPECT_EQ(c.awake, probe.met.load()) << "workers running at once";
        EXPECT_EQ(static_cast<size_t>(c.awake), probe.workers.size());
        EXPECT_EQ(c.awake, probe.mostAwake);
    }
}

// A queue whose jobs mostly wait wakes a worker per job whatever the processors: its jobs hold
// none while they wait.
TEST(JobQueueProcessorLimitTest, AQueueWhoseJobsMostlyWaitWakesEveryWorkerOnOneProcessor)
{
    OnProcessors pinned(1);
    ASSERT_TRUE(pinned.IsPinned());
    JobQueue queue(3, -1, JobQueue::kJobQueueStoredFlag, "Test Jobs", "Worker Thread");
    queue.SetJobsMostlyWait(true);
    BurstProbe probe(queue, 3);
    const JobGroupID id =
        queue.ScheduleJobsForEach(BurstProbe::Run, &probe, 3, nullptr, kNullJobGroupID, JobQueue::kNormalJobPriority);
    ASSERT_TRUE(WaitUntil([&] { return probe.finished.load() == 3; }, 120.0));
    queue.WaitForJobGroup(id, false);
    EXPECT_EQ(3, probe.met.load());
    EXPECT_EQ(3u, probe.workers.size());
}

// Work split for the workers is split for those that can run at once: the awake limit of the
// queue's affinity, or every worker of a queue whose jobs mostly wait.
TEST(JobQueueProcessorLimitTest, TheRunnableWorkersAreThoseTheAffinityLeavesRoomFor)
{
    struct Case
    {
        int processors;
        unsigned runnable;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.processors << " processors");
        OnProcessors pinned(c.processors);
        if (!pinned.IsPinned())
            GTEST_SKIP() << "the process may not run on " << c.processors << " processors";
        JobQueue queue(8, -1, JobQueue::kJobQueueStoredFlag, "Test Jobs", "Worker Thread");
        EXPECT_EQ(c.runnable, queue.GetRunnableWorkerCount());
        queue.SetJobsMostlyWait(true);
        EXPECT_EQ(8u, queue.GetRunnableWorkerCount()) << "jobs that mostly wait";
    }
    JobQueue none(0, -1, JobQueue::kJobQueueStoredFlag, "Test Jobs", "Worker Thread");
    EXPECT_EQ(0u, none.GetRunnableWorkerCount());
}
