#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

// A standard-library allocator straight over the C heap, for the allocators' own bookkeeping
// containers, which must not allocate through the memory manager they are part of. It is outside
// the fault injection of SystemMalloc; running out of memory for bookkeeping stops the process.
template <typename T>
struct SystemStlAllocator
{
    typedef T value_type;

    SystemStlAllocator() = default;
    template <typename U>
    SystemStlAllocator(const SystemStlAllocator<U>&) {}

    // Storage for n elements.
    T* allocate(size_t n)
    {
        void* storage = std::malloc(n * sizeof(T));
        if (storage == nullptr)
        {
            std::fputs("Out of memory for allocator bookkeeping\n", stderr);
            std::abort();
        }
        return static_cast<T*>(storage);
    }
    void deallocate(T* pointer, size_t) { std::free(pointer); }

    template <typename U>
    bool operator==(const SystemStlAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const SystemStlAllocator<U>&) const { return false; }
};
