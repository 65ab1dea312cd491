/*
 * Computes four independent, stateless hashes. The Murmur functions share one shape: whole blocks
 * are mixed into h, then the 0 to 3 (or 0 to 7) bytes left over, and last a final mix spreads the
 * bits. The length also enters each Murmur hash, at a different point in each. Results must stay
 * the same bit for bit wherever they are stored or compared.
 */
#include "Runtime/Utilities/HashFunctions.h"

#include "Runtime/Utilities/UnalignedLoad.h"

#include <cstring>

namespace
{
// r must be 1 to 31; a shift by 32 is undefined.
inline uint32_t Rotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

const uint32_t kMurmur2M = 0x5BD1E995u;

inline void Murmur2Mix(uint32_t& h, uint32_t k)
{
    k *= kMurmur2M;
    k ^= k >> 24;
    k *= kMurmur2M;
    h *= kMurmur2M;
    h ^= k;
}
}

uint32_t HashStringFNV1a(const char* text)
{
    uint32_t h = 0x811C9DC5u;
    // Going through signed char makes the result independent of the platform's char: 0xE9 enters
    // as 0xFFFFFFE9. The text must end in a zero byte.
    for (const signed char* p = reinterpret_cast<const signed char*>(text); *p; ++p)
        h = (h ^ static_cast<uint32_t>(static_cast<int32_t>(*p))) * 16777619u;
    h *= 8193u;
    h ^= h >> 7;
    h *= 9u;
    h ^= h >> 17;
    h *= 33u;
    return h;
}

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Only the low 32 bits of the length are hashed, though all bytes are read.
    const uint32_t len = static_cast<uint32_t>(length);
    uint32_t h = seed;
    size_t remaining = length;
    for (; remaining >= 4; remaining -= 4, p += 4)
        Murmur2Mix(h, Load32(p));

    uint32_t t = 0;
    // Falls through from the highest byte, so the tail is assembled little-endian.
    switch (remaining)
    {
        case 3: t ^= static_cast<uint32_t>(p[2]) << 16; // fall through
        case 2: t ^= static_cast<uint32_t>(p[1]) << 8;  // fall through
        case 1: t ^= p[0];
    }
    // Runs even without a tail: t is then 0, but h is still multiplied, which changes the result.
    Murmur2Mix(h, t);
    Murmur2Mix(h, len);

    h ^= h >> 13;
    h *= kMurmur2M;
    h ^= h >> 15;
    return h;
}

void MurmurHash3_x86_32(const void* data, size_t length, uint32_t seed, void* out)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const uint32_t c1 = 0xCC9E2D51u;
    const uint32_t c2 = 0x1B873593u;
    uint32_t h = seed;
    const size_t blocks = length / 4;
    for (size_t i = 0; i < blocks; ++i, p += 4)
    {
        uint32_t k = Load32(p);
        k *= c1;
        k = Rotl32(k, 15);
        k *= c2;
        h ^= k;
        h = Rotl32(h, 13);
        h = h * 5 + 0xE6546B64u;
    }

    uint32_t k = 0;
    // Unlike MurmurHash2A, a length divisible by 4 skips the tail step entirely.
    switch (length & 3)
    {
        case 3: k ^= static_cast<uint32_t>(p[2]) << 16; // fall through
        case 2: k ^= static_cast<uint32_t>(p[1]) << 8;  // fall through
        case 1:
            k ^= p[0];
            k *= c1;
            k = Rotl32(k, 15);
            k *= c2;
            h ^= k;
    }

    h ^= static_cast<uint32_t>(length);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    // Copied as bytes, so out needs no alignment.
    std::memcpy(out, &h, sizeof(h));
}

uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed)
{
    const uint64_t m = 0xC6A4A7935BD1E995ull;
    const int r = 47;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // The length goes in first here, not after the tail.
    uint64_t h = seed ^ (static_cast<uint64_t>(length) * m);

    for (size_t remaining = length / 8; remaining > 0; --remaining, p += 8)
    {
        uint64_t k = Load64(p);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }

    // Tail bytes go straight into h without the mixing of k that blocks get.
    switch (length & 7)
    {
        case 7: h ^= static_cast<uint64_t>(p[6]) << 48; // fall through
        case 6: h ^= static_cast<uint64_t>(p[5]) << 40; // fall through
        case 5: h ^= static_cast<uint64_t>(p[4]) << 32; // fall through
        case 4: h ^= static_cast<uint64_t>(p[3]) << 24; // fall through
        case 3: h ^= static_cast<uint64_t>(p[2]) << 16; // fall through
        case 2: h ^= static_cast<uint64_t>(p[1]) << 8;  // fall through
        case 1:
            h ^= static_cast<uint64_t>(p[0]);
            h *= m;
    }

    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}
