/*
 * Exercises the vector rotation functions with cases whose answers can be worked out by hand.
 * Exact comparison is used where the arithmetic gives exact floats, and ExpectNear or EXPECT_NEAR
 * where sines, roots or matrices bring in rounding. Besides the ordinary path, the cases reach the
 * fallbacks for zero, tiny, parallel and opposite vectors.
 */
#include "Runtime/Math/VectorRotation.h"

#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/MathTestUtility.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float kPi = 3.1415927f;

TEST(VectorRotation, PerpendicularUnitVector)
{
    EXPECT_EQ(Vector3f(0, -1, 0), PerpendicularUnitVector(Vector3f(0, 0, 1)));
    EXPECT_EQ(Vector3f(0, 1, 0), PerpendicularUnitVector(Vector3f(1, 0, 0)));
    // The first two normals have |z| above the threshold, one of them negative, and the third has
    // z = 0, so both branches are covered.
    for (const Vector3f& n : {Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-0.2f, 0.1f, -0.9f)), Vector3f(0, 1, 0)})
    {
        const Vector3f p = PerpendicularUnitVector(n);
        EXPECT_NEAR(0.0f, Dot(p, n), 1e-6f);
        EXPECT_NEAR(1.0f, Magnitude(p), 1e-6f);
    }
}

TEST(VectorRotation, MoveTowards)
{
    EXPECT_EQ(Vector3f(3, 0, 0), MoveTowards(Vector3f::zero, Vector3f(10, 0, 0), 3.0f));
    // A step longer than the distance lands on the target and does not overshoot.
    EXPECT_EQ(Vector3f(10, 0, 0), MoveTowards(Vector3f::zero, Vector3f(10, 0, 0), 20.0f));
    EXPECT_EQ(Vector3f(1, 2, 3), MoveTowards(Vector3f(1, 2, 3), Vector3f(1, 2, 3), 0.0f));
    EXPECT_EQ(Vector3f(0, 0, 0), MoveTowards(Vector3f::zero, Vector3f(0, 4e-6f, 0), 1e-6f));   // too close to move by direction
    EXPECT_EQ(Vector3f(7, 0, 0), MoveTowards(Vector3f(10, 0, 0), Vector3f(0, 0, 0), 3.0f));
}

TEST(VectorRotation, RotateTowards)
{
    // The length goes from 1 toward 2 by at most 0.5, giving 1.5, while the direction turns 45
    // degrees.
    const Vector3f r = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 2, 0), kPi / 4, 0.5f);
    EXPECT_NEAR(1.5f, Magnitude(r), 1e-5f);
    ExpectNear(Vector3f(1.5f * std::cos(kPi / 4), 1.5f * std::sin(kPi / 4), 0), r);

    // Opposite vectors have no axis of their own. The perpendicular chosen for x is y, and a
    // quarter turn about y takes x to -z.
    ExpectNear(Vector3f(0, 0, -1), RotateTowards(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), kPi / 2, 0.0f));
    // the angle is limited to the angle between the vectors
    ExpectNear(Vector3f(0, 2, 0), RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 4.0f, 5.0f));
    // shrinking length, and rotating away with a negative angle
    const Vector3f away = RotateTowards(Vector3f(3, 0, 0), Vector3f(0, 1, 0), -kPi / 2, 1.0f);
    ExpectNear(Vector3f(0, -2, 0), away);
    // a zero vector moves instead of rotating
    EXPECT_EQ(Vector3f(0, 0.5f, 0), RotateTowards(Vector3f::zero, Vector3f(0, 2, 0), 1.0f, 0.5f));
    // Parallel vectors take the straight-line path: one unit from 1 toward 3 is 2.
    EXPECT_EQ(Vector3f(2, 0, 0), RotateTowards(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 1.0f, 1.0f));
}

