/*
 * Routes allocations through one replaceable allocator, with a system one as the default.
 */
#include "External/Enlighten/GeoMemory.h"

#include <cstdlib>

namespace Geo
{
namespace
{
class SystemAllocator : public IGeoMemoryAllocator
{
public:
    void* AlignedMalloc(size_t size, size_t alignment, const char*) override
    {
        // posix_memalign rejects alignments smaller than a pointer, so a request for 4 is raised
        // to 8 on a 64-bit platform.
        if (alignment < sizeof(void*))
            alignment = sizeof(void*);
        void* pointer = nullptr;
        return posix_memalign(&pointer, alignment, size == 0 ? 1 : size) == 0 ? pointer : nullptr;
    }
    void AlignedFree(void* pointer, const char*) override { std::free(pointer); }
};

SystemAllocator gSystemAllocator;
IGeoMemoryAllocator* gAllocator = &gSystemAllocator;
}

void SetMemoryAllocator(IGeoMemoryAllocator* allocator)
{
    // Null restores the default, so gAllocator is never null. Blocks must be freed under the
    // allocator that made them.
    gAllocator = allocator != nullptr ? allocator : &gSystemAllocator;
}

IGeoMemoryAllocator* GetMemoryAllocator()
{
    return gAllocator;
}

void* AlignedMalloc(size_t size, size_t alignment, const char* description)
{
    return gAllocator->AlignedMalloc(size, alignment, description);
}

void AlignedFree(void* pointer, const char* description)
{
    if (pointer != nullptr)
        gAllocator->AlignedFree(pointer, description);
}
}
