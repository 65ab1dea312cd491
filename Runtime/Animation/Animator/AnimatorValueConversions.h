#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/kinetra/Float4.h"

class Transform;

// The animation core's four-float values as the scene's vectors and quaternions, and back.
inline Vector3f ToVector3(const kinetra::float4& v)                 { return Vector3f(v.x, v.y, v.z); }
inline Quaternionf ToQuaternion(const kinetra::float4& q)           { return Quaternionf(q.x, q.y, q.z, q.w); }
inline kinetra::float4 FromVector3(const Vector3f& v, float w)      { return kinetra::float4(v.x, v.y, v.z, w); }
inline kinetra::float4 FromQuaternion(const Quaternionf& q)         { return kinetra::float4(q.x, q.y, q.z, q.w); }
// A transform's world position, rotation and lossy scale (Animator.cpp).
kinetra::xform WorldXform(const Transform& transform);
