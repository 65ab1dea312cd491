#pragma once

#include <cstddef>

// The five hooks every allocation of the navigation core goes through. Until other hooks are
// installed they are the engine's labelled ones: kMemAI for lasting memory and kMemTempAlloc for
// scratch memory, both 16-byte aligned. A hook answers null when the memory cannot be had.
struct NavMeshAllocator
{
    void* (*allocate)(size_t size);
    void  (*free)(void* pointer);
    void* (*allocateTemp)(size_t size);
    void  (*freeTemp)(void* pointer);
    void* (*reallocate)(void* pointer, size_t size);
};

void SetNavMeshAllocator(const NavMeshAllocator* allocator);   // null restores the labelled hooks
const NavMeshAllocator& GetNavMeshAllocator();
