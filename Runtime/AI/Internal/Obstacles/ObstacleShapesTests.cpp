// Obstacle footprints against values worked by hand: hulls, capsule and box half sizes, the
// points of a box within a band of heights, capsule slices and the depth of circles in footprints.

#include "Runtime/AI/Internal/Obstacles/CarveShape.h"
#include "Runtime/AI/Internal/Obstacles/ObstacleShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const Vector3f kUprightAxes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};

std::vector<Vector2f> Hull(std::vector<Vector2f> points)
{
    std::vector<Vector2f> hull(points.size() + 1);
    hull.resize(size_t(ConvexHull2D(points.data(), int(points.size()), hull.data())));
    return hull;
}

void ExpectPoints(const std::vector<Vector2f>& expected, const std::vector<Vector2f>& got, const char* name)
{
    ASSERT_EQ(expected.size(), got.size()) << name;
    for (size_t k = 0; k < expected.size(); ++k)
    {
        EXPECT_NEAR(expected[k].x, got[k].x, 1e-5f) << name << " point " << k;
        EXPECT_NEAR(expected[k].y, got[k].y, 1e-5f) << name << " point " << k;
    }
}

// The unit square's hull starts at its lowest x, then lowest y, and runs with the interior on its
// right: (0, 0), (0, 1), (1, 1), (1, 0), whatever the order of the points.
TEST(ObstacleShapesTest, HullsKeepTheCornersAndDropTheRest)
{
    const std::vector<Vector2f> square = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    struct Case { const char* name; std::vector<Vector2f> points; std::vector<Vector2f> expected; } cases[] = {
        {"square in order", square, square},
        {"square shuffled", {Vector2f(1, 1), Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)}, square},
        {"middle of a side", {Vector2f(1, 0), Vector2f(0.5f, 1), Vector2f(0, 1), Vector2f(1, 1), Vector2f(0, 0)}, square},
        {"inner point", {Vector2f(0.5f, 0.5f), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(0, 0)}, square},
        {"two points", {Vector2f(2, 3), Vector2f(1, 5)}, {Vector2f(1, 5), Vector2f(2, 3)}},
        {"one point", {Vector2f(2, 3)}, {}},
        {"none", {}, {}},
        {"collinear", {Vector2f(0, 0), Vector2f(1, 1), Vector2f(2, 2)}, {Vector2f(0, 0), Vector2f(2, 2)}},
    };
    for (const Case& c : cases)
        ExpectPoints(c.expected, Hull(c.points), c.name);
}

// Capsule radius: the larger of x and z; half height: y less the radius, not below 0. The
// capsule box: |axis1| x h + r; the rotated box: the sum of the axes' absolute parts by extents.
TEST(ObstacleShapesTest, CapsuleAndBoxHalfSizes)
{
    struct Case { Vector3f extents; float radius, halfHeight; } capsules[] = {
        {Vector3f(0.5f, 1.5f, 0.5f), 0.5f, 1.0f}, {Vector3f(0.3f, 1.0f, 0.4f), 0.4f, 0.6f}, {Vector3f(0.4f, 0.3f, 0.2f), 0.4f, 0.0f}};
    for (const Case& c : capsules)
    {
        float radius = 0, halfHeight = 0;
        CapsuleRadiusAndHalfHeight(c.extents, radius, halfHeight);
        EXPECT_FLOAT_EQ(c.radius, radius);
        EXPECT_FLOAT_EQ(c.halfHeight, halfHeight);
    }
    const Vector3f tiltedUp(0.6f, 0.8f, 0.0f);
    const Vector3f capsule = CapsuleExtents(Vector3f(0.5f, 1.5f, 0.5f), kUprightAxes[0], tiltedUp, kUprightAxes[2]);
    EXPECT_NEAR(1.1f, capsule.x, 1e-6f);
    EXPECT_NEAR(1.3f, capsule.y, 1e-6f);
    EXPECT_NEAR(0.5f, capsule.z, 1e-6f);
    const Vector3f box = RotatedExtents(Vector3f(1, 2, 3), Vector3f(0.6f, 0, 0.8f), Vector3f(0, 1, 0), Vector3f(-0.8f, 0, 0.6f));
    EXPECT_NEAR(3.0f, box.x, 1e-6f);
    EXPECT_NEAR(2.0f, box.y, 1e-6f);
    EXPECT_NEAR(2.6f, box.z, 1e-6f);
}

