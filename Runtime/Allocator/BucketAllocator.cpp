/*
 * Serves small blocks from buckets of fixed-size elements carved out of large system allocations.
 * A request first takes an element from the calling thread's cache, then a whole batch from the
 * bucket's shared lock-free list, and only then carves a new sub-block under locks; a free goes
 * the opposite way and spills a batch once the cache is full. Usage counts live in the thread
 * caches and move to the bucket's orphan counters when a thread ends, so statistics add up both.
 * The registry lock ties thread caches to the lifetime of their allocators.
 */
#include "Runtime/Allocator/BucketAllocator.h"

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SystemAllocation.h"
#include "Runtime/Threads/PersistentMutex.h"

#include <cstring>
#include <new>

// Zero-filled at thread start: identifier 0 marks a cache as unused, and no allocator has it
// because identifiers begin at 17.
__thread BucketAllocator::ThreadCache tBucketThreadCaches[BucketAllocator::kCachesPerThread] TOLVA_PROGRAM_TLS = {};

// The shared list heads on a line of their own, apart from what each allocation only reads.
struct BucketAllocator::Bucket
{
    AtomicStack freeList; // batches of free elements
    alignas(64) std::atomic<int> growCount;
    std::atomic<uint32_t> canGrow;
    std::atomic<int64_t> orphanUsed; // blocks in use counted by threads that have ended or had no cache
    std::atomic<int64_t> orphanPeak;
    size_t bucketSize;
    size_t stride;
    Mutex growLock;
};

