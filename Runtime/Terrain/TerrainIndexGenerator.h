#pragma once

// The index lists of a terrain patch of 17 × 17 vertices (vertex (i, j) at 17 i + j, i along the
// terrain's x axis) for each of the 16 edge masks. A set mask bit marks a full edge (all 17
// vertices); a clear bit an edge towards a patch one level coarser, which uses only its even
// vertices so that no crack opens: bit 1 the edge i = 0, 2 the edge i = 16, 4 the edge j = 16,
// 8 the edge j = 0. Each mask's list is made once, kept as one triangle strip, and shared by every
// terrain until shutdown. Main thread only.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class TerrainIndexGenerator
{
public:
    enum
    {
        kPatchVertices = 17,        // along a side
        kMaskCount = 16,
        kMaxListIndices = 1734,     // room for the largest list (1536)
    };

    // The cache of the 16 strips: empty at start-up, freed at shutdown (the init/cleanup registry).
    static void StaticInitialize(void* userData);
    static void StaticDestroy(void* userData);

    // The indices of the mask's (mask & 15) strip and their count, made on the first request and
    // valid until StaticDestroy. When the list makes no single strip, the plain triangle list is
    // kept instead (count a multiple of 3, logged once) and *isStrip is false.
    static const uint16_t* GetIndexStrip(int mask, int& indexCount, bool* isStrip = nullptr);

    // The 16-bit indices of the list's single triangle strip, true; or, when the list makes no
    // single strip, the list itself, false.
    static bool MakeIndexStrip(const uint32_t* list, int count, dynamic_array<uint16_t>& out);

    // A new triangle list of the mask (32-bit indices, three a triangle, all of the same winding:
    // quad (i, j) is (v(i, j), v(i, j+1), v(i+1, j+1)) and (v(i, j), v(i+1, j+1), v(i+1, j))); the
    // caller frees it with kMemVertexData. count receives the number of indices.
    static uint32_t* GenerateTriangleList(int mask, int& count);
};
