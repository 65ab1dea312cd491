#include "Runtime/Profiler/MemoryProfiler.h"

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryRange.h"
#include "Runtime/Allocator/SystemAllocation.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Prefetch.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <link.h>
#include <mutex>
#include <new>
#include <thread>

std::atomic<MemoryProfiler*> gMemoryProfiler{nullptr};
__thread MemoryProfilerThreadStack tMemoryProfilerStack;

namespace
{
// The thread that makes the profiler (the main thread, where the memory manager starts) gets a
// deeper first stack than the threads that push later.
const size_t kCreatorRootStackCapacity = 20;
const size_t kInitialRootStackCapacity = 10;
const size_t kRecordsPerChunk = 256;
// References a thread's account takes from its root at a time.
const ptrdiff_t kAccountReferences = 64;

// One record's room behind the free list's node. The node is touched only by the list, the record
// only by its user: a thread still reading the link of a slot another thread has just taken
// never meets the record being written. The use count is 0 while the slot is free, 1 while its
// record is a live root, and one more for each reader of the root set visiting it.
struct alignas(16) RecordSlot
{
    AtomicNode node;
    std::atomic<unsigned> uses;
    alignas(16) unsigned char record[sizeof(AllocationRootReference)];
};
static_assert(alignof(AllocationRootReference) <= 16, "a slot holds a record");

AllocationRootReference* RecordIn(RecordSlot& slot) { return reinterpret_cast<AllocationRootReference*>(slot.record); }
RecordSlot& SlotOf(AllocationRootReference* record)
{
    return *reinterpret_cast<RecordSlot*>(reinterpret_cast<unsigned char*>(record) - offsetof(RecordSlot, record));
}

// The record slots the calling thread took for itself, of the profiler of that generation (a
// later profiler may take the same address): a thread that makes many owners takes the shared
// free list whole or a new chunk, and then needs no shared operation per record.
struct ThreadRecords
{
    unsigned generation;
    AtomicNode* head;
};
__thread ThreadRecords tRecords;

// The record slots the calling thread freed and has not handed to the shared free list yet: a
// thread that frees many owners (the deletion thread) hands them over kRecordsHandedOver at a
// time, in one step, and takes them back itself before the shared list when it makes owners.
const int kRecordsHandedOver = 64;
struct FreedRecords
{
    unsigned generation;
    int count;
    AtomicNode* head;
    AtomicNode* tail;
};
__thread FreedRecords tFreedRecords;

std::atomic<unsigned> gProfilerGenerations{0};

// Marks a live slot visited: false when it is free.
bool BeginVisit(RecordSlot& slot)
{
    unsigned uses = slot.uses.load(std::memory_order_relaxed);
    while (uses != 0)
    {
        if (slot.uses.compare_exchange_weak(uses, uses + 1, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
    }
    return false;
}

void EndVisit(RecordSlot& slot) { slot.uses.fetch_sub(1, std::memory_order_release); }

// Takes a live slot out of the root set once no reader visits it.
void EndLife(RecordSlot& slot)
{
    unsigned live = 1;
    while (!slot.uses.compare_exchange_weak(live, 0, std::memory_order_acquire, std::memory_order_relaxed))
    {
        live = 1;
        std::this_thread::yield();
    }
}
}

struct MemoryProfiler::RecordChunk
{
    RecordChunk* next;
    RecordSlot slots[kRecordsPerChunk];
};

void CreateMemoryProfiler()
{
    void* memory = SystemMalloc(sizeof(MemoryProfiler));
    if (memory == nullptr)
        return;
    gMemoryProfiler.store(new (memory) MemoryProfiler(), std::memory_order_release);
}

void DestroyMemoryProfiler()
{
    MemoryProfiler* profiler = gMemoryProfiler.exchange(nullptr);
    if (profiler == nullptr)
        return;
    profiler->~MemoryProfiler();
    SystemFree(profiler, sizeof(MemoryProfiler));
}

namespace
{
// The read-only loaded segments of the program itself (not of a library, which may be unloaded):
// its read-only data, its code and what the loader makes read-only after relocation. Found when
// the first profiler is made, before any owner is.
struct ReadOnlyImage
{
    enum { kMaxRanges = 8 };
    MemoryRange ranges[kMaxRanges];
    int count;
};
ReadOnlyImage gReadOnlyImage;
std::once_flag gReadOnlyImageFound;

void FindReadOnlyImage()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* context) {
            ReadOnlyImage& found = *static_cast<ReadOnlyImage*>(context);
            for (int i = 0; i < info->dlpi_phnum && found.count < ReadOnlyImage::kMaxRanges; ++i)
            {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_W) == 0)
                    found.ranges[found.count++] = MemoryRange{info->dlpi_addr + segment.p_vaddr, segment.p_memsz};
            }
            return 1; // the program comes first; the libraries after it are not looked at
        },
        &gReadOnlyImage);
}
}

