#pragma once

// The kit's allocator: every object, payload and buffer of the kit comes from it. The engine
// installs its own (charging its GI memory label); until then the system's aligned allocation
// serves. The description names what a block is for.

#include <cstddef>

namespace Geo
{
class IGeoMemoryAllocator
{
public:
    virtual ~IGeoMemoryAllocator() {}
    virtual void* AlignedMalloc(size_t size, size_t alignment, const char* description) = 0;   // null when out of memory
    virtual void  AlignedFree(void* pointer, const char* description) = 0;                     // null is ignored
};

void                    SetMemoryAllocator(IGeoMemoryAllocator* allocator);     // null: the system's again
IGeoMemoryAllocator*    GetMemoryAllocator();
void*                   AlignedMalloc(size_t size, size_t alignment, const char* description);
void                    AlignedFree(void* pointer, const char* description);
}
