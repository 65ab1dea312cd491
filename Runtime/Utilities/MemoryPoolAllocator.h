#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <cstddef>
#include <type_traits>

// The pooled allocator of node-based containers: single nodes come from one shared pool per node
// size, so inserting does not go to the general heap; larger requests go to kMemPoolAlloc. The
// pools are not locked: the containers that use them live on one thread (the main thread).

// The shared pool for blocks of this size: "mempoolalloc", bubbles of 0x8000 bytes under
// kMemPoolAlloc, made outside any allocation root and registered with the pools that live for the
// whole run (so it needs the start-up registry to have run).
MemoryPool* CreateStaticMemoryPool(int blockSize);

template<size_t BlockSize>
MemoryPool& StaticMemoryPoolOfSize()
{
    static MemoryPool* pool = CreateStaticMemoryPool(static_cast<int>(BlockSize));
    return *pool;
}

template<typename T>
class memory_pool_allocator
{
public:
    typedef T value_type;
    typedef std::true_type is_always_equal;
    template<typename U>
    struct rebind
    {
        typedef memory_pool_allocator<U> other;
    };

    memory_pool_allocator() = default;
    template<typename U>
    memory_pool_allocator(const memory_pool_allocator<U>&) {}

    T* allocate(size_t n)
    {
        if (n == 1)
            return static_cast<T*>(StaticMemoryPoolOfSize<sizeof(T)>().Allocate());
        return static_cast<T*>(malloc_internal(n * sizeof(T), alignof(T), kMemPoolAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(T* pointer, size_t n)
    {
        if (n == 1)
            StaticMemoryPoolOfSize<sizeof(T)>().Deallocate(pointer);
        else
            free_alloc_internal(pointer, kMemPoolAlloc);
    }

    template<typename U>
    bool operator==(const memory_pool_allocator<U>&) const { return true; }
    template<typename U>
    bool operator!=(const memory_pool_allocator<U>&) const { return false; }
};
