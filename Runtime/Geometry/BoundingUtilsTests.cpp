/*
 * Checks the frustum, sphere, clipping and ray helpers against shapes small enough to work out by
 * hand, plus one run over random cameras and boxes. The frustum tests build corners either
 * directly from a box or by inverting projection times view, then pass them to the helper under
 * test, so the corner order 0..3 near and 4..7 far is shared by the fixtures and the expected
 * values. Tests of functions that append also look at what the output held beforehand. ASSERT
 * checks stand where later lines would index or loop over a result that might be too short or
 * empty.
 */
#include "Runtime/Geometry/BoundingUtils.h"

#include "Runtime/Math/MathTestUtility.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// Corners of the box [lo, hi] in the frustum corner order.
void BoxFrustum(const Vector3f& lo, const Vector3f& hi, Vector3f corners[8])
{
    // Indexed by i & 3, the two tables walk the rectangle (lo, lo), (hi, lo), (hi, hi), (lo, hi),
    // the same way round on both faces. Corner 6 has 6 & 3 = 2 and i >= 4, which gives (hi.x,
    // hi.y, hi.z).
    const float xs[4] = {lo.x, hi.x, hi.x, lo.x};
    const float ys[4] = {lo.y, lo.y, hi.y, hi.y};
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f(xs[i & 3], ys[i & 3], i < 4 ? lo.z : hi.z);
}

TEST(BoundingUtils, FrustumPointsAreTheCamerasNearAndFarRectangles)
{
    // A camera at (0, 0, 5) looking down -z: 90 degrees vertically, aspect 2, near 1, far 10.
    Matrix4x4f projection, view, clipToWorld;
    // Half of 90 degrees has tangent 1, so the half height equals the depth and the half width is
    // twice that: 2 x 1 at depth 1 and 20 x 10 at depth 10. From z = 5 looking down -z, those
    // depths lie at z = 4 and z = -5.
    projection.SetPerspective(90.0f, 2.0f, 1.0f, 10.0f);
    // The view matrix takes world to camera space, so it holds the negated camera position.
    view.SetTranslate(Vector3f(0, 0, -5));
    MultiplyMatrices4x4(&projection, &view, &clipToWorld);
    // The product maps world to clip space, and the corners need the opposite direction. A
    // perspective matrix has a bottom row other than (0, 0, 0, 1), so the inverse has to cover all
    // four rows.
    clipToWorld.Invert_Full();

    Vector3f corners[8];
    GetFrustumPoints(clipToWorld, corners);
    const Vector3f expected[8] = {
        Vector3f(-2, -1, 4),   Vector3f(2, -1, 4),   Vector3f(2, 1, 4),   Vector3f(-2, 1, 4),
        Vector3f(-20, -10, -5), Vector3f(20, -10, -5), Vector3f(20, 10, -5), Vector3f(-20, 10, -5),
    };
    for (int i = 0; i < 8; ++i)
        ExpectNear(expected[i], corners[i], 1e-3f);

    // A bottom row that gives w = 0 at the corners with z = +1 sends them to the origin.
    Matrix4x4f flat = Matrix4x4f::identity;
    // Here w = 0.5 - 0.5 z. At z = -1 it is 1, so the near corners come through unchanged, while
    // at z = +1 the divide has to be replaced by the zero fallback.
    flat.SetRow(3, Vector4f(0, 0, -0.5f, 0.5f));
    GetFrustumPoints(flat, corners);
    ExpectNear(Vector3f(-1, -1, -1), corners[0]);
    EXPECT_EQ(Vector3f(0, 0, 0), corners[4]);
    EXPECT_EQ(Vector3f(0, 0, 0), corners[7]);
}

TEST(BoundingUtils, SlicePointsInterpolateFromNearToFar)
{
    Vector3f corners[8], slice[8];
    BoxFrustum(Vector3f(-1, -1, 0), Vector3f(1, 1, 10), corners);
    // Both fractions are measured over the whole depth of 10, giving z = 2.5 and z = 5. If the far
    // fraction were taken from the slice's own near face, it would land at 2.5 + 0.5 * 7.5 = 6.25
    // instead.
    GetFrustumSlicePoints(corners, 0.25f, 0.5f, slice);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Vector3f(corners[i].x, corners[i].y, 2.5f), slice[i]);
        EXPECT_EQ(Vector3f(corners[i].x, corners[i].y, 5.0f), slice[i + 4]);
    }
    // The full range has to give the input back, in the same corner order.
    GetFrustumSlicePoints(corners, 0.0f, 1.0f, slice);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], slice[i]);
}

