#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// The math functions the script bindings call where they do more than forward their arguments.

// Quaternion Slerp with t clamped to [0, 1]
Quaternionf SlerpClamped(const Quaternionf& a, const Quaternionf& b, float t);
// vector Slerp with t clamped to [0, 1]
Vector3f SlerpClamped(const Vector3f& from, const Vector3f& to, float t);
// the look rotation; when it fails, the from-to rotation of the z axis onto the normalised
// forward vector, or the identity with "Look rotation viewing vector is zero" logged when forward
// is not longer than 1e-5
Quaternionf LookRotationWithFallback(const Vector3f& forward, const Vector3f& up);
