/*
 * Tests the memory layout, constants and basic arithmetic of the vectors, and the containment,
 * editing, clamping and emptiness rules of the rectangles. The inputs are mostly small numbers
 * whose float results are exact, so nearly everything is compared for equality. The layout is
 * checked partly at compile time, where a change in size stops the build.
 */
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace
{
TEST(Vectors, ComponentsArePackedWithoutPadding)
{
    static_assert(sizeof(Vector2f) == 8 && sizeof(Vector3f) == 12 && sizeof(Vector4f) == 16, "packed vectors");
    static_assert(offsetof(Vector3f, z) == 8, "z follows y");
    Vector3f points[2] = {Vector3f(1, 2, 3), Vector3f(4, 5, 6)};
    // Index 3 lies just past the first point's z and reads the x of the second, which holds only
    // while array elements follow each other without gaps.
    EXPECT_EQ(4.0f, points[0].GetPtr()[3]);
}

TEST(Vectors, Constants)
{
    EXPECT_EQ(Vector3f(0, 0, 0), Vector3f::zero);
    EXPECT_EQ(Vector3f(1, 1, 1), Vector3f::one);
    EXPECT_EQ(Vector3f(0, 0, 1), Vector3f::zAxis);
    EXPECT_EQ(Vector2f(0, 1), Vector2f::yAxis);
    // isinf accepts negative infinity too, hence the separate sign test.
    EXPECT_TRUE(std::isinf(Vector3f::infinity) && Vector3f::infinity > 0);
    EXPECT_EQ(Vector3f::infinity, Vector3f::infinityVec.y);
    EXPECT_EQ(0.00001f, Vector3f::epsilon);
}

TEST(Vectors, Arithmetic)
{
    const Vector3f a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(Vector3f(5, -3, 9), a + b);
    // 4 - 10 + 18.
    EXPECT_EQ(12.0f, Dot(a, b));
    EXPECT_EQ(Vector3f(27, 6, -13), Cross(a, b));
    EXPECT_EQ(Vector3f(0, 0, 1), Cross(Vector3f::xAxis, Vector3f::yAxis));
    EXPECT_EQ(5.0f, Magnitude(Vector3f(0, 3, 4)));
    EXPECT_EQ(Vector3f(0, 0.6f, 0.8f), Normalize(Vector3f(0, 3, 4)));
    // A length of 1e-6 is not above epsilon, so the fallback is returned in place of a normalised
    // vector.
    EXPECT_EQ(Vector3f::yAxis, NormalizeSafe(Vector3f(0, 1e-6f, 0), Vector3f::yAxis));
    EXPECT_EQ(Vector3f(2.5f, -1.5f, 4.5f), Lerp(a, b, 0.5f));
}

TEST(Rect, IntContainsIncludesLeftAndBottomOnly)
{
    const RectInt r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_TRUE(r.Contains(9, 9));
    EXPECT_FALSE(r.Contains(10, 5));
    EXPECT_FALSE(r.Contains(5, 10));
    EXPECT_FALSE(r.Contains(-1, 0));
}

TEST(Rect, EditsMoveScaleAndSetEdges)
{
    Rectf r(1, 2, 3, 4);
    r.Move(10, -2);
    EXPECT_EQ(Rectf(11, 0, 3, 4), r);
    // Scaling multiplies the position as well as the size: x 11 becomes 22, width 3 becomes 6 and
    // height 4 becomes 2.
    r.Scale(2, 0.5f);
    EXPECT_EQ(Rectf(22, 0, 6, 2), r);
    // Setting an edge keeps the origin and changes the size: 30 - 22 = 8 and -1 - 0 = -1. A
    // negative height is stored as it is.
    r.SetRight(30);
    r.SetBottom(-1);
    EXPECT_EQ(Rectf(22, 0, 8, -1), r);
    EXPECT_EQ(8.0f, r.Width());
    EXPECT_EQ(-1.0f, r.Height());
    r.Reset();
    EXPECT_EQ(Rectf(0, 0, 0, 0), r);
}

TEST(Rect, ClampKeepsThePartInsideOrAnEmptyRectangleOnTheNearestEdge)
{
    const RectInt bounds(0, 0, 10, 10);
    struct Case { RectInt rect, clamped; };
    // In the second case x runs from -5 to 5 and is cut to 0 to 5, and y runs from 8 to 18 and is
    // cut to 8 to 10.
    const Case cases[] = {
        { RectInt(2, 3, 4, 5), RectInt(2, 3, 4, 5) },       // inside
        { RectInt(-5, 8, 10, 10), RectInt(0, 8, 5, 2) },    // over the left and top edges
        { RectInt(-2, -2, 20, 20), RectInt(0, 0, 10, 10) }, // around it
        { RectInt(12, 4, 3, 3), RectInt(10, 4, 0, 3) },     // beyond the right edge
        { RectInt(3, -9, 2, 4), RectInt(3, 0, 2, 0) },      // below it
    };
    for (const Case& c : cases)
    {
        RectInt r = c.rect;
        r.Clamp(bounds);
        EXPECT_EQ(c.clamped, r) << c.rect.x << "," << c.rect.y;
    }
}

TEST(Rect, FloatEmptyBelowTolerance)
{
    // One side at or below the tolerance is enough, however long the other is; negative sizes
    // count as empty as well.
    EXPECT_TRUE(Rectf(0, 0, 0.00001f, 5).IsEmpty());
    EXPECT_TRUE(Rectf(0, 0, 5, -1).IsEmpty());
    EXPECT_FALSE(Rectf(0, 0, 0.0001f, 0.0001f).IsEmpty());
    EXPECT_STREQ("Rectf", Rectf::GetTypeString());
    EXPECT_STREQ("RectInt", RectInt::GetTypeString());
}
}
