#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>

class Matrix3x3f;
struct Quaternionf;

// Scale classification of a matrix. Other code adds values of its own to the same type.
enum TransformType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
};

// Every transform of the engine: sixteen floats, column-major (M(r, c) at c * 4 + r), column
// vectors; column 3 holds the translation. In A * B the transform B is applied first.
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    explicit Matrix4x4f(const float data[16]);     // storage 0..15
    explicit Matrix4x4f(const Matrix3x3f& m);      // 3x3 block, zero translation, bottom row 0 0 0 1
    Matrix4x4f& operator=(const Matrix3x3f& m);
    Matrix4x4f& Copy(const Matrix4x4f& m) { *this = m; return *this; }

    float&       Get(int row, int column)       { return m_Data[column * 4 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float&       operator[](int i)              { return m_Data[i]; }  // storage element i
    const float& operator[](int i) const        { return m_Data[i]; }
    float*       GetPtr()                       { return m_Data; }
    const float* GetPtr() const                 { return m_Data; }

    Vector3f GetAxisX() const       { return GetAxis(0); }
    Vector3f GetAxisY() const       { return GetAxis(1); }
    Vector3f GetAxisZ() const       { return GetAxis(2); }
    Vector3f GetAxis(int i) const   { return Vector3f(m_Data[4 * i], m_Data[4 * i + 1], m_Data[4 * i + 2]); }
    Vector3f GetPosition() const    { return GetAxis(3); }
    Vector4f GetRow(int i) const    { return Vector4f(Get(i, 0), Get(i, 1), Get(i, 2), Get(i, 3)); }
    Vector4f GetColumn(int i) const { return Vector4f(m_Data + 4 * i); }
    void SetAxisX(const Vector3f& v)         { SetAxis(0, v); }
    void SetAxisY(const Vector3f& v)         { SetAxis(1, v); }
    void SetAxisZ(const Vector3f& v)         { SetAxis(2, v); }
    void SetAxis(int i, const Vector3f& v)   { m_Data[4 * i] = v.x; m_Data[4 * i + 1] = v.y; m_Data[4 * i + 2] = v.z; }  // row 3 untouched
    void SetPosition(const Vector3f& v)      { SetAxis(3, v); }
    void SetRow(int i, const Vector4f& r)    { Get(i, 0) = r.x; Get(i, 1) = r.y; Get(i, 2) = r.z; Get(i, 3) = r.w; }
    void SetColumn(int i, const Vector4f& c) { m_Data[4 * i] = c.x; m_Data[4 * i + 1] = c.y; m_Data[4 * i + 2] = c.z; m_Data[4 * i + 3] = c.w; }

    bool  IsPerspective() const;                   // bottom row not exactly 0 0 0 1 (NaN counts as perspective)
    bool  IsIdentity(float tolerance) const;       // every element within tolerance of the identity's; NaN gives false
    float GetDeterminant() const;                  // cofactor expansion in double, rounded to float

    Matrix4x4f& SetIdentity();
    static Matrix4x4f CreateIdentity();
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);           // columns 0..2
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z); // rows 0..2
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& pos, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetScale(const Vector3f& s);                         // diag(s.x, s.y, s.z, 1)
    Matrix4x4f& SetTranslate(const Vector3f& t);                     // identity with translation t
    Matrix4x4f& SetTR(const Vector3f& t, const Quaternionf& q);      // T * R
    Matrix4x4f& SetTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s);  // T * R * S
    Matrix4x4f& SetTRInverse(const Vector3f& t, const Quaternionf& q);               // R(q)^T * T(-t)
    Matrix4x4f& SetFromToRotation(const Vector3f& from, const Vector3f& to);         // unit vectors
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4f& SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar);
    // SetFrustum with top before bottom in the argument list
    Matrix4x4f& SetPerspective(float left, float right, float top, float bottom, float zNear, float zFar);
    // symmetric projection; vertical field of view in degrees
    Matrix4x4f& SetPerspective(float fovDegrees, float aspect, float zNear, float zFar);
    // symmetric projection from the cotangent of half the field of view (aspect folded in by the caller)
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);

    Matrix4x4f& Scale(const Vector3f& s);           // this = this * diag(s, 1)
    Matrix4x4f& Translate(const Vector3f& t);       // this = this * T(t)
    Matrix4x4f& operator*=(const Matrix4x4f& b);    // this = this * b, SIMD product when the processor has SSE
    Matrix4x4f& Transpose();                        // in place
    Matrix4x4f& Invert_Full();                      // in place; all zeros when singular (not reported)
    static bool Invert_General3D(const Matrix4x4f& in, Matrix4x4f& out);  // InvertMatrix4x4_General3D

    Vector3f MultiplyPoint3(const Vector3f& p) const;                 // rows 0..2 of M * (p, 1)
    void     MultiplyPoint3(const Vector3f& p, Vector3f& out) const;
    Vector3f MultiplyVector3(const Vector3f& v) const;                // 3x3 block times v
    void     MultiplyVector3(const Vector3f& v, Vector3f& out) const;
    Vector4f MultiplyVector4(const Vector4f& q) const;                // M * q
    void     MultiplyVector4(const Vector4f& q, Vector4f& out) const;
    // (rows 0..2 of M * (p, 1)) / w; false and (0, 0, 0) when |w| <= 1e-7
    bool PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const;
    // the same for a direction: w without M(3,3) and the 3x3 block times v
    bool PerspectiveMultiplyVector3(const Vector3f& v, Vector3f& out) const;
    // dot(axis i, p - position): the inverse for rotation-and-translation matrices
    Vector3f InverseMultiplyPoint3Affine(const Vector3f& p) const;
    // dot(axis i, v)
    Vector3f InverseMultiplyVector3Affine(const Vector3f& v) const;

    static const char* GetTypeString() { return "Matrix4x4f"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // "e00" .. "e33", row by row

    static const Matrix4x4f identity;

private:
    struct IdentityTag {};
    constexpr explicit Matrix4x4f(IdentityTag) : m_Data{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
};

// true when all sixteen |a[i] - b[i]| <= tolerance
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance);

// out = a * b; out may be a or b
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// the same product four-wide (column j = sum over k of column k of a times b(k, j)); out may be a or b
void MultiplyMatrices4x4Simd(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// affine product (bottom rows taken as 0 0 0 1); out must differ from a and b
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// out[i] = (base * a[i]) * b[i], SIMD when the processor has SSE
void MultiplyMatrixArrays4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
// copies sixteen floats
void CopyMatrix4x4(const float* source, float* destination);
// destination = transpose of source
void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);
// Gauss-Jordan with partial pivoting; false (all-zero output) on an exactly zero pivot; out may be in
bool InvertMatrix4x4_Full(const float* in, float* out);
// affine inverse by the adjugate; false (all-zero output) when det^2 < 1e-25
bool InvertMatrix4x4_General3D(const float* in, float* out);
// 0 no scale, 1 uniform scale, 2 non-uniform (or a zero axis); translation plays no part
TransformType ComputeTransformType(const Matrix4x4f& m, float tolerance);
// out[i] = rows 0..2 of M * (in[i], 1); out may be in
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
// the same with byte strides between consecutive points
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count);
// out[i] = 3x3 block times in[i]; out may be in
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
// the same with byte strides between consecutive points
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count);

template<class TransferFunction>
void Matrix4x4f::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                           "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
}
