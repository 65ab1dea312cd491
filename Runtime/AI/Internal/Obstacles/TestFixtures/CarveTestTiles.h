#pragma once

// Tile blocks for the carving tests: a writer for polygons with detail triangles of the test's own
// choosing (no neighbours, no tree) and a view helper. Tests only.

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/Obstacles/TileConversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

struct CarveTestPolygon
{
    std::vector<uint16_t> verts;                        // indices into the tile's vertices
    std::vector<Vector3f> detailVerts;
    std::vector<std::array<uint16_t, 4>> tris;          // as stored: polygon vertex or vertCount + detail index, flags
    uint8_t area = 0;
};

// The block of a tile whose bounds are the vertices' box (at least the given box in x and z).
inline std::vector<uint8_t> WriteCarveTestTile(const std::vector<Vector3f>& verts, const std::vector<CarveTestPolygon>& polys,
                                               const Vector3f& boundsMin, const Vector3f& boundsMax)
{
    size_t detailVerts = 0, tris = 0;
    for (const CarveTestPolygon& p : polys)
    {
        detailVerts += p.detailVerts.size();
        tris += p.tris.size();
    }
    std::vector<uint8_t> block(72 + 12 * verts.size() + 32 * polys.size() + 12 * polys.size() + 12 * detailVerts + 8 * tris);
    NavMeshTileHeader header = {};
    header.magic = kNavMeshMagic;
    header.version = kNavMeshVersion;
    header.polyCount = int32_t(polys.size());
    header.vertCount = int32_t(verts.size());
    header.detailMeshCount = int32_t(polys.size());
    header.detailVertCount = int32_t(detailVerts);
    header.detailTriCount = int32_t(tris);
    for (int k = 0; k < 3; ++k)
    {
        header.bmin[k] = boundsMin[k];
        header.bmax[k] = boundsMax[k];
    }
    header.bvQuantFactor = 1.0f;
    std::memcpy(block.data(), &header, sizeof(header));
    size_t at = 72;
    for (const Vector3f& v : verts)
    {
        std::memcpy(block.data() + at, &v, 12);
        at += 12;
    }
    for (const CarveTestPolygon& p : polys)
    {
        NavMeshPoly poly = {};
        for (size_t k = 0; k < p.verts.size(); ++k)
            poly.verts[k] = p.verts[k];
        poly.vertCount = uint8_t(p.verts.size());
        poly.area = p.area;
        poly.flags = 1u << p.area;
        std::memcpy(block.data() + at, &poly, 32);
        at += 32;
    }
    uint32_t vertBase = 0, triBase = 0;
    for (const CarveTestPolygon& p : polys)
    {
        NavMeshDetailMesh mesh = {vertBase, triBase, uint16_t(p.detailVerts.size()), uint16_t(p.tris.size())};
        std::memcpy(block.data() + at, &mesh, 12);
        at += 12;
        vertBase += uint32_t(p.detailVerts.size());
        triBase += uint32_t(p.tris.size());
    }
    for (const CarveTestPolygon& p : polys)
        for (const Vector3f& v : p.detailVerts)
        {
            std::memcpy(block.data() + at, &v, 12);
            at += 12;
        }
    for (const CarveTestPolygon& p : polys)
        for (const auto& t : p.tris)
        {
            std::memcpy(block.data() + at, t.data(), 8);
            at += 8;
        }
    return block;
}

// A view of the block, asserting that it reads.
inline NavMeshTile ViewCarveTestTile(const std::vector<uint8_t>& block)
{
    NavMeshTile tile;
    EXPECT_TRUE(InitTileView(block.data(), block.size(), tile));
    return tile;
}
