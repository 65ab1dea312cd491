#pragma once

// The GI kit's allocator for tests: counts the blocks alive, so that a test sees everything the
// kit or the engine allocated through it freed again.

#include "External/Enlighten/GeoMemory.h"

#include <cstdlib>

class CountingKitAllocator : public Geo::IGeoMemoryAllocator
{
public:
    CountingKitAllocator()  { Geo::SetMemoryAllocator(this); }
    ~CountingKitAllocator() override { Geo::SetMemoryAllocator(nullptr); }

    void* AlignedMalloc(size_t size, size_t alignment, const char*) override
    {
        void* pointer = nullptr;
        if (posix_memalign(&pointer, alignment < sizeof(void*) ? sizeof(void*) : alignment, size == 0 ? 1 : size) != 0)
            return nullptr;
        ++live;
        return pointer;
    }
    void AlignedFree(void* pointer, const char*) override
    {
        --live;
        std::free(pointer);
    }

    int live = 0;
};
