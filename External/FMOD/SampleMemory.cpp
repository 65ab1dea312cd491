/*
 * Hands out and takes back memory blocks, through the callbacks last given to Memory_Initialize or
 * from the C heap. Each block carries the free callback that matches its allocation, so a block
 * taken before the callbacks change still goes back the way it came.
 */
#include "External/FMOD/SampleMemory.h"

#include "External/FMOD/FMODSystem.h"

#include <cstdlib>
#include <cstring>

namespace FMOD
{
namespace
{
FMOD_MEMORY_ALLOCCALLBACK gAlloc = nullptr;
FMOD_MEMORY_FREECALLBACK gFree = nullptr;
unsigned int gTypes = 0;
}

FMOD_RESULT Memory_Initialize(void*, int, FMOD_MEMORY_ALLOCCALLBACK alloc, FMOD_MEMORY_REALLOCCALLBACK, FMOD_MEMORY_FREECALLBACK free, unsigned int memoryTypeFlags)
{
    // Both callbacks or neither, since a block must be freed by the partner of what allocated it.
    if ((alloc == nullptr) != (free == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    gAlloc = alloc;
    gFree = free;
    gTypes = memoryTypeFlags;
    return FMOD_OK;
}

KitBlock AllocateKitMemoryUncleared(size_t size, unsigned int type, const char* source)
{
    KitBlock block;
    // The upper bound keeps the cast to unsigned below from dropping high bits.
    if (size == 0 || size > 0xFFFFFFF0u)
        return block;
    // Normal memory has no bit of its own: the callbacks serve it when they serve every type.
    const bool served = type == FMOD_MEMORY_NORMAL ? gTypes == FMOD_MEMORY_ALL : (gTypes & type) != 0;
    const bool callbacks = gAlloc != nullptr && served;
    block.data = callbacks ? gAlloc(unsigned(size), type, source) : std::malloc(size);
    if (block.data != nullptr)
        block.free = callbacks ? gFree : nullptr;
    return block;
}

KitBlock AllocateKitMemory(size_t size, unsigned int type, const char* source)
{
    KitBlock block = AllocateKitMemoryUncleared(size, type, source);
    if (block.data != nullptr)
        std::memset(block.data, 0, size);
    return block;
}

void FreeKitMemory(KitBlock& block, unsigned int type, const char* source)
{
    if (block.data == nullptr)
        return;
    if (block.free != nullptr)
        block.free(block.data, type, source);
    else
        std::free(block.data);
    // The reset makes a second free of the same KitBlock do nothing.
    block = KitBlock();
}
}
