#pragma once

// Bakes navigation-mesh tiles from convex walkable polygons: neighbour codes for shared edges and
// for edges on the tile's border, a fan of detail triangles per polygon and, when asked, a quantised
// bounding-volume tree, written as one tile block in either byte order. Plain C++ with no engine
// code, so that it cannot share a mistake with the reader.

#include <array>
#include <cstdint>
#include <vector>

struct NavMeshBakePolygon
{
    std::vector<int> verts;       // 3 to 6 indices, counter-clockwise seen from above
    uint8_t area = 0;
    uint32_t flags = 1;           // 1 << area for baked tiles; settable to test hostile data
    std::vector<std::array<float, 3>> detailVerts;   // extra detail vertices (the triangles stay a fan of verts)
};

struct NavMeshBakeTile
{
    int tileX = 0;
    int tileY = 0;
    float tileSize = 10.0f;
    std::vector<std::array<float, 3>> verts;
    std::vector<NavMeshBakePolygon> polys;
    bool buildTree = false;
    float quantFactor = 100.0f;   // tree units per world unit
    bool foreignByteOrder = false;
    int version = 16;             // the block format's; others make blocks the store refuses
};

// The tile block (72-byte header, vertices, polygons, detail meshes, detail vertices, detail
// triangles, tree nodes).
std::vector<uint8_t> BakeNavMeshTile(const NavMeshBakeTile& tile);

// A grid of square cells of side cellSize covering the tile, one quad polygon a cell, with the
// cells listed in holes left out; heights follow y = slope * x.
NavMeshBakeTile MakeGridTile(int tileX, int tileY, float tileSize, int cells, const std::vector<int>& holes = {},
                             float slope = 0.0f);
