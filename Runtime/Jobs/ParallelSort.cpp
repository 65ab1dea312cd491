#include "Runtime/Jobs/ParallelSort.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/AtomicOps.h"

int CalculateParallelSortMaxJobs(size_t count)
{
    if (count == 0)
        return 0;
    const int log2 = 63 - __builtin_clzll(static_cast<unsigned long long>(count));
    return std::min(std::max(log2 - 5, 0), parallel_sort_detail::kMaxSortJobs);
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
        AtomicStoreRelease(&context->counter, context->maxJobs);
        return -1;
    }
    return k;
}

void ScheduleSlot(Slot& slot, JobFunc job)
{
    ScheduleJobWithFenceDepends(slot.fence, job, &slot, kNullJobGroupID);
}

void CompleteSort(void* userData)
{
    ContextBase* context = static_cast<ContextBase*>(userData);
    for (Slot& slot : context->slots)
        SyncJobFence(slot.fence);
    context->destroy(context);
}
}