bool RootObjectName::LastsWithTheProgram(const char* text)
{
    for (int i = 0; i < gReadOnlyImage.count; ++i)
        if (gReadOnlyImage.ranges[i].Contains(text))
            return true;
    return false;
}

void RootObjectName::CopyText()
{
    m_Copy = MemoryProfilerString(m_Text, m_Copy.get_allocator());
    m_Text = m_Copy.c_str();
}

MemoryProfiler::MemoryProfiler()
    : m_Generation(gProfilerGenerations.fetch_add(1) + 1)
    , m_Chunks(nullptr)
    , m_Stacks(nullptr)
    , m_RelatedMemory(RelatedMemoryMap::allocator_type(kMemMemoryProfiler))
{
    std::call_once(gReadOnlyImageFound, FindReadOnlyImage);
    CreateStack(kCreatorRootStackCapacity);
}

// Root records still held by live blocks stay allocated: those blocks keep pointing at them, so
// the chunks are freed only when no root is left.
MemoryProfiler::~MemoryProfiler()
{
    ThreadCleanup();
    RootStack* stack = m_Stacks.exchange(nullptr);
    while (stack != nullptr)
    {
        RootStack* next = stack->next;
        free_alloc_internal(stack->entries, kMemMemoryProfiler);
        stack->~RootStack();
        free_alloc_internal(stack, kMemMemoryProfiler);
        stack = next;
    }
    if (GetRootCount() != 0)
        return;
    RecordChunk* chunk = m_Chunks.exchange(nullptr);
    while (chunk != nullptr)
    {
        RecordChunk* next = chunk->next;
        free_alloc_internal(chunk, kMemMemoryProfiler);
        chunk = next;
    }
}

namespace
{
// The first of the thread's own record slots (the caller knows it has one).
__attribute__((always_inline)) inline AllocationRootReference* TakeThreadRecord()
{
    AtomicNode* node = tRecords.head;
    tRecords.head = node->Next();
    // Records mostly come back from the thread that deletes objects: the next one's lines are
    // fetched while this one is written.
    if (AtomicNode* next = tRecords.head)
    {
        const unsigned char* slot = reinterpret_cast<const unsigned char*>(next);
        for (size_t offset = 0; offset < sizeof(RecordSlot); offset += 64)
            PrefetchLine<kPrefetchForWrite>(slot + offset);
    }
    return RecordIn(*reinterpret_cast<RecordSlot*>(node));
}
}

__attribute__((always_inline)) inline AllocationRootReference* MemoryProfiler::NewRootRecord()
{
    if (__builtin_expect(tRecords.generation == m_Generation && tRecords.head != nullptr, 1))
        return TakeThreadRecord();
    return NewRootRecordElsewhere();
}

AllocationRootReference* MemoryProfiler::NewRootRecordElsewhere()
{
    if (tRecords.generation != m_Generation)
        tRecords = ThreadRecords{m_Generation, nullptr};
    if (tRecords.head == nullptr && tFreedRecords.generation == m_Generation && tFreedRecords.head != nullptr)
    {
        tRecords.head = tFreedRecords.head;
        tFreedRecords = FreedRecords{m_Generation, 0, nullptr, nullptr};
    }
    if (tRecords.head == nullptr)
        tRecords.head = m_FreeRecords.PopAll();
    if (AtomicNode* node = tRecords.head)
    {
        tRecords.head = node->Next();
        return RecordIn(*reinterpret_cast<RecordSlot*>(node));
    }
    RecordChunk* chunk = static_cast<RecordChunk*>(malloc_internal(sizeof(RecordChunk), alignof(RecordChunk), kMemMemoryProfiler, 0, __FILE__, __LINE__));
    if (chunk == nullptr)
        return nullptr;
    for (RecordSlot& each : chunk->slots)
        new (&each.uses) std::atomic<unsigned>(0);
    // The chunk is in the list before any of its slots is used, so a reader of the root set
    // meets every live record. The first slot serves this call, the rest are the thread's own.
    chunk->next = m_Chunks.load(std::memory_order_relaxed);
    while (!m_Chunks.compare_exchange_weak(chunk->next, chunk, std::memory_order_release, std::memory_order_relaxed))
    {
    }
    for (size_t i = 1; i + 1 < kRecordsPerChunk; ++i)
        chunk->slots[i].node.SetNext(&chunk->slots[i + 1].node);
    chunk->slots[kRecordsPerChunk - 1].node.SetNext(nullptr);
    tRecords.head = &chunk->slots[1].node;
    return RecordIn(chunk->slots[0]);
}

