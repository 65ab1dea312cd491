/*
 * Routes labelled allocation requests to the allocator behind the label and keeps per-label counts
 * of what is in use. The label table first points at a fallback heap, is filled with the real
 * allocators when the main thread initialises, and returns to the fallback heap when that thread
 * cleans up. A request falls from the front caches through a dispatcher to AllocateFromLabel; a
 * free takes the mirrored path and ends in an owner search by address. The trait bits decide which
 * shortcuts a label may take, so SetLabelTraits has to run again whenever the active flag, the
 * allocators or logging change. Counters and kept small blocks sit in shards owned by one thread
 * at a time, which lets the owner update them without locking; threads beyond the owned shards
 * share the last one and count with atomic operations.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryManagerShortPaths.h"

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DualThreadAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/SystemAllocation.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/ThreadStackAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadMemoryHooks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// The global operator new and delete live in their own file; this reference links them into
// every program that uses the memory manager.
extern int gGlobalNewDeleteAnchor;
// Nothing reads this pointer, so without the used attribute the compiler could drop it, and the
// reference to the other file with it.
__attribute__((used)) static int* const kGlobalNewDeleteAnchor = &gGlobalNewDeleteAnchor;

// Plain thread-local data, read on every labelled request without a thread-local constructor
// check: the calling thread's statistics shard plus one (0 until it claims one) and the
// allocation roots it has pushed and not popped. While a thread has pushed no root its current
// root is null, and the short paths need not ask the profiler for it.
__thread int tLabelShardPlusOne = 0;
__thread int tPushedAllocationRoots TOLVA_PROGRAM_TLS = 0;
// This offset and the next locate the thread's shard in bytes from m_LabelShards, with
// kPlainShardBias added so that 0 can mean no shard. ClaimLabelShard computes both from the shard
// and the count of pushed roots; at most one of them is non-zero at a time, which is why
// TakeBackRemoteSmallBlocks can simply add them.
__thread size_t tPlainLabelShardOffset TOLVA_PROGRAM_TLS = 0;
__thread size_t tRootedLabelShardOffset TOLVA_PROGRAM_TLS = 0;

// Text of the out-of-memory report, built without the heaps that just failed.
class ReportText
{
public:
    // The terminator is written at once, so the capacity must be at least 1 and GetText is valid
    // before the first Append.
    explicit ReportText(char* data, size_t capacity) : m_Data(data), m_Size(0), m_Capacity(capacity) { m_Data[0] = '\0'; }

    // The format attribute counts the hidden this as argument 1, so the format string is argument
    // 2 and the variable ones start at 3.
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char piece[10240]; // each piece is cut at this length
        va_list args;
        va_start(args, format);
        std::vsnprintf(piece, sizeof(piece), format, args);
        va_end(args);
        const size_t length = std::strlen(piece);
        // One byte stays reserved for the terminator. With a capacity of 1024 and 1000 characters
        // stored the room is 23, so a 40-character piece is cut to 23 and m_Size ends at 1023.
        // Since m_Size stays at or below the capacity minus one, the subtraction cannot wrap, and
        // a full buffer just copies nothing.
        const size_t room = m_Capacity - 1 - m_Size;
        const size_t copied = length < room ? length : room;
        std::memcpy(m_Data + m_Size, piece, copied);
        m_Size += copied;
        m_Data[m_Size] = '\0';
    }
    const char* GetText() const { return m_Data; }

private:
    // The caller owns the buffer and must keep it alive as long as this object; m_Size counts
    // characters without the terminator.
    char* m_Data;
    size_t m_Size;
    size_t m_Capacity;
};

namespace
{
const char* const kManagerFile = "Runtime/Allocator/MemoryManager";
// Sizes are held to 32 bits. CheckSize takes a further 65536 bytes and the alignment off this
// limit.
const size_t kMaxAllocationSize = 0xFFFFFFFFu;
const size_t kReportCapacity = 30720;
const size_t kReportPieceSize = 10240;
const uintptr_t kCustomSlotFreeLimit = kMemLabelCustomSlotCount; // slot values up to this are free-list links
// Main-heap requests up to this go straight to the heap: far inside the size check.
const size_t kHeapFastPathSize = 1 << 24;

// Rounds up to a multiple of 16, with 0 meaning the default of 16. An alignment of 8 gives (7 |
// 15) + 1 = 16, 17 gives (16 | 15) + 1 = 32, and 64 gives (63 | 15) + 1 = 64, so larger powers of
// two come through unchanged.
size_t RoundAlignment(size_t alignment)
{
    return alignment == 0 ? 16 : ((alignment - 1) | 15) + 1;
}

// A failed exchange reloads current, so the loop ends either with value stored or as soon as
// another thread has stored one at least as large.
void RaiseMaximum(std::atomic<size_t>& maximum, size_t value)
{
    size_t current = maximum.load(std::memory_order_relaxed);
    while (value > current && !maximum.compare_exchange_weak(current, value, std::memory_order_relaxed))
    {
    }
}

// Kept per thread, so a report running on one thread does not silence the report of another.
thread_local bool tReportingOutOfMemory = false;

// Statistics shards are owned by one thread at a time, for every manager; a thread that ends
// gives its shard to the next thread that starts (the counts stay where they are).
const int kSharedShard = 32;
// Bit n is set while shard n has an owner. With all 32 bits set, the next thread to ask gets the
// shared shard.
std::atomic<uint32_t> gClaimedShards{0};


// Made when the thread claims its shard; gives the shard back when the thread ends.
struct LabelShardRelease
{
    bool claimed = false;
    ~LabelShardRelease()
    {
        const int index = tLabelShardPlusOne - 1;
        // The shared shard has index 32 and no bit in the mask; shifting a 32-bit value by 32
        // would also be undefined.
        if (index >= 0 && index < kSharedShard)
            gClaimedShards.fetch_and(~(1u << index));
        // Being non-zero, this value also stops CurrentLabelShard from claiming another shard,
        // which the ending thread would have no further chance to give back.
        tLabelShardPlusOne = kSharedShard + 1; // what the thread still frees while it ends counts in the shared shard
        // Zero offsets tell the paths that work from them that this thread has no shard of its
        // own; TakeBackRemoteSmallBlocks then hands its blocks to the heap instead of keeping
        // them.
        tPlainLabelShardOffset = 0;
        tRootedLabelShardOffset = 0;
    }
};
thread_local LabelShardRelease tLabelShardRelease;

// Takes the lowest clear bit of the mask: with shards 0 to 2 claimed the mask is 7, the count of
// trailing zeros of ~7 is 3, and tLabelShardPlusOne becomes 4. A lost exchange reloads the mask
// and tries again. A full mask ends the loop, because the trailing zero count of 0 is undefined,
// and leaves the thread on the shared shard.
__attribute__((noinline)) int ClaimLabelShard()
{
    // Touching the thread-local object constructs it and registers its destructor for this thread;
    // without this write the shard would not be given back when the thread ends.
    tLabelShardRelease.claimed = true;
    uint32_t claimed = gClaimedShards.load();
    int index = kSharedShard;
    while (claimed != ~0u)
    {
        const int free = __builtin_ctz(~claimed);
        if (gClaimedShards.compare_exchange_weak(claimed, claimed | (1u << free)))
        {
            index = free;
            break;
        }
    }
    tLabelShardPlusOne = index + 1;
    tPlainLabelShardOffset = MemoryManager::PlainShardOffset(index + 1, tPushedAllocationRoots);
    tRootedLabelShardOffset = MemoryManager::RootedShardOffset(index + 1, tPushedAllocationRoots);
    return index;
}


// Yields 0 to 31 for an owned shard and 32 for the shared one. The stored value is one higher, so
// the zero a new thread starts with means that it has not claimed yet.
inline int CurrentLabelShard()
{
    const int plusOne = tLabelShardPlusOne;
    return __builtin_expect(plusOne != 0, 1) ? plusOne - 1 : ClaimLabelShard();
}

// Static storage lets the manager come into being before any heap exists. Since the object is
// placed here by hand, no destructor of it is registered to run at exit.
alignas(MemoryManager) char gManagerStorage[sizeof(MemoryManager)];
}

MemoryManager* gMemoryManager = nullptr;

// The first call constructs the manager and later calls return the same one. Construction sets up
// just the fallback heap; the other allocators wait for ThreadInitialize on the main thread.
MemoryManager& BuildMemoryManager()
{
    if (gMemoryManager == nullptr)
        gMemoryManager = new (gManagerStorage) MemoryManager();
    return *gMemoryManager;
}

namespace
{
// The manager exists before main, whatever allocates first.
const bool gManagerBuiltBeforeMain = (GetMemoryManager(), true);
}

// Has to run on the main thread, because ThreadInitialize builds the default allocators only
// there. The 0 passed for the calling thread selects the default scratch block size.
void InitializeMemory()
{
    static const ThreadMemoryHooks hooks = {
        [](size_t blockSize) { GetMemoryManager().ThreadInitialize(blockSize); },
        [] { GetMemoryManager().ThreadCleanup(); },
    };
    SetThreadMemoryHooks(hooks);
    GetMemoryManager().ThreadInitialize(0);
}

void CleanupMemory()
{
    // The profiler goes while the label allocators are still in service; on the main thread the
    // next call retires them.
    DestroyMemoryProfiler();
    GetMemoryManager().ThreadCleanup();
}

// Leaves a manager that can already serve requests, though from the fallback heap alone: m_Active
// is false, so AllocateFromLabel does not look at the label's allocator.
MemoryManager::MemoryManager()
    : m_NumAllocators(0)
    , m_LogAllocations(false)
    , m_Initialized(false)
    , m_Active(false)
    , m_TempAllocator(nullptr)
    , m_BucketAllocator(nullptr)
    , m_BucketBlockStart(0)
    , m_BucketBlockSize(0)
    , m_BucketSubBlockBuckets(nullptr)
    , m_SmallBlockHeap(nullptr)
    , m_RetiredBucketAllocator(nullptr)
    , m_RetiredAllocatorCount(0)
    , m_FallbackAllocator(nullptr)
    , m_FallbackTempCount(0)
    , m_Allocators{}
    , m_MainAllocators{}
    , m_ThreadAllocators{}
    , m_FirstFreeCustomSlot(0)
    , m_LogThreshold(0)
    , m_StaticAreaUsed(0)
{
    // Placed in the manager's own static area, so that making the first heap needs no other heap.
    m_FallbackAllocator = CreateStatic<DynamicHeapAllocator>(0x100000, 0, true, nullptr, "ALLOC_FALLBACK");
    for (BaseAllocator*& allocator : m_LabelAllocators)
        allocator = m_FallbackAllocator;
    // While m_Active is false this gives each built-in label empty traits, so the dispatchers take
    // none of the shortcuts that rely on the bucket allocator or a dual-thread allocator.
    SetLabelTraits();
    for (LabelShard& shard : m_LabelShards)
    {
        for (LabelCounters& counters : shard.labels)
        {
            counters.allocatedBytes.store(0, std::memory_order_relaxed);
            counters.numAllocations.store(0, std::memory_order_relaxed);
            counters.largestAllocation.store(0, std::memory_order_relaxed);
        }
        for (SmallBlockClass& kept : shard.smallBlocks)
        {
            kept.head = nullptr;
            kept.held.store(0, std::memory_order_relaxed);
            kept.fewestHeld = 0;
        }
        // An empty range marks a shard that keeps no main-heap blocks; TakeBackRemoteSmallBlocks
        // tests the size for this.
        shard.smallBlockHeapPool = MemoryRange{0, 0};
    }
    // Chains the free slots: slot 0 holds 1, slot 1 holds 2, and the last holds
    // kMemLabelCustomSlotCount, which AddCustomAllocator reads as having no free slot.
    for (int slot = 0; slot < kMemLabelCustomSlotCount; ++slot)
        m_CustomAllocators[slot] = static_cast<uintptr_t>(slot + 1);
}

// Only managers made apart from the process's own (tests) are destroyed.
MemoryManager::~MemoryManager()
{
    if (m_TempAllocator != nullptr)
        m_TempAllocator->~TLSAllocator();
    // Cleared before DestroyAllocators, whose SetLabelTraits then switches off the shortcuts
    // before the allocators behind them go away.
    m_Active = false;
    DestroyAllocators();
    m_FallbackAllocator->~DynamicHeapAllocator();
}

// The process is ending, yet what runs after (static destructors, exit handlers) may still read
// and free blocks the allocators gave out. They are retired instead of destroyed: lookups no
// longer find them, so those frees find no owner, and their memory stays mapped until the process
// ends. A manager made apart (tests) destroys its retired allocators with itself.
void MemoryManager::RetireAllocators()
{
    // The entries of m_Allocators stay where they are; only the count that lookups loop over drops
    // to 0. The retired count lets DestroyAllocators find the entries again.
    m_RetiredAllocatorCount = m_NumAllocators;
    m_NumAllocators = 0;
    m_RetiredBucketAllocator = m_BucketAllocator;
    m_BucketAllocator = nullptr;
    // Must follow the assignments above: with no allocators counted and no bucket allocator, the
    // traits and the cached bucket table pointers are cleared, so no shortcut reaches a retired
    // allocator.
    SetLabelTraits();
}

// The bucket allocator goes first: its records live in the heaps destroyed after it.
void MemoryManager::DestroyAllocators()
{
    // After retirement the bucket allocator is held by the retired pointer. The swap brings it
    // back and leaves that pointer null, so it is destroyed once.
    if (m_BucketAllocator == nullptr)
        std::swap(m_BucketAllocator, m_RetiredBucketAllocator);
    SetLabelTraits();
    if (m_BucketAllocator != nullptr)
    {
        m_BucketAllocator->~BucketAllocator();
        m_BucketAllocator = nullptr;
    }
    // One of the two counts is 0, depending on whether the allocators were retired first, so the
    // larger is the number of entries in the arrays.
    const int count = std::max(m_NumAllocators, m_RetiredAllocatorCount);
    m_NumAllocators = 0;
    m_RetiredAllocatorCount = 0;
    // Runs from the newest to the oldest, and ends each allocator before the main and thread heaps
    // it draws on. The destructors are called directly because the memory belongs to the static
    // area.
    for (int i = count - 1; i >= 0; --i)
    {
        m_Allocators[i]->~BaseAllocator();
        if (m_MainAllocators[i] != nullptr)
            m_MainAllocators[i]->~DynamicHeapAllocator();
        if (m_ThreadAllocators[i] != nullptr)
            m_ThreadAllocators[i]->~DynamicHeapAllocator();
        m_Allocators[i] = m_MainAllocators[i] = m_ThreadAllocators[i] = nullptr;
    }
}

// Hands out the static area from front to back in 16-byte steps: with 40 bytes used, a 100-byte
// object starts at 48 and leaves 148 used. Nothing is given back, and running out ends the process
// because there is no heap to fall back on at this point.
void* MemoryManager::AllocateStatic(size_t size)
{
    const size_t offset = (m_StaticAreaUsed + 15) & ~size_t(15);
    if (offset + size > kStaticAreaSize)
    {
        std::fputs("MemoryManager: static allocator area exhausted\n", stderr);
        std::abort();
    }
    m_StaticAreaUsed = offset + size;
    return m_StaticArea + offset;
}

// An object made here must be ended by an explicit destructor call, not by delete, since its
// memory is part of the manager.
template <typename T, typename... Args>
T* MemoryManager::CreateStatic(Args&&... args)
{
    return new (AllocateStatic(sizeof(T))) T(std::forward<Args>(args)...);
}

// The three arrays share one index. Null heaps mark an allocator that is not split by thread, and
// SetLabelTraits skips such entries. Callers depend on indices being handed out in order of
// registration.
int MemoryManager::RegisterAllocator(BaseAllocator* allocator, DynamicHeapAllocator* mainHeap, DynamicHeapAllocator* threadHeap)
{
    const int index = m_NumAllocators++;
    m_Allocators[index] = allocator;
    m_MainAllocators[index] = mainHeap;
    m_ThreadAllocators[index] = threadHeap;
    return index;
}

// Takes m_BucketAllocator as it stands at the call, so the bucket allocator has to be created
// first; it stays null when TOLVA_SYSTEM_HEAP is set.
BaseAllocator* MemoryManager::CreateDualThreadAllocator(const char* name, size_t mainPoolSize, size_t threadPoolSize, size_t splitLimit)
{
    // Heap names follow the allocator's: "ALLOC_GFX" has "ALLOC_GFX_MAIN" and "ALLOC_GFX_THREAD".
    struct HeapNames
    {
        const char* name;
        const char* mainName;
        const char* threadName;
    };
    static const HeapNames kNames[] = {
        {"ALLOC_DEFAULT", "ALLOC_DEFAULT_MAIN", "ALLOC_DEFAULT_THREAD"},
        {"ALLOC_GFX", "ALLOC_GFX_MAIN", "ALLOC_GFX_THREAD"},
        {"ALLOC_CACHEOBJECTS", "ALLOC_CACHEOBJECTS_MAIN", "ALLOC_CACHEOBJECTS_THREAD"},
        {"ALLOC_TYPETREE", "ALLOC_TYPETREE_MAIN", "ALLOC_TYPETREE_THREAD"},
        {"ALLOC_PROFILER", "ALLOC_PROFILER_MAIN", "ALLOC_PROFILER_THREAD"},
    };
    const HeapNames* names = kNames;
    // The walk has no end test: the name must be one of those in the table, so a new allocator
    // needs its entry there first.
    while (std::strcmp(names->name, name) != 0)
        ++names;
    DynamicHeapAllocator* mainHeap = CreateStatic<DynamicHeapAllocator>(mainPoolSize, splitLimit, false, nullptr, names->mainName);
    DynamicHeapAllocator* threadHeap = CreateStatic<DynamicHeapAllocator>(threadPoolSize, splitLimit, true, nullptr, names->threadName);
    BaseAllocator* allocator = CreateStatic<DualThreadAllocator>(name, m_BucketAllocator, mainHeap, threadHeap, *this);
    RegisterAllocator(allocator, mainHeap, threadHeap);
    return allocator;
}

// The order of the steps matters. The bucket allocator comes before the dual-thread allocators
// that receive it, and ALLOC_DEFAULT is registered first, so that index 0 is its entry. All labels
// are pointed at the default allocator before single ones are redirected, and the traits are
// computed once the table is complete.
void MemoryManager::InitializeDefaultAllocators()
{
#if !TOLVA_SYSTEM_HEAP
    m_BucketAllocator = CreateStatic<BucketAllocator>("ALLOC_BUCKET", size_t(1) << kEngineBucketShift, kEngineBucketCount, 0x1000000, 1, *this);
#endif
    BaseAllocator* defaultAllocator = CreateDualThreadAllocator("ALLOC_DEFAULT", 0x400000, 0x100000, 1024);
    static_assert(kSmallBlockBucketClasses == kEngineBucketCount && kEngineBucketShift == 4, "a small-block class per engine bucket");
    // The default allocator was registered just now, so the last entry holds its main heap.
    // Registering something else in between would pick the wrong heap.
    m_SmallBlockHeap = m_MainAllocators[m_NumAllocators - 1];
    if (m_BucketAllocator != nullptr)
    {
        // Blocks kept in the shards are free to the program but not yet returned to their
        // allocators. These queries let the two allocators ask how many there are.
        m_BucketAllocator->SetHeldBlocksQuery(HeldSmallBucketBlocks, this);
        m_SmallBlockHeap->SetHeldBlocksQuery(HeldSmallHeapBlocks, this);
        const int shard = CurrentLabelShard();
        // The heap gets a pointer into a shard that the main thread owns. The shared shard is
        // ruled out, since several threads may use it; when no shard qualifies, the range stays
        // empty and no heap blocks are kept.
        if (Thread::CurrentThreadIsMainThread() && shard < kLabelShards)
            m_SmallBlockHeap->CopyRecentPoolTo(&m_LabelShards[shard].smallBlockHeapPool);
    }
    for (BaseAllocator*& allocator : m_LabelAllocators)
        allocator = defaultAllocator;

    // Not entered through RegisterAllocator, so cleanup, frame maintenance, the owner search and
    // the totals each handle the scratch allocator separately.
    m_TempAllocator = CreateStatic<TLSAllocator>("ALLOC_TEMP_THREAD", *this);
    m_LabelAllocators[MemLabelIdentifier_TempAlloc] = m_TempAllocator;

    BaseAllocator* jobAllocator = CreateStatic<ThreadsafeLinearAllocator>(0x100000, 64, "ALLOC_TEMP_JOB", *this);
    RegisterAllocator(jobAllocator, nullptr, nullptr);
    m_LabelAllocators[MemLabelIdentifier_TempJobAlloc] = jobAllocator;

    // Read before the allocator is created, because RegisterAllocator hands out exactly this index
    // next; it is used below to find the thread heap of ALLOC_GFX.
    const int gfxIndex = m_NumAllocators;
    BaseAllocator* gfx = CreateDualThreadAllocator("ALLOC_GFX", 0x400000, 0x100000, 0);
    BaseAllocator* cacheObjects = CreateDualThreadAllocator("ALLOC_CACHEOBJECTS", 0x800000, 0x200000, 0);
    BaseAllocator* typeTree = CreateDualThreadAllocator("ALLOC_TYPETREE", 0x400000, 0x100000, 0);
    BaseAllocator* profiler = CreateDualThreadAllocator("ALLOC_PROFILER", 0x400000, 0x400000, 0);

    for (MemLabelIdentifier id : {MemLabelIdentifier_DynamicGeometry, MemLabelIdentifier_VertexData, MemLabelIdentifier_ImmediateGeometry,
                                  MemLabelIdentifier_Geometry, MemLabelIdentifier_BatchedGeometry, MemLabelIdentifier_Texture})
        m_LabelAllocators[id] = gfx;
    m_LabelAllocators[MemLabelIdentifier_TypeTree] = typeTree;
    // These two labels name a thread heap directly, so the main thread allocates from it as well.
    // SetLabelTraits gives them header blocks but none of the dual-thread shortcuts.
    m_LabelAllocators[MemLabelIdentifier_Thread] = m_ThreadAllocators[0];
    m_LabelAllocators[MemLabelIdentifier_GfxThread] = m_ThreadAllocators[gfxIndex];
    for (MemLabelIdentifier id : {MemLabelIdentifier_TextureCache, MemLabelIdentifier_Serialization, MemLabelIdentifier_File})
        m_LabelAllocators[id] = cacheObjects;
    for (MemLabelIdentifier id : {MemLabelIdentifier_Profiler, MemLabelIdentifier_MemoryProfiler, MemLabelIdentifier_MemoryProfilerString})
        m_LabelAllocators[id] = profiler;

    m_Initialized = true;
    // Must be set before SetLabelTraits, which leaves the traits empty for an inactive manager.
    m_Active = true;
    SetLabelTraits();
    // A manager made beside the process's own (tests) shares the one profiler.
    if (GetMemoryProfiler() == nullptr)
        CreateMemoryProfiler();
}

// A non-zero tempBlockSize wins over the defaults, which are 0x10000 bytes for a thread and
// 0x80000 for the main thread on the call that builds the allocators. A later call on the main
// thread finds m_Initialized set and builds nothing.
void MemoryManager::ThreadInitialize(size_t tempBlockSize)
{
    size_t blockSize = 0x10000;
    if (!m_Initialized && Thread::CurrentThreadIsMainThread())
    {
        InitializeDefaultAllocators();
        blockSize = 0x80000;
    }
    if (tempBlockSize != 0)
        blockSize = tempBlockSize;
    // A thread that starts before the main thread has initialised gets no scratch stack; its
    // requests are served by the fallback heap while the manager is inactive.
    if (m_TempAllocator == nullptr)
        return;

    // When this allocation fails the thread goes on without a stack, and AllocateFromLabel sends
    // its scratch requests to the job allocator.
    void* memory = Allocate(sizeof(ThreadStackAllocator), 16, kMemManager, 0, kManagerFile, 867);
    ThreadStackAllocator* stack = memory != nullptr
        ? new (memory) ThreadStackAllocator(blockSize, "ALLOC_TEMP_THREAD", GetAllocator(kMemTempJobAlloc))
        : nullptr;
    m_TempAllocator->ThreadInitialize(stack);
}

void MemoryManager::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();

    if (!Thread::CurrentThreadIsMainThread())
    {
        // Returning the kept blocks goes through the bucket allocator and the small-block heap, so
        // it comes before the bucket allocator's own cleanup for this thread.
        FlushSmallBlocks(0);
        if (MemoryProfiler* profiler = GetMemoryProfiler())
            profiler->ThreadCleanup();
        if (m_BucketAllocator != nullptr)
            m_BucketAllocator->ThreadCleanup();
        if (m_TempAllocator != nullptr)
            m_TempAllocator->ThreadCleanup();
        return;
    }

    // The process is ending: only the fallback heap serves what runs later.
    if (m_TempAllocator != nullptr)
    {
        m_TempAllocator->ThreadCleanup();
        m_TempAllocator->~TLSAllocator();
        m_TempAllocator = nullptr;
    }
    // Cleared before RetireAllocators, whose SetLabelTraits reads it. From here on
    // AllocateFromLabel uses the fallback heap.
    m_Active = false;
    // Takes back the pointer into the shard that InitializeDefaultAllocators gave to the heap.
    if (m_SmallBlockHeap != nullptr)
        m_SmallBlockHeap->CopyRecentPoolTo(nullptr);
    RetireAllocators();
    for (BaseAllocator*& allocator : m_LabelAllocators)
        allocator = m_FallbackAllocator;
}

// Both flushes work on the calling thread's shard alone. The cleanup variant starts at
// kSmallBlockBucketClasses, so bucket blocks stay in the shard and just the heap blocks go back.
void MemoryManager::FrameMaintenance(bool cleanup)
{
    // The kept heap blocks that the frame did not need (at shutdown all of them) go back first,
    // so that the heap can release pools they empty.
    if (cleanup)
        FlushSmallBlocks(kSmallBlockBucketClasses);
    else
        FlushUnusedSmallHeapBlocks();
    if (m_TempAllocator != nullptr)
        m_TempAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

// The chains of kept blocks have no lock, so only the owning thread may walk them. Null comes back
// for a thread that has not claimed a shard (0 - 1 gives -1), for the shared shard, and when there
// is no bucket allocator.
MemoryManager::LabelShard* MemoryManager::FlushedShard()
{
    const int index = tLabelShardPlusOne - 1;
    if (index < 0 || index >= kLabelShards || m_BucketAllocator == nullptr)
        return nullptr;
    return &m_LabelShards[index];
}

void MemoryManager::FlushSmallBlocks(int firstClass)
{
    LabelShard* shard = FlushedShard();
    if (shard == nullptr)
        return;
    // The largest count stands for no limit: FreeSmallBlocks stops when the chain is empty.
    for (int smallClass = firstClass; smallClass < kSmallBlockClasses; ++smallClass)
        FreeSmallBlocks(shard->smallBlocks[smallClass], smallClass, UINT32_MAX);
}

void MemoryManager::FlushUnusedSmallHeapBlocks()
{
    LabelShard* shard = FlushedShard();
    if (shard == nullptr)
        return;
    for (int smallClass = kSmallBlockBucketClasses; smallClass < kSmallBlockClasses; ++smallClass)
    {
        // fewestHeld is the number of blocks that stayed unneeded since the last flush. With 7
        // held and fewestHeld at 4, four go back, three stay, and FreeSmallBlocks sets fewestHeld
        // to 3 for the next round.
        SmallBlockClass& kept = shard->smallBlocks[smallClass];
        FreeSmallBlocks(kept, smallClass, kept.fewestHeld);
    }
}

// Takes up to count blocks off the head of the chain and returns them to their allocator, which
// follows from the class number. The held word packs the number of blocks in its low 32 bits and,
// for heap classes, their bytes in the high 32.
void MemoryManager::FreeSmallBlocks(SmallBlockClass& kept, int smallClass, uint32_t count)
{
    for (; count != 0 && kept.head != nullptr; --count)
    {
        void* block = kept.head;
        // A kept block stores the link to the next one in its first word and its share of the held
        // word in its second. Both are read before the block is returned, because its new owner
        // may overwrite them.
        const uint64_t* words = static_cast<const uint64_t*>(block);
        kept.head = reinterpret_cast<void*>(words[0]);
        SubtractFromOwnedCount(kept.held, words[1]);
        if (smallClass < kSmallBlockBucketClasses)
            m_BucketAllocator->DeallocateSmall(block);
        else
            m_SmallBlockHeap->Deallocate(block);
    }
    // The watermark restarts from what is left; keeping the old value could return blocks that are
    // in use again by the next flush.
    kept.fewestHeld = static_cast<uint32_t>(OwnedCount(kept.held));
}

void MemoryManager::TakeBackRemoteSmallBlocks(void* chain, DynamicHeapAllocator* heap)
{
    // The shard is found once for the chain. Only the shard that keeps the heap's recent pool
    // keeps heap blocks.
    const size_t offset = tPlainLabelShardOffset + tRootedLabelShardOffset; // one of the two is 0
    // Taking the bias off turns the offset back into a byte distance from m_LabelShards. Without a
    // shard, without a profiler or for another heap, the whole chain goes to Deallocate.
    LabelShard* shard = heap == m_SmallBlockHeap && offset != 0 && MemoryProfilerExists()
        ? reinterpret_cast<LabelShard*>(reinterpret_cast<char*>(m_LabelShards) + (offset - kPlainShardBias)) : nullptr;
    if (shard != nullptr && shard->smallBlockHeapPool.size == 0)
        shard = nullptr;
    while (chain != nullptr)
    {
        uint64_t* words = static_cast<uint64_t*>(chain);
        // The link is read first, because keeping the block or freeing it overwrites its words.
        chain = reinterpret_cast<void*>(words[0]);
        // The chain's blocks were written last by the threads that freed them: the ones ahead
        // are asked for while this one is taken.
        DualThreadAllocator::PrefetchDeferredLookAhead(words);
        // A block in the recent pool (most of them) is known to be pooled without searching the
        // heap's pools.
        HeapBlockClass block;
        // A kept block must be without a root and lie in one of the heap's pools. A block still
        // charged to a root, or one outside the pools, takes the ordinary free below.
        if (shard != nullptr && *AllocationHeader::GetProfilerHeader(words) == nullptr
            && (shard->smallBlockHeapPool.Contains(words) || heap->FindPool(words) != nullptr)
            && ClassOfHeapBlock(words, block))
        {
            // The class a free on this thread would keep it in.
            SmallBlockClass& kept = shard->smallBlocks[block.smallClass];
            // The low half of held is the block count, so the cast compares just that against the
            // limit. A class that is full passes further blocks on to the heap, which bounds what
            // one long chain can leave in the shard.
            const uint64_t held = OwnedCount(kept.held);
            if (static_cast<uint32_t>(held) < kSmallBlocksTakenBackPerClass)
            {
                // The share is stored in the block as well as added to held, so that whoever takes
                // the block out can subtract exactly the same amount.
                const uint64_t part = SmallBlockHeld(block.usable);
                __atomic_store_n(&words[0], reinterpret_cast<uint64_t>(kept.head), __ATOMIC_RELAXED);
                __atomic_store_n(&words[1], part, __ATOMIC_RELAXED);
                kept.head = words;
                kept.held.store(held + part, std::memory_order_relaxed);
                continue;
            }
        }
        heap->Deallocate(words);
    }
}

// Adds up what the owned shards keep, for the bucket classes or for the heap classes. The counts
// belong to other threads and are read without stopping them, so the result is a snapshot.
BaseAllocator::HeldBlocks MemoryManager::HeldSmallBlocks(const MemoryManager& manager, bool bucket)
{
    const int first = bucket ? 0 : kSmallBlockBucketClasses;
    const int end = bucket ? kSmallBlockBucketClasses : kSmallBlockClasses;
    BaseAllocator::HeldBlocks held = {0, 0, 0};
    for (int index = 0; index < kLabelShards; ++index)
    {
        for (int smallClass = first; smallClass < end; ++smallClass)
        {
            const uint64_t word = manager.m_LabelShards[index].smallBlocks[smallClass].held.load(std::memory_order_relaxed);
            const size_t count = static_cast<uint32_t>(word);
            held.count += count;
            // Bucket classes have a fixed size, 16 bytes apart: 5 blocks of class 2 make 5 * (3 <<
            // 4) = 240 bytes. Heap blocks differ in size within a class, so their bytes come from
            // the high half of the word.
            held.bytes += bucket ? count * ((smallClass + 1) << 4) : static_cast<size_t>(word >> 32);
        }
    }
    held.bookkeeping = bucket ? 0 : held.count * DynamicHeapAllocator::kPooledBookkeeping;
    return held;
}

// The untyped argument is the manager that was passed to SetHeldBlocksQuery along with this
// function.
BaseAllocator::HeldBlocks MemoryManager::HeldSmallBucketBlocks(const BaseAllocator&, const void* manager)
{
    return HeldSmallBlocks(*static_cast<const MemoryManager*>(manager), true);
}

BaseAllocator::HeldBlocks MemoryManager::HeldSmallHeapBlocks(const BaseAllocator&, const void* manager)
{
    return HeldSmallBlocks(*static_cast<const MemoryManager*>(manager), false);
}

// Affects the calling thread's stack alone, and does nothing on a thread that has none.
void MemoryManager::SetTempAllocatorBlockSize(size_t size)
{
    ThreadStackAllocator* stack = m_TempAllocator != nullptr ? m_TempAllocator->GetThreadAllocator() : nullptr;
    if (stack != nullptr)
        stack->SetBlockSize(size);
}

void MemoryManager::TempAllocatorFrameMaintenance()
{
    if (m_TempAllocator != nullptr)
        m_TempAllocator->FrameMaintenance(false);
}

bool MemoryManager::CheckSize(size_t size, size_t alignment, int line) const
{
    // The limit is lowered instead of the size being raised, so a size close to the top of size_t
    // cannot wrap round and pass. With an alignment of 16 the largest size accepted is 0xFFFEFFEF.
    // A refusal is logged here, which is why callers return null without going through
    // AllocateFailed.
    if (alignment > kMaxAllocationSize || size > kMaxAllocationSize - 65536 - alignment)
    {
        DebugStringToFile("Overflow in memory allocator", 0, kManagerFile, line, 0x11);
        return false;
    }
    return true;
}

// Returns null in each case, so that callers can end with it as a tail call; the option decides
// only whether the report is written.
void* MemoryManager::AllocateFailed(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line) const
{
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return nullptr;
}

// A dispatcher without a stack frame: every path is a tail call with the same arguments.
void* MemoryManager::Allocate(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    // Scratch blocks of the calling thread's stack are the most frequent request: kept short.
    if (label.identifier == MemLabelIdentifier_TempAlloc)
        return AllocateScratch(size, alignment, label, options, file, line);
    // The shortcuts hand out blocks of 16-byte alignment, so a stricter request has to take the
    // full path, as do custom labels, which have no entry in the trait table.
    if (label.identifier < kMemLabelBuiltinCount && alignment <= 16)
    {
        // Small blocks of labels whose allocator takes them from the bucket allocator: straight
        // there; the main thread's other blocks of dual-thread labels: straight to the main heap.
        const unsigned traits = m_LabelTraits[label.identifier];
        // Subtracting 1 covers two cases with one test: a size of exactly kEngineBucketMaxSize
        // passes, and a size of 0 wraps to the largest value and fails here and in the next test.
        // AllocateFromLabel then turns the 0 into 1.
        if ((traits & kLabelBucketFront) != 0 && size - 1 < kEngineBucketMaxSize)
            return AllocateBucketFront(size, alignment, label, options, file, line);
        if ((traits & kLabelDualThread) != 0 && size - 1 < kHeapFastPathSize)
            return AllocateCallerHeap(size, alignment, label, options, file, line);
    }
    return AllocateFromLabel(size, alignment, label, options, file, line);
}

void* MemoryManager::AllocateScratch(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    if (void* block = TryAllocateCachedBlock(size, alignment, label))
        return block;
    return AllocateFromLabel(size, alignment, label, options, file, line);
}

void* MemoryManager::AllocateCallerHeap(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    // Other threads take their own heap of the allocator straight away.
    DualThreadAllocator* allocator = static_cast<DualThreadAllocator*>(m_LabelAllocators[label.identifier]);
    // The cast above holds because kLabelDualThread is set only for labels whose allocator came
    // from CreateDualThreadAllocator.
    const bool mainThread = Thread::CurrentThreadIsMainThread();
    // Only the main thread takes back the blocks that other threads queued for its heap. Doing it
    // ahead of the request keeps the queue from growing and may refill the very class that is
    // asked for.
    if (mainThread && allocator->HasDeferredFrees())
    {
        // The blocks other threads freed come back first; the request may find its class filled.
        allocator->FreeDeferred();
        if (void* block = TryAllocateCachedBlock(size, alignment, label))
            return block;
    }
    void* block = mainThread ? allocator->AllocateOnMainThread(size) : allocator->GetThreadHeap()->Allocate(size, 16);
    // No error yet: the full path asks the label's allocator once more and writes the
    // out-of-memory report if that fails too.
    if (block == nullptr)
        return AllocateFromLabel(size, alignment, label, options, file, line);
    RegisterHeaderBlock(block, size, label, allocator, file, line);
    return block;
}

void* MemoryManager::AllocateBucketFront(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    // Null means that the bucket allocator could not serve the size now, not that memory has run
    // out, so the request moves on to the label's allocator.
    void* block = m_BucketAllocator->AllocateSmall(size);
    if (block == nullptr)
        return AllocateFromLabel(size, alignment, label, options, file, line);
    RegisterHeaderBlock(block, size, label, m_BucketAllocator, file, line);
    return block;
}

void* MemoryManager::AllocateFromLabel(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    // A request for no bytes still gets a block of its own, which can be freed like the others.
    if (size == 0)
        size = 1;
    alignment = RoundAlignment(alignment);
    if (!CheckSize(size, alignment, 1020))
        return nullptr;

    if (!m_Active)
    {
        void* block = m_FallbackAllocator->Allocate(size, alignment);
        if (block == nullptr)
            return AllocateFailed(size, alignment, label, options, file, line);
        // Counts the temporary blocks that live in the fallback heap. ReleaseFallbackTemp and
        // Reallocate look for such blocks only while the count is above 0.
        if (IsTempLabel(label))
            ++m_FallbackTempCount;
        return block;
    }

    if (label.identifier == MemLabelIdentifier_TempAlloc)
    {
        // A thread without a stack, or a stack that cannot take the block, passes the request to
        // the job allocator. The label changes with it, so that the rest of the method looks up
        // the right allocator.
        ThreadStackAllocator* stack = m_TempAllocator->GetThreadAllocator();
        if (void* block = stack != nullptr ? stack->Allocate(size, alignment) : nullptr)
            return block;
        label = kMemTempJobAlloc;
    }

    BaseAllocator* allocator = GetAllocator(label);
    void* block = allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
    if (block == nullptr)
        return AllocateFailed(size, alignment, label, options, file, line);
    // Three cases: labels with header blocks take the cheap header path, other labels that are not
    // temporary go through the profiler's general registration, and temporary labels are not
    // registered at all.
    if (label.identifier < kMemLabelBuiltinCount && (m_LabelTraits[label.identifier] & kLabelHeaderBlocks) != 0)
        RegisterHeaderBlock(block, size, label, allocator, file, line);
    else if (!IsTempLabel(label))
        RegisterAllocation(block, size, label, allocator, "Allocate", file, line);
    return block;
}

inline void MemoryManager::CountAllocation(int identifier, size_t requested)
{
    static_assert(kLabelShards == kSharedShard, "the shared shard follows the owned ones");
    const int shard = CurrentLabelShard();
    LabelCounters& counters = m_LabelShards[shard].labels[identifier];
    // Several threads may write to the shared shard, so it needs atomic read-modify-write
    // operations. An owned shard has a single writer and goes through the cheaper function below.
    if (__builtin_expect(shard == kLabelShards, 0))
    {
        counters.allocatedBytes.fetch_add(requested, std::memory_order_relaxed);
        counters.numAllocations.fetch_add(1, std::memory_order_relaxed);
        RaiseMaximum(counters.largestAllocation, requested);
        return;
    }
    CountOwnedAllocation(counters, requested);
}

// The subtraction lands in the shard of the freeing thread, which need not be the one that counted
// the allocation. If shard 0 adds 100 bytes and shard 3 frees them, shard 3 wraps to 2^64 - 100
// and the two still sum to 0. A single shard therefore says nothing by itself.
inline void MemoryManager::CountDeallocation(int identifier, size_t requested)
{
    const int shard = CurrentLabelShard();
    LabelCounters& counters = m_LabelShards[shard].labels[identifier];
    if (__builtin_expect(shard == kLabelShards, 0))
    {
        counters.allocatedBytes.fetch_sub(requested, std::memory_order_relaxed);
        counters.numAllocations.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    CountOwnedDeallocation(counters, requested);
}

// The general registration for allocators that may not use the allocation header. The block's size
// is asked from the allocator, and custom labels have no counters, so they reach just the profiler
// and the log.
void MemoryManager::RegisterAllocation(void* block, size_t size, MemLabelId label, BaseAllocator* allocator,
                                       const char* function, const char* file, int line)
{
    MemoryProfiler* profiler = GetMemoryProfiler();
    if (profiler == nullptr)
        return;
    if (label.identifier < kMemLabelBuiltinCount)
        CountAllocation(label.identifier, allocator->GetRequestedPtrSize(block));
    profiler->RegisterAllocation(block, label, file, line, size, allocator);
    if (m_LogAllocations)
        LogRegistration(function, block, size, file, line);
}

void MemoryManager::UnregisterAllocation(void* block, MemLabelId label, BaseAllocator* allocator, const char* function)
{
    MemoryProfiler* profiler = GetMemoryProfiler();
    if (profiler == nullptr)
        return;
    // Read from the block itself, so this method has to run before the block is freed or
    // reallocated.
    const size_t size = allocator->GetRequestedPtrSize(block);
    profiler->UnregisterAllocation(block, size, label, allocator);
    if (label.identifier < kMemLabelBuiltinCount)
        CountDeallocation(label.identifier, size);
    if (m_LogAllocations)
        LogUnregistration(function, block, size);
}

// Allocation headers start with a null root word: only a block with an owner needs the profiler,
// and the per-label counts are all most blocks need.
__attribute__((always_inline)) inline void MemoryManager::RegisterHeaderBlock(void* block, size_t size, MemLabelId label, BaseAllocator* allocator, const char* file, int line)
{
    MemoryProfiler* profiler = GetMemoryProfiler();
    if (profiler == nullptr)
        return;
    // The identifier indexes the counters directly: callers pass only built-in labels, those whose
    // traits say that their blocks carry a header.
    CountAllocation(label.identifier, AllocationHeader::GetRequestedSize(block));
    if (__builtin_expect(label.rootReference != nullptr || tPushedAllocationRoots != 0 || m_LogAllocations, 0))
    {
        // Most blocks made under a pushed root go to the thread's open account of it.
        const bool plain = label.rootReference == nullptr && !m_LogAllocations && label.identifier != MemLabelIdentifier_MemoryProfiler && !IsTempLabel(label);
        if (!plain || !profiler->TryChargeOwnAccount(AllocationHeader::GetProfilerHeader(block), size))
            RegisterHeaderBlockOwner(profiler, block, size, label, allocator, file, line);
    }
}

// A root named in the label takes precedence over the one the thread has pushed. Blocks of the
// MemoryProfiler label are not charged to a root, but they are still logged.
void MemoryManager::RegisterHeaderBlockOwner(MemoryProfiler* profiler, void* block, size_t size, MemLabelId label, BaseAllocator*,
                                             const char* file, int line)
{
    // A header block's root word is null until charged: the block goes straight to its root.
    if (label.identifier != MemLabelIdentifier_MemoryProfiler)
    {
        ProfilerAllocationHeader* header = AllocationHeader::GetProfilerHeader(block);
        if (label.rootReference != nullptr)
            MemoryProfiler::Attach(header, label.rootReference, size);
        else if (tPushedAllocationRoots != 0 && !IsTempLabel(label))
            profiler->ChargeToCurrentRoot(header, size);
    }
    if (m_LogAllocations)
        LogRegistration("Allocate", block, size, file, line);
}

__attribute__((always_inline)) inline void MemoryManager::UnregisterHeaderBlock(void* block, MemLabelId label, BaseAllocator*)
{
    MemoryProfiler* profiler = GetMemoryProfiler();
    if (profiler == nullptr)
        return;
    // The size and the root word are read from the block's header, so this must come before the
    // block is handed back or queued for another thread.
    const size_t size = AllocationHeader::GetRequestedSize(block);
    ProfilerAllocationHeader* header = AllocationHeader::GetProfilerHeader(block);
    if (__builtin_expect(*header != nullptr, 0))
        profiler->Detach(header, size);
    CountDeallocation(label.identifier, size);
    if (__builtin_expect(m_LogAllocations, 0))
        LogUnregistration("Deallocate", block, size);
}

void MemoryManager::SetLogAllocations(bool log, size_t threshold)
{
    m_LogAllocations = log;
    m_LogThreshold = threshold;
    // The short paths do not log, so turning logging on has to clear their trait bits and turning
    // it off has to restore them.
    SetLabelTraits();
}

void MemoryManager::LogRegistration(const char* function, void* block, size_t size, const char* file, int line) const
{
    if (size < m_LogThreshold)
        return;
    const size_t total = GetTotalAllocatedMemory();
    printf_console("%s (%p): %11zu\tTotal: %.2fMB (%zu) in %s:%d\n", function, block, size, total / 1048576.0, total, file, line);
}

void MemoryManager::LogUnregistration(const char* function, void* block, size_t size) const
{
    if (size < m_LogThreshold)
        return;
    // The log line is written before the block is freed, so its size is taken off to show the
    // total as it will be afterwards.
    const size_t total = GetTotalAllocatedMemory() - size;
    printf_console("%s (%p): %11d\tTotal: %.2fMB (%zu)\n", function, block, -static_cast<int>(size), total / 1048576.0, total);
}

bool MemoryManager::ReleaseFallbackTemp(void* pointer)
{
    // The counter is tested first, so that once no early temporary blocks are left, frees skip the
    // search of the fallback heap.
    if (m_FallbackTempCount.load() <= 0 || !m_FallbackAllocator->Contains(pointer))
        return false;
    --m_FallbackTempCount;
    m_FallbackAllocator->Deallocate(pointer);
    return true;
}

// Chooses the same route that Allocate would have taken for the label, then confirms that the
// block really belongs there. Whatever does not fit ends in DeallocateFromLabel.
void MemoryManager::Deallocate(void* pointer, MemLabelId label) noexcept
{
    // The counterpart of the scratch short path.
    if (label.identifier == MemLabelIdentifier_TempAlloc)
    {
        if (TryDeallocateScratch(pointer))
            return;
    }
    else if (label.identifier < kMemLabelBuiltinCount)
    {
        // kLabelBucketFront is set only while there is a bucket allocator, so the pointer needs no
        // null test here.
        const unsigned traits = m_LabelTraits[label.identifier];
        if ((traits & kLabelBucketFront) != 0 && m_BucketAllocator->Contains(pointer))
            return DeallocateBucketFront(pointer, label);
        if ((traits & kLabelDualThread) != 0)
            return DeallocateCallerHeap(pointer, label);
    }
    DeallocateFromLabel(pointer, label);
}

// Tries to free into a cache and falls back to the full path. The bucket branch needs the calling
// thread's counters and a block without a root; otherwise it drops through to Deallocate, which
// does the missing bookkeeping.
void MemoryManager::DeallocateThroughAllocatorCaches(void* pointer, MemLabelId label, unsigned traits) noexcept
{
    if ((traits & kLabelBucketFront) != 0 && m_BucketAllocator->Contains(pointer))
    {
        LabelCounters* counters = (traits & kLabelShortBucket) != 0 ? ShortPathCounters(label) : nullptr;
        if (counters != nullptr && *AllocationHeader::GetProfilerHeader(pointer) == nullptr)
        {
            const size_t size = AllocationHeader::GetRequestedSize(pointer); // the cache link takes its word
            // Turns the bucket size into its class number: 48 bytes give (48 - 1) >> 4 = 2, the
            // same numbering that HeldSmallBlocks turns back with (2 + 1) << 4.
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

void* MemoryManager::TryAllocateMainHeapFront(size_t size, MemLabelId label)
{
    // The front cache serves the main thread alone. Null, here and at the end, sends the caller to
    // the full path and is not a failure.
    LabelCounters* counters = IsKnownMainThread() ? ShortPathCounters(label) : nullptr;
    if (counters == nullptr)
        return nullptr;
    // Main-heap blocks that other threads freed wait for the full path.
    const DualThreadAllocator* dual = static_cast<const DualThreadAllocator*>(m_LabelAllocators[label.identifier]);
    void* block = dual->HasDeferredFrees() ? nullptr : dual->GetMainHeap()->TryAllocateFront(size);
    if (block != nullptr)
        CountOwnedAllocation(*counters, size);
    return block;
}

void MemoryManager::DeallocateDualThreadHeapBlock(void* pointer, MemLabelId label, bool shortPath) noexcept
{
    LabelCounters* counters = shortPath && IsKnownMainThread() ? ShortPathCounters(label) : nullptr;
    // Left unset on purpose: TryDeallocateFront fills it in when it takes the block, and it is
    // read only then.
    size_t size;
    const DualThreadAllocator* dual = static_cast<const DualThreadAllocator*>(m_LabelAllocators[label.identifier]);
    if (counters != nullptr && dual->GetMainHeap()->TryDeallocateFront(pointer, size))
        return CountOwnedDeallocation(*counters, size);
    DeallocateCallerHeap(pointer, label);
}

void MemoryManager::DeallocateCallerHeap(void* pointer, MemLabelId label) noexcept
{
    // A block of the calling thread's heap without owner and log line: one pool search, counted
    // in the thread's own shard. Every other block takes the owner search of the label's allocator.
    // On a thread that frees the main thread's objects (the deletion thread), a block of the main
    // heap is unregistered and queued for the main thread at once, without trying the thread
    // heap first.
    DualThreadAllocator* allocator = static_cast<DualThreadAllocator*>(m_LabelAllocators[label.identifier]);
    const bool mainThread = Thread::CurrentThreadIsMainThread();
    if (!mainThread && DualThreadAllocator::CallerFreesMainThreadBlocks() && m_Active && pointer != nullptr
        && (m_LabelTraits[label.identifier] & kLabelHeaderBlocks) != 0 && allocator->GetMainHeap()->ContainsPooled(pointer))
    {
        // Has to come before the block is queued: once queued, the main thread may take it back
        // and reuse its header.
        UnregisterHeaderBlock(pointer, label, allocator);
        allocator->DeferMainHeapBlock(pointer);
        return;
    }
    // Without counters the quick path is skipped. That is what happens during logging, so that the
    // free goes through UnregisterHeaderBlock and gets its log line.
    LabelCounters* counters = m_LogAllocations ? nullptr : ShortPathCounters(label);
    DynamicHeapAllocator* heap = mainThread ? allocator->GetMainHeap() : allocator->GetThreadHeap();
    size_t size;
    if (counters != nullptr && heap->TryDeallocatePooledRootless(pointer, size))
        return CountOwnedDeallocation(*counters, size);
    DeallocateFromLabel(pointer, label);
}

// Called back by the allocator once it has recognised the block and before it frees it, while the
// header is still intact. The context lives on the stack of DeallocateFromLabel, so it must not be
// kept beyond the call.
void MemoryManager::UnregisterObservedHeaderBlock(void* block, void* context)
{
    const HeaderBlockOwner& found = *static_cast<const HeaderBlockOwner*>(context);
    found.manager->UnregisterHeaderBlock(block, found.label, found.allocator);
}

void MemoryManager::DeallocateBucketFront(void* pointer, MemLabelId label) noexcept
{
    UnregisterHeaderBlock(pointer, label, m_BucketAllocator);
    // A block the bucket table covers takes its bucket from the table, which stays cached, not
    // from its sub-block's first word, which a run of frees over many sub-blocks misses.
    const uintptr_t bucketOffset = reinterpret_cast<uintptr_t>(pointer) - m_BucketBlockStart;
    // One unsigned comparison covers both ends: a pointer below the start wraps to a huge offset
    // and fails as well. Without a bucket table the size is 0 and no pointer passes.
    if (bucketOffset < m_BucketBlockSize)
    {
        // Dividing by the sub-block size gives the index into the table. If the thread's cache
        // does not take the block, it goes back to the bucket allocator itself.
        if (!m_BucketAllocator->TryDeallocateCached(pointer, m_BucketSubBlockBuckets[bucketOffset / BucketAllocator::kSubBlockSize]))
            m_BucketAllocator->Deallocate(pointer);
        return;
    }
    m_BucketAllocator->DeallocateSmall(pointer);
}

void MemoryManager::DeallocateFromLabel(void* pointer, MemLabelId label) noexcept
{
    if (pointer == nullptr)
        return;
    if (!m_Active)
    {
        // Balances the increment that AllocateFromLabel made for a temporary block while the
        // manager was inactive.
        if (IsTempLabel(label))
            --m_FallbackTempCount;
        Deallocate(pointer);
        return;
    }

    if (label.identifier < kMemLabelBuiltinCount && (m_LabelTraits[label.identifier] & kLabelHeaderBlocks) != 0)
    {
        // One owner search: the allocator frees the block if it is its own, unregistering it first.
        HeaderBlockOwner owner = {this, label, m_LabelAllocators[label.identifier]};
        if (!owner.allocator->TryDeallocateObserved(pointer, &UnregisterObservedHeaderBlock, &owner))
            Deallocate(pointer);
        return;
    }
    if (!IsTempLabel(label))
    {
        BaseAllocator* allocator = GetAllocator(label);
        // A block freed under a label whose allocator does not hold it is looked up by address
        // instead, so it returns to its real owner.
        if (allocator == nullptr || !allocator->Contains(pointer))
        {
            Deallocate(pointer);
            return;
        }
        UnregisterAllocation(pointer, label, allocator, "Deallocate");
        allocator->Deallocate(pointer);
        return;
    }

    // Temporary blocks made before start-up still belong to the fallback heap.
    if (ReleaseFallbackTemp(pointer))
        return;
    if (label.identifier == MemLabelIdentifier_TempAlloc)
    {
        ThreadStackAllocator* stack = m_TempAllocator->GetThreadAllocator();
        if (stack != nullptr && stack->TryDeallocate(pointer))
            return;
        // Mirrors the fallback in AllocateFromLabel: a scratch block that is not on this thread's
        // stack is handed to the job allocator.
        label = kMemTempJobAlloc;
    }
    GetAllocator(label)->Deallocate(pointer);
}

// The last resort of the free paths, for when the label did not lead to the owner. It searches the
// allocators for the address, so it costs more than the labelled routes.
void MemoryManager::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    BaseAllocator* owner = GetAllocatorContainingPtr(pointer);
    // While the manager is inactive, a block without an owner may come from a retired allocator.
    // It is then left alone, because std::free must not see memory that it did not hand out.
    if (owner == nullptr)
    {
        // A block no allocator made (an aligned system block).
        if (m_Active)
            std::free(pointer);
        return;
    }
    MemoryProfiler* profiler = GetMemoryProfiler();
    // Blocks of the fallback heap are returned by AllocateFromLabel before registration, so there
    // is nothing to unregister for them.
    if (profiler != nullptr && owner != m_FallbackAllocator)
    {
        const size_t size = owner->GetRequestedPtrSize(pointer);
        profiler->UnregisterAllocation(pointer, size, kMemDefault, owner);
        if (m_LogAllocations && size >= m_LogThreshold)
        {
            const size_t total = GetTotalAllocatedMemory();
            printf_console("Deallocate (%p): %11d\tTotal: %.2fMB (%zu)\n", pointer, -static_cast<int>(size), total / 1048576.0, total);
        }
    }
    owner->Deallocate(pointer);
}

// Follows the rules of realloc: on failure the old block stays valid and null is returned.
// Depending on the label and on who holds the block, it is resized by its own allocator or copied
// into a block of the label's allocator.
void* MemoryManager::Reallocate(void* pointer, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    if (pointer == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(pointer, label);
        return nullptr;
    }
    alignment = RoundAlignment(alignment);
    if (!CheckSize(size, alignment, 1088))
        return nullptr;
    if (!m_Active)
    {
        void* block = m_FallbackAllocator->Reallocate(pointer, size, alignment);
        return block != nullptr ? block : AllocateFailed(size, alignment, label, options, file, line);
    }

    BaseAllocator* allocator = IsTempLabel(label) ? nullptr : GetAllocator(label);
    // Finds temporary blocks from before start-up that still sit in the fallback heap; they have
    // to be moved, since the scratch and job allocators do not know them.
    const bool fallbackTemp = IsTempLabel(label) && m_FallbackTempCount.load() > 0 && m_FallbackAllocator->Contains(pointer);
    if (fallbackTemp || (!IsTempLabel(label) && (allocator == nullptr || !allocator->Contains(pointer))))
    {
        // The block came from another allocator: move it into one of this label.
        BaseAllocator* owner = GetAllocatorContainingPtr(pointer);
        if (owner == nullptr)
        {
            ErrorString("Reallocate of a block that no allocator owns");
            return nullptr;
        }
        // The new block is made before the old one is touched, so a failure leaves the caller's
        // data as it was.
        void* block = Allocate(size, alignment, label, options, file, line);
        if (block == nullptr)
            return nullptr;
        const size_t oldSize = owner->GetPtrSize(pointer);
        // Copies the smaller of the two sizes: moving a 64-byte block into 40 bytes copies 40, and
        // moving it into 100 copies 64.
        std::memcpy(block, pointer, oldSize < size ? oldSize : size);
        if (fallbackTemp)
            ReleaseFallbackTemp(pointer);
        else
            Deallocate(pointer);
        return block;
    }

    if (allocator != nullptr)
    {
        // Keep the block's root alive while the block is detached from it.
        MemoryProfiler* profiler = GetMemoryProfiler();
        ProfilerAllocationHeader* header = profiler != nullptr ? allocator->GetProfilerHeader(pointer) : nullptr;
        AllocationRootReference* root = header != nullptr ? *header : nullptr;
        if (root != nullptr)
            MemoryProfiler::AcquireRoot(root);
        // Read now because after a successful reallocation the old pointer is no longer valid. The
        // value is needed only to register the old block again when the reallocation fails.
        const size_t oldSize = allocator->GetRequestedPtrSize(pointer);
        // Unregistering reads the block's size and root, so it must happen before the allocator
        // may move or release the block.
        UnregisterAllocation(pointer, label, allocator, "Reallocate");
        void* block = allocator->Reallocate(pointer, size, alignment);
        // On failure the old block stays alive: give it its accounting back.
        RegisterAllocation(block != nullptr ? block : pointer, block != nullptr ? size : oldSize,
                           CreateMemLabel(label.identifier, root), allocator, "Reallocate", file, line);
        if (root != nullptr)
            profiler->ReleaseRoot(root);
        return block != nullptr ? block : AllocateFailed(size, alignment, label, options, file, line);
    }

    if (label.identifier == MemLabelIdentifier_TempAlloc)
    {
        // Null from the scratch allocator leads to the job allocator, the same order of fallback
        // as in AllocateFromLabel.
        if (void* block = m_TempAllocator->Reallocate(pointer, size, alignment))
            return block;
        label = kMemTempJobAlloc;
    }
    void* block = GetAllocator(label)->Reallocate(pointer, size, alignment);
    return block != nullptr ? block : AllocateFailed(size, alignment, label, options, file, line);
}

// Custom labels are numbered after the built-in ones, so identifier kMemLabelBuiltinCount + 3
// means slot 3. A label out of range, or whose slot is free and so holds a list link, gives null,
// which callers have to handle.
BaseAllocator* MemoryManager::GetCustomAllocator(MemLabelId label) const
{
    const int slot = label.identifier - kMemLabelBuiltinCount;
    if (slot < 0 || slot >= kMemLabelCustomSlotCount)
        return nullptr;
    Mutex::AutoLock lock(m_CustomAllocatorLock);
    const uintptr_t value = m_CustomAllocators[slot];
    return value > kCustomSlotFreeLimit ? reinterpret_cast<BaseAllocator*>(value) : nullptr;
}

// Asks the registered allocators, then the fallback heap, the custom allocators and last the
// scratch allocator; the first that contains the address wins. After retirement the registered
// count is 0, so retired allocators are not found.
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* pointer) const
{
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i]->IsActive() && m_Allocators[i]->Contains(pointer))
            return m_Allocators[i];
    if (m_FallbackAllocator->Contains(pointer))
        return m_FallbackAllocator;
    {
        // Held for the whole loop, so that RemoveCustomAllocator cannot take an allocator out of
        // its slot while it is being asked.
        Mutex::AutoLock lock(m_CustomAllocatorLock);
        for (uintptr_t value : m_CustomAllocators)
            if (value > kCustomSlotFreeLimit && reinterpret_cast<BaseAllocator*>(value)->Contains(pointer))
                return reinterpret_cast<BaseAllocator*>(value);
    }
    if (m_TempAllocator != nullptr && m_TempAllocator->Contains(pointer))
        return m_TempAllocator;
    return nullptr;
}

BaseAllocator* MemoryManager::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

// Scratch memory is not counted per label, so its figure comes from the scratch allocator.
// Built-in labels are summed over the shards, and a custom label reports whatever its own
// allocator has in use.
size_t MemoryManager::GetAllocatedMemory(MemLabelId label) const
{
    if (label.identifier == MemLabelIdentifier_TempAlloc)
        return m_TempAllocator != nullptr ? m_TempAllocator->GetAllocatedMemorySize() : 0;
    if (label.identifier < kMemLabelBuiltinCount)
        return SumLabel(label.identifier, &LabelCounters::allocatedBytes);
    BaseAllocator* allocator = GetAllocator(label);
    return allocator != nullptr ? allocator->GetAllocatedMemorySize() : 0;
}

size_t MemoryManager::GetNumberOfAllocations(MemLabelId label) const
{
    return label.identifier < kMemLabelBuiltinCount ? SumLabel(label.identifier, &LabelCounters::numAllocations) : 0;
}

size_t MemoryManager::GetLargestAllocation(MemLabelId label) const
{
    if (label.identifier >= kMemLabelBuiltinCount)
        return 0;
    size_t largest = 0;
    // Each shard records its own maximum, so the label's largest block is the maximum over the
    // shards and not their sum.
    for (const LabelShard& shard : m_LabelShards)
        largest = std::max(largest, shard.labels[label.identifier].largestAllocation.load(std::memory_order_relaxed));
    return largest;
}

// Adds up all the shards, the shared one included. Leaving one out would give a wrong total,
// because a shard that frees what another allocated wraps below zero and is evened out only in the
// full sum.
size_t MemoryManager::SumLabel(int identifier, std::atomic<size_t> LabelCounters::*field) const
{
    size_t total = 0;
    for (const LabelShard& shard : m_LabelShards)
        total += (shard.labels[identifier].*field).load(std::memory_order_relaxed);
    return total;
}

// Heap-like allocators (the dual-thread heaps and the heaps under them) keep the allocation
// header; the dual-thread heaps take small blocks from the bucket allocator first. Logged
// requests take the full paths.
void MemoryManager::SetLabelTraits()
{
    // Copies of the bucket table's place and extent, so that DeallocateBucketFront can find a
    // block's bucket without asking the allocator. Without a bucket allocator they are 0 and null,
    // and its range test fails.
    m_BucketBlockStart = m_BucketAllocator != nullptr ? m_BucketAllocator->GetTabledSubBlocksStart() : 0;
    m_BucketBlockSize = m_BucketAllocator != nullptr ? m_BucketAllocator->GetTabledSubBlocksSize() : 0;
    m_BucketSubBlockBuckets = m_BucketAllocator != nullptr ? m_BucketAllocator->GetSubBlockBuckets() : nullptr;
    for (int identifier = 0; identifier < kMemLabelBuiltinCount; ++identifier)
    {
        // Empty traits send a label down the full paths. Temporary labels keep them, and so do all
        // labels while the manager is inactive.
        unsigned char traits = 0;
        const BaseAllocator* allocator = m_LabelAllocators[identifier];
        if (m_Active && !IsTempLabel(CreateMemLabel(static_cast<MemLabelIdentifier>(identifier))))
        {
            for (int i = 0; i < m_NumAllocators; ++i)
            {
                // Allocators registered without heaps, such as the job allocator, offer none of
                // the shortcuts.
                if (m_MainAllocators[i] == nullptr)
                    continue;
                if (allocator == m_Allocators[i])
                {
                    // Logging removes just the bits of the short paths. The dual-thread and bucket
                    // front routes stay open, because they pass through RegisterHeaderBlock and
                    // UnregisterHeaderBlock, which write the log lines.
                    traits = kLabelHeaderBlocks | kLabelDualThread | (m_LogAllocations ? 0 : kLabelShortMainHeap);
                    if (m_BucketAllocator != nullptr)
                        traits |= kLabelBucketFront | (m_LogAllocations ? 0 : kLabelShortBucket);
                    // The small-block caches keep blocks of the bucket allocator and of the
                    // default allocator's pooled main heap.
                    if (m_BucketAllocator != nullptr && !m_LogAllocations && m_MainAllocators[i] == m_SmallBlockHeap)
                        traits |= kLabelShortSmallBlocks;
                }
                else if (allocator == m_MainAllocators[i] || allocator == m_ThreadAllocators[i])
                    traits = kLabelHeaderBlocks;
            }
        }
        m_LabelTraits[identifier] = traits;
    }
}

namespace
{
// The scratch and bucket allocators are passed separately because they are not in the registered
// array; either may be null. The fallback heap is not part of the sum. Custom slots are read under
// the lock, and those that hold a free-list link are skipped.
template <typename Query>
size_t SumAllocators(const TLSAllocator* temp, const BucketAllocator* bucket, BaseAllocator* const* allocators, int count,
                     const uintptr_t* custom, Mutex& customLock, Query query)
{
    size_t total = 0;
    if (temp != nullptr)
        total += query(temp);
    if (bucket != nullptr)
        total += query(bucket);
    for (int i = 0; i < count; ++i)
        total += query(allocators[i]);
    Mutex::AutoLock lock(customLock);
    for (int slot = 0; slot < kMemLabelCustomSlotCount; ++slot)
        if (custom[slot] > kCustomSlotFreeLimit)
            total += query(reinterpret_cast<const BaseAllocator*>(custom[slot]));
    return total;
}
}

size_t MemoryManager::GetTotalAllocatedMemory() const
{
    return SumAllocators(m_TempAllocator, m_BucketAllocator, m_Allocators, m_NumAllocators, m_CustomAllocators, m_CustomAllocatorLock,
                         [](const BaseAllocator* a) { return a->GetAllocatedMemorySize(); });
}

size_t MemoryManager::GetTotalReservedMemory() const
{
    return SumAllocators(m_TempAllocator, m_BucketAllocator, m_Allocators, m_NumAllocators, m_CustomAllocators, m_CustomAllocatorLock,
                         [](const BaseAllocator* a) { return a->GetReservedMemorySize(); });
}

size_t MemoryManager::GetTotalUnusedReservedMemory() const
{
    // The two totals are taken one after the other, so while other threads allocate the difference
    // is approximate.
    return GetTotalReservedMemory() - GetTotalAllocatedMemory();
}

// Takes the first slot off the free list and returns the label that names it. The manager keeps
// the bare pointer and does not own the allocator, so it has to be removed before it is destroyed.
// When the slots run out the caller gets the default label, and its blocks then come from the
// default allocator.
MemLabelId MemoryManager::AddCustomAllocator(BaseAllocator* allocator)
{
    Mutex::AutoLock lock(m_CustomAllocatorLock);
    if (m_FirstFreeCustomSlot >= kMemLabelCustomSlotCount)
    {
        ErrorString("Every custom allocator slot is in use; the allocator is not registered");
        return kMemDefault;
    }
    const int slot = m_FirstFreeCustomSlot;
    // A free slot stores the index of the next free one. On the first call slot 0 holds 1, so slot
    // 1 is next in line; this must be read before the pointer overwrites it.
    m_FirstFreeCustomSlot = static_cast<int>(m_CustomAllocators[slot]);
    m_CustomAllocators[slot] = reinterpret_cast<uintptr_t>(allocator);
    return CreateMemLabel(static_cast<MemLabelIdentifier>(kMemLabelBuiltinCount + slot));
}

void MemoryManager::RemoveCustomAllocator(MemLabelId label)
{
    const int slot = label.identifier - kMemLabelBuiltinCount;
    if (slot < 0 || slot >= kMemLabelCustomSlotCount)
        return;
    Mutex::AutoLock lock(m_CustomAllocatorLock);
    // The slot already holds a free-list link, so the label was removed before; linking the slot a
    // second time would make the list run in a circle.
    if (m_CustomAllocators[slot] <= kCustomSlotFreeLimit)
        return;
    // Puts the slot at the front of the list: removing slot 2 while slot 5 is first stores 5 in
    // slot 2 and makes 2 the next to be handed out. A label kept after removal would then name the
    // new allocator.
    m_CustomAllocators[slot] = static_cast<uintptr_t>(m_FirstFreeCustomSlot);
    m_FirstFreeCustomSlot = slot;
}

void MemoryManager::BuildMemoryOverview(TolvaStr& text) const
{
    // Built in a buffer on the stack, so the figures are read before the string grows; text beyond
    // the buffer is cut.
    char buffer[kReportPieceSize];
    ReportText overview(buffer, sizeof(buffer));
    AppendOverview(overview);
    text += overview.GetText();
}

// Lists the registered allocators only, one Append for each, so a full buffer shortens the list at
// its end without harming the lines before it.
void MemoryManager::AppendOverview(ReportText& text) const
{
    text.Append("Memory overview\n\n");
    for (int i = 0; i < m_NumAllocators; ++i)
        text.Append("[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", m_Allocators[i]->GetName(),
                    m_Allocators[i]->GetAllocatedMemorySize(), m_Allocators[i]->GetPeakAllocatedMemorySize(),
                    m_Allocators[i]->GetReservedMemorySize());
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t alignment, MemLabelId label, int line, const char* file) const
{
    // The log sink may allocate; a failure inside the report must not report again.
    if (tReportingOutOfMemory)
        return;
    tReportingOutOfMemory = true;

    // Used when even the system cannot supply the large buffer; the report is then cut to 1023
    // characters.
    char fallbackBuffer[1024];
    // Asked from the system directly, because the manager's own heaps may be the ones that just
    // failed.
    char* storage = static_cast<char*>(SystemMalloc(kReportCapacity));
    ReportText text(storage != nullptr ? storage : fallbackBuffer, storage != nullptr ? kReportCapacity : sizeof(fallbackBuffer));
    text.Append("Could not allocate memory: System out of memory!\n");
    text.Append("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, static_cast<int>(RoundAlignment(alignment)),
                GetMemLabelName(label.identifier));
    text.Append("Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
    AppendOverview(text);
    // The report goes through a %s format, so percent signs in allocator or file names are printed
    // as they are.
    printf_console("%s", text.GetText());
    DebugStringToFile(text.GetText(), 0, kManagerFile, 982, 0x8011);
    SystemFree(storage, kReportCapacity);

    tReportingOutOfMemory = false;
}
