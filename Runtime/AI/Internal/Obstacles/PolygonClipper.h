#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/dynamic_array.h"

// Clipping of convex polygons by planes, as carving uses it: a point p is inside plane (n, d) when
// n.p + d <= 0 (the opposite of Plane's own convention). Polygons are wound with their interior on
// the right of every edge in the (x, z) plane. Outputs are growable arrays, so a polygon may gain
// one vertex per plane without any fixed bound.

enum PolygonClipResult
{
    kPolygonInside = -1,        // no vertex outside: the output is untouched
    kPolygonClipped = 0,        // the output holds the part inside
    kPolygonOutside = 1,        // every vertex outside: the output is untouched
};

// One vertical plane per edge from vertex i to i + 1, its normal outwards; a zero-length edge gives
// the plane (0, 0, 0, 0) that every point satisfies.
void BuildEdgePlanes(dynamic_array<Plane>& planes, const Vector3f* positions, int count);

// The part of the polygon inside the plane; points on the plane stay and make no crossing point.
PolygonClipResult ClipPolygonByPlane(const Plane& plane, const dynamic_array<Vector3f>& input, dynamic_array<Vector3f>& output);

// Clips the polygon in place by every plane in order; it is emptied at the first plane it lies
// wholly outside. scratch is working room.
void ClipPolygonByPlanes(dynamic_array<Vector3f>& polygon, const Plane* planes, int planeCount, dynamic_array<Vector3f>& scratch);

// The carving side plane through a and b (x and z only), the edge's outward normal; (0, 0, 0, d)
// when the edge is not longer than 0.00001.
Plane CarveSidePlane(const Vector3f& a, const Vector3f& b);
