#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryRange.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <cstddef>

// The allocation roots the calling thread has pushed and not popped.
extern __thread int tPushedAllocationRoots TOLVA_PROGRAM_TLS;
// The byte offset, biased by kPlainShardBias, of the calling thread's own statistics shard in a
// manager's shards while the thread has pushed no allocation root; 0 otherwise (and until the
// thread claims a shard).
extern __thread size_t tPlainLabelShardOffset TOLVA_PROGRAM_TLS;
// The same offset while the thread has pushed allocation roots; 0 otherwise.
extern __thread size_t tRootedLabelShardOffset TOLVA_PROGRAM_TLS;

class BucketAllocator;
class DynamicHeapAllocator;
class TLSAllocator;
class ReportText;
class MemoryProfiler;

// The one owner of every allocator: maps each label to an allocator, counts blocks per label,
// gives each thread its temporary allocator and reports running out of memory. It is built in a
// static area at the first allocation of the process and serves everything from its fallback heap
// until InitializeDefaultAllocators puts the real allocators in service.
class MemoryManager
{
public:
    enum
    {
        kMaxAllocators = 16,
        kStaticAreaSize = 8 * 1024, // every allocator object the manager makes lives here (about 6.5 KB)
    };

    MemoryManager();
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, size_t alignment, MemLabelId label, int options = 0, const char* file = "", int line = 0);
    void* Reallocate(void* pointer, size_t size, size_t alignment, MemLabelId label, int options = 0, const char* file = "", int line = 0);
    void  Deallocate(void* pointer, MemLabelId label) noexcept;
    // Frees through whichever allocator contains the block.
    void  Deallocate(void* pointer);

    // Null for a free custom slot; a builtin label's without a call (every engine object asks).
    BaseAllocator* GetAllocator(MemLabelId label) const
    {
        const unsigned identifier = static_cast<unsigned>(label.identifier);
        return __builtin_expect(identifier < static_cast<unsigned>(kMemLabelBuiltinCount), 1) ? m_LabelAllocators[identifier]
                                                                                              : GetCustomAllocator(label);
    }
    BaseAllocator* GetAllocatorContainingPtr(const void* pointer) const;
    // The allocator of a block just allocated under the label: a dual-thread label's allocator
    // contains every block it serves (its bucket blocks in the bucket allocator all of them share,
    // whose headers they read alike), so it needs no search; other labels search as above.
    BaseAllocator* GetAllocatorOfNewBlock(const void* pointer, MemLabelId label) const
    {
        const unsigned identifier = static_cast<unsigned>(label.identifier);
        if (__builtin_expect(identifier < static_cast<unsigned>(kMemLabelBuiltinCount), 1) && (m_LabelTraits[identifier] & kLabelDualThread) != 0)
            return m_LabelAllocators[identifier];
        return GetAllocatorContainingPtr(pointer);
    }
    // Whether the label's allocator is a dual-thread allocator, without a call: then it is
    // GetAllocatorOfNewBlock of every block the label serves, and keeps each block's root word
    // (GetProfilerHeader is never null). False for every other label (a thread heap's own labels
    // among them, whose blocks the search finds in their dual-thread allocator) and while the
    // manager is inactive.
    bool IsDualThreadLabel(MemLabelId label) const
    {
        const unsigned identifier = static_cast<unsigned>(label.identifier);
        return identifier < static_cast<unsigned>(kMemLabelBuiltinCount) && (m_LabelTraits[identifier] & kLabelDualThread) != 0;
    }
    BaseAllocator* GetFallbackAllocator() const;

    // Builds the bucket, heap, dual-thread, temporary and job allocators and the memory profiler.
    void InitializeDefaultAllocators();
    // Gives the calling thread its stack allocator (0: 512 KB on the main thread, else 64 KB);
    // on the main thread the first call sets up the default allocators.
    void ThreadInitialize(size_t tempBlockSize = 0);
    // The calling thread ends; on the main thread every allocator is taken out of service.
    void ThreadCleanup();
    // Once per frame, and twice with cleanup at shutdown: among the rest, the calling thread's
    // small-block cache gives back the heap blocks that the frame did not need (with cleanup,
    // every heap block it keeps).
    void FrameMaintenance(bool cleanup);
    // Resizes the calling thread's stack-allocator block.
    void SetTempAllocatorBlockSize(size_t size);
    // Frame maintenance of the calling thread's temporary allocator alone.
    void TempAllocatorFrameMaintenance();

    size_t GetAllocatedMemory(MemLabelId label) const;    // bytes; label 1: every thread's stack
    size_t GetNumberOfAllocations(MemLabelId label) const;
    size_t GetLargestAllocation(MemLabelId label) const;
    size_t GetTotalAllocatedMemory() const;
    size_t GetTotalReservedMemory() const;
    size_t GetTotalUnusedReservedMemory() const;
    int    GetFallbackTempAllocationCount() const { return m_FallbackTempCount.load(); }

    // Registers an allocator the caller owns; its label is {121 + slot, no root}.
    MemLabelId AddCustomAllocator(BaseAllocator* allocator);
    void RemoveCustomAllocator(MemLabelId label);

    // Appends "Memory overview" with a line per registered allocator.
    void BuildMemoryOverview(TolvaStr& text) const;
    // Prints and logs the out-of-memory report with the overview.
    void ReportOutOfMemory(size_t size, size_t alignment, MemLabelId label, int line, const char* file) const;

    // The entry points' short paths (MemoryManagerShortPaths.h): a scratch or cached block for a
    // plain request, counted, or null, with nothing done, for the full path; a free through the
    // short paths where they serve it, else through Deallocate.
    void* TryAllocateCachedBlock(size_t size, size_t alignment, MemLabelId label);
    void  DeallocateWithShortPaths(void* pointer, MemLabelId label);
    // Their commonest halves, which make no call: a kept block of the thread's small-block cache
    // for a request without owner, and a freed block without a root into that cache. Null or
    // false with nothing done, for the two above.
    void* TryAllocatePlainSmallBlock(size_t size, size_t alignment, MemLabelId label);
    bool  TryKeepPlainSmallBlock(void* pointer, MemLabelId label);
    // What the two above leave of a run of requests that empties or fills a small-block class:
    // a block of the thread's bucket cache for a request without owner, and a freed bucket block
    // without a root into that cache (its bucket from the bucket table), counted. Null or false
    // with nothing done.
    void* TryAllocatePlainBucketBlock(size_t size, size_t alignment, MemLabelId label);
    bool  TryKeepPlainBucketBlock(void* pointer, MemLabelId label);
    // TryAllocateCachedBlock past the two plain halves, for a caller whose request they have just
    // refused: the small blocks of a thread with a current owner, the scratch stack, or the main
    // heap's front cache. Null, with nothing done, for the full path.
    void* TryAllocateRemainingCachedBlock(size_t size, size_t alignment, MemLabelId label);

    // The short path of a label that names its owner (the members of an engine object): a block
    // of the thread's small-block or bucket caches charged to the label's root; null, with
    // nothing done, for the full path. Such a block is freed through the full path, which
    // serves a thread that only frees (the deletion thread, whose caches stay full) best.
    void* TryAllocateOwnedBlock(size_t size, size_t alignment, MemLabelId label);

    // On the thread whose small-block cache keeps the default main heap's blocks (the main
    // thread), takes back the chain of blocks of that heap that other threads freed (linked
    // through each block's first word, their statistics already given back) into the classes of
    // the cache that serve their requests, and frees the rest to the heap: another heap's blocks,
    // large or rooted blocks, sizes outside the heap classes, blocks of a full class. Blocks taken
    // back this way fill a class up to kSmallBlocksTakenBackPerClass, so that a wave of objects
    // freed on another thread serves the next wave made; frame maintenance gives back those that
    // no request needed, as it does the rest.
    void TakeBackRemoteSmallBlocks(void* chain, DynamicHeapAllocator* heap);

    // Whether the blocks the label's allocator serves carry the heap's allocation header, so
    // that a new block's profiler header and requested size lie right before it.
    bool ServesHeaderBlocks(MemLabelId label) const
    {
        const unsigned identifier = static_cast<unsigned>(label.identifier);
        return identifier < static_cast<unsigned>(kMemLabelBuiltinCount) && (m_LabelTraits[identifier] & kLabelHeaderBlocks) != 0;
    }

    // The calling thread pushed (1) or popped (-1) an allocation root. Inline, without a call,
    // for the profiler's push of a new root as for the pop.
    __attribute__((always_inline)) static void NoteAllocationRootsPushed(int change)
    {
        // The thread's shard offset moves between the two words only when the count leaves or
        // reaches zero (PlainShardOffset with no roots is RootedShardOffset with some). A change
        // is never 0, so at most one of the two counts is.
        const int before = tPushedAllocationRoots;
        const int after = before + change;
        tPushedAllocationRoots = after;
        if (after == 0)
        {
            tPlainLabelShardOffset = tRootedLabelShardOffset;
            tRootedLabelShardOffset = 0;
        }
        else if (before == 0)
        {
            tRootedLabelShardOffset = tPlainLabelShardOffset;
            tPlainLabelShardOffset = 0;
        }
    }
    // The plain shard offset (tPlainLabelShardOffset) of a thread with that shard, plus one, and
    // that many pushed roots.
    static size_t PlainShardOffset(int shardPlusOne, int pushedRoots)
    {
        const bool owned = shardPlusOne > 0 && shardPlusOne <= kLabelShards;
        return owned && pushedRoots == 0 ? (shardPlusOne - 1) * sizeof(LabelShard) + kPlainShardBias : 0;
    }
    // The same offset (tRootedLabelShardOffset) while the thread has pushed roots; 0 otherwise.
    static size_t RootedShardOffset(int shardPlusOne, int pushedRoots)
    {
        return pushedRoots != 0 ? PlainShardOffset(shardPlusOne, 0) : 0;
    }

    bool IsInitialized() const { return m_Initialized; }
    bool IsActive() const { return m_Active; }
    // When on, each registration and unregistration of at least threshold bytes prints a line.
    void SetLogAllocations(bool log, size_t threshold = 0);

