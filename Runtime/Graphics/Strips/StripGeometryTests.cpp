/*
 * Checks the strip builder and its colour functions against numbers worked out by hand. BuildStrip
 * runs BuildStripGeometry into a vector of its own, so a test gives only parameters and points,
 * and ExpectStripVertex compares one resulting vertex. Several tests place points along x at depth
 * 5 under the default identity camera, which makes the offset purely vertical, so half the width
 * can be read straight from y.
 */
#include "Runtime/Graphics/Strips/StripGeometry.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Works on a copy of base and replaces only outVertices, so an outAABB set by the test is still
// grown. Point i ends up in vertices 2i and 2i + 1.
std::vector<StripVertex> BuildStrip(const LineParameters& base, const std::vector<Vector3f>& points)
{
    std::vector<StripVertex> vertices(points.size() * 2);
    LineParameters params = base;
    params.outVertices = vertices.data();
    BuildStripGeometry(params, points.data(), static_cast<int>(points.size()));
    return vertices;
}

// Positions get a tolerance because they pass through a normalisation and two matrices; what names
// the failing case.
void ExpectStripVertex(const StripVertex& v, const Vector3f& position, float u, float vCoord, const char* what)
{
    EXPECT_NEAR(position.x, v.position.x, 1e-5f) << what;
    EXPECT_NEAR(position.y, v.position.y, 1e-5f) << what;
    EXPECT_NEAR(position.z, v.position.z, 1e-5f) << what;
    EXPECT_FLOAT_EQ(u, v.uv.x) << what;
    EXPECT_FLOAT_EQ(vCoord, v.uv.y) << what;
}

TEST(StripGeometry, TwoPointsFaceTheCameraAcrossTheirDirection)
{
    // The view ray of (0, 0, 5) crossed with the direction back to the first point: the offset is
    // vertical, half a width each way; a camera moved back by 5 sees the same points at view depth -5,
    // where the cross product turns the other way.
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(0, 0, -5));
    Matrix4x4f movedBack;
    // The inverse of moved, so the finished vertices return to world depth 0.
    movedBack.SetTranslate(Vector3f(0, 0, 5));
    const struct
    {
        const char* what;
        Matrix4x4f worldToCamera, cameraToWorld;
        std::vector<Vector3f> points;
        // In output order: the (t, 1) and (t, 0) vertices of the first point, then those of the
        // second.
        Vector3f expected[4];
    } cases[] = {
        {"identity camera", Matrix4x4f::identity, Matrix4x4f::identity, {Vector3f(0, 0, 5), Vector3f(1, 0, 5)},
         {Vector3f(0, 0.5f, 5), Vector3f(0, -0.5f, 5), Vector3f(1, 0.5f, 5), Vector3f(1, -0.5f, 5)}},
        {"camera behind the points", moved, movedBack, {Vector3f(0, 0, 0), Vector3f(1, 0, 0)},
         {Vector3f(0, -0.5f, 0), Vector3f(0, 0.5f, 0), Vector3f(1, -0.5f, 0), Vector3f(1, 0.5f, 0)}},
    };
    for (const auto& c : cases)
    {
        LineParameters params;
        params.worldToCamera = c.worldToCamera;
        params.cameraToWorld = c.cameraToWorld;
        const std::vector<StripVertex> v = BuildStrip(params, c.points);
        // For the identity camera the direction is (-1, 0, 0), so oy = 5 × -1 = -5, normalised to
        // -1. The first vertex subtracts the offset and lands at y = +0.5. At depth -5 oy is +5
        // and the signs flip.
        ExpectStripVertex(v[0], c.expected[0], 0, 1, c.what);
        ExpectStripVertex(v[1], c.expected[1], 0, 0, c.what);
        ExpectStripVertex(v[2], c.expected[2], 1, 1, c.what);
        ExpectStripVertex(v[3], c.expected[3], 1, 0, c.what);
    }
}

TEST(StripGeometry, HalfWidthsRunFromStartToEndAndTheLastPointKeepsTheDirection)
{
    LineParameters params;
    params.startWidth = 2;
    params.endWidth = 0;
    const std::vector<StripVertex> v = BuildStrip(params, {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5)});
    // Half widths at t = 0, 0.5 and 1: (0 × t + 2 × (1 - t)) / 2.
    const float expectedHalf[3] = {1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(expectedHalf[i], v[2 * i].position.y, 1e-6f) << i;
        EXPECT_NEAR(-expectedHalf[i], v[2 * i + 1].position.y, 1e-6f) << i;
        EXPECT_FLOAT_EQ(0.5f * i, v[2 * i].uv.x) << i;
    }
}

TEST(StripGeometry, APointAlongTheViewRayOfItsNeighbourHasNoOffset)
{
    // The direction (0, 0, -5) is parallel to both view rays, so the cross product is zero and the
    // width of 1 has no effect.
    const std::vector<StripVertex> v = BuildStrip(LineParameters(), {Vector3f(0, 0, 5), Vector3f(0, 0, 10)});
    for (int i = 0; i < 4; i += 2)
    {
        // Exact equality holds here: adding and subtracting a zero offset gives the same position.
        EXPECT_EQ(v[i].position.x, v[i + 1].position.x);
        EXPECT_EQ(v[i].position.y, v[i + 1].position.y);
    }
}

