#pragma once

// Program containers ("DXBC"): the checksum, chunk lookup, building a container from chunks and
// the partial-precision patch of level-9 programs. Containers come from asset files: every
// offset and size in them is checked against the data before it is read.
//
// Layout (little-endian words): "DXBC", 16-byte checksum of bytes 20 to the end, 1, total size,
// chunk count, one offset per chunk; each chunk is its code, its data size and its data.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t MakeDXBCFourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// MD5's state and compression over data, with the container's own last block.
void ComputeDXBCChecksum(const uint8_t* data, size_t size, uint8_t digest[16]);
// At least the 32-byte header, the magic, a total size within size, and every chunk inside it.
bool IsValidDXBCContainer(const uint8_t* container, size_t size);
// The header (code, then size) of the first chunk with the code; null when the container is not
// valid or has none.
const uint8_t* FindDXBCChunk(const uint8_t* container, size_t size, uint32_t fourCC);
// A new container of the chunks (each given by its header, the data following), checksummed.
void BuildDXBCContainer(const uint8_t* const chunks[], int count, dynamic_array<uint8_t>& out);
// Clears the partial-precision result modifier in the level-9 program of the "Aon9" chunk and
// re-signs the container; false when there is no such chunk or it holds no program. A token
// stream running past the chunk end stops the walk there.
bool PatchLevel9PartialPrecision(dynamic_array<uint8_t>& bytecode);
