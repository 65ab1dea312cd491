/*
 * Checks the two box forms, centre with extent and minimum with maximum corner, against
 * hand-worked numbers: conversion, growth, containment, distance, corner order, transforms and
 * serialization. Each test builds its own boxes and shares only constants and small helpers, so
 * the tests can run in any order. Exact equality is used where the arithmetic has no rounding or
 * both sides must compute the same thing; a tolerance is used where rotation brings rounding in.
 * The last test drives the Transfer template with a recorder that walks nested fields and notes
 * their paths.
 */
#include "Runtime/Geometry/AABB.h"

#include "Runtime/Math/MathTestUtility.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kHalfPi = 1.57079632679f;

// A quaternion holds the sine and cosine of half the angle: a quarter turn gives z and w of about
// 0.7071, already unit length, so no Normalize is needed.
Quaternionf RotationZ(float angle)
{
    return Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

// A general affine matrix: rotation, non-uniform scale, shear-free translation.
Matrix4x4f GeneralAffine()
{
    Matrix4x4f m;
    // The squared components sum to 0.94, so the quaternion must be normalized before it is a pure
    // rotation.
    m.SetTRS(Vector3f(3, -2, 5), Normalize(Quaternionf(0.2f, -0.5f, 0.4f, 0.7f)), Vector3f(2, 0.5f, 3));
    return m;
}

TEST(AABB, ConversionsBetweenCentreAndCornerForms)
{
    const MinMaxAABB corners(Vector3f(-1, 2, 3), Vector3f(3, 4, 9));
    const AABB box(corners);
    // Halves and sums of these small whole numbers are exact in float, so the round trip can be
    // compared with EXPECT_EQ.
    EXPECT_EQ(Vector3f(1, 3, 6), box.GetCenter());
    EXPECT_EQ(Vector3f(2, 1, 3), box.GetExtent());
    EXPECT_EQ(Vector3f(-1, 2, 3), box.GetMin());
    EXPECT_EQ(Vector3f(3, 4, 9), box.GetMax());
    const MinMaxAABB back(box);
    EXPECT_EQ(corners.GetMin(), back.GetMin());
    EXPECT_EQ(corners.GetMax(), back.GetMax());
}

TEST(AABB, EncapsulateGrowsFromTheEmptyBox)
{
    MinMaxAABB box;
    EXPECT_EQ(Vector3f::infinityVec, box.GetMin());
    EXPECT_EQ(-Vector3f::infinityVec, box.GetMax());

    box.Encapsulate(Vector3f(1, 2, 3));
    EXPECT_EQ(Vector3f(1, 2, 3), box.GetMin());
    EXPECT_EQ(Vector3f(1, 2, 3), box.GetMax());

    box.Encapsulate(Vector3f(-1, 5, 3));
    box.Encapsulate(Vector3f(0, 3, 3));        // inside: changes nothing
    EXPECT_EQ(Vector3f(-1, 2, 3), box.GetMin());
    EXPECT_EQ(Vector3f(1, 5, 3), box.GetMax());

    // Comparisons with NaN are false, so x and z keep their bounds while y still grows from 5 to
    // 10: the axes are handled independently.
    box.Encapsulate(Vector3f(kNaN, 10, kNaN)); // NaN axes stay as they are
    EXPECT_EQ(Vector3f(-1, 2, 3), box.GetMin());
    EXPECT_EQ(Vector3f(1, 10, 3), box.GetMax());

    // This box spans (4, -1, -1) to (6, 1, 1), so it lowers the minimum on y and z and raises the
    // maximum on x only.
    box.Encapsulate(AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(Vector3f(-1, -1, -1), box.GetMin());
    EXPECT_EQ(Vector3f(6, 10, 3), box.GetMax());

    // Converting the empty box adds +infinity to -infinity, so its centre is NaN and so are both
    // corners; growth ignores them only because its comparisons are strict and fail on NaN.
    box.Encapsulate(AABB(MinMaxAABB()));        // an empty box grows nothing
    EXPECT_EQ(Vector3f(-1, -1, -1), box.GetMin());
    EXPECT_EQ(Vector3f(6, 10, 3), box.GetMax());

    box.Init();
    EXPECT_EQ(Vector3f::infinityVec, box.GetMin());
}

TEST(AABB, IsInsideIncludesTheFaces)
{
    const AABB box(Vector3f(1, 1, 1), Vector3f(1, 2, 3));
    const MinMaxAABB corners(box);
    struct Case
    {
        Vector3f point;
        bool inside;
    };
    // The box spans (0, -1, -2) to (2, 3, 4). The NaN case expects true, so a point is rejected
    // for being beyond a face rather than accepted for being between faces; rewriting the check as
    // p >= min && p <= max would flip that result.
    const Case cases[] = {
        {Vector3f(1, 1, 1), true},       {Vector3f(2, 1, 1), true},        {Vector3f(0, -1, -2), true},
        {Vector3f(2, 3, 4), true},       {Vector3f(2.001f, 1, 1), false},  {Vector3f(1, -1.001f, 1), false},
        {Vector3f(1, 1, 4.001f), false}, {Vector3f(kNaN, 1, 1), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.inside, box.IsInside(c.point)) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_EQ(c.inside, corners.IsInside(c.point)) << c.point.x << " " << c.point.y << " " << c.point.z;
    }
}

TEST(AABB, ContainmentCountsTouchingAndEqualBoxes)
{
    const AABB outer(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    EXPECT_TRUE(IsContainedInAABB(outer, outer));
    EXPECT_TRUE(IsContainedInAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), outer));      // touches +x
    EXPECT_TRUE(IsContainedInAABB(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), outer));
    // The maximum x is 1.5 + 1 = 2.5, past the outer 2; the next case breaks the minimum z the
    // same way at -2.5.
    EXPECT_FALSE(IsContainedInAABB(AABB(Vector3f(1.5f, 0, 0), Vector3f(1, 1, 1)), outer));
    EXPECT_FALSE(IsContainedInAABB(AABB(Vector3f(0, 0, -1.5f), Vector3f(1, 1, 1)), outer));
    EXPECT_FALSE(IsContainedInAABB(outer, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1))));
}