namespace
{
const char* const kFile = "Runtime/Allocator/BucketAllocator";
const int kCachesPerThread = BucketAllocator::kCachesPerThread;
const int kBatchSize = BucketAllocator::kBatchSize;
const int kCacheCapacity = BucketAllocator::kCacheCapacity;

// The alignment must be a power of two: for 64, 70 becomes (70 + 63) & ~63 = 128, while 64 stays
// 64.
uintptr_t AlignUp(uintptr_t value, uintptr_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// Puts the batch (elements linked through NextInBatch) of that length on the shared list.
void PushBatch(AtomicStack& list, AtomicNode* batch, int length)
{
    // The rest of the batch and its length are stored in the first element, where BatchRest and
    // BatchLength find them after a pop. This has to come before Push, since another thread can
    // take the batch the moment it is on the list.
    batch->m_Data[0] = BucketAllocator::NextInBatch(batch);
    batch->m_Data[1] = reinterpret_cast<void*>(static_cast<uintptr_t>(length));
    list.Push(batch);
}

// A batch's length and its second element, once popped from a shared list.
int BatchLength(const AtomicNode* batch) { return static_cast<int>(reinterpret_cast<uintptr_t>(batch->m_Data[1])); }
AtomicNode* BatchRest(const AtomicNode* batch) { return static_cast<AtomicNode*>(batch->m_Data[0]); }

// Every thread's caches, and the allocators alive, under one lock: a thread's caches go back to
// an allocator only while it is alive, and statistics read every thread's counts.
struct ThreadCaches;
Mutex& RegistryLock()
{
    // Threads end (and give their caches back) until the process ends.
    static PersistentMutex lock;
    return lock.Get();
}
// Head of the doubly linked list of registered threads; read and changed under RegistryLock.
ThreadCaches* gFirstThreadCaches = nullptr;


// Registers the thread's caches on first use; when the thread ends each cache goes back to its
// allocator and the list forgets the thread.
struct ThreadCaches
{
    // Other threads reach this thread's caches through this pointer; naming tBucketThreadCaches
    // there would give them their own.
    BucketAllocator::ThreadCache* entries = tBucketThreadCaches;
    ThreadCaches* next = nullptr;
    ThreadCaches* prev = nullptr;
    bool registered = false;

    // Runs on the ending thread, so ThreadCleanup sees that thread's caches. A thread that never
    // attached a cache is not in the list and has nothing to return.
    ~ThreadCaches()
    {
        if (!registered)
            return;
        // Held across the identifier check and the cleanup: an allocator being destroyed has
        // either already zeroed the entry, which is then skipped, or waits here and is still alive
        // for the call. ThreadCleanup takes the same lock again on this thread, so the scheme
        // relies on Mutex being recursive.
        Mutex::AutoLock lock(RegistryLock());
        for (int i = 0; i < kCachesPerThread; ++i)
            if (entries[i].allocatorId.load(std::memory_order_relaxed) != 0)
                entries[i].allocator->ThreadCleanup();
        (prev != nullptr ? prev->next : gFirstThreadCaches) = next;
        if (next != nullptr)
            next->prev = prev;
    }
};

thread_local ThreadCaches tThreadCaches;

// Call with RegistryLock held. The owning threads may be allocating meanwhile, so visit may touch
// only a cache's atomic fields, not its element list.
template <typename Visit>
void ForEachCacheOf(int allocatorId, Visit visit)
{
    for (ThreadCaches* thread = gFirstThreadCaches; thread != nullptr; thread = thread->next)
        for (int i = 0; i < kCachesPerThread; ++i)
            if (thread->entries[i].allocatorId.load(std::memory_order_relaxed) == allocatorId)
                visit(thread->entries[i]);
}
}

// The granularity must be a power of two, because its trailing zero count serves as the shift: 16
// gives shift 4, and 8 buckets of it reach up to 128 bytes.
BucketAllocator::BucketAllocator(const char* name, size_t granularity, int bucketCount, size_t largeBlockSize, int maxLargeBlocks,
                                 MemoryManager& manager)
    : BaseAllocator(name)
    , m_Granularity(granularity)
    , m_GranularityShift(__builtin_ctzll(granularity))
    , m_MaxBucketSize(granularity * static_cast<size_t>(bucketCount))
    , m_LargeBlockSize(largeBlockSize)
    , m_LargeBlocks(nullptr)
    , m_FirstLargeBlockStart(0)
    , m_FirstLargeBlockSize(0)
    , m_TabledSubBlocksStart(0)
    , m_TabledSubBlocksSize(0)
    , m_SubBlockBuckets()
    , m_NumLargeBlocks(0)
    , m_CarvePosition(0)
    , m_MaxLargeBlocks(maxLargeBlocks)
    , m_Buckets(SetCurrentMemoryOwner(kMemDynamicArray))
    , m_Manager(manager)
{
    for (int i = 0; i < bucketCount; ++i)
    {
        void* memory = m_Manager.Allocate(sizeof(Bucket), alignof(Bucket), kMemDefault, kAllocateOptionNone, kFile, 33);
        if (memory == nullptr)
            continue;
        Bucket* bucket = new (memory) Bucket();
        bucket->growCount = 0;
        bucket->canGrow = 1;
        bucket->orphanUsed = 0;
        bucket->orphanPeak = 0;
        // With granularity 16, i = 2 gives blocks of 48 bytes, and the 16-byte header makes the
        // distance between elements 64.
        bucket->bucketSize = granularity * static_cast<size_t>(i + 1);
        bucket->stride = bucket->bucketSize + AllocationHeader::kSize;
        m_Buckets.push_back(bucket);
    }
    // Sized for the maximum at once, so the entries never move and GrowBucket can read them
    // without a lock.
    m_LargeBlocks = static_cast<LargeBlock*>(
        m_Manager.Allocate(sizeof(LargeBlock) * static_cast<size_t>(maxLargeBlocks), 16, kMemDefault, kAllocateOptionNone, kFile, 37));
    if (m_Buckets.size() != static_cast<size_t>(bucketCount) || m_LargeBlocks == nullptr || !AddLargeBlock())
    {
        // Without memory every bucket stays empty; requests go to the heaps.
        for (Bucket* bucket : m_Buckets)
            bucket->canGrow = 0;
        return;
    }
    m_FirstLargeBlockStart = reinterpret_cast<uintptr_t>(m_LargeBlocks[0].start);
    m_FirstLargeBlockSize = m_LargeBlockSize;
    // A bucket index takes one byte of the table.
    if (bucketCount <= 256)
    {
        // The division drops a tail too short for a whole sub-block. Sub-blocks beyond the table's
        // capacity stay usable; they just get no table entry.
        const size_t subBlocks = static_cast<size_t>(m_LargeBlocks[0].end - m_LargeBlocks[0].firstSubBlock) / kSubBlockSize;
        m_TabledSubBlocksStart = reinterpret_cast<uintptr_t>(m_LargeBlocks[0].firstSubBlock);
        m_TabledSubBlocksSize = (subBlocks < size_t(kTabledSubBlocks) ? subBlocks : size_t(kTabledSubBlocks)) * kSubBlockSize;
    }
}

BucketAllocator::~BucketAllocator()
{
    {
        // Caches of threads still running forget this allocator; their elements die with it.
        Mutex::AutoLock lock(RegistryLock());
        // Without this a thread that ends later would call ThreadCleanup on a destroyed allocator.
        ForEachCacheOf(m_AllocatorIdentifier, [](ThreadCache& cache) { cache.allocatorId.store(0, std::memory_order_relaxed); });
    }
    for (Bucket* bucket : m_Buckets)
    {
        bucket->~Bucket();
        m_Manager.Deallocate(bucket, kMemDefault);
    }
    for (int i = 0; i < m_NumLargeBlocks.load(); ++i)
        SystemFree(m_LargeBlocks[i].start, m_LargeBlockSize);
    m_Manager.Deallocate(m_LargeBlocks, kMemDefault);
}

// Runs in the constructor or under m_LargeBlockLock, so there is one writer at a time. False means
// the maximum is reached or the system has no memory.
bool BucketAllocator::AddLargeBlock()
{
    const int index = m_NumLargeBlocks.load();
    if (index >= m_MaxLargeBlocks)
        return false;
    char* start = static_cast<char*>(SystemMalloc(m_LargeBlockSize));
    if (start == nullptr)
        return false;
    // Rounding up puts sub-blocks at multiples of kSubBlockSize; the bytes skipped in front are
    // never carved.
    m_LargeBlocks[index] = {start, start + m_LargeBlockSize, reinterpret_cast<char*>(AlignUp(reinterpret_cast<uintptr_t>(start), kSubBlockSize))};
    m_TotalReservedBytes.Add(m_LargeBlockSize);
    // The low byte of the position is the large block's index and the rest is the offset, here 0.
    // One byte of index allows for 256 large blocks.
    m_CarvePosition.store(static_cast<uint64_t>(index));
    // Published after the entry is filled, so an index below this count refers to a complete
    // entry.
    m_NumLargeBlocks.store(index + 1);
    return true;
}

// Carves one sub-block into batches for the bucket, or adds a large block when the current one is
// used up. True means that another pop is worth trying, not that an element is waiting: after
// adding a large block nothing has been carved yet and PopShared comes back. The caller holds the
// bucket's growLock.
bool BucketAllocator::GrowBucket(Bucket& bucket)
{
    // Other buckets may grow at the same time under their own locks; the atomic add gives each a
    // different sub-block. A position of 0x8001 means large block 1, offset 0x8000. Adding
    // kSubBlockSize must leave the low byte alone, so it has to be a multiple of 256.
    const uint64_t position = m_CarvePosition.fetch_add(kSubBlockSize);
    const int index = static_cast<int>(position & 0xFF);
    const size_t offset = static_cast<size_t>(position & ~uint64_t(0xFF));
    if (index < m_NumLargeBlocks.load())
    {
        const LargeBlock& large = m_LargeBlocks[index];
        char* subBlock = large.firstSubBlock + offset;
        if (subBlock + kSubBlockSize <= large.end)
        {
            // Changed only under growLock, so a thread that waited for that lock and sees a new
            // count knows the batches have been pushed.
            bucket.growCount.fetch_add(1);
            *reinterpret_cast<size_t*>(subBlock) = bucket.bucketSize;
            // Meaningful only for large block 0, hence the index check before its use. With no
            // table its size is 0 and no entry is written.
            const size_t tableEntry = static_cast<size_t>(reinterpret_cast<uintptr_t>(subBlock) - m_TabledSubBlocksStart) / kSubBlockSize;
            if (index == 0 && tableEntry < m_TabledSubBlocksSize / kSubBlockSize)
                m_SubBlockBuckets[tableEntry] = static_cast<uint8_t>(bucket.bucketSize / m_Granularity - 1);
            // Runs of kBatchSize consecutive elements, each a batch; the last one may be shorter.
            const size_t count = (kSubBlockSize - kSubBlockHeader) / bucket.stride;
            char* first = subBlock + kSubBlockHeader;
            for (size_t start = 0; start < count; start += kBatchSize)
            {
                // If kBatchSize were 32, 70 elements would make batches of 32, 32 and 6.
                const size_t length = count - start < size_t(kBatchSize) ? count - start : size_t(kBatchSize);
                AtomicNode* batch = reinterpret_cast<AtomicNode*>(first + start * bucket.stride);
                AtomicNode* element = batch;
                for (size_t i = 1; i < length; ++i)
                {
                    AtomicNode* next = reinterpret_cast<AtomicNode*>(reinterpret_cast<char*>(element) + bucket.stride);
                    LinkInBatch(element, next);
                    element = next;
                }
                LinkInBatch(element, nullptr);
                // Pushed only when fully linked and ended with null, as other threads may pop it
                // at once.
                PushBatch(bucket.freeList, batch, static_cast<int>(length));
            }
            return true;
        }
    }

    // The current large block is used up. Several buckets can arrive here together: the first adds
    // a block, which changes the index in the position, and the others see that and return to
    // carve from it instead of adding more.
    Mutex::AutoLock lock(m_LargeBlockLock);
    if (static_cast<int>(m_CarvePosition.load() & 0xFF) == index && !AddLargeBlock())
    {
        uint32_t expected = 1;
        // Turns off growth for this bucket alone; each other bucket finds out on its own next
        // attempt. Elements freed later are still handed out, because PopShared pops before it
        // looks at this flag.
        bucket.canGrow.compare_exchange_strong(expected, 0);
        return false;
    }
    return true;
}

// Pops a batch, growing the bucket as long as its list is empty; null once it can no longer grow.
AtomicNode* BucketAllocator::PopShared(Bucket& bucket)
{
    AtomicNode* element;
    while ((element = bucket.freeList.Pop()) == nullptr)
    {
        if (bucket.canGrow.load() == 0)
            return nullptr;
        // Read before waiting for the lock. If it was 4 here and is 5 inside, another thread has
        // just grown the bucket, so this one retries the pop; without the comparison every waiting
        // thread would carve a sub-block of its own.
        const int growCount = bucket.growCount.load();
        Mutex::AutoLock lock(bucket.growLock);
        if (bucket.growCount.load() == growCount && !GrowBucket(bucket))
            return nullptr;
    }
    return element;
}

namespace
{
// Takes an unused cache of the calling thread for the allocator; null when the thread already
// caches for as many allocators as it can.
__attribute__((noinline)) BucketAllocator::ThreadCache* AttachThreadCache(BucketAllocator* allocator, int allocatorId)
{
    // Using this thread_local object constructs it, which is what makes its destructor run when
    // the thread ends.
    ThreadCaches& thread = tThreadCaches;
    Mutex::AutoLock lock(RegistryLock());
    if (!thread.registered)
    {
        thread.next = gFirstThreadCaches;
        if (gFirstThreadCaches != nullptr)
            gFirstThreadCaches->prev = &thread;
        gFirstThreadCaches = &thread;
        thread.registered = true;
    }
    for (BucketAllocator::ThreadCache& cache : tBucketThreadCaches)
    {
        if (cache.allocatorId.load(std::memory_order_relaxed) != 0)
            continue;
        cache.allocator = allocator;
        // The cache may have served an allocator that is gone by now: its element pointers are
        // dead and its counts would distort the new owner's statistics, so both are reset before
        // the identifier marks the cache as taken.
        for (int i = 0; i < BucketAllocator::kMaxCachedBuckets; ++i)
        {
            BucketAllocator::CachedBucket& bucket = cache.buckets[i];
            bucket.head = nullptr;
            bucket.count = 0;
            bucket.used.store(0, std::memory_order_relaxed);
            bucket.peak.store(0, std::memory_order_relaxed);
        }
        cache.allocatorId.store(allocatorId, std::memory_order_relaxed);
        return &cache;
    }
    return nullptr;
}

// The calling thread's cache for the allocator, made on first use.
inline BucketAllocator::ThreadCache* FindThreadCache(BucketAllocator* allocator, int allocatorId)
{
    // The usual path takes no lock, as only the thread itself claims its caches. A thread whose
    // caches all belong to other allocators goes through AttachThreadCache on every call and gets
    // null.
    for (BucketAllocator::ThreadCache& cache : tBucketThreadCaches)
        if (cache.allocatorId.load(std::memory_order_relaxed) == allocatorId)
            return &cache;
    return AttachThreadCache(allocator, allocatorId);
}
}

// The calling thread's cached element when it has one; the rest out of line.
void* BucketAllocator::Allocate(size_t size, size_t alignment)
{
    // Null tells the caller to use another allocator.
    if (size > m_MaxBucketSize || alignment > 16)
        return nullptr;
    const int index = GetBucketIndex(size);
    // Buckets from kMaxCachedBuckets on have no place in the caches and work on the shared list
    // directly.
    ThreadCache* cache = index < kMaxCachedBuckets ? FindThreadCache(this, m_AllocatorIdentifier) : nullptr;
    AtomicNode* element = cache != nullptr ? cache->buckets[index].head : nullptr;
    if (__builtin_expect(element == nullptr, 0))
        return AllocateUncached(size, index, cache);
    // The element must leave the cache before Init, whose header overwrites the words that hold
    // its link.
    cache->buckets[index].TakeFirst();
    return AllocationHeader::Init(element, size, 16);
}

__attribute__((noinline)) void* BucketAllocator::AllocateUncached(size_t size, int index, ThreadCache* cache)
{
    Bucket& bucket = *m_Buckets[index];
    // A batch from the shared list: its first element serves this request, the rest fill the
    // thread's empty cache.
    AtomicNode* element = PopShared(bucket);
    if (element == nullptr)
        return nullptr;
    // Length and rest are stored in the element itself, so both are read before Init writes the
    // header over them.
    const int length = BatchLength(element);
    AtomicNode* rest = BatchRest(element);
    if (cache != nullptr)
    {
        CachedBucket& cached = cache->buckets[index];
        // The cached list is empty here, as Allocate comes this way only without a head, so
        // nothing is lost by overwriting it. A batch of 32 leaves 31 cached.
        cached.head = rest;
        cached.count = length - 1;
        cached.CountAllocation();
    }
    else
    {
        // Without a cache only one element is needed; the others go back as a batch that is
        // shorter by one.
        if (rest != nullptr)
            PushBatch(bucket.freeList, rest, length - 1);
        const int64_t used = bucket.orphanUsed.fetch_add(1) + 1;
        int64_t peak = bucket.orphanPeak.load();
        // A failed exchange reloads peak, so the loop ends when this thread has raised it or
        // another has set it at least as high.
        while (used > peak && !bucket.orphanPeak.compare_exchange_weak(peak, used))
        {
        }
    }
    return AllocationHeader::Init(element, size, 16);
}

BucketAllocator::Bucket& BucketAllocator::BucketOf(const void* pointer) const
{
    return *m_Buckets[GetBucketIndex(GetBlockBucketSize(pointer))];
}

// Into the calling thread's cache while it has room; the rest out of line.
void BucketAllocator::Deallocate(void* pointer)
{
    const int index = GetBucketIndex(GetBlockBucketSize(pointer));
    // The element begins at the raw start, in front of header and padding, not at the pointer the
    // user holds.
    AtomicNode* element = static_cast<AtomicNode*>(AllocationHeader::GetRawStart(pointer));
    ThreadCache* cache = index < kMaxCachedBuckets ? FindThreadCache(this, m_AllocatorIdentifier) : nullptr;
    if (__builtin_expect(cache == nullptr || cache->buckets[index].count >= kCacheCapacity, 0))
    {
        DeallocateUncached(element, index, cache);
        return;
    }
    // The element goes to the freeing thread's cache, whichever thread allocated it, so one
    // thread's used count can fall below zero; only the sum over all threads has a meaning.
    cache->buckets[index].PutFirst(element);
}

__attribute__((noinline)) void BucketAllocator::DeallocateUncached(AtomicNode* element, int index, ThreadCache* cache)
{
    Bucket& bucket = *m_Buckets[index];
    if (cache == nullptr)
    {
        // Without a cache the element becomes a batch of one, and the shared counter takes the
        // free.
        LinkInBatch(element, nullptr);
        PushBatch(bucket.freeList, element, 1);
        bucket.orphanUsed.fetch_sub(1);
        return;
    }
    // The cache is full: the thread keeps the element and the kBatchSize - 1 it freed last, the
    // older rest goes to the shared list as one batch.
    CachedBucket& cached = cache->buckets[index];
    // The count is now one above the capacity. With a capacity of 64 and batches of 32, 65
    // elements split into 32 kept and 33 shared, so a shared batch can be longer than kBatchSize.
    // Keeping some lets the thread go on allocating and freeing for a while without the shared
    // list.
    cached.PutFirst(element);
    AtomicNode* last = element;
    for (int i = 1; i < kBatchSize; ++i)
        last = NextInBatch(last);
    // Read before the next step cuts the link, or the older elements would be lost. The capacity
    // must be at least kBatchSize for this to be non-null.
    AtomicNode* rest = NextInBatch(last);
    LinkInBatch(last, nullptr);
    PushBatch(bucket.freeList, rest, cached.count - kBatchSize);
    cached.count = kBatchSize;
}

// Gives back the calling thread's cache for this allocator: elements to the shared lists, counts
// to the orphan counters. Other threads' caches are untouched, since their element lists are not
// atomic.
void BucketAllocator::ThreadCleanup()
{
    for (ThreadCache& cache : tBucketThreadCaches)
    {
        if (cache.allocatorId.load(std::memory_order_relaxed) != m_AllocatorIdentifier)
            continue;
        Mutex::AutoLock lock(RegistryLock());
        for (int index = 0; index < kMaxCachedBuckets && index < static_cast<int>(m_Buckets.size()); ++index)
        {
            Bucket& bucket = *m_Buckets[index];
            const CachedBucket& cached = cache.buckets[index];
            if (cached.head != nullptr)
                PushBatch(bucket.freeList, cached.head, cached.count);
            // Blocks the thread leaves in use stay counted here. The value may be negative if it
            // freed more than it allocated.
            bucket.orphanUsed.fetch_add(cached.used.load(std::memory_order_relaxed));
            bucket.orphanPeak.fetch_add(cached.peak.load(std::memory_order_relaxed));
        }
        // Makes the cache available to another allocator and takes its counts, now in the orphan
        // counters, out of ForEachCacheOf.
        cache.allocatorId.store(0, std::memory_order_relaxed);
    }
}

// Adds the ended threads' counts and every live cache's: if one thread made 5 blocks and another
// freed 3 of them, 5 and -3 give 2. The peak is a sum of per-thread peaks, hence an upper bound:
// two threads that each reached 10 at different times report 20.
size_t BucketAllocator::CountUsed(int index, bool peak) const
{
    const Bucket& bucket = *m_Buckets[index];
    int64_t total = peak ? bucket.orphanPeak.load() : bucket.orphanUsed.load();
    if (index >= kMaxCachedBuckets)
        return total;
    Mutex::AutoLock lock(RegistryLock());
    ForEachCacheOf(m_AllocatorIdentifier, [&](ThreadCache& cache) {
        total += (peak ? cache.buckets[index].peak : cache.buckets[index].used).load(std::memory_order_relaxed);
    });
    // A block freed by another thread than the one that made it can be counted off before it is
    // counted on while the two threads run.
    return total > 0 ? static_cast<size_t>(total) : 0;
}

bool BucketAllocator::TryDeallocate(void* pointer)
{
    // Deallocate reads the words in front of the pointer, so ownership has to be settled first.
    if (!Contains(pointer))
        return false;
    Deallocate(pointer);
    return true;
}

size_t BucketAllocator::GetPtrSize(const void* pointer) const
{
    // The usable size is the bucket's: with granularity 16, a request for 40 bytes reports 48.
    return BucketOf(pointer).bucketSize;
}

void* BucketAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(pointer);
        return nullptr;
    }
    const size_t bucketSize = GetPtrSize(pointer);
    // Shrinking stays in place too, however small the new size. Starting from the same raw start,
    // Init returns the same address and records the new size, but it also clears the root word, so
    // the block's root is gone after this call.
    if (bucketSize >= size && alignment <= 16)
        return AllocationHeader::Init(AllocationHeader::GetRawStart(pointer), size, 16);
    void* block = Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    // Getting here means the new size exceeds bucketSize, as a larger alignment has already made
    // Allocate return null. Copying the whole old bucket therefore fits.
    std::memcpy(block, pointer, bucketSize);
    Deallocate(pointer);
    return block;
}

