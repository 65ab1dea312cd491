// Obstacle carve volumes against planes worked by hand, the widening of outlines, and the records
// a volume makes on a tile's polygons.

#include "Runtime/AI/Internal/Obstacles/CarveHulls.h"
#include "Runtime/AI/Internal/Obstacles/CarveShape.h"
#include "Runtime/AI/Internal/Obstacles/TestFixtures/CarveTestTiles.h"
#include "Runtime/AI/Internal/Obstacles/TileDetailCache.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
CarveShape HullBox(const Vector3f& centre, const Vector3f& extents, const Vector3f& a0, const Vector3f& a1, const Vector3f& a2)
{
    CarveShape shape;
    shape.kind = CarveShape::kBox;
    shape.centre = centre;
    shape.extents = extents;
    shape.axes[0] = a0;
    shape.axes[1] = a1;
    shape.axes[2] = a2;
    const Vector3f half(std::fabs(a0.x) * extents.x + std::fabs(a1.x) * extents.y + std::fabs(a2.x) * extents.z,
                        std::fabs(a0.y) * extents.x + std::fabs(a1.y) * extents.y + std::fabs(a2.y) * extents.z,
                        std::fabs(a0.z) * extents.x + std::fabs(a1.z) * extents.y + std::fabs(a2.z) * extents.z);
    shape.bounds = MinMaxAABB(centre - half, centre + half);
    return shape;
}

dynamic_array<Vector2f> HullPolygon(std::initializer_list<Vector2f> points)
{
    dynamic_array<Vector2f> polygon(kMemTempAlloc);
    for (const Vector2f& p : points)
        polygon.push_back(p);
    return polygon;
}

float DistanceToLine(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = b - a;
    return std::fabs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / Magnitude(d);
}

// The upright unit box with r 0.5 and h 2: the square -1.5..1.5 in x and z, the floor y >= -3 and
// the roof y <= 1, no caps: six planes.
TEST(CarveHullsTest, UprightUnitBoxGivesSixPlanes)
{
    dynamic_array<Plane> planes(kMemTempAlloc);
    const CarveShape box = HullBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    ASSERT_TRUE(BuildBoxHull(planes, box, Vector3f(0, 0, 0), 2.0f, 0.5f));
    ASSERT_EQ(6u, planes.size());
    // Hull order from the lowest x: (-1.5, -1.5) up to (-1.5, 1.5), across, and down: outward
    // normals -x, +z, +x, -z.
    const Plane expected[] = {Plane(Vector3f(-1, 0, 0), -1.5f), Plane(Vector3f(0, 0, 1), -1.5f), Plane(Vector3f(1, 0, 0), -1.5f),
                              Plane(Vector3f(0, 0, -1), -1.5f), Plane(Vector3f(0, -1, 0), -3.0f), Plane(Vector3f(0, 1, 0), -1.0f)};
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_TRUE(CompareApproximately(expected[k].m_Normal, planes[size_t(k)].m_Normal, 1e-6f)) << k;
        EXPECT_NEAR(expected[k].m_Distance, planes[size_t(k)].m_Distance, 1e-5f) << k;
    }
}

// Tilted by 45 degrees about x, the box of extents (1, 2, 0.5) leans its up axis to (0, 1.5, -0.5)
// normalised (|u.y| 0.949, past 10 degrees) and gets the two caps; the cube with the same axes
// keeps u = (0, 1, 0) and gets none.
TEST(CarveHullsTest, TiltedShapesGetCaps)
{
    const Vector3f a0(1, 0, 0), a1(0, 0.70710677f, 0.70710677f), a2(0, -0.70710677f, 0.70710677f);
    struct Case { Vector3f extents; Vector3f up; bool caps; } cases[] = {
        {Vector3f(1, 2, 0.5f), Vector3f(0, 1.5f, -0.5f) / std::sqrt(2.5f), true},
        {Vector3f(1, 1, 1), Vector3f(0, 1, 0), false},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Plane> planes(kMemTempAlloc);
        const CarveShape box = HullBox(Vector3f(3, 1, 2), c.extents, a0, a1, a2);
        ASSERT_TRUE(BuildBoxHull(planes, box, Vector3f(2, 0, 2), 2.0f, 0.5f));
        const size_t sides = planes.size() - (c.caps ? 4 : 2);
        EXPECT_TRUE(CompareApproximately(-c.up, planes[sides].m_Normal, 1e-5f));
        EXPECT_TRUE(CompareApproximately(c.up, planes[sides + 1].m_Normal, 1e-5f));
        if (c.caps)
        {
            EXPECT_EQ(Vector3f(0, -1, 0), planes[sides + 2].m_Normal);
            EXPECT_NEAR(box.bounds.m_Min.y - 2.0f, planes[sides + 2].m_Distance, 1e-5f);    // through min - h
            EXPECT_EQ(Vector3f(0, 1, 0), planes[sides + 3].m_Normal);
            EXPECT_NEAR(-box.bounds.m_Max.y, planes[sides + 3].m_Distance, 1e-5f);
        }
    }
}