TEST(StripGeometry, TwoColourModeRoundsTheInterpolatedChannels)
{
    LineParameters params;
    params.m_StartColor = ColorRGBA32(255, 0, 0, 255);
    params.m_EndColor = ColorRGBA32(0, 0, 255, 255);
    const std::vector<StripVertex> v = BuildStrip(params, {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5)});
    // Halfway, 255 and 0 mix to 127.5, which rounds up to 128 in red and in blue.
    const ColorRGBA32 expected[3] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(128, 0, 128, 255), ColorRGBA32(0, 0, 255, 255)};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i], v[2 * i].color) << i;
        // Both vertices of a point carry the same colour, so the strip does not shade across its
        // width.
        EXPECT_EQ(expected[i], v[2 * i + 1].color) << i;
    }
}

TEST(StripGeometry, GradientModeBlendsInSteppedIntegers)
{
    const ColorRGBA32 gradient[kStripGradientColors] = {ColorRGBA32(10, 20, 30, 40), ColorRGBA32(50, 60, 70, 80),
                                                        ColorRGBA32(90, 100, 110, 120), ColorRGBA32(0, 0, 0, 0),
                                                        ColorRGBA32(255, 255, 255, 255)};
    const struct
    {
        float t;
        ColorRGBA32 expected;
    } cases[] = {
        {0.0f, ColorRGBA32(10, 20, 30, 40)},
        // k = 131071.5 rounds to the even 131072: segment 2, blend 0
        {0.5f, ColorRGBA32(90, 100, 110, 120)},
        // k = 262143: segment 3, blend 255 of 256 towards colour 4
        {1.0f, ColorRGBA32(254, 254, 254, 254)},
        // k = 65535.75 -> 65536: segment 1 exactly
        {0.25f, ColorRGBA32(50, 60, 70, 80)},
        // k = 32767.875 -> 32768: segment 0, blend 128: 10 + 40 * 128 / 256
        {0.125f, ColorRGBA32(30, 40, 50, 60)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, EvaluateStripGradient(gradient, c.t)) << c.t;

    // The same gradient now goes through the builder, to check that gradientMode selects it and
    // that t comes from the point index.
    LineParameters params;
    params.gradientMode = true;
    for (int i = 0; i < kStripGradientColors; ++i)
        params.gradient[i] = gradient[i];
    const std::vector<StripVertex> v = BuildStrip(params, {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5)});
    // Vertex 2 is the first one of the middle point, at t = 0.5, where colour 2 comes out exact.
    EXPECT_EQ(gradient[2], v[2].color);
    // Vertex 5 belongs to the last point, at t = 1: from 0 towards 255 at blend 255 gives 254, so
    // colour 4 itself is not reached.
    EXPECT_EQ(ColorRGBA32(254, 254, 254, 254), v[5].color);
}

TEST(StripGeometry, ColoursAreSwappedWhenTheDeviceAsksAndTheBoundsGrowByThePoints)
{
    // The caps are shared by the whole process, so the restorer has to exist before the flag is
    // changed.
    GraphicsCapsRestorer restore;
    GetGraphicsCaps().needsToSwizzleVertexColors = true;
    LineParameters params;
    // With equal ends the interpolation leaves the colour as it is, and only the swap of red and
    // blue can alter it.
    params.m_StartColor = params.m_EndColor = ColorRGBA32(10, 20, 30, 40);
    MinMaxAABB bounds;
    params.outAABB = &bounds;
    const std::vector<StripVertex> v = BuildStrip(params, {Vector3f(-1, 2, 5), Vector3f(3, -4, 6)});
    EXPECT_EQ(ColorRGBA32(30, 20, 10, 40), v[0].color);
    // The minimum and maximum of the two points on each axis, without the strip's width. A minimum
    // z of 5 also shows that a new MinMaxAABB does not contain the origin.
    EXPECT_EQ(Vector3f(-1, -4, 5), bounds.GetMin());
    EXPECT_EQ(Vector3f(3, 2, 6), bounds.GetMax());
}

TEST(StripGeometry, FewerThanTwoPointsWriteNothing)
{
    StripVertex untouched[2] = {};
    // A marker the builder would not produce, since it writes u between 0 and 1.
    untouched[0].uv = Vector2f(7, 7);
    LineParameters params;
    params.outVertices = untouched;
    const Vector3f one(1, 2, 3);
    // The array has room for the two vertices of one point, so an unwanted write would hit the
    // marker and not stray memory.
    BuildStripGeometry(params, &one, 1);
    EXPECT_EQ(7.0f, untouched[0].uv.x);
}

TEST(StripGeometry, FloatColoursAreClampedAndRounded)
{
    // 2 and -1 clamp to 255 and 0; 0.5 gives 128, and 0.25 gives 63.75 + 0.5, truncated to 64.
    EXPECT_EQ(ColorRGBA32(255, 0, 128, 64), StripColorFromFloat(ColorRGBAf(2.0f, -1.0f, 0.5f, 0.25f)));
}
}
