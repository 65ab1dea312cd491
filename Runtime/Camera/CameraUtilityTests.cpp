/*
 * Checks the camera's conversion helpers against numbers worked out by hand: rounding, projecting
 * and unprojecting points, extracting frustum planes and decoding gamma colours. The tests share
 * no state, so they can run in any order. The projection tests pass the identity as the camera
 * transform, so world space and camera space coincide and the camera looks down -z. Where a helper
 * reports failure, its output is filled with ones first, which lets the test tell a cleared result
 * from an untouched one.
 */
#include "Runtime/Camera/CameraUtility.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Truncating casts would fail here: -1.2 would become -1 instead of -2. Halves round up rather
// than away from zero, as floor(value + 0.5) does, so 2.5 gives 3 but -0.5 gives 0.
TEST(CameraUtility, FloorAndRoundGoTowardMinusInfinity)
{
    struct Case { float value; int floor; int round; };
    const Case cases[] = {
        {1.7f, 1, 2}, {0.0f, 0, 0}, {-1.2f, -2, -1}, {-0.5f, -1, 0}, {2.5f, 2, 3}, {-2.6f, -3, -3}, {-0.3f, -1, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.floor, FloorfToInt(c.value)) << c.value;
        EXPECT_EQ(c.round, RoundfToInt(c.value)) << c.value;
    }
}

TEST(CameraUtility, RoundRectToIntRoundsTheEdgesSoNeighboursShareThem)
{
    struct Case { Rectf in; RectInt out; };
    const Case cases[] = {
        {{0.5f, -0.5f, 1.0f, 1.0f}, {1, 0, 1, 1}},
        {{0.4f, 0.6f, 10.2f, 5.3f}, {0, 1, 11, 5}},        // right edge 10.6 -> 11 - 0; top 5.9 -> 6 - 1
        {{-1.4f, 0.25f, 2.0f, 2.0f}, {-1, 0, 2, 2}},         // right edge 0.6 -> 1 - (-1)
        {{499.6f, 0.0f, 250.8f, 480.0f}, {500, 0, 250, 480}},
    };
    for (const Case& c : cases)
    {
        const RectInt r = RoundRectToInt(c.in);
        EXPECT_EQ(c.out, r) << c.in.x << " " << c.in.y << " " << c.in.width << " " << c.in.height << " gave " << r.x << " " << r.y
                            << " " << r.width << " " << r.height;
    }
    // Two halves of 333.3 pixels meet at one pixel column.
    const RectInt left = RoundRectToInt(Rectf(0.0f, 0.0f, 166.65f, 1.0f));
    const RectInt right = RoundRectToInt(Rectf(166.65f, 0.0f, 166.65f, 1.0f));
    // Both sides come from rounding the same edge, 166.65 to 167, so the halves neither overlap
    // nor leave a gap.
    EXPECT_EQ(left.x + left.width, right.x);
}

// A camera at the origin looking down -z with a 90-degree field, aspect 1, near 1, far 100:
// x_ndc = x / -z, y_ndc = y / -z.
Matrix4x4f Perspective90()
{
    Matrix4x4f m;
    m.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    return m;
}

TEST(CameraUtility, ProjectMapsClipSpaceOntoTheViewportAndMeasuresDepthAlongTheView)
{
    const Matrix4x4f worldToClip = Perspective90();
    const RectInt viewport(10, 20, 100, 200);
    struct Case { Vector3f point; Vector3f screen; };
    // Clip coordinates -1..1 map onto the viewport with its offset added. For the last point x =
    // 10 + (-0.5 + 1) / 2 * 100 = 35 and y = 20 + (0.25 + 1) / 2 * 200 = 145. The third component
    // is the distance in front of the camera, not a 0..1 depth.
    const Case cases[] = {
        {{0, 0, -10}, {60, 120, 10}},       // the viewport's centre
        {{5, 0, -10}, {85, 120, 10}},       // half way to the right edge: 60 + 0.5 * 50
        {{0, -10, -10}, {60, 20, 10}},      // the bottom edge
        {{-2, 1, -4}, {35, 145, 4}},        // (-0.5, 0.25) in clip space
    };
    for (const Case& c : cases)
    {
        Vector3f out;
        ASSERT_TRUE(CameraProject(c.point, Matrix4x4f::identity, worldToClip, viewport, out));
        EXPECT_NEAR(c.screen.x, out.x, 1e-4f);
        EXPECT_NEAR(c.screen.y, out.y, 1e-4f);
        EXPECT_NEAR(c.screen.z, out.z, 1e-4f);
    }
    Vector3f out(1, 1, 1);
    // With z = 0 the clip w is 0 too, so the perspective divide has no result.
    EXPECT_FALSE(CameraProject(Vector3f(3, 4, 0), Matrix4x4f::identity, worldToClip, viewport, out));   // on the camera plane
    EXPECT_EQ(Vector3f(0, 0, 0), out);
}

