#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/ProcessorFeatures.h"
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <xmmintrin.h>

const Matrix4x4f Matrix4x4f::identity(Matrix4x4f::IdentityTag{});

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    *this = m;
}

Matrix4x4f& Matrix4x4f::operator=(const Matrix3x3f& m)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
        Get(3, column) = 0.0f;
        Get(column, 3) = 0.0f;
    }
    Get(3, 3) = 1.0f;
    return *this;
}

bool Matrix4x4f::IsPerspective() const
{
    return !(Get(3, 0) == 0.0f && Get(3, 1) == 0.0f && Get(3, 2) == 0.0f && Get(3, 3) == 1.0f);
}

bool Matrix4x4f::IsIdentity(float tolerance) const
{
    return CompareApproximately(*this, identity, tolerance);
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return false;
    return true;
}

float Matrix4x4f::GetDeterminant() const
{
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);

    // 2x2 minors of the lower two rows, then expansion along the upper two
    const double s0 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    const double s1 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    const double s2 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    const double s3 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    const double s4 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    const double s5 = m[2][2] * m[3][3] - m[2][3] * m[3][2];
    const double c0 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double c1 = m[0][0] * m[1][2] - m[0][2] * m[1][0];
    const double c2 = m[0][0] * m[1][3] - m[0][3] * m[1][0];
    const double c3 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    const double c4 = m[0][1] * m[1][3] - m[0][3] * m[1][1];
    const double c5 = m[0][2] * m[1][3] - m[0][3] * m[1][2];
    return float(c0 * s5 - c1 * s4 + c2 * s3 + c3 * s2 - c4 * s1 + c5 * s0);
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f Matrix4x4f::CreateIdentity()
{
    return identity;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    return SetPositionAndOrthoNormalBasis(Vector3f::zero, x, y, z);
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetBasis(x, y, z);
    return Transpose();
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& pos, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetColumn(0, Vector4f(x, 0.0f));
    SetColumn(1, Vector4f(y, 0.0f));
    SetColumn(2, Vector4f(z, 0.0f));
    SetColumn(3, Vector4f(pos, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    *this = identity;
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    *this = identity;
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix(q, *this);
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    QuaternionToMatrix(q, *this);
    for (int row = 0; row < 3; ++row)
    {
        Get(row, 0) *= s.x;
        Get(row, 1) *= s.y;
        Get(row, 2) *= s.z;
    }
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix(Conjugate(q), *this);
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += Get(row, 0) * -t.x + Get(row, 1) * -t.y + Get(row, 2) * -t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f rotation;
    rotation.SetFromToRotation(from, to);
    return *this = rotation;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    std::memset(m_Data, 0, sizeof(m_Data));
    const float width = right - left;
    const float height = top - bottom;
    const float depth = zFar - zNear;
    Get(0, 0) = 2.0f / width;
    Get(0, 3) = -(left + right) / width;
    Get(1, 1) = 2.0f / height;
    Get(1, 3) = -(bottom + top) / height;
    Get(2, 2) = -2.0f / depth;
    Get(2, 3) = -(zNear + zFar) / depth;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar)
{
    std::memset(m_Data, 0, sizeof(m_Data));
    Get(0, 0) = 2.0f * zNear / (right - left);
    Get(0, 2) = (left + right) / (right - left);
    Get(1, 1) = 2.0f * zNear / (top - bottom);
    Get(1, 2) = (bottom + top) / (top - bottom);
    Get(2, 2) = -(zNear + zFar) / (zFar - zNear);
    Get(2, 3) = -(2.0f * zFar * zNear) / (zFar - zNear);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float left, float right, float top, float bottom, float zNear, float zFar)
{
    return SetFrustum(left, right, bottom, top, zNear, zFar);
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovDegrees, float aspect, float zNear, float zFar)
{
    float halfAngle = fovDegrees * 0.5f;
    halfAngle = halfAngle / 360.0f * 2.0f * 3.1415927f;
    const float cosine = std::cos(halfAngle);
    const float sine = std::sin(halfAngle);
    const float cotangent = cosine / sine;
    SetPerspectiveCotan(cotangent, zNear, zFar);
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    std::memset(m_Data, 0, sizeof(m_Data));
    const float depth = zNear - zFar;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zNear + zFar) / depth;
    Get(2, 3) = 2.0f * zNear * zFar / depth;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int row = 0; row < 4; ++row)
    {
        Get(row, 0) *= s.x;
        Get(row, 1) *= s.y;
        Get(row, 2) *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += Get(row, 0) * t.x + Get(row, 1) * t.y + Get(row, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& b)
{
    // both products read their inputs before writing, so the result goes straight into this
    if (CPUSupportsSSE())
        MultiplyMatrices4x4Simd(this, &b, this);
    else
        MultiplyMatrices4x4(this, &b, this);
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(0, 3), Get(3, 0));
    std::swap(Get(1, 2), Get(2, 1));
    std::swap(Get(1, 3), Get(3, 1));
    std::swap(Get(2, 3), Get(3, 2));
    return *this;
}

Matrix4x4f& Matrix4x4f::Invert_Full()
{
    InvertMatrix4x4_Full(m_Data, m_Data);
    return *this;
}

bool Matrix4x4f::Invert_General3D(const Matrix4x4f& in, Matrix4x4f& out)
{
    return InvertMatrix4x4_General3D(in.m_Data, out.m_Data);
}

Vector3f Matrix4x4f::MultiplyPoint3(const Vector3f& p) const
{
    Vector3f out;
    MultiplyPoint3(p, out);
    return out;
}

void Matrix4x4f::MultiplyPoint3(const Vector3f& p, Vector3f& out) const
{
    const Vector3f v = p;
    out.x = Get(0, 0) * v.x + Get(0, 1) * v.y + Get(0, 2) * v.z + Get(0, 3);
    out.y = Get(1, 0) * v.x + Get(1, 1) * v.y + Get(1, 2) * v.z + Get(1, 3);
    out.z = Get(2, 0) * v.x + Get(2, 1) * v.y + Get(2, 2) * v.z + Get(2, 3);
}

Vector3f Matrix4x4f::MultiplyVector3(const Vector3f& v) const
{
    Vector3f out;
    MultiplyVector3(v, out);
    return out;
}

void Matrix4x4f::MultiplyVector3(const Vector3f& in, Vector3f& out) const
{
    const Vector3f v = in;
    out.x = Get(0, 0) * v.x + Get(0, 1) * v.y + Get(0, 2) * v.z;
    out.y = Get(1, 0) * v.x + Get(1, 1) * v.y + Get(1, 2) * v.z;
    out.z = Get(2, 0) * v.x + Get(2, 1) * v.y + Get(2, 2) * v.z;
}

Vector4f Matrix4x4f::MultiplyVector4(const Vector4f& q) const
{
    Vector4f out;
    MultiplyVector4(q, out);
    return out;
}

void Matrix4x4f::MultiplyVector4(const Vector4f& in, Vector4f& out) const
{
    const Vector4f v = in;
    for (int row = 0; row < 4; ++row)
        out[row] = Get(row, 0) * v.x + Get(row, 1) * v.y + Get(row, 2) * v.z + Get(row, 3) * v.w;
}

namespace
{
// projected / w when |w| > 1e-7, else (0, 0, 0) and false
bool DivideByW(const Vector3f& projected, float w, Vector3f& out)
{
    if (std::fabs(w) > 1.0e-7f)
    {
        out = projected * (1.0f / w);
        return true;
    }
    out = Vector3f::zero;
    return false;
}
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const
{
    const float w = Get(3, 0) * p.x + Get(3, 1) * p.y + Get(3, 2) * p.z + Get(3, 3);
    return DivideByW(MultiplyPoint3(p), w, out);
}

bool Matrix4x4f::PerspectiveMultiplyVector3(const Vector3f& v, Vector3f& out) const
{
    const float w = Get(3, 0) * v.x + Get(3, 1) * v.y + Get(3, 2) * v.z;
    return DivideByW(MultiplyVector3(v), w, out);
}

Vector3f Matrix4x4f::InverseMultiplyPoint3Affine(const Vector3f& p) const
{
    const Vector3f v = p - GetPosition();
    return Vector3f(Dot(GetAxis(0), v), Dot(GetAxis(1), v), Dot(GetAxis(2), v));
}

Vector3f Matrix4x4f::InverseMultiplyVector3Affine(const Vector3f& v) const
{
    return Vector3f(Dot(GetAxis(0), v), Dot(GetAxis(1), v), Dot(GetAxis(2), v));
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    const Matrix4x4f right = *b;
    for (int row = 0; row < 4; ++row)
    {
        const float a0 = a->Get(row, 0), a1 = a->Get(row, 1), a2 = a->Get(row, 2), a3 = a->Get(row, 3);
        for (int column = 0; column < 4; ++column)
            out->Get(row, column) = a0 * right.Get(0, column) + a1 * right.Get(1, column) +
                                    a2 * right.Get(2, column) + a3 * right.Get(3, column);
    }
}

void MultiplyMatrices4x4Simd(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    const __m128 a0 = _mm_loadu_ps(a->m_Data + 0);
    const __m128 a1 = _mm_loadu_ps(a->m_Data + 4);
    const __m128 a2 = _mm_loadu_ps(a->m_Data + 8);
    const __m128 a3 = _mm_loadu_ps(a->m_Data + 12);
    __m128 columns[4];
    for (int j = 0; j < 4; ++j)
    {
        // column j of b, each element broadcast to four lanes
        const __m128 bj = _mm_loadu_ps(b->m_Data + 4 * j);
        __m128 sum = _mm_mul_ps(a0, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(0, 0, 0, 0)));
        sum = _mm_add_ps(sum, _mm_mul_ps(a1, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(1, 1, 1, 1))));
        sum = _mm_add_ps(sum, _mm_mul_ps(a2, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(2, 2, 2, 2))));
        sum = _mm_add_ps(sum, _mm_mul_ps(a3, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(3, 3, 3, 3))));
        columns[j] = sum;
    }
    for (int j = 0; j < 4; ++j)
        _mm_storeu_ps(out->m_Data + 4 * j, columns[j]);
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            out.Get(row, column) = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) + a.Get(row, 2) * b.Get(2, column);
        out.Get(row, 3) = a.Get(row, 0) * b.Get(0, 3) + a.Get(row, 1) * b.Get(1, 3) + a.Get(row, 2) * b.Get(2, 3) + a.Get(row, 3);
    }
    out.SetRow(3, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
}