__attribute__((always_inline)) inline void MemoryProfiler::FreeRootRecord(AllocationRootReference* record)
{
    // Slots freed under an earlier profiler are that profiler's: they are left where they are.
    // The first slot of a batch is its last node.
    FreedRecords& freed = tFreedRecords;
    AtomicNode* node = &SlotOf(record).node;
    if (__builtin_expect(freed.count == 0 || freed.generation != m_Generation, 0))
        freed = FreedRecords{m_Generation, 0, nullptr, node};
    node->SetNext(freed.head);
    freed.head = node;
    if (++freed.count == kRecordsHandedOver)
        HandOverFreedRecords();
}

void MemoryProfiler::HandOverFreedRecords()
{
    FreedRecords& freed = tFreedRecords;
    if (freed.generation == m_Generation && freed.head != nullptr)
        m_FreeRecords.PushAll(freed.head, freed.tail);
    freed = FreedRecords{m_Generation, 0, nullptr, nullptr};
}

MemoryProfiler::RootStack* MemoryProfiler::CreateStack(size_t capacity)
{
    AllocationRootReference** entries = static_cast<AllocationRootReference**>(
        malloc_internal(capacity * sizeof(AllocationRootReference*), 16, kMemMemoryProfiler, 0, __FILE__, __LINE__));
    if (entries == nullptr)
        return nullptr;
    RootStack* stack = nullptr;
    for (RootStack* each = m_Stacks.load(std::memory_order_acquire); each != nullptr && stack == nullptr; each = each->next)
    {
        bool owned = false;
        if (!each->owned.load(std::memory_order_relaxed) && each->owned.compare_exchange_strong(owned, true, std::memory_order_acquire))
            stack = each;
    }
    if (stack == nullptr)
    {
        void* memory = malloc_internal(sizeof(RootStack), alignof(RootStack), kMemMemoryProfiler, 0, __FILE__, __LINE__);
        if (memory == nullptr)
        {
            free_alloc_internal(entries, kMemMemoryProfiler);
            return nullptr;
        }
        stack = new (memory) RootStack{nullptr, 0, 0, nullptr, {true}, {nullptr}, {0}, {0}, 0};
        stack->next = m_Stacks.load(std::memory_order_relaxed);
        while (!m_Stacks.compare_exchange_weak(stack->next, stack, std::memory_order_release, std::memory_order_relaxed))
        {
        }
    }
    entries[0] = nullptr;
    stack->entries = entries;
    stack->capacity = capacity;
    stack->top = 0;
    tMemoryProfilerStack = MemoryProfilerThreadStack{m_Generation, stack};
    return stack;
}

bool MemoryProfiler::PushAllocationRoot(const void* block, BaseAllocator* allocator, bool force)
{
    RootStack* stack = OwnStack();
    if (stack == nullptr)
    {
        if (block == nullptr)
            return false;
        stack = CreateStack(kInitialRootStackCapacity);
        if (stack == nullptr)
            return false;
    }

    AllocationRootReference* root = nullptr;
    if (block != nullptr)
    {
        if (allocator == nullptr)
            allocator = GetMemoryManager().GetAllocatorContainingPtr(block);
        ProfilerAllocationHeader* header = allocator != nullptr ? allocator->GetProfilerHeader(block) : nullptr;
        root = header != nullptr ? *header : nullptr;
    }
    if (!force && root == stack->entries[stack->top])
        return false;
    return PushRoot(stack, root);
}

bool MemoryProfiler::PushRoot(RootStack* stack, AllocationRootReference* root)
{
    if (stack == nullptr)
    {
        stack = CreateStack(kInitialRootStackCapacity);
        if (stack == nullptr)
            return false;
    }
    SettleAccount(*stack);

    if (stack->top >= stack->capacity - 1)
    {
        const size_t capacity = stack->capacity * 2;
        AllocationRootReference** entries = static_cast<AllocationRootReference**>(realloc_internal(
            stack->entries, capacity * sizeof(AllocationRootReference*), 16, kMemMemoryProfiler, 0, __FILE__, __LINE__));
        if (entries == nullptr)
            return false;
        stack->entries = entries;
        stack->capacity = capacity;
    }
    stack->entries[++stack->top] = root;
    return true;
}

