// A tile into a dynamic mesh and back: fans of changed polygons, edge masks, border codes, and a
// grid tile with one polygon cut whose other polygons keep their detail bytes.

#include "Runtime/AI/Internal/Obstacles/DetailMeshClipping.h"
#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"
#include "Runtime/AI/Internal/Obstacles/TestFixtures/CarveTestTiles.h"
#include "Runtime/AI/Internal/Obstacles/TileConversion.h"
#include "Runtime/AI/Internal/Obstacles/TileDetailCache.h"
#include "Runtime/AI/Internal/NavMeshAlloc.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
// Fans over n vertices: (0, k - 1, k) with 4 for the outline edge k - 1 to k, 1 more on the first
// triangle (edge 0 to 1) and 16 more on the last (edge n - 1 to 0).
TEST(TileConversionTest, FansOfChangedPolygons)
{
    struct Case { int n; std::vector<std::array<uint16_t, 4>> expected; } cases[] = {
        {3, {{0, 1, 2, 21}}},
        {4, {{0, 1, 2, 5}, {0, 2, 3, 20}}},
        {6, {{0, 1, 2, 5}, {0, 2, 3, 4}, {0, 3, 4, 4}, {0, 4, 5, 20}}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> tris(4 * 8 + 8, 0xAAAA);
        NavMeshDetailMesh mesh = {};
        EXPECT_EQ(2 + c.n - 2, WriteFanDetailMesh(2, mesh, c.n, tris.data())) << c.n;
        EXPECT_EQ(0u, mesh.vertBase);
        EXPECT_EQ(2u, mesh.triBase);
        EXPECT_EQ(0, mesh.vertCount);
        EXPECT_EQ(c.n - 2, mesh.triCount);
        for (size_t t = 0; t < c.expected.size(); ++t)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(c.expected[t][size_t(k)], tris[(2 + t) * 4 + size_t(k)]) << c.n << " triangle " << t << " value " << k;
        EXPECT_EQ(0xAAAA, tris[(2 + size_t(c.n) - 2) * 4]) << c.n;
    }
}

// Bit k: within 0.01 (x-z) of edge k of the unit square; heights do not count.
TEST(TileConversionTest, EdgeMembership)
{
    const Vector3f square[] = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0)};
    struct Case { Vector3f p; uint8_t mask; } cases[] = {
        {Vector3f(0, 5, 0.5f), 1}, {Vector3f(0, 0, 1), 3}, {Vector3f(0.5f, 0, 0.995f), 2}, {Vector3f(0.5f, 0, 0.5f), 0},
        {Vector3f(1.0099f, 0, 0.5f), 4}, {Vector3f(0.5f, 0, -0.011f), 0}, {Vector3f(0, 0, 0), 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, EdgeMembershipMask(c.p, square, 4)) << c.p.x << " " << c.p.z;
}

// Open edges on the bounds x 0..10, z 0..10 get the side's code only when they run the side's way.
TEST(TileConversionTest, BorderEdgesOnTheBounds)
{
    NavMeshTileHeader header = {};
    header.bmax[0] = header.bmax[2] = 10.0f;
    const Vector3f vertices[] = {Vector3f(10, 0, 5), Vector3f(10.005f, 0, 4), Vector3f(10, 0, 6), Vector3f(5, 0, 10), Vector3f(6, 0, 10),
                                 Vector3f(0, 0, 4), Vector3f(0, 0, 5), Vector3f(5, 0, 0), Vector3f(4, 0, 0), Vector3f(9.9f, 0, 5)};
    struct Case { uint16_t a, b, before, after; } cases[] = {
        {0, 1, 0, 0x8000},          // +x running -z
        {1, 2, 0, 0},               // +x running +z
        {3, 4, 0, 0x8002},          // +z running +x
        {5, 6, 0, 0x8004},          // -x running +z
        {7, 8, 0, 0x8006},          // -z running -x
        {0, 1, 7, 7},               // a neighbour is kept
        {9, 1, 0, 0},               // 0.1 off the bound
    };
    for (const Case& c : cases)
    {
        NavMeshPoly poly = {};
        poly.vertCount = 3;
        poly.verts[0] = c.a;
        poly.verts[1] = c.b;
        poly.verts[2] = 9;
        poly.neis[0] = c.before;
        poly.neis[1] = poly.neis[2] = 3;
        MarkTileBorderEdges(1, &poly, vertices, header);
        EXPECT_EQ(c.after, poly.neis[0]) << c.a << "-" << c.b;
    }
}