void MultiplyMatrixArrays4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    void (*multiply)(const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*) = CPUSupportsSSE() ? MultiplyMatrices4x4Simd : MultiplyMatrices4x4;
    for (size_t i = 0; i < count; ++i)
    {
        Matrix4x4f temp;
        multiply(base, &a[i], &temp);
        multiply(&temp, &b[i], &out[i]);
    }
}

void CopyMatrix4x4(const float* source, float* destination)
{
    std::memmove(destination, source, 16 * sizeof(float));
}

void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    Matrix4x4f transposed = *source;
    *destination = transposed.Transpose();
}

bool InvertMatrix4x4_Full(const float* in, float* out)
{
    // four working rows: the input row, then the identity row
    float rows[4][8];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            rows[i][j] = in[j * 4 + i];
            rows[i][4 + j] = i == j ? 1.0f : 0.0f;
        }
    }
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    auto fail = [out]() {
        std::memset(out, 0, 16 * sizeof(float));
        return false;
    };
    // r -= k * pivotRow over columns from..7, skipping pivot entries of 0 in the right half when asked
    auto eliminate = [](float* r, const float* pivotRow, float k, int from, bool skipZeros) {
        for (int j = from; j < 4; ++j)
            r[j] -= k * pivotRow[j];
        for (int j = 4; j < 8; ++j)
            if (!skipZeros || pivotRow[j] != 0.0f)
                r[j] -= k * pivotRow[j];
    };

    if (std::fabs(r3[0]) > std::fabs(r2[0])) std::swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0])) std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0])) std::swap(r1, r0);
    if (r0[0] == 0.0f)
        return fail();
    eliminate(r1, r0, r1[0] / r0[0], 1, true);
    eliminate(r2, r0, r2[0] / r0[0], 1, true);
    eliminate(r3, r0, r3[0] / r0[0], 1, true);

    if (std::fabs(r3[1]) > std::fabs(r2[1])) std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1])) std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return fail();
    eliminate(r2, r1, r2[1] / r1[1], 2, true);
    eliminate(r3, r1, r3[1] / r1[1], 2, true);

    if (std::fabs(r3[2]) > std::fabs(r2[2])) std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return fail();
    eliminate(r3, r2, r3[2] / r2[2], 3, false);

    if (r3[3] == 0.0f)
        return fail();

    const float s3 = 1.0f / r3[3];
    for (int j = 4; j < 8; ++j)
        r3[j] *= s3;
    const float s2 = 1.0f / r2[2];
    for (int j = 4; j < 8; ++j)
        r2[j] = (r2[j] - r3[j] * r2[3]) * s2;
    for (int j = 4; j < 8; ++j)
    {
        r1[j] -= r3[j] * r1[3];
        r0[j] -= r3[j] * r0[3];
    }
    const float s1 = 1.0f / r1[1];
    for (int j = 4; j < 8; ++j)
        r1[j] = (r1[j] - r2[j] * r1[2]) * s1;
    for (int j = 4; j < 8; ++j)
        r0[j] -= r2[j] * r0[2];
    const float s0 = 1.0f / r0[0];
    for (int j = 4; j < 8; ++j)
        r0[j] = (r0[j] - r1[j] * r0[1]) * s0;

    const float* result[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[j * 4 + i] = result[i][4 + j];
    return true;
}

