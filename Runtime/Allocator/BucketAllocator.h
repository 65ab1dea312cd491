#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class MemoryManager;

// Requests of up to granularity × bucket count bytes (128) from per-size lock-free free lists,
// carved in 16 KB sub-blocks out of large blocks taken from the system. Each sub-block starts with
// its bucket's size, alone on its cache line; elements follow from the second line on, each with
// the heap's allocation header.
// Each thread keeps a small cache of free elements per bucket in front of the shared lists, so
// that threads allocating and freeing at once do not contend on them; the statistics are kept
// per thread and summed when read (the peak is the sum of each thread's own peak). The shared
// lists hold batches of elements, moved to and from the caches whole: one atomic step per batch,
// and a carved batch covers whole cache lines, so threads taking fresh batches never share one.
class BucketAllocator final : public BaseAllocator
{
public:
    enum
    {
        kSubBlockSize = 16 * 1024,
        kSubBlockHeader = 64, // the bucket size, on a line that only frees read
        kMaxCachedBuckets = 16, // buckets past this count bypass the thread caches
        kTabledSubBlocks = 1024, // sub-blocks of the first large block whose bucket a table holds (16 MB)
    };

    // manager serves the bucket records (label "Default").
    BucketAllocator(const char* name, size_t granularity, int bucketCount, size_t largeBlockSize, int maxLargeBlocks,
                    MemoryManager& manager);
    ~BucketAllocator() override;

    void*  Allocate(size_t size, size_t alignment) override;    // null above the largest bucket or alignment 16
    // Allocate for a request known to fit a bucket (1 to the largest bucket size, alignment at
    // most 16): the calling thread's cached element inline, the rest through Allocate.
    void*  AllocateSmall(size_t size);
    // Deallocate for a block known to be this allocator's: into the calling thread's cache
    // inline while it has room, the rest through Deallocate.
    void   DeallocateSmall(void* pointer);
    // The inline halves of the two, for a bucket index below kMaxCachedBuckets that the caller
    // computed (GetBucketIndex of the size; of GetBlockBucketSize for a block): the cached
    // element, or null with nothing done; the block into the cache (true), or false with nothing
    // done.
    void*  TryAllocateCached(size_t size, int index);
    bool   TryDeallocateCached(void* pointer, int index);
    // The bucket size of a block of any bucket allocator, read from the first word of its sub-block.
    static const size_t* GetBucketSizeWord(const void* pointer)
    {
        return reinterpret_cast<const size_t*>(reinterpret_cast<uintptr_t>(pointer) & ~uintptr_t(kSubBlockSize - 1));
    }
    static size_t GetBlockBucketSize(const void* pointer) { return *GetBucketSizeWord(pointer); }
    // Whether the pointer lies in the large block made with the allocator (Contains without the
    // later blocks).
    bool InFirstLargeBlock(const void* pointer) const
    {
        return reinterpret_cast<uintptr_t>(pointer) - m_FirstLargeBlockStart < m_FirstLargeBlockSize;
    }
    // The sub-blocks of the first large block that the bucket table covers (from the first one,
    // size 0 without the block), and the table: the entry (pointer - start) / kSubBlockSize is
    // the bucket index of the sub-block holding a block, written before the sub-block's first
    // block is handed out. Found from the block's address alone, in a table that stays cached.
    uintptr_t GetTabledSubBlocksStart() const { return m_TabledSubBlocksStart; }
    size_t GetTabledSubBlocksSize() const { return m_TabledSubBlocksSize; }
    const uint8_t* GetSubBlockBuckets() const { return m_SubBlockBuckets; }
    void*  Reallocate(void* pointer, size_t size, size_t alignment) override; // null when it cannot stay a bucket block
    // Reallocates a bucket block in place while the size still fits a bucket, else moves its
    // contents into a block of `destination` and frees the bucket block; null (the block kept)
    // when the destination has no memory.
    void*  ReallocateOrMove(void* pointer, size_t size, size_t alignment, BaseAllocator& destination);
    void   Deallocate(void* pointer) override;
    bool   TryDeallocate(void* pointer) override;
    bool   Contains(const void* pointer) const override;        // inside any large block
    size_t GetPtrSize(const void* pointer) const override;      // the bucket size
    size_t GetAllocatedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override { return 0; }
    size_t GetNumberOfAllocations() const override;
    ProfilerAllocationHeader* GetProfilerHeader(const void* pointer) const override;
    size_t GetRequestedPtrSize(const void* pointer) const override;
    // Gives the calling thread's cached elements back to the shared lists.
    void   ThreadCleanup() override;