TEST(BoundingUtils, SpotLightPyramid)
{
    Matrix4x4f light;
    light.SetTranslate(Vector3f(1, 2, 3));
    Vector3f points[5];
    // The half width is 4 / 2 = 2, so the base spans x = 1 - 2..1 + 2 and y = 2 - 2..2 + 2 at z =
    // 3 + 4 = 7. The base corners go round in the same order as a frustum face.
    GetSpotLightPyramidPoints(4.0f, 2.0f, light, points);
    EXPECT_EQ(Vector3f(1, 2, 3), points[0]);
    EXPECT_EQ(Vector3f(-1, 0, 7), points[1]);
    EXPECT_EQ(Vector3f(3, 0, 7), points[2]);
    EXPECT_EQ(Vector3f(3, 4, 7), points[3]);
    EXPECT_EQ(Vector3f(-1, 4, 7), points[4]);
}

TEST(BoundingUtils, SphereThroughFourPoints)
{
    const Vector3f center(1, -2, 3);
    const float radius = 2.5f;
    // The last offset also has length 2.5, since 1.5 * 1.5 + 2 * 2 = 6.25. Three of the points
    // share the plane z = 3, so the third must lie off it: four coplanar points have no finite
    // answer.
    const Vector3f points[4] = {center + Vector3f(radius, 0, 0), center + Vector3f(0, radius, 0),
                                center + Vector3f(0, 0, -radius), center + Vector3f(-1.5f, -2.0f, 0)};
    Vector3f foundCenter;
    float foundRadius = 0;
    CalculateSphereFrom4Points(points, foundCenter, foundRadius);
    ExpectNear(center, foundCenter, 1e-4f);
    EXPECT_NEAR(radius, foundRadius, 1e-4f);
}

TEST(BoundingUtils, BoundingSphereOfAFrustumSliceHoldsItsCorners)
{
    struct Case
    {
        Vector3f nearLo, nearHi, farLo, farHi;
        const char* what;
    };
    // In the first case the far half diagonal is 5 * sqrt(2) = 7.07 and the near corners are only
    // about 1.01 from its middle, so the far diagonal is enough; the second case mirrors it. In
    // the third, neither diagonal reaches the other face. Its centre solves 2 + z * z = 8 + (10 -
    // z) * (10 - z), so z = 5.3 and the radius is about 5.49.
    const Case cases[] = {
        {Vector3f(-0.1f, -0.1f, 0), Vector3f(0.1f, 0.1f, 0), Vector3f(-5, -5, 1), Vector3f(5, 5, 1), "far diagonal"},
        {Vector3f(-5, -5, 0), Vector3f(5, 5, 0), Vector3f(-0.1f, -0.1f, 1), Vector3f(0.1f, 0.1f, 1), "near diagonal"},
        {Vector3f(-1, -1, 0), Vector3f(1, 1, 0), Vector3f(-2, -2, 10), Vector3f(2, 2, 10), "through four corners"},
    };
    for (const Case& c : cases)
    {
        Vector3f corners[8];
        // The two faces differ in size, which BoxFrustum cannot express, so each gets its own
        // tables in the same corner order.
        const float nx[4] = {c.nearLo.x, c.nearHi.x, c.nearHi.x, c.nearLo.x};
        const float ny[4] = {c.nearLo.y, c.nearLo.y, c.nearHi.y, c.nearHi.y};
        const float fx[4] = {c.farLo.x, c.farHi.x, c.farHi.x, c.farLo.x};
        const float fy[4] = {c.farLo.y, c.farLo.y, c.farHi.y, c.farHi.y};
        for (int i = 0; i < 4; ++i)
        {
            // The depth of a face is read from its lo point; the z of nearHi and farHi is not
            // used.
            corners[i] = Vector3f(nx[i], ny[i], c.nearLo.z);
            corners[i + 4] = Vector3f(fx[i], fy[i], c.farLo.z);
        }
        Vector3f center;
        float radius = 0;
        CalculateBoundingSphereFromFrustumPoints(corners, center, radius);
        // Some corners lie exactly on the sphere, so the limit is widened by a factor of 1.0001 to
        // absorb rounding.
        for (int i = 0; i < 8; ++i)
            EXPECT_LE(Magnitude(corners[i] - center), radius * 1.0001f) << c.what << " corner " << i;
        // The first letter of the label selects the expected centre, so rewording a label in the
        // table can change which check runs.
        if (c.what[0] == 'f')
            ExpectNear((corners[5] + corners[7]) * 0.5f, center);
        else if (c.what[0] == 'n')
            ExpectNear((corners[0] + corners[2]) * 0.5f, center);
        else
        {
            // The sphere through corners 0, 3, 5 and 7: all four on its surface.
            for (int i : {0, 3, 5, 7})
                EXPECT_NEAR(radius, Magnitude(corners[i] - center), 1e-3f) << "corner " << i;
        }
    }
}

