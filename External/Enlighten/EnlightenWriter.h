#pragma once

// Lays out the kit's objects in the framing GI data files use (EnlightenObjects.h), for the bake
// tool and the tests.

#include "External/Enlighten/EnlightenObjects.h"

#include <cstdint>
#include <vector>

namespace Enlighten
{
struct BlockData
{
    uint16_t field0 = 0;
    uint16_t field1 = 0;
    std::vector<uint8_t> payload;
};

// Magic, the kind's version, the header (the kind's header size) and the blocks, as many as the
// kind has (missing ones written empty).
std::vector<uint8_t> WriteObject(ObjectKind kind, const void* header, const std::vector<BlockData>& blocks);
// A visibility data file: the length (32-bit) and the bytes.
std::vector<uint8_t> WriteVisibilityData(const std::vector<uint8_t>& data);
// Where block index (0-based) of a written object begins (its 8-byte header).
size_t BlockOffset(const std::vector<uint8_t>& object, ObjectKind kind, int index);

// A little-endian record's bytes appended to a payload.
template<class T>
void AppendRecord(std::vector<uint8_t>& payload, const T& value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    payload.insert(payload.end(), bytes, bytes + sizeof(T));
}
}