TEST(CameraUtility, UnprojectFindsThePointAtTheGivenDistance)
{
    const Matrix4x4f worldToClip = Perspective90();
    Matrix4x4f clipToWorld = worldToClip;
    clipToWorld.Invert_Full();
    const RectInt viewport(0, 0, 200, 100);
    Vector3f out;
    // Pixel (150, 75) in a 200 by 100 viewport is three quarters across and up, which is 2 * 0.75
    // - 1 = 0.5 in clip space on both axes.
    ASSERT_TRUE(CameraUnProject(Vector3f(150, 75, 8), Matrix4x4f::identity, clipToWorld, viewport, out));
    // Clip (0.5, 0.5) at distance 8 in front: x = 0.5 * 8, y = 0.5 * 8.
    EXPECT_NEAR(4.0f, out.x, 1e-4f);
    EXPECT_NEAR(4.0f, out.y, 1e-4f);
    EXPECT_NEAR(-8.0f, out.z, 1e-4f);

    // An orthographic view has no perspective divide, so x and y must not grow with the distance
    // of 20.
    Matrix4x4f ortho;
    ortho.SetOrtho(-4, 4, -2, 2, 1, 50);
    Matrix4x4f orthoInverse = ortho;
    orthoInverse.Invert_Full();
    ASSERT_TRUE(CameraUnProject(Vector3f(50, 75, 20), Matrix4x4f::identity, orthoInverse, viewport, out));
    EXPECT_NEAR(-2.0f, out.x, 1e-4f);    // a quarter across of -4..4
    EXPECT_NEAR(1.0f, out.y, 1e-4f);     // three quarters up of -2..2
    EXPECT_NEAR(-20.0f, out.z, 1e-3f);

    // A matrix of zeros sends every point to w = 0, so no world position can be recovered.
    Matrix4x4f singular;
    for (float& value : singular.m_Data)
        value = 0.0f;
    out = Vector3f(1, 1, 1);
    EXPECT_FALSE(CameraUnProject(Vector3f(1, 1, 1), Matrix4x4f::identity, singular, viewport, out));
    EXPECT_EQ(Vector3f(0, 0, 0), out);
}

TEST(CameraUtility, ProjectionPlanesBoundTheFrustumAndAreNormalised)
{
    Matrix4x4f ortho;
    // Left and right are deliberately unequal, -1 and 3, so exchanging these two planes would
    // change the expected distances. Near and far lie at z = -2 and z = -10.
    ortho.SetOrtho(-1, 3, -2, 2, 2, 10);
    Plane planes[kPlaneCount];
    ExtractProjectionPlanes(ortho, planes);
    // Each plane's signed distance of a point just inside and just outside, by hand.
    struct Case { FrustumPlane plane; Vector3f inside; float insideDistance; Vector3f outside; };
    const Case cases[] = {
        {kPlaneLeft, {0, 0, -5}, 1.0f, {-1.5f, 0, -5}},
        {kPlaneRight, {2, 0, -5}, 1.0f, {3.5f, 0, -5}},
        {kPlaneBottom, {0, -1, -5}, 1.0f, {0, -2.5f, -5}},
        {kPlaneTop, {0, 1.5f, -5}, 0.5f, {0, 2.5f, -5}},
        {kPlaneNear, {0, 0, -3}, 1.0f, {0, 0, -1}},
        {kPlaneFar, {0, 0, -7}, 3.0f, {0, 0, -11}},
    };
    for (const Case& c : cases)
    {
        // Only a unit normal makes the plane's result a true distance; the sign must be positive
        // inside the frustum and negative outside.
        EXPECT_NEAR(1.0f, Magnitude(planes[c.plane].GetNormal()), 1e-5f) << c.plane;
        EXPECT_NEAR(c.insideDistance, planes[c.plane].GetDistanceToPoint(c.inside), 1e-5f) << c.plane;
        EXPECT_LT(planes[c.plane].GetDistanceToPoint(c.outside), 0.0f) << c.plane;
    }
    Plane nearPlane;
    // Extracting the near plane alone must agree with the one taken from the full set.
    ExtractProjectionNearPlane(ortho, nearPlane);
    EXPECT_NEAR(planes[kPlaneNear].GetDistance(), nearPlane.GetDistance(), 1e-6f);
}

TEST(CameraUtility, GammaToLinearColorConvertsTheColourChannelsOnly)
{
    // The sRGB curve: ((0.5 + 0.055) / 1.055) ^ 2.4.
    const float expected = std::pow((0.5f + 0.055f) / 1.055f, 2.4f);
    const ColorRGBAf linear = GammaToLinearColor(ColorRGBAf(0.5f, 1.0f, 0.0f, 0.5f));
    EXPECT_NEAR(expected, linear.r, 0.002f);
    EXPECT_NEAR(1.0f, linear.g, 1e-4f);
    EXPECT_NEAR(0.0f, linear.b, 1e-4f);
    // Exact equality: alpha has to pass through unconverted, while red falls from 0.5 to about
    // 0.214.
    EXPECT_EQ(0.5f, linear.a);
}
}
