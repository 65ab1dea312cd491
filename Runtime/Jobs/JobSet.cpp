/*
 * Keeps a header and an array of fences in one block, whose address travels in the caller's fence
 * until Schedule puts a real job there. The order is Create, then the adds, then one Schedule.
 * From then on the sync job owns the block and frees it, so the set must not be used again.
 */
#include "Runtime/Jobs/JobSet.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstddef>

namespace
{
const size_t kHeaderSize = 16; // keeps the fences 16-byte aligned
}

JobFence* JobSet::Fences()
{
    static_assert(sizeof(JobSet) <= kHeaderSize, "the header fits before the fences");
    return reinterpret_cast<JobFence*>(reinterpret_cast<char*>(this) + kHeaderSize);
}

void JobSet::Create(JobFence& fence, int capacity)
{
    if (capacity < 0)
        capacity = 0;
    // Widened before the + 1, so the largest int capacity cannot overflow.
    const size_t bytes = kHeaderSize + sizeof(JobFence) * (static_cast<size_t>(capacity) + 1);
    JobSet* set = static_cast<JobSet*>(TOLVA_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, 16));
    if (set == nullptr)
    {
        ClearJobFence(fence);
        return;
    }
    set->m_Capacity = static_cast<uint32_t>(capacity);
    set->m_Count = 0;
    set->m_Scheduled = 0;
    fence.group = reinterpret_cast<JobGroup*>(set);
    fence.version = 0;
}

void JobSet::AddForEachJobDepends(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                  const JobFence& dependency, JobFunc completion, int flags)
{
    JobSet* set = FromFence(fence);
    if (set == nullptr)
        return;
    JobFence added = kNullJobGroupID;
    ScheduleForEachJobWithFenceDepends(added, function, userData, count, dependency, completion, flags);
    // The group is already scheduled by now; with no slot for its fence, the sync job could not
    // wait for it later.
    if (set->m_Count >= set->m_Capacity)
    {
        AssertString("JobSet is full: the for-each group is waited for at once");
        SyncJobFence(added);
        return;
    }
    set->Fences()[set->m_Count++] = added;
}

void JobSet::Schedule(JobFence& fence, int flags)
{
    // Read before the clear, which wipes the only pointer to the set.
    JobSet* set = FromFence(fence);
    ClearJobFence(fence);
    if (set == nullptr)
        return;
    // Written before scheduling, as the job may run and free the set at once.
    set->m_Scheduled = 1;
    ScheduleJobWithFence(fence, SyncAllJob, set, flags);
}

void JobSet::SyncAllJob(void* userData)
{
    JobSet* set = static_cast<JobSet*>(userData);
    for (uint32_t i = 0; i < set->m_Count; ++i)
        GetJobQueue().WaitForJobGroup(set->Fences()[i], false);
    TOLVA_FREE(kMemTempJobAlloc, set);
}
