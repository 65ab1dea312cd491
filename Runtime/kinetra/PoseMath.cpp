/*
 * Implements the quaternion and transform arithmetic that is too long for the header, along with
 * the sine, tangent and damping helpers. Rotations pass through Normalize4 after products and
 * blends, so that rounding does not build up along a chain. XformLoopDelta joins the pieces of a
 * looping motion with the scale-free products and uses XformPow for whole cycles. Apart from
 * DampValue, which updates the state it is given, the functions work on their arguments alone.
 */
#include "Runtime/kinetra/PoseMath.h"

#include <cmath>

namespace kinetra
{
namespace
{
using namespace posemath_detail;

inline __m128 RoundToEven(__m128 v)    { return _mm_cvtepi32_ps(_mm_cvtps_epi32(v)); }   // |v| < 2^31
inline __m128 Abs(__m128 v)            { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }

// f (6.2831855 - 41.283184 f^2 + 76.03546 f^4), sin(2 pi f) for |f| <= 0.25.
inline __m128 QuarterSine(__m128 f)
{
    // Only even powers are summed and f is multiplied in last, which keeps the result odd: f =
    // 0.25 gives about 1 and f = -0.25 about -1.
    const __m128 f2 = _mm_mul_ps(f, f);
    const __m128 poly = _mm_add_ps(_mm_sub_ps(_mm_set1_ps(kTwoPi), _mm_mul_ps(_mm_set1_ps(41.283184f), f2)),
                                   _mm_mul_ps(_mm_set1_ps(76.03546f), _mm_mul_ps(f2, f2)));
    return _mm_mul_ps(f, poly);
}

// 1.57046 - sqrt(1 - x) (1.57046 - 0.202755 x + 0.0472596 x^2), x >= 0.
inline float ArcSine(float x)
{
    // x must not exceed 1, or the square root is NaN. The leading constant appears twice so that x
    // = 0 gives exactly 0.
    return 1.57046f - std::sqrt(1.0f - x) * (1.57046f - 0.202755f * x + 0.0472596f * x * x);
}

const float4 kUnitY(0.0f, 1.0f, 0.0f, 0.0f);
const float4 kOne(1.0f, 1.0f, 1.0f, 1.0f);

xform Inverse(const xform& x)
{
    const float4 conj = QuatConj(x.q);
    return xform(QuatRotate(conj, -x.t), Normalize4(conj), kOne);
}
}

void SinCosTurns(const float4& u, float4& sine, float4& cosine)
{
    const __m128 turns = Load(u);
    const __m128 quarter = _mm_set1_ps(0.25f);
    const __m128 shifted = _mm_sub_ps(turns, quarter);
    // Subtracting the nearest whole turn and taking the distance from a quarter folds any angle
    // into -0.25 to 0.25, where the polynomial holds. For u = 0.75, shifted is 0.5, which rounds
    // to 0, and 0.25 - 0.5 = -0.25 gives a sine of -1.
    sine = Store(QuarterSine(_mm_sub_ps(quarter, Abs(_mm_sub_ps(shifted, RoundToEven(shifted))))));
    cosine = Store(QuarterSine(_mm_sub_ps(quarter, Abs(_mm_sub_ps(turns, RoundToEven(turns))))));
}

float4 TwiceAtan(const float4& v)
{
    return float4(2.0f * std::atan(v.x), 2.0f * std::atan(v.y), 2.0f * std::atan(v.z), 2.0f * std::atan(v.w));
}

float HalfAngleTan(float angle)
{
    const float kPi = 3.14159265f;
    // Rounding may leave the wrapped angle a little outside [-pi, pi): the clamp covers it.
    const float wrapped = angle - kTwoPi * std::floor((angle + kPi) * kInvTwoPi);
    // The bound lies just under pi / 2, so the tangent stays finite, at about a million, and keeps
    // the sign of the half angle.
    const float half = std::fmin(std::fmax(0.5f * wrapped, -1.5707954f), 1.5707954f);
    return std::tan(half);
}

void DampValue(DampedValue& state, float target, float deltaTime)
{
    if (state.m_DampTime > 0.0f)
    {
        const double dt = std::fabs(double(deltaTime));
        // The step covers dt / (dt + damp time) of the gap, which stays below 1, so the value does
        // not overshoot: a damp time of 0.3 and a step of 0.1 cover a quarter. A negative step
        // counts like a positive one.
        state.m_Value = float(double(state.m_Value) + (double(target) - double(state.m_Value)) * dt / (dt + double(state.m_DampTime)));
    }
    else
        state.m_Value = target;
}

float4 QuatLerp(const float4& a, const float4& b, const float4& weight)
{
    // b and -b are one rotation; taking the one on a's side keeps the blend from going the long
    // way round.
    const float4 near = std::signbit(Dot(a, b)) ? -b : b;
    return Normalize4(a + (near - a) * weight);
}

float4 RotationBetween(const float4& to, const float4& from)
{
    const float4 axis = Cross(from, to);
    // Adding the product of the lengths to the dot product halves the angle without trigonometry:
    // unit vectors at 90 degrees give an axis of length 1 and w = 1, a half angle of 45. Opposite
    // vectors give all zeros.
    return float4(axis.x, axis.y, axis.z, std::sqrt(Dot3(from, from) * Dot3(to, to)) + Dot3(from, to));
}

float4 QuatTwistY(const float4& q)
{
    const float4 swungY = QuatRotate(q, kUnitY);
    // Turning the swung Y axis back onto Y removes the swing, so what is left of q turns about Y
    // alone and x and z hold only rounding.
    const float4 r = QuatMul(RotationBetween(kUnitY, swungY), q);
    return Normalize4(float4(0.0f, r.y, 0.0f, r.w));
}

float4 ScaleRotationAxes(const float4& q, const float4& k)
{
    return Normalize4(float4(q.x * k.x, q.y * k.y, q.z * k.z, q.w));
}

float4 QuatFromRotationVector(const float4& v)
{
    const float angle = Length(v);
    if (angle == 0.0f)
        return QuatIdentity();
    float4 sine, cosine;
    // The sine takes turns and a quaternion the half angle, hence the division by 2 pi and the
    // 0.5. A length of pi becomes 0.25 turns, so w is 0.
    SinCosTurns(float4(angle * kInvTwoPi * 0.5f), sine, cosine);
    const float4 axis = v * (sine.x / angle);
    return float4(axis.x, axis.y, axis.z, cosine.x);
}

float4 QuatToRotationVector(const float4& q)
{
    // q and -q are one rotation: the shorter way round is taken (the half angle's cosine, w, not
    // below 0), else a quaternion with w < 0 would give the opposite turn.
    const float4 n = q.w < 0.0f ? Normalize4(-q) : Normalize4(q);
    const float s = std::sqrt(Dot3(n, n));
    if (s == 0.0f)
        return float4(0.0f, 0.0f, 0.0f, 0.0f);
    // s is the sine of the half angle. Rounding can push it above 1, outside ArcSine's range,
    // hence the fmin.
    const float4 v = n * (2.0f * ArcSine(std::fmin(s, 1.0f)) / s);
    return float4(v.x, v.y, v.z, 0.0f);
}

xform XformMul(const xform& p, const xform& c)
{
    return xform(p.t + QuatRotate(p.q, p.s * c.t), Normalize4(QuatMul(p.q, c.q)), p.s * c.s);
}

xform XformMulNoScale(const xform& p, const xform& c)
{
    return xform(p.t + QuatRotate(p.q, c.t), Normalize4(QuatMul(p.q, c.q)), kOne);
}

xform XformInvMul(const xform& p, const xform& c)
{
    const float4 conj = QuatConj(p.q);
    // Undoes p in reverse order: translation, then rotation, then scale. Every lane of p.s is a
    // divisor, w included.
    return xform(QuatRotate(conj, c.t - p.t) / p.s, Normalize4(QuatMul(conj, c.q)), c.s / p.s);
}

xform XformInvMulNoScale(const xform& p, const xform& c)
{
    const float4 conj = QuatConj(p.q);
    return xform(QuatRotate(conj, c.t - p.t), Normalize4(QuatMul(conj, c.q)), kOne);
}

xform XformMulInv(const xform& a, const xform& b)
{
    const float4 r = Reciprocal4(a.s);
    const float4 conj = QuatConj(a.q);
    return xform(b.t + QuatRotate(b.q, b.s * r * QuatRotate(conj, -a.t)), Normalize4(QuatMul(b.q, conj)), b.s * r);
}

xform XformLerp(const xform& a, const xform& b, const float4& weight)
{
    return xform(a.t + (b.t - a.t) * weight, QuatLerp(a.q, b.q, weight), a.s + (b.s - a.s) * weight);
}

xform XformScaleBy(const xform& x, const float4& k)
{
    return xform(x.t * k, ScaleRotationAxes(x.q, k), kOne);
}

xform XformMirror(const xform& x)
{
    // A mirrored turn about X keeps its sense, while turns about Y and Z reverse, so only y and z
    // of the rotation change sign.
    return xform(float4(-x.t.x, x.t.y, x.t.z, x.t.w), float4(x.q.x, -x.q.y, -x.q.z, x.q.w), x.s);
}

xform XformPow(const xform& x, int64_t n)
{
    if (n == 1)
        return x;
    const bool invert = n < 0;
    // Negating as unsigned also works for the lowest int64_t, whose positive counterpart does not
    // fit the signed type.
    uint64_t remaining = invert ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    xform result;
    bool first = true;
    xform square = x;
    while (remaining != 0)
    {
        if (remaining & 1)
        {
            // The first factor is copied with its scale set to 1. For n = 5, binary 101, the
            // result takes x, skips x^2 and is then multiplied by x^4.
            result = first ? xform(square.t, square.q, kOne) : XformMulNoScale(result, square);
            first = false;
        }
        remaining >>= 1;
        if (remaining != 0)
            square = XformMulNoScale(square, square);
    }
    return invert ? Inverse(result) : result;
}

xform XformLoopDelta(const xform& cur, const xform& prev, const xform& start, const xform& stop, int64_t n)
{
    if (n == 0)
        return XformInvMulNoScale(prev, cur);
    const uint64_t crossed = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    const xform fromStart = XformInvMulNoScale(start, cur);
    // The path runs from prev to stop and on from start to cur. Along one axis, with start 0, stop
    // 2, prev 1.5 and cur 0.5, that is 2 + 0.5 - 1.5 = 1; a second crossing adds one whole cycle
    // of 2.
    if (crossed == 1)
        return XformInvMulNoScale(prev, XformMulNoScale(stop, fromStart));
    const xform cycles = XformPow(XformInvMulNoScale(start, stop), int64_t(crossed - 1));
    return XformInvMulNoScale(prev, XformMulNoScale(stop, XformMulNoScale(cycles, fromStart)));
}
}