// Counts whole bucket sizes, not requested sizes. Buckets are summed one after another while
// threads keep running, so the total is not a snapshot of one moment.
size_t BucketAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    for (size_t i = 0; i < m_Buckets.size(); ++i)
        total += CountUsed(static_cast<int>(i), false) * m_Buckets[i]->bucketSize;
    return Unheld(total, GetHeldBlocks().bytes);
}

size_t BucketAllocator::GetPeakAllocatedMemorySize() const
{
    size_t total = 0;
    for (size_t i = 0; i < m_Buckets.size(); ++i)
        total += CountUsed(static_cast<int>(i), true) * m_Buckets[i]->bucketSize;
    return total;
}

size_t BucketAllocator::GetNumberOfAllocations() const
{
    size_t total = 0;
    for (size_t i = 0; i < m_Buckets.size(); ++i)
        total += CountUsed(static_cast<int>(i), false);
    return Unheld(total, GetHeldBlocks().count);
}

size_t BucketAllocator::GetReservedMemorySize() const
{
    // Counts large blocks in full, including the parts not carved yet.
    return static_cast<size_t>(m_NumLargeBlocks.load()) * m_LargeBlockSize;
}

ProfilerAllocationHeader* BucketAllocator::GetProfilerHeader(const void* pointer) const
{
    return AllocationHeader::GetProfilerHeader(pointer);
}

size_t BucketAllocator::GetRequestedPtrSize(const void* pointer) const
{
    return AllocationHeader::GetRequestedSize(pointer);
}

void* BucketAllocator::ReallocateOrMove(void* pointer, size_t size, size_t alignment, BaseAllocator& destination)
{
    if (size <= GetMaxBucketSize() && alignment <= 16)
    {
        if (void* block = Reallocate(pointer, size, alignment))
            return block;
    }
    // Passes the usable size as the old size, so a 48-byte bucket block growing to 200 bytes has
    // 48 copied. If destination has no memory, the block stays here and null is returned.
    return MoveAllocation(*this, pointer, GetPtrSize(pointer), destination, size, alignment);
}
