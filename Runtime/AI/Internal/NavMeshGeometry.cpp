/*
 * Answers closest-point, containment, clipping and overlap questions for triangles, segments and
 * convex polygons, without keeping any state. The closest-point search on a detail mesh resolves
 * each triangle's corners and passes them to the triangle test. The polygon tests drop y, and
 * containment and clipping rely on one winding, in which an interior point gives a non-negative
 * value for each edge. Overlap tries the edge normals of both polygons in turn and compares the
 * projected intervals.
 */
#include "Runtime/AI/Internal/NavMeshGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

float DistancePtSegSqr2D(const Vector3f& p, const Vector3f& a, const Vector3f& b, float* t)
{
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float d = dx * dx + dz * dz;
    float s = d > 0.0f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / d : 0.0f;
    s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    *t = s;
    const float ex = a.x + s * dx - p.x, ez = a.z + s * dz - p.z;
    return ex * ex + ez * ez;
}

Vector3f ClosestPtPointTriangle(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    // Both projections are non-positive, so p lies behind a along either edge and no other feature
    // can be nearer.
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const Vector3f bp = p - b;
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    // vc is the unscaled weight of c; at or below 0, p lies on or beyond edge ab. With a at the
    // origin, b = (4, 0, 0) and p = (1, 0, -2), d1 is 4 and d3 is -12, so the factor is 4 / 16 =
    // 0.25 and the point (1, 0, 0).
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const Vector3f cp = p - c;
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

bool ClosestPointOnDetailMesh(const NavMeshTile& tile, int poly, const Vector3f& p, Vector3f* closest)
{
    const NavMeshPoly& polygon = tile.polys[poly];
    const NavMeshDetailMesh& mesh = tile.detailMeshes[poly];
    float best = FLT_MAX;
    bool found = false;
    for (unsigned t = 0; t < mesh.triCount; ++t)
    {
        const uint16_t* tri = tile.detailTris + (size_t(mesh.triBase) + t) * 4;
        Vector3f v[3];
        // Indices below vertCount name the polygon's own corners, the rest its extra detail
        // vertices: with 4 corners, index 5 reads detailVerts[vertBase + 1].
        for (int k = 0; k < 3; ++k)
            v[k] = tri[k] < polygon.vertCount ? tile.verts[polygon.verts[tri[k]]]
                                              : tile.detailVerts[mesh.vertBase + (tri[k] - polygon.vertCount)];
        const Vector3f point = ClosestPtPointTriangle(p, v[0], v[1], v[2]);
        const float d = SqrMagnitude(point - p);
        // The found test accepts the first triangle even when its distance does not compare below
        // FLT_MAX.
        if (d < best || !found)
        {
            best = d;
            *closest = point;
            found = true;
        }
    }
    return found;
}

bool PointInConvexPolygon2D(const Vector3f& p, const Vector3f* verts, int count)
{
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const Vector3f& vi = verts[i];
        const Vector3f& vj = verts[j];
        if ((vi.z - vj.z) * (p.x - vj.x) < (vi.x - vj.x) * (p.z - vj.z))
            return false;
    }
    return true;
}

bool IntersectSegmentPoly2D(const Vector3f& p0, const Vector3f& p1, const Vector3f* verts, int count, float* tmin, float* tmax,
                            int* entryEdge, int* exitEdge)
{
    *tmin = 0.0f;
    *tmax = 1.0f;
    *entryEdge = -1;
    *exitEdge = -1;
    const float dx = p1.x - p0.x, dz = p1.z - p0.z;
    for (int k = 0; k < count; ++k)
    {
        const Vector3f& vj = verts[k];
        const Vector3f& vi = verts[(k + 1) % count];
        const float ex = vi.x - vj.x, ez = vi.z - vj.z;
        // The signed value along the segment is n - t * d, so it reaches zero at t = n / d. A
        // negative d means it grows and the segment enters across this edge; a positive d means it
        // leaves. For an edge from (0, 0) to (0, 1) and x running from -2 to 2, n is -2 and d is
        // -4: entry at 0.5.
        const float n = ez * (p0.x - vj.x) - ex * (p0.z - vj.z);
        const float d = ex * dz - ez * dx;
        if (std::fabs(d) < 1e-8f)
        {
            // Parallel to the edge: outside it misses, inside the edge cannot cut it.
            if (n < 0.0f)
                return false;
            continue;
        }
        const float t = n / d;
        if (d < 0.0f)
        {
            // A start inside the polygon gives no t above 0, so entryEdge stays -1.
            if (t > *tmin)
            {
                *tmin = t;
                *entryEdge = k;
                if (*tmin > *tmax)
                    return false;
            }
        }
        else if (t < *tmax)
        {
            *tmax = t;
            *exitEdge = k;
            if (*tmax < *tmin)
                return false;
        }
    }
    return true;
}

namespace
{
void ProjectPoly(float axisX, float axisZ, const Vector3f* verts, int count, float* rmin, float* rmax)
{
    *rmin = *rmax = axisX * verts[0].x + axisZ * verts[0].z;
    for (int i = 1; i < count; ++i)
    {
        const float d = axisX * verts[i].x + axisZ * verts[i].z;
        *rmin = std::min(*rmin, d);
        *rmax = std::max(*rmax, d);
    }
}

bool SeparatedByEdgesOf(const Vector3f* edges, int edgeCount, const Vector3f* a, int countA, const Vector3f* b, int countB)
{
    const float kEps = 0.0001f;
    for (int i = 0, j = edgeCount - 1; i < edgeCount; j = i++)
    {
        const float axisX = edges[i].z - edges[j].z, axisZ = -(edges[i].x - edges[j].x);
        float amin, amax, bmin, bmax;
        ProjectPoly(axisX, axisZ, a, countA, &amin, &amax);
        ProjectPoly(axisX, axisZ, b, countB, &bmin, &bmax);
        // Intervals 0 to 2 and 2 to 5 count as separated, because 2 - 0.0001 is below 2.
        if (bmax < amin + kEps || amax - kEps < bmin)
            return true;
    }
    return false;
}
}

bool OverlapPolyPoly2D(const Vector3f* a, int countA, const Vector3f* b, int countB)
{
    // The separating axis may be normal to an edge of just one polygon, so both edge sets are
    // tried.
    return !SeparatedByEdgesOf(a, countA, a, countA, b, countB) && !SeparatedByEdgesOf(b, countB, a, countA, b, countB);
}
