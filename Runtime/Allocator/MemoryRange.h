#pragma once

#include <cstddef>
#include <cstdint>

// A piece of address space: size bytes from start (size 0: none).
struct MemoryRange
{
    uintptr_t start;
    size_t size;

    bool Contains(const void* pointer) const { return reinterpret_cast<uintptr_t>(pointer) - start < size; }
};
