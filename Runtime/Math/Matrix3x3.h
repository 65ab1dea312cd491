#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

// Rotation-and-scale matrix: nine floats, column-major (element (row r, column c) at c * 3 + r),
// column vectors, so M * v transforms v and A * B applies B first.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;
    // the elements row by row, stored column-major
    Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);
    // the upper-left 3x3 block
    explicit Matrix3x3f(const Matrix4x4f& m);
    Matrix3x3f& operator=(const Matrix4x4f& m);

    float&       Get(int row, int column)       { return m_Data[column * 3 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float&       operator[](int i)              { return m_Data[i]; }   // storage element i
    const float& operator[](int i) const        { return m_Data[i]; }
    float*       GetPtr()                       { return m_Data; }
    const float* GetPtr() const                 { return m_Data; }
    Vector3f     GetColumn(int i) const         { return Vector3f(m_Data[3 * i], m_Data[3 * i + 1], m_Data[3 * i + 2]); }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);            // vectors become columns
    Matrix3x3f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);  // vectors become rows
    Matrix3x3f& SetScale(const Vector3f& s);                    // diag(s)
    Matrix3x3f& Transpose();                                    // in place

    Matrix3x3f& Scale(const Vector3f& s);                       // this = this * diag(s)
    Matrix3x3f& operator*=(float f);                            // every element times f
    Matrix3x3f& operator/=(float f);                            // times 1/f (reciprocal in double)
    Matrix3x3f& operator*=(const Matrix3x3f& b);                // this = this * b
    Matrix3x3f& operator*=(const Matrix4x4f& b);                // this = this * (3x3 block of b)

    Vector3f MultiplyVector3(const Vector3f& v) const;          // M * v
    void     MultiplyVector3(const Vector3f& v, Vector3f& out) const;
    Vector3f MultiplyPoint3(const Vector3f& v) const { return MultiplyVector3(v); }  // no translation in 3x3
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const; // transpose(M) * v
    Vector3f MultiplyPoint3Transpose(const Vector3f& v) const { return MultiplyVector3Transpose(v); }

    float GetDeterminant() const;
    bool  Invert();                 // false for a singular matrix, which becomes all zeros
    void  InvertTranspose();        // the normal matrix: transpose of the inverse (zeros when singular)
    bool  IsIdentity(float tolerance) const;   // every element within tolerance of the identity's; NaN gives false

    // rotation by angle (radians, right-handed) about a unit axis
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // rotation turning the unit vector from into the unit vector to
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    static const char* GetTypeString() { return "Matrix3x3f"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // "e00" .. "e22", row by row

    static const Matrix3x3f identity;
    static const Matrix3x3f zero;

private:
    struct IdentityTag {};
    struct ZeroTag {};
    constexpr explicit Matrix3x3f(IdentityTag) : m_Data{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
    constexpr explicit Matrix3x3f(ZeroTag) : m_Data{0, 0, 0, 0, 0, 0, 0, 0, 0} {}
};

// frame whose z axis is forward: identity and false when forward is shorter than 1e-5 or up is
// parallel to it; false with the output untouched when the frame comes out skewed
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* out);

template<class TransferFunction>
void Matrix3x3f::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[9] = {"e00", "e01", "e02", "e10", "e11", "e12", "e20", "e21", "e22"};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            transfer.Transfer(Get(row, column), kNames[row * 3 + column]);
}