// A 90-degree corner widens to one mitre vertex r * sqrt(2) out; a 120-degree turn (an equilateral
// triangle) to two bevel vertices, each r from one of the corner's edge lines; a segment to four.
TEST(CarveHullsTest, OffsetsMitreAndBevel)
{
    const float r = 0.5f;
    dynamic_array<Vector2f> out(kMemTempAlloc);
    OffsetPolygon2D(out, HullPolygon({Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)}), r);
    ASSERT_EQ(4u, out.size());
    EXPECT_NEAR(r * std::sqrt(2.0f), Magnitude(out[2] - Vector2f(1, 1)), 1e-6f);
    EXPECT_NEAR(1.0f + r, out[2].x, 1e-6f);

    const float h = std::sqrt(3.0f) * 0.5f;
    const dynamic_array<Vector2f> triangle = HullPolygon({Vector2f(0, 0), Vector2f(0.5f, h), Vector2f(1, 0)});
    OffsetPolygon2D(out, triangle, r);
    ASSERT_EQ(6u, out.size());
    for (int k = 0; k < 3; ++k)
    {
        const Vector2f& p = triangle[size_t(k)];
        const Vector2f& prev = triangle[size_t((k + 2) % 3)];
        const Vector2f& next = triangle[size_t((k + 1) % 3)];
        EXPECT_NEAR(r, DistanceToLine(out[size_t(2 * k)], prev, p), 1e-5f) << k;
        // The first sits 0.625 r along the incoming edge past the corner, r out: sqrt(0.625^2 + 1) r
        // from it; the second r along the other normal from the same point: |n1 - n0| r = sqrt(3) r
        // from the first.
        EXPECT_NEAR(r * std::sqrt(0.625f * 0.625f + 1.0f), Magnitude(out[size_t(2 * k)] - p), 1e-5f) << k;
        EXPECT_NEAR(r * std::sqrt(3.0f), Magnitude(out[size_t(2 * k + 1)] - out[size_t(2 * k)]), 1e-5f) << k;
        EXPECT_GT(DistanceToLine(out[size_t(2 * k + 1)], p, next), r) << k;
    }
    OffsetPolygon2D(out, HullPolygon({Vector2f(0, 0), Vector2f(2, 0)}), r);
    EXPECT_EQ(4u, out.size());
}

// Vertices closer than the tolerance to the segment of their neighbours go; three always stay.
TEST(CarveHullsTest, SimplifyDropsNearlyStraightVertices)
{
    dynamic_array<Vector2f> polygon = HullPolygon({Vector2f(0, 0), Vector2f(0, 1), Vector2f(0.5f, 1.04f), Vector2f(1, 1), Vector2f(1, 0)});
    SimplifyPolygon2D(polygon, 0.05f);
    EXPECT_EQ(4u, polygon.size());
    polygon = HullPolygon({Vector2f(0, 0), Vector2f(0, 1), Vector2f(0.5f, 1.06f), Vector2f(1, 1), Vector2f(1, 0)});
    SimplifyPolygon2D(polygon, 0.05f);
    EXPECT_EQ(5u, polygon.size());
    polygon = HullPolygon({Vector2f(0, 0), Vector2f(1, 0.01f), Vector2f(2, 0)});
    SimplifyPolygon2D(polygon, 0.05f);
    EXPECT_EQ(2u, polygon.size());
}

// An upright capsule of radius 0 has one (x, z) for all its points: no outline, no hull.
TEST(CarveHullsTest, PointCapsulesAreSkipped)
{
    CarveShape capsule;
    capsule.kind = CarveShape::kCapsule;
    capsule.extents = Vector3f(0, 1, 0);
    capsule.axes[0] = Vector3f(1, 0, 0);
    capsule.axes[1] = Vector3f(0, 1, 0);
    capsule.axes[2] = Vector3f(0, 0, 1);
    dynamic_array<Plane> planes(kMemTempAlloc);
    EXPECT_FALSE(BuildCapsuleHull(planes, capsule, Vector3f(0, 0, 0), 2.0f, 0.0f));
    capsule.extents = Vector3f(0.5f, 1, 0.5f);
    ASSERT_TRUE(BuildCapsuleHull(planes, capsule, Vector3f(0, 0, 0), 2.0f, 0.5f));
    EXPECT_EQ(8u + 2u, planes.size());          // an octagon's sides, floor and roof
}

