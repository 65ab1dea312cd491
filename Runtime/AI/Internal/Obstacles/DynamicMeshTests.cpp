// The dynamic mesh: welding, cutting hulls out of polygons, merging and neighbour links, against
// shapes worked by hand on unit squares (interior on the right of every edge in x-z).

#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
const float kMeshTolerance = 0.01f;

DynamicMesh::Shape MeshShape(std::initializer_list<Vector3f> points)
{
    DynamicMesh::Shape shape;
    shape.m_Count = 0;
    for (const Vector3f& p : points)
        shape.m_Verts[shape.m_Count++] = p;
    return shape;
}

void AddSquare(DynamicMesh& mesh, float x, float z, int32_t value)
{
    const Vector3f square[] = {Vector3f(x, 0, z), Vector3f(x, 0, z + 1), Vector3f(x + 1, 0, z + 1), Vector3f(x + 1, 0, z)};
    mesh.AddPolygon(square, 4, value, 0);
}

// The half space x <= limit as a hull of one plane cutting the listed values.
DynamicMesh::HullList HalfSpaceHull(float normalX, float limit, std::initializer_list<int32_t> values)
{
    DynamicMesh::HullList hulls(1);
    hulls[0].m_Planes.push_back(Plane(Vector3f(normalX, 0, 0), -limit * normalX));
    for (int32_t v : values)
        hulls[0].m_Polygons.push_back(v);
    return hulls;
}

std::vector<Vector3f> PolyPositions(const DynamicMesh& mesh, int i)
{
    std::vector<Vector3f> out;
    for (int k = 0; k < mesh.GetPoly(i).m_VertexCount; ++k)
        out.push_back(mesh.GetVertex(mesh.GetPoly(i).m_VertexIDs[k]));
    return out;
}

// Just below the tolerance a vertex is found again; at exactly the tolerance a new one is made;
// across the border of two cells (10 tolerances) the search still finds it.
TEST(DynamicMeshTest, WeldsAtTheToleranceAndAcrossCells)
{
    const float t = 0.5f;                       // exact in binary, so the distances below are exact
    struct Case { const char* name; Vector3f a, b; int expected; } cases[] = {
        {"just below", Vector3f(1, 0, 0), Vector3f(1.4921875f, 0, 0), 0},
        {"at the tolerance", Vector3f(1, 0, 0), Vector3f(1.5f, 0, 0), 1},
        {"across the cell border", Vector3f(4.875f, 0, 0), Vector3f(5.125f, 0, 0), 0},
        {"across the border in z", Vector3f(0, 0, -4.875f), Vector3f(0, 0, -5.125f), 0},
    };
    for (const Case& c : cases)
    {
        DynamicMesh mesh(t);
        EXPECT_EQ(0, mesh.FindOrAddVertex(c.a)) << c.name;
        EXPECT_EQ(c.expected, mesh.FindOrAddVertex(c.b)) << c.name;
    }
}

// The unit square cut by x <= 0.5 leaves the right half x 0.5..1, one quad of status 1 with the
// square's value; a square inside the hull vanishes; one whose value is not listed stays whole.
TEST(DynamicMeshTest, HullsCutOnlyTheirListedPolygons)
{
    DynamicMesh mesh(kMeshTolerance);
    AddSquare(mesh, 0, 0, 7);                   // cut in half
    AddSquare(mesh, -3, 0, 8);                  // wholly inside x <= 0.5
    AddSquare(mesh, -5, 0, 9);                  // inside too, but not listed
    ASSERT_TRUE(mesh.ClipPolys(HalfSpaceHull(1, 0.5f, {7, 8})));
    ASSERT_EQ(2, mesh.GetPolyCount());
    EXPECT_EQ(9, mesh.GetData(0));
    EXPECT_EQ(0, mesh.GetPoly(0).m_Status);
    EXPECT_EQ(7, mesh.GetData(1));
    EXPECT_EQ(1, mesh.GetPoly(1).m_Status);
    const std::vector<Vector3f> half = PolyPositions(mesh, 1);
    const std::vector<Vector3f> expected = {Vector3f(0.5f, 0, 0), Vector3f(0.5f, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0)};
    ASSERT_EQ(expected.size(), half.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_TRUE(CompareApproximately(expected[k], half[k], 1e-6f)) << k;
    EXPECT_FALSE(mesh.ClipPolys(HalfSpaceHull(1, -10.0f, {7, 9})));
}

// A square touching the plane only at a vertex within the tolerance still counts as cut: the fan
// from that vertex gives two triangles that merge back into the square, now of status 1.
TEST(DynamicMeshTest, TouchingAtOneVertexReplacesThePolygon)
{
    DynamicMesh mesh(kMeshTolerance);
    const Vector3f diamond[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 1), Vector3f(2, 0, 0), Vector3f(1, 0, -1)};
    mesh.AddPolygon(diamond, 4, 3, 0);
    ASSERT_TRUE(mesh.ClipPolys(HalfSpaceHull(1, 0.005f, {3})));
    ASSERT_EQ(1, mesh.GetPolyCount());
    EXPECT_EQ(1, mesh.GetPoly(0).m_Status);
    EXPECT_EQ(3, mesh.GetData(0));
    EXPECT_EQ(4, mesh.GetPoly(0).m_VertexCount);
}

