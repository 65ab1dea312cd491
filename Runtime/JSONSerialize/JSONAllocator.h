#pragma once

#include <cstddef>

// The allocator of every JSON document tree, parser stack and text buffer: the calling thread's
// temporary memory (kMemTempAlloc), 16-byte aligned. It keeps no pool: each block is freed on
// its own, so a tree frees its nodes as they are destroyed.
class JSONAllocator
{
public:
    static const bool kNeedFree = true;

    void*       Malloc(size_t size);                                        // null for 0
    void*       Realloc(void* original, size_t originalSize, size_t newSize); // frees for newSize 0
    static void Free(void* pointer);
};