// Two squares not linked through an inner edge, both under the volume, make two records, each with
// the four side planes of the surface inside the volume; a square out of the query box makes none.
TEST(CarveHullsTest, UnlinkedPolygonsMakeSeparateRecords)
{
    const std::vector<Vector3f> verts = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0),
                                         Vector3f(2, 0, 0), Vector3f(2, 0, 1), Vector3f(3, 0, 1), Vector3f(3, 0, 0),
                                         Vector3f(8, 0, 0), Vector3f(8, 0, 1), Vector3f(9, 0, 1), Vector3f(9, 0, 0)};
    std::vector<CarveTestPolygon> polys(3);
    for (int p = 0; p < 3; ++p)
    {
        const uint16_t b = uint16_t(4 * p);
        polys[size_t(p)].verts = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3)};
        polys[size_t(p)].tris = {{0, 1, 2, 0}, {0, 2, 3, 0}};
    }
    const std::vector<uint8_t> block = WriteCarveTestTile(verts, polys, Vector3f(0, 0, 0), Vector3f(10, 0, 10));
    const NavMeshTile tile = ViewCarveTestTile(block);
    TileDetailCache cache;
    BuildBVTree(cache, tile, Vector3f(0, 0, 0));
    // The volume x 0.5..2.5 across the squares' whole depth.
    dynamic_array<Plane> planes(kMemTempAlloc);
    planes.push_back(Plane(Vector3f(-1, 0, 0), 0.5f));
    planes.push_back(Plane(Vector3f(1, 0, 0), -2.5f));
    planes.push_back(Plane(Vector3f(0, -1, 0), -1.0f));
    planes.push_back(Plane(Vector3f(0, 1, 0), -1.0f));
    DynamicMesh::HullList hulls;
    ASSERT_TRUE(ProjectHullOnTile(hulls, planes, MinMaxAABB(Vector3f(0.5f, -1, -1), Vector3f(2.5f, 1, 2)), cache, tile));
    ASSERT_EQ(2u, hulls.size());
    const float spans[2][2] = {{0.5f, 1.0f}, {2.0f, 2.5f}};
    for (size_t r = 0; r < 2; ++r)
    {
        ASSERT_EQ(1u, hulls[r].m_Polygons.size());
        EXPECT_EQ(int32_t(r), hulls[r].m_Polygons[0]);
        ASSERT_EQ(4u, hulls[r].m_Planes.size());
        // Inside: the middle of the span; outside: just past either end.
        const float mid = (spans[r][0] + spans[r][1]) * 0.5f;
        for (const Plane& plane : hulls[r].m_Planes)
        {
            EXPECT_LE(Dot(plane.m_Normal, Vector3f(mid, 0, 0.5f)) + plane.m_Distance, 0.0f);
        }
        bool cutsLeft = false, cutsRight = false;
        for (const Plane& plane : hulls[r].m_Planes)
        {
            cutsLeft |= Dot(plane.m_Normal, Vector3f(spans[r][0] - 0.05f, 0, 0.5f)) + plane.m_Distance > 0.0f;
            cutsRight |= Dot(plane.m_Normal, Vector3f(spans[r][1] + 0.05f, 0, 0.5f)) + plane.m_Distance > 0.0f;
        }
        EXPECT_TRUE(cutsLeft && cutsRight) << r;
    }
    EXPECT_FALSE(ProjectHullOnTile(hulls, planes, MinMaxAABB(Vector3f(5, -1, 5), Vector3f(6, 1, 6)), cache, tile));

    // A volume meeting the surface only along the line x = 0.5: its points make no outline, and
    // the record stays without polygons, cutting nothing.
    planes[1] = Plane(Vector3f(1, 0, 0), -0.5f);
    DynamicMesh::HullList lines;
    ASSERT_TRUE(ProjectHullOnTile(lines, planes, MinMaxAABB(Vector3f(0.5f, -1, -1), Vector3f(0.5f, 1, 2)), cache, tile));
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(lines[0].m_Polygons.empty());
    EXPECT_TRUE(lines[0].m_Planes.empty());
}
}
