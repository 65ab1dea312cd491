/*
 * Builds the index lists that let a terrain patch meet coarser neighbours without cracks, and
 * caches them per edge mask. GetIndexStrip looks the mask up in a table of entries; on a miss
 * GenerateTriangleList writes a 32-bit list, MakeIndexStrip turns it into 16-bit indices, and a
 * copy is kept in the entry. The list is put together from edge bands, corner fans and a plain
 * inner grid that meet without overlapping. StaticInitialize has to fill the table before the
 * first request, and StaticDestroy empties it again.
 */
#include "Runtime/Terrain/TerrainIndexGenerator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// The pointer doubles as the made flag: count and isStrip describe nothing until indices is set.
struct StripEntry
{
    int count;
    uint16_t* indices;          // null until made
    bool isStrip;
};

StripEntry* gStrips[TerrainIndexGenerator::kMaskCount] = {};

InitCleanupRegistration gIndexGeneratorRegistration(TerrainIndexGenerator::StaticInitialize, TerrainIndexGenerator::StaticDestroy);

constexpr int kLast = TerrainIndexGenerator::kPatchVertices - 1;

// For example (1, 1) is 17 + 1 = 18, and the last vertex (16, 16) is 288, so patch indices fit 16
// bits.
uint32_t V(int i, int j)
{
    return uint32_t(TerrainIndexGenerator::kPatchVertices * i + j);
}

// Appends without a bounds check, so the buffer has to be sized for the worst case: the full grid
// writes 16 × 16 × 2 triangles, 1536 indices, which kMaxListIndices covers.
class ListWriter
{
public:
    explicit ListWriter(uint32_t* out) : m_Out(out) {}
    void Triangle(int i0, int j0, int i1, int j1, int i2, int j2)
    {
        m_Out[m_Count++] = V(i0, j0);
        m_Out[m_Count++] = V(i1, j1);
        m_Out[m_Count++] = V(i2, j2);
    }
    int Count() const { return m_Count; }

private:
    uint32_t* m_Out;
    int m_Count = 0;
};

// One corner's fan: the triangles of a corner table row as (i, j) pairs, three pairs each.
struct CornerFan
{
    int triangles;
    int points[4][6];
};

// Per corner (0, 16), (16, 16), (0, 0), (16, 0): both edges coarse, only the edge of constant j
// coarse, only the edge of constant i coarse.
const CornerFan kCorners[4][3] = {
    {{4, {{0, 14, 1, 15, 1, 14}, {1, 15, 2, 16, 2, 15}, {0, 16, 1, 15, 0, 14}, {2, 16, 1, 15, 0, 16}}},
     {3, {{0, 16, 1, 15, 0, 15}, {1, 15, 2, 16, 2, 15}, {2, 16, 1, 15, 0, 16}}},
     {3, {{1, 15, 1, 14, 0, 14}, {0, 16, 1, 15, 0, 14}, {1, 15, 0, 16, 1, 16}}}},
    {{4, {{15, 15, 16, 14, 15, 14}, {14, 16, 15, 15, 14, 15}, {15, 15, 16, 16, 16, 14}, {15, 15, 14, 16, 16, 16}}},
     {3, {{15, 15, 16, 16, 16, 15}, {14, 16, 15, 15, 14, 15}, {15, 15, 14, 16, 16, 16}}},
     {3, {{15, 14, 15, 15, 16, 14}, {15, 15, 16, 16, 16, 14}, {16, 16, 15, 15, 15, 16}}}},
    {{4, {{1, 1, 0, 2, 1, 2}, {2, 0, 1, 1, 2, 1}, {1, 1, 0, 0, 0, 2}, {1, 1, 2, 0, 0, 0}}},
     {3, {{1, 1, 0, 0, 0, 1}, {2, 0, 1, 1, 2, 1}, {1, 1, 2, 0, 0, 0}}},
     {3, {{1, 2, 1, 1, 0, 2}, {1, 1, 0, 0, 0, 2}, {0, 0, 1, 1, 1, 0}}}},
    {{4, {{16, 2, 15, 1, 15, 2}, {15, 1, 14, 0, 14, 1}, {16, 0, 15, 1, 16, 2}, {14, 0, 15, 1, 16, 0}}},
     {3, {{16, 0, 15, 1, 16, 1}, {15, 1, 14, 0, 14, 1}, {14, 0, 15, 1, 16, 0}}},
     {3, {{15, 1, 15, 2, 16, 2}, {16, 0, 15, 1, 16, 2}, {15, 1, 16, 0, 15, 0}}}},
};

// The mask bits of each corner's edge of constant i and of constant j.
const int kCornerBits[4][2] = {{1, 4}, {2, 4}, {1, 8}, {2, 8}};
}

void TerrainIndexGenerator::StaticInitialize(void*)
{
    for (StripEntry*& entry : gStrips)
        entry = TOLVA_NEW(StripEntry, kMemDefault){0, nullptr, true};
}

void TerrainIndexGenerator::StaticDestroy(void*)
{
    for (StripEntry*& entry : gStrips)
    {
        // An entry is null before StaticInitialize or after an earlier StaticDestroy, so a
        // repeated call does nothing.
        if (entry == nullptr)
            continue;
        TOLVA_FREE(kMemVertexData, entry->indices);
        TOLVA_DELETE(entry, kMemDefault);
        entry = nullptr;
    }
}