bool InvertMatrix4x4_General3D(const float* input, float* out)
{
    // A copy of the input keeps the result right when the caller passes one matrix as both.
    float in[16];
    std::memcpy(in, input, sizeof(in));
    auto M = [&in](int r, int c) { return in[c * 4 + r]; };

    float positive = 0.0f;
    float negative = 0.0f;
    auto accumulate = [&positive, &negative](float term) {
        if (term >= 0.0f)
            positive += term;
        else
            negative += term;
    };
    accumulate(M(0, 0) * M(1, 1) * M(2, 2));
    accumulate(M(1, 0) * M(2, 1) * M(0, 2));
    accumulate(M(2, 0) * M(0, 1) * M(1, 2));
    accumulate(-M(2, 0) * M(1, 1) * M(0, 2));
    accumulate(-M(1, 0) * M(0, 1) * M(2, 2));
    accumulate(-M(0, 0) * M(2, 1) * M(1, 2));
    const float det = positive + negative;

    if (double(det) * double(det) < 1e-25)
    {
        std::memset(out, 0, 16 * sizeof(float));
        return false;
    }

    const float i = 1.0f / det;
    auto O = [out](int r, int c) -> float& { return out[c * 4 + r]; };
    O(0, 0) = (M(1, 1) * M(2, 2) - M(1, 2) * M(2, 1)) * i;
    O(0, 1) = -(M(0, 1) * M(2, 2) - M(0, 2) * M(2, 1)) * i;
    O(0, 2) = (M(0, 1) * M(1, 2) - M(0, 2) * M(1, 1)) * i;
    O(1, 0) = -(M(1, 0) * M(2, 2) - M(1, 2) * M(2, 0)) * i;
    O(1, 1) = (M(0, 0) * M(2, 2) - M(0, 2) * M(2, 0)) * i;
    O(1, 2) = -(M(0, 0) * M(1, 2) - M(0, 2) * M(1, 0)) * i;
    O(2, 0) = (M(1, 0) * M(2, 1) - M(2, 0) * M(1, 1)) * i;
    O(2, 1) = -(M(0, 0) * M(2, 1) - M(0, 1) * M(2, 0)) * i;
    O(2, 2) = (M(0, 0) * M(1, 1) - M(0, 1) * M(1, 0)) * i;
    for (int r = 0; r < 3; ++r)
        O(r, 3) = -(O(r, 0) * M(0, 3) + O(r, 1) * M(1, 3) + O(r, 2) * M(2, 3));
    O(3, 0) = 0.0f;
    O(3, 1) = 0.0f;
    O(3, 2) = 0.0f;
    O(3, 3) = 1.0f;
    return true;
}

