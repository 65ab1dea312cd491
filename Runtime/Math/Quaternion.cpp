/*
 * Converts rotations between quaternions, matrices, Euler angles in radians and axis-angle form,
 * and interpolates and compares quaternions. Matrices are the common ground for several paths:
 * look and from-to rotations first build a 3x3 matrix and then extract the quaternion, and a 4x4
 * input is reduced to 3x3. Extracted Euler angles pass through a single wrap that brings them to
 * roughly 0 to two pi. The conversions from a quaternion expect unit length. The functions keep no
 * state.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>

namespace
{
// One body serves both matrix types through Get(row, column). It writes the 3x3 block alone, so
// the 4x4 caller has to fill in the rest.
template<class Matrix>
void WriteRotation(const Quaternionf& q, Matrix& m)
{
    float r[3][3];
    RotationEntries(q, r);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            m.Get(row, column) = r[row][column];
    }
}

// One wrap into [-0.0001, 6.2830853].
float WrapAngle(float angle)
{
    // One turn is added or removed at most, which is enough for the asin and atan2 results of -pi
    // to pi. The small negative margin keeps rounding noise just below 0 from jumping to almost a
    // full turn.
    const float kTwoPi = 6.2831855f;
    if (angle < -0.0001f)
        return angle + kTwoPi;
    if (angle > 6.2830853f)
        return angle - kTwoPi;
    return angle;
}

Vector3f WrapAngles(const Vector3f& v)
{
    return Vector3f(WrapAngle(v.x), WrapAngle(v.y), WrapAngle(v.z));
}

float ClampedAsin(float sign, float v)
{
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    return sign * std::asin(std::clamp(v, -1.0f, 1.0f));
}

Quaternionf AxisQuaternion(int axis, float angle)
{
    const float half = angle * 0.5f;
    Quaternionf q(0.0f, 0.0f, 0.0f, std::cos(half));
    q[axis] = std::sin(half);
    return q;
}
}

Quaternionf Normalize(const Quaternionf& q)
{
    // q must not be zero, because its length is the divisor.
    const float length = std::sqrt(Dot(q, q));
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out)
{
    WriteRotation(q, out);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    WriteRotation(q, out);
    // The last row and column are set here, so any translation in the output is lost and an
    // uninitialised matrix may be passed in.
    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(0, 3) = out.Get(1, 3) = out.Get(2, 3) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out)
{
    // For a rotation matrix the trace is 4 * w * w - 1, so the root below is twice w. A positive
    // trace means w is above 0.5, which keeps the divisor above 1. The identity has trace 3,
    // giving r = 2 and w = 1.
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    Quaternionf q;
    if (trace > 0.0f)
    {
        const float r = std::sqrt(trace + 1.0f);
        q.w = 0.5f * r;
        const float s = 0.5f / r;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // When w is small, the largest diagonal element points to the largest of x, y and z, and
        // solving for that one first avoids dividing by a value near zero. A half turn about x has
        // diagonal 1, -1, -1, so i = 0, r = 2 and q.x = 1.
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // The cyclic order i, j, k keeps the sign of the w term right for each starting axis.
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        const float r = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = 0.5f * r;
        const float s = 0.5f / r;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    // Takes out the length error that rounding, or a matrix slightly off orthonormal, leaves
    // behind.
    const float length = std::sqrt(Dot(q, q));
    out = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& out)
{
    MatrixToQuaternion(Matrix3x3f(m), out);
}

Quaternionf EulerToQuaternion(const Vector3f& euler, math::RotationOrder order)
{
    const Quaternionf qX = AxisQuaternion(0, euler.x);
    const Quaternionf qY = AxisQuaternion(1, euler.y);
    const Quaternionf qZ = AxisQuaternion(2, euler.z);
    // The right-hand factor acts first, so the products read backwards from the order's name: XYZ
    // applies x, then y, then z. An order not listed is treated as ZXY.
    switch (math::ValidateRotationOrder(order))
    {
        case math::kOrderXYZ: return (qZ * qY) * qX;
        case math::kOrderXZY: return (qY * qZ) * qX;
        case math::kOrderYZX: return (qX * qZ) * qY;
        case math::kOrderYXZ: return (qZ * qX) * qY;
        case math::kOrderZYX: return (qX * qY) * qZ;
        case math::kOrderZXY:
        default:              return (qY * qX) * qZ;
    }
}

Vector3f QuaternionToEuler(const Quaternionf& q, math::RotationOrder order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    const float xy = x * y, xz = x * z, yz = y * z;
    const float wx = w * x, wy = w * y, wz = w * z;
    // t is half the sine of the middle angle, so this limit is a sine of 0.999998, about 0.11
    // degrees from a right angle. There the outer two axes line up and just their combined angle
    // can be recovered.
    const float kSingular = 0.499999f;

    // Each order: the arcsine component, two atan2 components, and at the singularity the
    // first-applied rotation zeroed and absorbed by the last-applied one.
    Vector3f e;
    float t;
    switch (math::ValidateRotationOrder(order))
    {
        case math::kOrderXYZ:
            // Twice this is matrix element (2, 0), which equals minus the sine of y in this order;
            // hence the sign passed to the arcsine. The other cases work in the same way with
            // their own element.
            t = xz - wy;
            e.y = ClampedAsin(-1.0f, 2.0f * t);
            if (std::fabs(t) >= kSingular)
            {
                e.x = 0.0f;
                e.z = std::atan2((wy + xz) * (yz + wx) + (wx - yz) * (xz - wy), (wx - yz) * (yz + wx) - (wy + xz) * (xz - wy));
            }
            else
            {
                e.x = std::atan2(2.0f * (yz + wx), zz - yy - xx + ww);
                e.z = std::atan2(2.0f * (wz + xy), xx - zz - yy + ww);
            }
            break;
        case math::kOrderXZY:
            t = wz + xy;
            e.z = ClampedAsin(1.0f, 2.0f * t);
            if (std::fabs(t) >= kSingular)
            {
                e.x = 0.0f;
                e.y = std::atan2((xy - wz) * (wx - yz) + (yz + wx) * (wz + xy), (yz + wx) * (wx - yz) - (xy - wz) * (wz + xy));
            }
            else
            {
                e.x = std::atan2(2.0f * (wx - yz), yy - zz - xx + ww);
                e.y = std::atan2(2.0f * (wy - xz), xx - zz - yy + ww);
            }
            break;
        case math::kOrderYZX:
            t = xy - wz;
            e.z = ClampedAsin(-1.0f, 2.0f * t);
            if (std::fabs(t) >= kSingular)
            {
                e.y = 0.0f;
                e.x = std::atan2((wz + xy) * (wy + xz) + (wy - xz) * (xy - wz), (wy - xz) * (wy + xz) - (wz + xy) * (xy - wz));
            }
            else
            {
                e.x = std::atan2(2.0f * (yz + wx), yy - xx - zz + ww);
                e.y = std::atan2(2.0f * (wy + xz), xx - zz - yy + ww);
            }
            break;
        case math::kOrderYXZ:
            t = yz + wx;
            e.x = ClampedAsin(1.0f, 2.0f * t);
            if (std::fabs(t) >= kSingular)
            {
                e.y = 0.0f;
                e.z = std::atan2((yz - wx) * (wy - xz) + (wy + xz) * (yz + wx), (wy + xz) * (wy - xz) - (yz - wx) * (yz + wx));
            }
            else
            {
                e.y = std::atan2(2.0f * (wy - xz), zz - yy - xx + ww);
                e.z = std::atan2(2.0f * (wz - xy), yy - zz - xx + ww);
            }
            break;
        case math::kOrderZYX:
            t = wy + xz;
            e.y = ClampedAsin(1.0f, 2.0f * t);
            if (std::fabs(t) >= kSingular)
            {
                e.z = 0.0f;
                e.x = std::atan2((xz - wy) * (wz - xy) + (wz + xy) * (wy + xz), (wz + xy) * (wz - xy) - (xz - wy) * (wy + xz));
            }
            else
            {
                e.x = std::atan2(2.0f * (wx - yz), zz - yy - xx + ww);
                e.z = std::atan2(2.0f * (wz - xy), xx - zz - yy + ww);
            }
            break;
        case math::kOrderZXY:
        default:
            t = yz - wx;
            e.x = ClampedAsin(-1.0f, 2.0f * t);
            if (std::fabs(t) >= kSingular)
            {
                e.z = 0.0f;
                e.y = std::atan2((xy - wz) * (wx - yz) + (yz + wx) * (wz + xy), (yz + wx) * (wx - yz) - (xy - wz) * (wz + xy));
            }
            else
            {
                // A quarter turn about y has y = w = 0.7071, so the arguments are 1 and 0 and the
                // angle is pi / 2, while x and z come out as 0.
                e.y = std::atan2(2.0f * (wy + xz), zz - xx - yy + ww);
                e.z = std::atan2(2.0f * (wz + xy), yy - zz - xx + ww);
            }
            break;
    }
    return WrapAngles(e);
}

void EulerToMatrix(const Vector3f& v, Matrix3x3f& out)
{
    const float cx = std::cos(v.x), sx = std::sin(v.x);
    const float cy = std::cos(v.y), sy = std::sin(v.y);
    const float cz = std::cos(v.z), sz = std::sin(v.z);
    // This is the product Ry * Rx * Rz, the same rotation as the ZXY order of EulerToQuaternion.
    // Row 1 is free of y, which is what MatrixToEuler relies on.
    out.Get(0, 0) = cy * cz + sx * sy * sz; out.Get(0, 1) = sx * sy * cz - cy * sz; out.Get(0, 2) = cx * sy;
    out.Get(1, 0) = cx * sz;                out.Get(1, 1) = cx * cz;                out.Get(1, 2) = -sx;
    out.Get(2, 0) = sx * cy * sz - sy * cz; out.Get(2, 1) = sy * sz + sx * cy * cz; out.Get(2, 2) = cx * cy;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out)
{
    const float t = m.Get(1, 2);
    // Element (1, 2) is minus the sine of x. Within the limits the cosine of x is positive and
    // cancels out of both atan2 calls; the limits stop about 2.6 degrees short of straight up or
    // down.
    if (t < 0.999f && t > -0.999f)
    {
        out.x = std::asin(-t);
        out.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        out.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
        out = WrapAngles(out);
        return true;
    }
    if (t <= -0.999f)
    {
        // At x = pi / 2 elements (0, 1) and (0, 0) become the sine and cosine of y - z, so with z
        // set to 0 the difference goes into y.
        out.x = 1.5707964f;
        out.y = WrapAngle(std::atan2(m.Get(0, 1), m.Get(0, 0)));
    }
    else
    {
        // This is -pi / 2 after wrapping. Here the two elements hold minus the sine and the cosine
        // of y + z, which explains the changed sign.
        out.x = 4.712389f;
        out.y = WrapAngle(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    }
    out.z = 0.0f;
    // False reports the degenerate case, but the angles written are still usable.
    return false;
}

Vector3f QuaternionToEulerOld(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f euler;
    // The result flag is dropped, so z is silently 0 near the poles. That zone is wider than the
    // one in QuaternionToEuler, so the two can split the same rotation differently there.
    MatrixToEuler(m, euler);
    return euler;
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& bIn, float t)
{
    Quaternionf b = bIn;
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one when the dot product is negative takes the
    // shorter way round.
    if (d < 0.0f)
    {
        b = -b;
        d = -d;
    }
    // Below 0.95 the angle exceeds 18 degrees and its sine is large enough to divide by. Closer
    // quaternions are blended linearly, since the sine approaches 0 as they meet.
    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        const float sa = std::sin((1.0f - t) * angle);
        const float sb = std::sin(t * angle);
        const float inverseSine = 1.0f / std::sin(angle);
        return Quaternionf((sa * a.x + sb * b.x) * inverseSine, (sa * a.y + sb * b.y) * inverseSine,
                           (sa * a.z + sb * b.z) * inverseSine, (sa * a.w + sb * b.w) * inverseSine);
    }
    const Quaternionf r(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w));
    // A straight blend cuts inside the unit sphere, so the length must be restored.
    return Normalize(r);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* out)
{
    Matrix3x3f frame;
    // On failure the output quaternion is left as it was.
    if (!LookRotationToMatrix(forward, up, &frame))
        return false;
    MatrixToQuaternion(frame, *out);
    return true;
}

Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    // A vector this short has no reliable direction, so no rotation is returned. The check also
    // protects the divisions below, which supply the unit vectors the matrix routine needs.
    if (fromLength < Vector3f::epsilon || toLength < Vector3f::epsilon)
        return Quaternionf::identity();
    Matrix3x3f m;
    m.SetFromToRotation(from / fromLength, to / toLength);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

float AngularDistance(const Quaternionf& a, const Quaternionf& b)
{
    // The absolute value treats q and -q as equal, and the cap at 1 keeps rounding from sending
    // acos a value outside its domain.
    const float d = std::fabs(Dot(a, b));
    return 2.0f * std::acos(std::min(d, 1.0f));
}

void QuaternionToAxisAngle(const Quaternionf& q, Vector3f* axis, float* angle)
{
    *angle = 2.0f * std::acos(q.w);
    // The vector part is the axis times the sine of the half angle, which the root recovers from
    // w. As that sine goes to 0 the division breaks down, and because any axis describes no
    // rotation, x is used.
    if (std::fabs(*angle) <= 1.0e-6f)
        *axis = Vector3f::xAxis;
    else
        *axis = Vector3f(q.x, q.y, q.z) * (1.0f / std::sqrt(1.0f - q.w * q.w));
}

