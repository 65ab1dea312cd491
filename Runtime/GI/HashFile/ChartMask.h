#pragma once

// A GI system's chart mask: one 32-bit chart index per texel of its albedo image, row by row.
// Stored in "ecm" files as width, height (32-bit each), then the indices.

#include <cstdint>

class FileAccessorGeoStream;

struct ChartMask
{
    static ChartMask*   New(int32_t width, int32_t height); // record and indices from the GI label; no indices for an empty size
    static void         Delete(ChartMask* mask);            // frees the indices and the record; null is ignored

    // Reads the stored form; false (the mask then empty) when the stream ends early or holds
    // fewer indices than the size asks for.
    bool                Load(FileAccessorGeoStream& stream);
    bool                IsEmpty() const                     { return data == nullptr; }

    uint32_t*   data;
    int32_t     width;
    int32_t     height;
};
