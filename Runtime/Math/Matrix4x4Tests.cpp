/*
 * Checks the matrix code against values worked out by hand, against a double-precision reference
 * product, and by playing routines against each other where they must agree. Small helpers build
 * the inputs and each test keeps its matrices local, so the tests share no state and need no order
 * among themselves. Results are compared bit for bit with memcmp where the arithmetic is exact or
 * must run in one fixed order, and within a tolerance where rounding may differ. Some outputs are
 * filled with other values first, so that an element left unwritten shows up.
 */
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/ProcessorFeatures.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Each element holds start plus its own storage index, so a wrong index shows directly as a wrong
// value.
Matrix4x4f Sequence(float start = 0.0f)
{
    float data[16];
    for (int i = 0; i < 16; ++i)
        data[i] = start + float(i);
    return Matrix4x4f(data);
}

Matrix4x4f Diagonal(float a, float b, float c, float d)
{
    Matrix4x4f m;
    // The default constructor leaves the floats uninitialised, so the off-diagonal elements must
    // be cleared here.
    std::memset(m.m_Data, 0, sizeof(m.m_Data));
    m.Get(0, 0) = a;
    m.Get(1, 1) = b;
    m.Get(2, 2) = c;
    m.Get(3, 3) = d;
    return m;
}

// A general matrix with non-trivial rotation, scale, translation and a perspective row.
Matrix4x4f General()
{
    // The list is in storage order, so each group of four is a column: 5, -6, 7 is the translation
    // and the bottom row reads 0.25, -0.5, 0.1, 2.
    const float data[16] = {2, 0.5f, -1, 0.25f, 0.3f, 3, 0.7f, -0.5f, -1, 0.2f, 4, 0.1f, 5, -6, 7, 2};
    return Matrix4x4f(data);
}

Quaternionf UnitQuaternion()
{
    // The squares sum to 0.95, so the normalisation is needed. No component is zero, which lets
    // every term of the rotation matrix contribute.
    return Normalize(Quaternionf(0.1f, -0.7f, 0.3f, 0.6f));
}

void ExpectNear(const Matrix4x4f& expected, const Matrix4x4f& actual, float tolerance)
{
    // EXPECT_NEAR does not stop the test, so one run reports every element that is off, by storage
    // index. A NaN fails as well.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "element " << i;
}

TEST(Matrix4x4, StorageIsColumnMajor)
{
    const Matrix4x4f m = Sequence();
    EXPECT_EQ(1.0f, m.Get(1, 0));
    EXPECT_EQ(4.0f, m.Get(0, 1));
    EXPECT_EQ(Vector3f(12, 13, 14), m.GetPosition());
    // Row 1 gathers storage elements 1, 5, 9 and 13, a step of four, while column 1 is the
    // contiguous run 4 to 7.
    EXPECT_EQ(Vector4f(1, 5, 9, 13), m.GetRow(1));
    EXPECT_EQ(Vector4f(4, 5, 6, 7), m.GetColumn(1));
    EXPECT_EQ(Vector3f(8, 9, 10), m.GetAxisZ());
}

TEST(Matrix4x4, Predicates)
{
    EXPECT_TRUE(Matrix4x4f::identity.IsIdentity(0.0f));
    EXPECT_FALSE(Matrix4x4f::identity.IsPerspective());
    Matrix4x4f m = Matrix4x4f::identity;
    // NaN compares unequal to everything, so it has to count as perspective, and it must fail the
    // identity test even with a tolerance as wide as 1.
    m.Get(3, 3) = NAN;
    EXPECT_TRUE(m.IsPerspective());
    EXPECT_FALSE(m.IsIdentity(1.0f));
    // The elements differ by 0.001 give or take float rounding, so the tolerances 0.0011 and
    // 0.0009 lie just on either side of the difference.
    EXPECT_TRUE(CompareApproximately(Sequence(), Sequence(0.001f), 0.0011f));
    EXPECT_FALSE(CompareApproximately(Sequence(), Sequence(0.001f), 0.0009f));
    EXPECT_EQ(120.0f, Diagonal(2, 3, 4, 5).GetDeterminant());
    EXPECT_NEAR(-20.0500002, General().GetDeterminant(), 1e-5);
    // Neighbouring rows of the sequence differ by 1 in each column, so the rows are linearly
    // dependent and the determinant is zero.
    EXPECT_EQ(0.0f, Sequence().GetDeterminant());
}

