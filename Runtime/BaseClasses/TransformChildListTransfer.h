#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/DoubleEndedArray.h"

// A transform's children are stored as a dynamic_array of them is: a "vector", its 32-bit count
// then the elements, read in place.
template<class T, size_t Alignment>
struct SerializeTraits<DoubleEndedArray<T, Alignment>> : SerializeContainerTraits<DoubleEndedArray<T, Alignment>, T>
{
    static const char*  GetTypeString()     { return "vector"; }
    static constexpr bool kContiguous = true;
    // Sizes the array for count stored elements; one that has no storage yet takes label, so a
    // reader charges it to the object being read. Elements to be overwritten whole are left as
    // they are; others are value-initialised.
    static void ResizeForRead(DoubleEndedArray<T, Alignment>& data, size_t count, MemLabelId label, bool overwritten)
    {
        if (data.data() == nullptr)
        {
            DoubleEndedArray<T, Alignment> labelled(label);
            data.swap(labelled);
        }
        if (overwritten)
            data.resize_uninitialized(count);
        else
            data.resize_initialized(count);
    }
};
