#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

// Fills 16 bytes with a new GUID; returns 0 on success, else a non-zero status.
typedef int (*GUIDGeneratorFunction)(uint8_t bytes[16]);

// A GUID as four 32-bit words, holding the generator's 16 bytes as they stand (little-endian).
struct TolvaGUID
{
    TolvaGUID() : data() {}

    int     Init();                                         // a new GUID; returns the generator's status
    bool    operator==(const TolvaGUID& other) const;       // all four words equal

    uint32_t data[4];
};

TolvaStr                GUIDToString(const TolvaGUID& guid);    // 32 hex digits, each word's nibbles low to high

// Replaces the generator Init uses (tests force collisions with it); null restores the system's.
// Returns the generator in use before.
GUIDGeneratorFunction   SetGUIDGenerator(GUIDGeneratorFunction generator);
