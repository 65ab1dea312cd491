#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

class BaseAllocator;

typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, MemLabelIdentifier_MemoryProfiler, 16>> MemoryProfilerString;

// The object name of an owner: the text it was given itself when that lies in the program's
// read-only image (a literal, as every class name is), which lasts as long as the program and
// never changes; a copy of any other text.
class RootObjectName
{
public:
    explicit RootObjectName(const char* name)
        : m_Copy(MemoryProfilerString::allocator_type(kMemMemoryProfiler))
        , m_Text(name != nullptr ? name : "")
    {
        if (!LastsWithTheProgram(m_Text))
            CopyText();
    }
    // A text the caller found to last with the program: kept as it is.
    struct Lasting
    {
    };
    RootObjectName(const char* name, Lasting)
        : m_Copy(MemoryProfilerString::allocator_type(kMemMemoryProfiler))
        , m_Text(name)
    {
    }
    RootObjectName(const RootObjectName&) = delete; // the text may be in the copy's own buffer
    RootObjectName& operator=(const RootObjectName&) = delete;

    const char* c_str() const { return m_Text; }
    // Whether the text lies in the program's read-only image (known once a profiler exists).
    static bool LastsWithTheProgram(const char* text);

private:
    void CopyText();

    MemoryProfilerString m_Copy;
    const char* m_Text;
};

// One owner of memory: its root allocation and every block attached to it.
struct AllocationRootReference
{
    std::atomic<int> referenceCount;      // one for the root allocation, one per attached block
    std::atomic<size_t> accumulatedSize;  // bytes of the root allocation and of the attached blocks
    const char* areaName;                 // not owned
    RootObjectName objectName;
};

// What the roots report gives of one live root.
struct AllocationRootInformation
{
    const char* areaName;
    const char* objectName;
    size_t accumulatedSize;
};
typedef std::vector<AllocationRootInformation, stl_allocator<AllocationRootInformation, MemLabelIdentifier_Profiler, 16>>
    AllocationRootInformationList;

// Sums memory per owning object. Exists from the end of the memory manager's allocator set-up
// until CleanupMemory; every root operation does nothing while it does not exist. The thread that
// makes it has a stack of 20 entries from then on; any other thread gets one of 10 at its first
// push of an owner. A stack doubles when a push would fill its last entry.
class MemoryProfiler
{
public:
    MemoryProfiler();
    ~MemoryProfiler();
    MemoryProfiler(const MemoryProfiler&) = delete;
    MemoryProfiler& operator=(const MemoryProfiler&) = delete;

    // Pushes the root of block on the calling thread's stack (see push_allocation_root).
    bool PushAllocationRoot(const void* block, BaseAllocator* allocator, bool force);
    // Lowers the calling thread's top by one entry.
    void PopAllocationRoot();
    // The calling thread's top; null when it has no stack.
    AllocationRootReference* GetCurrentRootReference() const;
    // Entries the calling thread's stack has room for (its null bottom included); 0 without one.
    size_t GetRootStackCapacity() const;
    // Frees the calling thread's root stack and gives back its free root records.
    void ThreadCleanup();

