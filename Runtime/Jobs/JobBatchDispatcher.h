#pragma once

// Collects one-job groups on the caller's stack and puts them on the main job queue together,
// when the limit is reached or on Schedule. Call Schedule before syncing any of its fences.

#include "Runtime/Jobs/JobFence.h"

class JobQueue;

class JobBatchDispatcher
{
public:
    // flags: kJobNoDefaultDependency drops the default dependency. limit: jobs per chain before it
    // is scheduled by itself; -1 only on Schedule; -2 the worker count (at least 1).
    explicit JobBatchDispatcher(int flags = 0, int limit = -2);
    // Schedules what is still collected, so that no fence names a group that never runs.
    ~JobBatchDispatcher() { Schedule(); }
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // Syncs the fence, then collects one job after the dependency (empty: the default).
    void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency);
    // Collects one job with the default dependency.
    void ScheduleJob(JobFence& fence, JobFunc function, void* userData) { ScheduleJobDepends(fence, function, userData, kNullJobGroupID); }
    // Appends a group of jobCount jobs made by CreateJobBatch on queue; the fence names it.
    void AddGroup(JobQueue& queue, JobFence& fence, JobGroup* group, int jobCount);
    // Puts the collected chain on the queue; the chain and count are cleared.
    void Schedule();
    int GetCollectedJobCount() const { return m_JobCount; }

private:
    JobQueue* m_Queue; // the queue of the collected chain
    JobGroup* m_First;
    JobGroup* m_Last;
    JobGroupID m_DefaultDependency;
    int m_Limit;
    int m_JobCount;
};