// The box x 0..1, y 0..2, z 0..1 against bands: inside, it gives its 8 corners; above or below it
// nothing; corners on a limit are left out and so are crossings at an edge's end.
TEST(ObstacleShapesTest, BoxSlicesByBands)
{
    Vector3f corners[8];
    BoxCorners(corners, Vector3f(0.5f, 1.0f, 0.5f), Vector3f(0.5f, 1.0f, 0.5f), kUprightAxes);
    const std::vector<Vector2f> square = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    struct Case { const char* name; float yMin, yMax; int points; std::vector<Vector2f> hull; } cases[] = {
        {"inside", -1.0f, 3.0f, 8, square},
        {"above", 2.5f, 4.0f, 0, {}},
        {"below", -3.0f, -0.5f, 0, {}},
        {"lower half", 0.0f, 1.0f, 4, square},            // the four crossings of y 1 only
        {"limits on the faces", 0.0f, 2.0f, 0, {}},
        {"middle", 0.5f, 1.5f, 8, square},                // two crossings on each vertical edge
    };
    for (const Case& c : cases)
    {
        Vector2f points[kBoxSliceMaxPoints];
        EXPECT_EQ(c.points, BoxSlicePoints(points, corners, 8, c.yMin, c.yMax)) << c.name;
        Vector3f hull3D[kBoxSliceMaxPoints + 1];
        const int count = BoxSliceHull3D(hull3D, corners, 8, c.yMin, c.yMax);
        std::vector<Vector2f> hull;
        for (int k = 0; k < count; ++k)
        {
            EXPECT_EQ(c.yMin, hull3D[k].y) << c.name;
            hull.emplace_back(hull3D[k].x, hull3D[k].z);
        }
        ExpectPoints(c.hull, hull, c.name);
        float segments[4 * (kBoxSliceMaxPoints + 1)];
        Vector2f hullPoints[kBoxSliceMaxPoints + 1];
        EXPECT_EQ(int(c.hull.size()), HullSegments(segments, hullPoints, corners, 8, c.yMin, c.yMax, 0.1f)) << c.name;
    }
    Vector2f points[kBoxSliceMaxPoints];
    EXPECT_EQ(0, BoxSlicePoints(points, corners, 7, -1.0f, 3.0f)) << "not a box";
}

// A cube of half size 1 turned 45 degrees about x: its cross-section in y-z is a diamond of half
// diagonal sqrt(2). The band -0.5..0.5 holds the four corners at y 0 (z +-sqrt(2)) and cuts the
// eight slanted edges once each; the footprint is x -1..1, z -sqrt(2)..sqrt(2).
TEST(ObstacleShapesTest, ATiltedBoxSlicesIntoItsWidestRectangle)
{
    const float c = std::sqrt(0.5f);
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, c, c), Vector3f(0, -c, c)};
    Vector3f corners[8];
    BoxCorners(corners, Vector3f(0, 0, 0), Vector3f(1, 1, 1), axes);
    Vector2f points[kBoxSliceMaxPoints];
    EXPECT_EQ(12, BoxSlicePoints(points, corners, 8, -0.5f, 0.5f));
    const float d = std::sqrt(2.0f);
    ExpectPoints({Vector2f(-1, -d), Vector2f(-1, d), Vector2f(1, d), Vector2f(1, -d)},
                 Hull(std::vector<Vector2f>(points, points + 12)), "tilted");
}

