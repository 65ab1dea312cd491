/*
 * Computes a 128-bit hash along one of two paths chosen by length. Inputs under 192 bytes go to
 * Short, which keeps four words of state and takes 32 bytes per loop step; longer ones are mixed
 * into twelve words in 96-byte blocks and finished by End. Both paths start from the two caller
 * words as seeds and overwrite them with the result, so calls can be chained. The order of
 * operations and the rotation amounts define the hash: changing any of them changes the values
 * produced.
 */
#include "Runtime/Utilities/SpookyHash.h"

#include "Runtime/Utilities/UnalignedLoad.h"

#include <cstring>

namespace
{
const uint64_t kConst = 0xDEADBEEFDEADBEEFull;
const size_t kNumVars = 12;
const size_t kBlockSize = kNumVars * 8;     // 96 bytes per long-message block
const size_t kBufSize = 2 * kBlockSize;     // inputs shorter than this take the short path

// k must lie between 1 and 63, since a shift by the full 64 bits is undefined; the amounts used
// here run from 5 to 63.
inline uint64_t Rot64(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// One round over a 96-byte block of the long path.
void Mix(const uint8_t* block, uint64_t* s)
{
    uint64_t d[kNumVars];
    for (size_t i = 0; i < kNumVars; ++i)
        d[i] = Load64(block + 8 * i);
    static const int kRot[kNumVars] = { 11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46 };
    // The indices wrap around the twelve words, so each step feeds its neighbours: at i = 11, (i +
    // 2) % 12 is 1 and (i + 11) % 12 is 10. Later steps read what earlier ones wrote, so they
    // cannot be reordered.
    for (size_t i = 0; i < kNumVars; ++i)
    {
        s[i] += d[i];
        s[(i + 2) % kNumVars] ^= s[(i + 10) % kNumVars];
        s[(i + 11) % kNumVars] ^= s[i];
        s[i] = Rot64(s[i], kRot[i]);
        s[(i + 11) % kNumVars] += s[(i + 1) % kNumVars];
    }
}

void EndPartial(uint64_t* h)
{
    static const int kRot[kNumVars] = { 44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54 };
    for (size_t i = 0; i < kNumVars; ++i)
    {
        h[(i + 11) % kNumVars] += h[(i + 1) % kNumVars];
        h[(i + 2) % kNumVars] ^= h[(i + 11) % kNumVars];
        h[(i + 1) % kNumVars] = Rot64(h[(i + 1) % kNumVars], kRot[i]);
    }
}

// Adds the final padded block to the state, then runs three rounds without new input so that the
// last bytes reach the two words that are returned.
void End(const uint8_t* block, uint64_t* h)
{
    for (size_t i = 0; i < kNumVars; ++i)
        h[i] += Load64(block + 8 * i);
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
}

void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h2 = Rot64(h2, 50); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 52); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 30); h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 41); h1 += h2; h3 ^= h1;
    h2 = Rot64(h2, 54); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 48); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 38); h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 37); h1 += h2; h3 ^= h1;
    h2 = Rot64(h2, 62); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 34); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 5);  h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 36); h1 += h2; h3 ^= h1;
}

void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h3 ^= h2; h2 = Rot64(h2, 15); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 52); h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 26); h1 += h0;
    h2 ^= h1; h1 = Rot64(h1, 51); h2 += h1;
    h3 ^= h2; h2 = Rot64(h2, 28); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 9);  h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 47); h1 += h0;
    h2 ^= h1; h1 = Rot64(h1, 54); h2 += h1;
    h3 ^= h2; h2 = Rot64(h2, 32); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 25); h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 63); h1 += h0;
}
}

void SpookyHash::Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint8_t* p = static_cast<const uint8_t*>(message);
    // Becomes the count of bytes left for the switch, at most 15 by then. For length 47 the loop
    // takes 32 and leaves 15; for length 20 the loop does not run, the 16-byte step is taken and 4
    // remain.
    size_t remainder = length % 32;
    uint64_t a = *hash1;
    uint64_t b = *hash2;
    uint64_t c = kConst;
    uint64_t d = kConst;

    if (length > 15)
    {
        for (const uint8_t* end = p + (length / 32) * 32; p < end; p += 32)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            a += Load64(p + 16);
            b += Load64(p + 24);
        }
        if (remainder >= 16)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // The length goes into the top byte of d, which the tail cannot reach: the highest tail byte,
    // p[14], is shifted by 48 and ends at bit 55. Lengths below 192 fit in those eight bits.
    d += static_cast<uint64_t>(length) << 56;
    // The first eight tail bytes go to c and the rest to d. With 13 left, p[12] lands at bit 32 of
    // d, above the four bytes from p + 8, and c takes the eight at p. The cases run into each
    // other on purpose until a break.
    switch (remainder)
    {
        case 15: d += static_cast<uint64_t>(p[14]) << 48; // fall through
        case 14: d += static_cast<uint64_t>(p[13]) << 40; // fall through
        case 13: d += static_cast<uint64_t>(p[12]) << 32; // fall through
        case 12: d += Load32(p + 8); c += Load64(p); break;
        case 11: d += static_cast<uint64_t>(p[10]) << 16; // fall through
        case 10: d += static_cast<uint64_t>(p[9]) << 8;   // fall through
        case 9:  d += static_cast<uint64_t>(p[8]);        // fall through
        case 8:  c += Load64(p); break;
        case 7:  c += static_cast<uint64_t>(p[6]) << 48;  // fall through
        case 6:  c += static_cast<uint64_t>(p[5]) << 40;  // fall through
        case 5:  c += static_cast<uint64_t>(p[4]) << 32;  // fall through
        case 4:  c += Load32(p); break;
        case 3:  c += static_cast<uint64_t>(p[2]) << 16;  // fall through
        case 2:  c += static_cast<uint64_t>(p[1]) << 8;   // fall through
        case 1:  c += static_cast<uint64_t>(p[0]); break;
        // Reached when no tail is left, as for lengths 0, 16 and 32. The message is not read here,
        // so an empty input is never dereferenced.
        case 0:  c += kConst; d += kConst;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

void SpookyHash::Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (length < kBufSize)
    {
        Short(message, length, hash1, hash2);
        return;
    }

    uint64_t h[kNumVars];
    // The seeds and the constant repeat every three words, filling all twelve.
    h[0] = h[3] = h[6] = h[9] = *hash1;
    h[1] = h[4] = h[7] = h[10] = *hash2;
    h[2] = h[5] = h[8] = h[11] = kConst;

    const uint8_t* p = static_cast<const uint8_t*>(message);
    const uint8_t* end = p + (length / kBlockSize) * kBlockSize;
    for (; p < end; p += kBlockSize)
        Mix(p, h);

    // The last partial block, zero-padded, with its byte count in the final byte.
    const size_t remainder = length - (end - static_cast<const uint8_t*>(message));
    // The remainder is at most 95, so the final byte is free for the count. A length of 192 is two
    // full blocks and still ends with this block, all zero; 193 leaves one byte here and a count
    // of 1.
    uint8_t last[kBlockSize];
    std::memcpy(last, end, remainder);
    std::memset(last + remainder, 0, kBlockSize - remainder);
    last[kBlockSize - 1] = static_cast<uint8_t>(remainder);
    End(last, h);

    *hash1 = h[0];
    *hash2 = h[1];
}
