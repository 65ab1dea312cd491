/*
 * Serves memory from pools run by TLSF, with single system allocations, recorded in a map, for
 * what the pools cannot take. A request tries the bucket allocator if there is one, then the front
 * cache, freed blocks cached in the pools, TLSF's free space, a new pool and last a large block. A
 * free finds the block's pool by address in a sorted range table, then keeps the block in a cache
 * or returns it to TLSF; a pool goes back to the system with its last live block. A heap with
 * locking holds m_Lock for the whole call. One without it belongs to the main thread and takes
 * m_Lock just while it changes lists, ranges or the large-block map, so that other threads can
 * query it.
 */
#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/SystemAllocation.h"
#include "Runtime/Allocator/TLSF.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstring>

namespace
{
// Freed pool blocks below this TLSF size wait in their pool for a request of their size class,
// up to 32 per class and an eighth of the pool, instead of going back to TLSF at once: reuse
// skips the split and merge work and the cold headers of neighbouring blocks.
const size_t kCachedBlockLimit = 16 * 1024;
const int kCacheBins = DynamicHeapAllocator::kCacheBinCount;
const uint8_t kCachedPerBin = 32;
const size_t kCachedShareOfPool = 8;

// The class of a TLSF block size, rounded down: a block of a class holds every request of it.
int CacheBin(size_t bytes)
{
    // Below 256 bytes the classes are 8 bytes wide, giving bins 0 to 31. Above, each power of two
    // is split into 32 classes: 1000 has log2 9, 1000 >> 4 is 62, the xor leaves 30, and 30 + 64
    // gives bin 94, which covers 992 to 1007 bytes. The largest cacheable size, 16383, lands in
    // bin 223, so the bin count must stay above that.
    if (bytes < 256)
        return static_cast<int>(bytes >> 3);
    const int log2 = 63 - __builtin_clzll(bytes);
    return static_cast<int>((bytes >> (log2 - 5)) ^ 32) + 32 * (log2 - 7);
}
}

// The record of one pool, allocated apart from the memory it manages, so releasing a pool takes
// two frees.
struct DynamicHeapAllocator::Pool
{
    Pool* prev;
    Pool* next;
    PoolList* list;
    tlsf_t tlsf;
    char* memory;
    size_t size;
    // Blocks kept in the front cache still count as live until FlushFront returns them, so a pool
    // holding one is not released.
    uint32_t liveBlocks;  // blocks handed out; the cached ones are not counted
    // The sum of tlsf_block_size over the cached blocks, held to an eighth of size by CacheFreed.
    size_t cachedBytes;
    void* cached[kCacheBins]; // freed raw blocks of each class, linked through their first word
    uint8_t cachedCount[kCacheBins];
};

namespace
{
const int kLargeBlockAttempts = 5;

// Null selects Thread::Sleep for the waits between large-block attempts. It is shared by every
// heap in the process.
std::atomic<DynamicHeapAllocator::ProbeSleepFunction> gProbeSleep{nullptr};

// Holds the lock only when asked to.
class ConditionalLock
{
public:
    // The decision is kept as a null or set pointer, so the destructor unlocks exactly when the
    // constructor locked.
    ConditionalLock(Mutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr) { if (m_Mutex) m_Mutex->Lock(); }
    ~ConditionalLock() { if (m_Mutex) m_Mutex->Unlock(); }
    ConditionalLock(const ConditionalLock&) = delete;
    ConditionalLock& operator=(const ConditionalLock&) = delete;

private:
    Mutex* m_Mutex;
};

// The raw request rounded up to TLSF's second-level granularity, so the search is exact;
// 0 when it would not fit in 32 bits. Sizes and alignments past 32 bits are refused before the
// header and rounding are added, so the sum cannot wrap.
size_t RoundRawRequest(size_t size, size_t alignment)
{
    if (size > 0xFFFFFFFFu || alignment > 0xFFFFFFFFu)
        return 0;
    size_t raw = AllocationHeader::GetRequiredSize(size, alignment);
    // The guard keeps the shift from going negative, since five is taken from the log2. For 1000
    // the log2 is 9, the granule 16 and the result 1008; from 33 to 63 the granule is 1 and
    // nothing changes.
    if (raw > 32)
    {
        const size_t granule = size_t(1) << (63 - __builtin_clzll(raw) - 5);
        raw = (raw + granule - 1) & ~(granule - 1);
    }
    // Rounding up can itself pass 32 bits: 0xFFFFFFFF becomes 2^32 and is refused here.
    return raw > 0xFFFFFFFFu ? 0 : raw;
}

// A visitor without effect, for the block walk in CheckIntegrity.
void WalkNothing(void*, size_t, int, void*) {}

// Release stamps are unique in the process, so that a heap made where another one was never
// matches what a thread remembers of the earlier one.
std::atomic<uint64_t> gPoolReleaseStamps{0};
// Adding one makes the first stamp 1, so a zeroed FoundPool never carries a stamp that a heap has.
uint64_t NewPoolReleaseStamp() { return gPoolReleaseStamps.fetch_add(1, std::memory_order_relaxed) + 1; }

// The last pool a thread found under a heap's lock, with the heap's release stamp of then.
struct FoundPool
{
    const void* heap;
    uint64_t stamp;
    MemoryRange range;
};
// One entry per thread for all heaps together: a thread that asks two heaps in turn replaces it
// each time, which costs a locked search but gives no wrong answer, because the heap is compared
// too.
__thread FoundPool tFoundPool TOLVA_PROGRAM_TLS;
}

