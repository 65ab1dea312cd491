/*
 * Builds object files in memory by appending records one after another, and finds blocks again by
 * walking the lengths it wrote.
 */
#include "External/Enlighten/EnlightenWriter.h"

#include <cstring>

namespace Enlighten
{
// Reads the kind's full header size from header, so the caller must supply that many bytes. Blocks
// beyond the kind's count are dropped.
std::vector<uint8_t> WriteObject(ObjectKind kind, const void* header, const std::vector<BlockData>& blocks)
{
    const ObjectFormat& format = GetObjectFormat(kind);
    std::vector<uint8_t> bytes;
    AppendRecord(bytes, uint32_t(kObjectMagic));
    AppendRecord(bytes, format.version);
    const uint8_t* headerBytes = static_cast<const uint8_t*>(header);
    bytes.insert(bytes.end(), headerBytes, headerBytes + format.headerBytes);
    for (int i = 0; i < format.blockCount; ++i)
    {
        // A named object, so the reference below can bind to it without copying a payload.
        const BlockData empty;
        const BlockData& block = size_t(i) < blocks.size() ? blocks[i] : empty;
        AppendRecord(bytes, block.field0);
        AppendRecord(bytes, block.field1);
        AppendRecord(bytes, int32_t(block.payload.size()));
        bytes.insert(bytes.end(), block.payload.begin(), block.payload.end());
    }
    return bytes;
}

std::vector<uint8_t> WriteVisibilityData(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes;
    AppendRecord(bytes, uint32_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// Skips 8 bytes of magic and version, the header, then 8 bytes plus payload per block: a 12-byte
// payload moves the offset by 20. On a cut-off object it stops early and returns the offset
// reached.
size_t BlockOffset(const std::vector<uint8_t>& object, ObjectKind kind, int index)
{
    size_t offset = 8 + GetObjectFormat(kind).headerBytes;
    for (int i = 0; i < index && offset + 8 <= object.size(); ++i)
    {
        int32_t length;
        std::memcpy(&length, &object[offset + 4], 4);
        offset += 8 + size_t(length > 0 ? length : 0);
    }
    return offset;
}
}
