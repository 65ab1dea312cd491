#pragma once

#include "Runtime/AI/Internal/NavMesh.h"

#include <cfloat>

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

// True when p lies in the convex polygon in x-z, edges included: for every edge from vertex j to
// the next vertex i, (vi.z - vj.z)(p.x - vj.x) >= (vi.x - vj.x)(p.z - vj.z).
bool PointInConvexPolygon2D(const Vector3f& p, const Vector3f* verts, int count);

// Clips segment p0-p1 against the convex polygon in x-z: the parameters where it enters and
// leaves, and the edges (k from vertex k to k + 1, -1 for none) it crosses there. False when the
// segment misses the polygon; the outputs are written in every case.
bool IntersectSegmentPoly2D(const Vector3f& p0, const Vector3f& p1, const Vector3f* verts, int count, float* tmin, float* tmax,
                            int* entryEdge, int* exitEdge);

// Separating axes over the edge normals of both convex polygons in x-z; polygons that only touch
// (within 0.0001) do not overlap.
bool OverlapPolyPoly2D(const Vector3f* a, int countA, const Vector3f* b, int countB);

// Keeps the first of the offered polygons whose point lies nearest to a target (squared 3D distance).
class NearestPolyKeeper
{
public:
    NearestPolyKeeper(const Vector3f& target, const Vector3f& none) : m_Target(target), m_Distance(FLT_MAX), m_Ref(0), m_Nearest(none) {}
    void Offer(NavMeshPolyRef ref, const Vector3f& point)
    {
        const float d = SqrMagnitude(point - m_Target);
        if (d < m_Distance)
        {
            m_Distance = d;
            m_Ref = ref;
            m_Nearest = point;
        }
    }
    const Vector3f& GetTarget() const { return m_Target; }
    NavMeshPolyRef GetRef() const { return m_Ref; }
    const Vector3f& GetNearest() const { return m_Nearest; }

private:
    Vector3f m_Target;
    float m_Distance;
    NavMeshPolyRef m_Ref;
    Vector3f m_Nearest;
};