    // Attaches a block that allocator just served under the label to the label's root, or for
    // regular labels without one to the thread's current root. Never for "MemoryProfiler" blocks.
    void RegisterAllocation(void* block, MemLabelId label, const char* file, int line, size_t size, BaseAllocator* allocator);
    // Detaches a block of allocator from its root before it is freed.
    void UnregisterAllocation(void* block, size_t size, MemLabelId label, BaseAllocator* allocator);
    // Makes the block the root allocation of a new root record with these names.
    void RegisterRootAllocation(void* block, size_t size, BaseAllocator* allocator, const char* areaName, const char* objectName);
    // The same for a block whose profiler header and requested size the caller knows, followed
    // by the push of its root (forced) as PushAllocationRoot makes it: one step for the
    // root-making operator new. True when pushed.
    bool RegisterRootAllocationAndPush(ProfilerAllocationHeader* header, size_t size, size_t requestedSize, const char* areaName,
                                       const char* objectName);
    // The root-making operator new's commonest case in one step: a header block requested as
    // size bytes, without root, becomes a root pushed as the current one, and the push is noted
    // for the memory manager (MemoryManager::NoteAllocationRootsPushed). Returns the block.
    void* MakeHeaderBlockRootAndPush(void* block, size_t size, const char* areaName, const char* objectName) noexcept;
    // Moves the block behind header from its root (if any) to root (if not null).
    void SetRootReference(ProfilerAllocationHeader* header, size_t size, AllocationRootReference* root);
    // Charges a block whose header is null to root; the header then names it.
    static void Attach(ProfilerAllocationHeader* header, AllocationRootReference* root, size_t size)
    {
        root->referenceCount.fetch_add(1, std::memory_order_relaxed);
        root->accumulatedSize.fetch_add(size, std::memory_order_relaxed);
        *header = root;
    }
    // Charges a block whose header is null to the calling thread's top root, if it has one,
    // through the thread's own account of that root (see RootStack).
    void ChargeToCurrentRoot(ProfilerAllocationHeader* header, size_t size);
    // The short way of ChargeToCurrentRoot: false, with nothing done, unless the thread's account
    // of its top root is open and holds a reference to spare.
    bool TryChargeOwnAccount(ProfilerAllocationHeader* header, size_t size)
    {
        if (!CanChargeOwnAccount())
            return false;
        RootStack* stack = OwnStack();
        AllocationRootReference* root = stack->entries[stack->top];
        --stack->references;
        stack->pendingBytes.store(stack->pendingBytes.load(std::memory_order_relaxed) + ptrdiff_t(size), std::memory_order_relaxed);
        *header = root;
        return true;
    }
    // Whether TryChargeOwnAccount would charge a block now.
    bool CanChargeOwnAccount() const
    {
        const RootStack* stack = OwnStack();
        const AllocationRootReference* root = stack != nullptr ? stack->entries[stack->top] : nullptr;
        return root != nullptr && stack->chargedRoot.load(std::memory_order_relaxed) == root && stack->references > 1;
    }
    // Takes the block behind header, which has a root, back into the thread's open account when
    // that is the root's; false, with nothing done, otherwise.
    bool TryDetachIntoOwnAccount(ProfilerAllocationHeader* header, size_t size)
    {
        RootStack* stack = OwnStack();
        const AllocationRootReference* root = *header;
        if (root == nullptr || stack == nullptr || stack->chargedRoot.load(std::memory_order_relaxed) != root)
            return false;
        *header = nullptr;
        ++stack->references;
        stack->pendingBytes.store(stack->pendingBytes.load(std::memory_order_relaxed) - ptrdiff_t(size), std::memory_order_relaxed);
        return true;
    }
    // Takes the block behind header off its root, if it has one: into the thread's account when
    // that is the root's.
    void Detach(ProfilerAllocationHeader* header, size_t size)
    {
        AllocationRootReference* root = *header;
        if (root == nullptr || TryDetachIntoOwnAccount(header, size))
            return;
        *header = nullptr;
        DetachShared(root, size);
    }

    // One more reference that keeps the root alive.
    static void AcquireRoot(AllocationRootReference* root);
    // Drops a reference; the record is removed and freed at zero.
    void ReleaseRoot(AllocationRootReference* root);

    // The accumulated size of the root of block (found through the allocator that holds it); 0
    // when the block has none. Sizes include what threads have charged to their top roots and
    // not yet handed over; a figure read while a thread hands its account over may leave that
    // thread's part out once.
    size_t GetRootSize(const void* block) const;

    // Driver memory charged to an object.
    void AddRelatedMemory(const void* object, size_t size);
    // Logs "Id not found in map" when the object has none.
    void RemoveRelatedMemory(const void* object, size_t size);
    // The driver memory currently charged to the object.
    size_t GetRelatedMemorySize(const void* object) const;
    // Live root records.
    size_t GetRootCount() const;
    // Appends one entry per live root, in the order of the roots' addresses.
    void GetRootsInformation(AllocationRootInformationList& roots) const;

