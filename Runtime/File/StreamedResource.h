#pragma once

// A byte range of a file that holds a resource's bulk data (audio samples, texture pixels),
// read later through the asynchronous read manager. Serialized as "m_Source" (string),
// "m_Offset" and "m_Size" (UInt64); the transfer lives with the serialization code.

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

struct StreamedResource
{
    StreamedResource() : m_Offset(0), m_Size(0) {}

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }

    TolvaStr m_Source;   // the path of the file that holds the bytes
    uint64_t m_Offset;
    uint64_t m_Size;
};