TEST(Matrix4x4, ProductsAgreeAndAllowAliasing)
{
    const Matrix4x4f a = General();
    Matrix4x4f b = Sequence(-3.0f);
    b.Get(3, 2) = 0.5f;
    Matrix4x4f expected;
    // The reference sums in double and rounds once at the end, so it carries less error than the
    // float products and is compared with a tolerance, not bitwise.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            expected.Get(r, c) = float(double(a.Get(r, 0)) * b.Get(0, c) + double(a.Get(r, 1)) * b.Get(1, c) +
                                       double(a.Get(r, 2)) * b.Get(2, c) + double(a.Get(r, 3)) * b.Get(3, c));
    Matrix4x4f scalar, simd;
    MultiplyMatrices4x4(&a, &b, &scalar);
    MultiplyMatrices4x4Simd(&a, &b, &simd);
    ExpectNear(expected, scalar, 1e-4f);
    EXPECT_EQ(0, std::memcmp(scalar.m_Data, simd.m_Data, sizeof(scalar.m_Data)));   // same summation order

    // The output may alias the left factor, the right factor or both. A routine that stored a
    // result column before it had finished reading its inputs would give different bits here.
    for (auto multiply : {MultiplyMatrices4x4, MultiplyMatrices4x4Simd})
    {
        Matrix4x4f intoA = a, intoB = b;
        multiply(&intoA, &b, &intoA);
        multiply(&a, &intoB, &intoB);
        EXPECT_EQ(0, std::memcmp(scalar.m_Data, intoA.m_Data, sizeof(scalar.m_Data)));
        EXPECT_EQ(0, std::memcmp(scalar.m_Data, intoB.m_Data, sizeof(scalar.m_Data)));
        Matrix4x4f square = a, expectedSquare;
        multiply(&a, &a, &expectedSquare);
        multiply(&square, &square, &square);
        EXPECT_EQ(0, std::memcmp(expectedSquare.m_Data, square.m_Data, sizeof(square.m_Data)));
    }

    Matrix4x4f product = a;
    product *= b;
    // The operator chooses its routine by processor, but the scalar and SIMD products were shown
    // above to match bitwise, so this holds whichever path runs.
    EXPECT_EQ(0, std::memcmp(scalar.m_Data, product.m_Data, sizeof(scalar.m_Data)));
}

TEST(Matrix4x4, AffineAndArrayProducts)
{
    Matrix4x4f a, b;
    a.SetTRS(Vector3f(1, 2, 3), UnitQuaternion(), Vector3f(2, 3, 4));
    b.SetTR(Vector3f(-4, 5, 0.5f), Normalize(Quaternionf(0.5f, 0.5f, -0.5f, 0.2f)));
    a.Get(3, 0) = 9.0f;   // the affine product ignores both bottom rows
    Matrix4x4f affine, full;
    MultiplyMatrices3x4(a, b, affine);
    // The 9 must be taken out again before the full product, which does read the bottom row and
    // would otherwise disagree with the affine one.
    a.Get(3, 0) = 0.0f;
    MultiplyMatrices4x4(&a, &b, &full);
    ExpectNear(full, affine, 1e-5f);
    EXPECT_EQ(Vector4f(0, 0, 0, 1), affine.GetRow(3));

    const Matrix4x4f base = General();
    const Matrix4x4f as[3] = {a, b, Sequence()};
    const Matrix4x4f bs[3] = {b, Sequence(1.0f), a};
    Matrix4x4f out[3];
    MultiplyMatrixArrays4x4(&base, as, bs, out, 3);
    for (int i = 0; i < 3; ++i)
    {
        // Float products are not associative, so the expected value must be grouped as (base * a)
        // * b, like the array routine. Grouping it as base * (a * b) could change the last bits.
        Matrix4x4f expected = base;
        expected *= as[i];
        expected *= bs[i];
        EXPECT_EQ(0, std::memcmp(expected.m_Data, out[i].m_Data, sizeof(expected.m_Data))) << i;
    }
}

TEST(Matrix4x4, ProcessorReportsSSE)
{
    // SSE and SSE2 belong to the x86-64 baseline, so both bits are expected on any such processor.
    // The flags are filled during static initialisation, before the test bodies run.
    const uint32_t flags = GetProcessorFeatureFlags();
    EXPECT_TRUE(flags & kProcessorFeatureSSE);
    EXPECT_TRUE(flags & kProcessorFeatureSSE2);
    EXPECT_TRUE(CPUSupportsSSE());
}

