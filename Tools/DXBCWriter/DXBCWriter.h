#pragma once

// Program containers for test fixtures: "DXBC", the checksum over bytes 20 to the end, version 1,
// the total size, the chunk count and offsets, then each chunk as its code, size and data.

#include <cstdint>
#include <string>
#include <vector>

namespace dxbcwriter
{
struct Chunk
{
    char fourCC[4];
    std::vector<uint8_t> data;
};

struct SignatureEntry
{
    std::string semanticName;
    uint32_t semanticIndex = 0;
    uint32_t systemValue = 0;      // 0 none, 1 position, 6 vertex id, ...
    uint32_t componentType = 3;    // 1 uint, 2 sint, 3 float
    uint32_t reg = 0;
    uint8_t mask = 0xF;
    uint8_t readWriteMask = 0xF;
};

// "ISGN"/"OSGN" (24-byte entries) or, with withStream, "ISG1"/"OSG1" (32-byte entries, stream 0).
Chunk SignatureChunk(const char fourCC[4], const std::vector<SignatureEntry>& entries, bool withStream = false);
// A program chunk ("SHEX" or "SHDR") of a version token (program type: 0 pixel, 1 vertex,
// 2 geometry, 3 hull, 4 domain, 5 compute) and a length token, followed by the extra tokens.
Chunk ProgramChunk(const char fourCC[4], uint32_t programType, uint32_t major, uint32_t minor,
                   const std::vector<uint32_t>& extraTokens = {});
// An "Aon9" chunk holding a level-9 token stream: data words 0 and 1 as given, word 2 the stream
// length, word 3 the byte offset of the stream from word 1's value; the stream follows word 3.
Chunk Level9Chunk(const std::vector<uint32_t>& tokens);
Chunk RawChunk(const char fourCC[4], const std::vector<uint8_t>& data);

std::vector<uint8_t> Container(const std::vector<Chunk>& chunks);
// The container checksum over data (the bytes from offset 20 on).
void Checksum(const uint8_t* data, size_t size, uint8_t digest[16]);
// A sub-program as the device receives it: the flag byte (and four bytes when non-zero), then
// the container.
std::vector<uint8_t> SubProgramData(uint8_t flag, const std::vector<uint8_t>& container);
}
