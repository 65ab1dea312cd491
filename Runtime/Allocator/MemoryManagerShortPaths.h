#pragma once

// The entry points' short paths, inline for the two files that serve them (the labelled entry
// points, which the global operator new and delete share, and the manager's own dispatch): a
// scratch block of the calling thread's stack, or, for a label that needs no owner and no log
// line, a block of the thread's small-block cache (labels of the default allocator), counted in
// the thread's statistics shard. Past them, out of line, the thread's bucket cache and (on the
// main thread) the front cache of the label's main heap. An allocation they cannot serve returns
// null without a change, for the full path; a free they cannot serve ends in Deallocate.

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

// Whether there is a memory profiler, for the plain short paths, which count only while there is
// one and never call it: on x86-64 one comparison with the pointer where it is kept, which takes
// no register (under the thread checker, which sees no instruction written by hand, a relaxed load).
inline bool MemoryProfilerExists()
{
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
    bool exists;
    __asm__("cmpq $0, %1" : "=@ccne"(exists) : "m"(gMemoryProfiler));
    return exists;
#else
    return gMemoryProfiler.load(std::memory_order_relaxed) != nullptr;
#endif
}

inline MemoryManager::LabelShard* MemoryManager::ShortPathShard(MemLabelId label)
{
    const size_t offset = tPlainLabelShardOffset;
    if (offset == 0 || label.rootReference != nullptr || !MemoryProfilerExists())
        return nullptr;
    return reinterpret_cast<LabelShard*>(reinterpret_cast<char*>(m_LabelShards) + (offset - kPlainShardBias));
}

inline MemoryManager::LabelShard* MemoryManager::RootedShortPathShard(MemLabelId label, MemoryProfiler*& profiler)
{
    const size_t offset = tRootedLabelShardOffset;
    if (offset == 0 || label.rootReference != nullptr || label.identifier == MemLabelIdentifier_MemoryProfiler)
        return nullptr;
    profiler = GetMemoryProfiler();
    if (profiler == nullptr)
        return nullptr;
    return reinterpret_cast<LabelShard*>(reinterpret_cast<char*>(m_LabelShards) + (offset - kPlainShardBias));
}

inline MemoryManager::LabelCounters* MemoryManager::ShortPathCounters(MemLabelId label)
{
    LabelShard* shard = ShortPathShard(label);
    return shard != nullptr ? &shard->labels[label.identifier] : nullptr;
}

// Whether the caller is the main thread, known without a system call: a thread whose id is not
// cached yet is taken for another one.
inline bool IsKnownMainThread()
{
    const ThreadId id = tCurrentThreadId;
    return id != 0 && id == Thread::mainThreadId.load(std::memory_order_relaxed);
}

inline MemoryManager::SmallBlockClass& MemoryManager::SmallBlocksOf(LabelShard& shard, size_t smallClass)
{
    SmallBlockClass* kept = &shard.smallBlocks[smallClass];
    __asm__("" : "+r"(kept)); // otherwise each field's address is worked out from the class again
    return *kept;
}

__attribute__((always_inline)) inline void* MemoryManager::TryAllocateSmallBlock(LabelShard& shard, size_t size, size_t identifier)
{
    SmallBlockClass& kept = SmallBlocksOf(shard, (size - 1) >> 4);
    // The label's counters are found before the block: the shard's address is then needed no more.
    LabelCounters* counters = &shard.labels[identifier];
    __asm__("" : "+r"(counters));
    uint64_t* words = static_cast<uint64_t*>(kept.head);
    if (words == nullptr)
        return nullptr;
    kept.head = reinterpret_cast<void*>(words[0]);
    // The class's next block was freed a while ago and may have left the nearest cache: it is
    // fetched for the class's next request while this block is used.
    __builtin_prefetch(kept.head, 1);
    const uint64_t held = OwnedCount(kept.held) - words[1];
    kept.held.store(held, std::memory_order_relaxed);
    if (static_cast<uint32_t>(held) < kept.fewestHeld)
        kept.fewestHeld = static_cast<uint32_t>(held);
    // The header keeps its padding and its null root word; the size word of a bucket block is
    // read by threads popping a stale snapshot of the bucket's shared list.
    uint64_t* sizeWord = words - 2;
    const uint64_t header = __atomic_load_n(sizeWord, __ATOMIC_RELAXED);
    __atomic_store_n(sizeWord, (static_cast<uint64_t>(size) << 1) + (header & 1), __ATOMIC_RELAXED);
    CountOwnedAllocation(*counters, size);
    return words;
}

