/*
 * Turns fence calls into calls on the main job queue. The scheduling functions settle the
 * dependency, sync the fence, then store the new group's ID in it; variants without a dependency
 * pass a null one on. No state is kept here beyond the caller's fence.
 */
#include "Runtime/Jobs/JobFence.h"

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
JobQueue::JobQueuePriority Priority(int flags)
{
    return static_cast<JobQueue::JobQueuePriority>(GetJobPriorityFromFlags(flags));
}

JobGroupID DependencyOrDefault(const JobFence& dependency, int flags)
{
    return dependency.IsNull() ? GetDefaultJobDependency(flags) : dependency;
}
}

JobGroupID GetDefaultJobDependency(int flags)
{
    // The queue treats its own any-group as no real dependency, so neither result delays a job.
    return (flags & kJobNoDefaultDependency) ? kNullJobGroupID : GetJobQueue().GetAnyJobGroupID();
}

int GetJobPriorityFromFlags(int flags)
{
    return flags & ~kJobNoDefaultDependency;
}

void ClearJobFence(JobFence& fence)
{
    fence = kNullJobGroupID;
}

void SyncJobFence(JobFence& fence)
{
    if (fence.IsNull())
        return;
    // With false, a main thread waiting for a group of another priority takes nothing from the
    // main-thread queue meanwhile.
    GetJobQueue().WaitForJobGroup(fence, false);
    ClearJobFence(fence);
}

bool IsJobFenceDone(const JobFence& fence)
{
    return fence.IsNull() || JobQueue::HasJobGroupCompleted(fence);
}

void ScheduleJobWithFence(JobFence& fence, JobFunc function, void* userData, int flags)
{
    ScheduleJobWithFenceDepends(fence, function, userData, kNullJobGroupID, flags);
}

void ScheduleJobWithFenceDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency, int flags)
{
    // Copied before the sync, because dependency may be the same object as fence, which the sync
    // empties.
    const JobGroupID after = DependencyOrDefault(dependency, flags);
    SyncJobFence(fence);
    fence = GetJobQueue().ScheduleJob(function, userData, after, Priority(flags));
}

void ScheduleJobBatchDepends(JobFence& fence, const JobBatchItem* items, int count, const JobFence& dependency, int flags)
{
    if (count <= 0)
        return;
    const JobGroupID after = DependencyOrDefault(dependency, flags);
    SyncJobFence(fence);
    JobQueue& queue = GetJobQueue();
    JobGroup* group = queue.CreateGroup(static_cast<unsigned>(count), after);
    if (group == nullptr)
        return;
    JobInfo* job = JobQueue::GetFirstJob(group);
    // The null test ends the loop when CreateGroup could not allocate every record and made a
    // shorter chain.
    for (int i = 0; i < count && job != nullptr; ++i)
        job = JobQueue::SetJob(job, items[i].function, items[i].userData);
    // The job records now hold the functions and pointers, so the items array may go; what
    // userData points to must outlive the jobs.
    fence = queue.ScheduleGroup(group, Priority(flags));
}

void ScheduleJobBatch(JobFence& fence, const JobBatchItem* items, int count, int flags)
{
    ScheduleJobBatchDepends(fence, items, count, kNullJobGroupID, flags);
}

uint32_t ScheduleForEachJobWithFence(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                     JobFunc completion, int flags)
{
    return ScheduleForEachJobWithFenceDepends(fence, function, userData, count, kNullJobGroupID, completion, flags);
}

uint32_t ScheduleForEachJobWithFenceDepends(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                            const JobFence& dependency, JobFunc completion, int flags)
{
    const JobGroupID after = DependencyOrDefault(dependency, flags);
    SyncJobFence(fence);
    // A count of 0 or less makes a group without jobs: nothing is queued, completion is not called
    // and the fence ends null.
    fence = GetJobQueue().ScheduleJobsForEach(function, userData, count > 0 ? static_cast<unsigned>(count) : 0u,
                                              completion, after, Priority(flags));
    return fence.version;
}
