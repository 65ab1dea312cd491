#pragma once

#include "Runtime/kinetra/Float4.h"

#include <cfloat>
#include <cstdint>
#include <emmintrin.h>

// The animation core's four-lane arithmetic on vectors, quaternions (x, y, z, w; Hamilton
// product, the right operand applied first) and transforms. The normalisation, the reciprocal
// and the polynomial sine are part of the animation's results and are fixed here. The
// reciprocal and reciprocal-square-root estimates that their refinement steps start from are
// the correctly rounded values (SSE division and square root), so results are the same on every
// x86-64 processor.
namespace kinetra
{
namespace posemath_detail
{
constexpr float Bits(uint32_t bits)  { return __builtin_bit_cast(float, bits); }
constexpr float kRsqrtScale = Bits(0x3F7FFFFD);         // 0.99999982
constexpr float kNewton = Bits(0x40400001);             // 3.0000002
constexpr float kRcpScale = Bits(0x3F7FFFF9);           // 0.99999958
constexpr float kInvTwoPi = 0.15915494f;
constexpr float kTwoPi = 6.2831855f;
}

inline __m128  Load(const float4& v)                    { return _mm_load_ps(&v.x); }
inline float4  Store(__m128 v)                          { float4 r; _mm_store_ps(&r.x, v); return r; }

inline float4  operator+(const float4& a, const float4& b) { return Store(_mm_add_ps(Load(a), Load(b))); }
inline float4  operator-(const float4& a, const float4& b) { return Store(_mm_sub_ps(Load(a), Load(b))); }
inline float4  operator*(const float4& a, const float4& b) { return Store(_mm_mul_ps(Load(a), Load(b))); }   // lane-wise
inline float4  operator/(const float4& a, const float4& b) { return Store(_mm_div_ps(Load(a), Load(b))); }   // lane-wise
inline float4  operator*(const float4& a, float k)      { return Store(_mm_mul_ps(Load(a), _mm_set1_ps(k))); }
inline float4  operator-(const float4& a)               { return Store(_mm_xor_ps(Load(a), _mm_set1_ps(-0.0f))); } // every sign bit flipped

inline float   Dot(const float4& a, const float4& b)    { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }   // all four lanes
inline float   Dot3(const float4& a, const float4& b)   { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float4  Cross(const float4& a, const float4& b)  { return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f); }
inline float   Length(const float4& v)                  { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(Dot(v, v)))); } // all four lanes
inline float4  QuatIdentity()                           { return float4(0.0f, 0.0f, 0.0f, 1.0f); }
inline float4  QuatConj(const float4& q)                { return float4(-q.x, -q.y, -q.z, q.w); }

// v scaled to unit length over all four lanes; a zero vector stays zero.
inline float4 Normalize4(const float4& v)
{
    using namespace posemath_detail;
    const __m128 value = Load(v);
    const __m128 d = _mm_set1_ps(Dot(v, v));
    const __m128 estimate = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(d));
    const __m128 e = _mm_min_ps(_mm_mul_ps(_mm_set1_ps(kRsqrtScale), estimate), _mm_set1_ps(FLT_MAX));
    const __m128 refine = _mm_sub_ps(_mm_set1_ps(kNewton), _mm_mul_ps(_mm_mul_ps(d, e), e));
    return Store(_mm_mul_ps(_mm_mul_ps(value, _mm_mul_ps(e, _mm_set1_ps(0.5f))), refine));
}

// 1 / a per lane, kept finite before the refinement step.
inline float4 Reciprocal4(const float4& a)
{
    using namespace posemath_detail;
    const __m128 value = Load(a);
    const __m128 estimate = _mm_div_ps(_mm_set1_ps(1.0f), value);
    const __m128 m = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_set1_ps(kRcpScale), estimate), _mm_set1_ps(-FLT_MAX)), _mm_set1_ps(FLT_MAX));
    return Store(_mm_mul_ps(m, _mm_sub_ps(_mm_set1_ps(2.0f), _mm_mul_ps(value, m))));
}

// Sine and cosine of u turns per lane, by the fixed odd polynomial on a quarter turn.
void SinCosTurns(const float4& u, float4& sine, float4& cosine);
float4 TwiceAtan(const float4& v);                     // 2 atan(v) per lane
float  HalfAngleTan(float angle);                       // tan(angle / 2), angle wrapped into [-pi, pi), half angle clamped to +-1.5707954

// A value that follows its target with a damp time.
struct DampedValue
{
    float m_DampTime = 0.0f;                            // seconds; 0 or less: the target at once
    float m_Value = 0.0f;
};
void DampValue(DampedValue& state, float target, float deltaTime);

// q's rotation of v (v's w kept).
inline float4 QuatRotate(const float4& q, const float4& v)
{
    const float4 u = Cross(q, v) * 2.0f;
    const float4 turned = v + u * q.w + Cross(q, u);
    return float4(turned.x, turned.y, turned.z, v.w);
}
// a . b: b applied first.
inline float4 QuatMul(const float4& a, const float4& b)
{
    return float4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                  a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                  a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                  a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

float4 QuatLerp(const float4& a, const float4& b, const float4& weight);   // a to b on the shorter arc, normalised
float4 RotationBetween(const float4& to, const float4& from);             // shortest rotation from onto to, not normalised
float4 QuatTwistY(const float4& q);                     // the part of q about the Y axis
float4 ScaleRotationAxes(const float4& q, const float4& k); // normalised (q.x k.x, q.y k.y, q.z k.z, q.w)
float4 QuatFromRotationVector(const float4& v);        // axis times angle (w = 0) to a rotation
float4 QuatToRotationVector(const float4& q);          // a rotation to axis times angle, w = 0
inline float4 QuatFromTanHalfVector(const float4& v)    { return Normalize4(float4(v.x, v.y, v.z, 1.0f)); }

// Transforms: p o c is c expressed in the frame of p (c applied first).
xform XformMul(const xform& p, const xform& c);         // p o c
xform XformMulNoScale(const xform& p, const xform& c);  // p o c without scales; s = 1
xform XformInvMul(const xform& p, const xform& c);      // p^-1 o c
xform XformInvMulNoScale(const xform& p, const xform& c); // p^-1 o c without scales; s = 1
xform XformMulInv(const xform& a, const xform& b);      // b o a^-1
xform XformLerp(const xform& a, const xform& b, const float4& weight);
xform XformScaleBy(const xform& x, const float4& k);    // translation and rotation axes scaled by k; s = 1
xform XformMirror(const xform& x);                      // reflection through the plane x = 0
// x composed n times without scale (x itself for n = 1, the identity for n = 0, the inverse of
// the |n|-fold composition for negative n), by squaring: log2 |n| products.
xform XformPow(const xform& x, int64_t n);
// The motion from prev to cur of a looping clip whose loop runs from start to stop, across n
// loop boundaries (n - 1 whole cycles between the two partial paths for n of 2 or more).
xform XformLoopDelta(const xform& cur, const xform& prev, const xform& start, const xform& stop, int64_t n);
}