TransformType ComputeTransformType(const Matrix4x4f& m, float tolerance)
{
    const float sx = Magnitude(m.GetAxisX());
    const float sy = Magnitude(m.GetAxisY());
    const float sz = Magnitude(m.GetAxisZ());
    const float lo = std::min(sx, std::min(sy, sz));
    const float hi = std::max(sx, std::max(sy, sz));
    if (lo < 1.0f - tolerance || hi > 1.0f + tolerance)
    {
        if (lo == 0.0f)
            return kNonUniformScaleTransform;
        return hi / lo < 1.0f + tolerance ? kUniformScaleTransform : kNonUniformScaleTransform;
    }
    return kNoScaleTransform;
}

namespace
{
// Rows 0..2 of a matrix held in locals; with kTranslate the points get column 3 added.
template<bool kTranslate>
struct PointTransform
{
    float m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23;

    explicit PointTransform(const Matrix4x4f& m)
        : m00(m.Get(0, 0)), m01(m.Get(0, 1)), m02(m.Get(0, 2)), m03(m.Get(0, 3)),
          m10(m.Get(1, 0)), m11(m.Get(1, 1)), m12(m.Get(1, 2)), m13(m.Get(1, 3)),
          m20(m.Get(2, 0)), m21(m.Get(2, 1)), m22(m.Get(2, 2)), m23(m.Get(2, 3)) {}