void MemoryProfiler::RetireRoot(AllocationRootReference* root)
{
    EndLife(SlotOf(root));
    root->~AllocationRootReference();
    FreeRootRecord(root);
}

__attribute__((always_inline)) inline void MemoryProfiler::DropReferences(AllocationRootReference* root, int count)
{
    // The last reference's drop orders every change made through the others before the record goes.
    if (root->referenceCount.fetch_sub(count, std::memory_order_acq_rel) != count)
        return;
    RetireRoot(root);
}

void MemoryProfiler::SettleAccount(RootStack& stack)
{
    AllocationRootReference* root = stack.chargedRoot.load(std::memory_order_relaxed);
    if (root == nullptr)
        return;
    const ptrdiff_t bytes = stack.pendingBytes.load(std::memory_order_relaxed);
    const ptrdiff_t references = stack.references;
    stack.settlements.store(stack.settlements.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // A reader that meets the changes below meets the count too (PendingBytes).
    std::atomic_thread_fence(std::memory_order_release);
    stack.pendingBytes.store(0, std::memory_order_relaxed);
    stack.chargedRoot.store(nullptr, std::memory_order_relaxed);
    stack.references = 0;
    // After the account is cleared: a reader that sees the bytes in the root sees no account.
    root->accumulatedSize.fetch_add(size_t(bytes), std::memory_order_release);
    DropReferences(root, int(references));
}

void MemoryProfiler::ChargeToCurrentRoot(ProfilerAllocationHeader* header, size_t size)
{
    if (TryChargeOwnAccount(header, size))
        return;
    RootStack* stack = OwnStack();
    AllocationRootReference* root = stack != nullptr ? stack->entries[stack->top] : nullptr;
    if (root == nullptr)
        return;
    if (stack->chargedRoot.load(std::memory_order_relaxed) != root)
    {
        SettleAccount(*stack);
        root->referenceCount.fetch_add(int(kAccountReferences), std::memory_order_relaxed);
        stack->references = kAccountReferences;
        stack->chargedRoot.store(root, std::memory_order_relaxed);
    }
    else if (stack->references == 1)
    {
        root->referenceCount.fetch_add(int(kAccountReferences), std::memory_order_relaxed);
        stack->references += kAccountReferences;
    }
    --stack->references;
    stack->pendingBytes.store(stack->pendingBytes.load(std::memory_order_relaxed) + ptrdiff_t(size), std::memory_order_relaxed);
    *header = root;
}

void MemoryProfiler::DetachShared(AllocationRootReference* root, size_t size)
{
    // The block holds the root's last reference (an owner's own block, freed after its members):
    // the record goes, its size with it.
    if (root->referenceCount.load(std::memory_order_acquire) == 1)
    {
        RetireRoot(root);
        return;
    }
    root->accumulatedSize.fetch_sub(size, std::memory_order_relaxed);
    DropReferences(root, 1);
}

ptrdiff_t MemoryProfiler::PendingBytes(const AllocationRootReference* root) const
{
    ptrdiff_t bytes = 0;
    for (const RootStack* stack = m_Stacks.load(std::memory_order_acquire); stack != nullptr; stack = stack->next)
    {
        // The account read whole: no settlement between the reads of its root and its bytes.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const unsigned settlements = stack->settlements.load(std::memory_order_acquire);
            const AllocationRootReference* charged = stack->chargedRoot.load(std::memory_order_relaxed);
            const ptrdiff_t pending = stack->pendingBytes.load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (stack->settlements.load(std::memory_order_relaxed) != settlements)
                continue;
            bytes += charged == root ? pending : 0;
            break;
        }
    }
    return bytes;
}

size_t MemoryProfiler::GetRootStackCapacity() const
{
    const RootStack* stack = OwnStack();
    return stack != nullptr ? stack->capacity : 0;
}