    size_t GetMaxBucketSize() const { return m_MaxBucketSize; }
    // The bucket a request of this size goes to.
    int GetBucketIndex(size_t size) const { return size == 0 ? 0 : static_cast<int>((size - 1) >> m_GranularityShift); }

    // Record of the implementation: a size class's shared list.
    struct Bucket;

    enum
    {
        kCachesPerThread = 4, // allocators a thread caches for at once
        // Elements moved between a thread's cache and the shared lists at once; a multiple of 4,
        // so that a carved batch (strides are multiples of 16) starts and ends on a line boundary.
        kBatchSize = 32,
        kCacheCapacity = 2 * kBatchSize, // free elements a thread keeps per bucket
    };
    // One thread's free elements of one bucket and its counts, together on half a cache line:
    // an allocation or a free touches that line alone.
    struct CachedBucket
    {
        AtomicNode* head;
        std::atomic<int64_t> used; // allocations minus frees made by this thread
        std::atomic<int64_t> peak;
        int count;

        // The first free element leaves the cache for an allocation (the caller knows it has one).
        AtomicNode* TakeFirst()
        {
            AtomicNode* element = head;
            head = NextInBatch(element);
            // Elements often come back from another thread's frees, their lines held by that
            // thread's core: the next allocation's element is fetched while this one is used.
            __builtin_prefetch(head, 1);
            --count;
            CountAllocation();
            return element;
        }
        // A freed element goes first into the cache.
        void PutFirst(AtomicNode* element)
        {
            used.store(used.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
            LinkInBatch(element, head);
            head = element;
            ++count;
        }
        void CountAllocation()
        {
            const int64_t inUse = used.load(std::memory_order_relaxed) + 1;
            used.store(inUse, std::memory_order_relaxed);
            if (inUse > peak.load(std::memory_order_relaxed))
                peak.store(inUse, std::memory_order_relaxed);
        }
    };
    // One thread's caches of one allocator's buckets. Only the owning thread changes it;
    // statistics read the counts (under the registry lock) while it does.
    struct alignas(64) ThreadCache
    {
        CachedBucket buckets[kMaxCachedBuckets];
        std::atomic<int> allocatorId; // 0 when unused
        BucketAllocator* allocator;
    };

    // A free element is an AtomicNode whose first word links it to the next element of its batch
    // or cache. A thread popping a stale snapshot of a shared list may still read that word, so
    // it is stored atomically. On a shared list a batch's first element links batches instead;
    // its link within the batch moves to its second word and the batch's length to its third.
    static AtomicNode* NextInBatch(const AtomicNode* element) { return element->m_Next; }
    static void LinkInBatch(AtomicNode* element, AtomicNode* next) { __atomic_store_n(&element->m_Next, next, __ATOMIC_RELAXED); }

private:
    struct LargeBlock
    {
        char* start;
        char* end;
        char* firstSubBlock; // start rounded up to 16 KB
    };

    bool GrowBucket(Bucket& bucket);
    bool AddLargeBlock();
    Bucket& BucketOf(const void* pointer) const;
    // A batch off the bucket's shared list, growing the bucket when it is empty; null when the
    // bucket can have no more.
    AtomicNode* PopShared(Bucket& bucket);
    // The slow sides of Allocate and Deallocate: the shared lists, a refill, a full cache.
    void* AllocateUncached(size_t size, int index, ThreadCache* cache);
    void  DeallocateUncached(AtomicNode* element, int index, ThreadCache* cache);
    // Blocks in use of the bucket with that index, summed over the threads.
    size_t CountUsed(int index, bool peak) const;

