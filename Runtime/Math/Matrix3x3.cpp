/*
 * Builds, combines and inverts 3x3 matrices that act on column vectors. Elements are stored column
 * by column, so m_Data[3] is row 0, column 1, and MultiplyVector3 depends on that layout directly.
 * The product operators keep *this as the left operand. Inversion runs the 4x4 routine on a
 * widened copy.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

#include <cmath>
#include <utility>

const Matrix3x3f Matrix3x3f::identity(Matrix3x3f::IdentityTag{});
const Matrix3x3f Matrix3x3f::zero(Matrix3x3f::ZeroTag{});

Matrix3x3f::Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
{
    Get(0, 0) = m00; Get(0, 1) = m01; Get(0, 2) = m02;
    Get(1, 0) = m10; Get(1, 1) = m11; Get(1, 2) = m12;
    Get(2, 0) = m20; Get(2, 1) = m21; Get(2, 2) = m22;
}

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    *this = m;
}

Matrix3x3f& Matrix3x3f::operator=(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    return *this = identity;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    return *this = zero;
}

Matrix3x3f& Matrix3x3f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const Vector3f axes[3] = {x, y, z};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = axes[column][row];
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetBasis(x, y, z);
    return Transpose();
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    *this = zero;
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

Matrix3x3f& Matrix3x3f::Scale(const Vector3f& s)
{
    // Scales columns, the same as multiplying by a diagonal matrix on the right, so a vector is
    // scaled first and then transformed.
    for (int row = 0; row < 3; ++row)
    {
        Get(row, 0) *= s.x;
        Get(row, 1) *= s.y;
        Get(row, 2) *= s.z;
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(float f)
{
    for (float& element : m_Data)
        element *= f;
    return *this;
}

Matrix3x3f& Matrix3x3f::operator/=(float f)
{
    return *this *= float(1.0 / double(f));
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& b)
{
    const Matrix3x3f a = *this;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Get(row, column) = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) + a.Get(row, 2) * b.Get(2, column);
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix4x4f& b)
{
    return *this *= Matrix3x3f(b);
}

Vector3f Matrix3x3f::MultiplyVector3(const Vector3f& v) const
{
    Vector3f out;
    MultiplyVector3(v, out);
    return out;
}

void Matrix3x3f::MultiplyVector3(const Vector3f& in, Vector3f& out) const
{
    // The copy allows in and out to be the same vector.
    const Vector3f v = in;
    out.x = m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z;
    out.y = m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z;
    out.z = m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z;
}

Vector3f Matrix3x3f::MultiplyVector3Transpose(const Vector3f& v) const
{
    return Vector3f(Dot(GetColumn(0), v), Dot(GetColumn(1), v), Dot(GetColumn(2), v));
}

float Matrix3x3f::GetDeterminant() const
{
    const Matrix3x3f& m = *this;
    return m.Get(0, 0) * m.Get(1, 1) * m.Get(2, 2) + m.Get(0, 1) * m.Get(1, 2) * m.Get(2, 0) +
           m.Get(0, 2) * m.Get(1, 0) * m.Get(2, 1) - m.Get(0, 2) * m.Get(1, 1) * m.Get(2, 0) -
           m.Get(0, 1) * m.Get(1, 0) * m.Get(2, 2) - m.Get(0, 0) * m.Get(1, 2) * m.Get(2, 1);
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    // The result is copied back even when the inversion fails, so callers have to test the return
    // value before using the matrix.
    const bool inverted = InvertMatrix4x4_Full(m.GetPtr(), m.GetPtr());
    *this = m;
    return inverted;
}

void Matrix3x3f::InvertTranspose()
{
    Matrix4x4f m(*this);
    InvertMatrix4x4_Full(m.GetPtr(), m.GetPtr());
    *this = m;
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: scale (2,
    // 1, 1) becomes (0.5, 1, 1).
    Transpose();
}

bool Matrix3x3f::IsIdentity(float tolerance) const
{
    // The comparison is a negated <= so that a NaN element counts as a mismatch.
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(m_Data[i] - identity.m_Data[i]) <= tolerance))
            return false;
    return true;
}

// axis must have unit length and angle is in radians. A quarter turn about z has s = 1, c = 0 and
// t = 1, so Get(1, 0) = 1 and Get(0, 1) = -1, which turns x to y.
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    Get(0, 0) = t * x * x + c;     Get(0, 1) = t * x * y - z * s; Get(0, 2) = t * x * z + y * s;
    Get(1, 0) = t * x * y + z * s; Get(1, 1) = t * y * y + c;     Get(1, 2) = t * y * z - x * s;
    Get(2, 0) = t * x * z - y * s; Get(2, 1) = t * y * z + x * s; Get(2, 2) = t * z * z + c;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& f, const Vector3f& t)
{
    // Both vectors must have unit length for e to be the cosine between them. Near 1 their cross
    // product vanishes and h below would divide by almost zero.
    const float e = Dot(f, t);
    if (e > 0.999999f)
        return SetIdentity();

    if (e < -0.999999f)
    {
        // nearly opposite: the half turn about an axis perpendicular to f
        Vector3f a(0.0f, f.z, -f.y);
        // The first choice is nearly zero when f lies along x, so take a perpendicular in the xz
        // plane.
        if (f.y * f.y + f.z * f.z < 1.0e-6f)
            a = Vector3f(-f.z, 0.0f, f.x);
        a *= 1.0f / std::sqrt(SqrMagnitude(a));
        const Vector3f p = Cross(a, f);
        // f, a and p are orthonormal; the sum keeps p and negates f and a. For f = (1, 0, 0), a =
        // (0, 0, 1) and p = (0, 1, 0), giving the diagonal (-1, 1, -1).
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                Get(i, j) = p[i] * p[j] - f[i] * f[j] - a[i] * a[j];
        return *this;
    }

    const Vector3f v = Cross(f, t);
    // Equals 1 / (1 + e) for unit vectors, as Dot(v, v) is then 1 - e * e.
    const float h = (1.0f - e) / Dot(v, v);
    Get(0, 0) = e + h * v.x * v.x;   Get(0, 1) = h * v.x * v.y - v.z; Get(0, 2) = h * v.x * v.z + v.y;
    Get(1, 0) = h * v.x * v.y + v.z; Get(1, 1) = e + h * v.y * v.y;   Get(1, 2) = h * v.y * v.z - v.x;
    Get(2, 0) = h * v.x * v.z - v.y; Get(2, 1) = h * v.y * v.z + v.x; Get(2, 2) = e + h * v.z * v.z;
    return *this;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* out)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < Vector3f::epsilon)
    {
        out->SetIdentity();
        return false;
    }
    const Vector3f z = forward / forwardLength;
    Vector3f x = Cross(up, z);
    // Close to zero when up is zero or parallel to z; up need not be normalised.
    const float xLength = Magnitude(x);
    if (xLength < Vector3f::epsilon)
    {
        out->SetIdentity();
        return false;
    }
    x /= xLength;
    // Unit length already, as z and x are perpendicular unit vectors. A NaN passes the length
    // tests above and is caught by the check below, which leaves out untouched.
    const Vector3f y = Cross(z, x);
    // not finite, or skewed
    if (!(std::fabs(SqrMagnitude(y) - 1.0f) <= 1.0e-6f))
        return false;
    out->SetBasis(x, y, z);
    return true;
}
