#pragma once

#include <cstddef>

// The allocator of the JSON parser's stack, its text buffers and the chunks a document tree
// carves its nodes from: the calling thread's temporary memory (kMemTempAlloc), 16-byte
// aligned. It keeps no pool itself: each block is freed on its own.
class JSONAllocator
{
public:
    static const bool kNeedFree = true;

    void*       Malloc(size_t size);                                        // null for 0
    void*       Realloc(void* original, size_t originalSize, size_t newSize); // frees for newSize 0
    static void Free(void* pointer);
};
