#pragma once

// The way the engine schedules and waits for work on the main job queue: a job fence is a
// JobGroupID that the caller keeps in its own data and that names the last work it scheduled.
// Scheduling into a fence first waits for what it still names, so one fence never names two
// outstanding groups. Called from the thread that owns the fence.

#include "Runtime/Jobs/JobTypes.h"

typedef JobGroupID JobFence;

// Flags of the scheduling functions: a JobQueue::JobQueuePriority (0 normal, 1 high, 4 main
// thread) with this extra bit.
enum JobFenceFlags
{
    kJobNoDefaultDependency = 2, // a job without an explicit dependency depends on nothing instead of the any-group
};

// One job of a batch: a function and its user data.
struct JobBatchItem
{
    JobFunc function;
    void* userData;
};

// Empties the fence without waiting.
void ClearJobFence(JobFence& fence);
// Waits for what the fence names (helping to run jobs), then empties it.
void SyncJobFence(JobFence& fence);
// True when the fence is empty or its group has completed.
bool IsJobFenceDone(const JobFence& fence);

// One job with the default dependency.
void ScheduleJobWithFence(JobFence& fence, JobFunc function, void* userData, int flags = 0);
// One job after the dependency (an empty dependency means the default).
void ScheduleJobWithFenceDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency, int flags = 0);
// count different jobs as one group after the dependency; nothing (not even a sync) for count 0.
void ScheduleJobBatchDepends(JobFence& fence, const JobBatchItem* items, int count, const JobFence& dependency, int flags = 0);
// As above with the default dependency.
void ScheduleJobBatch(JobFence& fence, const JobBatchItem* items, int count, int flags = 0);
// A for-each group (indices 0 … count - 1, then completion(userData)); returns the ID's version.
uint32_t ScheduleForEachJobWithFence(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                     JobFunc completion, int flags = 0);
// As above after the dependency.
uint32_t ScheduleForEachJobWithFenceDepends(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                            const JobFence& dependency, JobFunc completion, int flags = 0);

// The dependency a job scheduled with these flags gets when the caller names none.
JobGroupID GetDefaultJobDependency(int flags);
// The queue priority in the flags (without kJobNoDefaultDependency).
int GetJobPriorityFromFlags(int flags);