void DynamicHeapAllocator::SetProbeSleepFunction(ProbeSleepFunction sleep)
{
    gProbeSleep.store(sleep);
}

// Takes no memory for pools yet. The first pool, the per-list counts and the front cache are made
// in CreatePool, so m_Front and cachedInBin can be null until then.
DynamicHeapAllocator::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking,
                                           BucketAllocator* bucketAllocator, const char* name, Backing backing)
    : BaseAllocator(name)
    , m_BucketAllocator(bucketAllocator)
    , m_SplitLimit(splitLimit)
    , m_SmallPools{nullptr, nullptr, nullptr}
    , m_LargePools{nullptr, nullptr, nullptr}
    , m_UseLocking(useLocking)
    , m_PoolSize(poolSize)
    , m_Backing(backing)
    , m_PoolRanges(nullptr)
    , m_PoolRangeCount(0)
    , m_PoolRangeCapacity(0)
    , m_Front(nullptr)
    , m_FrontByteLimit(poolSize / kFrontShareOfPool)
    , m_RecentPool{0, 0}
    , m_RecentPoolCopy(nullptr)
    , m_PoolReleaseStamp(NewPoolReleaseStamp())
{
}

DynamicHeapAllocator::~DynamicHeapAllocator()
{
    // Empties the outside copy of the recent pool's range first, so its holder does not go on
    // matching addresses in memory freed below.
    CopyRecentPoolTo(nullptr);
    Mutex::AutoLock lock(m_Lock);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        // Pools are freed whole, whether or not blocks in them are still handed out or cached; no
        // block goes through TLSF.
        while (Pool* pool = list->first)
        {
            Unlink(*list, pool);
            SystemFree(pool->memory, pool->size);
            SystemFree(pool, sizeof(Pool));
        }
    }
    for (const auto& entry : m_LargeBlocks)
        SystemFree(entry.second.raw, entry.second.rawSize);
    m_LargeBlocks.clear();
    SystemFree(m_PoolRanges, m_PoolRangeCapacity * sizeof(PoolRange));
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        SystemFree(list->cachedInBin, kCacheBins * sizeof(uint32_t));
    // The blocks linked from the front cache lie in the pools freed above, so the table is all
    // that is left to free.
    SystemFree(m_Front, sizeof(FrontCache));
}

void* DynamicHeapAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_BucketAllocator != nullptr && size <= m_BucketAllocator->GetMaxBucketSize() && alignment <= 16)
    {
        // A null from the buckets is not a failure of the request: it goes on to the heap. This
        // step runs before m_Lock is taken.
        if (void* block = m_BucketAllocator->Allocate(size, alignment))
            return block;
    }

    ConditionalLock lock(m_Lock, m_UseLocking);
    return AllocateFromHeap(size, alignment);
}

// Skips the bucket step and the lock, so the caller must be the thread that owns an unlocked heap,
// as the main thread is in DualThreadAllocator::AllocateOnMainThread.
void* DynamicHeapAllocator::AllocateUnlocked(size_t size)
{
    return AllocateFromHeap(size, 16);
}

// The caller holds m_Lock if the heap uses locking. Returns null when the size overflows or when
// the system has no memory for a large block either.
inline void* DynamicHeapAllocator::AllocateFromHeap(size_t size, size_t alignment)
{
    if (alignment <= 16)
    {
        if (void* block = TryAllocateFront(size))
            return block;
    }
    const size_t rawSize = RoundRawRequest(size, alignment);
    if (rawSize == 0)
    {
        DebugStringToFile("Size overflow in allocator.", 0, "Runtime/Allocator/DynamicHeapAllocator", 107, 0x11);
        return nullptr;
    }

    void* block = nullptr;
    // Requests of a whole pool's size or more skip the pools. Size 0 keeps its own raw size below,
    // because size - 1 wraps to the largest value and fails the front-cache test.
    if (size < m_PoolSize && m_Backing == kBackingPools)
    {
        // A block for the front cache holds every request of its class, so that it serves them
        // all once freed.
        const size_t poolRawSize = m_Front != nullptr && size - 1 < kFrontMaxSize && alignment <= 16
            ? RoundRawRequest(FrontClassSize(FrontClass(size)), alignment) : rawSize;
        // The raw size, with header and rounding, picks the list, while the unrounded size is
        // still passed along for the header to record. With a split limit of 0 every block goes to
        // the large pools.
        block = AllocateFromPools(poolRawSize < m_SplitLimit ? m_SmallPools : m_LargePools, poolRawSize, size, alignment);
    }
    if (block == nullptr)
        block = AllocateLargeBlock(size, alignment);
    return block;
}

