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

// One owner of memory: its root allocation and every block attached to it.
struct AllocationRootReference
{
    std::atomic<int> referenceCount;      // one for the root allocation, one per attached block
    std::atomic<size_t> accumulatedSize;  // bytes of the root allocation and of the attached blocks
    const char* areaName;                 // not owned
    MemoryProfilerString objectName;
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
    // Takes the block behind header off its root, if it has one.
    void Detach(ProfilerAllocationHeader* header, size_t size);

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

private:
    struct RootStack;
    struct RecordChunk;
    // Makes the calling thread's stack with room for capacity entries; null when out of memory.
    RootStack* CreateStack(size_t capacity);
    // Hands the stack's account of its charged root over to the root and clears it.
    void SettleAccount(RootStack& stack);
    // Drops count references of root; the record is removed and freed when they were the last.
    void DropReferences(AllocationRootReference* root, int count);
    // Bytes the threads' accounts hold for root, not yet in its accumulated size.
    ptrdiff_t PendingBytes(const AllocationRootReference* root) const;
    // Root records come from chunks of the profiler's own and go back to its free list, so that
    // making an owner (every engine object) costs no allocation and takes no lock; null when out
    // of memory. A record joins the root set when it is marked live and leaves it when it is
    // marked free; the set is read by walking the chunks.
    AllocationRootReference* NewRootRecord();
    void FreeRootRecord(AllocationRootReference* record);

    typedef std::map<const void*, size_t, std::less<const void*>,
                     stl_allocator<std::pair<const void* const, size_t>, MemLabelIdentifier_MemoryProfiler, 16>> RelatedMemoryMap;

    unsigned m_Generation;                // this profiler's number among those the process made
    AtomicStack m_FreeRecords;            // unused record slots that no thread took for itself
    mutable Mutex m_Lock;                 // guards the related-memory map
    std::atomic<RecordChunk*> m_Chunks;   // every chunk made, newest first; never shrinks
    std::atomic<RootStack*> m_Stacks;     // every thread's stack, newest first; freed with the profiler
    RelatedMemoryMap m_RelatedMemory;
};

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
