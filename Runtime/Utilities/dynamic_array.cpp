#include "Runtime/Utilities/dynamic_array.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace dynamic_array_detail
{
void* Reallocate(void* data, size_t usedBytes, size_t newBytes, size_t alignment, MemLabelId label, bool owned)
{
    if (owned)
        return realloc_internal(data, newBytes, alignment, label, kAllocateOptionNone, "Runtime/Utilities/dynamic_array", 383);
    void* storage = malloc_internal(newBytes, alignment, label, kAllocateOptionNone, "Runtime/Utilities/dynamic_array", 366);
    if (storage != nullptr && usedBytes != 0)
        std::memcpy(storage, data, usedBytes);
    return storage;
}

void Free(void* data, MemLabelId label)
{
    free_alloc_internal(data, label);
}
}
