#include "Runtime/Geometry/TriTriIntersect.h"

#include <cmath>
#include <utility>

namespace
{
const float kPlaneEpsilon = 0.000001f;

// d, or 0 when it lies within the epsilon of the plane
float SnapToPlane(float d)
{
    return std::fabs(d) < kPlaneEpsilon ? 0.0f : d;
}

// Does the edge from v0 along a = v1 - v0 cross the edge u0..u1? Coordinates i0, i1 of the projection.
bool EdgeEdgeTest(float ax, float ay, const Vector3f& v0, const Vector3f& u0, const Vector3f& u1, int i0, int i1)
{
    const float bx = u0[i0] - u1[i0];
    const float by = u0[i1] - u1[i1];
    const float cx = v0[i0] - u0[i0];
    const float cy = v0[i1] - u0[i1];
    const float f = ay * bx - ax * by;
    const float d = by * cx - bx * cy;
    if ((f > 0.0f && d >= 0.0f && d <= f) || (f < 0.0f && d <= 0.0f && d >= f))
    {
        const float e = ax * cy - ay * cx;
        if (f > 0.0f)
            return e >= 0.0f && e <= f;
        return e <= 0.0f && e >= f;
    }
    return false;
}

// Does the edge v0..v1 cross any edge of triangle u?
bool EdgeAgainstTriangleEdges(const Vector3f& v0, const Vector3f& v1, const Vector3f& u0, const Vector3f& u1, const Vector3f& u2, int i0, int i1)
{
    const float ax = v1[i0] - v0[i0];
    const float ay = v1[i1] - v0[i1];
    return EdgeEdgeTest(ax, ay, v0, u0, u1, i0, i1) || EdgeEdgeTest(ax, ay, v0, u1, u2, i0, i1) || EdgeEdgeTest(ax, ay, v0, u2, u0, i0, i1);
}

// signed side of p against the projected edge from a to b
float EdgeSide(const Vector3f& p, const Vector3f& a, const Vector3f& b, int i0, int i1)
{
    const float ea = b[i1] - a[i1];
    const float eb = -(b[i0] - a[i0]);
    const float ec = -ea * a[i0] - eb * a[i1];
    return ea * p[i0] + eb * p[i1] + ec;
}

// Is p strictly inside the projected triangle u (on the same side of all three edges)?
bool PointInTriangle(const Vector3f& p, const Vector3f& u0, const Vector3f& u1, const Vector3f& u2, int i0, int i1)
{
    const float d0 = EdgeSide(p, u0, u1, i0, i1);
    const float d1 = EdgeSide(p, u1, u2, i0, i1);
    const float d2 = EdgeSide(p, u2, u0, i0, i1);
    return d0 * d1 > 0.0f && d0 * d2 > 0.0f;
}

// The plane of one triangle and the signed distances of another's vertices to it (snapped to 0
// within the epsilon), with the products that tell their sides apart.
struct PlaneSides
{
    Vector3f normal;
    float d0, d1, d2;
    float d0d1, d0d2;

    bool AllOnOneSide() const { return d0d1 > 0.0f && d0d2 > 0.0f; }
};

PlaneSides SidesOfPlane(const Vector3f& a0, const Vector3f& a1, const Vector3f& a2, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2)
{
    PlaneSides sides;
    sides.normal = Cross(a1 - a0, a2 - a0);
    const float d = -Dot(sides.normal, a0);
    sides.d0 = SnapToPlane(Dot(sides.normal, p0) + d);
    sides.d1 = SnapToPlane(Dot(sides.normal, p1) + d);
    sides.d2 = SnapToPlane(Dot(sides.normal, p2) + d);
    sides.d0d1 = sides.d0 * sides.d1;
    sides.d0d2 = sides.d0 * sides.d2;
    return sides;
}

// Puts the smaller end of an interval first, its point with it.
void OrderInterval(float ends[2], Vector3f points[2])
{
    if (ends[0] > ends[1])
    {
        std::swap(ends[0], ends[1]);
        std::swap(points[0], points[1]);
    }
}

// Interval ends on the common line for the triangle whose vertex 0 is alone on its side.
void Isect2(const Vector3f& vtx0, const Vector3f& vtx1, const Vector3f& vtx2, float vv0, float vv1, float vv2,
            float d0, float d1, float d2, float* isect0, float* isect1, Vector3f* point0, Vector3f* point1)
{
    float tmp = d0 / (d0 - d1);
    *isect0 = vv0 + (vv1 - vv0) * tmp;
    *point0 = vtx0 + (vtx1 - vtx0) * tmp;
    tmp = d0 / (d0 - d2);
    *isect1 = vv0 + (vv2 - vv0) * tmp;
    *point1 = vtx0 + (vtx2 - vtx0) * tmp;
}
}

