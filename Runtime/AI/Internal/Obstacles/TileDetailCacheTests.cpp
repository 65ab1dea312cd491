// The tile detail cache: trees only over polygons of more than 6 triangles, their node layout,
// queries and surface heights, on hexagons fanned around a raised centre.

#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"
#include "Runtime/AI/Internal/Obstacles/TileDetailCache.h"
#include "Runtime/AI/Internal/Obstacles/TestFixtures/CarveTestTiles.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{
// A hexagon of radius 1 around (0, 0, 0) at height 0 with its centre raised to 1 as detail vertex
// (index 6); with splitEdge a second detail vertex (index 7) halves the edge from vertex 0 to 1,
// making 7 fan triangles instead of 6.
std::vector<uint8_t> HexagonTile(bool splitEdge)
{
    std::vector<Vector3f> verts;
    for (int k = 0; k < 6; ++k)
    {
        const float a = -float(k) * 3.14159265f / 3.0f;
        verts.push_back(Vector3f(std::cos(a), 0.0f, std::sin(a)));
    }
    CarveTestPolygon poly;
    poly.verts = {0, 1, 2, 3, 4, 5};
    poly.detailVerts.push_back(Vector3f(0, 1, 0));
    std::vector<uint16_t> ring = {0, 1, 2, 3, 4, 5};
    if (splitEdge)
    {
        poly.detailVerts.push_back((verts[0] + verts[1]) * 0.5f);
        ring.insert(ring.begin() + 1, 7);
    }
    for (size_t k = 0; k < ring.size(); ++k)
        poly.tris.push_back({6, ring[k], ring[(k + 1) % ring.size()], 0});
    return WriteCarveTestTile(verts, {poly}, Vector3f(-1, 0, -1), Vector3f(1, 1, 1));
}

class CountingVisitor : public DetailTriangleVisitor
{
public:
    void Visit(const TileDetailCache&, const TileDetailCache::PolyRecord&, const int*, int count) override { m_Triangles += count; }
    int m_Triangles = 0;
};

// 6 triangles: no tree, and a query far away still visits all 6. 7 triangles: 2 * 7 - 1 = 13
// nodes, the root's i being -12 (every other node lies below it).
TEST(TileDetailCacheTest, TreesFromSevenTriangles)
{
    struct Case { bool split; int triangles, nodes, vertices; } cases[] = {{false, 6, 0, 7}, {true, 7, 13, 8}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> block = HexagonTile(c.split);
        const NavMeshTile tile = ViewCarveTestTile(block);
        TileDetailCache cache;
        BuildBVTree(cache, tile, Vector3f(0, 0.5f, 0));
        ASSERT_EQ(1u, cache.polys.size());
        EXPECT_EQ(c.nodes, cache.polys[0].nodeCount);
        EXPECT_EQ(c.vertices, cache.polys[0].vertexCount);
        if (c.nodes != 0)
        {
            EXPECT_EQ(-12, cache.nodes[size_t(cache.polys[0].nodeBase)].i);
            int leaves = 0;
            for (const DetailBVNode& node : cache.nodes)
                leaves += node.i >= 0 ? 1 : 0;
            EXPECT_EQ(7, leaves);
        }
        CountingVisitor far;
        QueryDetailTriangles(cache, cache.polys[0], Vector3f(50, 0, 50), Vector3f(51, 0, 51), far);
        EXPECT_EQ(c.nodes == 0 ? 6 : 0, far.m_Triangles);
        CountingVisitor all;
        QueryDetailTriangles(cache, cache.polys[0], Vector3f(-2, 0, -2), Vector3f(2, 0, 2), all);
        EXPECT_EQ(c.triangles, all.m_Triangles);
        // A box touching the hexagon's corner at x = 1 on its face still finds the triangles there.
        CountingVisitor touching;
        QueryDetailTriangles(cache, cache.polys[0], Vector3f(1, 0, -0.01f), Vector3f(1.5f, 0, 0.01f), touching);
        EXPECT_GE(touching.m_Triangles, 2);
    }
}

