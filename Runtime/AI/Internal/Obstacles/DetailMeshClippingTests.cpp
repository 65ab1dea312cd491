// Clipping a changed polygon's source detail triangles to its outline: the unit square's two fan
// triangles against the triangle that keeps its upper-left half.

#include "Runtime/AI/Internal/Obstacles/DetailMeshClipping.h"
#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"
#include "Runtime/AI/Internal/Obstacles/TestFixtures/CarveTestTiles.h"
#include "Runtime/AI/Internal/Obstacles/TileDetailCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint8_t> SquareDetailTile()
{
    const std::vector<Vector3f> verts = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0)};
    CarveTestPolygon square;
    square.verts = {0, 1, 2, 3};
    square.tris = {{0, 1, 2, 0}, {0, 2, 3, 0}};
    return WriteCarveTestTile(verts, {square}, Vector3f(0, 0, 0), Vector3f(1, 0, 1));
}

// The triangle (0,0)-(0,1)-(1,1) takes the detail triangle it equals whole (three points, one
// triangle) and of the other only the shared diagonal, whose two points weld onto the first's:
// three vertices, one triangle, back in tile coordinates. A changed polygon with as many vertices
// as its source's own and detail ones (4) gets no record.
TEST(DetailMeshClippingTest, ClipsToTheChangedOutline)
{
    const std::vector<uint8_t> block = SquareDetailTile();
    const NavMeshTile tile = ViewCarveTestTile(block);
    const Vector3f centre(0.5f, 0, 0.5f);
    TileDetailCache cache;
    BuildBVTree(cache, tile, centre);
    DynamicMesh mesh(0.001f);
    const Vector3f half[] = {Vector3f(-0.5f, 0, -0.5f), Vector3f(-0.5f, 0, 0.5f), Vector3f(0.5f, 0, 0.5f)};
    mesh.AddPolygon(half, 3, 0, 1);
    const Vector3f quad[] = {Vector3f(-0.5f, 0, -0.5f), Vector3f(-0.5f, 0, 0.5f), Vector3f(0.5f, 0, 0.5f), Vector3f(0.5f, 0, -0.4f)};
    mesh.AddPolygon(quad, 4, 0, 1);
    mesh.AddPolygon(half, 3, 0, 0);
    ClippedDetailMesh* clipped[3] = {nullptr, nullptr, nullptr};
    ClipDetailMesh(clipped, mesh, cache, centre, mesh.GetTolerance());
    ASSERT_NE(nullptr, clipped[0]);
    EXPECT_EQ(nullptr, clipped[1]);
    EXPECT_EQ(nullptr, clipped[2]);
    EXPECT_EQ(0, clipped[0]->polygonIndex);
    ASSERT_EQ(3u, clipped[0]->vertices.size());
    EXPECT_EQ(Vector3f(0, 0, 0), clipped[0]->vertices[0]);
    EXPECT_EQ(Vector3f(0, 0, 1), clipped[0]->vertices[1]);
    EXPECT_EQ(Vector3f(1, 0, 1), clipped[0]->vertices[2]);
    ASSERT_EQ(3u, clipped[0]->triangles.size());
    EXPECT_EQ(0, clipped[0]->triangles[0]);
    EXPECT_EQ(1, clipped[0]->triangles[1]);
    EXPECT_EQ(2, clipped[0]->triangles[2]);
    FreeClippedDetailMeshes(clipped, 3);
    EXPECT_EQ(nullptr, clipped[0]);
}

// A changed polygon over only part of one detail triangle: the triangle (0,0)-(0,0.5)-(0.5,0.5)
// cuts the first fan triangle down to itself and meets the second only along the diagonal.
TEST(DetailMeshClippingTest, PartsOfTrianglesAndTrianglesOutside)
{
    const std::vector<uint8_t> block = SquareDetailTile();
    const NavMeshTile tile = ViewCarveTestTile(block);
    TileDetailCache cache;
    BuildBVTree(cache, tile, Vector3f(0, 0, 0));
    DynamicMesh mesh(0.001f);
    const Vector3f corner[] = {Vector3f(0, 0, 0), Vector3f(0, 0, 0.5f), Vector3f(0.5f, 0, 0.5f)};
    mesh.AddPolygon(corner, 3, 0, 1);
    ClippedDetailMesh* clipped[1] = {nullptr};
    ClipDetailMesh(clipped, mesh, cache, Vector3f(0, 0, 0), mesh.GetTolerance());
    ASSERT_NE(nullptr, clipped[0]);
    ASSERT_EQ(3u, clipped[0]->vertices.size());
    EXPECT_EQ(3u, clipped[0]->triangles.size());
    FreeClippedDetailMeshes(clipped, 1);
}
}