TEST(Matrix4x4, FullInversion)
{
    // Input and output are the same array here. The reciprocals of 2 and 1 are exact in float,
    // which allows the bitwise comparison, and that also demands positive zeros off the diagonal.
    Matrix4x4f m = Diagonal(2, 2, 2, 1);
    EXPECT_TRUE(InvertMatrix4x4_Full(m.m_Data, m.m_Data));
    EXPECT_EQ(0, std::memcmp(Diagonal(0.5f, 0.5f, 0.5f, 1).m_Data, m.m_Data, sizeof(m.m_Data)));

    const Matrix4x4f g = General();
    Matrix4x4f inverse, product;
    EXPECT_TRUE(InvertMatrix4x4_Full(g.m_Data, inverse.m_Data));
    MultiplyMatrices4x4(&g, &inverse, &product);
    ExpectNear(Matrix4x4f::identity, product, 1e-5f);

    // pivoting: a permutation has zeros on the diagonal
    Matrix4x4f permutation = Diagonal(0, 0, 0, 0);
    // Each row and column holds a single 1, off the diagonal, so the first pivot is zero unless
    // rows are exchanged. The inverse of a permutation is its transpose, and with only zeros and
    // ones it comes out exact.
    permutation.Get(0, 3) = permutation.Get(1, 0) = permutation.Get(2, 1) = permutation.Get(3, 2) = 1.0f;
    Matrix4x4f transposed;
    TransposeMatrix4x4(&permutation, &transposed);
    EXPECT_TRUE(InvertMatrix4x4_Full(permutation.m_Data, inverse.m_Data));
    EXPECT_EQ(0, std::memcmp(transposed.m_Data, inverse.m_Data, sizeof(inverse.m_Data)));
}

TEST(Matrix4x4, FullInversionFailsOnAZeroPivotWithZeros)
{
    Matrix4x4f zeroRow = General();
    zeroRow.SetRow(2, Vector4f(0, 0, 0, 0));
    // The output starts with non-zero values, so the zeros checked below must have been written by
    // the failing call.
    Matrix4x4f out = Sequence();
    EXPECT_FALSE(InvertMatrix4x4_Full(zeroRow.m_Data, out.m_Data));
    EXPECT_EQ(0, std::memcmp(Diagonal(0, 0, 0, 0).m_Data, out.m_Data, sizeof(out.m_Data)));
    // This form gives no success flag; an all-zero matrix is the only sign that the inversion
    // failed.
    zeroRow.Invert_Full();
    EXPECT_EQ(0, std::memcmp(Diagonal(0, 0, 0, 0).m_Data, zeroRow.m_Data, sizeof(out.m_Data)));
    Matrix4x4f dependent = General();   // two equal rows: the zero pivot appears during the elimination
    // The pivot test looks for exactly zero, so the rows must cancel without rounding. Column 0
    // has its largest entry, 2, in both equal rows, and subtracting one from the other leaves
    // exact zeros.
    dependent.SetRow(2, dependent.GetRow(0));
    EXPECT_FALSE(InvertMatrix4x4_Full(dependent.m_Data, out.m_Data));
}

TEST(Matrix4x4, AffineInversion)
{
    Matrix4x4f trs, inverse, product;
    trs.SetTRS(Vector3f(1, -2, 3), UnitQuaternion(), Vector3f(0.5f, 2, 3));
    trs.Get(3, 0) = 7.0f;   // the bottom row is not read
    EXPECT_TRUE(Matrix4x4f::Invert_General3D(trs, inverse));
    // The 7 is removed again because the check below uses the full product, which reads the bottom
    // row.
    trs.Get(3, 0) = 0.0f;
    MultiplyMatrices4x4(&trs, &inverse, &product);
    ExpectNear(Matrix4x4f::identity, product, 1e-5f);
    EXPECT_EQ(Vector4f(0, 0, 0, 1), inverse.GetRow(3));

    Matrix4x4f tiny, out = Sequence();
    // The determinant is the cube of the scale, so 1e-5 gives 1e-15, whose square lies under the
    // 1e-25 limit. A uniform scale is therefore rejected below roughly 7e-5, although its shape is
    // perfectly invertible.
    tiny.SetScale(Vector3f(1e-5f, 1e-5f, 1e-5f));
    EXPECT_FALSE(InvertMatrix4x4_General3D(tiny.m_Data, out.m_Data));   // det^2 = 1e-30
    EXPECT_EQ(0, std::memcmp(Diagonal(0, 0, 0, 0).m_Data, out.m_Data, sizeof(out.m_Data)));
    tiny.SetScale(Vector3f(1e-4f, 1e-4f, 1e-4f));
    EXPECT_TRUE(InvertMatrix4x4_General3D(tiny.m_Data, out.m_Data));    // det^2 = 1e-24
    EXPECT_NEAR(1e4f, out.Get(1, 1), 1.0f);

    Matrix4x4f inPlace = trs;
    EXPECT_TRUE(InvertMatrix4x4_General3D(inPlace.m_Data, inPlace.m_Data));
    ExpectNear(inverse, inPlace, 1e-6f);
}