namespace
{
// The class of a raw request: its blocks hold it.
int RequestBin(size_t rawSize)
{
    // Rounding up to 8 first makes the class one whose smallest block is big enough. A raw size of
    // 100 becomes 104 and bin 13; unrounded it would give bin 12, whose blocks start at 96 bytes.
    // From 256 up, RoundRawRequest has already placed the size on the lower edge of a class.
    return CacheBin((rawSize + 7) & ~size_t(7));
}

// Pops the block cached last in this class. The pool's count, the list's count and cachedBytes
// change together here, while liveBlocks is left to AllocateFromPools.
void* TakeCached(DynamicHeapAllocator::Pool& pool, int bin)
{
    void* raw = pool.cached[bin];
    if (raw == nullptr)
        return nullptr;
    pool.cached[bin] = *static_cast<void**>(raw);
    pool.cachedCount[bin]--;
    pool.list->cachedInBin[bin]--;
    pool.cachedBytes -= tlsf_block_size(raw);
    return raw;
}

// Keeps a freed block for reuse; false when it must go back to TLSF.
bool CacheFreed(DynamicHeapAllocator::Pool& pool, void* raw)
{
    const size_t bytes = tlsf_block_size(raw);
    // Both limits use the TLSF block size, not the requested one. A pool of 1 MiB keeps at most
    // 128 KiB this way.
    if (bytes >= kCachedBlockLimit || pool.cachedBytes + bytes > pool.size / kCachedShareOfPool)
        return false;
    const int bin = CacheBin(bytes);
    // The cap of 32 also keeps the count well inside its uint8_t.
    if (pool.cachedCount[bin] == kCachedPerBin)
        return false;
    *static_cast<void**>(raw) = pool.cached[bin];
    pool.cached[bin] = raw;
    pool.cachedCount[bin]++;
    pool.list->cachedInBin[bin]++;
    pool.cachedBytes += bytes;
    return true;
}

// Gives every cached block back to TLSF, so that they merge with their neighbours.
void FlushCached(DynamicHeapAllocator::Pool& pool)
{
    for (int bin = 0; bin < kCacheBins; ++bin)
    {
        while (void* raw = pool.cached[bin])
        {
            // The link is read before tlsf_free, which may overwrite the block's memory.
            pool.cached[bin] = *static_cast<void**>(raw);
            tlsf_free(pool.tlsf, raw);
        }
        // The list's count covers its other pools too, so just this pool's share is taken off.
        pool.list->cachedInBin[bin] -= pool.cachedCount[bin];
        pool.cachedCount[bin] = 0;
    }
    pool.cachedBytes = 0;
}

// A block of the pool from TLSF; when asked, after the cached blocks went back to it when TLSF
// alone has none.
void* AllocateFromPool(DynamicHeapAllocator::Pool& pool, size_t rawSize, bool flush)
{
    void* raw = tlsf_memalign(pool.tlsf, kTlsfAlignment, rawSize);
    if (raw == nullptr && flush && pool.cachedBytes != 0)
    {
        FlushCached(pool);
        raw = tlsf_memalign(pool.tlsf, kTlsfAlignment, rawSize);
    }
    return raw;
}
}

