#pragma once

// The entry points' short paths, inline for the few files that serve them (the labelled entry
// points and the global operator new and delete): a scratch block of the calling thread's stack,
// or, for a label that needs no owner and no log line, a block of the thread's bucket cache or
// (allocating on the main thread) of the front cache of its dual-thread allocator's main heap,
// counted in the thread's statistics shard. Everything else returns null / false without a
// change, for the full path.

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

// The calling thread's own statistics shard plus one while the thread has pushed no allocation
// root; 0 otherwise (and until it claims a shard).
extern __thread int tPlainLabelShardPlusOne;

inline unsigned MemoryManager::ShortPathShard(MemLabelId label) const
{
    const unsigned shard = static_cast<unsigned>(tPlainLabelShardPlusOne - 1);
    const bool plain = label.rootReference == nullptr && !m_LogAllocations && GetMemoryProfiler() != nullptr;
    return plain ? shard : static_cast<unsigned>(kLabelShards);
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
    const bool bucket = (traits & kLabelBucketFront) != 0 && size - 1 < kEngineBucketMaxSize;
    if (!bucket && ((traits & kLabelDualThread) == 0 || size - 1 >= DynamicHeapAllocator::kFrontMaxSize || !IsKnownMainThread()))
        return nullptr;
    const unsigned shard = ShortPathShard(label);
    if (shard >= kLabelShards)
        return nullptr;
    void* block;
    if (bucket)
        block = m_BucketAllocator->TryAllocateCached(size, static_cast<int>((size - 1) >> kEngineBucketShift));
    else
    {
        // Main-heap blocks that other threads freed wait for the full path.
        const DualThreadAllocator* dual = static_cast<const DualThreadAllocator*>(m_LabelAllocators[identifier]);
        block = dual->HasDeferredFrees() ? nullptr : dual->GetMainHeap()->TryAllocateFront(size);
    }
    if (block != nullptr)
        CountOwnedAllocation(m_LabelShards[shard].labels[identifier], size);
    return block;
}

__attribute__((always_inline)) inline bool MemoryManager::TryDeallocateCachedBlock(void* pointer, MemLabelId label)
{
    // Fallback blocks made before start-up take the long way.
    if (label.identifier == MemLabelIdentifier_TempAlloc)
    {
        ThreadStackAllocator* stack = m_Active && m_FallbackTempCount.load(std::memory_order_relaxed) <= 0
            ? m_TempAllocator->GetCachedThreadAllocator() : nullptr;
        return stack != nullptr && stack->FreeInBlock(pointer);
    }
    const unsigned identifier = static_cast<unsigned>(label.identifier);
    if (identifier >= static_cast<unsigned>(kMemLabelBuiltinCount))
        return false;
    const unsigned traits = m_LabelTraits[identifier];
    if ((traits & kLabelBucketFront) == 0 || !m_BucketAllocator->Contains(pointer))
    {
        // The other blocks of dual-thread labels go through the calling thread's heap's part.
        if ((traits & kLabelDualThread) == 0)
            return false;
        DeallocateCallerHeap(pointer, label);
        return true;
    }
    const unsigned shard = ShortPathShard(label);
    if (shard >= kLabelShards || *AllocationHeader::GetProfilerHeader(pointer) != nullptr)
        return false;
    const size_t size = AllocationHeader::GetRequestedSize(pointer); // the cache link takes its word
    const int index = static_cast<int>((BucketAllocator::GetBlockBucketSize(pointer) - 1) >> kEngineBucketShift);
    if (!m_BucketAllocator->TryDeallocateCached(pointer, index))
        return false;
    CountOwnedDeallocation(m_LabelShards[shard].labels[identifier], size);
    return true;
}
