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
// its bucket's size; elements follow 16 bytes in, each with the heap's allocation header.
// Each thread keeps a small cache of free elements per bucket in front of the shared lists, so
// that threads allocating and freeing at once do not contend on them; the statistics are kept
// per thread and summed when read (the peak is the sum of each thread's own peak).
class BucketAllocator final : public BaseAllocator
{
public:
    enum
    {
        kSubBlockSize = 16 * 1024,
        kSubBlockHeader = 16,
        kMaxCachedBuckets = 16, // buckets past this count bypass the thread caches
    };

    // manager serves the bucket records (label "Default").
    BucketAllocator(const char* name, size_t granularity, int bucketCount, size_t largeBlockSize, int maxLargeBlocks,
                    MemoryManager& manager);
    ~BucketAllocator() override;

    void*  Allocate(size_t size, size_t alignment) override;    // null above the largest bucket or alignment 16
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

    // Records of the implementation: a size class's shared list, and one thread's cache.
    struct Bucket;
    struct ThreadCache;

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
    AtomicNode* PopShared(Bucket& bucket);
    // The slow sides of Allocate and Deallocate: the shared lists, a refill, a full cache.
    void* AllocateUncached(size_t size, int index, ThreadCache* cache);
    void  DeallocateUncached(AtomicNode* element, int index, ThreadCache* cache);
    static void CountCachedAllocation(ThreadCache& cache, int index);
    // Blocks in use of the bucket with that index, summed over the threads.
    size_t CountUsed(int index, bool peak) const;

    size_t m_Granularity;
    int m_GranularityShift;
    size_t m_MaxBucketSize;
    size_t m_LargeBlockSize;
    LargeBlock* m_LargeBlocks;
    std::atomic<int> m_NumLargeBlocks;
    std::atomic<uint64_t> m_CarvePosition; // bits 8+: byte offset of the next sub-block; low 8 bits: large block index
    int m_MaxLargeBlocks;
    dynamic_array<Bucket*> m_Buckets;
    Mutex m_LargeBlockLock;
    MemoryManager& m_Manager;
};

inline bool BucketAllocator::Contains(const void* pointer) const
{
    const char* address = static_cast<const char*>(pointer);
    const int count = m_NumLargeBlocks.load();
    for (int i = 0; i < count; ++i)
        if (address >= m_LargeBlocks[i].start && address < m_LargeBlocks[i].end)
            return true;
    return false;
}