// Returns null when neither the pools nor a new one can serve the request, and the caller then
// makes a large block. rawSize decides the space taken, and size what the header records and
// whether a new pool is worth making.
void* DynamicHeapAllocator::AllocateFromPools(PoolList& list, size_t rawSize, size_t size, size_t alignment)
{
    // A cached block of the request's class, in whichever pool it waits, comes before a split.
    Pool* pool = list.first;
    void* raw = nullptr;
    // Only when some pool keeps one: a heap of many pools is not walked for nothing.
    const int bin = rawSize < kCachedBlockLimit ? RequestBin(rawSize) : -1;
    // cachedInBin is null until the list's first pool is made.
    if (bin >= 0 && list.cachedInBin != nullptr && list.cachedInBin[bin] != 0)
    {
        for (Pool* cached = pool; cached != nullptr && raw == nullptr; cached = cached->next)
        {
            raw = TakeCached(*cached, bin);
            // With nothing found, pool stays the first of the list, which the next step tries.
            pool = raw != nullptr ? cached : pool;
        }
    }
    if (raw == nullptr && pool != nullptr)
        raw = AllocateFromPool(*pool, rawSize, false);
    if (raw == nullptr && pool != nullptr)
    {
        // Free space of the other pools next (of the first alone for a request too large for a
        // new pool); the cached blocks merge back only when none has it.
        const bool everyPool = size < m_PoolSize / 4;
        // The first pass asks TLSF alone in each pool; the second flushes a pool's cached blocks
        // before asking it again.
        for (int flush = 0; flush < 2 && raw == nullptr; ++flush)
        {
            // The walk goes from the back of the list to the front, because the first pool was
            // just tried. A request of a quarter of the pool size or more looks at the first pool
            // and stops.
            for (pool = everyPool ? list.last : list.first; pool != nullptr; pool = everyPool ? pool->prev : nullptr)
            {
                raw = AllocateFromPool(*pool, rawSize, flush != 0);
                if (raw == nullptr)
                    continue;
                if (pool != list.first)
                {
                    // A pool that had room moves to the front, so that later requests try it
                    // first. The lock keeps GetPoolCount and CheckIntegrity on other threads from
                    // seeing half-changed links; on a locked heap this thread already holds
                    // m_Lock, so the mutex must allow being locked again by its owner.
                    Mutex::AutoLock listLock(m_Lock);
                    Unlink(list, pool);
                    PushFront(list, pool);
                }
                // Unlink and PushFront have changed the links that the loop would follow, so the
                // walk must end here.
                break;
            }
        }
    }
    if (raw == nullptr && m_Front != nullptr && m_Front->bytes != 0)
    {
        // The front cache's blocks go back to their pools before a new pool is made.
        FlushFront();
        // Starts over because the flush may have released pools, including the one held in the
        // local variable. FlushFront leaves bytes at 0, so this branch is not taken a second time.
        return AllocateFromPools(list, rawSize, size, alignment);
    }
    // With pools of 4 MiB, requests from 1 MiB up make no new pool, since a few of them would fill
    // it.
    if (raw == nullptr && size < m_PoolSize / 4)
    {
        pool = CreatePool(list, size);
        if (pool != nullptr)
            raw = tlsf_memalign(pool->tlsf, kTlsfAlignment, rawSize);
    }
    if (raw == nullptr)
        return nullptr;

    // Counts cached and fresh blocks alike, as both leave the pool here; ReturnToPool takes the
    // count down again.
    ++pool->liveBlocks;
    if (&list == &m_SmallPools || m_SplitLimit == 0)
        SetRecentPool(pool);
    void* block = AllocationHeader::Init(raw, size, alignment);
    // The statistics use the block's usable size, and DeallocatePooled must give back the same
    // measure.
    RegisterAllocationData(GetPooledSize(block), kPooledBookkeeping);
    return block;
}

DynamicHeapAllocator::Pool* DynamicHeapAllocator::CreatePool(PoolList& list, size_t size)
{
    size_t bytes = m_PoolSize;
    void* memory = nullptr;
    // When the system refuses, half the size is tried while it still exceeds twice the request.
    // For a 700 KiB request and 4 MiB pools, 4 MiB and 2 MiB are tried, but not 1 MiB.
    while (bytes > 2 * size && bytes >= kTlsfMinPoolBytes)
    {
        memory = SystemMalloc(bytes);
        if (memory != nullptr)
            break;
        bytes /= 2;
    }
    if (memory == nullptr)
        return nullptr;
    // The table belongs to the list, not the pool: it stays if a later step fails, and the
    // destructor frees it.
    if (list.cachedInBin == nullptr)
    {
        void* counts = SystemMalloc(kCacheBins * sizeof(uint32_t));
        if (counts == nullptr)
        {
            SystemFree(memory, bytes);
            return nullptr;
        }
        std::memset(counts, 0, kCacheBins * sizeof(uint32_t));
        list.cachedInBin = static_cast<uint32_t*>(counts);
    }

    Pool* pool = static_cast<Pool*>(SystemMalloc(sizeof(Pool)));
    tlsf_t tlsf = pool != nullptr ? tlsf_create(memory, bytes) : nullptr;
    // One test covers both failures, as tlsf is also null when the record could not be allocated.
    if (tlsf == nullptr)
    {
        SystemFree(pool, sizeof(Pool));
        SystemFree(memory, bytes);
        return nullptr;
    }
    pool->tlsf = tlsf;
    pool->memory = static_cast<char*>(memory);
    pool->size = bytes;
    pool->liveBlocks = 0;
    pool->cachedBytes = 0;
    std::memset(pool->cached, 0, sizeof(pool->cached));
    std::memset(pool->cachedCount, 0, sizeof(pool->cachedCount));
    {
        Mutex::AutoLock listLock(m_Lock);
        // The range goes in before the list does, so a failure here leaves nothing to unlink.
        if (!AddPoolRange(pool))
        {
            SystemFree(pool, sizeof(Pool));
            SystemFree(memory, bytes);
            return nullptr;
        }
        PushFront(list, pool);
    }
    m_TotalReservedBytes.Add(bytes);
    // Running without a front cache is allowed: if this allocation fails, m_Front stays null and
    // the next new pool tries again.
    if (m_Front == nullptr)
    {
        m_Front = static_cast<FrontCache*>(SystemMalloc(sizeof(FrontCache)));
        if (m_Front != nullptr)
            std::memset(m_Front, 0, sizeof(FrontCache));
    }
    return pool;
}

