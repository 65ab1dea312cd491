#pragma once

// The render loops' sort of their pass entries: an introspective sort on the calling thread that
// hands the smaller side of large partitions (at least an eighth of the range) to at most four
// jobs, fewer for small ranges (floor(log2 n) - 5 of them, from 0 to 4: none below 64 elements,
// all four from 512); a job partitions further and hands sides on while jobs remain. The
// partitions of large ranges are shared by all of the job system's threads. Not stable. Start
// returns when the calling thread's share is sorted; the fence completes when the whole range
// is, and must be synced before the range is read.

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Jobs/ParallelSort.h"

#include <cstddef>

namespace ParallelSort
{
enum { kMaxSlots = 4 };
// Ranges of at least this many elements (and a thirty-second of the whole) are partitioned by every
// thread of the job system together.
const ptrdiff_t kSharedPartitionMin = 4096;

// The jobs one sort of count elements may start.
int CalculateSlotLimit(size_t count);

template <class T, class Compare>
void Start(JobFence& fence, T* first, T* last, Compare compare)
{
    using namespace parallel_sort_detail;
    SyncJobFence(fence);
    const ptrdiff_t count = last - first;
    void* memory = count >= kInsertionSortLimit && HasJobQueue() ? AllocateContext(sizeof(Context<T, Compare>)) : nullptr;
    if (memory == nullptr)
    {
        // Short ranges, and sorts without a job queue or memory for their jobs, stay on this thread.
        Context<T, Compare> local(compare);
        local.maxJobs = 0;
        local.minJobCount = PTRDIFF_MAX;
        local.minParallelPartition = PTRDIFF_MAX;
        RangeSort(&local, first, last, count);
        return;
    }
    Context<T, Compare>* context = new (memory) Context<T, Compare>(compare);
    for (Slot& slot : context->slots)
        slot = Slot{context, nullptr, nullptr, 0, kNullJobGroupID};
    context->counter = -1;
    context->maxJobs = CalculateSlotLimit(static_cast<size_t>(count));
    // A job takes a side of at least an eighth of the range: a slot spent on a sliver of a
    // lopsided partition would leave a larger side to one thread.
    context->minJobCount = std::max(kInsertionSortLimit, count / 8);
    // Partitions of large ranges are shared by every thread of the job system (not counted as
    // jobs): the first partitions are the part of the sort the four jobs cannot share.
    context->partitionChunks = std::min(CountPartitionThreads(), kMaxPartitionChunks);
    context->minParallelPartition = context->partitionChunks > 1 ? std::max(kSharedPartitionMin, count / 32) : PTRDIFF_MAX;
    context->destroy = DestroyContext<T, Compare>;
    RangeSort(context, first, last, count);
    ScheduleJobWithFenceDepends(fence, CompleteSort, context, kNullJobGroupID);
}
}