// Heights relative to the cache's centre (0, 0.5, 0): over the surface the fan's plane, 0.5 at
// the raised centre, -0.5 at the rim; 0.2 beyond the rim with the tree nothing is found and the
// height stays; without a tree the nearest rim point gives -0.5.
TEST(TileDetailCacheTest, HeightsOverAndBesideTheSurface)
{
    struct Case { const char* name; bool split; Vector3f position; float height; } cases[] = {
        {"centre", true, Vector3f(0, 3, 0), 0.5f},
        {"halfway to the corner at x = -1", true, Vector3f(-0.5f, 3, 0), 0.0f},
        {"beyond the rim through the tree", true, Vector3f(1.2f, 3, 0), 3.0f},
        {"beyond the rim without a tree", false, Vector3f(1.2f, 3, 0), -0.5f},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> block = HexagonTile(c.split);
        TileDetailCache cache;
        BuildBVTree(cache, ViewCarveTestTile(block), Vector3f(0, 0.5f, 0));
        DetailHeightVisitor visitor(c.position, c.position.y, FLT_MAX);
        const Vector3f reach(0.1f, 0, 0.1f);
        QueryDetailTriangles(cache, cache.polys[0], c.position - reach, c.position + reach, visitor);
        EXPECT_NEAR(c.height, visitor.GetHeight(), 1e-5f) << c.name;
    }
}

// The polygon's box covers its own and its detail vertices, relative to the centre.
TEST(TileDetailCacheTest, PolygonBounds)
{
    const std::vector<uint8_t> block = HexagonTile(false);
    TileDetailCache cache;
    BuildBVTree(cache, ViewCarveTestTile(block), Vector3f(0, 0.5f, 0));
    const MinMaxAABB bounds = DetailPolygonBounds(cache, 0);
    EXPECT_NEAR(-1.0f, bounds.m_Min.x, 1e-6f);
    EXPECT_NEAR(1.0f, bounds.m_Max.x, 1e-6f);
    EXPECT_NEAR(-0.5f, bounds.m_Min.y, 1e-6f);
    EXPECT_NEAR(0.5f, bounds.m_Max.y, 1e-6f);
    EXPECT_NEAR(-std::sqrt(0.75f), bounds.m_Min.z, 1e-6f);
}

// The hexagon's outline lies flat at the rim's height; cutting away its quarter x <= 0, z <= 0
// makes a vertex at the middle, which ProjectVertices lifts onto the raised centre (0.5 above
// the cache's centre) while the rim vertices keep -0.5.
TEST(TileDetailCacheTest, ProjectVerticesLiftsCutVerticesOntoTheSurface)
{
    const std::vector<uint8_t> block = HexagonTile(false);
    const NavMeshTile tile = ViewCarveTestTile(block);
    const Vector3f centre(0, 0.5f, 0);
    TileDetailCache cache;
    BuildBVTree(cache, tile, centre);
    DynamicMesh mesh(0.001f);
    TileToDynamicMesh(centre, tile, mesh);
    DynamicMesh::HullList hulls(1);
    hulls[0].m_Planes.push_back(Plane(Vector3f(1, 0, 0), 0));
    hulls[0].m_Planes.push_back(Plane(Vector3f(0, 0, 1), 0));
    hulls[0].m_Polygons.push_back(0);
    ASSERT_TRUE(mesh.ClipPolys(hulls));
    ProjectVertices(mesh, cache);
    int middles = 0;
    for (int v = 0; v < mesh.GetVertexCount(); ++v)
    {
        const Vector3f& p = mesh.GetVertex(v);
        const bool middle = std::fabs(p.x) < 1e-5f && std::fabs(p.z) < 1e-5f;
        middles += middle ? 1 : 0;
        EXPECT_NEAR(middle ? 0.5f : -0.5f, p.y, 1e-5f) << p.x << " " << p.z;
    }
    EXPECT_EQ(1, middles);
}
}