TEST(AABB, ClosestPointClampsOutsideAndKeepsInsidePoints)
{
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        Vector3f point;
        Vector3f closest;
        float sqrDistance;
    };
    // The box spans (0, -1, -1) to (2, 1, 1). For (-2, 3, 0.5) the clamp moves x by 2 and y by 2,
    // giving 4 + 4 = 8; for (3, -2, -4) it gives 1 + 1 + 9 = 11.
    const Case cases[] = {
        {Vector3f(1.5f, 0.25f, -0.5f), Vector3f(1.5f, 0.25f, -0.5f), 0.0f},  // inside: the point itself
        {Vector3f(2, 1, 1), Vector3f(2, 1, 1), 0.0f},                        // a corner
        {Vector3f(5, 0, 0), Vector3f(2, 0, 0), 9.0f},
        {Vector3f(-2, 3, 0.5f), Vector3f(0, 1, 0.5f), 8.0f},
        {Vector3f(3, -2, -4), Vector3f(2, -1, -1), 11.0f},
    };
    for (const Case& c : cases)
    {
        // The starting values match no expected result, so both outputs must be written even when
        // the point is inside.
        Vector3f closest(99, 99, 99);
        float sqrDistance = -1.0f;
        CalculateClosestPoint(c.point, box, closest, sqrDistance);
        EXPECT_EQ(c.closest, closest);
        EXPECT_EQ(c.sqrDistance, sqrDistance);
        EXPECT_EQ(c.sqrDistance, CalculateSqrDistance(c.point, box));
    }
}

TEST(AABB, CornersFollowEachFormsOwnOrder)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    Vector3f corners[8];
    box.GetCorners(corners);
    const Vector3f expected[8] = {
        Vector3f(-1, -2, -3), Vector3f(1, -2, -3), Vector3f(-1, 2, -3), Vector3f(1, 2, -3),
        Vector3f(-1, -2, 3),  Vector3f(1, -2, 3),  Vector3f(-1, 2, 3),  Vector3f(1, 2, 3),
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], corners[i]) << "corner " << i;

    // This form walks around each z face, so entries 2 and 3, and 6 and 7, trade places compared
    // with the order above. Code that indexes corners cannot switch forms without remapping.
    MinMaxAABB(box).GetCorners(corners);
    const Vector3f expectedMinMax[8] = {
        Vector3f(-1, -2, -3), Vector3f(1, -2, -3), Vector3f(1, 2, -3), Vector3f(-1, 2, -3),
        Vector3f(-1, -2, 3),  Vector3f(1, -2, 3),  Vector3f(1, 2, 3),  Vector3f(-1, 2, 3),
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expectedMinMax[i], corners[i]) << "corner " << i;
}

TEST(AABB, TransformByRotationSwapsExtentAxes)
{
    Matrix4x4f rotation;
    QuaternionToMatrix(RotationZ(kHalfPi), rotation);
    rotation.SetPosition(Vector3f(10, 0, 0));
    AABB out;
    // The quarter turn takes centre (1, 0, 0) to (0, 1, 0) and the translation moves it to (10, 1,
    // 0); the x and y extents 1 and 2 swap.
    TransformAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)), rotation, out);
    ExpectNear(Vector3f(10, 1, 0), out.GetCenter());
    ExpectNear(Vector3f(2, 1, 3), out.GetExtent());

    TransformAABB(AABB(Vector3f(1, 0, 0), Vector3f(0, 0, 0)), rotation, out);
    EXPECT_EQ(Vector3f(0, 0, 0), out.GetExtent());

    TransformAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)), Vector3f(10, 0, 0), RotationZ(kHalfPi), out);
    ExpectNear(Vector3f(10, 1, 0), out.GetCenter());
    ExpectNear(Vector3f(2, 1, 3), out.GetExtent());
}

