#pragma once

#include "Runtime/kinetra/Float4.h"

// The conversions between a bone's three muscle values (x twist, y and z swing; w 0) and its
// local rotation through the bone's Axes, and the rotation parameterisations and geometric
// helpers of the humanoid solvers. Quaternions are (x, y, z, w); a . b applies b first.
namespace kinetra
{
struct Axes;
struct Limit;

enum AxesType
{
    kAxesSwingTwist = 1,                            // swing . twist
    kAxesTwistSwing = 2,                            // twist . swing
    kAxesEuler = 3,                                 // Euler angles, order 0; any other value: plain tangent vector
};

float4  AxesToFrame(const Axes& axes, const float4& q);        // conj(pre) . q . post, normalised
float4  AxesFromFrame(const Axes& axes, const float4& q);      // pre . q . conj(post), normalised
float4  LimitMuscleToAngle(const Limit& limit, const float4& m); // -1 .. 1 onto min .. max (radians) per axis
float4  LimitAngleToMuscle(const Limit& limit, const float4& a); // the inverse
float4  HalfAngleTan4(const float4& a);                        // tan(a / 2) per lane, a wrapped into [-pi, pi)
float4  SwingTwistToQuat(uint32_t type, const float4& v);      // half-angle tangents to a rotation
float4  QuatToSwingTwist(uint32_t type, const float4& q);      // its exact inverse; q.w = 0 taken as 1e-6
float4  MuscleToRotation(const Axes& axes, const float4& m);   // a bone's local rotation from its muscles
float4  RotationToMuscle(const Axes& axes, const float4& q);   // a bone's muscles from its local rotation, w 0

float4  TriangleAngle(const float4& a, const float4& b, const float4& c); // angle between sides a and b, opposite side c, per lane
float4  ClampRotationAngle(const float4& q, float maxAngle);   // q (w >= 0) turned back to at most maxAngle; not renormalised
float4  QuatFromBasis(const float4& x, const float4& y, const float4& z); // the rotation of the matrix with these columns
void    QuatToBasis(const float4& q, float4& x, float4& y, float4& z);    // the columns of q's rotation matrix
}
