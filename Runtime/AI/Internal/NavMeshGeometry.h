#pragma once

#include "Runtime/AI/Internal/NavMesh.h"

// Geometry helpers of the surface queries, in world space.

// Squared x-z distance of p to segment a-b, with the nearest parameter clamped to [0, 1] (0 for a
// degenerate segment).
float DistancePtSegSqr2D(const Vector3f& p, const Vector3f& a, const Vector3f& b, float* t);
// (c.x - a.x)(b.z - a.z) - (b.x - a.x)(c.z - a.z).
inline float TriArea2D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return (c.x - a.x) * (b.z - a.z) - (b.x - a.x) * (c.z - a.z);
}
// Squared 3D distance below 2^-28.
inline bool EqualPoints(const Vector3f& a, const Vector3f& b)
{
    return SqrMagnitude(a - b) < 1.0f / (16384.0f * 16384.0f);
}

// The triangle's closest point to p in 3D (Voronoi regions: a, b, edge ab, c, edge ac, edge bc, interior).
Vector3f ClosestPtPointTriangle(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Over the polygon's detail triangles, the closest point on the nearest one (the first on ties);
// false, closest untouched, for a polygon without detail triangles.
bool ClosestPointOnDetailMesh(const NavMeshTile& tile, int poly, const Vector3f& p, Vector3f* closest);
