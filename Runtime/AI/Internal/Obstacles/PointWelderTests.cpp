// The point welder and the convex polygon clipper against distances and crossings worked by hand.

#include "Runtime/AI/Internal/Obstacles/PointWelder.h"
#include "Runtime/AI/Internal/Obstacles/PolygonClipper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
dynamic_array<Vector3f> WelderPolygon(std::initializer_list<Vector3f> points)
{
    dynamic_array<Vector3f> polygon(kMemTempAlloc);
    for (const Vector3f& p : points)
        polygon.push_back(p);
    return polygon;
}

// Points 0.9 r apart are one; r apart are two, on every axis and across the cell border at 10 r.
TEST(PointWelderTest, WeldsBelowTheToleranceOnly)
{
    const float r = 0.25f;
    struct Case { const char* name; Vector3f a, b; bool welded; } cases[] = {
        {"0.9 r in x", Vector3f(1, 1, 1), Vector3f(1 + 0.9f * r, 1, 1), true},
        {"0.9 r in z", Vector3f(1, 1, 1), Vector3f(1, 1, 1 + 0.9f * r), true},
        {"r in x", Vector3f(1, 1, 1), Vector3f(1 + r, 1, 1), false},
        {"r in y", Vector3f(1, 1, 1), Vector3f(1, 1 + r, 1), false},
        {"across the cell border", Vector3f(10 * r - 0.4f * r, 0, 0), Vector3f(10 * r + 0.4f * r, 0, 0), true},
        {"across cell 0", Vector3f(-0.45f * r, 0, 0), Vector3f(0.45f * r, 0, 0), true},
        {"negative cells", Vector3f(-10 * r - 0.4f * r, -3, -7), Vector3f(-10 * r + 0.4f * r, -3, -7), true},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Vector3f> points(kMemTempAlloc);
        PointWelder welder(points, r);
        EXPECT_EQ(0, welder.FindOrAdd(c.a)) << c.name;
        EXPECT_EQ(c.welded ? 0 : 1, welder.FindOrAdd(c.b)) << c.name;
        EXPECT_EQ(c.welded ? 1u : 2u, points.size()) << c.name;
    }
}

// The most recently added point of a bucket is tried first; a reset forgets every point.
TEST(PointWelderTest, LatestPointFirstAndResetForgets)
{
    dynamic_array<Vector3f> points(kMemTempAlloc);
    PointWelder welder(points, 1.0f);
    EXPECT_EQ(0, welder.Add(Vector3f(0, 0, 0)));
    EXPECT_EQ(1, welder.Add(Vector3f(0.5f, 0, 0)));
    EXPECT_EQ(1, welder.FindOrAdd(Vector3f(0.25f, 0, 0)));
    welder.Reset();
    points.clear();
    EXPECT_EQ(0, welder.FindOrAdd(Vector3f(0.25f, 0, 0)));
}

// The square x 0..1, z 0..1 (interior on the right) against vertical planes.
TEST(PolygonClipperTest, InsideOutsideAndSplit)
{
    const dynamic_array<Vector3f> square = WelderPolygon({Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0)});
    dynamic_array<Vector3f> out(kMemTempAlloc);
    EXPECT_EQ(kPolygonInside, ClipPolygonByPlane(Plane(Vector3f(1, 0, 0), -2), square, out));
    EXPECT_EQ(kPolygonOutside, ClipPolygonByPlane(Plane(Vector3f(1, 0, 0), 1), square, out));
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(kPolygonClipped, ClipPolygonByPlane(Plane(Vector3f(1, 0, 0), -0.5f), square, out));
    // The walk starts from the last vertex: the crossing into the inside comes first.
    const Vector3f expected[] = {Vector3f(0.5f, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(0.5f, 0, 1)};
    ASSERT_EQ(4u, out.size());
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(CompareApproximately(expected[k], out[size_t(k)], 1e-6f)) << k;
}

// A triangle touching the clip polygon only along an edge keeps the two points on it.
TEST(PolygonClipperTest, TriangleOnAnEdgeLeavesTwoPoints)
{
    const Vector3f square[] = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0)};
    dynamic_array<Plane> planes(kMemTempAlloc);
    BuildEdgePlanes(planes, square, 4);
    ASSERT_EQ(4u, planes.size());
    dynamic_array<Vector3f> triangle = WelderPolygon({Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(2, 0, 0.5f)});
    dynamic_array<Vector3f> scratch(kMemTempAlloc);
    ClipPolygonByPlanes(triangle, planes.data(), int(planes.size()), scratch);
    ASSERT_EQ(2u, triangle.size());
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), triangle[0], 1e-6f));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 1), triangle[1], 1e-6f));
}

// A 40-gon clipped by 40 planes keeps growing past any fixed buffer: every plane cuts one corner,
// adding a vertex, and the output holds them all.
TEST(PolygonClipperTest, ManyVerticesNeverOverrun)
{
    const int n = 40;
    dynamic_array<Vector3f> polygon(kMemTempAlloc);
    for (int k = 0; k < n; ++k)
    {
        const float a = -2.0f * 3.14159265f * float(k) / float(n);
        polygon.push_back(Vector3f(std::cos(a), 0, std::sin(a)));
    }
    dynamic_array<Plane> planes(kMemTempAlloc);
    const float cut = std::cos(3.14159265f / float(n)) * 0.9999f;
    for (int k = 0; k < n; ++k)
    {
        const float a = -2.0f * 3.14159265f * float(k) / float(n);
        planes.push_back(Plane(Vector3f(std::cos(a), 0, std::sin(a)), -cut - (1.0f - cut) * 0.5f));
    }
    dynamic_array<Vector3f> scratch(kMemTempAlloc);
    ClipPolygonByPlanes(polygon, planes.data(), int(planes.size()), scratch);
    EXPECT_EQ(size_t(2 * n), polygon.size());
}
}
