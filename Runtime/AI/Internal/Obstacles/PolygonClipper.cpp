/*
 * Clips convex polygons by the signed distance of their vertices to a plane. CarveSidePlane turns
 * an edge into a vertical plane, BuildEdgePlanes does so around a closed outline, and
 * ClipPolygonByPlanes feeds the result of one cut into the next by swapping two arrays.
 */
#include "Runtime/AI/Internal/Obstacles/PolygonClipper.h"

#include <cmath>

namespace
{
const float kMinSideLength = 0.00001f;

float SignedDistance(const Plane& plane, const Vector3f& p)
{
    return Dot(plane.m_Normal, p) + plane.m_Distance;
}
}

Plane CarveSidePlane(const Vector3f& a, const Vector3f& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float length = std::sqrt(dz * dz + dx * dx);
    Vector3f normal(0.0f, 0.0f, 0.0f);
    // For the edge (0,0,0) to (0,0,1) the normal is (-1,0,0), so points with positive x are
    // inside.
    if (length > kMinSideLength)
        normal = Vector3f(-dz / length, 0.0f, dx / length);
    return Plane(normal, -(normal.x * a.x + normal.z * a.z));
}

void BuildEdgePlanes(dynamic_array<Plane>& planes, const Vector3f* positions, int count)
{
    planes.clear();
    for (int i = 0; i < count; ++i)
        planes.push_back(CarveSidePlane(positions[i], positions[i + 1 < count ? i + 1 : 0]));
}

PolygonClipResult ClipPolygonByPlane(const Plane& plane, const dynamic_array<Vector3f>& input, dynamic_array<Vector3f>& output)
{
    const int count = int(input.size());
    if (count == 0)
        return kPolygonInside;
    // The distances are taken twice rather than kept, so no buffer bounds the vertex count.
    float largest = -Vector3f::infinity;
    float smallest = Vector3f::infinity;
    for (int k = 0; k < count; ++k)
    {
        const float s = SignedDistance(plane, input[k]);
        largest = s > largest ? s : largest;
        smallest = s < smallest ? s : smallest;
    }
    // Tested first, so a polygon lying in the plane counts as inside.
    if (largest <= 0.0f)
        return kPolygonInside;
    if (smallest > 0.0f)
        return kPolygonOutside;

    // The input is still read below, so output must be another array.
    output.clear();
    output.reserve(size_t(count) + 1);
    Vector3f prev = input[size_t(count - 1)];
    float sPrev = SignedDistance(plane, prev);
    for (int k = 0; k < count; ++k)
    {
        const Vector3f& p = input[size_t(k)];
        const float s = SignedDistance(plane, p);
        if (s < 0.0f && sPrev > 0.0f)
        {
            // t weighs the outside vertex: distances 3 and -1 give t = 1/4. The other branch
            // weighs the same way, so an edge walked backwards yields the same crossing.
            const float t = -s / (sPrev - s);
            output.push_back(prev * t + p * (1.0f - t));
        }
        else if (s > 0.0f && sPrev < 0.0f)
        {
            const float t = -sPrev / (s - sPrev);
            output.push_back(p * t + prev * (1.0f - t));
        }
        if (s <= 0.0f)
            output.push_back(p);
        prev = p;
        sPrev = s;
    }
    return kPolygonClipped;
}

void ClipPolygonByPlanes(dynamic_array<Vector3f>& polygon, const Plane* planes, int planeCount, dynamic_array<Vector3f>& scratch)
{
    for (int i = 0; i < planeCount; ++i)
    {
        const PolygonClipResult result = ClipPolygonByPlane(planes[i], polygon, scratch);
        if (result == kPolygonClipped)
            polygon.swap(scratch);
        else if (result == kPolygonOutside)
        {
            polygon.clear();
            return;
        }
    }
}