    Vector3f operator()(const Vector3f& p) const
    {
        if (kTranslate)
            return Vector3f(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                            m20 * p.x + m21 * p.y + m22 * p.z + m23);
        return Vector3f(m00 * p.x + m01 * p.y + m02 * p.z, m10 * p.x + m11 * p.y + m12 * p.z, m20 * p.x + m21 * p.y + m22 * p.z);
    }
};

// Four points per iteration, then the rest one by one; every point is read before its result is
// written, so the output may be the input. Components are copied bytewise: a stride need not keep
// float alignment. The matrix is copied into locals so that stores to the output cannot change it.
template<bool kTranslate>
void TransformPoints(const PointTransform<kTranslate>& matrix, const Vector3f* in, size_t inStride, Vector3f* out,
                     size_t outStride, size_t count)
{
    const PointTransform<kTranslate> transform = matrix;
    const char* source = reinterpret_cast<const char*>(in);
    char* destination = reinterpret_cast<char*>(out);
    auto load = [source, inStride](size_t i) {
        const char* p = source + i * inStride;
        Vector3f v;
        std::memcpy(&v.x, p, sizeof(float));
        std::memcpy(&v.y, p + sizeof(float), sizeof(float));
        std::memcpy(&v.z, p + 2 * sizeof(float), sizeof(float));
        return v;
    };
    auto store = [destination, outStride](size_t i, const Vector3f& v) {
        char* p = destination + i * outStride;
        std::memcpy(p, &v.x, sizeof(float));
        std::memcpy(p + sizeof(float), &v.y, sizeof(float));
        std::memcpy(p + 2 * sizeof(float), &v.z, sizeof(float));
    };
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const Vector3f p0 = load(i), p1 = load(i + 1), p2 = load(i + 2), p3 = load(i + 3);
        store(i, transform(p0));
        store(i + 1, transform(p1));
        store(i + 2, transform(p2));
        store(i + 3, transform(p3));
    }
    for (; i < count; ++i)
        store(i, transform(load(i)));
}
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    TransformPoints(PointTransform<true>(m), in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    TransformPoints(PointTransform<true>(m), in, inStride, out, outStride, count);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    TransformPoints(PointTransform<false>(m), in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    TransformPoints(PointTransform<false>(m), in, inStride, out, outStride, count);
}