// A blob of another magic or version, or one whose size does not match its counts, gives no view.
TEST(TileConversionTest, TileViewsNeedAValidBlock)
{
    std::vector<uint8_t> block = BakeNavMeshTile(MakeGridTile(0, 0, 4.0f, 2));
    NavMeshTile tile;
    EXPECT_TRUE(InitTileView(block.data(), block.size(), tile));
    EXPECT_EQ(4, tile.header->polyCount);
    EXPECT_FALSE(InitTileView(block.data(), block.size() - 4, tile));
    EXPECT_EQ(nullptr, tile.header);
    NavMeshBakeTile old = MakeGridTile(0, 0, 4.0f, 2);
    old.version = 15;
    const std::vector<uint8_t> oldBlock = BakeNavMeshTile(old);
    EXPECT_FALSE(InitTileView(oldBlock.data(), oldBlock.size(), tile));
    block[0] ^= 1;
    EXPECT_FALSE(InitTileView(block.data(), block.size(), tile));
}

// A 2 x 2 grid tile of side 4 (cells of 2) whose first cell (x 0..2, z 0..2) loses x < 1 to a
// hull: three polygons stay as baked, bytes of their detail triangles (fourth value 0xBEEF) and
// all; the cut one is a fan with outline flags; flags come back as 1 << area; no tree.
TEST(TileConversionTest, UncutPolygonsKeepTheirDetailBytes)
{
    NavMeshBakeTile baked = MakeGridTile(0, 0, 4.0f, 2);
    baked.buildTree = true;
    for (NavMeshBakePolygon& poly : baked.polys)
    {
        poly.area = 3;
        poly.flags = 0x7;
    }
    const std::vector<uint8_t> block = BakeNavMeshTile(baked);
    const NavMeshTile tile = ViewCarveTestTile(block);
    const Vector3f centre(2, 0, 2);
    TileDetailCache cache;
    BuildBVTree(cache, tile, centre);
    DynamicMesh mesh(4.0f / 16384.0f);
    TileToDynamicMesh(centre, tile, mesh);
    ASSERT_EQ(9, mesh.GetVertexCount());
    ASSERT_EQ(4, mesh.GetPolyCount());
    DynamicMesh::HullList hulls(1);
    hulls[0].m_Planes.push_back(Plane(Vector3f(1, 0, 0), 1.0f));      // x - 2 + 1 <= 0, x below 1
    hulls[0].m_Polygons.push_back(0);
    ASSERT_TRUE(mesh.ClipPolys(hulls));
    mesh.FindNeighbors();
    std::vector<ClippedDetailMesh*> clipped(size_t(mesh.GetPolyCount()), nullptr);
    ClipDetailMesh(clipped.data(), mesh, cache, centre, mesh.GetTolerance());
    int size = 0;
    unsigned char* blob = DynamicMeshToTile(centre, mesh, size, clipped.data(), tile);
    FreeClippedDetailMeshes(clipped.data(), int(clipped.size()));
    ASSERT_NE(nullptr, blob);
    ASSERT_EQ(kNavMeshSuccess, ValidateNavMeshTile(blob, size_t(size)));

    NavMeshTile carved;
    ASSERT_TRUE(InitTileView(blob, size_t(size), carved));
    EXPECT_EQ(0, carved.header->bvNodeCount);
    EXPECT_EQ(nullptr, carved.bvTree);
    ASSERT_EQ(4, carved.header->polyCount);
    int uncut = 0;
    for (int p = 0; p < 4; ++p)
    {
        EXPECT_EQ(8u, carved.polys[p].flags) << p;
        EXPECT_EQ(3, carved.polys[p].area) << p;
        const NavMeshDetailMesh& d = carved.detailMeshes[p];
        ASSERT_EQ(2, d.triCount) << p;
        if (mesh.GetPoly(p).m_Status != 0)
        {
            // The cut cell x 1..2, z 0..2 has 4 vertices as its source had: a fan, no clipped record.
            EXPECT_EQ(0, d.vertCount);
            EXPECT_EQ(5, carved.detailTris[d.triBase * 4 + 3]);
            EXPECT_EQ(20, carved.detailTris[d.triBase * 4 + 7]);
            continue;
        }
        ++uncut;
        const int source = mesh.GetData(p);
        EXPECT_EQ(0, std::memcmp(carved.detailTris + d.triBase * 4, tile.detailTris + tile.detailMeshes[source].triBase * 4, 16)) << p;
        EXPECT_EQ(0xBEEF, carved.detailTris[d.triBase * 4 + 3]) << p;
    }
    EXPECT_EQ(3, uncut);
    GetNavMeshAllocator().free(blob);
}
}
