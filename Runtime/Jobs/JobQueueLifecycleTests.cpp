#include "Runtime/Jobs/TestFixtures/JobTestSupport.h"

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrames.h"

#include <cstring>
#include <string>

namespace
{
void SlowCountJob(void* userData)
{
    sched_yield();
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

// Recorders of the profiler's registered threads other than the calling one, read under the lock.
struct WorkerRecorders
{
    int count = 0;
    int withFrameOpen = 0;
    bool namesMatch = true;
};

const ProfilerInformation kFrameWork("FrameWork", kProfilerOther);

WorkerRecorders ReadWorkerRecorders()
{
    WorkerRecorders result;
    PerThreadProfiler* self = GetPerThreadProfiler();
    GetProfilerPointer()->ForEachThread([&](PerThreadProfiler& recorder) {
        if (&recorder == self)
            return;
        result.count++;
        result.namesMatch = result.namesMatch && std::strcmp(recorder.GetThreadName(), "Worker Thread") == 0 &&
                            std::strcmp(recorder.GetThreadGroupName(), "Tolva Job System") == 0;
        if (recorder.IsActive() && recorder.GetUsedSampleCount() >= 1)
            result.withFrameOpen++;
    });
    return result;
}
}

TEST(JobWorkerCount, OnePerPhysicalCoreButOneAtMost128)
{
    const struct { int cores; unsigned workers; } cases[] = {{0, 0}, {1, 0}, {2, 1}, {8, 7}, {129, 128}, {500, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(c.workers, CalculateJobWorkerCount(c.cores)) << c.cores << " cores";
}

TEST(JobQueueLifecycle, ShutdownWhenIdleRunsEverythingFirst)
{
    JobQueue queue(1, -1, 0, "Test Jobs", "Worker Thread");
    std::atomic<int> runs{0};
    for (int i = 0; i < 200; ++i)
        queue.ScheduleJob(SlowCountJob, &runs, kNullJobGroupID, JobQueue::kNormalJobPriority);
    queue.Shutdown(JobQueue::kShutdownWhenIdle);
    EXPECT_EQ(200, runs.load());
    EXPECT_EQ(0u, queue.GetThreadCount());
    queue.Shutdown(JobQueue::kShutdownImmediate); // a second call does nothing
}

TEST(JobQueueLifecycle, ImmediateShutdownLeavesNoGroupUnfinished)
{
    JobQueue queue(2, -1, 0, "Test Jobs", "Worker Thread");
    std::atomic<int> runs{0};
    ForEachRecord record(100);
    JobGroupID last = kNullJobGroupID;
    for (int i = 0; i < 100; ++i)
        last = queue.ScheduleJob(SlowCountJob, &runs, kNullJobGroupID, JobQueue::kNormalJobPriority);
    const JobGroupID forEach = queue.ScheduleJobsForEach(ForEachRecord::Run, &record, 100, ForEachRecord::Complete, last,
                                                         JobQueue::kNormalJobPriority);
    queue.Shutdown(JobQueue::kShutdownImmediate);
    EXPECT_TRUE(JobQueue::HasJobGroupCompleted(forEach));
    EXPECT_EQ(100, runs.load());
    EXPECT_TRUE(record.RanEachOnce());
}

TEST(JobQueueLifecycle, RecordsAreRecycledNotAllocatedPerRound)
{
    // Without workers every round ends with its records back in the pools, so each round
    // reuses the previous one's records.
    JobQueue queue(0, -1, 0, "Test Jobs", "Worker Thread");
    const unsigned kJobs = 64;
    unsigned firstJobs = 0, firstGroups = 0;
    for (int round = 0; round < 20; ++round)
    {
        ForEachRecord record(kJobs);
        queue.WaitForJobGroup(queue.ScheduleJobsForEach(ForEachRecord::Run, &record, kJobs, nullptr, kNullJobGroupID,
                                                        JobQueue::kNormalJobPriority), false);
        unsigned jobs = 0, groups = 0;
        JobQueue::GetPoolSizes(&jobs, &groups);
        if (round == 0)
        {
            EXPECT_GE(jobs, kJobs);
            EXPECT_GE(groups, 1u);
            firstJobs = jobs;
            firstGroups = groups;
        }
        EXPECT_EQ(firstJobs, jobs) << "round " << round;
        EXPECT_EQ(firstGroups, groups) << "round " << round;
    }
    queue.Shutdown(JobQueue::kShutdownImmediate);
    unsigned jobs = 0, groups = 0;
    JobQueue::GetPoolSizes(&jobs, &groups);
    EXPECT_EQ(firstGroups + 1, groups); // the any-group came back too
}

TEST(JobSystem, MainQueueWithInjectedWorkerCount)
{
    for (unsigned workers : {0u, 1u, 7u})
    {
        CreateJobQueue("Tolva Job System", "Worker Thread", workers);
        ASSERT_TRUE(HasJobQueue());
        EXPECT_EQ(workers, GetJobWorkerThreadCount());
        EXPECT_FALSE(ExecuteOneMainThreadJob());
        std::atomic<int> runs{0};
        GetJobQueue().WaitForJobGroup(GetJobQueue().ScheduleJob(SlowCountJob, &runs, kNullJobGroupID,
                                                                JobQueue::kNormalJobPriority), false);
        EXPECT_EQ(1, runs.load());
        DestroyJobSystem();
        EXPECT_FALSE(HasJobQueue());
        EXPECT_EQ(0u, GetJobWorkerThreadCount());
        EXPECT_FALSE(ExecuteOneJobQueueJob());
    }
}

TEST(JobSystem, WorkersTakePartInProfilerFrames)
{
    profiler_initialize();
    CreateJobQueue("Tolva Job System", "Worker Thread", 3);
    ASSERT_TRUE(WaitUntil([] { return ReadWorkerRecorders().count == 3; }));
    EXPECT_TRUE(ReadWorkerRecorders().namesMatch);
    EXPECT_EQ(0, ReadWorkerRecorders().withFrameOpen);

    // The main thread's frame end alone tells the workers: no test code forwards it.
    ProfilerFrameCycle* cycle = GetProfilerFrameCycle();
    ASSERT_NE(nullptr, cycle);
    cycle->SetRequestedMode(kProfilerEnabled | kProfilerGame);
    profiler_begin_frame(kProfilerGame);
    profiler_begin(&kFrameWork);
    profiler_end();
    profiler_end_frame(kProfilerGame);
    ASSERT_EQ(2, cycle->GetLastCollectedFrameIndex());
    // Sleeping workers handle the frame when they next wake; one worker may take several
    // wake-ups, so wake them until each has.
    EXPECT_TRUE(WaitUntil([] {
        GetJobQueue().Wake(3);
        return ReadWorkerRecorders().withFrameOpen == 3;
    }));

    DestroyJobSystem();
    EXPECT_EQ(1, GetProfilerPointer()->GetThreadCount());
    profiler_cleanup_frames();
    profiler_cleanup();
}

TEST(JobSystem, QueueWithoutProfilerRecordsIgnoresFrames)
{
    profiler_initialize();
    {
        JobQueue queue(2, -1, JobQueue::kJobQueueStoredFlag, "Test Jobs", "Worker Thread");
        EXPECT_TRUE(queue.HasStoredFlag());
        queue.EndProfilerFrame(2);
        queue.Wake(2);
        std::atomic<int> runs{0};
        queue.WaitForJobGroup(queue.ScheduleJob(SlowCountJob, &runs, kNullJobGroupID, JobQueue::kNormalJobPriority), false);
        EXPECT_EQ(1, GetProfilerPointer()->GetThreadCount());
    }
    profiler_cleanup();
}

namespace
{
struct Blocker
{
    std::atomic<bool> started{false};
    std::atomic<bool> released{false};

    static void Run(void* userData)
    {
        Blocker* blocker = static_cast<Blocker*>(userData);
        blocker->started = true;
        WaitUntil([blocker] { return blocker->released.load(); }, 60.0);
    }
};

void CountJob(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}
}

TEST(JobQueueLifecycle, AWaiterThatRunsItsOwnGroupsLeavesNoQueueEntriesBehind)
{
    // The only worker is held by one job, so the waiting thread runs every group itself; the
    // queue entries of those groups must not each keep a group record alive until a worker is free.
    const int kRounds = 1000;
    unsigned jobsBefore = 0, groupsBefore = 0;
    JobQueue::GetPoolSizes(&jobsBefore, &groupsBefore);
    {
        JobQueue queue(1, -1, 0, "Test Jobs", "Worker Thread");
        Blocker blocker;
        const JobGroupID held = queue.ScheduleJob(Blocker::Run, &blocker, kNullJobGroupID, JobQueue::kNormalJobPriority);
        ASSERT_TRUE(WaitUntil([&] { return blocker.started.load(); }));
        std::atomic<int> runs{0};
        for (int round = 0; round < kRounds; ++round)
            queue.WaitForJobGroup(queue.ScheduleJob(CountJob, &runs, kNullJobGroupID, JobQueue::kNormalJobPriority), false);
        EXPECT_EQ(kRounds, runs.load());
        blocker.released = true;
        queue.WaitForJobGroup(held, false);
        queue.Shutdown(JobQueue::kShutdownWhenIdle);
    }
    unsigned jobs = 0, groups = 0;
    JobQueue::GetPoolSizes(&jobs, &groups);
    EXPECT_LT(groups, groupsBefore + 16);
    EXPECT_LT(jobs, jobsBefore + 16);
}

// The records of every queue come from one pool, so a queue's list placeholders are nodes that
// the workers of another queue may still be reading: a queue that shuts down while another runs
// leaves them valid (the race detector's run shows a node freed under a reader).
TEST(JobQueueLifecycle, AQueueShutDownBesideARunningOneLeavesItsWorkersValidNodes)
{
    JobQueue running(2, -1, 0, "Test Jobs", "Worker Thread");
    std::atomic<int> runs{0};
    for (int round = 0; round < 3; ++round)
    {
        JobQueue shortLived(1, -1, 0, "Short Jobs", "Worker Thread");
        for (int i = 0; i < 50; ++i)
        {
            running.WaitForJobGroup(running.ScheduleJob(SlowCountJob, &runs, kNullJobGroupID, JobQueue::kNormalJobPriority), false);
            shortLived.WaitForJobGroup(shortLived.ScheduleJob(SlowCountJob, &runs, kNullJobGroupID, JobQueue::kNormalJobPriority), false);
        }
        shortLived.Shutdown(JobQueue::kShutdownWhenIdle);
    }
    running.Shutdown(JobQueue::kShutdownWhenIdle);
    EXPECT_EQ(300, runs.load());
}
