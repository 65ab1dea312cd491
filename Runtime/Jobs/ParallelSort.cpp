/*
 * Supplies the parts of the parallel sort that do not depend on the element type: the job limit,
 * the context memory, the slot counter and the calls into the job queue. The sort templates take a
 * slot, fill it and schedule it through here, and the completion job destroys the context last.
 */
#include "Runtime/Jobs/ParallelSort.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/AtomicOps.h"

int CalculateParallelSortMaxJobs(size_t count)
{
    if (count == 0)
        return 0;
    // The early return above matters, since __builtin_clzll is undefined for 0. For 1000000
    // elements: max(19 - 5, 122) = 122.
    const int log2 = 63 - __builtin_clzll(static_cast<unsigned long long>(count));
    const size_t bySize = std::min(count / 8192, static_cast<size_t>(parallel_sort_detail::kMaxSortJobs));
    return std::min(std::max(std::max(log2 - 5, 0), static_cast<int>(bySize)), parallel_sort_detail::kMaxSortJobs);
}

namespace parallel_sort_detail
{
void* AllocateContext(size_t size)
{
    return TOLVA_MALLOC_ALIGNED(kMemTempJobAlloc, size, 16);
}

void FreeContext(void* memory)
{
    TOLVA_FREE(kMemTempJobAlloc, memory);
}

int TakeSlot(ContextBase* context)
{
    const int k = AtomicAdd(&context->counter, 1);
    if (k >= context->maxJobs)
    {
        // Pulls the counter back to the limit, so refused calls cannot raise it without end.
        AtomicStoreRelease(&context->counter, context->maxJobs);
        return -1;
    }
    return k;
}

void ScheduleSlot(Slot& slot, JobFunc job)
{
    ScheduleJobWithFenceDepends(slot.fence, job, &slot, kNullJobGroupID);
}

int CountPartitionThreads()
{
    return HasJobQueue() ? static_cast<int>(GetJobQueue().GetThreadCount()) + 1 : 1;
}

void RunPartitionChunks(JobForEachFunc function, void* data, int count)
{
    JobQueue& queue = GetJobQueue();
    const JobGroupID others = queue.ScheduleJobsForEach(function, data, static_cast<unsigned>(count - 1), nullptr, kNullJobGroupID,
                                                        JobQueue::kHighJobPriority);
    function(data, static_cast<unsigned>(count - 1));
    queue.WaitForJobGroup(others, false);
}

void CompleteSort(void* userData)
{
    ContextBase* context = static_cast<ContextBase*>(userData);
    // Index order matters: a slot's job takes only higher slots, so their fences are set once its
    // own is synced.
    for (Slot& slot : context->slots)
        SyncJobFence(slot.fence);
    context->destroy(context);
}
}
