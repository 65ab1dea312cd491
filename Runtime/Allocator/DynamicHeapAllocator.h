#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/SystemStlAllocator.h"
#include "Runtime/Threads/Mutex.h"

#include <functional>
#include <unordered_map>

class BucketAllocator;

// The general-purpose heap: requests below a quarter of the pool size are carved from TLSF pools
// taken from the system in large pieces; larger ones are system blocks of their own. A heap with
// locking off belongs to the main thread; other threads may only ask Contains and GetPtrSize.
// With system backing (the default of builds with TOLVA_SYSTEM_HEAP) every block is a system
// block of its own, so sanitizers see each one.
class DynamicHeapAllocator : public BaseAllocator
{
public:
    enum Backing
    {
        kBackingPools,
        kBackingSystem,
#if TOLVA_SYSTEM_HEAP
        kBackingDefault = kBackingSystem,
#else
        kBackingDefault = kBackingPools,
#endif
    };

    // Replaces the sleep between the large-block probes (tests); null restores Thread::Sleep.
    typedef void (*ProbeSleepFunction)(double seconds);
    static void SetProbeSleepFunction(ProbeSleepFunction sleep);

    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, BucketAllocator* bucketAllocator, const char* name,
                         Backing backing = kBackingDefault);
    ~DynamicHeapAllocator() override;

    void*  Allocate(size_t size, size_t alignment) override;
    void*  Reallocate(void* pointer, size_t size, size_t alignment) override;
    void   Deallocate(void* pointer) override { TryDeallocate(pointer); }
    bool   TryDeallocate(void* pointer) override { return TryDeallocateObserved(pointer, nullptr, nullptr); } // false when not this heap's
    bool   TryDeallocateObserved(void* pointer, DeallocationObserver observer, void* context) override;
    bool   Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;        // at least the requested size
    bool   CheckIntegrity() override;                             // checks every pool; logs, still true
    ProfilerAllocationHeader* GetProfilerHeader(const void* pointer) const override;
    size_t GetRequestedPtrSize(const void* pointer) const override;

    // Pools currently held (tests and statistics).
    size_t GetPoolCount() const;

    // Record of the implementation: one TLSF pool with its cache of freed blocks.
    struct Pool;

    // The short paths of a heap without locking, for its own thread: Allocate(size, 16) without
    // the bucket step; the pool holding a block (null when the block is not in a pool of this
    // heap); and freeing a block of that pool.
    void*  AllocateUnlocked(size_t size);
    Pool*  FindPool(const void* pointer) const;
    void   DeallocatePooled(Pool* pool, void* pointer);

private:
    struct PoolList
    {
        Pool* first;
        Pool* last;
    };
    struct LargeBlock
    {
        void* raw;
        size_t rawSize;
        size_t requestedSize;
    };
    typedef std::unordered_map<const void*, LargeBlock, std::hash<const void*>, std::equal_to<const void*>,
                               SystemStlAllocator<std::pair<const void* const, LargeBlock>>> LargeBlockMap;

    void*  AllocateFromHeap(size_t size, size_t alignment); // the caller holds the lock when one is needed
    void*  AllocateFromPools(PoolList& list, size_t rawSize, size_t size, size_t alignment);
    Pool*  CreatePool(PoolList& list, size_t size);
    void*  AllocateLargeBlock(size_t size, size_t alignment);
    size_t GetPooledSize(const void* block) const;
    void   ReleasePool(Pool* pool);
    void   PushFront(PoolList& list, Pool* pool);
    void   Unlink(PoolList& list, Pool* pool);
    bool   NeedsQueryLock() const;

    BucketAllocator* m_BucketAllocator;
    size_t m_SplitLimit;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    mutable Mutex m_Lock;
    bool m_UseLocking;
    size_t m_PoolSize;
    Backing m_Backing;
    LargeBlockMap m_LargeBlocks;
};
