/*
 * Forwards the allocation-root operations to the memory profiler and finds a block's root word
 * through the allocator of its label. A push and its pop also move a count in MemoryManager by +1
 * and -1, so that count balances only when callers pop exactly the pushes that returned true.
 * Without a profiler no root is pushed, found or changed.
 */
#include "Runtime/Allocator/AllocationRoots.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Profiler/MemoryProfiler.h"

bool push_allocation_root(const void* block, BaseAllocator* allocator, bool force)
{
    MemoryProfiler* profiler = GetMemoryProfiler();
    if (profiler == nullptr || !profiler->PushAllocationRoot(block, allocator, force))
        return false;
    MemoryManager::NoteAllocationRootsPushed(1);
    return true;
}

void pop_allocation_root()
{
    if (MemoryProfiler* profiler = GetMemoryProfiler())
    {
        profiler->PopAllocationRoot();
        MemoryManager::NoteAllocationRootsPushed(-1);
    }
}

AllocationRootReference* get_current_allocation_root_reference_internal()
{
    MemoryProfiler* profiler = GetMemoryProfiler();
    return profiler != nullptr ? profiler->GetCurrentRootReference() : nullptr;
}

AllocationRootReference* get_root_reference(const void* block, MemLabelId label)
{
    if (GetMemoryProfiler() == nullptr)
        return nullptr;
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    // Null when the label has no allocator or its allocator keeps no root word; both read as "no
    // root".
    ProfilerAllocationHeader* header = allocator != nullptr ? allocator->GetProfilerHeader(block) : nullptr;
    return header != nullptr ? *header : nullptr;
}

void set_root_reference(void* block, size_t size, MemLabelId label, AllocationRootReference* root)
{
    MemoryProfiler* profiler = GetMemoryProfiler();
    BaseAllocator* allocator = profiler != nullptr ? GetMemoryManager().GetAllocator(label) : nullptr;
    ProfilerAllocationHeader* header = allocator != nullptr ? allocator->GetProfilerHeader(block) : nullptr;
    if (header != nullptr)
        profiler->SetRootReference(header, size, root);
}

void reassign_allocation_root(void* block, MemLabelId label, AllocationRootReference* root)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    // The requested size is what the roots' totals are kept in: a block asked for with 1000 bytes
    // moves 1000, even if its usable size is larger.
    if (allocator != nullptr)
        set_root_reference(block, allocator->GetRequestedPtrSize(block), label, root);
}

void assign_allocation_root(void* block, size_t size, MemLabelId label, const char* areaName, const char* objectName)
{
    if (MemoryProfiler* profiler = GetMemoryProfiler())
        profiler->RegisterRootAllocation(block, size, GetMemoryManager().GetAllocator(label), areaName, objectName);
}
