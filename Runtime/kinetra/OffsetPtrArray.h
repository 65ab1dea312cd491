#pragma once

#include "Runtime/Serialize/OffsetPtr.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

namespace kinetra
{
// An array of count offset pointers to the given records (null entries stay null) in array;
// true for count 0 (the array stays null), false when the allocator fails.
template<class T>
bool PointAt(uint32_t count, T* const* records, OffsetPtr<OffsetPtr<T>>& array, RuntimeAllocator& allocator)
{
    if (count == 0)
        return true;
    OffsetPtr<T>* pointers = AllocateArray<OffsetPtr<T>>(allocator, count);
    if (pointers == nullptr)
        return false;
    for (uint32_t i = 0; records != nullptr && i < count; ++i)
        pointers[i].Set(records[i]);
    array.Set(pointers);
    return true;
}
}
