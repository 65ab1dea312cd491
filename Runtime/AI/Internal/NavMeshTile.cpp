/*
 * Checks a stored tile block before its bytes are used as arrays, and reverses its byte order in
 * place. CalcNavMeshTileSize turns the header's counts into a length, which both the validator and
 * the data swap compare with the real one before they touch an array. A foreign block goes through
 * the header swap, then the data swap, then the validator; the way back runs the data swap first,
 * because it reads its counts from a native header. The swaps check lengths, not indices.
 */
#include "Runtime/AI/Internal/NavMeshTile.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
const uint32_t kSwappedMagic = 0x56414E44;
const uint32_t kSwappedVersion = 0x10000000;

void Swap2(uint8_t* p) { std::swap(p[0], p[1]); }
void Swap4(uint8_t* p) { std::swap(p[0], p[3]); std::swap(p[1], p[2]); }

// Moves the caller's pointer past the run, so that consecutive calls walk through the block array
// by array. Working on single bytes, it needs no alignment.
void Swap4Run(uint8_t*& p, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i, p += 4)
        Swap4(p);
}
void Swap2Run(uint8_t*& p, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i, p += 2)
        Swap2(p);
}

bool IsAligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 3) == 0; }

NavMeshStatus Invalid() { return kNavMeshFailure | kNavMeshInvalidParam; }

// The box and the tree's quantisation factor are finite, and so is the box's extent: a box query
// clamps onto the box and scales into tree units, which a value that is not a number (or an
// infinite extent times a zero factor) would carry into its integer bounds.
bool BoundsAreFinite(const NavMeshTileHeader& header)
{
    if (!std::isfinite(header.bvQuantFactor))
        return false;
    // The difference is tested too because two finite corners can lie too far apart: 3e38 -
    // (-3e38) overflows to infinity.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(header.bmin[k]) || !std::isfinite(header.bmax[k]) || !std::isfinite(header.bmax[k] - header.bmin[k]))
            return false;
    return true;
}

// An inner link names another polygon, which links back: a polygon linked to itself, or one way
// only, would send the walks over the links round in circles.
bool LinksBack(const NavMeshPoly* polys, int from, int edge)
{
    // A neighbour code is the polygon index plus one: code 3 on polygon 0 leads to polygon 2,
    // which must then hold code 1 on one of its edges. The caller has ruled out walls and border
    // edges.
    const int to = polys[from].neis[edge] - 1;
    if (to == from)
        return false;
    const NavMeshPoly& other = polys[to];
    for (int k = 0; k < other.vertCount; ++k)
        if (other.neis[k] == from + 1)
            return true;
    return false;
}

// Needs a finished ValidatePolys pass over the whole array, since LinksBack indexes other polygons
// by their codes and loops up to their vertCount.
NavMeshStatus ValidateInnerLinks(const NavMeshTileHeader& header, const NavMeshPoly* polys)
{
    for (int i = 0; i < header.polyCount; ++i)
        for (int j = 0; j < polys[i].vertCount; ++j)
        {
            const uint16_t nei = polys[i].neis[j];
            if (nei != 0 && (nei & kNavMeshExternalLink) == 0 && !LinksBack(polys, i, j))
                return Invalid();
        }
    return kNavMeshSuccess;
}

NavMeshStatus ValidatePolys(const NavMeshTileHeader& header, const NavMeshPoly* polys)
{
    for (int i = 0; i < header.polyCount; ++i)
    {
        const NavMeshPoly& poly = polys[i];
        // vertCount has to be checked first because it bounds the loop below, which reads arrays
        // of six.
        if (poly.vertCount < 3 || poly.vertCount > kNavMeshVertsPerPoly || poly.area >= kNavMeshAreaCount)
            return Invalid();
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.verts[j] >= header.vertCount)
                return Invalid();
            const uint16_t nei = poly.neis[j];
            // On the border the low byte is a side from 0 to 7. Inside, a code may equal
            // polyCount, being an index plus one: with 4 polygons code 4 names the last one and 5
            // is refused.
            if ((nei & kNavMeshExternalLink) != 0 ? (nei & 0xFF) > 7 : nei > header.polyCount)
                return Invalid();
        }
    }
    return kNavMeshSuccess;
}

NavMeshStatus ValidateDetail(const NavMeshTileHeader& header, const NavMeshPoly* polys, const NavMeshDetailMesh* meshes,
                             const uint16_t* tris)
{
    for (int i = 0; i < header.detailMeshCount; ++i)
    {
        const NavMeshDetailMesh& mesh = meshes[i];
        // Added in 64 bits, as a 32-bit sum could wrap: triBase 0xFFFFFFFF with 2 triangles would
        // come to 1 and pass.
        if (uint64_t(mesh.vertBase) + mesh.vertCount > uint64_t(header.detailVertCount) ||
            uint64_t(mesh.triBase) + mesh.triCount > uint64_t(header.detailTriCount))
            return Invalid();
        // A mesh past the polygons belongs to none: its indices cannot name polygon vertices.
        const unsigned polyVerts = i < header.polyCount ? polys[i].vertCount : 0;
        for (unsigned t = 0; t < mesh.triCount; ++t)
        {
            // Triangles are four values wide. The three corners index the polygon's vertices first
            // and the mesh's own after them; the fourth value is not checked.
            const uint16_t* tri = tris + (uint64_t(mesh.triBase) + t) * 4;
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= polyVerts + mesh.vertCount)
                    return Invalid();
        }
    }
    return kNavMeshSuccess;
}

