#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix3x3f;
class Matrix4x4f;

// Rotation as x, y, z (vector part) and w (scalar part). The functions below take unit quaternions
// and, except where said, do not normalise them. Angles are radians.
struct Quaternionf
{
    float x, y, z, w;

    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float&       operator[](int i)       { return (&x)[i]; }    // component i (0 x .. 3 w)
    const float& operator[](int i) const { return (&x)[i]; }
    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }  // exact compare
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }
    static const char* GetTypeString() { return "Quaternionf"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // "x", "y", "z", "w"
};

// Hamilton product: the rotation a * b applies b first, then a
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline Quaternionf operator-(const Quaternionf& q)  { return Quaternionf(-q.x, -q.y, -q.z, -q.w); }
// (-x, -y, -z, w), the inverse of a unit quaternion
inline Quaternionf Conjugate(const Quaternionf& q)  { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
// four-component dot product
inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// q / |q|
Quaternionf Normalize(const Quaternionf& q);

namespace math
{
// The order in which the three Euler rotations are applied to a vector, first to last.
enum RotationOrder
{
    kOrderXYZ = 0,   // qZ * qY * qX
    kOrderXZY = 1,   // qY * qZ * qX
    kOrderYZX = 2,   // qX * qZ * qY
    kOrderYXZ = 3,   // qZ * qX * qY
    kOrderZXY = 4,   // qY * qX * qZ, the engine's own convention
    kOrderZYX = 5,   // qX * qY * qZ
    kRotationOrderCount = 6,
    kDefaultRotationOrder = kOrderZXY,
};

// true for the six orders 0..5; setters refuse any other value
inline bool IsValidRotationOrder(int order) { return order >= 0 && order < kRotationOrderCount; }
// the order itself when valid, else the default order 4; every reader of a stored order calls it
inline RotationOrder ValidateRotationOrder(int order)
{
    return IsValidRotationOrder(order) ? RotationOrder(order) : kDefaultRotationOrder;
}
}

// rotation matrix of q (not normalised first)
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out);
// the same as a 4x4 matrix: zero translation, bottom row 0 0 0 1
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out);
// unit quaternion of a rotation matrix
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out);
// the same from the upper-left 3x3 block
void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& out);
// product of the axis rotations in the given order; an invalid order is taken as the default
Quaternionf EulerToQuaternion(const Vector3f& euler, math::RotationOrder order);
// Euler angles in [-0.0001, 6.2830853] for the order; an invalid order is taken as the default
Vector3f QuaternionToEuler(const Quaternionf& q, math::RotationOrder order);
// Ry(y) * Rx(x) * Rz(z), order 4
void EulerToMatrix(const Vector3f& euler, Matrix3x3f& out);
// order-4 angles of a rotation matrix; false at the singularity (the angles are still usable)
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out);
// MatrixToEuler of QuaternionToMatrix, the flag dropped
Vector3f QuaternionToEulerOld(const Quaternionf& q);
// spherical interpolation along the shorter arc; t is not clamped
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);
// frame whose z axis is forward; false (output untouched) when forward is zero or parallel to up
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* out);
// rotation turning from into to; the identity when either is shorter than 1e-5
Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to);
// angle between two rotations, 0 for q and -q
float AngularDistance(const Quaternionf& a, const Quaternionf& b);
// axis and angle of q; the axis is (1, 0, 0) for a rotation of about 0
void QuaternionToAxisAngle(const Quaternionf& q, Vector3f* axis, float* angle);
// The rotation matrix of q (not normalised first) as r[row][column], each doubled product formed
// as one factor times the doubled other.
inline void RotationEntries(const Quaternionf& q, float (&r)[3][3])
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    r[0][0] = 1.0f - (zz + yy); r[0][1] = xy - wz;          r[0][2] = xz + wy;
    r[1][0] = xy + wz;          r[1][1] = 1.0f - (zz + xx); r[1][2] = yz - wx;
    r[2][0] = xz - wy;          r[2][1] = yz + wx;          r[2][2] = 1.0f - (yy + xx);
}
// v rotated by the rotation matrix of q (inline: the scene graph calls it per ancestor)
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    float r[3][3];
    RotationEntries(q, r);
    return Vector3f(r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z,
                    r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
                    r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z);
}

template<class TransferFunction>
void Quaternionf::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
}
