#pragma once

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryRange.h"
#include "Runtime/Allocator/SystemStlAllocator.h"
#include "Runtime/Allocator/TLSF.h"
#include "Runtime/Threads/Mutex.h"

#include <cstdint>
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
    // The classes of freed blocks a pool keeps for reuse: 8-byte classes below 256 bytes, then 32
    // classes per power of two.
    static const int kCacheBinCount = 32 + 32 * 6;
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
    // Frees a pooled block of this heap whose root word is null (under the heap's lock when it has
    // one) and gives its requested size; false, with nothing done, for any other block.
    bool   TryDeallocatePooledRootless(void* pointer, size_t& requestedSize);
    // Whether the block, one the caller holds, lies in a pool of this heap (not a large block),
    // under the heap's lock when the caller needs it. A thread that needs the lock remembers the last pool it found
    // and, while the heap has released no pool since, answers for a block in it without the lock.
    bool   ContainsPooled(const void* pointer) const;
    // The heap keeps freed pooled blocks of up to kFrontMaxSize bytes in a front cache by size
    // class, still in their pools, for the next request of their class; they count as freed in
    // the statistics. A block of the front cache (alignment 16), or null with nothing done: by
    // the heap's own thread when it has no lock, else under its lock.
    void*  TryAllocateFront(size_t size);
    // Keeps a freed block of the heap's most recently used pool in the front cache and gives its
    // requested size, for the heap's own thread on a heap without locking; false, with nothing
    // done, for a block of another pool, one with a root, or when its class is full.
    bool   TryDeallocateFront(void* pointer, size_t& requestedSize);
    // Whether the block lies in the recent pool (SetRecentPool), for the heap's own thread on a
    // heap without locking.
    bool InRecentPool(const void* pointer) const { return m_RecentPool.Contains(pointer); }
    // From now on the heap also writes its recent pool's range into that record, for its own
    // thread to read where it has it at hand; null stops it (the record last given is left
    // empty, as it is when the heap is destroyed).
    void CopyRecentPoolTo(MemoryRange* copy);
    // A pooled block's usable size, from its header and its pool's size word; the second form
    // for a caller that has read the block's size word (AllocationHeader) already.
    static size_t GetPooledSize(const void* block);
    static size_t GetPooledSize(const void* block, uint64_t sizeWord);
    // Frame maintenance gives the front cache back to the pools (so empty pools are released).
    void   FrameMaintenance(bool cleanup) override;

    enum
    {
        // Bookkeeping charged per pooled block, in the front cache too: the header plus TLSF's
        // alignment slack.
        kPooledBookkeeping = AllocationHeader::kSize + kTlsfAlignment - 1,
        kFrontMaxSize = 16 * 1024,
        kFrontClasses = 16 + 6 * 8, // 16-byte classes up to 256 B, then 8 per power of two
        kFrontPerClass = 32,
        kFrontShareOfPool = 8, // the front cache holds at most this share of the pool size
    };
    // The smallest class whose blocks hold size bytes (1 to kFrontMaxSize), and its block size.
    static int FrontClass(size_t size)
    {
        if (size <= 256)
            return static_cast<int>((size - 1) >> 4);
        const int log2 = 63 - __builtin_clzll(size - 1);
        return 16 + (log2 - 8) * 8 + static_cast<int>(((size - 1) >> (log2 - 3)) & 7);
    }
    static size_t FrontClassSize(int frontClass)
    {
        if (frontClass < 16)
            return static_cast<size_t>(frontClass + 1) << 4;
        const int log2 = 8 + (frontClass - 16) / 8;
        return static_cast<size_t>(9 + (frontClass - 16) % 8) << (log2 - 3);
    }

