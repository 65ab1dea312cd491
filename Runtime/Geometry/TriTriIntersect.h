#pragma once

#include "Runtime/Math/Vector3.h"

// Interval-overlap test of two triangles in space, with the segment along which they cross.
// Distances to a plane below 1e-6 count as lying on it.

// 1 when triangles V and U intersect, else 0. *coplanar is written once the planes have been
// compared (1 when they are the same plane); the segment only for crossing, non-coplanar triangles.
int TriTriIntersectWithIsectLine(const Vector3f& v0, const Vector3f& v1, const Vector3f& v2,
                                 const Vector3f& u0, const Vector3f& u1, const Vector3f& u2,
                                 int* coplanar, Vector3f* segmentStart, Vector3f* segmentEnd);

// 1 when the triangle lies in the other's plane (every distance d is 0), else 0 with the
// interval [isect0, isect1] on the common line (from the projections vp) and its two points.
int ComputeIntervalsIsectLine(const Vector3f& vert0, const Vector3f& vert1, const Vector3f& vert2,
                              float vp0, float vp1, float vp2, float d0, float d1, float d2,
                              float d0d1, float d0d2, float* isect0, float* isect1,
                              Vector3f* isectPoint0, Vector3f* isectPoint1);

// 1 when two triangles in one plane (normal n of the first) overlap, compared in the coordinate
// plane that drops the normal's largest axis.
int CoplanarTriTri(const Vector3f& n, const Vector3f& v0, const Vector3f& v1, const Vector3f& v2,
                   const Vector3f& u0, const Vector3f& u1, const Vector3f& u2);
