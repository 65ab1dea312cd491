#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// The footprints of obstacle shapes in the horizontal plane within a band of heights, shared by
// carving and by the crowd's avoidance and collision: a 2D convex hull, the world half sizes of
// rotated boxes and capsules, the points where a box meets a band, the slice of a capsule by a
// band, a footprint's outward segments and how deep a circle reaches into a footprint. A 2D
// point's y is the world z. Plain functions without state, safe on any thread; none allocates.
//
// A box is given by its 8 world corners: corners k and k + 4 are joined, and within each group of
// four corners k and k ^ 1, and k and k ^ 2 (BoxCorners numbers them so). A capsule by its centre,
// its scaled half sizes and its long axis: the points within its radius of the axis segment.

const int kBoxSliceMaxPoints = 32;      // 8 corners and two crossings on each of the 12 edges

// The corners of the box at centre with half sizes extents along axes 0, 1 and 2: bit 0 of the
// corner's index picks the side along axis 0, bit 1 along axis 2 and bit 2 along axis 1.
void BoxCorners(Vector3f corners[8], const Vector3f& centre, const Vector3f& extents, const Vector3f axes[3]);

// The hull of the points into hull (room for count + 1), its interior on the right of every
// edge; collinear points are dropped and a single point gives an
// empty hull. The points are sorted in place (x, then y). Answers the hull's point count.
int ConvexHull2D(Vector2f* points, int count, Vector2f* hull);

// The capsule's radius (the larger of extents x and z) and the half length of its axis segment
// (extents y minus the radius, 0 when not positive).
void CapsuleRadiusAndHalfHeight(const Vector3f& extents, float& radius, float& halfHeight);
// World half sizes of the capsule's bounding box, axis1 its long axis (axis0 and axis2 unused).
Vector3f CapsuleExtents(const Vector3f& extents, const Vector3f& axis0, const Vector3f& axis1, const Vector3f& axis2);
// World half sizes of the box with those half sizes along the three axes.
Vector3f RotatedExtents(const Vector3f& extents, const Vector3f& axis0, const Vector3f& axis1, const Vector3f& axis2);

// The (x, z) of the corners strictly inside yMin..yMax and of the points where the edges cross
// yMax, then yMin, edge by edge; none unless there are exactly 8 corners. Room for
// kBoxSliceMaxPoints; answers the count.
int BoxSlicePoints(Vector2f* points, const Vector3f* corners, int cornerCount, float yMin, float yMax);
// The hull of BoxSlicePoints as points (x, yMin, z); room for kBoxSliceMaxPoints + 1.
int BoxSliceHull3D(Vector3f* out, const Vector3f* corners, int cornerCount, float yMin, float yMax);
// The box's footprint in the band pushed out by radius: segment k (x, z, x, z: four floats) runs
// along hull edge k moved along its outward normal, hullPoints[k] is the edge's start. Room for
// kBoxSliceMaxPoints + 1 of each; answers the hull's point count, 0 when it has fewer than 3.
int HullSegments(float* segments, Vector2f* hullPoints, const Vector3f* corners, int cornerCount, float yMin, float yMax,
                 float radius);

Vector2f PolygonCentroid2D(const Vector2f* points, int count);         // the average of the points
// How far a circle at point reaches into the hull (from ConvexHull2D): inside, the distance to
// the nearest edge plus the radius; outside, the radius less the distance when that is positive.
// False, depth 0, when the circle does not reach it.
bool DistanceToHull(float& depth, const Vector2f* hull, int count, const Vector2f& point, float radius);
// DistanceToHull against the box's footprint in the band, at the point's x and z; false, depth
// 0, when the footprint has fewer than 3 points.
bool BoxOverlap(float& depth, const Vector3f* corners, int cornerCount, const Vector3f& point, float radius, float yMin, float yMax);

// The capsule's footprint in the band: 0 none, 1 a circle at segment[0], 2 the segment from
// segment[0] to segment[1]; sliceRadius is the footprint's radius around it.
int CapsuleSlice(Vector2f segment[2], float& sliceRadius, const Vector3f& centre, const Vector3f& extents, const Vector3f& axis,
                 float yMin, float yMax);
// How far a circle at the point's x and z reaches into the capsule's footprint in the band;
// false, depth 0, when it does not.
bool CapsuleOverlap(float& depth, const Vector3f& centre, const Vector3f& extents, const Vector3f& axis, const Vector3f& point,
                    float radius, float yMin, float yMax);
