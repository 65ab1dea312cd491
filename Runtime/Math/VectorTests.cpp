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
    EXPECT_EQ(4.0f, points[0].GetPtr()[3]);
}

TEST(Vectors, Constants)
{
    EXPECT_EQ(Vector3f(0, 0, 0), Vector3f::zero);
    EXPECT_EQ(Vector3f(1, 1, 1), Vector3f::one);
    EXPECT_EQ(Vector3f(0, 0, 1), Vector3f::zAxis);
    EXPECT_EQ(Vector2f(0, 1), Vector2f::yAxis);
    EXPECT_TRUE(std::isinf(Vector3f::infinity) && Vector3f::infinity > 0);
    EXPECT_EQ(Vector3f::infinity, Vector3f::infinityVec.y);
    EXPECT_EQ(0.00001f, Vector3f::epsilon);
}

TEST(Vectors, Arithmetic)
{
    const Vector3f a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(Vector3f(5, -3, 9), a + b);
    EXPECT_EQ(12.0f, Dot(a, b));
    EXPECT_EQ(Vector3f(27, 6, -13), Cross(a, b));
    EXPECT_EQ(Vector3f(0, 0, 1), Cross(Vector3f::xAxis, Vector3f::yAxis));
    EXPECT_EQ(5.0f, Magnitude(Vector3f(0, 3, 4)));
    EXPECT_EQ(Vector3f(0, 0.6f, 0.8f), Normalize(Vector3f(0, 3, 4)));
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

TEST(Rect, FloatEmptyBelowTolerance)
{
    EXPECT_TRUE(Rectf(0, 0, 0.00001f, 5).IsEmpty());
    EXPECT_TRUE(Rectf(0, 0, 5, -1).IsEmpty());
    EXPECT_FALSE(Rectf(0, 0, 0.0001f, 0.0001f).IsEmpty());
    EXPECT_STREQ("Rectf", Rectf::GetTypeString());
    EXPECT_STREQ("RectInt", RectInt::GetTypeString());
}
}
