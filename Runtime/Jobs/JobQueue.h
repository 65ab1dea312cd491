#pragma once

// Runs small units of work (a function and a user-data pointer) on a pool of worker threads and
// on the threads that wait for them. Jobs are scheduled in groups that complete as one and may
// depend on one other group. Lock-free: groups and jobs are pooled records, ready jobs sit on a
// stack, scheduled groups in queues, and a group's progress is a version kept next to its job
// list in one 16-byte word changed only by compare-and-swap. Versions of a group whose ID holds
// v: v - 2 pending, v - 1 running, anything else finished.

#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/ThreadId.h"

#include <cstdint>

class AtomicQueue;
class AtomicStack;
class Thread;

// One job; a pooled record that is its own node on the high-priority stack and in job lists.
struct alignas(16) JobInfo : public AtomicNode
{
    union
    {
        JobFunc plain;
        JobForEachFunc forEach;
    } function;
    void* userData;
    uint32_t index;   // bit 31: a for-each job, called with the low 31 bits as its index
    uint32_t grain;   // a for-each job that claims its group's indices this many at a time; 0: one index
    JobGroup* group;  // the owning group
};

// A group of jobs; pooled together with the queue node that carries it.
struct alignas(16) JobGroup
{
    // Even version: pending, pointer = its own job list. Odd: running, pointer = jobs of other
    // groups parked until it finishes.
    AtomicTaggedPointer state;
    uint32_t count;           // unfinished jobs (low 31 bits); bit 31 while a queue entry refers to it
    JobInfo* lastJob;
    JobFunc completion;       // run once after the last job, by the thread that finished it
    void* completionData;
    AtomicNode* node;         // payload word 0 points back to the group
    JobGroupID dependency;    // must finish before any job of this group runs
    int priority;             // a JobQueuePriority, stored when scheduled
    uint32_t nextIndex;       // large for-each groups: the first index no job has claimed yet
    uint32_t indexCount;      // and the number of indices
};

// The wake-up semaphore of the workers: a count that is negative by the number of sleeping
// workers, capped at one pending wake-up per worker.
class JobSemaphore
{
public:
    explicit JobSemaphore(int limit) : m_Count(0), m_Limit(limit) {}

    // Wakes one sleeping worker or stores one wake-up (none beyond the limit); false when none was
    // stored.
    bool Signal();
    // Takes a stored wake-up or sleeps until one is signalled.
    void WaitForSignal();
    int GetCount() const { return AtomicLoadAcquire(&m_Count); } // the signed count

private:
    int32_t m_Count;
    int32_t m_Limit;
    Semaphore m_Semaphore;
};

class JobQueue
{
public:
    enum JobQueuePriority
    {
        kNormalJobPriority = 0,     // the group goes to the workers' queue
        kHighJobPriority = 1,       // its jobs go straight onto the high-priority stack
        kMainThreadJobPriority = 4, // it runs only where the main thread executes main-thread jobs
    };
    enum JobQueueFlags
    {
        kJobQueueProfilerRecords = 1 << 0, // every worker registers with the profiler and takes part in its frames
        kJobQueueStoredFlag = 1 << 1,      // stored for the queue's users; not read here
    };
    enum ShutdownMode
    {
        kShutdownNone = 0,      // running
        kShutdownImmediate = 1, // each worker stops after the job it is running
        kShutdownWhenIdle = 2,  // workers stop once no work is left
    };
    // A worker's profiler record, one cache line: the frame it must close, -1 when none.
    struct alignas(64) WorkerProfilerInfo
    {
        int32_t frameIndex;
        char padding[60];
    };

    // Builds the queue and starts workerCount workers named workerName (names are kept, not
    // copied). firstProcessor has no effect on this platform.
    JobQueue(unsigned workerCount, int firstProcessor, int flags, const char* profilerThreadGroupName, const char* workerName);
    // Shutdown(kShutdownImmediate).
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // A group of jobCount fresh jobs (functions set with SetJob) with the dependency; null when
    // out of memory.
    JobGroup* CreateGroup(unsigned jobCount, JobGroupID dependency);
    // A one-job group chained after previous (may be null), for ScheduleGroups.
    JobGroup* CreateJobBatch(JobFunc function, void* userData, JobGroupID dependency, JobGroup* previous);
    // A for-each group of count jobs chained after previous (may be null), for ScheduleGroups.
    JobGroup* CreateForEachJobBatch(JobForEachFunc function, void* userData, unsigned count, JobFunc completion,
                                    JobGroupID dependency, JobGroup* previous);
    // Sets a plain job of a group being filled; returns the next job of the group (null after the last).
    static JobInfo* SetJob(JobInfo* job, JobFunc function, void* userData);
    // The first job of a group being filled.
    static JobInfo* GetFirstJob(JobGroup* group);