void MemoryProfiler::ThreadCleanup()
{
    // The thread's own free slots go back to the shared list for the threads that stay.
    if (tRecords.generation == m_Generation && tRecords.head != nullptr)
    {
        AtomicNode* last = tRecords.head;
        while (AtomicNode* next = last->Next())
            last = next;
        m_FreeRecords.PushAll(tRecords.head, last);
        tRecords.head = nullptr;
    }
    HandOverFreedRecords();
    RootStack* stack = OwnStack();
    if (stack == nullptr)
        return;
    SettleAccount(*stack);
    tMemoryProfilerStack = MemoryProfilerThreadStack{m_Generation, nullptr};
    free_alloc_internal(stack->entries, kMemMemoryProfiler);
    stack->entries = nullptr;
    stack->owned.store(false, std::memory_order_release);
}

void MemoryProfiler::RegisterAllocation(void* block, MemLabelId label, const char* /*file*/, int /*line*/, size_t size,
                                        BaseAllocator* allocator)
{
    ProfilerAllocationHeader* header = allocator != nullptr ? allocator->GetProfilerHeader(block) : nullptr;
    if (header == nullptr)
        return;
    *header = nullptr;
    if (label.identifier == MemLabelIdentifier_MemoryProfiler)
        return;
    if (AllocationRootReference* root = label.rootReference)
        Attach(header, root, size);
    else if (!IsTempLabel(label))
        ChargeToCurrentRoot(header, size);
}

void MemoryProfiler::UnregisterAllocation(void* block, size_t size, MemLabelId label, BaseAllocator* allocator)
{
    if (block == nullptr || allocator == nullptr || label.identifier == MemLabelIdentifier_MemoryProfiler)
        return;
    if (ProfilerAllocationHeader* header = allocator->GetProfilerHeader(block))
        Detach(header, size);
}

__attribute__((always_inline)) inline AllocationRootReference* MemoryProfiler::MakeRoot(ProfilerAllocationHeader* header, size_t size,
                                                                                        size_t requestedSize, const char* areaName,
                                                                                        const char* objectName)
{
    Detach(header, size);
    void* memory = NewRootRecord();
    if (memory == nullptr)
        return nullptr;
    return StartRoot(memory, header, requestedSize, areaName, objectName, false);
}

__attribute__((always_inline)) inline AllocationRootReference* MemoryProfiler::StartRoot(void* memory, ProfilerAllocationHeader* header,
                                                                                         size_t requestedSize, const char* areaName,
                                                                                         const char* objectName, bool nameLasts)
{
    AllocationRootReference* root = new (memory) AllocationRootReference{
        {1}, {requestedSize}, areaName, nameLasts ? RootObjectName(objectName, RootObjectName::Lasting{}) : RootObjectName(objectName)};
    *header = root;
    SlotOf(root).uses.store(1, std::memory_order_release);
    return root;
}

void MemoryProfiler::RegisterRootAllocation(void* block, size_t size, BaseAllocator* allocator, const char* areaName,
                                            const char* objectName)
{
    ProfilerAllocationHeader* header = allocator != nullptr ? allocator->GetProfilerHeader(block) : nullptr;
    if (header != nullptr)
        MakeRoot(header, size, allocator->GetRequestedPtrSize(block), areaName, objectName);
}

__attribute__((always_inline)) inline bool MemoryProfiler::RegisterRootAllocationAndPushInline(ProfilerAllocationHeader* header, size_t size,
                                                                                                size_t requestedSize, const char* areaName,
                                                                                                const char* objectName)
{
    // The common case, which makes no call: a block without root, a record slot of the thread's
    // own, a name that lasts with the program, and a stack with room and no account to settle.
    RootStack* stack = OwnStack();
    if (__builtin_expect(*header != nullptr || tRecords.generation != m_Generation || tRecords.head == nullptr || stack == nullptr
                             || stack->chargedRoot.load(std::memory_order_relaxed) != nullptr || stack->top >= stack->capacity - 1
                             || objectName == nullptr || !RootObjectName::LastsWithTheProgram(objectName),
                         0))
        return RegisterRootAllocationAndPushOtherwise(header, size, requestedSize, areaName, objectName);
    stack->entries[++stack->top] = StartRoot(TakeThreadRecord(), header, requestedSize, areaName, objectName, true);
    return true;
}

bool MemoryProfiler::RegisterRootAllocationAndPush(ProfilerAllocationHeader* header, size_t size, size_t requestedSize, const char* areaName,
                                                   const char* objectName)
{
    return RegisterRootAllocationAndPushInline(header, size, requestedSize, areaName, objectName);
}

void* MemoryProfiler::MakeHeaderBlockRootAndPush(void* block, size_t size, const char* areaName, const char* objectName) noexcept
{
    if (RegisterRootAllocationAndPushInline(AllocationHeader::GetProfilerHeader(block), size, size, areaName, objectName))
        MemoryManager::NoteAllocationRootsPushed(1);
    return block;
}

