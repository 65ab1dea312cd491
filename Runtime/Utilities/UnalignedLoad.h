#pragma once

#include <cstdint>
#include <cstring>

// Native-order loads from byte positions of any alignment, as the hash functions read their input.
inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
