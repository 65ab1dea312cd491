#pragma once

// How the runtime reads the program containers it is given: every offset and size is checked
// against the data before it is used.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BytecodeChunk
{
    uint32_t fourCC;
    const uint8_t* data;   // the chunk's bytes after its 8-byte header
    uint32_t size;
};

// A well-formed container: magic "DXBC", version 1, total size within the length, every chunk
// header and body inside it.
bool IsWellFormedContainer(const void* bytecode, size_t length);
// The first chunk of that code in a well-formed container; false when there is none.
bool FindContainerChunk(const void* bytecode, size_t length, uint32_t fourCC, BytecodeChunk& chunk);

constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// One element of an input or output signature.
struct SignatureElement
{
    std::string semanticName;
    uint32_t semanticIndex;
    uint32_t systemValue;      // 0 for none
    uint32_t componentType;    // 1 uint, 2 sint, 3 float
    uint32_t reg;
    uint8_t mask;
    uint8_t readWriteMask;
};

// The elements of a signature chunk ("ISGN"/"OSGN": 24-byte elements; "ISG1"/"OSG1": 32-byte
// ones with the stream first); false when an element or name lies outside the chunk.
bool ReadSignature(const BytecodeChunk& chunk, std::vector<SignatureElement>& elements);