TEST(VectorRotation, Slerp)
{
    const Vector3f s = Slerp(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5f);
    EXPECT_NEAR(1.5f, Magnitude(s), 1e-5f);
    EXPECT_NEAR(s.x, s.y, 1e-5f);
    // A zero vector has no direction to turn, so the two are blended linearly, here to half of (0,
    // 2, 0).
    EXPECT_EQ(Vector3f(0, 1, 0), Slerp(Vector3f::zero, Vector3f(0, 2, 0), 0.5f));
    EXPECT_EQ(Vector3f(2, 0, 0), Slerp(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f));
    ExpectNear(Vector3f(0, 0, -1), Slerp(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f));
    // Twice the 90 degrees between them is 180, and the length is 1 * 2 + 1 * (1 - 2) = 1; the
    // factor 2 afterwards only scales the result.
    ExpectNear(Vector3f(-2, 0, 0), Slerp(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 2.0f) * 2.0f);   // t not clamped
}

TEST(VectorRotation, NormalizeRobust)
{
    const struct { Vector3f in; Vector3f out; float inverseLength; } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(1e-6f, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(0, -3, 4), Vector3f(0, -0.6f, 0.8f), 0.2f},
        {Vector3f(-2, 0, 0), Vector3f(-1, 0, 0), 0.5f},
        {Vector3f(2e-5f, 2e-5f, 0), Vector3f(0.70710677f, 0.70710677f, 0), 35355.34f},
    };
    for (const auto& c : cases)
    {
        // Seeded with a value no case expects, so a missing write to the output would show.
        float inverseLength = -1.0f;
        ExpectNear(c.out, NormalizeRobust(c.in, inverseLength), 1e-6f);
        // The tolerance is relative to the expected value, so the zero cases must match exactly.
        EXPECT_NEAR(c.inverseLength, inverseLength, c.inverseLength * 1e-5f);
    }
}

TEST(VectorRotation, OrthoNormalizeTwo)
{
    // u is too short and becomes the x axis. Nothing of v is left after removing its x part, so v
    // becomes a perpendicular of x.
    Vector3f u(0, 0, 0), v(1, 0, 0);
    OrthoNormalize(&u, &v);
    EXPECT_EQ(Vector3f(1, 0, 0), u);
    EXPECT_EQ(Vector3f(0, 1, 0), v);

    u = Vector3f(0, 2, 0);
    v = Vector3f(3, 1, 0);
    OrthoNormalize(&u, &v);
    EXPECT_EQ(Vector3f(0, 1, 0), u);
    EXPECT_EQ(Vector3f(1, 0, 0), v);
}

TEST(VectorRotation, OrthoNormalizeThreeAndMatrix)
{
    // Removing the x part of v leaves (0, 1, 0), and removing the x and y parts of w leaves (0, 0,
    // 1).
    Vector3f u(2, 0, 0), v(1, 1, 0), w(1, 1, 1);
    OrthoNormalize(&u, &v, &w);
    EXPECT_EQ(Vector3f(1, 0, 0), u);
    EXPECT_EQ(Vector3f(0, 1, 0), v);
    EXPECT_EQ(Vector3f(0, 0, 1), w);

    u = Vector3f(1, 0, 0);
    v = Vector3f(0, 1, 0);
    w = Vector3f(1, 1, 0);   // in the plane of u and v: becomes their cross product
    OrthoNormalize(&u, &v, &w);
    EXPECT_EQ(Vector3f(0, 0, 1), w);

    Matrix3x3f m(1, 0.3f, 0.2f, 0.1f, 1, -0.4f, 0.2f, 0.1f, 1);
    OrthoNormalize(m);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(1.0f, Magnitude(m.GetColumn(i)), 1e-6f);
        EXPECT_NEAR(0.0f, Dot(m.GetColumn(i), m.GetColumn((i + 1) % 3)), 1e-6f);
    }
    // The first column is only scaled to unit length and keeps its direction; the other two adapt
    // to it.
    ExpectNear(Normalize(Vector3f(1, 0.1f, 0.2f)), m.GetColumn(0), 1e-6f);
}
}
