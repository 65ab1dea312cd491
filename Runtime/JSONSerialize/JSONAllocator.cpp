/*
 * Forwards each request to the temporary allocator; Realloc ignores the old size it is given, and
 * Free does nothing for a null pointer.
 */
#include "Runtime/JSONSerialize/JSONAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"

void* JSONAllocator::Malloc(size_t size)
{
    return size != 0 ? TOLVA_MALLOC(kMemTempAlloc, size) : nullptr;
}

void* JSONAllocator::Realloc(void* original, size_t, size_t newSize)
{
    return TOLVA_REALLOC(kMemTempAlloc, original, newSize);
}

void JSONAllocator::Free(void* pointer)
{
    if (pointer != nullptr)
        TOLVA_FREE(kMemTempAlloc, pointer);
}
