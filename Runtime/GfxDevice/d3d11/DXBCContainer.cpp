/*
 * Checks, searches, builds and re-signs program containers held in plain byte arrays. A lookup
 * first validates the header and the whole chunk table, so the code after it follows stored
 * offsets without testing them again. Building and patching both end by signing, since the digest
 * covers the bytes from 20 on and a later write there would leave it stale. The checksum runs over
 * the whole 64-byte blocks first, then over one or two closing blocks in the container's own
 * layout.
 */
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"

#include <cstring>

namespace
{
const size_t kDXBCHeaderSize = 32;
const uint32_t kDXBCMagic = MakeDXBCFourCC('D', 'X', 'B', 'C');

// Goes through memcpy because a chunk offset need not be a multiple of four. The word is taken in
// the processor's byte order, so the little-endian layout relies on a little-endian host.
uint32_t LoadWord(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

void StoreWord(uint8_t* bytes, uint32_t value)
{
    std::memcpy(bytes, &value, 4);
}

// c must stay between 1 and 31, as a shift by 32 is undefined; the shift table below holds 4 to
// 23.
uint32_t RotateLeft(uint32_t x, uint32_t c)
{
    return (x << c) | (x >> (32 - c));
}

// The MD5 compression function (RFC 1321) over one 64-byte block.
void CompressBlock(uint32_t state[4], const uint8_t block[64])
{
    static const uint32_t kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    static const uint32_t kSines[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = LoadWord(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (uint32_t i = 0; i < 64; ++i)
    {
        // g picks the message word, in a different order each round: i = 17 gives 86 % 16 = 6, i =
        // 33 gives 104 % 16 = 8 and i = 49 gives 343 % 16 = 7.
        uint32_t f, g;
        switch (i / 16)
        {
            case 0: f = (b & c) | (~b & d); g = i; break;
            case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
            case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
            default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        const uint32_t sum = f + a + kSines[i] + words[g];
        a = d;
        d = c;
        c = b;
        b = b + RotateLeft(sum, kShifts[i / 16][i % 4]);
    }
    // Adding to the old state instead of replacing it chains the blocks, so they must be
    // compressed in data order.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// size must be at least 20, or the subtraction wraps. The digest lands in bytes 4 to 19, outside
// the range it is computed from, so signing twice gives the same bytes.
void SignContainer(uint8_t* container, size_t size)
{
    ComputeDXBCChecksum(container + 20, size - 20, container + 4);
}
}

void ComputeDXBCChecksum(const uint8_t* data, size_t size, uint8_t digest[16])
{
    uint32_t state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    const size_t tailSize = size % 64;
    for (size_t at = 0; at + 64 <= size; at += 64)
        CompressBlock(state, data + at);
    uint8_t tail[64] = {};
    // With no tail, data may be null (an empty input), and memcpy must not be given a null pointer
    // even for zero bytes.
    if (tailSize > 0)
        std::memcpy(tail, data + size - tailSize, tailSize);
    tail[tailSize] = 0x80;
    size_t lastTail = tailSize + 1;
    // The closing block keeps its first and last words for lengths, which leaves 56 bytes for the
    // tail and its 0x80 mark. A 55-byte tail just fits; from 56 on, the tail gets a zero-padded
    // block of its own and the closing block carries only the lengths.
    if (tailSize >= 56)
    {
        CompressBlock(state, tail);
        lastTail = 0;
    }
    uint8_t last[64] = {};
    // For 100 bytes, the tail is 36 bytes, this word is 800 and the last one is 201.
    StoreWord(last, static_cast<uint32_t>(size * 8));
    std::memcpy(last + 4, tail, lastTail);
    StoreWord(last + 60, static_cast<uint32_t>(size * 2) | 1u);
    CompressBlock(state, last);
    for (int i = 0; i < 4; ++i)
        StoreWord(digest + 4 * i, state[i]);
}

bool IsValidDXBCContainer(const uint8_t* container, size_t size)
{
    if (container == nullptr || size < kDXBCHeaderSize || LoadWord(container) != kDXBCMagic)
        return false;
    // Held in 64 bits so that the sums below cannot wrap, whatever 32-bit values the container
    // stores.
    const uint64_t total = LoadWord(container + 24);
    const uint64_t count = LoadWord(container + 28);
    if (total < kDXBCHeaderSize || total > size || kDXBCHeaderSize + 4 * count > total)
        return false;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint64_t offset = LoadWord(container + kDXBCHeaderSize + 4 * i);
        // The first test must come first: it proves that the chunk's size word lies inside the
        // container before the second one reads it.
        if (offset + 8 > total || offset + 8 + LoadWord(container + offset + 4) > total)
            return false;
    }
    return true;
}

const uint8_t* FindDXBCChunk(const uint8_t* container, size_t size, uint32_t fourCC)
{
    if (!IsValidDXBCContainer(container, size))
        return nullptr;
    const uint32_t count = LoadWord(container + 28);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* chunk = container + LoadWord(container + kDXBCHeaderSize + 4 * i);
        if (LoadWord(chunk) == fourCC)
            return chunk;
    }
    return nullptr;
}

// The chunks must not point into out, which is resized and partly overwritten before they are
// copied.
void BuildDXBCContainer(const uint8_t* const chunks[], int count, dynamic_array<uint8_t>& out)
{
    size_t total = kDXBCHeaderSize + 4 * static_cast<size_t>(count);
    for (int i = 0; i < count; ++i)
        total += 8 + LoadWord(chunks[i] + 4);
    out.resize_initialized(total, 0);
    uint8_t* bytes = out.data();
    StoreWord(bytes, kDXBCMagic);
    StoreWord(bytes + 20, 1);
    StoreWord(bytes + 24, static_cast<uint32_t>(total));
    StoreWord(bytes + 28, static_cast<uint32_t>(count));
    // Chunk data starts right after the offset table: at byte 40 for two chunks, and a first chunk
    // with 12 data bytes puts the second at 60.
    size_t at = kDXBCHeaderSize + 4 * static_cast<size_t>(count);
    for (int i = 0; i < count; ++i)
    {
        StoreWord(bytes + kDXBCHeaderSize + 4 * static_cast<size_t>(i), static_cast<uint32_t>(at));
        const size_t chunkSize = 8 + LoadWord(chunks[i] + 4);
        std::memcpy(bytes + at, chunks[i], chunkSize);
        at += chunkSize;
    }
    SignContainer(bytes, total);
}

bool PatchLevel9PartialPrecision(dynamic_array<uint8_t>& bytecode)
{
    const uint8_t* found = FindDXBCChunk(bytecode.data(), bytecode.size(), MakeDXBCFourCC('A', 'o', 'n', '9'));
    if (found == nullptr)
        return false;
    const uint32_t dataSize = LoadWord(found + 4);
    if (dataSize <= 12)
        return false;
    // The same place as found, reached through the array's writable pointer; nothing below resizes
    // the array, so both stay valid.
    uint8_t* data = bytecode.data() + (found - bytecode.data()) + 8;
    const uint8_t* end = data + dataSize;
    // The level-9 stream starts at data word 1 plus the byte offset of data word 3; a stream that
    // does not start inside the chunk leaves the program as it is.
    const uint64_t start = static_cast<uint64_t>(LoadWord(data + 4)) + (dataSize >= 16 ? LoadWord(data + 12) : 0);
    bool changed = false;
    const uint32_t kPartialPrecision = 0x00200000u;
    for (uint64_t at = start; at + 4 <= dataSize;)
    {
        const uint32_t token = LoadWord(data + at);
        const uint32_t opcode = token & 0xFFFF;
        // Counts the words after the token: 0x0200001F is opcode 31 with length 2, so its second
        // parameter is at + 8 and the next token at + 12.
        const uint32_t length = (token >> 24) & 0xF;
        // These opcodes are stepped over with their parameters untouched, because the bit may be
        // part of plain data there.
        const bool skipped = opcode == 26 || opcode == 27 || opcode == 41 || opcode == 45 || opcode == 47 || opcode == 48 ||
                             opcode == 81 || opcode == 96;
        // A two-token declaration keeps its modifier in its second parameter; every other
        // instruction with parameters in its destination, the first.
        uint64_t parameter = 0;
        if (!skipped && opcode == 31 && length == 2)
            parameter = at + 8;
        else if (!skipped && length > 1)
            parameter = at + 4;
        if (parameter != 0 && data + parameter + 4 <= end)
        {
            const uint32_t value = LoadWord(data + parameter);
            if ((value & kPartialPrecision) != 0)
            {
                StoreWord(data + parameter, value & ~kPartialPrecision);
                changed = true;
            }
        }
        // Moves at least one word even for length 0, so the walk ends.
        at += 4 * (static_cast<uint64_t>(length) + 1);
    }
    // A program without the modifier keeps its stored digest, yet the result is still true: it
    // reports that a program was found, not that it changed.
    if (changed && bytecode.size() > 20)
        SignContainer(bytecode.data(), bytecode.size());
    return true;
}
