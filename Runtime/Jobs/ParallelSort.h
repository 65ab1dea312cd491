#pragma once

// An in-place sort that spreads its work over the job system: the calling thread sorts, and
// while it and the jobs partition they hand the smaller side of large partitions to further
// jobs, up to a number that grows with the size. Not stable. The out fence completes when every part of the range is sorted; sync it before
// reading the range, and touch the range meanwhile from nowhere else.

#include "Runtime/Jobs/JobFence.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// Jobs one sort may start for n elements: max(floor(log2 n) - 5, n / 8192), from 0 up to 128.
int CalculateParallelSortMaxJobs(size_t count);

namespace parallel_sort_detail
{
const ptrdiff_t kInsertionSortLimit = 32;
const int kMaxSortJobs = 128;
// A side becomes a job only when it holds at least this share of the range (1 / this): small
// sides would use up the jobs that the large ones need to spread the work, and jobs many
// times smaller than the range keep every thread busy until the end.
const ptrdiff_t kJobShareDivisor = 128;
// Ranges of at least this many elements, and at least this share of the whole range (1 / this),
// are partitioned by every thread of the job system at once: the first partitions are the part
// of the sort that no job can share otherwise.
const ptrdiff_t kParallelPartitionMin = 1 << 17;
const ptrdiff_t kParallelPartitionShareDivisor = 8;
const int kMaxPartitionChunks = 32;

struct ContextBase;

struct Slot
{
    ContextBase* context;
    void* first;
    void* end;
    ptrdiff_t count;
    JobFence fence; // null when the slot was never used
};

struct ContextBase
{
    Slot slots[kMaxSortJobs];
    int counter;    // -1 at the start, raised atomically by every sub-range that asks for a job
    int maxJobs;
    ptrdiff_t minJobCount; // the smallest side that may become a job
    ptrdiff_t minParallelPartition; // the smallest range that every thread partitions together
    int partitionChunks;   // pieces of such a partition: one per thread of the job system
    void (*destroy)(ContextBase* context);
};

// Memory for a context of that size (kMemTempJobAlloc); null when out of memory.
void* AllocateContext(size_t size);
// Frees the memory of a context.
void FreeContext(void* memory);
// Raises the counter; the slot index to fill, or -1 when every slot is taken.
int TakeSlot(ContextBase* context);
// Schedules the job of a filled slot into its fence.
void ScheduleSlot(Slot& slot, JobFunc job);
// Threads that can partition one range together: the job system's workers and the caller.
int CountPartitionThreads();
// Runs function(data, i) for every i below count, the last on the calling thread, and returns
// once every call has returned.
void RunPartitionChunks(JobForEachFunc function, void* data, int count);
// The completion job: syncs every used slot's fence, then destroys the context.
void CompleteSort(void* context);

template <class T, class Compare>
struct Context : public ContextBase
{
    explicit Context(const Compare& compare_) : compare(compare_) {}
    Compare compare;
};

// Leaves the median of *a, *b, *c in *b.
template <class T, class Compare>
inline void Median3(T* a, T* b, T* c, Compare& compare)
{
    using std::swap;
    if (compare(*b, *a))
        swap(*a, *b);
    if (compare(*c, *b))
    {
        swap(*b, *c);
        if (compare(*b, *a))
            swap(*a, *b);
    }
}

// Moves a median of samples of the range to its last element, the pivot. Afterwards first (three
// samples) or first + (n - 1) / 8 (nine samples) holds an element no greater than the pivot.
template <class T, class Compare>
void ChoosePivot(T* first, T* end, Compare& compare)
{
    using std::swap;
    const ptrdiff_t n = end - first;
    T* last = end - 1;
    T* middle = first + (n - 1) / 2;
    if (n - 1 > 64)
    {
        const ptrdiff_t s = (n - 1) / 8;
        Median3(first, first + s, first + 2 * s, compare);
        Median3(middle - s, middle, middle + s, compare);
        Median3(last - 2 * s, last - s, last, compare);
        Median3(first + s, middle, last - s, compare);
    }
    else
    {
        Median3(first, middle, last, compare);
    }
    swap(*middle, *last);
}

// Hoare partition around a median pivot; returns the pivot's final position. The scans need no
// bound checks: the pivot (at last) stops the first rising scan, the sample no greater than the
// pivot near first stops the first falling one, and each exchange leaves an element that stops
// the next scans of both.
template <class T, class Compare>
T* Partition(T* first, T* end, Compare& compare)
{
    using std::swap;
    ChoosePivot(first, end, compare);
    T* last = end - 1;
    T* i = first;
    T* j = last - 1;
    for (;;)
    {
        while (compare(*i, *last))
            ++i;
        while (compare(*last, *j))
            --j;
        if (i >= j)
            break;
        swap(*i, *j);
        ++i;
        --j;
    }
    swap(*i, *last);
    return i;
}

// Splits [first, end) into elements no greater than the pivot, then elements no less; returns
// where the second part starts.
template <class T, class Compare>
T* PartitionAround(T* first, T* end, const T& pivot, Compare& compare)
{
    using std::swap;
    for (;;)
    {
        while (first < end && compare(*first, pivot))
            ++first;
        while (first < end && compare(pivot, *(end - 1)))
            --end;
        if (end - first < 2)
            return first;
        swap(*first, *(end - 1));
        ++first;
        --end;
    }
}

template <class T, class Compare>
struct ChunkedPartition
{
    Compare* compare;
    T* first;
    T* last; // the pivot, outside every chunk
    ptrdiff_t chunkSize;
    int chunks;
    T* splits[kMaxPartitionChunks];

