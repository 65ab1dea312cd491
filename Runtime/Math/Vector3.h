#pragma once

#include "Runtime/Serialize/TransferMetaFlags.h"

#include <cmath>

// Three floats, stored consecutively; vertex streams and point arrays rely on the tight packing.
struct Vector3f
{
    float x, y, z;

    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    float&       operator[](int i)       { return (&x)[i]; }    // component i (0 x, 1 y, 2 z)
    const float& operator[](int i) const { return (&x)[i]; }
    float*       GetPtr()                { return &x; }
    const float* GetPtr() const          { return &x; }
    void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s)           { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s)           { x /= s; y /= s; z /= s; return *this; }
    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }   // exact compare
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const char* GetTypeString() { return "Vector3f"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // marks its node compact, then "x", "y", "z"

    static const Vector3f zero;         // (0, 0, 0)
    static const Vector3f one;          // (1, 1, 1)
    static const Vector3f xAxis;        // (1, 0, 0)
    static const Vector3f yAxis;        // (0, 1, 0)
    static const Vector3f zAxis;        // (0, 0, 1)
    static const float    infinity;     // float positive infinity
    static const Vector3f infinityVec;  // three infinities
    static const float    epsilon;      // 1e-5: below this length a vector is not normalised
};

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator-(const Vector3f& a)                    { return Vector3f(-a.x, -a.y, -a.z); }
inline Vector3f operator*(const Vector3f& a, float s)           { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator*(float s, const Vector3f& a)           { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator/(const Vector3f& a, float s)           { return Vector3f(a.x / s, a.y / s, a.z / s); }

// per-component product
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
// a.x*b.x + a.y*b.y + a.z*b.z, summed left to right
inline float    Dot(const Vector3f& a, const Vector3f& b)   { return a.x * b.x + a.y * b.y + a.z * b.z; }
// right-handed cross product
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// squared length
inline float    SqrMagnitude(const Vector3f& a)             { return Dot(a, a); }
// length; the sum of squares is rounded to float before the root
inline float    Magnitude(const Vector3f& a)                { return std::sqrt(SqrMagnitude(a)); }
// a / |a|; no check for zero length
inline Vector3f Normalize(const Vector3f& a)                { return a / Magnitude(a); }
// a / |a|, or the fallback when |a| is not above epsilon
inline Vector3f NormalizeSafe(const Vector3f& a, const Vector3f& fallback = Vector3f::zero)
{
    const float mag = Magnitude(a);
    return mag > Vector3f::epsilon ? a / mag : fallback;
}
// a + (b - a) * t per component
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return Vector3f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}
inline Vector3f Abs(const Vector3f& a)                      { return Vector3f(std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)); }
inline Vector3f Min(const Vector3f& a, const Vector3f& b)   { return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z); }
inline Vector3f Max(const Vector3f& a, const Vector3f& b)   { return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z); }
// true when the squared distance is below epsilon squared
inline bool     CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = Vector3f::epsilon)
{
    return SqrMagnitude(a - b) < epsilon * epsilon;
}

template<class TransferFunction>
void Vector3f::Transfer(TransferFunction& transfer)
{
    transfer.AddMetaFlag(kTransferCompactNode);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
}
