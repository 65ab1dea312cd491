#pragma once

// An in-place sort that spreads its work over the job system: the calling thread sorts, and
// while it and the jobs partition they hand the smaller side of large partitions to further
// jobs, up to a number that grows with the logarithm of the size. Not stable. The out fence completes when every part of the range is sorted; sync it before
// reading the range, and touch the range meanwhile from nowhere else.

#include "Runtime/Jobs/JobFence.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

// Jobs one sort may start for n elements: clamp(floor(log2 n) - 5, 0, 32).
int CalculateParallelSortMaxJobs(size_t count);

namespace parallel_sort_detail
{
const ptrdiff_t kInsertionSortLimit = 32;
const int kMaxSortJobs = 32;
// A side becomes a job only when it holds at least this share of the range (1 / this): small
// sides would use up the jobs that the large ones need to spread the work.
const ptrdiff_t kJobShareDivisor = 64;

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

// Hoare partition around a median pivot; returns the pivot's final position.
template <class T, class Compare>
T* Partition(T* first, T* end, Compare& compare)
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

    T* i = first;
    T* j = last - 1;
    for (;;)
    {
        while (i < last && compare(*i, *last))
            ++i;
        while (j > first && compare(*last, *j))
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
        T* pivot = Partition(first, end, context->compare);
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