// Keeps the table sorted by start address, which the binary search needs. Capacity starts at 8 and
// doubles; when it cannot grow, the table is unchanged and the result is false.
bool DynamicHeapAllocator::AddPoolRange(Pool* pool)
{
    if (m_PoolRangeCount == m_PoolRangeCapacity)
    {
        const size_t capacity = m_PoolRangeCapacity == 0 ? 8 : 2 * m_PoolRangeCapacity;
        void* ranges = m_PoolRanges == nullptr ? SystemMalloc(capacity * sizeof(PoolRange))
                                               : SystemRealloc(m_PoolRanges, capacity * sizeof(PoolRange), m_PoolRangeCapacity * sizeof(PoolRange));
        if (ranges == nullptr)
            return false;
        m_PoolRanges = static_cast<PoolRange*>(ranges);
        m_PoolRangeCapacity = capacity;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(pool->memory);
    const size_t at = PoolRangesStartingAtOrBelow(start);
    std::memmove(m_PoolRanges + at + 1, m_PoolRanges + at, (m_PoolRangeCount - at) * sizeof(PoolRange));
    m_PoolRanges[at] = PoolRange{start, pool->size, pool};
    ++m_PoolRangeCount;
    return true;
}

// The pool's own entry is the last one starting at or below its memory. It must be removed before
// that memory is freed, or FindPool would still return the pool.
void DynamicHeapAllocator::RemovePoolRange(const Pool* pool)
{
    const size_t after = PoolRangesStartingAtOrBelow(reinterpret_cast<uintptr_t>(pool->memory));
    if (after == 0 || m_PoolRanges[after - 1].pool != pool)
        return;
    std::memmove(m_PoolRanges + after - 1, m_PoolRanges + after, (m_PoolRangeCount - after) * sizeof(PoolRange));
    --m_PoolRangeCount;
    // A new stamp makes every thread's remembered pool of this heap stale, whichever pool it was.
    // The release store pairs with the acquire load in ContainsPooled.
    m_PoolReleaseStamp.store(NewPoolReleaseStamp(), std::memory_order_release);
}

// Counts the ranges whose start is at or below the address, an equal start included. The result is
// both the insertion index and one past the candidate entry: with starts 100, 200 and 300, address
// 250 gives 2, so entry 1 may hold it.
size_t DynamicHeapAllocator::PoolRangesStartingAtOrBelow(uintptr_t address) const
{
    size_t low = 0, high = m_PoolRangeCount;
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (m_PoolRanges[middle].start <= address)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void* DynamicHeapAllocator::AllocateLargeBlock(size_t size, size_t alignment)
{
    const size_t rawSize = AllocationHeader::GetRequiredSize(size, alignment);
    void* raw = nullptr;
    // Five attempts with waits of 0.05, 0.10, 0.15 and 0.20 between them; the fifth failure
    // returns null without waiting.
    for (int attempt = 1; raw == nullptr; ++attempt)
    {
        raw = SystemMalloc(rawSize);
        if (raw != nullptr)
            break;
        if (attempt == kLargeBlockAttempts)
        {
            printf_console("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                           static_cast<unsigned long long>(size));
            return nullptr;
        }
        printf_console("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n",
                       attempt, static_cast<unsigned long long>(size));
        const ProbeSleepFunction sleep = gProbeSleep.load();
        if (sleep != nullptr)
            sleep(attempt * 0.05);
        else
            Thread::Sleep(attempt * 0.05);
    }

    void* block = AllocationHeader::Init(raw, size, alignment);
    {
        Mutex::AutoLock listLock(m_Lock);
        // The key is the pointer handed to the caller, while the entry keeps the raw start and
        // size that SystemFree needs.
        m_LargeBlocks.emplace(block, LargeBlock{raw, rawSize, size});
    }
    // Reserved memory counts the requested size alone, and the header and padding go to
    // bookkeeping. The free must subtract the same amounts.
    m_TotalReservedBytes.Add(size);
    RegisterAllocationData(size, rawSize - size);
    return block;
}

// Null counts as freed, without a call to the observer. False means that the block is not this
// heap's and nothing was done, which lets DualThreadAllocator try its other heap.
bool DynamicHeapAllocator::TryDeallocateObserved(void* pointer, DeallocationObserver observer, void* context)
{
    if (pointer == nullptr)
        return true;
    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(pointer))
    {
        if (observer != nullptr)
            observer(pointer, context);
        m_BucketAllocator->Deallocate(pointer);
        return true;
    }

    ConditionalLock lock(m_Lock, m_UseLocking);
    if (Pool* pool = FindPool(pointer))
    {
        // The observer runs before the block is given up, while its header and contents are still
        // intact.
        if (observer != nullptr)
            observer(pointer, context);
        DeallocatePooled(pool, pointer);
        return true;
    }

    LargeBlock large;
    {
        Mutex::AutoLock listLock(m_Lock);
        const LargeBlockMap::iterator found = m_LargeBlocks.find(pointer);
        if (found == m_LargeBlocks.end())
            return false;
        // The entry is copied out because erasing it destroys the only record of the raw start and
        // size.
        large = found->second;
        m_LargeBlocks.erase(found);
    }
    if (observer != nullptr)
        observer(pointer, context);
    RegisterDeallocationData(large.requestedSize, large.rawSize - large.requestedSize);
    m_TotalReservedBytes.Subtract(large.requestedSize);
    SystemFree(large.raw, large.rawSize);
    return true;
}

// Frees a pooled block whose profiler header is null. For any other block it returns false and
// leaves requestedSize as it was.
bool DynamicHeapAllocator::TryDeallocatePooledRootless(void* pointer, size_t& requestedSize)
{
    ConditionalLock lock(m_Lock, m_UseLocking);
    Pool* pool = FindPool(pointer);
    if (pool == nullptr || *AllocationHeader::GetProfilerHeader(pointer) != nullptr)
        return false;
    // Read before the free, after which the header may be overwritten or its pool gone.
    requestedSize = AllocationHeader::GetRequestedSize(pointer);
    DeallocatePooled(pool, pointer);
    return true;
}

void DynamicHeapAllocator::DeallocatePooled(Pool* pool, void* pointer)
{
    const size_t usable = GetPooledSize(pointer);
    // A block kept in front does not reach ReturnToPool, so its pool still counts it as live.
    if (m_Front != nullptr && KeepInFront(pointer, usable, AllocationHeader::GetRequestedSize(pointer)))
        return;
    RegisterDeallocationData(usable, kPooledBookkeeping);
    ReturnToPool(pool, pointer);
}

// Leaves the statistics alone, as FlushFront relies on. The pool may be gone on return, so callers
// must not use it afterwards.
void DynamicHeapAllocator::ReturnToPool(Pool* pool, void* pointer)
{
    void* raw = AllocationHeader::GetRawStart(pointer);
    // The last live block takes the pool with it, cached blocks included; there is no point in
    // giving this one back to TLSF first.
    if (--pool->liveBlocks == 0)
        ReleasePool(pool);
    else if (!CacheFreed(*pool, raw))
        tlsf_free(pool->tlsf, raw);
}

void DynamicHeapAllocator::FlushFront()
{
    for (int frontClass = 0; frontClass < kFrontClasses; ++frontClass)
    {
        while (void* block = m_Front->heads[frontClass])
        {
            // The link, in the block's first word, must be read first: returning the block can
            // overwrite it or free the whole pool.
            m_Front->heads[frontClass] = *static_cast<void**>(block);
            // The pool is looked up for each block, since blocks of one class can come from
            // different pools.
            ReturnToPool(FindPool(block), block);
        }
        m_Front->counts[frontClass] = 0;
    }
    m_Front->bytes = 0;
}

// Flushing the front cache lets pools whose blocks all sat in it be released. The argument makes
// no difference here.
void DynamicHeapAllocator::FrameMaintenance(bool)
{
    ConditionalLock lock(m_Lock, m_UseLocking);
    if (m_Front != nullptr)
        FlushFront();
}

void* DynamicHeapAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    // Size 0 frees the block and returns null, so null does not by itself mean failure.
    if (size == 0)
    {
        Deallocate(pointer);
        return nullptr;
    }

    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(pointer))
    {
        return m_BucketAllocator->ReallocateOrMove(pointer, size, alignment, *this);
    }

    ConditionalLock lock(m_Lock, m_UseLocking);
    size_t oldSize;
    if (Pool* pool = FindPool(pointer))
    {
        oldSize = GetPooledSize(pointer);
        const size_t oldPadding = AllocationHeader::GetPadding(pointer);
        // The resized block must still hold the kept bytes at their old offset until they move.
        const size_t kept = oldSize < size ? oldSize : size;
        size_t rawSize = RoundRawRequest(size, alignment);
        // A smaller size or alignment could otherwise cut off kept bytes, which still lie behind
        // the old padding when TLSF shrinks the block.
        if (rawSize != 0 && rawSize < oldPadding + AllocationHeader::kSize + kept)
            rawSize = oldPadding + AllocationHeader::kSize + kept;
        char* raw = rawSize != 0 ? static_cast<char*>(tlsf_realloc(pool->tlsf, AllocationHeader::GetRawStart(pointer), kTlsfAlignment, rawSize)) : nullptr;
        if (raw != nullptr)
        {
            // The padding that brings the address after the header to the alignment, a power of
            // two. With alignment 16 and raw + kSize 8 past a multiple, 16 - 7 - 1 gives 8; when
            // already aligned it gives 0.
            const size_t newPadding = alignment - ((reinterpret_cast<uintptr_t>(raw) + AllocationHeader::kSize - 1) & (alignment - 1)) - 1;
            // The move comes before Init, whose new header could overwrite kept bytes at their old
            // offset.
            if (newPadding != oldPadding)
                std::memmove(raw + newPadding + AllocationHeader::kSize, raw + oldPadding + AllocationHeader::kSize, kept);
            void* block = AllocationHeader::Init(raw, size, alignment);
            // The block stays in its pool, so liveBlocks does not change, only the size in the
            // statistics.
            ResizeAllocationData(oldSize, GetPooledSize(block));
            return block;
        }
    }
    else
    {
        // Large blocks are not resized in place. An unknown pointer gives null and nothing is
        // touched.
        Mutex::AutoLock listLock(m_Lock);
        const LargeBlockMap::const_iterator found = m_LargeBlocks.find(pointer);
        if (found == m_LargeBlocks.end())
            return nullptr;
        oldSize = found->second.requestedSize;
    }

    // Reached for large blocks and for pooled ones that TLSF could not resize; oldSize tells how
    // many bytes there are to keep.
    return MoveAllocation(*this, pointer, oldSize, *this, size, alignment);
}

