#pragma once

// The entry points' short paths, inline for the two files that serve them (the labelled entry
// points, which the global operator new and delete share, and the manager's own dispatch): a
// scratch block of the calling thread's stack, or, for a label that needs no owner and no log
// line, a block of the thread's bucket cache or (on the main thread) of the front cache of its
// dual-thread allocator's main heap, counted in the thread's statistics shard. An allocation they
// cannot serve returns null without a change, for the full path; a free they cannot serve ends
// in Deallocate.

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DualThreadAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/ThreadStackAllocator.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Threads/Thread.h"

// Scratch requests up to these go straight to the caller's stack: far inside the size check.
const size_t kStackShortPathSize = 1 << 20;
const size_t kStackShortPathAlignment = 16; // larger alignments take the general path

// The engine's bucket allocator: 16-byte buckets up to 128 B, every one cached per thread, so
// the short paths find a bucket with a constant shift.
const int kEngineBucketShift = 4;
const int kEngineBucketCount = 8;
const size_t kEngineBucketMaxSize = size_t(kEngineBucketCount) << kEngineBucketShift;
static_assert(kEngineBucketCount <= BucketAllocator::kMaxCachedBuckets, "every engine bucket has a thread cache");

// The byte offset, biased by kPlainShardBias, of the calling thread's own statistics shard in a
// manager's shards while the thread has pushed no allocation root; 0 otherwise (and until the
// thread claims a shard).
extern __thread size_t tPlainLabelShardOffset;

inline MemoryManager::LabelCounters* MemoryManager::ShortPathCounters(MemLabelId label)
{
    const size_t offset = tPlainLabelShardOffset;
    if (offset == 0 || label.rootReference != nullptr || GetMemoryProfiler() == nullptr)
        return nullptr;
    char* shard = reinterpret_cast<char*>(m_LabelShards) + (offset - kPlainShardBias);
    return &reinterpret_cast<LabelShard*>(shard)->labels[label.identifier];
}

// Whether the caller is the main thread, known without a system call: a thread whose id is not
// cached yet is taken for another one.
inline bool IsKnownMainThread()
{
    const ThreadId id = tCurrentThreadId;
    return id != 0 && id == Thread::mainThreadId.load(std::memory_order_relaxed);
}

__attribute__((always_inline)) inline void* MemoryManager::TryAllocateCachedBlock(size_t size, size_t alignment, MemLabelId label)
{
    if (label.identifier == MemLabelIdentifier_TempAlloc)
    {
        ThreadStackAllocator* stack = m_Active && size - 1 < kStackShortPathSize && alignment <= kStackShortPathAlignment
            ? m_TempAllocator->GetCachedThreadAllocator() : nullptr;
        return stack != nullptr ? stack->AllocateInBlock(size, 16) : nullptr;
    }
    const unsigned identifier = static_cast<unsigned>(label.identifier);
    if (identifier >= static_cast<unsigned>(kMemLabelBuiltinCount) || alignment > 16)
        return nullptr;
    const unsigned traits = m_LabelTraits[identifier];
    if ((traits & kLabelShortBucket) == 0 || size - 1 >= kEngineBucketMaxSize)
        return (traits & kLabelShortMainHeap) != 0 && size - 1 < DynamicHeapAllocator::kFrontMaxSize ? TryAllocateMainHeapFront(size, label) : nullptr;
    LabelCounters* counters = ShortPathCounters(label);
    if (counters == nullptr)
        return nullptr;
    void* block = m_BucketAllocator->TryAllocateCached(size, static_cast<int>((size - 1) >> kEngineBucketShift));
    if (block != nullptr)
        CountOwnedAllocation(*counters, size);
    return block;
}

__attribute__((always_inline)) inline bool MemoryManager::TryDeallocateScratch(void* pointer)
{
    // Fallback blocks made before start-up take the long way.
    ThreadStackAllocator* stack = m_Active && m_FallbackTempCount.load(std::memory_order_relaxed) <= 0
        ? m_TempAllocator->GetCachedThreadAllocator() : nullptr;
    return stack != nullptr && stack->FreeInBlock(pointer);
}

__attribute__((always_inline)) inline void MemoryManager::DeallocateWithShortPaths(void* pointer, MemLabelId label)
{
    const unsigned identifier = static_cast<unsigned>(label.identifier);
    if (identifier == MemLabelIdentifier_TempAlloc)
    {
        if (!TryDeallocateScratch(pointer))
            Deallocate(pointer, label);
        return;
    }
    const unsigned traits = identifier < static_cast<unsigned>(kMemLabelBuiltinCount) ? m_LabelTraits[identifier] : 0;
    if ((traits & kLabelBucketFront) != 0 && m_BucketAllocator->Contains(pointer))
    {
        LabelCounters* counters = (traits & kLabelShortBucket) != 0 ? ShortPathCounters(label) : nullptr;
        if (counters != nullptr && *AllocationHeader::GetProfilerHeader(pointer) == nullptr)
        {
            const size_t size = AllocationHeader::GetRequestedSize(pointer); // the cache link takes its word
            const int index = static_cast<int>((BucketAllocator::GetBlockBucketSize(pointer) - 1) >> kEngineBucketShift);
            if (m_BucketAllocator->TryDeallocateCached(pointer, index))
                return CountOwnedDeallocation(*counters, size);
        }
    }
    // The other blocks of dual-thread labels: the main heap's front cache on the main thread, else
    // the calling thread's heap.
    else if ((traits & kLabelDualThread) != 0)
        return DeallocateDualThreadHeapBlock(pointer, label, (traits & kLabelShortMainHeap) != 0);
    Deallocate(pointer, label);
}
