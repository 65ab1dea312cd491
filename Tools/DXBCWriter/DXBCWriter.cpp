/*
 * Builds DXBC containers in memory, byte by byte. The chunk functions each return a code with its
 * data, and Container lays those out behind a header and an offset table. Offsets and the total
 * size are written as zeros first and patched once known; the checksum comes last because it
 * covers them. SubProgramData then puts a short prefix before a finished container.
 */
#include "Tools/DXBCWriter/DXBCWriter.h"

#include <cmath>
#include <cstring>

namespace dxbcwriter
{
namespace
{
// Appends the low byte first whatever the host's byte order: 0x11223344 becomes 44 33 22 11.
void Put(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Overwrites four bytes that must already exist; it does not grow the vector, so callers resize
// first.
void PutAt(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// c must be 1 to 31, since a shift by 32 is undefined for c = 0. The shift table holds 4 to 23.
uint32_t Rotate(uint32_t x, uint32_t c) { return (x << c) | (x >> (32 - c)); }

// The MD5 block function: 64 steps in four groups of 16, each group with its own mixing function,
// word order and row of shifts.
void Compress(uint32_t state[4], const uint8_t block[64])
{
    static const uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                        5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
                                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
                   (static_cast<uint32_t>(block[4 * i + 2]) << 16) | (static_cast<uint32_t>(block[4 * i + 3]) << 24);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (uint32_t i = 0; i < 64; ++i)
    {
        uint32_t f, g;
        // g picks the message word of the step. The later groups walk the 16 words in another
        // order: step 17 takes (5 x 17 + 1) % 16 = 6.
        if (i < 16) { f = (b & c) | (~b & d); g = i; }
        else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
        else if (i < 48) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
        else { f = c ^ (b | ~d); g = (7 * i) % 16; }
        // The step constants are computed instead of listed. The sine of a whole number of radians
        // above zero never reaches 1, so the product stays below 2^32 and fits.
        const uint32_t k = static_cast<uint32_t>(std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
        // f has to take in a before a is overwritten, and c has to take the old b before b
        // changes.
        f = f + a + k + words[g];
        a = d;
        d = c;
        c = b;
        b = b + Rotate(f, kShift[i]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}
}

// MD5 with its own ending: the bit count opens the last block and a second length word closes it,
// in place of MD5's 64-bit length at the end. For 100 bytes, 64 go through as a full block; the
// last block then holds 800, the other 36 bytes, 0x80, zeros and 201.
void Checksum(const uint8_t* data, size_t size, uint8_t digest[16])
{
    uint32_t state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    const size_t full = size - size % 64;
    for (size_t at = 0; at < full; at += 64)
        Compress(state, data + at);
    uint8_t tail[64] = {};
    size_t tailSize = size - full;
    std::memcpy(tail, data + full, tailSize);
    tail[tailSize++] = 0x80;
    // The last block has 64 - 8 = 56 bytes between its two length words. A remainder of 55 bytes
    // plus 0x80 just fits; with 56 the tail is compressed as a block of its own and the last block
    // carries the lengths alone.
    if (tailSize > 56)
    {
        Compress(state, tail);
        tailSize = 0;
    }
    uint8_t last[64] = {};
    const uint32_t bits = static_cast<uint32_t>(size * 8);
    const uint32_t end = static_cast<uint32_t>(size * 2) | 1u;
    std::memcpy(last, &bits, 4);
    std::memcpy(last + 4, tail, tailSize);
    std::memcpy(last + 60, &end, 4);
    Compress(state, last);
    std::memcpy(digest, state, 16);
}

Chunk SignatureChunk(const char fourCC[4], const std::vector<SignatureEntry>& entries, bool withStream)
{
    const uint32_t stride = withStream ? 32 : 24;
    Chunk chunk = {{fourCC[0], fourCC[1], fourCC[2], fourCC[3]}, {}};
    std::vector<uint8_t>& out = chunk.data;
    Put(out, static_cast<uint32_t>(entries.size()));
    Put(out, 8);
    // Names follow the entries, and this offset runs ahead of them, so the second loop must write
    // the names in the same order. With two 24-byte entries the first name is at 8 + 48 = 56; if
    // it is "POSITION", nine bytes with its zero, the next is at 65.
    uint32_t nameAt = 8 + stride * static_cast<uint32_t>(entries.size());
    for (const SignatureEntry& entry : entries)
    {
        if (withStream)
            Put(out, 0);
        Put(out, nameAt);
        Put(out, entry.semanticIndex);
        Put(out, entry.systemValue);
        Put(out, entry.componentType);
        Put(out, entry.reg);
        out.push_back(entry.mask);
        out.push_back(entry.readWriteMask);
        out.push_back(0);
        out.push_back(0);
        if (withStream)
            Put(out, 0);
        nameAt += static_cast<uint32_t>(entry.semanticName.size() + 1);
    }
    for (const SignatureEntry& entry : entries)
        out.insert(out.end(), entry.semanticName.c_str(), entry.semanticName.c_str() + entry.semanticName.size() + 1);
    // Fills up to whole words: one 24-byte entry named "POSITION" makes 8 + 24 + 9 = 41 bytes, so
    // three are added.
    while (out.size() % 4 != 0)
        out.push_back(0xAB);
    return chunk;
}

Chunk ProgramChunk(const char fourCC[4], uint32_t programType, uint32_t major, uint32_t minor, const std::vector<uint32_t>& extraTokens)
{
    Chunk chunk = {{fourCC[0], fourCC[1], fourCC[2], fourCC[3]}, {}};
    // Vertex 5.0 gives (1 << 16) | (5 << 4) | 0 = 0x00010050. The length after it counts words and
    // includes both of these.
    Put(chunk.data, (programType << 16) | (major << 4) | minor);
    Put(chunk.data, static_cast<uint32_t>(2 + extraTokens.size()));
    for (uint32_t token : extraTokens)
        Put(chunk.data, token);
    return chunk;
}

Chunk Level9Chunk(const std::vector<uint32_t>& tokens)
{
    Chunk chunk = {{'A', 'o', 'n', '9'}, {}};
    // Word 1 (4) plus word 3 (12) is 16: the stream starts right after the four header words.
    Put(chunk.data, 0);
    Put(chunk.data, 4);
    Put(chunk.data, static_cast<uint32_t>(tokens.size() * 4));
    Put(chunk.data, 12);
    for (uint32_t token : tokens)
        Put(chunk.data, token);
    return chunk;
}

// The data goes in unpadded and Container adds no padding either, so an odd size shifts the chunks
// after it off word alignment.
Chunk RawChunk(const char fourCC[4], const std::vector<uint8_t>& data)
{
    return Chunk{{fourCC[0], fourCC[1], fourCC[2], fourCC[3]}, data};
}

std::vector<uint8_t> Container(const std::vector<Chunk>& chunks)
{
    std::vector<uint8_t> out;
    out.insert(out.end(), {'D', 'X', 'B', 'C'});
    // Bytes 4 to 19 stay zero until the checksum is written there.
    out.resize(20, 0);
    Put(out, 1);
    Put(out, 0);
    Put(out, static_cast<uint32_t>(chunks.size()));
    const size_t offsets = out.size();
    // The table is reserved before the first chunk is appended, so that out.size() in the loop is
    // the chunk's final offset. With one chunk the table fills bytes 32 to 35 and the chunk starts
    // at 36.
    out.resize(out.size() + 4 * chunks.size(), 0);
    for (size_t i = 0; i < chunks.size(); ++i)
    {
        PutAt(out, offsets + 4 * i, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), chunks[i].fourCC, chunks[i].fourCC + 4);
        Put(out, static_cast<uint32_t>(chunks[i].data.size()));
        out.insert(out.end(), chunks[i].data.begin(), chunks[i].data.end());
    }
    // The size at byte 24 lies in the checksummed range, so it must be patched before the checksum
    // is taken.
    PutAt(out, 24, static_cast<uint32_t>(out.size()));
    Checksum(out.data() + 20, out.size() - 20, out.data() + 4);
    return out;
}

// The container starts at byte 1 for flag 0 and at byte 5 for any other flag.
std::vector<uint8_t> SubProgramData(uint8_t flag, const std::vector<uint8_t>& container)
{
    std::vector<uint8_t> out(1, flag);
    if (flag != 0)
        out.insert(out.end(), {0x11, 0x22, 0x33, 0x44});
    out.insert(out.end(), container.begin(), container.end());
    return out;
}
}
