#pragma once

#include "Runtime/AI/Internal/NavMeshTypes.h"

#include <cstddef>
#include <cstdint>

// The stored block of one navigation-mesh tile: a 72-byte header and six arrays directly after it,
// in the byte order of the machine that wrote it. The store points into the block; nothing is copied.

const uint32_t kNavMeshMagic = 0x444E4156;     // the bytes 56 41 4E 44 when written little-endian
const int32_t  kNavMeshVersion = 16;
const int      kNavMeshVertsPerPoly = 6;
const int      kNavMeshAreaCount = 32;
const uint16_t kNavMeshExternalLink = 0x8000;  // neighbour code bit of an edge on the tile's border

struct NavMeshTileHeader
{
    uint32_t magic;
    int32_t  version;
    int32_t  tileX;
    int32_t  tileY;                 // the grid's second axis is world z
    uint32_t reserved;              // carried along, never read
    int32_t  polyCount;
    int32_t  vertCount;
    int32_t  detailMeshCount;
    int32_t  detailVertCount;
    int32_t  detailTriCount;
    int32_t  bvNodeCount;           // 0: the tile has no tree
    float    bmin[3];
    float    bmax[3];
    float    bvQuantFactor;         // world units relative to bmin -> tree units
};

struct NavMeshPoly
{
    uint16_t verts[kNavMeshVertsPerPoly];
    uint16_t neis[kNavMeshVertsPerPoly];   // 0 wall, 1..0x7FFF polygon code-1, 0x8000 | side on the border
    uint32_t flags;
    uint8_t  vertCount;
    uint8_t  area;
    uint8_t  spare[2];                     // never read, never swapped
};

struct NavMeshDetailMesh
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};

struct NavMeshBVNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t  index;                        // >= 0 leaf of polygon index; < 0 inner node spanning -index nodes
};

static_assert(sizeof(NavMeshTileHeader) == 72, "tile header is 72 bytes");
static_assert(sizeof(NavMeshPoly) == 32, "polygon is 32 bytes");
static_assert(sizeof(NavMeshDetailMesh) == 12, "detail mesh is 12 bytes");
static_assert(sizeof(NavMeshBVNode) == 16, "tree node is 16 bytes");

// The block size the header's counts describe, in 64 bits; false for a negative count.
bool CalcNavMeshTileSize(const NavMeshTileHeader& header, uint64_t* size);

// Checks a native-order block whole before anything uses it as arrays: size and alignment, magic
// and version, counts, and every index the queries later follow (polygon vertices and neighbours,
// areas, detail ranges and triangle indices, tree leaves and skips; an inner link's polygon must link
// back, and no polygon to itself). kNavMeshSuccess, or
// kNavMeshFailure with kNavMeshWrongMagic, kNavMeshWrongVersion or kNavMeshInvalidParam.
NavMeshStatus ValidateNavMeshTile(const void* data, size_t size);

// Reverses the 18 header words when the block starts with the magic and version in either byte
// order; false, nothing touched, otherwise or when the block is shorter than a header.
bool dtNavMeshHeaderSwapEndian(void* data, size_t size);

// Reverses the arrays of a block whose header is already native. False, nothing touched, when the
// header is foreign, a count negative or the arrays would run past size; swapped but false when
// the block is longer than the arrays.
bool dtNavMeshDataSwapEndian(void* data, size_t size);