__attribute__((noinline)) inline bool MemoryManager::TakeBackIntoOwnAccount(MemoryProfiler* profiler, void* pointer)
{
    const size_t requested = static_cast<size_t>(__atomic_load_n(&static_cast<uint64_t*>(pointer)[-2], __ATOMIC_RELAXED) >> 1);
    return profiler->TryDetachIntoOwnAccount(AllocationHeader::GetProfilerHeader(pointer), requested);
}

__attribute__((always_inline)) inline bool MemoryManager::KeepSmallBlock(LabelShard& shard, size_t smallClass, void* pointer, size_t requested,
                                                                 size_t heldBytes, size_t identifier, MemoryProfiler* profiler)
{
    SmallBlockClass& kept = SmallBlocksOf(shard, smallClass);
    uint64_t* words = static_cast<uint64_t*>(pointer);
    const uint64_t held = OwnedCount(kept.held);
    if (static_cast<uint32_t>(held) >= kSmallBlocksPerClass)
        return false;
    // Without a profiler (a constant on the plain paths) a block with a root goes the long way,
    // and the plain paths make no call.
    if (__builtin_expect(words[-1] != 0, 0) && (profiler == nullptr || !TakeBackIntoOwnAccount(profiler, pointer)))
        return false;
    const uint64_t part = SmallBlockHeld(heldBytes);
    // Two word stores (relaxed atomic ones, plain moves): a pair joined into one vector store
    // would take two more instructions to build.
    __atomic_store_n(&words[0], reinterpret_cast<uint64_t>(kept.head), __ATOMIC_RELAXED);
    __atomic_store_n(&words[1], part, __ATOMIC_RELAXED);
    kept.head = words;
    kept.held.store(held + part, std::memory_order_relaxed);
    CountOwnedDeallocation(shard.labels[identifier], requested);
    return true;
}

__attribute__((always_inline)) inline bool MemoryManager::TryKeepSmallBlock(void* pointer, MemLabelId label)
{
    if (LabelShard* shard = ShortPathShard(label))
        return TryKeepSmallBlockIn(*shard, pointer, label, nullptr);
    return tRootedLabelShardOffset != 0 && TryKeepRootedSmallBlock(pointer, label);
}

__attribute__((always_inline)) inline bool MemoryManager::TryKeepPlainSmallBlock(void* pointer, MemLabelId label)
{
    const unsigned identifier = static_cast<unsigned>(label.identifier);
    if (identifier >= static_cast<unsigned>(kMemLabelBuiltinCount) || (m_LabelTraits[identifier] & kLabelShortSmallBlocks) == 0)
        return false;
    LabelShard* shard = ShortPathShard(label);
    return shard != nullptr && TryKeepSmallBlockIn(*shard, pointer, label, nullptr);
}

__attribute__((noinline)) inline bool MemoryManager::TryKeepRootedSmallBlock(void* pointer, MemLabelId label)
{
    MemoryProfiler* profiler = nullptr;
    LabelShard* shard = RootedShortPathShard(label, profiler);
    return shard != nullptr && TryKeepSmallBlockIn(*shard, pointer, label, profiler);
}

// The class of the request, when the block fills it (nearly every block does: the pools' alignment
// slack exceeds the rounding to a class); heap blocks take the classes above the bucket classes.
// The class comes from the request's size alone, so that a free's stores wait on one read of the
// block; its size word is read once for all.
__attribute__((always_inline)) inline bool MemoryManager::ClassOfHeapBlock(const void* pointer, HeapBlockClass& block)
{
    const uint64_t sizeWord = __atomic_load_n(&static_cast<const uint64_t*>(pointer)[-2], __ATOMIC_RELAXED);
    block.requested = static_cast<size_t>(sizeWord >> 1);
    block.usable = DynamicHeapAllocator::GetPooledSize(pointer, sizeWord);
    // Both tests on the sizes themselves, which leaves the class's registers free.
    const size_t classBytes = (block.requested + 15) & ~size_t(15);
    if (block.requested - (kEngineBucketMaxSize + 1) >= kSmallBlockMaxSize - kEngineBucketMaxSize || block.usable < classBytes)
        return false;
    block.smallClass = (classBytes >> 4) - 1;
    return true;
}