    size_t m_Granularity;
    int m_GranularityShift;
    size_t m_MaxBucketSize;
    size_t m_LargeBlockSize;
    LargeBlock* m_LargeBlocks;
    // The first large block, made with the allocator and kept to its end: most blocks are in it
    // (size 0 when it could not be made).
    uintptr_t m_FirstLargeBlockStart;
    size_t m_FirstLargeBlockSize;
    uintptr_t m_TabledSubBlocksStart;
    size_t m_TabledSubBlocksSize;
    uint8_t m_SubBlockBuckets[kTabledSubBlocks];
    std::atomic<int> m_NumLargeBlocks;
    std::atomic<uint64_t> m_CarvePosition; // bits 8+: byte offset of the next sub-block; low 8 bits: large block index
    int m_MaxLargeBlocks;
    dynamic_array<Bucket*> m_Buckets;
    Mutex m_LargeBlockLock;
    MemoryManager& m_Manager;
};

// The calling thread's caches: plain thread-local data, zero at thread start (every cache
// unused), reached without a thread-local initialisation check. The first one a thread
// attaches is its cache of the engine's bucket allocator, which the inline paths try.
extern __thread BucketAllocator::ThreadCache tBucketThreadCaches[BucketAllocator::kCachesPerThread] TOLVA_PROGRAM_TLS;

inline void* BucketAllocator::AllocateSmall(size_t size)
{
    const int index = GetBucketIndex(size);
    void* block = index < kMaxCachedBuckets ? TryAllocateCached(size, index) : nullptr;
    return __builtin_expect(block != nullptr, 1) ? block : Allocate(size, 16);
}

inline void BucketAllocator::DeallocateSmall(void* pointer)
{
    const int index = GetBucketIndex(GetBlockBucketSize(pointer));
    if (__builtin_expect(index >= kMaxCachedBuckets || !TryDeallocateCached(pointer, index), 0))
        Deallocate(pointer);
}

inline void* BucketAllocator::TryAllocateCached(size_t size, int index)
{
    ThreadCache& cache = tBucketThreadCaches[0];
    CachedBucket& bucket = cache.buckets[index];
    AtomicNode* element = cache.allocatorId.load(std::memory_order_relaxed) == m_AllocatorIdentifier ? bucket.head : nullptr;
    if (__builtin_expect(element == nullptr, 0))
        return nullptr;
    bucket.TakeFirst();
    // Elements are 16-aligned, so the header needs no padding. The size word is the shared
    // list's link, which a thread popping a stale snapshot of it may still read.
    uint64_t* words = reinterpret_cast<uint64_t*>(element);
    __atomic_store_n(&words[0], static_cast<uint64_t>(size) << 1, __ATOMIC_RELAXED);
    words[1] = 0;
    return words + 2;
}

inline bool BucketAllocator::TryDeallocateCached(void* pointer, int index)
{
    ThreadCache& cache = tBucketThreadCaches[0];
    CachedBucket& bucket = cache.buckets[index];
    if (__builtin_expect(cache.allocatorId.load(std::memory_order_relaxed) != m_AllocatorIdentifier || bucket.count >= kCacheCapacity, 0))
        return false;
    // Bucket blocks never carry padding: the element starts right before the header.
    AtomicNode* element = reinterpret_cast<AtomicNode*>(static_cast<char*>(pointer) - 16);
    bucket.PutFirst(element);
    return true;
}

inline bool BucketAllocator::Contains(const void* pointer) const
{
    if (InFirstLargeBlock(pointer))
        return true;
    const char* address = static_cast<const char*>(pointer);
    const int count = m_NumLargeBlocks.load(); // buckets grow into later blocks only once the first exists
    for (int i = 1; i < count; ++i)
        if (address >= m_LargeBlocks[i].start && address < m_LargeBlocks[i].end)
            return true;
    return false;
}
