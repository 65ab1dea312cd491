#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/MathTestUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
Matrix3x3f Diagonal(float a, float b, float c)
{
    Matrix3x3f m;
    m.SetScale(Vector3f(a, b, c));
    return m;
}

void ExpectEqual(const Matrix3x3f& expected, const Matrix3x3f& actual, float tolerance = 0.0f)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "element " << i;
}

TEST(Matrix3x3, RowByRowConstructorStoresColumnMajor)
{
    const Matrix3x3f m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(2.0f, m.Get(0, 1));
    EXPECT_EQ(4.0f, m.Get(1, 0));
    EXPECT_EQ(4.0f, m[1]);
    EXPECT_EQ(Vector3f(2, 5, 8), m.GetColumn(1));
    Matrix3x3f t = m;
    t.Transpose();
    EXPECT_EQ(4.0f, t.Get(0, 1));
    Matrix3x3f rows;
    rows.SetBasisTransposed(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    ExpectEqual(m, rows);
}

TEST(Matrix3x3, ArithmeticAndTransforms)
{
    const Matrix3x3f m(1, 2, 3, 4, 5, 6, 7, 8, 10);
    EXPECT_EQ(Vector3f(14, 32, 53), m.MultiplyVector3(Vector3f(1, 2, 3)));
    EXPECT_EQ(Vector3f(30, 36, 45), m.MultiplyVector3Transpose(Vector3f(1, 2, 3)));
    EXPECT_EQ(-3.0f, m.GetDeterminant());

    Matrix3x3f scaled = m;
    scaled.Scale(Vector3f(1, 2, 3));
    Matrix3x3f product = m;
    product *= Diagonal(1, 2, 3);
    ExpectEqual(product, scaled);

    Matrix3x3f divided = m;
    divided /= 4.0f;
    EXPECT_EQ(0.25f, divided.Get(0, 0));
    divided /= 0.0f;
    EXPECT_TRUE(std::isinf(divided.Get(0, 0)));

    Matrix4x4f m4;
    m4.SetTranslate(Vector3f(9, 9, 9));
    m4.Get(0, 0) = 2.0f;
    Matrix3x3f with4 = m;
    with4 *= m4;
    EXPECT_EQ(Vector3f(2, 8, 14), with4.GetColumn(0));
    EXPECT_EQ(m.GetColumn(1), with4.GetColumn(1));
}

TEST(Matrix3x3, Inversion)
{
    Matrix3x3f m = Diagonal(2, 4, 8);
    EXPECT_TRUE(m.Invert());
    ExpectEqual(Diagonal(0.5f, 0.25f, 0.125f), m);

    Matrix3x3f general(1, 2, 3, 0, 1, 4, 5, 6, 0);
    Matrix3x3f inverse = general;
    EXPECT_TRUE(inverse.Invert());
    ExpectEqual(Matrix3x3f(-24, 18, 5, 20, -15, -4, -5, 4, 1), inverse, 1e-4f);

    Matrix3x3f normal = general;
    normal.InvertTranspose();
    inverse.Transpose();
    ExpectEqual(inverse, normal);

    Matrix3x3f singular(1, 0, 3, 4, 0, 6, 7, 0, 9);
    EXPECT_FALSE(singular.Invert());
    ExpectEqual(Matrix3x3f::zero, singular);
    Matrix3x3f singularNormal(1, 0, 3, 4, 0, 6, 7, 0, 9);
    singularNormal.InvertTranspose();
    ExpectEqual(Matrix3x3f::zero, singularNormal);
}

TEST(Matrix3x3, IsIdentity)
{
    EXPECT_TRUE(Matrix3x3f::identity.IsIdentity(0.0f));
    Matrix3x3f m = Matrix3x3f::identity;
    m.Get(1, 2) = 0.001f;
    EXPECT_FALSE(m.IsIdentity(0.0f));
    EXPECT_TRUE(m.IsIdentity(0.001f));
    m.Get(1, 2) = NAN;
    EXPECT_FALSE(m.IsIdentity(100.0f));
}

TEST(Matrix3x3, AxisAngle)
{
    Matrix3x3f m;
    m.SetAxisAngle(Vector3f(0, 0, 1), 1.5707964f);
    ExpectNear(Vector3f(0, 1, 0), m.MultiplyVector3(Vector3f(1, 0, 0)));
    m.SetAxisAngle(Vector3f(1, 0, 0), 1.5707964f);
    ExpectNear(Vector3f(0, 0, 1), m.MultiplyVector3(Vector3f(0, 1, 0)));
}

TEST(Matrix3x3, FromToRotation)
{
    Matrix3x3f m;
    m.SetFromToRotation(Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    ExpectEqual(Matrix3x3f::identity, m);
    m.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    ExpectEqual(Diagonal(-1, 1, -1), m);
    m.SetFromToRotation(Vector3f(0, 0, 1), Vector3f(0, 0, -1));
    ExpectEqual(Diagonal(1, -1, -1), m);

    const Vector3f from = Normalize(Vector3f(1, 2, 3));
    const Vector3f to = Normalize(Vector3f(-2, 0.5f, 1));
    m.SetFromToRotation(from, to);
    ExpectNear(to, m.MultiplyVector3(from));
    EXPECT_NEAR(1.0f, m.GetDeterminant(), 1e-5f);

    const Vector3f opposite = Normalize(Vector3f(0.3f, -0.5f, 0.8f));
    m.SetFromToRotation(opposite, -opposite);
    ExpectNear(-opposite, m.MultiplyVector3(opposite));
}

TEST(Matrix3x3, LookRotation)
{
    Matrix3x3f m = Diagonal(5, 5, 5);
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &m));
    ExpectEqual(Matrix3x3f::identity, m);
    m = Diagonal(5, 5, 5);
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 3, 0), Vector3f(0, 1, 0), &m));
    ExpectEqual(Matrix3x3f::identity, m);
    m = Diagonal(5, 5, 5);
    EXPECT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 5), Vector3f(0, 1, 0), &m));
    ExpectEqual(Matrix3x3f::identity, m);

    EXPECT_TRUE(LookRotationToMatrix(Vector3f(1, 0, 0), Vector3f(0, 1, 0), &m));
    ExpectNear(Vector3f(0, 0, -1), m.GetColumn(0));
    ExpectNear(Vector3f(0, 1, 0), m.GetColumn(1));
    ExpectNear(Vector3f(1, 0, 0), m.GetColumn(2));

    m = Diagonal(5, 5, 5);
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(NAN, 0, 1), Vector3f(0, 1, 0), &m));
    ExpectEqual(Diagonal(5, 5, 5), m);   // a frame that is not finite leaves the output alone
}
}