    T* ChunkStart(int k) const { return first + k * chunkSize; }
    T* ChunkEnd(int k) const { return k + 1 == chunks ? last : first + (k + 1) * chunkSize; }
};

template <class T, class Compare>
void PartitionChunkJob(void* userData, unsigned index)
{
    ChunkedPartition<T, Compare>& partition = *static_cast<ChunkedPartition<T, Compare>*>(userData);
    const int k = static_cast<int>(index);
    partition.splits[k] = PartitionAround(partition.ChunkStart(k), partition.ChunkEnd(k), *partition.last, *partition.compare);
}

// Partition of a large range with every thread: each partitions a chunk around the pivot, then
// the elements on the wrong side of the common split are exchanged; returns the pivot's position.
template <class T, class Compare>
T* PartitionInChunks(T* first, T* end, int chunks, Compare& compare)
{
    ChoosePivot(first, end, compare);
    ChunkedPartition<T, Compare> partition;
    partition.compare = &compare;
    partition.first = first;
    partition.last = end - 1;
    partition.chunks = chunks;
    partition.chunkSize = (partition.last - first) / chunks;
    RunPartitionChunks(PartitionChunkJob<T, Compare>, &partition, chunks);

    T* middle = first;
    for (int k = 0; k < chunks; ++k)
        middle += partition.splits[k] - partition.ChunkStart(k);
    // Chunk parts no less than the pivot before middle, and parts no greater from middle on,
    // hold as many elements: exchange them in address order.
    T* large = first;
    T* largeEnd = first;
    T* small = middle;
    T* smallEnd = middle;
    int nextLarge = 0;
    int nextSmall = 0;
    for (;;)
    {
        while (large == largeEnd && nextLarge < chunks)
        {
            largeEnd = std::min(partition.ChunkEnd(nextLarge), middle);
            large = std::min(partition.splits[nextLarge], largeEnd);
            ++nextLarge;
        }
        while (small == smallEnd && nextSmall < chunks)
        {
            smallEnd = partition.splits[nextSmall];
            small = std::min(std::max(partition.ChunkStart(nextSmall), middle), smallEnd);
            ++nextSmall;
        }
        if (large == largeEnd || small == smallEnd)
            break;
        const ptrdiff_t n = std::min(largeEnd - large, smallEnd - small);
        std::swap_ranges(large, large + n, small);
        large += n;
        small += n;
    }
    using std::swap;
    swap(*middle, *partition.last);
    return middle;
}

// Each element moves left past the larger ones in one shift, not a swap per step.
template <class T, class Compare>
void InsertionSort(T* first, T* end, Compare& compare)
{
    for (T* i = first + 1; i < end; ++i)
    {
        if (!compare(*i, *(i - 1)))
            continue;
        T value = std::move(*i);
        T* j = i;
        do
        {
            *j = std::move(*(j - 1));
            --j;
        } while (j > first && compare(value, *(j - 1)));
        *j = std::move(value);
    }
}

template <class T, class Compare>
void RangeSort(Context<T, Compare>* context, T* first, T* end, ptrdiff_t budget);

template <class T, class Compare>
void SlotJob(void* userData)
{
    Slot* slot = static_cast<Slot*>(userData);
    RangeSort(static_cast<Context<T, Compare>*>(slot->context), static_cast<T*>(slot->first), static_cast<T*>(slot->end),
              slot->count);
}

template <class T, class Compare>
void SortOrSpawn(Context<T, Compare>* context, T* first, T* end)
{
    const ptrdiff_t count = end - first;
    if (count >= kInsertionSortLimit && count >= context->minJobCount)
    {
        const int k = TakeSlot(context);
        if (k >= 0)
        {
            Slot& slot = context->slots[k];
            slot.context = context;
            slot.first = first;
            slot.end = end;
            slot.count = count;
            ScheduleSlot(slot, SlotJob<T, Compare>);
            return;
        }
    }
    RangeSort(context, first, end, count);
}

template <class T, class Compare>
void RangeSort(Context<T, Compare>* context, T* first, T* end, ptrdiff_t budget)
{
    while (end - first >= kInsertionSortLimit)
    {
        if (budget <= 0)
        {
            std::make_heap(first, end, context->compare);
            std::sort_heap(first, end, context->compare);
            return;
        }
        T* pivot = end - first >= context->minParallelPartition
            ? PartitionInChunks(first, end, context->partitionChunks, context->compare)
            : Partition(first, end, context->compare);
        if (pivot - first < end - (pivot + 1))
        {
            SortOrSpawn(context, first, pivot);
            first = pivot + 1;
        }
        else
        {
            SortOrSpawn(context, pivot + 1, end);
            end = pivot;
        }
        budget = budget / 2 + budget / 4;
    }
    if (end - first > 1)
        InsertionSort(first, end, context->compare);
}

template <class T, class Compare>
void DestroyContext(ContextBase* base)
{
    Context<T, Compare>* context = static_cast<Context<T, Compare>*>(base);
    context->~Context();
    FreeContext(context);
}
}

