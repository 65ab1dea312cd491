/*
 * Collects job groups and hands them to the queue together, either when the limit is reached or
 * when Schedule is called. Until then a group is only created, though its fence already names it.
 */
#include "Runtime/Jobs/JobBatchDispatcher.h"

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"

JobBatchDispatcher::JobBatchDispatcher(int flags, int limit)
    : m_Queue(nullptr)
    , m_First(nullptr)
    , m_Last(nullptr)
    , m_DefaultDependency(GetDefaultJobDependency(flags))
    , m_Limit(limit)
    , m_JobCount(0)
{
    // A limit of -2 means one job per worker, at least 1; -1 turns off scheduling by count.
    if (m_Limit == -2)
    {
        const int workers = static_cast<int>(GetJobWorkerThreadCount());
        m_Limit = workers > 1 ? workers : 1;
    }
}

void JobBatchDispatcher::ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency)
{
    // Taken before the sync, so that a caller may pass one fence as both arguments and still
    // depend on the job it named on entry.
    const JobGroupID after = dependency.IsNull() ? m_DefaultDependency : dependency;
    SyncJobFence(fence);
    JobQueue& queue = GetJobQueue();
    JobGroup* group = queue.CreateJobBatch(function, userData, after, m_Last);
    if (group != nullptr)
        AddGroup(queue, fence, group, 1);
}

void JobBatchDispatcher::AddGroup(JobQueue& queue, JobFence& fence, JobGroup* group, int jobCount)
{
    m_Queue = &queue;
    if (m_First == nullptr)
        m_First = group;
    m_Last = group;
    fence = JobQueue::GetJobGroupID(group);
    m_JobCount += jobCount;
    if (m_Limit != -1 && m_JobCount >= m_Limit)
        Schedule();
}

void JobBatchDispatcher::Schedule()
{
    // m_Queue is set whenever m_First is, since AddGroup stores both. Clearing the batch
    // afterwards makes a repeated call do nothing and lets the next group start a new one.
    if (m_First != nullptr && m_JobCount > 0)
        m_Queue->ScheduleGroups(m_First, m_Last);
    m_First = m_Last = nullptr;
    m_JobCount = 0;
}
