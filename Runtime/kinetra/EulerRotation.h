#pragma once

#include "Runtime/kinetra/Float4.h"

// Rotations as three angles about the coordinate axes. An order names the product of the axis
// rotations qx(angles.x), qy(angles.y), qz(angles.z), the rightmost applied first:
// 0 qz.qy.qx, 1 qy.qz.qx, 2 qx.qz.qy, 3 qz.qx.qy, 4 qy.qx.qz, 5 qx.qy.qz. Sines and cosines come
// from the animation's polynomial, the inverse functions from its approximations (within about
// 0.0004, 0.001 and 0.0055 radians of sine, arcsine and arctangent).
namespace kinetra
{
enum { kEulerOrderCount = 6 };

float4  EulerToQuat(int order, const float4& angles);  // radians (x, y, z) to a unit rotation
float4  QuatToEuler(int order, const float4& q);       // the angles (w 0); in gimbal lock the last angle is 0
}