// Merges need an edge with exactly equal end points, at most 6 vertices and corners above 0.01.
TEST(DynamicMeshTest, MergesAndTheirRefusals)
{
    const DynamicMesh::Shape left = MeshShape({Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)});
    const DynamicMesh::Shape right = MeshShape({Vector3f(0, 0, 0), Vector3f(1, 0, 1), Vector3f(1, 0, 0)});
    const DynamicMesh::Shape nudged = MeshShape({Vector3f(0, 0, 0), Vector3f(1, 0, 1.000001f), Vector3f(1, 0, 0)});
    const DynamicMesh::Shape square = MeshShape({Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0)});
    const DynamicMesh::Shape hexagon = MeshShape({Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(1.5f, 0, 1.5f), Vector3f(2, 0, 1.5f),
                                                  Vector3f(2.5f, 0, 1), Vector3f(2.5f, 0, 0)});
    // A sliver on the square's top whose apex corner has area 0.01 (a rounding below) once joined.
    const DynamicMesh::Shape sliver = MeshShape({Vector3f(0, 0, 1), Vector3f(0.5f, 0, 1.01f), Vector3f(1, 0, 1)});
    const DynamicMesh::Shape roof = MeshShape({Vector3f(0, 0, 1), Vector3f(0.5f, 0, 1.5f), Vector3f(1, 0, 1)});
    struct Case { const char* name; DynamicMesh::Shape a, b; int count; } cases[] = {
        {"two triangles into a square", left, right, 4},
        {"rounding error apart", left, nudged, 0},
        {"square and hexagon make 8", square, hexagon, 0},
        {"corner of area 0.01", square, sliver, 0},
        {"square and roof", square, roof, 5},
    };
    for (const Case& c : cases)
    {
        DynamicMesh::Shape merged;
        merged.m_Count = 0;
        EXPECT_EQ(c.count != 0, MergeCarvePolygons(c.a, c.b, merged)) << c.name;
        EXPECT_EQ(c.count, c.count != 0 ? merged.m_Count : 0) << c.name;
    }
}

// Two squares sharing the edge x = 1 point at each other with index + 1; their outer edges stay 0.
// A polygon whose vertices collapse to fewer than 3 goes, and its value with it.
TEST(DynamicMeshTest, FindNeighborsLinksAndDropsDegenerates)
{
    DynamicMesh mesh(kMeshTolerance);
    AddSquare(mesh, 0, 0, 10);
    const Vector3f sliver[] = {Vector3f(5, 0, 5), Vector3f(5, 0, 5.001f), Vector3f(5, 0, 5.002f)};   // no area
    mesh.AddPolygon(sliver, 3, 11, 1);
    AddSquare(mesh, 1, 0, 12);
    mesh.FindNeighbors();
    ASSERT_EQ(2, mesh.GetPolyCount());
    EXPECT_EQ(10, mesh.GetData(0));
    EXPECT_EQ(12, mesh.GetData(1));
    EXPECT_EQ(6, mesh.GetVertexCount());        // the sliver's vertices are dropped
    // Square 0: edges (0,0)-(0,1), (0,1)-(1,1), (1,1)-(1,0), (1,0)-(0,0); the third is shared.
    const uint16_t first[4] = {0, 0, 2, 0};
    const uint16_t second[4] = {1, 0, 0, 0};     // square 1's first edge runs (1,0)-(1,1)
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(first[k], mesh.GetPoly(0).m_Neighbours[k]) << k;
        EXPECT_EQ(second[k], mesh.GetPoly(1).m_Neighbours[k]) << k;
    }
}

// Two triangles of one value sharing a diagonal become the square; another value stays apart.
// Every polygon comes out rebuilt, of status 1.
TEST(DynamicMeshTest, MergePolygonsJoinsEqualValues)
{
    DynamicMesh mesh(kMeshTolerance);
    const Vector3f left[] = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
    const Vector3f right[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 1), Vector3f(1, 0, 0)};
    mesh.AddPolygon(left, 3, 1, 0);
    AddSquare(mesh, 3, 0, 2);
    mesh.AddPolygon(right, 3, 1, 0);
    mesh.MergePolygons();
    ASSERT_EQ(2, mesh.GetPolyCount());
    EXPECT_EQ(1, mesh.GetData(0));
    EXPECT_EQ(2, mesh.GetData(1));
    const std::vector<Vector3f> square = PolyPositions(mesh, 0);
    const std::vector<Vector3f> expected = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0)};
    ASSERT_EQ(expected.size(), square.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(expected[k], square[k]) << k;
    EXPECT_EQ(1, mesh.GetPoly(0).m_Status);
    EXPECT_EQ(1, mesh.GetPoly(1).m_Status);
}

// Hulls of planes only cut every polygon, and pieces made by one hull are cut by the next: two
// half spaces x <= 0.5 and x >= 0.75 leave the strip 0.5..0.75 of the unit square.
TEST(DynamicMeshTest, PlaneHullsCutEveryPolygonInOrder)
{
    DynamicMesh mesh(kMeshTolerance);
    AddSquare(mesh, 0, 0, 4);
    DynamicMesh::PlaneHullList hulls(2, dynamic_array<Plane>(kMemTempAlloc));
    hulls[0].push_back(Plane(Vector3f(1, 0, 0), -0.5f));
    hulls[1].push_back(Plane(Vector3f(-1, 0, 0), 0.75f));
    ASSERT_TRUE(mesh.ClipPolys(hulls));
    ASSERT_EQ(1, mesh.GetPolyCount());
    EXPECT_EQ(4, mesh.GetData(0));
    float minX = 10, maxX = -10;
    for (const Vector3f& p : PolyPositions(mesh, 0))
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_NEAR(0.5f, minX, 1e-6f);
    EXPECT_NEAR(0.75f, maxX, 1e-6f);
}
}