    // Schedules the group; its ID, or the null ID when it has no jobs (nothing runs).
    JobGroupID ScheduleGroup(JobGroup* group, JobQueuePriority priority);
    // One job after the dependency.
    JobGroupID ScheduleJob(JobFunc function, void* userData, JobGroupID dependency, JobQueuePriority priority);
    // count for-each jobs (indices 0 … count - 1) and then completion(userData); null ID for 0.
    JobGroupID ScheduleJobsForEach(JobForEachFunc function, void* userData, unsigned count, JobFunc completion,
                                   JobGroupID dependency, JobQueuePriority priority);
    // Puts a batch chain on the workers' queue in one step and wakes workers.
    void ScheduleGroups(JobGroup* first, JobGroup* last);

    // {group, version + 2}: the version the group reaches when it finishes.
    static JobGroupID GetJobGroupID(JobGroup* group);
    // The ID of a group that never runs; a dependency on it is no dependency.
    JobGroupID GetAnyJobGroupID() const { return m_AnyGroupID; }
    // True for the null ID and once the group's version is past pending and running.
    static bool HasJobGroupCompleted(JobGroupID id);
    // Signals the wake-up semaphore min(jobCount, thread count) times.
    void Wake(unsigned jobCount);

    // Returns when the group has finished, running its jobs or other ready jobs meanwhile (and
    // main-thread groups on the main thread when helpMainThreadQueue is set).
    void WaitForJobGroup(JobGroupID id, bool helpMainThreadQueue);
    // Runs one job from the high-priority stack, else takes one group from the queue; true when it did.
    bool ExecuteOneJob();
    // Runs one group from the main-thread queue; true when there was one.
    bool ExecuteOneJobOnMainThread();
    // Moves the jobs of one queued group onto the high-priority stack (for a queue without workers).
    void Cleanup();

    // Stops and joins the workers, runs what is left on the calling thread and frees the
    // queue's own resources; a second call does nothing.
    void Shutdown(ShutdownMode mode);
    // Sets the priority of every worker.
    void SetThreadPriority(ThreadPriority priority);
    // For a queue whose jobs spend their time waiting (transfers, file reads): a looking worker
    // that takes a job does not first wake another to look for the next one. Such a job lasts
    // far longer than a wake-up, so the wake-up would only cost each job a call into the system
    // and keep a processor busy looking; a job scheduled while nobody looks still wakes a worker.
    // A worker looking for work also lets any thread waiting for its processor run between its
    // looks: the thread that waits for such a job's end is often the one that schedules the next,
    // and, sharing the processor, would otherwise wait until the worker stopped looking and slept.
    void SetJobsMostlyWait(bool mostlyWait);
    // Tells every worker to close its profiler frame with that index and open a new one.
    void EndProfilerFrame(int frameIndex);

    unsigned GetThreadCount() const { return m_ThreadCount; }
    Thread* GetWorkerThread(unsigned index) const; // null past the last worker
    bool HasStoredFlag() const { return m_StoredFlag; }
    const char* GetProfilerThreadGroupName() const { return m_ProfilerThreadGroupName; }
    const char* GetWorkerThreadName() const { return m_WorkerThreadName; }

    // Frees the pooled records of every queue now when no queue is alive, else when the last
    // live queue shuts down (the pools outlive any single queue); true when freed now.
    static bool ReleasePoolsWhenUnused();
    // Number of pooled records (free jobs, free groups), for tests and statistics.
    static void GetPoolSizes(unsigned* jobs, unsigned* groups);
    // Threads of every queue asleep in a wait for a group, for tests and statistics.
    static int GetSleepingWaiterCount();

    // The processors the calling process may run on (its affinity), at least 1.
    static int CountUsableProcessors();
    // How many of workerCount workers may be awake (running jobs or looking for work) at once on
    // that many usable processors: one processor is left to the thread that schedules and waits,
    // so one worker at least and none beyond the processors. A queue whose jobs mostly wait is
    // not held to it.
    static int32_t CalculateAwakeLimit(unsigned workerCount, int processors);
    // How many of them may look for work at once: one per four workers, within the awake limit,
    // and none on a single processor, where a looking worker only keeps the waiting thread off it.
    // A queue whose jobs mostly wait keeps one per four workers.
    static int32_t CalculateSpinLimit(unsigned workerCount, int processors);
    // How many workers run jobs at once at most: those the awake limit lets be awake, or every
    // worker of a queue whose jobs mostly wait. Work split for the workers is split for these
    // and the thread that waits.
    unsigned GetRunnableWorkerCount() const;
    // Workers not asleep on the wake-up semaphore (running jobs or looking for work), for tests
    // and statistics.
    int GetAwakeWorkerCount() const { return AtomicLoadAcquire(&m_AwakeCount); }

private:
    // A one-job group; null when out of memory.
    JobGroup* CreateJob(JobFunc function, void* userData, JobGroupID dependency);
    // A group of count for-each jobs with the completion (its data is the user data).
    JobGroup* CreateJobsForEach(JobForEachFunc function, void* userData, unsigned count, JobFunc completion,
                                JobGroupID dependency);
    // Chains the group's node after previous's and marks the queue entry; returns the group.
    static JobGroup* LinkBatchedJob(JobGroup* group, JobGroup* previous);
    bool ExecuteJobFromHighPriorityStack();
    bool ExecuteJobFromQueue();
    bool ExecuteJobFromMainQueue();
    // Runs job j; finishedVersion is stored when it finishes its group; decrement leaves the
    // group's count. 1 when this job finished its group.
    int Exec(JobInfo* job, uint32_t finishedVersion, uint32_t decrement);
    int Steal(JobGroup* group, JobInfo* first, uint32_t version, uint32_t decrement);
    void ScheduleDependencies(JobGroup* group, JobInfo* first, JobInfo* last);
    void ResolveDependency(JobGroup* group);
    // Runs one job from the stack; sets finishedGroup when it finished that group. False when empty.
    bool RunStackJob(JobGroup** finishedGroup);
    bool HasRealDependency(const JobGroup* group) const;
    // Puts ready jobs on the high-priority stack and wakes the threads that sleep waiting for groups.
    void PushReady(JobInfo* first, JobInfo* last);
    void ReleaseQueueEntry(JobGroup* group);
    // Takes up to a few entries from the head of the workers' queue whose groups were already
    // taken (their waiters ran them), so that such entries do not pile up faster than the
    // workers drop them.
    void ReleaseTakenQueueEntries();
    void EnqueueAll(JobGroup* first, JobGroup* last);
    void ProcessJobs(WorkerProfilerInfo* record, bool& frameOpen);
    static void HandleProfilerFrames(WorkerProfilerInfo* record, bool& frameOpen);
    static void* WorkLoop(void* queue);

