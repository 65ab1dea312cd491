#pragma once

// A probe set's positions: one 16-byte entry (four 32-bit values) per probe, handed to the kit
// as they are. Stored in "pos" files as the count (32-bit), then the entries.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class FileAccessorGeoStream;

struct ProbeSetPosition
{
    uint32_t values[4];
};

struct ProbeSetPositions
{
    static ProbeSetPositions*   New();                          // from the kit's allocator; null when out of memory
    static void                 Delete(ProbeSetPositions* set); // frees the entries and the record; null is ignored

    // Reads the stored form; false when the stream ends early or holds fewer entries than the
    // count asks for.
    bool                        Load(FileAccessorGeoStream& stream);

    dynamic_array<ProbeSetPosition> positions{kMemDynamicArray};
};