// Sorts [first, end) with compare (a strict weak order); see the header comment.
template <class T, class Compare>
void SortMultiThreaded(JobFence& fence, T* first, T* end, Compare compare)
{
    using namespace parallel_sort_detail;
    SyncJobFence(fence);
    const ptrdiff_t count = end - first;
    void* memory = AllocateContext(sizeof(Context<T, Compare>));
    if (memory == nullptr)
    {
        std::sort(first, end, compare);
        return;
    }
    Context<T, Compare>* context = new (memory) Context<T, Compare>(compare);
    for (Slot& slot : context->slots)
        slot = Slot{context, nullptr, nullptr, 0, kNullJobGroupID};
    context->counter = -1;
    context->maxJobs = CalculateParallelSortMaxJobs(static_cast<size_t>(count));
    context->minJobCount = count / kJobShareDivisor;
    context->partitionChunks = std::min(CountPartitionThreads(), kMaxPartitionChunks);
    context->minParallelPartition = context->partitionChunks > 1
        ? std::max(kParallelPartitionMin, count / kParallelPartitionShareDivisor)
        : PTRDIFF_MAX; // one thread: every partition stays serial
    context->destroy = DestroyContext<T, Compare>;

    RangeSort(context, first, end, count);
    ScheduleJobWithFenceDepends(fence, CompleteSort, context, kNullJobGroupID);
}

// Sorts [first, end) by operator<.
template <class T>
void SortMultiThreaded(JobFence& fence, T* first, T* end)
{
    SortMultiThreaded(fence, first, end, [](const T& a, const T& b) { return a < b; });
}
