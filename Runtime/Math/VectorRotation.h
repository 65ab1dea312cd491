#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix3x3f;

// Operations on directions that keep or rebuild unit length. Angles are radians.

// a unit vector perpendicular to the unit vector n
Vector3f PerpendicularUnitVector(const Vector3f& n);
// current moved toward target by at most maxDistanceDelta; target itself once within reach
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistanceDelta);
// current rotated toward target by at most maxRadiansDelta, its length moved toward target's by
// at most maxMagnitudeDelta; a negative angle rotates away
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta);
// direction along the great circle at constant angular speed, length interpolated linearly; t not clamped
Vector3f Slerp(const Vector3f& from, const Vector3f& to, float t);
// unit vector of v, accurate for tiny v; (0, 1, 0) and 0 when every component is within 1e-5 of 0
Vector3f NormalizeRobust(const Vector3f& v, float& invOriginalLength);
// u normalised (x axis when too short), v made orthogonal to it and normalised
void OrthoNormalize(Vector3f* u, Vector3f* v);
// the same, then w made orthogonal to both and normalised (cross(u, v) when too short)
void OrthoNormalize(Vector3f* u, Vector3f* v, Vector3f* w);
// the three-vector form on the matrix's columns, column 0 first
void OrthoNormalize(Matrix3x3f& matrix);