    // Whether the stack or the workers' queue holds anything, read without a locked instruction.
    bool MayHaveWork() const;
    // Wakes workers for jobCount new jobs, up to one per worker: none when a worker is looking
    // for work at that moment (it finds the jobs without a system call), else one; the rest are
    // left to the first worker that looks (SendRequestedWakes), so the scheduling thread makes
    // at most one system call.
    void WakeForJobs(unsigned jobCount);
    // Sends the wake-ups schedules left to the first worker looking (see WakeForJobs).
    void SendRequestedWakes();
    // Wakes one sleeping worker unless one is already being woken.
    void WakeOneWorker();
    // Marks a wake-up as pending; false when one already was, so that no second one is sent.
    bool ClaimWake();
    // Whether another worker may be woken: fewer are awake than the processors leave room for
    // (always for a queue whose jobs mostly wait).
    bool MayWakeAnother() const;
    // Counts one more worker awake, within the limit unless the jobs mostly wait, and signals the
    // semaphore for it; false when there was no room.
    bool SignalAwake();
    // Takes the calling worker out of the awake count before it sleeps; false when work appeared
    // meanwhile, and it stays awake to run it.
    bool LeaveAwake();
    // Reads the usable processors again, and the limits from them, at most every so often.
    void RefreshProcessorLimits();
    // An idle worker looks for work a while (100 microseconds after the last it found), as one
    // of at most m_SpinLimit workers doing so, and takes what it finds; true when it ran a job or
    // work (or a shutdown) appeared, false when it should sleep. It stays counted as looking
    // until a job of its finding starts: dropping the queue entry of a group its waiter already
    // ran does not end its looking, so the next schedule still needs no wake-up.
    bool SpinForWork(WorkerProfilerInfo* record, bool& frameOpen);
    // Counts the calling worker as looking for work, and no longer (LeaveSpinning; the count
    // changes before the caller next looks for work).
    void StartSpinning();
    void LeaveSpinning();
    // Stops counting it; wakes another worker when work is visible and no other worker looks,
    // so that a burst of jobs draws in worker after worker without the scheduling thread.
    void StopSpinning();

    // What every schedule and worker only reads sits apart from the counters that change: the
    // wake-up semaphore and the counts every schedule reads to know whether a worker must be woken.
    AtomicStack* m_HighPriorityStack;
    AtomicQueue* m_JobQueue;
    AtomicQueue* m_MainThreadQueue;
    JobGroup* m_AnyGroup;
    JobGroupID m_AnyGroupID;
    unsigned m_ThreadCount;
    int32_t m_SpinLimit;
    int32_t m_AwakeLimit;
    uint64_t m_ProcessorsReadTime;       // when the usable processors were last read
    Thread* m_Threads;
    alignas(64) JobSemaphore m_Semaphore;
    alignas(64) int32_t m_SpinningCount; // workers looking for work
    int32_t m_AwakeCount;                // workers not asleep on the semaphore, with the wake-ups sent to them
    int32_t m_WakePending;               // 1 from a wake-up until the woken worker looks
    int32_t m_WakeRequest;               // workers the latest schedules want awake; sent by the next looker
    int32_t m_WakeNextOnTake;            // 1: the last looker wakes another before it runs a job;
                                         // 0 (jobs mostly wait): lookers give up their processor between looks
    alignas(64) int32_t m_ShutdownMode;
    WorkerProfilerInfo* m_ProfilerRecords;
    int32_t m_NextProfilerRecord;
    const char* m_ProfilerThreadGroupName;
    const char* m_WorkerThreadName;
    bool m_StoredFlag;
};