NavMeshStatus ValidateTree(const NavMeshTileHeader& header, const NavMeshBVNode* nodes)
{
    for (int i = 0; i < header.bvNodeCount; ++i)
    {
        // Widened so that the most negative index can be negated. A leaf must name a polygon, and
        // a skip may reach the end of the array but not beyond: node 0 of 7 may span 7 nodes, not
        // 8.
        const int64_t index = nodes[i].index;
        if (index >= 0 ? index >= header.polyCount : -index > int64_t(header.bvNodeCount) - i)
            return Invalid();
    }
    return kNavMeshSuccess;
}
}

bool CalcNavMeshTileSize(const NavMeshTileHeader& header, uint64_t* size)
{
    const int32_t counts[] = {header.vertCount, header.polyCount, header.detailMeshCount,
                              header.detailVertCount, header.detailTriCount, header.bvNodeCount};
    const uint64_t elementSizes[] = {12, sizeof(NavMeshPoly), sizeof(NavMeshDetailMesh), 12, 8, sizeof(NavMeshBVNode)};
    uint64_t total = sizeof(NavMeshTileHeader);
    for (int i = 0; i < 6; ++i)
    {
        if (counts[i] < 0)
            return false;
        // The sum cannot overflow: six counts below 2^31 times at most 32 bytes stay far below
        // 2^64.
        total += uint64_t(counts[i]) * elementSizes[i];
    }
    *size = total;
    return true;
}

NavMeshStatus ValidateNavMeshTile(const void* data, size_t size)
{
    if (data == nullptr || size < sizeof(NavMeshTileHeader) || !IsAligned(data))
        return Invalid();
    const NavMeshTileHeader& header = *static_cast<const NavMeshTileHeader*>(data);
    if (header.magic != kNavMeshMagic)
        return kNavMeshFailure | kNavMeshWrongMagic;
    if (header.version != kNavMeshVersion)
        return kNavMeshFailure | kNavMeshWrongVersion;
    uint64_t expected = 0;
    // An exact match is required, so trailing bytes are refused as well, and the array pointers
    // formed below stay inside the block.
    if (!CalcNavMeshTileSize(header, &expected) || expected != size)
        return kNavMeshFailure;
    // Polygon indices are 16 bits of a reference; a tile also needs a detail mesh per polygon.
    if (header.polyCount > 0x10000 || header.vertCount > 0x10000 || header.detailMeshCount < header.polyCount)
        return Invalid();
    if (!BoundsAreFinite(header))
        return Invalid();

    const uint8_t* p = static_cast<const uint8_t*>(data) + sizeof(NavMeshTileHeader);
    p += uint64_t(header.vertCount) * 12;
    const NavMeshPoly* polys = reinterpret_cast<const NavMeshPoly*>(p);
    p += uint64_t(header.polyCount) * sizeof(NavMeshPoly);
    const NavMeshDetailMesh* meshes = reinterpret_cast<const NavMeshDetailMesh*>(p);
    p += uint64_t(header.detailMeshCount) * sizeof(NavMeshDetailMesh) + uint64_t(header.detailVertCount) * 12;
    const uint16_t* tris = reinterpret_cast<const uint16_t*>(p);
    p += uint64_t(header.detailTriCount) * 8;
    const NavMeshBVNode* nodes = reinterpret_cast<const NavMeshBVNode*>(p);

    NavMeshStatus status = ValidatePolys(header, polys);
    if (!NavMeshStatusFailed(status))
        status = ValidateInnerLinks(header, polys);
    if (!NavMeshStatusFailed(status))
        status = ValidateDetail(header, polys, meshes, tris);
    if (!NavMeshStatusFailed(status))
        status = ValidateTree(header, nodes);
    return status;
}

bool dtNavMeshHeaderSwapEndian(void* data, size_t size)
{
    if (data == nullptr || size < sizeof(NavMeshTileHeader))
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(data);
    uint32_t words[2];
    std::memcpy(words, bytes, sizeof(words));
    // Both orders are accepted, so the same call converts either way; a block with one word native
    // and the other swapped is refused.
    const bool native = words[0] == kNavMeshMagic && words[1] == uint32_t(kNavMeshVersion);
    const bool foreign = words[0] == kSwappedMagic && words[1] == kSwappedVersion;
    if (!native && !foreign)
        return false;
    Swap4Run(bytes, sizeof(NavMeshTileHeader) / 4);
    return true;
}

bool dtNavMeshDataSwapEndian(void* data, size_t size)
{
    if (data == nullptr || size < sizeof(NavMeshTileHeader))
        return false;
    NavMeshTileHeader header;
    std::memcpy(&header, data, sizeof(header));
    uint64_t expected = 0;
    if (header.magic != kNavMeshMagic || header.version != kNavMeshVersion || !CalcNavMeshTileSize(header, &expected) ||
        expected > size)
        return false;

    uint8_t* p = static_cast<uint8_t*>(data) + sizeof(NavMeshTileHeader);
    Swap4Run(p, uint64_t(header.vertCount) * 3);
    for (int i = 0; i < header.polyCount; ++i)
    {
        Swap2Run(p, 2 * kNavMeshVertsPerPoly);
        Swap4Run(p, 1);
        // vertCount, area and the two spare bytes are single bytes and stay as they are.
        p += 4;
    }
    for (int i = 0; i < header.detailMeshCount; ++i)
    {
        Swap4Run(p, 2);
        Swap2Run(p, 2);
    }
    Swap4Run(p, uint64_t(header.detailVertCount) * 3);
    Swap2Run(p, uint64_t(header.detailTriCount) * 4);
    for (int i = 0; i < header.bvNodeCount; ++i)
    {
        Swap2Run(p, 6);
        Swap4Run(p, 1);
    }
    return expected == size;
}
