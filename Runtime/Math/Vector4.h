/*
 * A four-component float vector for plain componentwise arithmetic, with no special meaning given
 * to w. It can be built from a Vector3f plus a w, or from a raw array, and handed out again as a
 * pointer to its first float. Transfer visits the components in storage order.
 */
#pragma once

#include "Runtime/Math/Vector3.h"

// Four floats, stored consecutively.
struct Vector4f
{
    float x, y, z, w;

    // Components stay uninitialised in a plain local declaration.
    Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}
    // Reads four consecutive floats; the caller must supply that many. Explicit, so a pointer
    // never turns into a vector silently.
    explicit Vector4f(const float* v) : x(v[0]), y(v[1]), z(v[2]), w(v[3]) {}

    // Relies on the adjacent layout and does not check the index.
    float&       operator[](int i)       { return (&x)[i]; }    // component i (0 x .. 3 w)
    const float& operator[](int i) const { return (&x)[i]; }
    float*       GetPtr()                { return &x; }
    const float* GetPtr() const          { return &x; }

    bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }  // exact compare
    bool operator!=(const Vector4f& v) const { return !(*this == v); }

    static const char* GetTypeString() { return "Vector4f"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // "x", "y", "z", "w"
};

inline Vector4f operator+(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4f operator-(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4f operator*(const Vector4f& a, float s)           { return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s); }
// Includes the w product, so two points with w = 1 get 1 more than their three-component dot
// product.
inline float    Dot(const Vector4f& a, const Vector4f& b)       { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

template<class TransferFunction>
void Vector4f::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
}