TEST(Matrix4x4, TransformBuilders)
{
    const Vector3f t(1, 2, 3);
    Matrix4x4f trs, translate, scale, expected;
    // With no rotation and small whole numbers every product and sum is exact, so T * R * S can be
    // compared bitwise with translate * scale.
    trs.SetTRS(t, Quaternionf::identity(), Vector3f(2, 3, 4));
    translate.SetTranslate(t);
    scale.SetScale(Vector3f(2, 3, 4));
    MultiplyMatrices4x4(&translate, &scale, &expected);
    EXPECT_EQ(0, std::memcmp(expected.m_Data, trs.m_Data, sizeof(trs.m_Data)));

    const Quaternionf q = UnitQuaternion();
    Matrix4x4f tr, trInverse, product;
    tr.SetTR(t, q);
    trInverse.SetTRInverse(t, q);
    MultiplyMatrices4x4(&trInverse, &tr, &product);
    ExpectNear(Matrix4x4f::identity, product, 1e-6f);

    Matrix4x4f scaled = tr;
    // Scale multiplies on the right, so it acts before the rotation and translation already in the
    // matrix. That makes the result T * R * S and leaves the translation column alone.
    scaled.Scale(Vector3f(2, 3, 4));
    Matrix4x4f trsq;
    trsq.SetTRS(t, q, Vector3f(2, 3, 4));
    ExpectNear(trsq, scaled, 1e-6f);

    Matrix4x4f moved = Matrix4x4f::identity;
    moved.Scale(Vector3f(2, 2, 2));
    // The translation is applied first and then scaled by 2, so (1, 2, 3) arrives as the position
    // (2, 4, 6). With the two calls swapped the position would stay (1, 2, 3).
    moved.Translate(Vector3f(1, 2, 3));
    EXPECT_EQ(Vector3f(2, 4, 6), moved.GetPosition());

    Matrix4x4f basis;
    // These axes are a quarter turn about z, so (1, 0, 0) turns into (0, 1, 0), and adding the
    // position (1, 2, 3) gives (1, 3, 3).
    basis.SetPositionAndOrthoNormalBasis(t, Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1));
    EXPECT_EQ(Vector3f(1, 3, 3), basis.MultiplyPoint3(Vector3f(1, 0, 0)));
    basis.SetBasisTransposed(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    // The first vector fills row 0, so its y lands at (0, 1); as a column basis the value there
    // would be 4. The check on column 3 shows that the earlier position has been cleared.
    EXPECT_EQ(2.0f, basis.Get(0, 1));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), basis.GetColumn(3));
}

