#include "Runtime/Profiler/MemoryProfiler.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SystemAllocation.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstddef>
#include <new>

std::atomic<MemoryProfiler*> gMemoryProfiler{nullptr};

namespace
{
const size_t kInitialRootStackCapacity = 10;
const size_t kRecordsPerChunk = 256;

// One record's room behind the free list's node. The node is touched only by the list, the record
// only by its user: a thread still reading the link of a slot another thread has just taken
// never meets the record being written.
struct alignas(16) RecordSlot
{
    AtomicNode node;
    alignas(16) unsigned char record[sizeof(AllocationRootReference)];
};
static_assert(alignof(AllocationRootReference) <= 16, "a slot holds a record");

AllocationRootReference* RecordIn(RecordSlot& slot) { return reinterpret_cast<AllocationRootReference*>(slot.record); }
RecordSlot& SlotOf(AllocationRootReference* record)
{
    return *reinterpret_cast<RecordSlot*>(reinterpret_cast<unsigned char*>(record) - offsetof(RecordSlot, record));
}
}

struct MemoryProfiler::RecordChunk
{
    RecordChunk* next;
    RecordSlot slots[kRecordsPerChunk];
};

struct MemoryProfiler::RootStack
{
    AllocationRootReference** entries; // entries[0] is the null bottom
    size_t capacity;
    size_t top;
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

MemoryProfiler::MemoryProfiler()
    : m_Chunks(nullptr)
    , m_Roots(nullptr)
    , m_RootCount(0)
    , m_RelatedMemory(RelatedMemoryMap::allocator_type(kMemMemoryProfiler))
{
}

// Root records still held by live blocks stay allocated: those blocks keep pointing at them, so
// the chunks are freed only when no root is left.
MemoryProfiler::~MemoryProfiler()
{
    ThreadCleanup();
    if (m_RootCount != 0)
        return;
    while (m_Chunks != nullptr)
    {
        RecordChunk* next = m_Chunks->next;
        free_alloc_internal(m_Chunks, kMemMemoryProfiler);
        m_Chunks = next;
    }
}

AllocationRootReference* MemoryProfiler::NewRootRecord()
{
    if (AtomicNode* node = m_FreeRecords.Pop())
        return RecordIn(*reinterpret_cast<RecordSlot*>(node));
    RecordChunk* chunk = static_cast<RecordChunk*>(malloc_internal(sizeof(RecordChunk), alignof(RecordChunk), kMemMemoryProfiler, 0, __FILE__, __LINE__));
    if (chunk == nullptr)
        return nullptr;
    // The first slot serves this call, the rest join the free list in one step.
    for (size_t i = 1; i + 1 < kRecordsPerChunk; ++i)
        chunk->slots[i].node.SetNext(&chunk->slots[i + 1].node);
    m_FreeRecords.PushAll(&chunk->slots[1].node, &chunk->slots[kRecordsPerChunk - 1].node);
    {
        Mutex::AutoLock lock(m_Lock);
        chunk->next = m_Chunks;
        m_Chunks = chunk;
    }
    return RecordIn(chunk->slots[0]);
}

void MemoryProfiler::FreeRootRecord(AllocationRootReference* record)
{
    m_FreeRecords.Push(&SlotOf(record).node);
}

MemoryProfiler::RootStack* MemoryProfiler::GetOrCreateStack()
{
    RootStack* stack = static_cast<RootStack*>(m_ThreadStack.GetValue());
    if (stack != nullptr)
        return stack;
    stack = static_cast<RootStack*>(malloc_internal(sizeof(RootStack), 16, kMemMemoryProfiler, 0, __FILE__, __LINE__));
    AllocationRootReference** entries = static_cast<AllocationRootReference**>(
        malloc_internal(kInitialRootStackCapacity * sizeof(AllocationRootReference*), 16, kMemMemoryProfiler, 0, __FILE__, __LINE__));
    if (stack == nullptr || entries == nullptr)
    {
        free_alloc_internal(stack, kMemMemoryProfiler);
        free_alloc_internal(entries, kMemMemoryProfiler);
        return nullptr;
    }
    entries[0] = nullptr;
    stack->entries = entries;
    stack->capacity = kInitialRootStackCapacity;
    stack->top = 0;
    m_ThreadStack.SetValue(stack);
    return stack;
}

bool MemoryProfiler::PushAllocationRoot(const void* block, BaseAllocator* allocator, bool force)
{
    RootStack* stack = static_cast<RootStack*>(m_ThreadStack.GetValue());
    if (stack == nullptr)
    {
        if (block == nullptr)
            return false;
        stack = GetOrCreateStack();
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

void MemoryProfiler::PopAllocationRoot()
{
    RootStack* stack = static_cast<RootStack*>(m_ThreadStack.GetValue());
    if (stack != nullptr)
        --stack->top;
}

AllocationRootReference* MemoryProfiler::GetCurrentRootReference() const
{
    const RootStack* stack = static_cast<const RootStack*>(m_ThreadStack.GetValue());
    return stack != nullptr ? stack->entries[stack->top] : nullptr;
}

void MemoryProfiler::ThreadCleanup()
{
    RootStack* stack = static_cast<RootStack*>(m_ThreadStack.GetValue());
    if (stack == nullptr)
        return;
    m_ThreadStack.SetValue(nullptr);
    free_alloc_internal(stack->entries, kMemMemoryProfiler);
    free_alloc_internal(stack, kMemMemoryProfiler);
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
    AllocationRootReference* root = label.rootReference;
    if (root == nullptr && !IsTempLabel(label))
        root = GetCurrentRootReference();
    if (root != nullptr)
        Attach(header, root, size);
}

void MemoryProfiler::UnregisterAllocation(void* block, size_t size, MemLabelId label, BaseAllocator* allocator)
{
    if (block == nullptr || allocator == nullptr || label.identifier == MemLabelIdentifier_MemoryProfiler)
        return;
    if (ProfilerAllocationHeader* header = allocator->GetProfilerHeader(block))
        Detach(header, size);
}

void MemoryProfiler::RegisterRootAllocation(void* block, size_t size, BaseAllocator* allocator, const char* areaName,
                                            const char* objectName)
{
    ProfilerAllocationHeader* header = allocator != nullptr ? allocator->GetProfilerHeader(block) : nullptr;
    if (header == nullptr)
        return;
    Detach(header, size);
    void* memory = NewRootRecord();
    if (memory == nullptr)
        return;
    AllocationRootReference* root = new (memory) AllocationRootReference{
        {1}, {allocator->GetRequestedPtrSize(block)}, areaName,
        MemoryProfilerString(objectName != nullptr ? objectName : "", MemoryProfilerString::allocator_type(kMemMemoryProfiler)),
        nullptr, nullptr};
    *header = root;

    Mutex::AutoLock lock(m_Lock);
    root->next = m_Roots;
    if (m_Roots != nullptr)
        m_Roots->prev = root;
    m_Roots = root;
    ++m_RootCount;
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
    if (root->referenceCount.fetch_sub(1) != 1)
        return;
    {
        Mutex::AutoLock lock(m_Lock);
        (root->prev != nullptr ? root->prev->next : m_Roots) = root->next;
        if (root->next != nullptr)
            root->next->prev = root->prev;
        --m_RootCount;
    }
    root->~AllocationRootReference();
    FreeRootRecord(root);
}

void MemoryProfiler::Attach(ProfilerAllocationHeader* header, AllocationRootReference* root, size_t size)
{
    root->referenceCount.fetch_add(1);
    root->accumulatedSize.fetch_add(size);
    *header = root;
}

void MemoryProfiler::Detach(ProfilerAllocationHeader* header, size_t size)
{
    AllocationRootReference* root = *header;
    if (root == nullptr)
        return;
    *header = nullptr;
    root->accumulatedSize.fetch_sub(size);
    ReleaseRoot(root);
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
    Mutex::AutoLock lock(m_Lock);
    return m_RootCount;
}