__attribute__((always_inline)) inline bool MemoryManager::TryKeepSmallBlockIn(LabelShard& shard, void* pointer, MemLabelId label, MemoryProfiler* profiler)
{
    // The block's owner is known from its address alone: the bucket allocator's large block, or
    // on the main thread the main heap's most recent pool, whose range only the main thread's
    // shard holds. Every other block takes the long way.
    const uintptr_t bucketOffset = reinterpret_cast<uintptr_t>(pointer) - m_BucketBlockStart;
    if (bucketOffset < m_BucketBlockSize)
    {
        // Without a profiler (the plain paths) a block with a root goes the long way: told before
        // its class is found, for a thread that frees mostly owners' blocks (the deletion thread).
        if (profiler == nullptr && __builtin_expect(*AllocationHeader::GetProfilerHeader(pointer) != nullptr, 0))
            return false;
        // The bucket's class (its index: the engine's buckets are 16 bytes apart) from the
        // bucket table, which stays cached, not from the block's own header or its sub-block's:
        // the free's stores then wait on no read of the block. A bucket class holds blocks of its
        // bucket alone, so its bytes are known from its count.
        const size_t smallClass = m_BucketSubBlockBuckets[bucketOffset / BucketAllocator::kSubBlockSize];
        return KeepSmallBlock(shard, smallClass, pointer, AllocationHeader::GetRequestedSize(pointer), 0, static_cast<unsigned>(label.identifier),
                              profiler);
    }
    if (shard.smallBlockHeapPool.Contains(pointer))
    {
        HeapBlockClass block;
        return ClassOfHeapBlock(pointer, block) &&
               KeepSmallBlock(shard, block.smallClass, pointer, block.requested, block.usable, static_cast<unsigned>(label.identifier), profiler);
    }
    return false;
}

__attribute__((noinline)) inline void* MemoryManager::TryAllocateRootedSmallBlock(size_t size, MemLabelId label)
{
    MemoryProfiler* profiler = nullptr;
    LabelShard* shard = RootedShortPathShard(label, profiler);
    if (shard == nullptr || !profiler->CanChargeOwnAccount())
        return nullptr;
    void* block = TryAllocateSmallBlock(*shard, size, static_cast<unsigned>(label.identifier));
    if (block != nullptr)
        profiler->TryChargeOwnAccount(AllocationHeader::GetProfilerHeader(block), size);
    return block;
}

__attribute__((always_inline)) inline void* MemoryManager::TryAllocatePlainSmallBlock(size_t size, size_t alignment, MemLabelId label)
{
    const unsigned identifier = static_cast<unsigned>(label.identifier);
    if (identifier >= static_cast<unsigned>(kMemLabelBuiltinCount) || (m_LabelTraits[identifier] & kLabelShortSmallBlocks) == 0
        || size - 1 >= kSmallBlockMaxSize || alignment > 16)
        return nullptr;
    LabelShard* shard = ShortPathShard(label);
    return shard != nullptr ? TryAllocateSmallBlock(*shard, size, identifier) : nullptr;
}

__attribute__((always_inline)) inline void* MemoryManager::TryAllocatePlainBucketBlock(size_t size, size_t alignment, MemLabelId label)
{
    const unsigned identifier = static_cast<unsigned>(label.identifier);
    if (identifier >= static_cast<unsigned>(kMemLabelBuiltinCount) || (m_LabelTraits[identifier] & kLabelShortBucket) == 0
        || size - 1 >= kEngineBucketMaxSize || alignment > 16)
        return nullptr;
    LabelShard* shard = ShortPathShard(label);
    void* block = shard != nullptr ? m_BucketAllocator->TryAllocateCached(size, static_cast<int>((size - 1) >> kEngineBucketShift)) : nullptr;
    if (block != nullptr)
        CountOwnedAllocation(shard->labels[identifier], size);
    return block;
}

__attribute__((always_inline)) inline bool MemoryManager::TryKeepPlainBucketBlock(void* pointer, MemLabelId label)
{
    const unsigned identifier = static_cast<unsigned>(label.identifier);
    if (identifier >= static_cast<unsigned>(kMemLabelBuiltinCount) || (m_LabelTraits[identifier] & kLabelShortBucket) == 0)
        return false;
    // Only the blocks the bucket table covers: their bucket is known without reading their
    // sub-block's first word, which a run of frees over many sub-blocks misses in the cache.
    const uintptr_t bucketOffset = reinterpret_cast<uintptr_t>(pointer) - m_BucketBlockStart;
    LabelShard* shard = bucketOffset < m_BucketBlockSize ? ShortPathShard(label) : nullptr;
    if (shard == nullptr || *AllocationHeader::GetProfilerHeader(pointer) != nullptr)
        return false;
    const size_t requested = AllocationHeader::GetRequestedSize(pointer); // the cache link takes its word
    if (!m_BucketAllocator->TryDeallocateCached(pointer, m_BucketSubBlockBuckets[bucketOffset / BucketAllocator::kSubBlockSize]))
        return false;
    CountOwnedDeallocation(shard->labels[identifier], requested);
    return true;
}