bool DynamicHeapAllocator::Contains(const void* pointer) const
{
    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(pointer))
        return true;
    ConditionalLock lock(m_Lock, NeedsQueryLock());
    return FindPool(pointer) != nullptr || m_LargeBlocks.count(pointer) != 0;
}

// True for blocks in the pools alone, not for large blocks or the bucket allocator's. The main
// thread asks an unlocked heap directly; other callers try their remembered pool before taking the
// lock.
bool DynamicHeapAllocator::ContainsPooled(const void* pointer) const
{
    if (!NeedsQueryLock())
        return FindPool(pointer) != nullptr;
    // A pool released after the stamp was read held no block, so none that the caller frees.
    const FoundPool& found = tFoundPool;
    if (found.heap == this && found.stamp == m_PoolReleaseStamp.load(std::memory_order_acquire) && found.range.Contains(pointer))
        return true;
    return ContainsPooledLocked(pointer);
}

bool DynamicHeapAllocator::ContainsPooledLocked(const void* pointer) const
{
    Mutex::AutoLock lock(m_Lock);
    const Pool* pool = FindPool(pointer);
    if (pool == nullptr)
        return false;
    // Range and stamp are read under the same lock that RemovePoolRange runs under, so they belong
    // together and a relaxed load is enough.
    tFoundPool = FoundPool{this, m_PoolReleaseStamp.load(std::memory_order_relaxed), {reinterpret_cast<uintptr_t>(pool->memory), pool->size}};
    return true;
}