TEST(AABB, TransformMakesNegativeExtentsPositiveAndIgnoresTheBottomRow)
{
    Matrix4x4f m = GeneralAffine();
    AABB expected;
    TransformAABB(AABB(Vector3f(1, 2, 3), Vector3f(1, 2, 3)), m, expected);
    // Dividing by w would show here: for the centre (1, 2, 3) this row gives 0.5 + 4 - 3 + 7 =
    // 8.5.
    m.SetRow(3, Vector4f(0.5f, 2, -1, 7));
    AABB out;
    // Taking absolute values of the matrix alone would leave these extents negative; the sign of
    // the input extent has to be dropped too.
    TransformAABB(AABB(Vector3f(1, 2, 3), Vector3f(-1, -2, -3)), m, out);
    EXPECT_EQ(expected.GetCenter(), out.GetCenter());
    EXPECT_EQ(expected.GetExtent(), out.GetExtent());
}

TEST(AABB, FastAndSlowTransformsAgreeForAffineMatrices)
{
    const Matrix4x4f m = GeneralAffine();
    const AABB in(Vector3f(-2, 1, 0.5f), Vector3f(1.5f, 0.25f, 2));
    AABB fast, slow;
    // Both routes give the same box because, on each output axis, some corner has the signs that
    // make all three extent terms positive, which is the sum of absolute terms. Only rounding
    // differs.
    TransformAABB(in, m, fast);
    TransformAABBSlow(in, m, slow);
    ExpectNear(fast.GetCenter(), slow.GetCenter(), 1e-4f);
    ExpectNear(fast.GetExtent(), slow.GetExtent(), 1e-4f);

    MinMaxAABB slowCorners;
    TransformAABBSlow(MinMaxAABB(in), m, slowCorners);
    ExpectNear(fast.GetMin(), slowCorners.GetMin(), 1e-4f);
    ExpectNear(fast.GetMax(), slowCorners.GetMax(), 1e-4f);

    // The slow transform divides by nothing: a perspective bottom row changes nothing.
    Matrix4x4f perspective = m;
    perspective.SetRow(3, Vector4f(0, 0, 1, 0));
    AABB slowPerspective;
    TransformAABBSlow(in, perspective, slowPerspective);
    EXPECT_EQ(slow.GetCenter(), slowPerspective.GetCenter());
    EXPECT_EQ(slow.GetExtent(), slowPerspective.GetExtent());
}

TEST(AABB, InverseTransformUndoesTransform)
{
    const Quaternionf rotation = Normalize(Quaternionf(0.3f, 0.1f, -0.6f, 0.7f));
    const Vector3f position(4, -1, 2);
    const AABB in(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 2));
    AABB world, local;
    TransformAABB(in, position, rotation, world);
    InverseTransformAABB(world, position, rotation, local);
    // The extent is not compared here, since enclosing a rotated box twice leaves it larger than
    // the original.
    ExpectNear(in.GetCenter(), local.GetCenter(), 1e-5f);
    // Boxes only grow under rotation: back in local space the box holds the original.
    EXPECT_TRUE(IsContainedInAABB(AABB(in.GetCenter(), in.GetExtent() * 0.9999f), local));

    // A rotation about z by 90 degrees brought back: extents swap back exactly up to rounding.
    TransformAABB(in, position, RotationZ(kHalfPi), world);
    // A quarter turn maps axes onto axes, so no slack is added: (0.5, 1, 2) becomes (1, 0.5, 2)
    // and then returns.
    InverseTransformAABB(world, position, RotationZ(kHalfPi), local);
    ExpectNear(in.GetCenter(), local.GetCenter());
    ExpectNear(in.GetExtent(), local.GetExtent());
}

// Records the path and, for floats, the value of every field a Transfer function visits.
struct FieldRecorder
{
    std::vector<std::string> paths;
    std::vector<float> values;
    std::string prefix;

    void AddMetaFlag(int) {}
    // Overload resolution prefers this non-template for floats, which ends the recursion; the
    // template below needs GetTypeString and Transfer members that a float lacks.
    void Transfer(float& value, const char* name, int = 0)
    {
        paths.push_back(prefix + name);
        values.push_back(value);
    }
    template<class T>
    void Transfer(T& value, const char* name, int = 0)
    {
        paths.push_back(prefix + name + " (" + T::GetTypeString() + ")");
        const std::string outer = prefix;
        // The prefix grows only while the nested fields are visited. Without restoring it
        // afterwards, m_Extent would be recorded beneath m_AABB.m_Center.
        prefix += std::string(name) + ".";
        value.Transfer(*this);
        prefix = outer;
    }
};

TEST(AABB, TransfersCentreThenExtent)
{
    AABB box(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    FieldRecorder recorder;
    recorder.Transfer(box, "m_AABB");
    const std::vector<std::string> expected = {
        "m_AABB (AABB)", "m_AABB.m_Center (Vector3f)", "m_AABB.m_Center.x", "m_AABB.m_Center.y", "m_AABB.m_Center.z",
        "m_AABB.m_Extent (Vector3f)", "m_AABB.m_Extent.x", "m_AABB.m_Extent.y", "m_AABB.m_Extent.z",
    };
    EXPECT_EQ(expected, recorder.paths);
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 5, 6}), recorder.values);
}
}