private:
    // Freed blocks of each class, linked through their first word; the second holds the block's
    // usable size.
    struct FrontCache
    {
        void* heads[kFrontClasses];
        uint8_t counts[kFrontClasses];
        size_t bytes;
    };

    struct PoolList
    {
        Pool* first;
        Pool* last;
        uint32_t* cachedInBin; // the blocks its pools keep of each class; made with its first pool
    };
    // Where a pool's memory lies. The ranges of every pool sit in one array, ascending by start,
    // so that finding a block's pool reads no pool record and takes a binary search however many
    // pools a large heap has.
    struct PoolRange
    {
        uintptr_t start;
        size_t size;
        Pool* pool;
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
    // Keeps a freed pooled block with that usable and requested size in the front cache; false
    // when it has no room for it.
    bool   KeepInFront(void* pointer, size_t usable, size_t requested);
    // Remembers the pool that last served a block (of the small pools in a heap with a split
    // limit, where the smallest blocks are): the front cache takes the frees of its blocks
    // without a pool search.
    void   SetRecentPool(const Pool* pool);
    void   ChangeRecentPool(MemoryRange range); // and its copy
    void   FlushFront();
    // A pooled block goes back to its pool (its statistics already changed).
    void   ReturnToPool(Pool* pool, void* pointer);
    void*  AllocateFromPools(PoolList& list, size_t rawSize, size_t size, size_t alignment);
    Pool*  CreatePool(PoolList& list, size_t size);
    void*  AllocateLargeBlock(size_t size, size_t alignment);
    void   ReleasePool(Pool* pool);
    // Registers the pool's memory for FindPool; false when the register cannot grow.
    bool   AddPoolRange(Pool* pool);
    void   RemovePoolRange(const Pool* pool);
    size_t PoolRangesStartingAtOrBelow(uintptr_t address) const; // how many ranges start at or below it
    void   PushFront(PoolList& list, Pool* pool);
    void   Unlink(PoolList& list, Pool* pool);
    bool   NeedsQueryLock() const;
    // ContainsPooled under the lock, remembering the pool found for the calling thread.
    bool   ContainsPooledLocked(const void* pointer) const;

    BucketAllocator* m_BucketAllocator;
    size_t m_SplitLimit;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    mutable Mutex m_Lock;
    bool m_UseLocking;
    size_t m_PoolSize;
    Backing m_Backing;
    PoolRange* m_PoolRanges; // changed under the lock, like the pool lists
    size_t m_PoolRangeCount;
    size_t m_PoolRangeCapacity;
    FrontCache* m_Front; // once the heap has pools; changed under the lock of a heap that has one
    size_t m_FrontByteLimit; // the share of the pool size the front cache may hold
    MemoryRange m_RecentPool; // the memory of the recent pool
    MemoryRange* m_RecentPoolCopy; // CopyRecentPoolTo
    LargeBlockMap m_LargeBlocks;
    // Changes, to a number no heap of the process had before, whenever a pool's range leaves
    // the heap (and at construction): a pool found under an unchanged number is still there.
    std::atomic<uint64_t> m_PoolReleaseStamp;
};

__attribute__((always_inline)) inline void* DynamicHeapAllocator::TryAllocateFront(size_t size)
{
    FrontCache* front = m_Front;
    if (front == nullptr || size - 1 >= kFrontMaxSize)
        return nullptr;
    const int frontClass = FrontClass(size);
    uint64_t* words = static_cast<uint64_t*>(front->heads[frontClass]);
    if (words == nullptr)
        return nullptr;
    front->heads[frontClass] = reinterpret_cast<void*>(words[0]);
    front->counts[frontClass]--;
    const size_t usable = words[1];
    front->bytes -= usable;
    AllocationHeader::Reuse(words, size);
    RegisterAllocationData(usable, kPooledBookkeeping);
    return words;
}

inline size_t DynamicHeapAllocator::GetPooledSize(const void* block)
{
    return GetPooledSize(block, __atomic_load_n(&static_cast<const uint64_t*>(block)[-2], __ATOMIC_RELAXED));
}

inline size_t DynamicHeapAllocator::GetPooledSize(const void* block, uint64_t sizeWord)
{
    // The word below the size word is the padding length, or in a block without padding the
    // pool's own size word: both are read at once and the flag keeps the length or nothing, so
    // that the pool's size word is one read behind the header instead of two.
    const uint64_t* words = static_cast<const uint64_t*>(block);
    uint64_t mask = 0 - (sizeWord & 1);
    __asm__("" : "+r"(mask)); // keeps the mask arithmetic from becoming a branch
    const size_t padding = static_cast<size_t>(__atomic_load_n(&words[-3], __ATOMIC_RELAXED) & mask);
    return tlsf_block_size_unchecked(static_cast<const uint8_t*>(block) - AllocationHeader::kSize - padding) - padding - AllocationHeader::kSize;
}

__attribute__((always_inline)) inline bool DynamicHeapAllocator::KeepInFront(void* pointer, size_t usable, size_t requested)
{
    // A block keeps the largest class it holds, but no class above its request's: a block made
    // for a class holds a little more than the class (the pools' alignment slack), and filed
    // higher it would leave its own class empty for the next request. Blocks much larger than
    // the largest class (not made for it) stay out.
    if (usable < 16 || usable > kFrontMaxSize + kFrontMaxSize / 8)
        return false;
    int frontClass = requested - 1 < kFrontMaxSize ? FrontClass(requested) : kFrontClasses - 1;
    if (__builtin_expect(FrontClassSize(frontClass) > usable, 0))
        frontClass = usable >= kFrontMaxSize ? kFrontClasses - 1 : FrontClass(usable + 1) - 1;
    FrontCache& front = *m_Front;
    if (front.counts[frontClass] == kFrontPerClass || front.bytes + usable > m_FrontByteLimit)
        return false;
    RegisterDeallocationData(usable, kPooledBookkeeping);
    uint64_t* words = static_cast<uint64_t*>(pointer);
    words[0] = reinterpret_cast<uint64_t>(front.heads[frontClass]);
    words[1] = usable;
    front.heads[frontClass] = pointer;
    front.counts[frontClass]++;
    front.bytes += usable;
    return true;
}

__attribute__((always_inline)) inline bool DynamicHeapAllocator::TryDeallocateFront(void* pointer, size_t& requestedSize)
{
    if (!InRecentPool(pointer))
        return false;
    if (*AllocationHeader::GetProfilerHeader(pointer) != nullptr)
        return false;
    const size_t requested = AllocationHeader::GetRequestedSize(pointer);
    if (!KeepInFront(pointer, GetPooledSize(pointer), requested))
        return false;
    requestedSize = requested;
    return true;
}
