#pragma once

#include "External/FMOD/FMODTypes.h"

#include <cstddef>

namespace FMOD
{
// A block of the kit's, and how it is freed.
struct KitBlock
{
    void* data = nullptr;
    FMOD_MEMORY_FREECALLBACK free = nullptr;   // null: the C heap
};

// A zero-filled block of the memory type, through the callbacks of Memory_Initialize when they
// serve that type, else the C heap; data is null when it cannot be had.
KitBlock AllocateKitMemory(size_t size, unsigned int type, const char* source);
// The same block with its bytes as they come.
KitBlock AllocateKitMemoryUncleared(size_t size, unsigned int type, const char* source);
void     FreeKitMemory(KitBlock& block, unsigned int type, const char* source);
}
