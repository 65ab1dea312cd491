/*
 * Gets, grows and frees the raw blocks behind dynamic_array, which keeps the pointer, size and
 * capacity itself.
 */
#include "Runtime/Utilities/dynamic_array.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace dynamic_array_detail
{
namespace
{
__attribute__((noinline)) void* ReallocateOrCopy(void* data, size_t usedBytes, size_t newBytes, size_t alignment, MemLabelId label, bool owned)
{
    if (owned)
        return realloc_internal(data, newBytes, alignment, label, kAllocateOptionNone, "Runtime/Utilities/dynamic_array", 383);
    // The fixed name and number tell the allocation log that this block is a copy of viewed
    // memory; the tests compare them.
    void* storage = malloc_internal(newBytes, alignment, label, kAllocateOptionNone, "Runtime/Utilities/dynamic_array", 366);
    // A failed allocation copies nothing, and an empty view never hands memcpy its possibly null
    // pointer.
    if (storage != nullptr && usedBytes != 0)
        std::memcpy(storage, data, usedBytes);
    return storage;
}
}

// Every path a tail call: a first block goes straight to the allocation's short paths.
void* Reallocate(void* data, size_t usedBytes, size_t newBytes, size_t alignment, MemLabelId label, bool owned)
{
    if (owned && data == nullptr && alignment <= kShortPathKnownAlignment)
        return AllocateAlignedLabelled(newBytes, label, kAllocateOptionNone, "Runtime/Utilities/dynamic_array", 383);
    return ReallocateOrCopy(data, usedBytes, newBytes, alignment, label, owned);
}

void Free(void* data, MemLabelId label)
{
    free_alloc_internal(data, label);
}
}