TEST(BoundingUtils, ClipPolygonKeepsThePartInFront)
{
    const Vector3f square[4] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0), Vector3f(0, 2, 0)};
    Vector3f outPoints[8], newPoints[8];
    ClipPointList out{outPoints, 8, 0, false};
    // Starting with a count of 1 shows that crossings are appended after existing points, whereas
    // the count of out is reset by each call.
    ClipPointList added{newPoints, 8, 1, false};     // one point already collected
    newPoints[0] = Vector3f(9, 9, 9);

    // Entirely in front: the same polygon, starting at its second vertex.
    ASSERT_TRUE(ClipPolygonAgainstPlane(4, square, Plane(Vector3f(1, 0, 0), 1), out, &added));
    ASSERT_EQ(4, out.count);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(square[(i + 1) % 4], outPoints[i]);
    // No edge changes sides here, so nothing was collected.
    EXPECT_EQ(1, added.count);

    // x <= 1: the crossings enter the polygon and the collected list.
    ASSERT_TRUE(ClipPolygonAgainstPlane(4, square, Plane(Vector3f(-1, 0, 0), 1), out, &added));
    // The signed distance is 1 - x. Edge 0-1 leaves at (1, 0, 0), edge 1-2 is wholly behind, edge
    // 2-3 comes back at (1, 2, 0) and then adds its end (0, 2, 0), and edge 3-0 adds (0, 0, 0). An
    // edge gives its crossing first and then its end vertex, which is why an uncut polygon starts
    // at its second vertex.
    const Vector3f expected[4] = {Vector3f(1, 0, 0), Vector3f(1, 2, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 0)};
    ASSERT_EQ(4, out.count);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], outPoints[i]) << i;
    ASSERT_EQ(3, added.count);
    EXPECT_EQ(Vector3f(9, 9, 9), newPoints[0]);
    EXPECT_EQ(Vector3f(1, 0, 0), newPoints[1]);
    EXPECT_EQ(Vector3f(1, 2, 0), newPoints[2]);

    // A vertex on the plane counts as in front; edges along the plane add no crossing.
    ASSERT_TRUE(ClipPolygonAgainstPlane(4, square, Plane(Vector3f(-1, 0, 0), 2), out, nullptr));
    // The distance 2 - x is exactly 0 at vertices 1 and 2. Treating them as behind, or adding
    // crossings there, would drop or repeat points.
    EXPECT_EQ(4, out.count);

    // Entirely behind, or too few vertices: nothing.
    EXPECT_FALSE(ClipPolygonAgainstPlane(4, square, Plane(Vector3f(1, 0, 0), -5), out, &added));
    // The previous call left 4 points, so a count of 0 shows that the reset also happens when
    // nothing survives.
    EXPECT_EQ(0, out.count);
    EXPECT_FALSE(ClipPolygonAgainstPlane(2, square, Plane(Vector3f(1, 0, 0), 1), out, &added));
    EXPECT_EQ(0, out.count);
    // Neither of the two failing calls added to the collected crossings.
    EXPECT_EQ(3, added.count);
}