TEST(Matrix4x4, Projections)
{
    Matrix4x4f p;
    p.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    // The cotangent of half the field of view, 30 degrees, is 1.7320508. The aspect of 1 makes the
    // horizontal factor the same.
    EXPECT_NEAR(1.7320508f, p.Get(1, 1), 1e-6f);
    EXPECT_NEAR(1.7320508f, p.Get(0, 0), 1e-6f);
    EXPECT_FLOAT_EQ(-101.0f / 99.0f, p.Get(2, 2));
    EXPECT_FLOAT_EQ(-200.0f / 99.0f, p.Get(2, 3));
    EXPECT_EQ(-1.0f, p.Get(3, 2));
    EXPECT_EQ(0.0f, p.Get(3, 3));
    EXPECT_TRUE(p.IsPerspective());
    Vector3f ndc;
    // The view looks down negative z and w is -z. At z = -1 the depth is (101 - 200) / 99 = -1
    // over w = 1; at z = -100 it is (10100 - 200) / 99 = 100 over w = 100.
    EXPECT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 0, -1), ndc));
    EXPECT_FLOAT_EQ(-1.0f, ndc.z);   // near plane
    EXPECT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 0, -100), ndc));
    EXPECT_FLOAT_EQ(1.0f, ndc.z);    // far plane

    Matrix4x4f o;
    o.SetOrtho(-1, 1, -1, 1, -1, 1);
    EXPECT_EQ(Vector4f(1, 0, 0, 0), o.GetColumn(0));
    // The box is already the unit cube, so x and y pass through unchanged and only z changes sign.
    EXPECT_EQ(-1.0f, o.Get(2, 2));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), o.GetColumn(3));
    EXPECT_FALSE(o.IsPerspective());

    Matrix4x4f frustum, swapped;
    frustum.SetFrustum(-1, 3, -2, 1, 0.5f, 10);
    swapped.SetPerspective(-1, 3, 1, -2, 0.5f, 10);
    EXPECT_EQ(0, std::memcmp(frustum.m_Data, swapped.m_Data, sizeof(frustum.m_Data)));
    // The window is off centre: 2 * 0.5 / (3 + 1) = 0.25 is the x scale, while (3 - 1) / 4 = 0.5
    // and (1 - 2) / 3 = -1/3 are the x and y offsets.
    EXPECT_FLOAT_EQ(0.25f, frustum.Get(0, 0));
    EXPECT_FLOAT_EQ(0.5f, frustum.Get(0, 2));
    EXPECT_FLOAT_EQ(-1.0f / 3.0f, frustum.Get(1, 2));
    EXPECT_FLOAT_EQ(-10.5f / 9.5f, frustum.Get(2, 2));

    Matrix4x4f cotan;
    cotan.SetPerspectiveCotan(2.0f, 1.0f, 3.0f);
    EXPECT_EQ(2.0f, cotan.Get(0, 0));
    // With near 1 and far 3 the depth terms are -(3 + 1) / 2 = -2 and -2 * 3 * 1 / 2 = -3.
    EXPECT_EQ(-2.0f, cotan.Get(2, 2));
    EXPECT_EQ(-3.0f, cotan.Get(2, 3));
}

TEST(Matrix4x4, PointAndVectorTransforms)
{
    Matrix4x4f m;
    // The quaternion is a quarter turn about z, built from the half angle of 45 degrees. The point
    // (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved to (1, 4, 3); as a direction
    // it skips the move.
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, std::sin(0.7853982f), std::cos(0.7853982f)), Vector3f(2, 2, 2));
    const Vector3f p = m.MultiplyPoint3(Vector3f(1, 0, 0));
    EXPECT_NEAR(1.0f, p.x, 1e-6f);
    EXPECT_NEAR(4.0f, p.y, 1e-6f);
    EXPECT_NEAR(3.0f, p.z, 1e-6f);
    const Vector3f v = m.MultiplyVector3(Vector3f(1, 0, 0));
    EXPECT_NEAR(2.0f, v.y, 1e-6f);
    const Vector4f h = General().MultiplyVector4(Vector4f(1, 2, 3, 1));
    EXPECT_FLOAT_EQ(2 + 0.6f - 3 + 5, h.x);
    EXPECT_FLOAT_EQ(0.25f - 1 + 0.3f + 2, h.w);

    Matrix4x4f rigid;
    // There is no scale on purpose: the dot products with the axes apply the transpose, which is
    // the inverse only while the axes are orthonormal.
    rigid.SetTR(Vector3f(5, -1, 2), UnitQuaternion());
    const Vector3f q(0.3f, 0.7f, -2);
    const Vector3f back = rigid.InverseMultiplyPoint3Affine(rigid.MultiplyPoint3(q));
    EXPECT_TRUE(CompareApproximately(q, back, 1e-5f));
    const Vector3f backV = rigid.InverseMultiplyVector3Affine(rigid.MultiplyVector3(q));
    EXPECT_TRUE(CompareApproximately(q, backV, 1e-5f));
}