private:
    enum
    {
        kLabelShards = 32, // threads that own a statistics shard; later ones share one more (32 bits of claims)
    };
    // One label's statistics as seen by one shard; the label's figures are the sums over the
    // shards (the largest block: their maximum). Bytes freed through another shard than the one
    // that counted them make a shard's own figure wrap, never the sum.
    // 32 bytes: a label's counters are found with a shift.
    struct alignas(32) LabelCounters
    {
        std::atomic<size_t> allocatedBytes;
        std::atomic<size_t> numAllocations;
        std::atomic<size_t> largestAllocation;
    };
    // The small-block cache of a shard's thread: blocks of up to kSmallBlockMaxSize bytes that
    // the thread freed under a label of the default allocator, kept by 16-byte class for its next
    // requests of that class. Blocks of the bucket allocator take the classes up to its largest
    // bucket, blocks of the default main heap (main thread only) the rest. A class holds blocks
    // whose usable size reaches the class's size; they stay in use for their allocator, whose
    // figures leave them out (HeldSmallBlocks). Frame maintenance gives back the heap blocks that
    // sat unused through the whole frame: as many as the class's fewest since the last
    // maintenance. A game that makes and destroys objects every frame keeps its blocks; a frame
    // that takes none of a class's blocks gives them all back, so that pools can empty. A
    // thread's cleanup gives back all of its own.
    enum
    {
        kSmallBlockMaxSize = 256,
        kSmallBlockClasses = kSmallBlockMaxSize / 16,
        kSmallBlockBucketClasses = 8, // the engine bucket allocator's 8 buckets of 16 bytes
        kSmallBlocksPerClass = 64,
        kSmallBlocksTakenBackPerClass = 131072,
    };
    struct SmallBlockClass
    {
        void* head; // linked through each block's first word; the second holds its part of held
        // The blocks held in the low 32 bits, the usable bytes of the heap blocks among them in
        // the high ones (bucket classes keep none: their bytes follow from the count).
        std::atomic<uint64_t> held;
        // The fewest blocks held since the thread's last frame maintenance (only the thread's
        // requests lower it): that many were not needed through the frame.
        uint32_t fewestHeld;
    };
    static uint64_t SmallBlockHeld(size_t heldBytes) { return 1 + (static_cast<uint64_t>(heldBytes) << 32); }
    struct alignas(64) LabelShard
    {
        LabelCounters labels[kMemLabelBuiltinCount];
        SmallBlockClass smallBlocks[kSmallBlockClasses];
        // In the shard of the thread that uses the default main heap (the main thread, which set
        // up the allocators) that heap's recent pool, kept up to date by the heap: the blocks its
        // frees may keep in the heap classes. Empty in every other shard.
        MemoryRange smallBlockHeapPool;
    };
    // The class's record in the shard, its address worked out once for both of its fields.
    static SmallBlockClass& SmallBlocksOf(LabelShard& shard, size_t smallClass);

    // What a label's allocator is known to do, for the short paths of Allocate and Deallocate.
    enum LabelTraits : unsigned char
    {
        kLabelHeaderBlocks = 1, // its blocks carry the heap's allocation header
        kLabelBucketFront = 2,  // small blocks come from the bucket allocator
        kLabelDualThread = 4,   // its allocator is a dual-thread allocator: the main thread uses its main heap directly
        // The short paths may serve it (no allocation is logged): from the bucket allocator's
        // thread caches, and on the main thread from the front cache of its main heap.
        kLabelShortBucket = 8,
        kLabelShortMainHeap = 16,
        // A label of the default allocator whose small blocks the shards' small-block caches keep
        // (no allocation is logged, the bucket allocator and pooled heaps serve it).
        kLabelShortSmallBlocks = 32,
    };
    // Keeps every plain shard offset apart from 0, which means none.
    static const size_t kPlainShardBias = 64;

    // One block more or fewer in a label's counters of the calling thread's own shard.
    // Adds to a count that only the calling thread changes and other threads read whole: on
    // x86-64 one instruction that reads and writes it in place (not a locked one), elsewhere and
    // under the thread checker (which sees no instruction written by hand) a relaxed load and store.
    static void AddToOwnedCount(std::atomic<size_t>& count, size_t delta)
    {
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
        static_assert(sizeof(std::atomic<size_t>) == sizeof(size_t), "a count is its word");
        __asm__("addq %1, %0" : "+m"(*reinterpret_cast<size_t*>(&count)) : "er"(delta) : "cc");
#else
        count.store(count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
#endif
    }
    // A count that only the calling thread changes, read by that thread: a plain read.
    static size_t OwnedCount(const std::atomic<size_t>& count) { return *reinterpret_cast<const size_t*>(&count); }
    static void SubtractFromOwnedCount(std::atomic<size_t>& count, size_t delta)
    {
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
        __asm__("subq %1, %0" : "+m"(*reinterpret_cast<size_t*>(&count)) : "er"(delta) : "cc");
#else
        count.store(count.load(std::memory_order_relaxed) - delta, std::memory_order_relaxed);
#endif
    }
    static void CountOwnedAllocation(LabelCounters& counters, size_t requested)
    {
        AddToOwnedCount(counters.allocatedBytes, requested);
        AddToOwnedCount(counters.numAllocations, 1);
        if (requested > OwnedCount(counters.largestAllocation))
            counters.largestAllocation.store(requested, std::memory_order_relaxed);
    }
    static void CountOwnedDeallocation(LabelCounters& counters, size_t requested)
    {
        SubtractFromOwnedCount(counters.allocatedBytes, requested);
        SubtractFromOwnedCount(counters.numAllocations, 1);
    }
    // The calling thread's own shard for a request without owner, and the label's counters in
    // it; null when the request needs the full path.
    LabelShard* ShortPathShard(MemLabelId label);
    LabelCounters* ShortPathCounters(MemLabelId label);
    // The calling thread's own shard for a request of a thread that has pushed roots, whose
    // blocks go to the thread's open account of its top root (MemoryProfiler::RootStack); null
    // when the request needs the full path.
    LabelShard* RootedShortPathShard(MemLabelId label, MemoryProfiler*& profiler);
    // The calling thread's own shard whether or not it has pushed roots; null before it claims
    // one, once it has ended and without a profiler.
    LabelShard* OwnShard();
    // A kept block of the request's class charged to the thread's open account; null, with
    // nothing done, when the account cannot take it or the class has none.
    void* TryAllocateRootedSmallBlock(size_t size, MemLabelId label);
    // Takes a freed block with a root back into the thread's open account of that root (false,
    // with nothing done, when the account is not the root's).
    static bool TakeBackIntoOwnAccount(MemoryProfiler* profiler, void* pointer);
    // The small-block cache's halves of the short paths: a kept block of the request's class
    // (null when the class has none); a freed block kept in the shard's cache (false, with
    // nothing done, when it is not a block the cache may keep or its class is full).
    void* TryAllocateSmallBlock(LabelShard& shard, size_t size, size_t identifier);
    bool  TryKeepSmallBlock(void* pointer, MemLabelId label);
    // The same for a thread with pushed roots, and the two's common part, on the thread's shard
    // (profiler given when the block may be taken back into the thread's open account).
    bool  TryKeepRootedSmallBlock(void* pointer, MemLabelId label);
    bool  TryKeepSmallBlockIn(LabelShard& shard, void* pointer, MemLabelId label, MemoryProfiler* profiler);
    // Keeps the block, of that requested size, in that class of the shard's cache, its usable
    // size counted as heldBytes (0 for bucket blocks, whose classes' bytes follow from their
    // counts); false, with nothing done, when the class is full or the block has a root (unless
    // profiler is given and the root is that of the thread's open account, which then takes the
    // block back).
    bool  KeepSmallBlock(LabelShard& shard, size_t smallClass, void* pointer, size_t requested, size_t heldBytes, size_t identifier,
                         MemoryProfiler* profiler);
    // A main-heap pool block's request and usable size, and the class of the small-block cache
    // that may keep it once freed (false when none may).
    struct HeapBlockClass
    {
        size_t requested;
        size_t usable;
        size_t smallClass;
    };
    static bool ClassOfHeapBlock(const void* pointer, HeapBlockClass& block);
    // The free past the small-block caches, for labels with these traits: into the thread's
    // bucket cache or the main heap's front cache, else through Deallocate.
    void  DeallocateThroughAllocatorCaches(void* pointer, MemLabelId label, unsigned traits) noexcept;
    // Frees the blocks that the calling thread's small-block cache keeps in the classes from
    // firstClass on through their allocators.
    void  FlushSmallBlocks(int firstClass);
    // Frees, through the heap, as many of each heap class's blocks as the class held unused
    // since the calling thread's last frame maintenance.
    void  FlushUnusedSmallHeapBlocks();
    // Frees up to count of the class's blocks, last kept first, through their allocator; the
    // class's fewest held is then what it holds.
    void  FreeSmallBlocks(SmallBlockClass& kept, int smallClass, uint32_t count);
    // The calling thread's own shard for a flush; null when it has none or no cache keeps blocks.
    LabelShard* FlushedShard();
    // What the small-block caches keep of the bucket allocator or of the default main heap,
    // summed over the shards; the two as queries of those allocators.
    static BaseAllocator::HeldBlocks HeldSmallBlocks(const MemoryManager& manager, bool bucket);
    static BaseAllocator::HeldBlocks HeldSmallBucketBlocks(const BaseAllocator& allocator, const void* manager);
    static BaseAllocator::HeldBlocks HeldSmallHeapBlocks(const BaseAllocator& allocator, const void* manager);

    // One block more or fewer in the label's statistics, in the calling thread's shard.
    void CountAllocation(int identifier, size_t requested);
    void CountDeallocation(int identifier, size_t requested);
    size_t SumLabel(int identifier, std::atomic<size_t> LabelCounters::*field) const;

    void* AllocateStatic(size_t size);
    void  DestroyAllocators(); // every allocator but the fallback heap, bucket allocator first
    void  RetireAllocators();  // at process end: unreachable, but their memory stays mapped
    template <typename T, typename... Args>
    T* CreateStatic(Args&&... args);
    int  RegisterAllocator(BaseAllocator* allocator, DynamicHeapAllocator* mainHeap, DynamicHeapAllocator* threadHeap);
    BaseAllocator* CreateDualThreadAllocator(const char* name, size_t mainPoolSize, size_t threadPoolSize, size_t splitLimit);
    void RegisterAllocation(void* block, size_t size, MemLabelId label, BaseAllocator* allocator, const char* function, const char* file, int line);
    void UnregisterAllocation(void* block, MemLabelId label, BaseAllocator* allocator, const char* function);
    // The same for a block with the allocation header of a builtin label, read directly.
    void RegisterHeaderBlock(void* block, size_t size, MemLabelId label, BaseAllocator* allocator, const char* file, int line);
    void UnregisterHeaderBlock(void* block, MemLabelId label, BaseAllocator* allocator);
    // An allocator's observer of a freed block: UnregisterHeaderBlock with the context's label
    // and allocator.
    struct HeaderBlockOwner
    {
        MemoryManager* manager;
        MemLabelId label;
        BaseAllocator* allocator;
    };
    static void UnregisterObservedHeaderBlock(void* block, void* context);
    // GetAllocator of a label past the builtin ones.
    BaseAllocator* GetCustomAllocator(MemLabelId label) const;
    // The profiler's part of RegisterHeaderBlock, for blocks with an owner and for logging.
    void RegisterHeaderBlockOwner(MemoryProfiler* profiler, void* block, size_t size, MemLabelId label, BaseAllocator* allocator,
                                  const char* file, int line);
    void LogRegistration(const char* function, void* block, size_t size, const char* file, int line) const;
    void LogUnregistration(const char* function, void* block, size_t size) const;
    void SetLabelTraits(); // from the label table; every label without traits while inactive
    void* AllocateFromLabel(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    // The short path of a scratch block's free: false, with nothing done, when it cannot serve it.
    bool TryDeallocateScratch(void* pointer);
    // The heap halves of the short paths past the small-block caches: on the main thread, a block
    // of the label's main heap's front cache (null when there is none); a block of a dual-thread
    // label past the bucket allocator freed into that front cache when the short paths may serve
    // the label, else through the calling thread's heap.
    void* TryAllocateMainHeapFront(size_t size, MemLabelId label);
    void  DeallocateDualThreadHeapBlock(void* pointer, MemLabelId label, bool shortPath) noexcept;
    // The calling thread's stack allocator's part of Allocate.
    void* AllocateScratch(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    // The bucket allocator's part of Allocate and Deallocate for labels it fronts.
    void* AllocateBucketFront(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    void  DeallocateBucketFront(void* pointer, MemLabelId label) noexcept;
    // The calling thread's heap's part of Allocate and Deallocate for dual-thread labels: the main
    // heap on the main thread, the thread heap on any other.
    void* AllocateCallerHeap(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    void  DeallocateCallerHeap(void* pointer, MemLabelId label) noexcept;
    void  DeallocateFromLabel(void* pointer, MemLabelId label) noexcept;
    void* AllocateFailed(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line) const;
    bool CheckSize(size_t size, size_t alignment, int line) const;
    // Frees a temporary-label block that the fallback heap made before start-up; false otherwise.
    bool ReleaseFallbackTemp(void* pointer);
    void AppendOverview(ReportText& text) const;

    int m_NumAllocators;
    bool m_LogAllocations;
    bool m_Initialized;
    bool m_Active;
    TLSAllocator* m_TempAllocator;
    BucketAllocator* m_BucketAllocator;
    // The bucket allocator's tabled sub-blocks and their table of buckets, copied here with the
    // label traits so that a free tells a bucket block and its bucket from the manager alone: the
    // branch on it waits on one load less, and the bucket on none of the block's sub-block.
    uintptr_t m_BucketBlockStart;
    size_t m_BucketBlockSize;
    const uint8_t* m_BucketSubBlockBuckets;
    DynamicHeapAllocator* m_SmallBlockHeap; // the default allocator's main heap
    BucketAllocator* m_RetiredBucketAllocator;
    int m_RetiredAllocatorCount;
    DynamicHeapAllocator* m_FallbackAllocator;
    std::atomic<int> m_FallbackTempCount;
    BaseAllocator* m_Allocators[kMaxAllocators];
    DynamicHeapAllocator* m_MainAllocators[kMaxAllocators];
    DynamicHeapAllocator* m_ThreadAllocators[kMaxAllocators];
    mutable Mutex m_CustomAllocatorLock;
    uintptr_t m_CustomAllocators[kMemLabelCustomSlotCount]; // an allocator, or while free the next free slot (<= 512)
    int m_FirstFreeCustomSlot;
    size_t m_LogThreshold;
    BaseAllocator* m_LabelAllocators[kMemLabelBuiltinCount];
    unsigned char m_LabelTraits[kMemLabelBuiltinCount];
    LabelShard m_LabelShards[kLabelShards + 1];
    size_t m_StaticAreaUsed;
    alignas(16) char m_StaticArea[kStaticAreaSize];
};

// The process's memory manager once built (before main, by whatever allocates first).
extern MemoryManager* gMemoryManager;
// Builds the process's memory manager in its static area; the manager when it exists.
MemoryManager& BuildMemoryManager();
// The process's memory manager, built on first use.
inline MemoryManager& GetMemoryManager()
{
    return __builtin_expect(gMemoryManager != nullptr, 1) ? *gMemoryManager : BuildMemoryManager();
}
// Start-up, right after the main thread id is recorded: the main thread's ThreadInitialize, and
// the thread hooks that every engine thread runs.
void InitializeMemory();
// Shutdown, last: destroys the memory profiler, then the main thread's ThreadCleanup.
void CleanupMemory();
