/*
 * A plain two-component float vector with its arithmetic, written inline so that it can be used
 * freely in headers. The compound operators change the vector in place, while the free functions
 * return new values and leave their operands alone. Transfer is a template, so one field list
 * serves each kind of visitor, reading or writing. The constants are only declared here and are
 * defined in Vector3.cpp.
 */
#pragma once

#include <cmath>

// Two floats, stored consecutively; arrays of them are tightly packed.
struct Vector2f
{
    float x, y;

    // Leaves x and y uninitialised in a plain local declaration; Vector2f() with parentheses gives
    // zeros.
    Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // Indexes from x into y, so it depends on the two floats being adjacent. The index is not
    // checked.
    float&       operator[](int i)       { return (&x)[i]; }    // component i (0 x, 1 y)
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s)           { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s)           { x /= s; y /= s; return *this; }
    // Ordinary float rules apply: -0 equals 0, and a vector holding a NaN is unequal even to
    // itself.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }   // exact compare
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    static const char* GetTypeString() { return "Vector2f"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);             // "x", "y"

    static const Vector2f zero;   // (0, 0)
    static const Vector2f one;    // (1, 1)
    static const Vector2f xAxis;  // (1, 0)
    static const Vector2f yAxis;  // (0, 1)
};

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator-(const Vector2f& a)                    { return Vector2f(-a.x, -a.y); }
inline Vector2f operator*(const Vector2f& a, float s)           { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator*(float s, const Vector2f& a)           { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator/(const Vector2f& a, float s)           { return Vector2f(a.x / s, a.y / s); }
inline Vector2f Scale(const Vector2f& a, const Vector2f& b)     { return Vector2f(a.x * b.x, a.y * b.y); }  // per component
inline float    Dot(const Vector2f& a, const Vector2f& b)       { return a.x * b.x + a.y * b.y; }
inline float    SqrMagnitude(const Vector2f& a)                 { return Dot(a, a); }
inline float    Magnitude(const Vector2f& a)                    { return std::sqrt(SqrMagnitude(a)); }
// t is not clamped, so values outside 0 to 1 extrapolate: from 2 to 4, t = 1.5 gives 5.
inline Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t) { return Vector2f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

template<class TransferFunction>
void Vector2f::Transfer(TransferFunction& transfer)
{
    // The names and their order are what a visitor sees, so changing either changes the serialized
    // layout.
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
}