TEST(BoundingUtils, ClipPolygonStopsAtTheOutputsRoom)
{
    const Vector3f square[4] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0), Vector3f(0, 2, 0)};
    // The array is larger than the capacity of 3 given below, so slot 3 can hold a marker that
    // reveals a write past the capacity while staying inside the array.
    Vector3f outPoints[5];
    outPoints[3] = Vector3f(7, 7, 7);
    ClipPointList out{outPoints, 3, 0, false};
    // All four vertices are in front, but only three fit. The result is false even though out
    // holds three points, so a truncated polygon is not reported as a good one.
    EXPECT_FALSE(ClipPolygonAgainstPlane(4, square, Plane(Vector3f(1, 0, 0), 1), out, nullptr));
    EXPECT_TRUE(out.overflowed);
    EXPECT_EQ(Vector3f(7, 7, 7), outPoints[3]);

    // A 255-vertex polygon cut across one edge would have 256 vertices: more than 8-bit counts hold.
    std::vector<Vector3f> ring(255);
    // The step is a full turn divided by 255, which spaces the vertices evenly round the unit
    // circle with vertex 0 at x = 1.
    for (int i = 0; i < 255; ++i)
        ring[i] = Vector3f(std::cos(i * 0.0246399f), std::sin(i * 0.0246399f), 0);
    std::vector<Vector3f> big(300);
    ClipPointList wide{big.data(), 300, 0, false};
    // Vertex 0 at x = 1 is behind this plane, while its neighbours at x = 0.9997 are in front.
    // That leaves 254 vertices plus 2 crossings, 256 in total. The capacity is 300, so it is the
    // 8-bit limit that drops the last point.
    const Plane cutNearVertex0(Vector3f(-1, 0, 0), 0.99999f);
    EXPECT_FALSE(ClipPolygonAgainstPlane(255, ring.data(), cutNearVertex0, wide, nullptr));
    EXPECT_TRUE(wide.overflowed);
    EXPECT_EQ(255, wide.count);
}

TEST(BoundingUtils, ClippedProjectedBounds)
{
    // A cube from z = 1 to z = 3, seen through a projection that divides x and y by z.
    Vector3f cubeCorners[8];
    BoxFrustum(Vector3f(-1, -1, 1), Vector3f(1, 1, 3), cubeCorners);
    // Each row lists one face by corner number. The loop below copies the corners out face by
    // face, 24 vertices in all, because the polyhedron format has no index list and repeats shared
    // corners.
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    std::vector<Vector3f> vertices;
    for (const int* face : kFaces)
        for (int i = 0; i < 4; ++i)
            vertices.push_back(cubeCorners[face[i]]);
    const uint8_t counts[6] = {4, 4, 4, 4, 4, 4};
    Matrix4x4f divideByZ = Matrix4x4f::identity;
    // This bottom row makes w equal to z.
    divideByZ.SetRow(3, Vector4f(0, 0, 1, 0));

    // Cut at z >= 2: x and y over z reach 0.5 at most; z over z is 1.
    MinMaxAABB bounds;
    // The distance is z - 2, so only z = 2..3 is projected: x reaches 1 / 2 at the cut and 1 / 3
    // at the back. Projecting before clipping would let in the corners at z = 1, where x / z is 1.
    CalculateClippedProjectedBounds(vertices.data(), counts, 6, Plane(Vector3f(0, 0, 1), -2), divideByZ, bounds);
    ExpectNear(Vector3f(-0.5f, -0.5f, 1), bounds.GetMin());
    ExpectNear(Vector3f(0.5f, 0.5f, 1), bounds.GetMax());

    // Uncut and scaled by 3, x and y are held in [-1, 1]; z is not clamped.
    Matrix4x4f stretch = Matrix4x4f::identity;
    stretch.SetScale(Vector3f(3, 3, 5));
    MinMaxAABB stretched;
    // No vertex lies behind z = 0. The scale gives x and y of -3..3, which are clamped, and z of 1
    // * 5 = 5 to 3 * 5 = 15.
    CalculateClippedProjectedBounds(vertices.data(), counts, 6, Plane(Vector3f(0, 0, 1), 0), stretch, stretched);
    EXPECT_EQ(Vector3f(-1, -1, 5), stretched.GetMin());
    EXPECT_EQ(Vector3f(1, 1, 15), stretched.GetMax());

    // Entirely behind the plane: the box is left as it was.
    MinMaxAABB untouched;
    CalculateClippedProjectedBounds(vertices.data(), counts, 6, Plane(Vector3f(0, 0, -1), 0), divideByZ, untouched);
    // A new box is inverted, with its minimum at +infinity and its maximum at -infinity. Clamping
    // it would turn those into finite x and y, so the clamp must not run when nothing survives the
    // cut.
    EXPECT_EQ(Vector3f::infinityVec, untouched.GetMin());
    EXPECT_EQ(-Vector3f::infinityVec, untouched.GetMax());
}