    // A thread's stack, and its account of the root it charges blocks to: references taken from
    // the root in one step and not yet handed to blocks (at least one while the account is open,
    // so the root outlives it), and the bytes charged less the bytes freed. A block charged or
    // freed on the thread under its open account touches no shared word; the account goes over
    // to the root at the thread's next push or pop. Stacks are kept for the profiler's life,
    // free ones reused, so that a reader may walk every account.
    struct RootStack
    {
        AllocationRootReference** entries; // entries[0] is the null bottom
        size_t capacity;
        size_t top;
        RootStack* next;                   // in m_Stacks
        std::atomic<bool> owned;           // a thread has it
        std::atomic<AllocationRootReference*> chargedRoot; // the open account's root, or null
        std::atomic<ptrdiff_t> pendingBytes;               // written by the owner alone
        std::atomic<unsigned> settlements;                 // accounts closed, for readers
        ptrdiff_t references;
    };

private:
    struct RecordChunk;
    // The calling thread's stack under this profiler; null when it has none.
    RootStack* OwnStack() const;
    // Takes size off a root that the thread's account does not hold and drops the block's reference.
    void DetachShared(AllocationRootReference* root, size_t size);
    // Pushes root on the calling thread's stack (made first when it has none): its account
    // settled, the stack grown when full. False when out of memory.
    bool PushRoot(RootStack* stack, AllocationRootReference* root);
    // Takes the block behind header (of that size) off its root and makes it the root allocation
    // of a new record (the block's requested size, the names); null, the block left without
    // root, when out of memory.
    AllocationRootReference* MakeRoot(ProfilerAllocationHeader* header, size_t size, size_t requestedSize, const char* areaName,
                                      const char* objectName);
    // Makes the new record in memory the block's root (its names as RootObjectName keeps them,
    // objectName as it is when nameLasts) and puts it in the root set.
    AllocationRootReference* StartRoot(void* memory, ProfilerAllocationHeader* header, size_t requestedSize, const char* areaName,
                                       const char* objectName, bool nameLasts);
    // RegisterRootAllocationAndPush's body, inline in both of its entry points.
    bool RegisterRootAllocationAndPushInline(ProfilerAllocationHeader* header, size_t size, size_t requestedSize, const char* areaName,
                                             const char* objectName);
    // RegisterRootAllocationAndPush past its common case.
    bool RegisterRootAllocationAndPushOtherwise(ProfilerAllocationHeader* header, size_t size, size_t requestedSize, const char* areaName,
                                                const char* objectName);
    // Makes the calling thread's stack with room for capacity entries; null when out of memory.
    RootStack* CreateStack(size_t capacity);
    // Hands the stack's account of its charged root over to the root and clears it.
    void SettleAccount(RootStack& stack);
    // Drops count references of root; the record is removed and freed when they were the last.
    void DropReferences(AllocationRootReference* root, int count);
    // Removes and frees the record of a root whose last reference has gone.
    void RetireRoot(AllocationRootReference* root);
    // Bytes the threads' accounts hold for root, not yet in its accumulated size.
    ptrdiff_t PendingBytes(const AllocationRootReference* root) const;
    // Root records come from chunks of the profiler's own and go back to its free list, so that
    // making an owner (every engine object) costs no allocation and takes no lock; null when out
    // of memory. A record joins the root set when it is marked live and leaves it when it is
    // marked free; the set is read by walking the chunks.
    AllocationRootReference* NewRootRecord();
    // NewRootRecord when the thread's own free slots are spent.
    AllocationRootReference* NewRootRecordElsewhere();
    // A freed record's slot joins the calling thread's freed slots, which go to the shared free
    // list a batch at a time (HandOverFreedRecords, also when the thread ends).
    void FreeRootRecord(AllocationRootReference* record);
    void HandOverFreedRecords();

    typedef std::map<const void*, size_t, std::less<const void*>,
                     stl_allocator<std::pair<const void* const, size_t>, MemLabelIdentifier_MemoryProfiler, 16>> RelatedMemoryMap;

    unsigned m_Generation;                // this profiler's number among those the process made
    AtomicStack m_FreeRecords;            // unused record slots that no thread took for itself
    mutable Mutex m_Lock;                 // guards the related-memory map
    std::atomic<RecordChunk*> m_Chunks;   // every chunk made, newest first; never shrinks
    std::atomic<RootStack*> m_Stacks;     // every thread's stack, newest first; freed with the profiler
    RelatedMemoryMap m_RelatedMemory;
};

// The calling thread's root stack under the profiler of that generation; read on every charged
// allocation, so a plain thread-local word pair rather than a key looked up.
struct MemoryProfilerThreadStack
{
    unsigned generation;
    MemoryProfiler::RootStack* stack;
};
extern __thread MemoryProfilerThreadStack tMemoryProfilerStack;

inline MemoryProfiler::RootStack* MemoryProfiler::OwnStack() const
{
    return tMemoryProfilerStack.generation == m_Generation ? tMemoryProfilerStack.stack : nullptr;
}

// Every constructed object pops its root: inline, with the account settled out of line when open.
inline void MemoryProfiler::PopAllocationRoot()
{
    RootStack* stack = OwnStack();
    if (stack == nullptr)
        return;
    if (stack->chargedRoot.load(std::memory_order_relaxed) != nullptr)
        SettleAccount(*stack);
    --stack->top;
}

inline AllocationRootReference* MemoryProfiler::GetCurrentRootReference() const
{
    const RootStack* stack = OwnStack();
    return stack != nullptr ? stack->entries[stack->top] : nullptr;
}

// The current memory profiler, or null (read on every allocation, so inline).
extern std::atomic<MemoryProfiler*> gMemoryProfiler;
inline MemoryProfiler* GetMemoryProfiler()
{
    return gMemoryProfiler.load(std::memory_order_acquire);
}
// Builds the profiler in system memory and publishes it.
void CreateMemoryProfiler();
// Tears it down and clears the current pointer.
void DestroyMemoryProfiler();