// The unit square's footprint pushed out by 0.1: the first edge (0, 0) to (0, 1) moves to x -0.1.
TEST(ObstacleShapesTest, HullSegmentsLieOutsideByTheRadius)
{
    Vector3f corners[8];
    BoxCorners(corners, Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.5f, 0.5f, 0.5f), kUprightAxes);
    float segments[4 * (kBoxSliceMaxPoints + 1)];
    Vector2f hullPoints[kBoxSliceMaxPoints + 1];
    ASSERT_EQ(4, HullSegments(segments, hullPoints, corners, 8, -1.0f, 2.0f, 0.1f));
    const float expected[4][4] = {{-0.1f, 0, -0.1f, 1}, {0, 1.1f, 1, 1.1f}, {1.1f, 1, 1.1f, 0}, {1, -0.1f, 0, -0.1f}};
    for (int k = 0; k < 4; ++k)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(expected[k][i], segments[4 * k + i], 1e-6f) << k << " " << i;
    }
    EXPECT_EQ(Vector2f(1, 1), hullPoints[2]);
}

// Depth of a circle of radius 0.5 in the unit square: from inside, the distance to the nearest
// side plus the radius; from outside, the radius less the distance; exactly the radius away, none.
TEST(ObstacleShapesTest, CirclesReachIntoHulls)
{
    const Vector2f square[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    struct Case { Vector2f point; bool overlaps; float depth; } cases[] = {
        {Vector2f(1.5f, 0.5f), false, 0.0f},     // exactly the radius out
        {Vector2f(1.2f, 0.5f), true, 0.3f},
        {Vector2f(0.99f, 0.5f), true, 0.51f},    // just inside
        {Vector2f(0.5f, 0.25f), true, 0.75f},
        {Vector2f(1.3f, 1.3f), true, 0.5f - 0.3f * std::sqrt(2.0f)},   // off the corner
        {Vector2f(3.0f, 0.5f), false, 0.0f},
    };
    for (const Case& c : cases)
    {
        float depth = -1.0f;
        EXPECT_EQ(c.overlaps, DistanceToHull(depth, square, 4, c.point, 0.5f)) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(c.depth, depth, 1e-5f) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(Vector2f(0.5f, 0.5f), PolygonCentroid2D(square, 4));

    Vector3f corners[8];
    BoxCorners(corners, Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.5f, 0.5f, 0.5f), kUprightAxes);
    float depth = -1.0f;
    EXPECT_TRUE(BoxOverlap(depth, corners, 8, Vector3f(1.2f, 7.0f, 0.5f), 0.5f, 0.0f, 2.0f));
    EXPECT_NEAR(0.3f, depth, 1e-5f) << "the point's height plays no part";
    EXPECT_FALSE(BoxOverlap(depth, corners, 8, Vector3f(0.5f, 0.0f, 0.5f), 0.5f, 1.5f, 2.0f)) << "band above the box";
    EXPECT_EQ(0.0f, depth);
}

// The capsule at the origin with extents (0.5, 1.5, 0.5): radius 0.5, axis from y -1 to 1.
TEST(ObstacleShapesTest, CapsulesSliceIntoCirclesAndSegments)
{
    const Vector3f extents(0.5f, 1.5f, 0.5f);
    const Vector3f up(0, 1, 0);
    const float s = std::sqrt(1.0f - 0.99f * 0.99f);
    struct Case
    {
        const char* name;
        Vector3f axis;
        float yMin, yMax;
        int kind;
        float sliceRadius;
        Vector2f first, second;
    } cases[] = {
        {"through the band", up, -0.5f, 0.5f, 2, 0.5f, Vector2f(0, 0), Vector2f(0, 0)},
        {"band 0.3 above the top", up, 1.3f, 3.0f, 1, 0.4f, Vector2f(0, 0), Vector2f(0, 0)},
        {"band a radius above the top", up, 1.5f, 3.0f, 1, 0.0f, Vector2f(0, 0), Vector2f(0, 0)},
        {"band beyond the radius", up, 1.6f, 3.0f, 0, 0.0f, Vector2f(0, 0), Vector2f(0, 0)},
        {"band 0.3 below the bottom", up, -3.0f, -1.3f, 1, 0.4f, Vector2f(0, 0), Vector2f(0, 0)},
        {"downward axis", Vector3f(0, -1, 0), 1.3f, 3.0f, 1, 0.4f, Vector2f(0, 0), Vector2f(0, 0)},
        // u.y 0.99 is no longer upright: a segment from the top (s, 0) whose t clamps to the top
        {"tilted to 0.99", Vector3f(s, 0.99f, 0), 1.29f, 3.0f, 2, 0.4f, Vector2f(s, 0), Vector2f(s, 0)},
        // axis (0.6, 0.8, 0): ends (-0.6, -0.8) and (0.6, 0.8); t = (0.8 - 0.2 x 0.5) / 1.6
        {"tilted through y 0", Vector3f(0.6f, 0.8f, 0), 0.0f, 2.0f, 2, 0.5f, Vector2f(-0.075f, 0), Vector2f(0.6f, 0)},
        // lying flat (ends (-1, 0) and (1, 0) at y 0) under the band: the whole axis, also when
        // the band is exactly a radius above it and the end's parameter has no rise to divide by
        {"lying flat under the band", Vector3f(1, 0, 0), 0.3f, 3.0f, 2, 0.4f, Vector2f(1, 0), Vector2f(-1, 0)},
        {"lying flat a radius under the band", Vector3f(1, 0, 0), 0.5f, 3.0f, 2, 0.0f, Vector2f(1, 0), Vector2f(-1, 0)},
    };
    for (const Case& c : cases)
    {
        Vector2f segment[2] = {Vector2f(9, 9), Vector2f(9, 9)};
        float sliceRadius = -1.0f;
        const int kind = CapsuleSlice(segment, sliceRadius, Vector3f(0, 0, 0), extents, c.axis, c.yMin, c.yMax);
        ASSERT_EQ(c.kind, kind) << c.name;
        if (kind == 0)
            continue;
        EXPECT_NEAR(c.sliceRadius, sliceRadius, 1e-5f) << c.name;
        EXPECT_NEAR(c.first.x, segment[0].x, 1e-5f) << c.name;
        EXPECT_NEAR(c.first.y, segment[0].y, 1e-5f) << c.name;
        if (kind == 2)
        {
            EXPECT_NEAR(c.second.x, segment[1].x, 1e-5f) << c.name;
            EXPECT_NEAR(c.second.y, segment[1].y, 1e-5f) << c.name;
        }
    }
}

// A circle of radius 0.5 against the upright capsule's slice: 0.8 away, 0.2 deep; 1.0 away, it
// just touches (depth 0, overlapping); above the band nothing.
TEST(ObstacleShapesTest, CirclesReachIntoCapsules)
{
    const Vector3f extents(0.5f, 1.5f, 0.5f);
    const Vector3f up(0, 1, 0);
    struct Case { Vector3f point; float yMin, yMax; bool overlaps; float depth; } cases[] = {
        {Vector3f(0.8f, 0, 0), -0.5f, 0.5f, true, 0.2f},
        {Vector3f(0, 0, 1.0f), -0.5f, 0.5f, true, 0.0f},
        {Vector3f(1.1f, 0, 0), -0.5f, 0.5f, false, 0.0f},
        {Vector3f(0.5f, 0, 0), 1.3f, 3.0f, true, 0.4f},   // slice radius 0.4 at the top
        {Vector3f(0, 0, 0), 1.6f, 3.0f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        float depth = -1.0f;
        EXPECT_EQ(c.overlaps, CapsuleOverlap(depth, Vector3f(0, 0, 0), extents, up, c.point, 0.5f, c.yMin, c.yMax)) << c.point.x;
        EXPECT_NEAR(c.depth, depth, 1e-5f) << c.point.x;
    }
}

TEST(ObstacleShapesTest, AnUnwrittenCarveShapeIsAllZeroBytes)
{
    const CarveShape shape;
    const unsigned char zeros[sizeof(CarveShape)] = {};
    EXPECT_EQ(0, std::memcmp(&shape, zeros, sizeof(CarveShape)));
    EXPECT_EQ(CarveShape::kCapsule, shape.kind);
}
}