TEST(BoundingUtils, RayBoxExitPoint)
{
    const MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    Vector3f exit;
    EXPECT_TRUE(IntersectRayBoxExitPoint(Vector3f(1, 1, 1), Vector3f(1, 0, 0), box, exit));
    EXPECT_EQ(Vector3f(2, 1, 1), exit);
    // The direction is not unit length. The ray reaches y = 0 at t = 0.5 and x = 0 only at t = 1,
    // so it leaves through the y face at (0.5, 0, 1).
    EXPECT_TRUE(IntersectRayBoxExitPoint(Vector3f(1, 1, 1), Vector3f(-1, -2, 0), box, exit));
    EXPECT_EQ(Vector3f(0.5f, 0, 1), exit);
    EXPECT_TRUE(IntersectRayBoxExitPoint(Vector3f(-3, 1, 1), Vector3f(1, 0, 0), box, exit));    // from outside
    EXPECT_EQ(Vector3f(2, 1, 1), exit);
    // The origin lies on the face x = 2 and the direction has no x component, so this ray neither
    // enters nor leaves that slab. Touching the face counts as being in the box.
    EXPECT_TRUE(IntersectRayBoxExitPoint(Vector3f(2, 1, 1), Vector3f(0, 0, 1), box, exit));     // along a face
    EXPECT_EQ(Vector3f(2, 1, 2), exit);

    EXPECT_FALSE(IntersectRayBoxExitPoint(Vector3f(3, 1, 1), Vector3f(1, 0, 0), box, exit));    // box behind
    EXPECT_FALSE(IntersectRayBoxExitPoint(Vector3f(3, 1, 1), Vector3f(0, 1, 0), box, exit));    // parallel beside
    // The ray is within the box's x range from t = 3 to t = 5, where y runs from 5.3 to 5.5, above
    // the top at 2.
    EXPECT_FALSE(IntersectRayBoxExitPoint(Vector3f(-3, 5, 1), Vector3f(1, 0.1f, 0), box, exit)); // passes over
}

TEST(BoundingUtils, HullOfAFrustumInsideTheBoxIsItsCornersAndTheirShadows)
{
    Vector3f corners[8];
    BoxFrustum(Vector3f(-1, -1, -1), Vector3f(1, 1, 1), corners);
    const MinMaxAABB box(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    dynamic_array<Vector3f> points;
    points.push_back(Vector3f(5, 5, 5));                    // appended after what is there
    GetClippedFrustumHullPoints(corners, Vector3f(0, -1, 0), box, points);
    // Six faces of four vertices make 24, each followed by its exit point: 48 points after the one
    // already there.
    ASSERT_EQ(1u + 48u, points.size());
    EXPECT_EQ(Vector3f(5, 5, 5), points[0]);
    int uses[8] = {};
    // Starting after the old point and stepping by 2 keeps i on a vertex and i + 1 on its exit
    // point.
    for (size_t i = 1; i < points.size(); i += 2)
    {
        const Vector3f& vertex = points[i];
        // The box cuts nothing off, so the vertices should equal the input corners without a
        // tolerance. The assertion that follows must come before the index into uses.
        const Vector3f* corner = std::find(corners, corners + 8, vertex);
        ASSERT_NE(corners + 8, corner);
        ++uses[corner - corners];
        // Against the light, which shines down: straight up to the box's top.
        EXPECT_EQ(Vector3f(vertex.x, 10, vertex.z), points[i + 1]);
    }
    // A corner belongs to three faces and is output once for each; shared vertices are not merged.
    for (int count : uses)
        EXPECT_EQ(3, count);
}

TEST(BoundingUtils, HullOfAFrustumOutsideTheBoxIsEmpty)
{
    Vector3f corners[8];
    // Only x separates the two: the frustum starts at 20 and the box ends at 10, while y and z
    // overlap.
    BoxFrustum(Vector3f(20, -1, -1), Vector3f(22, 1, 1), corners);
    dynamic_array<Vector3f> points;
    GetClippedFrustumHullPoints(corners, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(-10, -10, -10), Vector3f(10, 10, 10)), points);
    EXPECT_TRUE(points.empty());
}

