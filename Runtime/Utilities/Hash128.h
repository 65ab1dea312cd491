#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A 128-bit hash value, stored and serialized as bytes[0] to bytes[15].
struct Hash128
{
    Hash128() : bytes() {}

    bool operator==(const Hash128& other) const     { return std::memcmp(bytes, other.bytes, sizeof(bytes)) == 0; }
    bool operator!=(const Hash128& other) const     { return !(*this == other); }
    bool IsValid() const;                           // any byte non-zero

    uint8_t bytes[16];
};

Hash128     Hash128FromBytes(const void* data, size_t length);          // the first min(length, 16) bytes, rest zero
Hash128     HexStringToHash128(const char* text, size_t length);        // two hex digits a byte; other characters count 0
Hash128     HexStringToHash128(const TolvaStr& text);                   // the same over an engine string
TolvaStr    Hash128ToString(const Hash128& hash);                       // 32 lower-case hex digits