size_t DynamicHeapAllocator::GetPtrSize(const void* pointer) const
{
    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(pointer))
        return m_BucketAllocator->GetPtrSize(pointer);
    ConditionalLock lock(m_Lock, NeedsQueryLock());
    if (FindPool(pointer) != nullptr)
        return GetPooledSize(pointer);
    // For a block outside the pools this reads the header without checking whose it is.
    // DualThreadAllocator::GetPtrSize relies on that when it asks the main heap about a
    // thread-heap block.
    return AllocationHeader::GetRequestedSize(pointer);
}

bool DynamicHeapAllocator::CheckIntegrity()
{
    Mutex::AutoLock lock(m_Lock);
    bool consistent = true;
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        // Adds up the pools' own counts per class, to compare with the running totals that
        // AllocateFromPools trusts when it decides whether to walk the pools.
        uint32_t cached[kCacheBins] = {};
        for (Pool* pool = list->first; pool != nullptr; pool = pool->next)
        {
            if (tlsf_check(pool->tlsf) != 0)
                ErrorString("Heap pool is inconsistent");
            tlsf_walk_pool(pool->tlsf, WalkNothing, nullptr);
            for (int bin = 0; bin < kCacheBins; ++bin)
                cached[bin] += pool->cachedCount[bin];
        }
        if (list->cachedInBin != nullptr && std::memcmp(cached, list->cachedInBin, sizeof(cached)) != 0)
        {
            ErrorString("Heap pools keep other numbers of freed blocks than their list counts");
            consistent = false;
        }
    }
    return consistent;
}