inline MemoryManager::LabelShard* MemoryManager::OwnShard()
{
    // One of the two offsets is the shard's, the other 0.
    const size_t offset = tPlainLabelShardOffset + tRootedLabelShardOffset;
    if (offset == 0 || !MemoryProfilerExists())
        return nullptr;
    return reinterpret_cast<LabelShard*>(reinterpret_cast<char*>(m_LabelShards) + (offset - kPlainShardBias));
}

__attribute__((always_inline)) inline void* MemoryManager::TryAllocateOwnedBlock(size_t size, size_t alignment, MemLabelId label)
{
    // The small-block cache's labels are the default allocator's, never the profiler's own.
    const unsigned identifier = static_cast<unsigned>(label.identifier);
    if (identifier >= static_cast<unsigned>(kMemLabelBuiltinCount) || (m_LabelTraits[identifier] & kLabelShortSmallBlocks) == 0
        || size - 1 >= kSmallBlockMaxSize || alignment > 16)
        return nullptr;
    LabelShard* shard = OwnShard();
    if (shard == nullptr)
        return nullptr;
    void* block = TryAllocateSmallBlock(*shard, size, identifier);
    if (block == nullptr && size - 1 < kEngineBucketMaxSize && (m_LabelTraits[identifier] & kLabelShortBucket) != 0)
    {
        block = m_BucketAllocator->TryAllocateCached(size, static_cast<int>((size - 1) >> kEngineBucketShift));
        if (block == nullptr)
            return nullptr;
        CountOwnedAllocation(shard->labels[identifier], size);
    }
    // A cached block has no root: it goes straight to the label's.
    if (block != nullptr)
        MemoryProfiler::Attach(AllocationHeader::GetProfilerHeader(block), label.rootReference, size);
    return block;
}

__attribute__((always_inline)) inline void* MemoryManager::TryAllocateRemainingCachedBlock(size_t size, size_t alignment, MemLabelId label)
{
    const unsigned identifier = static_cast<unsigned>(label.identifier);
    if (identifier >= static_cast<unsigned>(kMemLabelBuiltinCount))
        return nullptr;
    // A thread with a current owner has no plain shard: its small blocks are charged to the owner.
    const unsigned traits = m_LabelTraits[identifier];
    if ((traits & kLabelShortSmallBlocks) != 0 && size - 1 < kSmallBlockMaxSize && alignment <= 16 && tRootedLabelShardOffset != 0)
    {
        if (void* block = TryAllocateRootedSmallBlock(size, label))
            return block;
    }
    // The temporary labels have none of the caches' traits.
    if (identifier == MemLabelIdentifier_TempAlloc)
    {
        ThreadStackAllocator* stack = m_Active && size - 1 < kStackShortPathSize && alignment <= kStackShortPathAlignment
            ? m_TempAllocator->GetCachedThreadAllocator() : nullptr;
        return stack != nullptr ? stack->AllocateInBlock(size, 16) : nullptr;
    }
    // A bucket-sized request of a label with the bucket cache has no other cache.
    if (alignment > 16 || ((traits & kLabelShortBucket) != 0 && size - 1 < kEngineBucketMaxSize))
        return nullptr;
    return (traits & kLabelShortMainHeap) != 0 && size - 1 < DynamicHeapAllocator::kFrontMaxSize ? TryAllocateMainHeapFront(size, label) : nullptr;
}

__attribute__((always_inline)) inline void* MemoryManager::TryAllocateCachedBlock(size_t size, size_t alignment, MemLabelId label)
{
    if (void* block = TryAllocatePlainSmallBlock(size, alignment, label))
        return block;
    if (void* block = TryAllocatePlainBucketBlock(size, alignment, label))
        return block;
    return TryAllocateRemainingCachedBlock(size, alignment, label);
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
    // The small-block caches first: the temporary labels have none of their traits.
    const unsigned identifier = static_cast<unsigned>(label.identifier);
    const unsigned traits = identifier < static_cast<unsigned>(kMemLabelBuiltinCount) ? m_LabelTraits[identifier] : 0;
    if ((traits & kLabelShortSmallBlocks) != 0)
    {
        if (__builtin_expect(TryKeepSmallBlock(pointer, label), 1))
            return;
    }
    else if (identifier == MemLabelIdentifier_TempAlloc)
    {
        if (!TryDeallocateScratch(pointer))
            Deallocate(pointer, label);
        return;
    }
    DeallocateThroughAllocatorCaches(pointer, label, traits);
}
