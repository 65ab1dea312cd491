#pragma once

#include "Runtime/AI/Internal/NavMesh.h"

// Geometry helpers of the surface queries, in world space.

// The triangle's closest point to p in 3D (Voronoi regions: a, b, edge ab, c, edge ac, edge bc, interior).
Vector3f ClosestPtPointTriangle(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Over the polygon's detail triangles, the closest point on the nearest one (the first on ties);
// false, closest untouched, for a polygon without detail triangles.
bool ClosestPointOnDetailMesh(const NavMeshTile& tile, int poly, const Vector3f& p, Vector3f* closest);