TEST(Matrix4x4, PerspectiveMultiplyRejectsTinyW)
{
    Matrix4x4f m = Matrix4x4f::identity;
    // With the rest of the bottom row zero, w equals M(3,3) and sits exactly on the limit, which
    // still counts as too small.
    m.Get(3, 3) = 1e-7f;
    Vector3f out(1, 1, 1);
    EXPECT_FALSE(m.PerspectiveMultiplyPoint3(Vector3f(1, 2, 3), out));
    EXPECT_EQ(Vector3f::zero, out);
    m.Get(3, 3) = 2.0f;
    EXPECT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(1, 2, 3), out));
    EXPECT_EQ(Vector3f(0.5f, 1, 1.5f), out);
    // For this direction w is M(3,0) * 1 = 1e-7. Had the 2 in M(3,3) been added, the call would
    // have succeeded.
    m.Get(3, 0) = 1e-7f;
    out = Vector3f(1, 1, 1);
    EXPECT_FALSE(m.PerspectiveMultiplyVector3(Vector3f(1, 0, 0), out));   // M(3,3) plays no part
    EXPECT_EQ(Vector3f::zero, out);
}

TEST(Matrix4x4, TransformTypes)
{
    Matrix4x4f m;
    // A zero axis counts as non-uniform even when all three are zero and thus equal. A mirrored
    // axis still has length 1, so it is reported as no scale.
    const struct { Vector3f scale; TransformType type; } cases[] = {
        {Vector3f(1, 1, 1), kNoScaleTransform},       {Vector3f(2, 2, 2), kUniformScaleTransform},
        {Vector3f(1, 1, 2), kNonUniformScaleTransform}, {Vector3f(0, 1, 1), kNonUniformScaleTransform},
        {Vector3f(0, 0, 0), kNonUniformScaleTransform}, {Vector3f(-1, 1, 1), kNoScaleTransform},
    };
    for (const auto& c : cases)
    {
        m.SetTRS(Vector3f(5, 6, 7), UnitQuaternion(), c.scale);
        EXPECT_EQ(c.type, ComputeTransformType(m, 1e-5f)) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST(Matrix4x4, BulkTransformsMatchSinglePointsAndWorkInPlace)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), UnitQuaternion(), Vector3f(2, 3, 4));
    Vector3f points[7];
    // Seven points are not a multiple of two or four, so a loop working in blocks has a remainder
    // to handle.
    for (int i = 0; i < 7; ++i)
        points[i] = Vector3f(float(i), float(i * i) - 3, 0.5f * float(i));
    Vector3f out3x4[7], out3x3[7], inPlace[7];
    TransformPoints3x4(m, points, out3x4, 7);
    TransformPoints3x3(m, points, out3x3, 7);
    std::memcpy(inPlace, points, sizeof(points));
    TransformPoints3x4(m, inPlace, inPlace, 7);
    for (int i = 0; i < 7; ++i)
    {
        // Exact equality requires the bulk and single-point routines to give the same rounded
        // results, not merely close ones.
        EXPECT_EQ(m.MultiplyPoint3(points[i]), out3x4[i]) << i;
        EXPECT_EQ(m.MultiplyVector3(points[i]), out3x3[i]) << i;
        EXPECT_EQ(out3x4[i], inPlace[i]) << i;
    }

    // strided: points inside a 20-byte vertex, results packed
    struct Vertex { Vector3f position; float uv[2]; };
    Vertex vertices[5];
    // The uv values act as guards right behind each 12-byte position; a write of four floats would
    // overwrite the first of them.
    for (int i = 0; i < 5; ++i)
        vertices[i] = {points[i], {-1.0f, -1.0f}};
    Vector3f packed[5];
    TransformPoints3x4(m, &vertices[0].position, sizeof(Vertex), packed, sizeof(Vector3f), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out3x4[i], packed[i]) << i;
    // This call overwrites the positions, so it must come after the packed transform that still
    // needs them.
    TransformPoints3x3(m, &vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(out3x3[i], vertices[i].position) << i;
        EXPECT_EQ(-1.0f, vertices[i].uv[0]);
    }
}

TEST(Matrix4x4, ConversionsWithMatrix3x3)
{
    // The arguments are given row by row, so 2 is the element in row 0, column 1.
    const Matrix3x3f m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const Matrix4x4f m4(m3);
    EXPECT_EQ(2.0f, m4.Get(0, 1));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), m4.GetRow(3));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), m4.GetColumn(3));
    Matrix4x4f rotation;
    // Opposite vectors have no unique rotation axis. The expected answer is the half turn about y,
    // which negates x and z.
    rotation.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    ExpectNear(Diagonal(-1, 1, -1, 1), rotation, 0.0f);
}
}