TEST(BoundingUtils, HullOfACutFrustumStaysInTheBoxAndCoversTheOverlap)
{
    // A camera frustum poking through the top of the box.
    Matrix4x4f projection, clipToWorld;
    projection.SetPerspective(60.0f, 1.5f, 0.5f, 30.0f);
    Matrix4x4f view;
    // The quaternion holds the sine and cosine of half the angle, 22.5 degrees.
    view.SetTRInverse(Vector3f(0, 2, 0), Quaternionf(0.38268343f, 0, 0, 0.92387953f));   // tilted up 45 degrees
    MultiplyMatrices4x4(&projection, &view, &clipToWorld);
    clipToWorld.Invert_Full();
    Vector3f corners[8];
    GetFrustumPoints(clipToWorld, corners);

    const MinMaxAABB box(Vector3f(-8, -1, -12), Vector3f(8, 6, 4));
    dynamic_array<Vector3f> points;
    GetClippedFrustumHullPoints(corners, Normalize(Vector3f(0.3f, -1, 0.2f)), box, points);
    // An empty result would pass the loop below without checking anything.
    ASSERT_GE(points.size(), 8u);
    MinMaxAABB around;
    for (const Vector3f& p : points)
    {
        EXPECT_TRUE(MinMaxAABB(box.GetMin() - Vector3f(1e-3f, 1e-3f, 1e-3f), box.GetMax() + Vector3f(1e-3f, 1e-3f, 1e-3f)).IsInside(p))
            << p.x << " " << p.y << " " << p.z;
        around.Encapsulate(p);
    }
    // Lowest are the near plane's bottom corners (inside the box); highest the box top the frustum leaves by.
    const float halfHeight = 0.5f * std::tan(30.0f * 3.14159265f / 180.0f);
    // Forward and up both rise by 0.7071 per unit after the tilt, so a bottom near corner is at 2
    // + (0.5 - 0.2887) * 0.7071 = 2.149. The lower edge of the view still climbs at 15 degrees, so
    // the far corners are higher, and exit points go up against the light.
    EXPECT_NEAR(2.0f + (0.5f - halfHeight) * 0.70710678f, around.GetMin().y, 1e-3f);
    EXPECT_NEAR(6.0f, around.GetMax().y, 1e-3f);
}

TEST(BoundingUtils, HullOfRandomFrustumsKeepsTheirCornersInsideTheBox)
{
    // A fixed seed makes runs repeatable with one toolchain. The standard leaves the
    // distributions' algorithms open, so the cases can differ between libraries, and the checks
    // below use properties rather than fixed results.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> fov(20.0f, 120.0f);
    int meetings = 0;
    for (int round = 0; round < 200; ++round)
    {
        Matrix4x4f projection, view, clipToWorld;
        projection.SetPerspective(fov(random), 0.5f + std::fabs(unit(random)) * 2.0f, 0.1f, 2.0f + std::fabs(unit(random)) * 8.0f);
        view.SetTRInverse(Vector3f(coordinate(random), coordinate(random), coordinate(random)),
                          Normalize(Quaternionf(unit(random), unit(random), unit(random), unit(random))));
        MultiplyMatrices4x4(&projection, &view, &clipToWorld);
        clipToWorld.Invert_Full();
        Vector3f corners[8];
        GetFrustumPoints(clipToWorld, corners);
        const Vector3f a(coordinate(random), coordinate(random), coordinate(random));
        const Vector3f b(coordinate(random), coordinate(random), coordinate(random));
        // Sorting the two random points component by component gives a box whose minimum does not
        // exceed its maximum.
        const MinMaxAABB box(Min(a, b), Max(a, b));

        dynamic_array<Vector3f> points;
        GetClippedFrustumHullPoints(corners, Normalize(Vector3f(unit(random), unit(random), unit(random))), box, points);
        const Vector3f tolerance(1e-3f, 1e-3f, 1e-3f);
        const MinMaxAABB grown(box.GetMin() - tolerance, box.GetMax() + tolerance);
        for (const Vector3f& p : points)
            EXPECT_TRUE(grown.IsInside(p)) << "round " << round << ": " << p.x << " " << p.y << " " << p.z;
        for (const Vector3f& corner : corners)
        {
            // Clipping must pass a corner inside the box through unchanged, so it is looked up by
            // equality, not by distance.
            if (box.IsInside(corner))
            {
                EXPECT_NE(points.end(), std::find(points.begin(), points.end(), corner)) << "round " << round;
            }
        }
        meetings += points.empty() ? 0 : 1;
    }
    // A frustum that misses its box yields no points and tests little, so more than 50 of the 200
    // rounds have to produce some.
    EXPECT_GT(meetings, 50);
}
}

