#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"

#include <cstdint>

// Boxes and spheres against volumes bounded by planes (frustums, light and shadow volumes). A box
// fails a plane when it lies entirely behind it; the first such plane ends the test with false.
// The test is conservative: a box outside the volume near one of its edges or corners can pass.
//
// Transposed planes, the four-wide layout: groups of four planes, each sixteen floats (the four
// normals' x, then y, then z, then the four distances); a last incomplete group repeats the last
// plane. Plane masks select plane i with bit i; bit 31 is never a plane.

enum { kMaxMaskedPlanes = 31 };

// the six planes in order 0..5
bool  IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// count planes in order; count <= 0 gives true
bool  IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count);
// the planes whose bits are set, from bit 0 upward; bit 31 is ignored
bool  IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t planeMask);
// the script-facing test: all count planes (any count); count <= 0 gives true
bool  TestPlanesAABB(const Plane* planes, int count, const AABB& box);
// transposed planes four at a time; paddedCount a multiple of 4 (the planes' loads need no alignment)
bool  IntersectAABBPlaneBoundsSimd(const AABB& box, const float* transposedPlanes, int paddedCount);
// false when the sphere lies entirely behind a plane: dot(n, centre) + d < -radius
bool  IntersectSpherePlaneBoundsSimd(const Sphere& sphere, const float* transposedPlanes, int paddedCount);
// writes the transposed layout (room for 16 floats per started group of four) and returns the
// padded count; count <= 0 writes nothing and returns 0
int   TransposePlanesForSimd(const Plane* planes, int count, float* out);
// the smallest distance by which p lies behind one of the planes; 0 in front of all
float PointDistanceToFrustum(const Vector3f& p, const Plane* planes, int count);
