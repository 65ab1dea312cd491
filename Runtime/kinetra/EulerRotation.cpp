#include "Runtime/kinetra/EulerRotation.h"

#include "Runtime/kinetra/PoseMath.h"

#include <cmath>

namespace kinetra
{
namespace
{
const float kPi = 3.14159265f;
const float kHalfPi = 1.57079633f;
const float kGimbalSine2 = 0.99999595f;            // above this the middle angle is taken as +-pi/2

// The axes of each order in the order they apply (first, middle, last), and the sign of the
// permutation: +1 for x y z and its rotations, -1 for the others. Filled at start-up from the
// orders' products.
struct EulerOrder
{
    int     m_First, m_Middle, m_Last;
    float   m_Parity;
};
constexpr EulerOrder MakeOrder(int first, int middle, int last)
{
    return {first, middle, last, (middle - first + 3) % 3 == 1 ? 1.0f : -1.0f};
}
constexpr EulerOrder kOrders[kEulerOrderCount] = {
    MakeOrder(0, 1, 2), MakeOrder(0, 2, 1), MakeOrder(1, 2, 0), MakeOrder(1, 0, 2), MakeOrder(2, 0, 1), MakeOrder(2, 1, 0),
};

float Lane(const float4& v, int axis)              { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

float4 AxisRotation(int axis, float sine, float cosine)
{
    float4 q(0.0f, 0.0f, 0.0f, cosine);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = sine;
    return q;
}

// x (0.97056276 - 0.18951416 x^2), the arctangent on |x| <= 1.
float AtanUnit(float x)                             { return x * (0.97056276f - 0.18951416f * x * x); }

float ApproxAtan2(float y, float x)
{
    if (x == 0.0f && y == 0.0f)
        return 0.0f;
    if (std::fabs(y) <= std::fabs(x))
    {
        const float r = AtanUnit(y / x);
        if (x >= 0.0f)
            return r;
        return std::signbit(y) ? r - kPi : r + kPi;
    }
    return std::copysign(kHalfPi, y) - AtanUnit(x / y);
}

float ApproxAsin(float x)
{
    const float a = std::fmin(std::fabs(x), 1.0f);
    const float r = 1.57046f - std::sqrt(1.0f - a) * (1.57046f - 0.202755f * a + 0.0472596f * a * a);
    return std::copysign(r, x);
}

// Element (row, column) of the rotation matrix of the unit quaternion q.
float MatrixElement(const float4& q, int row, int column)
{
    const float v[3] = {q.x, q.y, q.z};
    if (row == column)
        return 2.0f * (q.w * q.w + v[row] * v[row]) - 1.0f;
    const int other = 3 - row - column;
    const float sign = (column - row + 3) % 3 == 1 ? -1.0f : 1.0f;   // R01 = 2(xy - wz), R10 = 2(xy + wz), ...
    return 2.0f * (v[row] * v[column] + sign * q.w * v[other]);
}
}

float4 EulerToQuat(int order, const float4& angles)
{
    const EulerOrder& o = kOrders[order];
    float4 sine, cosine;
    SinCosTurns(angles * (0.5f * posemath_detail::kInvTwoPi), sine, cosine);
    const float4 first = AxisRotation(o.m_First, Lane(sine, o.m_First), Lane(cosine, o.m_First));
    const float4 middle = AxisRotation(o.m_Middle, Lane(sine, o.m_Middle), Lane(cosine, o.m_Middle));
    const float4 last = AxisRotation(o.m_Last, Lane(sine, o.m_Last), Lane(cosine, o.m_Last));
    return QuatMul(last, QuatMul(middle, first));
}

float4 QuatToEuler(int order, const float4& q)
{
    const EulerOrder& o = kOrders[order];
    const int i = o.m_First, j = o.m_Middle, k = o.m_Last;
    const float e = o.m_Parity;
    const float s = -e * MatrixElement(q, k, i);
    float angles[3];
    if (s * s < kGimbalSine2)
    {
        angles[j] = ApproxAsin(s);
        angles[i] = ApproxAtan2(e * MatrixElement(q, k, j), MatrixElement(q, k, k));
        angles[k] = ApproxAtan2(e * MatrixElement(q, j, i), MatrixElement(q, i, i));
    }
    else
    {
        // The first and last axes line up: the first angle carries their whole turn.
        const float qi = Lane(q, i);
        angles[j] = ApproxAsin(std::fmax(std::fmin(s, 1.0f), -1.0f));
        angles[i] = ApproxAtan2(2.0f * q.w * qi, q.w * q.w - qi * qi);
        angles[k] = 0.0f;
    }
    return float4(angles[0], angles[1], angles[2], 0.0f);
}
}
