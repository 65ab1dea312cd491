/*
 * Keeps the one table of allocation hooks that GetNavMeshAllocator hands out; SetNavMeshAllocator
 * overwrites it by value, so the caller's struct need not outlive the call.
 */
#include "Runtime/AI/Internal/NavMeshAlloc.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
void* Allocate(size_t size)        { return malloc_internal(size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__); }
void  Free(void* pointer)          { TOLVA_FREE(kMemAI, pointer); }
void* AllocateTemp(size_t size)    { return malloc_internal(size, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__); }
void  FreeTemp(void* pointer)      { TOLVA_FREE(kMemTempAlloc, pointer); }
void* Reallocate(void* pointer, size_t size)
{
    return realloc_internal(pointer, size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

// Kept apart from the active table, so the labelled hooks can still be restored after others have
// replaced them.
const NavMeshAllocator kLabelledHooks = {Allocate, Free, AllocateTemp, FreeTemp, Reallocate};
NavMeshAllocator gNavMeshAllocator = kLabelledHooks;
}

void SetNavMeshAllocator(const NavMeshAllocator* allocator)
{
    gNavMeshAllocator = allocator != nullptr ? *allocator : kLabelledHooks;
}

const NavMeshAllocator& GetNavMeshAllocator()
{
    return gNavMeshAllocator;
}
