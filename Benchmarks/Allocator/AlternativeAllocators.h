#pragma once

// Other general-purpose allocators a user would pick, loaded beside the process's own malloc
// (never replacing it) so that one benchmark program measures them side by side.

#include <cstddef>

struct AlternativeAllocator
{
    const char* name;
    void* (*allocate)(size_t size);
    void (*release)(void* block);
};

// The allocator of that library, or null when the library cannot be loaded on this machine.
const AlternativeAllocator* GetMimalloc();
const AlternativeAllocator* GetJemalloc();