// With one coarse edge, its band of 32 triangles becomes 24: 18 from that edge's loop and 3 from
// each corner fan. With all four coarse there are 392 inner, 72 band and 16 corner triangles, 1440
// indices.
uint32_t* TerrainIndexGenerator::GenerateTriangleList(int mask, int& count)
{
    uint32_t* list = static_cast<uint32_t*>(TOLVA_MALLOC(kMemVertexData, kMaxListIndices * sizeof(uint32_t)));
    ListWriter out(list);
    const bool coarse0 = (mask & 1) == 0, coarse1 = (mask & 2) == 0, coarse2 = (mask & 4) == 0, coarse3 = (mask & 8) == 0;
    // Each step covers two quads with three triangles. For k = 2 the border vertices are (0, 2)
    // and (0, 4), and (0, 3) is left out because the coarser neighbour has no vertex there. The
    // loop ends at vertex 14, since the corner fans fill 0 to 2 and 14 to 16.
    for (int k = 2; k <= 12; k += 2)
    {
        if (coarse0)
        {
            out.Triangle(1, k, 0, k, 1, k + 1);
            out.Triangle(0, k, 0, k + 2, 1, k + 1);
            out.Triangle(0, k + 2, 1, k + 2, 1, k + 1);
        }
    }
    // The mirror image of the band at i = 0, so the vertices are listed in another order; simply
    // mirroring that band's triangles would flip their winding.
    for (int k = 2; k <= 12; k += 2)
    {
        if (coarse1)
        {
            out.Triangle(15, k, 15, k + 1, 16, k);
            out.Triangle(16, k, 15, k + 1, 16, k + 2);
            out.Triangle(16, k + 2, 15, k + 1, 15, k + 2);
        }
    }
    for (int k = 2; k <= 12; k += 2)
    {
        if (coarse2)
        {
            out.Triangle(k, 16, k + 1, 15, k, 15);
            out.Triangle(k + 1, 15, k, 16, k + 2, 16);
            out.Triangle(k + 2, 16, k + 2, 15, k + 1, 15);
        }
    }
    for (int k = 2; k <= 12; k += 2)
    {
        if (coarse3)
        {
            out.Triangle(k, 0, k, 1, k + 1, 1);
            out.Triangle(k + 1, 1, k + 2, 0, k, 0);
            out.Triangle(k + 2, 0, k + 1, 1, k + 2, 1);
        }
    }
    for (int corner = 0; corner < 4; ++corner)
    {
        const bool coarseI = (mask & kCornerBits[corner][0]) == 0, coarseJ = (mask & kCornerBits[corner][1]) == 0;
        if (!coarseI && !coarseJ)
            continue;
        // Mask 14 clears only bit 1, so corner (0, 16) has just its constant i edge coarse and
        // takes column 2, whose fan goes from (0, 14) straight to (0, 16).
        const CornerFan& fan = kCorners[corner][coarseI && coarseJ ? 0 : coarseJ ? 1 : 2];
        for (int t = 0; t < fan.triangles; ++t)
        {
            const int* p = fan.points[t];
            out.Triangle(p[0], p[1], p[2], p[3], p[4], p[5]);
        }
    }
    // The grid leaves out the rows of quads already filled by bands and fans. With only i = 0
    // coarse, i runs from 1 to 15 and j from 0 to 15; overlapping them would draw quads twice.
    const int iFirst = coarse0 ? 1 : 0, iLast = coarse1 ? kLast - 2 : kLast - 1;
    const int jFirst = coarse3 ? 1 : 0, jLast = coarse2 ? kLast - 2 : kLast - 1;
    for (int j = jFirst; j <= jLast; ++j)
        for (int i = iFirst; i <= iLast; ++i)
        {
            out.Triangle(i, j, i, j + 1, i + 1, j + 1);
            out.Triangle(i, j, i + 1, j + 1, i + 1, j);
        }
    count = out.Count();
    return list;
}

bool TerrainIndexGenerator::MakeIndexStrip(const uint32_t* list, int count, dynamic_array<uint16_t>& out)
{
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    const bool isStrip = Stripify(list, size_t(count), strip);
    // On failure the list replaces whatever Stripify left in the array, so the output never holds
    // part of a strip.
    if (!isStrip)
        strip.assign(list, list + count);
    out.resize_uninitialized(strip.size());
    for (size_t i = 0; i < strip.size(); ++i)
        out[i] = uint16_t(strip[i]);
    return isStrip;
}

const uint16_t* TerrainIndexGenerator::GetIndexStrip(int mask, int& indexCount, bool* isStrip)
{
    // Only the low four bits count: mask 19 shares the entry of mask 3.
    StripEntry& entry = *gStrips[mask & (kMaskCount - 1)];
    if (entry.indices == nullptr)
    {
        int listCount = 0;
        uint32_t* list = GenerateTriangleList(mask & (kMaskCount - 1), listCount);
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        // A list that makes no single strip is kept as it is: patches of the mask then draw the
        // plain triangles rather than nothing.
        entry.isStrip = MakeIndexStrip(list, listCount, indices);
        if (!entry.isStrip)
            ErrorString(Format("The terrain patch indices of edge mask %d make no triangle strip; the patches draw the plain triangle list",
                               mask & (kMaskCount - 1)).c_str());
        TOLVA_FREE(kMemVertexData, list);
        // Asking for at least one element avoids a zero-byte request, whose result could be null
        // and would read as an entry not made yet.
        entry.indices = static_cast<uint16_t*>(TOLVA_MALLOC(kMemVertexData, std::max<size_t>(indices.size(), 1) * sizeof(uint16_t)));
        std::copy(indices.begin(), indices.end(), entry.indices);
        entry.count = int(indices.size());
    }
    indexCount = entry.count;
    if (isStrip != nullptr)
        *isStrip = entry.isStrip;
    return entry.indices;
}