ProfilerAllocationHeader* DynamicHeapAllocator::GetProfilerHeader(const void* pointer) const
{
    return AllocationHeader::GetProfilerHeader(pointer);
}

size_t DynamicHeapAllocator::GetRequestedPtrSize(const void* pointer) const
{
    return AllocationHeader::GetRequestedSize(pointer);
}

size_t DynamicHeapAllocator::GetPoolCount() const
{
    Mutex::AutoLock lock(m_Lock);
    size_t count = 0;
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
        for (Pool* pool = list->first; pool != nullptr; pool = pool->next)
            ++count;
    return count;
}

DynamicHeapAllocator::Pool* DynamicHeapAllocator::FindPool(const void* pointer) const
{
    // The pools do not overlap: only the last one starting at or below the address can hold it.
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    const size_t after = PoolRangesStartingAtOrBelow(address);
    if (after == 0)
        return nullptr;
    const PoolRange& range = m_PoolRanges[after - 1];
    // The start is at or below the address, so the subtraction cannot wrap, and the end is
    // excluded: a pool at 1000 of 500 bytes holds 1499 but not 1500.
    return address - range.start < range.size ? range.pool : nullptr;
}

void DynamicHeapAllocator::SetRecentPool(const Pool* pool)
{
    if (m_Front == nullptr)
        return; // frees find no front cache to keep blocks in
    ChangeRecentPool({reinterpret_cast<uintptr_t>(pool->memory), pool->size});
}

// Every change of m_RecentPool after construction goes through here, so that the outside copy
// stays equal to it.
void DynamicHeapAllocator::ChangeRecentPool(MemoryRange range)
{
    m_RecentPool = range;
    if (m_RecentPoolCopy != nullptr)
        *m_RecentPoolCopy = range;
}

// Empties the previous copy, then fills the new one at once. The heap writes through the pointer
// until it is replaced or set to null, so the target must live that long.
void DynamicHeapAllocator::CopyRecentPoolTo(MemoryRange* copy)
{
    if (m_RecentPoolCopy != nullptr)
        *m_RecentPoolCopy = MemoryRange{0, 0};
    m_RecentPoolCopy = copy;
    if (copy != nullptr)
        *copy = m_RecentPool;
}

void DynamicHeapAllocator::ReleasePool(Pool* pool)
{
    // An empty range holds no address, so neither the heap nor the copy matches this pool once its
    // memory is gone.
    if (reinterpret_cast<uintptr_t>(pool->memory) == m_RecentPool.start)
        ChangeRecentPool({m_RecentPool.start, 0});
    {
        Mutex::AutoLock listLock(m_Lock);
        // The cached blocks vanish with the pool, so the list must stop counting them, or later
        // requests would walk the pools for blocks that are not there.
        for (int bin = 0; bin < kCacheBins; ++bin)
            pool->list->cachedInBin[bin] -= pool->cachedCount[bin];
        Unlink(*pool->list, pool);
        RemovePoolRange(pool);
    }
    m_TotalReservedBytes.Subtract(pool->size);
    SystemFree(pool->memory, pool->size);
    SystemFree(pool, sizeof(Pool));
}

// Also sets the pool's list, through which the caching code reaches the shared counts. The pool
// must not be in a list already.
void DynamicHeapAllocator::PushFront(PoolList& list, Pool* pool)
{
    pool->list = &list;
    pool->prev = nullptr;
    pool->next = list.first;
    if (list.first != nullptr)
        list.first->prev = pool;
    else
        list.last = pool;
    list.first = pool;
}

// At either end of the list the first or last pointer takes the place of the missing neighbour.
// The pool's list pointer is left as it was.
void DynamicHeapAllocator::Unlink(PoolList& list, Pool* pool)
{
    (pool->prev != nullptr ? pool->prev->next : list.first) = pool->next;
    (pool->next != nullptr ? pool->next->prev : list.last) = pool->prev;
    pool->prev = pool->next = nullptr;
}

// An unlocked heap is changed by the main thread, under m_Lock where queries look. That thread can
// therefore read without the lock, and others cannot.
bool DynamicHeapAllocator::NeedsQueryLock() const
{
    return m_UseLocking || !Thread::CurrentThreadIsMainThread();
}