int ComputeIntervalsIsectLine(const Vector3f& vert0, const Vector3f& vert1, const Vector3f& vert2,
                              float vp0, float vp1, float vp2, float d0, float d1, float d2,
                              float d0d1, float d0d2, float* isect0, float* isect1,
                              Vector3f* isectPoint0, Vector3f* isectPoint1)
{
    if (d0d1 > 0.0f)            // vertices 0 and 1 on one side, 2 on the other or on the plane
        Isect2(vert2, vert0, vert1, vp2, vp0, vp1, d2, d0, d1, isect0, isect1, isectPoint0, isectPoint1);
    else if (d0d2 > 0.0f)
        Isect2(vert1, vert0, vert2, vp1, vp0, vp2, d1, d0, d2, isect0, isect1, isectPoint0, isectPoint1);
    else if (d1 * d2 > 0.0f || d0 != 0.0f)
        Isect2(vert0, vert1, vert2, vp0, vp1, vp2, d0, d1, d2, isect0, isect1, isectPoint0, isectPoint1);
    else if (d1 != 0.0f)
        Isect2(vert1, vert0, vert2, vp1, vp0, vp2, d1, d0, d2, isect0, isect1, isectPoint0, isectPoint1);
    else if (d2 != 0.0f)
        Isect2(vert2, vert0, vert1, vp2, vp0, vp1, d2, d0, d1, isect0, isect1, isectPoint0, isectPoint1);
    else
        return 1;
    return 0;
}

int CoplanarTriTri(const Vector3f& n, const Vector3f& v0, const Vector3f& v1, const Vector3f& v2,
                   const Vector3f& u0, const Vector3f& u1, const Vector3f& u2)
{
    // Project onto the axis-aligned plane in which the triangles have the largest area.
    const Vector3f a = Abs(n);
    int i0, i1;
    if (a.x > a.y)
    {
        if (a.x > a.z)
            i0 = 1, i1 = 2;
        else
            i0 = 0, i1 = 1;
    }
    else if (a.z > a.y)
        i0 = 0, i1 = 1;
    else
        i0 = 0, i1 = 2;

    if (EdgeAgainstTriangleEdges(v0, v1, u0, u1, u2, i0, i1) ||
        EdgeAgainstTriangleEdges(v1, v2, u0, u1, u2, i0, i1) ||
        EdgeAgainstTriangleEdges(v2, v0, u0, u1, u2, i0, i1))
        return 1;
    // No edges cross: one triangle holds the other entirely or they are apart.
    if (PointInTriangle(v0, u0, u1, u2, i0, i1) || PointInTriangle(u0, v0, v1, v2, i0, i1))
        return 1;
    return 0;
}

int TriTriIntersectWithIsectLine(const Vector3f& v0, const Vector3f& v1, const Vector3f& v2,
                                 const Vector3f& u0, const Vector3f& u1, const Vector3f& u2,
                                 int* coplanar, Vector3f* segmentStart, Vector3f* segmentEnd)
{
    // Reject when all of one triangle lies on one side of the other's plane: U against V's
    // plane (whose normal the coplanar test uses), then V against U's.
    const PlaneSides uSides = SidesOfPlane(v0, v1, v2, u0, u1, u2);
    if (uSides.AllOnOneSide())
        return 0;
    const PlaneSides vSides = SidesOfPlane(u0, u1, u2, v0, v1, v2);
    if (vSides.AllOnOneSide())
        return 0;

    // Project onto the largest axis of the common line's direction.
    const Vector3f d = Cross(uSides.normal, vSides.normal);
    int axis = 0;
    float largest = std::fabs(d.x);
    if (std::fabs(d.y) > largest)
        largest = std::fabs(d.y), axis = 1;
    if (std::fabs(d.z) > largest)
        axis = 2;

    float isectV[2], isectU[2];
    Vector3f pointV[2], pointU[2];
    *coplanar = ComputeIntervalsIsectLine(v0, v1, v2, v0[axis], v1[axis], v2[axis], vSides.d0, vSides.d1, vSides.d2,
                                          vSides.d0d1, vSides.d0d2, &isectV[0], &isectV[1], &pointV[0], &pointV[1]);
    if (*coplanar)
        return CoplanarTriTri(uSides.normal, v0, v1, v2, u0, u1, u2);
    ComputeIntervalsIsectLine(u0, u1, u2, u0[axis], u1[axis], u2[axis], uSides.d0, uSides.d1, uSides.d2,
                              uSides.d0d1, uSides.d0d2, &isectU[0], &isectU[1], &pointU[0], &pointU[1]);

    OrderInterval(isectV, pointV);
    OrderInterval(isectU, pointU);
    if (isectV[1] < isectU[0] || isectU[1] < isectV[0])
        return 0;

    // The overlap: the later start and the earlier end.
    if (isectU[0] < isectV[0])
    {
        *segmentStart = pointV[0];
        *segmentEnd = isectU[1] < isectV[1] ? pointU[1] : pointV[1];
    }
    else
    {
        *segmentStart = pointU[0];
        *segmentEnd = isectU[1] > isectV[1] ? pointV[1] : pointU[1];
    }
    return 1;
}
