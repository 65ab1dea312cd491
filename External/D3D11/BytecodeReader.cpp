/*
 * Parses DXBC containers and the signature chunks inside them without copying the container. A
 * lookup first validates the whole container, then walks its offset table and hands back a chunk
 * that points into the caller's bytes, so those must outlive it. Signature parsing takes such a
 * chunk and checks its inner offsets against the chunk's own size.
 */
#include "External/D3D11/BytecodeReader.h"

#include <cstring>

namespace
{
uint32_t ReadWord(const uint8_t* bytes)
{
    uint32_t value;
    // Copying avoids an unaligned read, since chunk offsets need not be multiples of 4.
    std::memcpy(&value, bytes, 4);
    return value;
}

const uint32_t kContainerMagic = MakeFourCC('D', 'X', 'B', 'C');
const size_t kHeaderSize = 32;
}

bool IsWellFormedContainer(const void* bytecode, size_t length)
{
    if (bytecode == nullptr || length < kHeaderSize)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(bytecode);
    if (ReadWord(bytes) != kContainerMagic || ReadWord(bytes + 20) != 1)
        return false;
    const uint32_t total = ReadWord(bytes + 24);
    const uint32_t count = ReadWord(bytes + 28);
    // The lower bound comes first because the subtraction would otherwise wrap. A total of 40
    // leaves room for two offsets.
    if (total < kHeaderSize || total > length || count > (total - kHeaderSize) / 4)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Held in 64 bits so that adding 8 to an offset near 2^32 cannot wrap past the check.
        const uint64_t offset = ReadWord(bytes + kHeaderSize + 4 * i);
        if (offset + 8 > total)
            return false;
        if (offset + 8 + ReadWord(bytes + offset + 4) > total)
            return false;
    }
    return true;
}

bool FindContainerChunk(const void* bytecode, size_t length, uint32_t fourCC, BytecodeChunk& chunk)
{
    if (!IsWellFormedContainer(bytecode, length))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(bytecode);
    const uint32_t count = ReadWord(bytes + 28);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = ReadWord(bytes + kHeaderSize + 4 * i);
        if (ReadWord(bytes + offset) == fourCC)
        {
            chunk.fourCC = fourCC;
            chunk.size = ReadWord(bytes + offset + 4);
            chunk.data = bytes + offset + 8;
            return true;
        }
    }
    return false;
}

bool ReadSignature(const BytecodeChunk& chunk, std::vector<SignatureElement>& elements)
{
    elements.clear();
    if (chunk.size < 8)
        return false;
    // Any other code is read as 24-byte elements.
    const bool withStream = chunk.fourCC == MakeFourCC('I', 'S', 'G', '1') || chunk.fourCC == MakeFourCC('O', 'S', 'G', '1');
    const uint32_t stride = withStream ? 32 : 24;
    const uint32_t count = ReadWord(chunk.data);
    const uint64_t firstElement = ReadWord(chunk.data + 4);
    if (firstElement + static_cast<uint64_t>(count) * stride > chunk.size)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Skipping the leading stream word gives both layouts the same field offsets.
        const uint8_t* element = chunk.data + firstElement + i * stride + (withStream ? 4 : 0);
        const uint32_t nameOffset = ReadWord(element);
        if (nameOffset >= chunk.size)
            return false;
        // The name must end inside the chunk, because the assign below reads up to the terminator.
        const void* end = std::memchr(chunk.data + nameOffset, 0, chunk.size - nameOffset);
        // Elements already read stay in the vector on failure.
        if (end == nullptr)
            return false;
        SignatureElement read;
        read.semanticName.assign(reinterpret_cast<const char*>(chunk.data + nameOffset));
        read.semanticIndex = ReadWord(element + 4);
        read.systemValue = ReadWord(element + 8);
        read.componentType = ReadWord(element + 12);
        read.reg = ReadWord(element + 16);
        read.mask = element[20];
        read.readWriteMask = element[21];
        elements.push_back(read);
    }
    return true;
}