TEST(BoundingUtils, AFrustumSliceClippedToABoxSweptAlongADirectionKeepsWhatLiesOverTheBox)
{
    // A slice 4 x 4 x 4 around the origin, a box of 2 x 2 footprint swept along -y: what is left
    // is the column x, z in 0..1 (the box's footprint inside the slice) at every height of the slice.
    const Vector3f slice[8] = {Vector3f(-2, -2, -2), Vector3f(2, -2, -2), Vector3f(2, 2, -2), Vector3f(-2, 2, -2),
                               Vector3f(-2, -2, 2),  Vector3f(2, -2, 2),  Vector3f(2, 2, 2),  Vector3f(-2, 2, 2)};
    struct Case
    {
        MinMaxAABB box;
        Vector3f direction;
        bool clips;
        Vector3f min, max;
    };
    // The first box lies wholly above the slice at y = 10..11 and still clips it, because the
    // sweep has no ends; y therefore keeps the slice's range -2..2. In the second, the box reaches
    // z = -3 but the slice stops at -2, so the slice sets that limit.
    const Case cases[] = {
        {MinMaxAABB(Vector3f(0, 10, 0), Vector3f(1, 11, 1)), Vector3f(0, -1, 0), true, Vector3f(0, -2, 0), Vector3f(1, 2, 1)},
        // A flat box seen from above still has a footprint.
        {MinMaxAABB(Vector3f(-1, 0, -3), Vector3f(1, 0, 1)), Vector3f(0, -1, 0), true, Vector3f(-1, -2, -2), Vector3f(1, 2, 1)},
        // Swept along (1, 1, 0), the box of x, y 3..4 and z 0..1 keeps the band |x - y| <= 1 of z 0..1:
        // it reaches every x and y of the slice (at its corners x = y) but only z 0..1.
        {MinMaxAABB(Vector3f(3, 3, 0), Vector3f(4, 4, 1)), Vector3f(1, 1, 0), true, Vector3f(-2, -2, 0), Vector3f(2, 2, 1)},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Vector3f> points(kMemTempAlloc);
        ASSERT_EQ(c.clips, ClipFrustumSliceAgainstExtrudedBox(slice, c.box, c.direction, points));
        // Without points the bounds would stay infinite and the comparisons below would say little
        // about the cause.
        ASSERT_FALSE(points.empty());
        MinMaxAABB bounds;
        for (const Vector3f& p : points)
            bounds.Encapsulate(p);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(c.min[axis], bounds.m_Min[axis], 1e-5f) << axis;
            EXPECT_NEAR(c.max[axis], bounds.m_Max[axis], 1e-5f) << axis;
        }
    }
}

TEST(BoundingUtils, AnExtrudedBoxBesideTheSliceOrSeenEdgeOnClipsNothing)
{
    const Vector3f slice[8] = {Vector3f(-2, -2, -2), Vector3f(2, -2, -2), Vector3f(2, 2, -2), Vector3f(-2, 2, -2),
                               Vector3f(-2, -2, 2),  Vector3f(2, -2, 2),  Vector3f(2, 2, 2),  Vector3f(-2, 2, 2)};
    dynamic_array<Vector3f> points(kMemTempAlloc);
    // The footprint starts at x = 5 and z = 5, beyond the slice's limit of 2. The result is true
    // with no points: the prism exists but misses, which callers can tell apart from the false
    // cases below.
    EXPECT_TRUE(ClipFrustumSliceAgainstExtrudedBox(slice, MinMaxAABB(Vector3f(5, 0, 5), Vector3f(6, 1, 6)), Vector3f(0, -1, 0), points));
    EXPECT_TRUE(points.empty()) << "the swept box passes beside the slice";
    // Seen along x, a box with no height shrinks to a line from z = -1 to 1, which has no area.
    EXPECT_FALSE(ClipFrustumSliceAgainstExtrudedBox(slice, MinMaxAABB(Vector3f(-1, 0, -1), Vector3f(1, 0, 1)), Vector3f(1, 0, 0), points));
    // This box has volume, so only the zero direction can cause the failure.
    EXPECT_FALSE(ClipFrustumSliceAgainstExtrudedBox(slice, MinMaxAABB(Vector3f(-1, 0, -1), Vector3f(1, 1, 1)), Vector3f::zero, points));
    // The list is shared by the three calls, so this also shows that the two failing ones appended
    // nothing.
    EXPECT_TRUE(points.empty());
}