bool MemoryProfiler::RegisterRootAllocationAndPushOtherwise(ProfilerAllocationHeader* header, size_t size, size_t requestedSize,
                                                            const char* areaName, const char* objectName)
{
    // A record that could not be made leaves the block without root, which is pushed as such.
    AllocationRootReference* root = MakeRoot(header, size, requestedSize, areaName, objectName);
    RootStack* stack = OwnStack();
    if (stack != nullptr && stack->chargedRoot.load(std::memory_order_relaxed) == nullptr && stack->top < stack->capacity - 1)
    {
        stack->entries[++stack->top] = root;
        return true;
    }
    return PushRoot(stack, root);
}

void MemoryProfiler::SetRootReference(ProfilerAllocationHeader* header, size_t size, AllocationRootReference* root)
{
    Detach(header, size);
    if (root != nullptr)
        Attach(header, root, size);
}

void MemoryProfiler::AcquireRoot(AllocationRootReference* root)
{
    root->referenceCount.fetch_add(1);
}

void MemoryProfiler::ReleaseRoot(AllocationRootReference* root)
{
    DropReferences(root, 1);
}

size_t MemoryProfiler::GetRootSize(const void* block) const
{
    BaseAllocator* allocator = block != nullptr ? GetMemoryManager().GetAllocatorContainingPtr(block) : nullptr;
    const ProfilerAllocationHeader* header = allocator != nullptr ? allocator->GetProfilerHeader(block) : nullptr;
    const AllocationRootReference* root = header != nullptr ? *header : nullptr;
    if (root == nullptr)
        return 0;
    // The root's own figure first: see SettleAccount.
    const size_t settled = root->accumulatedSize.load(std::memory_order_acquire);
    return settled + size_t(PendingBytes(root));
}

void MemoryProfiler::AddRelatedMemory(const void* object, size_t size)
{
    Mutex::AutoLock lock(m_Lock);
    m_RelatedMemory[object] += size;
}

void MemoryProfiler::RemoveRelatedMemory(const void* object, size_t size)
{
    Mutex::AutoLock lock(m_Lock);
    const RelatedMemoryMap::iterator found = m_RelatedMemory.find(object);
    if (found == m_RelatedMemory.end())
    {
        DebugStringToFile("Id not found in map", 0, "Runtime/Profiler/MemoryProfiler", 474, kLogModeError);
        return;
    }
    if (found->second <= size)
        m_RelatedMemory.erase(found);
    else
        found->second -= size;
}

size_t MemoryProfiler::GetRelatedMemorySize(const void* object) const
{
    Mutex::AutoLock lock(m_Lock);
    const RelatedMemoryMap::const_iterator found = m_RelatedMemory.find(object);
    return found != m_RelatedMemory.end() ? found->second : 0;
}

size_t MemoryProfiler::GetRootCount() const
{
    size_t count = 0;
    for (RecordChunk* chunk = m_Chunks.load(std::memory_order_acquire); chunk != nullptr; chunk = chunk->next)
    {
        for (const RecordSlot& slot : chunk->slots)
            count += slot.uses.load(std::memory_order_relaxed) != 0 ? 1 : 0;
    }
    return count;
}

void MemoryProfiler::GetRootsInformation(AllocationRootInformationList& roots) const
{
    // Chunks never overlap, so chunks in address order and each chunk's slots in order give the
    // records in address order.
    typedef stl_allocator<RecordChunk*, MemLabelIdentifier_MemoryProfiler, 16> ChunkAllocator;
    std::vector<RecordChunk*, ChunkAllocator> chunks((ChunkAllocator(kMemMemoryProfiler)));
    for (RecordChunk* chunk = m_Chunks.load(std::memory_order_acquire); chunk != nullptr; chunk = chunk->next)
        chunks.push_back(chunk);
    std::sort(chunks.begin(), chunks.end(), std::less<RecordChunk*>());
    for (RecordChunk* chunk : chunks)
    {
        for (RecordSlot& slot : chunk->slots)
        {
            if (!BeginVisit(slot))
                continue;
            const AllocationRootReference& root = *RecordIn(slot);
            const size_t settled = root.accumulatedSize.load(std::memory_order_acquire);
            const AllocationRootInformation information{root.areaName, root.objectName.c_str(), settled + size_t(PendingBytes(&root))};
            EndVisit(slot);
            roots.push_back(information);
        }
    }
}
