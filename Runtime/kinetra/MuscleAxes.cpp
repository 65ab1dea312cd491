/*
 * Converts between muscle values and a bone's local rotation, and holds the quaternion and
 * triangle helpers around that. For the swing and twist types a muscle becomes a limited angle,
 * then a signed half-angle tangent, then a rotation in the axes' frame, and finally a local
 * rotation; RotationToMuscle walks the same steps backwards. The functions keep no state.
 */
#include "Runtime/kinetra/MuscleAxes.h"

#include "Runtime/kinetra/EulerRotation.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/Skeleton.h"

#include <cmath>

namespace kinetra
{
namespace
{
const float kSmallW = 1e-6f;

// One lane of the limit mapping: negative values scale by the minimum, the others by the
// maximum; a bound of the wrong sign passes the value through, a zero bound gives 0.
float MuscleToAngle(float m, float min, float max)
{
    // With min -40 and max 60, -0.5 gives -20 and 0.5 gives 30. Nothing is clamped, so 1.5 gives
    // 90, beyond the maximum.
    if (m < 0.0f)
        return min < 0.0f ? -m * min : min > 0.0f ? m : 0.0f;
    return max > 0.0f ? m * max : max < 0.0f ? m : 0.0f;
}

float AngleToMuscle(float a, float min, float max)
{
    if (a < 0.0f)
        return min < 0.0f ? -a / min : min > 0.0f ? a : 0.0f;
    return max > 0.0f ? a / max : max < 0.0f ? a : 0.0f;
}

float4 Vector3(const float4& v)                     { return float4(v.x, v.y, v.z, 0.0f); }
}

float4 AxesToFrame(const Axes& axes, const float4& q)
{
    return Normalize4(QuatMul(QuatMul(QuatConj(axes.m_PreQ), q), axes.m_PostQ));
}

// Undoes AxesToFrame as long as pre and post are unit quaternions, because each then cancels
// against its conjugate.
float4 AxesFromFrame(const Axes& axes, const float4& q)
{
    return Normalize4(QuatMul(QuatMul(axes.m_PreQ, q), QuatConj(axes.m_PostQ)));
}

float4 LimitMuscleToAngle(const Limit& limit, const float4& m)
{
    const float4& lo = limit.m_Min;
    const float4& hi = limit.m_Max;
    return float4(MuscleToAngle(m.x, lo.x, hi.x), MuscleToAngle(m.y, lo.y, hi.y), MuscleToAngle(m.z, lo.z, hi.z), MuscleToAngle(m.w, lo.w, hi.w));
}

float4 LimitAngleToMuscle(const Limit& limit, const float4& a)
{
    const float4& lo = limit.m_Min;
    const float4& hi = limit.m_Max;
    return float4(AngleToMuscle(a.x, lo.x, hi.x), AngleToMuscle(a.y, lo.y, hi.y), AngleToMuscle(a.z, lo.z, hi.z), AngleToMuscle(a.w, lo.w, hi.w));
}

float4 HalfAngleTan4(const float4& a)
{
    return float4(HalfAngleTan(a.x), HalfAngleTan(a.y), HalfAngleTan(a.z), a.w != 0.0f ? HalfAngleTan(a.w) : 0.0f);
}

float4 SwingTwistToQuat(uint32_t type, const float4& v)
{
    // This is the product of swing (0, y, z, 1) and twist (x, 0, 0, 1) written out; the x terms
    // are their cross product, and its sign flips when the order is reversed.
    if (type == kAxesSwingTwist)
        return Normalize4(float4(v.x, v.y + v.x * v.z, v.z - v.x * v.y, 1.0f));
    if (type == kAxesTwistSwing)
        return Normalize4(float4(v.x, v.y - v.x * v.z, v.z + v.x * v.y, 1.0f));
    return Normalize4(float4(v.x, v.y, v.z, 1.0f));
}

float4 QuatToSwingTwist(uint32_t type, const float4& q)
{
    // Dividing by w makes q and -q give the same tangents.
    const float w = q.w != 0.0f ? q.w : kSmallW;
    const float4 u(q.x / w, q.y / w, q.z / w, 0.0f);
    // At least 1, so the divisions below cannot fail. For swing . twist, tangents (1, 0.5, 0) give
    // u = (1, 0.5, -0.5), and (0.5 + 0.5) / 2 returns 0.5.
    const float d = 1.0f + u.x * u.x;
    if (type == kAxesSwingTwist)
        return float4(u.x, (u.y - u.x * u.z) / d, (u.z + u.x * u.y) / d, 0.0f);
    if (type == kAxesTwistSwing)
        return float4(u.x, (u.y + u.x * u.z) / d, (u.z - u.x * u.y) / d, 0.0f);
    return u;
}

float4 MuscleToRotation(const Axes& axes, const float4& m)
{
    float4 frame;
    if (axes.m_Type == kAxesEuler)
        frame = EulerToQuat(0, Vector3(m));
    else
    {
        const float4 angle = LimitMuscleToAngle(axes.m_Limit, Vector3(m));
        frame = SwingTwistToQuat(axes.m_Type, HalfAngleTan4(angle) * axes.m_Sgn);
    }
    return AxesFromFrame(axes, frame);
}

float4 RotationToMuscle(const Axes& axes, const float4& q)
{
    const float4 frame = AxesToFrame(axes, q);
    if (axes.m_Type == kAxesEuler)
        return Vector3(LimitAngleToMuscle(axes.m_Limit, QuatToEuler(0, frame)));
    // Signs of 1 or -1 undo themselves, so the same multiplication serves both directions, but
    // here it must come before the limits, which treat negative and positive angles differently.
    const float4 v = QuatToSwingTwist(axes.m_Type, frame) * axes.m_Sgn;
    return Vector3(LimitAngleToMuscle(axes.m_Limit, TwiceAtan(Vector3(v))));
}

float4 TriangleAngle(const float4& a, const float4& b, const float4& c)
{
    // Law of cosines: sides 3, 4 and 5 give (9 + 16 - 25) / 24 = 0, a right angle.
    const float4 cosine = (a * a + b * b - c * c) / (a * b * 2.0f);
    // The clamp keeps acos defined when rounding or sides that cannot meet push the cosine past 1.
    // A 0 / 0 lane ends as angle 0, since fmin drops the NaN.
    const auto angle = [](float v) { return std::acos(std::fmax(std::fmin(v, 1.0f), -1.0f)); };
    return float4(angle(cosine.x), angle(cosine.y), angle(cosine.z), angle(cosine.w));
}

float4 ClampRotationAngle(const float4& q, float maxAngle)
{
    float4 r = Normalize4(q);
    // Both signs are the same rotation; w >= 0 picks the shorter turn, which the cosine test below
    // relies on.
    if (r.w < 0.0f)
        r = -r;
    const float c = std::cos(0.5f * maxAngle);
    if (r.w >= c)
        return r;
    // Here 0 <= r.w < c, so c is above 0. With c = 0.8 and w = 0.4, k is 0.5: the axis part halves
    // and w becomes 0.9.
    const float k = (c - r.w) / c;
    const float4 axis = Vector3(r) * (1.0f - k);
    return float4(axis.x, axis.y, axis.z, c + (1.0f - c) * k);
}

float4 QuatFromBasis(const float4& x, const float4& y, const float4& z)
{
    // m[row][column] with the columns x, y, z.
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    float4 r;
    // Each branch computes the quaternion times four times one component, chosen so that its 1 +
    // ... sum is at least 1 for a rotation matrix; normalising then never divides by a tiny
    // length. The identity gives (0, 0, 0, 4).
    if (m00 >= 0.0f)
        r = m11 + m22 >= 0.0f ? float4(m21 - m12, m02 - m20, m10 - m01, 1.0f + m00 + m11 + m22)
                              : float4(1.0f + m00 - m11 - m22, m10 + m01, m02 + m20, m21 - m12);
    else
        r = m11 >= m22 ? float4(m10 + m01, 1.0f - m00 + m11 - m22, m21 + m12, m02 - m20)
                       : float4(m02 + m20, m21 + m12, 1.0f - m00 - m11 + m22, m10 - m01);
    return Normalize4(r);
}

void QuatToBasis(const float4& q, float4& x, float4& y, float4& z)
{
    x = QuatRotate(q, float4(1.0f, 0.0f, 0.0f, 0.0f));
    y = QuatRotate(q, float4(0.0f, 1.0f, 0.0f, 0.0f));
    z = QuatRotate(q, float4(0.0f, 0.0f, 1.0f, 0.0f));
}
}
