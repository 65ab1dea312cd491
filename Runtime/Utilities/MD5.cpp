/*
 * Computes an MD5 digest from data that may arrive in pieces. MD5Init must come first, then any
 * number of MD5Update calls, then MD5Final once. The context carries the chaining state, the byte
 * count and a buffer for an unfinished block; how full that buffer is follows from the count
 * modulo 64. Transform takes in one 64-byte block at a time, and MD5Final pads through MD5Update,
 * so a context needs MD5Init again before reuse.
 */
#include "Runtime/Utilities/MD5.h"

#include <cstring>

namespace
{
const uint32_t kSines[64] = {
    0xD76AA478u, 0xE8C7B756u, 0x242070DBu, 0xC1BDCEEEu,
    0xF57C0FAFu, 0x4787C62Au, 0xA8304613u, 0xFD469501u,
    0x698098D8u, 0x8B44F7AFu, 0xFFFF5BB1u, 0x895CD7BEu,
    0x6B901122u, 0xFD987193u, 0xA679438Eu, 0x49B40821u,
    0xF61E2562u, 0xC040B340u, 0x265E5A51u, 0xE9B6C7AAu,
    0xD62F105Du, 0x02441453u, 0xD8A1E681u, 0xE7D3FBC8u,
    0x21E1CDE6u, 0xC33707D6u, 0xF4D50D87u, 0x455A14EDu,
    0xA9E3E905u, 0xFCEFA3F8u, 0x676F02D9u, 0x8D2A4C8Au,
    0xFFFA3942u, 0x8771F681u, 0x6D9D6122u, 0xFDE5380Cu,
    0xA4BEEA44u, 0x4BDECFA9u, 0xF6BB4B60u, 0xBEBFBC70u,
    0x289B7EC6u, 0xEAA127FAu, 0xD4EF3085u, 0x04881D05u,
    0xD9D4D039u, 0xE6DB99E5u, 0x1FA27CF8u, 0xC4AC5665u,
    0xF4292244u, 0x432AFF97u, 0xAB9423A7u, 0xFC93A039u,
    0x655B59C3u, 0x8F0CCC92u, 0xFFEFF47Du, 0x85845DD1u,
    0x6FA87E4Fu, 0xFE2CE6E0u, 0xA3014314u, 0x4E0811A1u,
    0xF7537E82u, 0xBD3AF235u, 0x2AD7D2BBu, 0xEB86D391u,
};

// One row per round of 16 steps; the column is the step modulo 4.
const int kShifts[4][4] = { { 7, 12, 17, 22 }, { 5, 9, 14, 20 }, { 4, 11, 16, 23 }, { 6, 10, 15, 21 } };

inline uint32_t Rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

void StoreLE32(uint8_t* out, uint32_t v)
{
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 24);
}

void Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t m[16];
    // Words are little-endian on every host. The top byte is cast first because shifting it as an
    // int could reach the sign bit.
    for (int i = 0; i < 16; ++i)
        m[i] = block[4 * i] | (block[4 * i + 1] << 8) | (block[4 * i + 2] << 16) | (static_cast<uint32_t>(block[4 * i + 3]) << 24);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i)
    {
        uint32_t f;
        int g;
        const int round = i / 16;
        switch (round)
        {
            case 0:  f = (b & c) | (~b & d); g = i; break;
            // Each round visits all 16 words in another order: here step 16 takes word 1 and step
            // 17 word 6.
            case 1:  f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
            case 2:  f = b ^ c ^ d;          g = (3 * i + 5) % 16; break;
            default: f = c ^ (b | ~d);       g = (7 * i) % 16; break;
        }
        // Computed before the variables move along, since it needs the old a and b.
        const uint32_t next = b + Rotl(a + f + kSines[i] + m[g], kShifts[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Added to the old state, not stored over it, so each block depends on those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

uint64_t TotalLength(const MD5Context* context)
{
    return (static_cast<uint64_t>(context->lengthHigh) << 32) | context->lengthLow;
}
}

void MD5Init(MD5Context* context)
{
    // The buffer needs no clearing, as a count of 0 marks it empty.
    context->lengthLow = 0;
    context->lengthHigh = 0;
    context->state[0] = 0x67452301u;
    context->state[1] = 0xEFCDAB89u;
    context->state[2] = 0x98BADCFEu;
    context->state[3] = 0x10325476u;
}

void MD5Update(MD5Context* context, const void* data, int length)
{
    if (length <= 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint64_t total = TotalLength(context);
    // Taken from the old count, before this call's length is added.
    size_t used = static_cast<size_t>(total % 64);
    const uint64_t newTotal = total + static_cast<uint64_t>(length);
    context->lengthLow = static_cast<uint32_t>(newTotal);
    context->lengthHigh = static_cast<uint32_t>(newTotal >> 32);

    size_t remaining = static_cast<size_t>(length);
    if (used > 0)
    {
        // With 60 bytes waiting and 10 arriving, 4 complete the block and 6 go on to the code
        // below.
        const size_t take = remaining < 64 - used ? remaining : 64 - used;
        std::memcpy(context->buffer + used, bytes, take);
        bytes += take;
        remaining -= take;
        used += take;
        if (used < 64)
            return;
        Transform(context->state, context->buffer);
    }
    for (; remaining >= 64; remaining -= 64, bytes += 64)
        Transform(context->state, bytes);
    // Fewer than 64 bytes are left, and they start the buffer anew.
    std::memcpy(context->buffer, bytes, remaining);
}

void MD5Final(MD5Context* context, uint8_t digest[16])
{
    // Read before padding, because the MD5Update calls below advance the count.
    const uint64_t bits = TotalLength(context) * 8;
    const size_t used = static_cast<size_t>(TotalLength(context) % 64);
    uint8_t padding[72] = { 0x80 };
    // Pads to 56 modulo 64, leaving room for the 8 length bytes: 3 used bytes need 53, while 60
    // need 60 and spill into a second block. At least 1 and at most 64 are added.
    const size_t padLength = used < 56 ? 56 - used : 120 - used;
    uint8_t lengthBytes[8];
    StoreLE32(lengthBytes, static_cast<uint32_t>(bits));
    StoreLE32(lengthBytes + 4, static_cast<uint32_t>(bits >> 32));
    MD5Update(context, padding, static_cast<int>(padLength));
    // These bytes fill the block exactly, so the last Transform has run before the state is
    // written out.
    MD5Update(context, lengthBytes, 8);
    for (int i = 0; i < 4; ++i)
        StoreLE32(digest + 4 * i, context->state[i]);
}
