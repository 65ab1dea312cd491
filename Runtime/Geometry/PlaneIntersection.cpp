/*
 * Tests boxes, spheres and points against sets of planes by looking for one plane that has the
 * whole shape behind it. The scalar box tests share one per-plane check and differ in how they
 * choose planes, by count or by mask. The four-wide tests apply the same comparison to a layout
 * that TransposePlanesForSimd has to build first. With no planes to test, the box and sphere tests
 * return true.
 */
#include "Runtime/Geometry/PlaneIntersection.h"

#include <cmath>

#include <emmintrin.h>

namespace
{
// The box lies entirely behind the plane: its projected radius does not reach the plane.
inline bool IsAABBBehindPlane(const AABB& box, const Plane& plane)
{
    // The radius is the farthest the box reaches along the normal from its centre. For the plane
    // (-1, 0, 0) with distance 1, a box at x = 1.3 with extent 0.25 gives 0.25 - 0.3 < 0 and is
    // behind; at x = 1.25 the sum is 0 and it passes. Both terms scale with the normal, so it need
    // not be unit length.
    const Vector3f& n = plane.m_Normal;
    const float radius = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
    const float distance = Dot(n, box.m_Center) + plane.m_Distance;
    return radius + distance < 0.0f;
}

// Four-wide signed distances dot(n, p) + d of one group of transposed planes.
inline __m128 GroupDistances(const float* group, __m128 px, __m128 py, __m128 pz)
{
    const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(group), px), _mm_mul_ps(_mm_loadu_ps(group + 4), py)),
                                  _mm_mul_ps(_mm_loadu_ps(group + 8), pz));
    return _mm_add_ps(dot, _mm_loadu_ps(group + 12));
}
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (IsAABBBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t planeMask)
{
    // Bits walk upward while they do not exceed the mask; bit 31 would wrap the walk, so it stops at 30.
    for (int plane = 0; plane < kMaxMaskedPlanes; ++plane)
    {
        const uint32_t bit = 1u << plane;
        if (bit > planeMask)
            break;
        // A plane is read only when its bit is set, so the array need reach no further than the
        // highest selected plane below bit 31.
        if ((planeMask & bit) && IsAABBBehindPlane(box, planes[plane]))
            return false;
    }
    return true;
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    // Scripts pass their array's length, which a 31-bit plane mask cannot hold: walk by count.
    return IntersectAABBPlaneBounds(box, planes, count);
}

bool IntersectAABBPlaneBoundsSimd(const AABB& box, const float* transposedPlanes, int paddedCount)
{
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    // Clears the sign bit of each lane, the four-wide form of fabs.
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (int i = 0; i + 4 <= paddedCount; i += 4)
    {
        const float* group = transposedPlanes + i * 4;
        const __m128 radius = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_and_ps(_mm_loadu_ps(group), absMask), ex),
                                                    _mm_mul_ps(_mm_and_ps(_mm_loadu_ps(group + 4), absMask), ey)),
                                         _mm_mul_ps(_mm_and_ps(_mm_loadu_ps(group + 8), absMask), ez));
        const __m128 distance = GroupDistances(group, cx, cy, cz);
        // One lane behind its plane rejects the box. Padding lanes repeat a real plane, so they
        // cannot change the answer.
        if (_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(radius, distance), _mm_setzero_ps())) != 0)
            return false;
    }
    return true;
}

bool IntersectSpherePlaneBoundsSimd(const Sphere& sphere, const float* transposedPlanes, int paddedCount)
{
    const __m128 cx = _mm_set1_ps(sphere.m_Center.x), cy = _mm_set1_ps(sphere.m_Center.y), cz = _mm_set1_ps(sphere.m_Center.z);
    // The radius is not scaled by the normal's length, so here, unlike in the box test, it is a
    // true distance only for unit normals.
    const __m128 negativeRadius = _mm_set1_ps(-sphere.m_Radius);
    for (int i = 0; i + 4 <= paddedCount; i += 4)
    {
        const __m128 distance = GroupDistances(transposedPlanes + i * 4, cx, cy, cz);
        if (_mm_movemask_ps(_mm_cmplt_ps(distance, negativeRadius)) != 0)
            return false;
    }
    return true;
}

int TransposePlanesForSimd(const Plane* planes, int count, float* out)
{
    if (count <= 0)
        return 0;
    // Rounds up to a multiple of four: 5 gives 8, and 4 stays 4.
    const int padded = (count + 3) & ~3;
    for (int i = 0; i < padded; ++i)
    {
        const Plane& plane = planes[i < count ? i : count - 1];
        // Plane 5 goes to group 1, lane 1, so its x lands at out[17] and its y, z and distance at
        // 21, 25 and 29.
        float* group = out + (i / 4) * 16 + (i % 4);
        group[0] = plane.m_Normal.x;
        group[4] = plane.m_Normal.y;
        group[8] = plane.m_Normal.z;
        group[12] = plane.m_Distance;
    }
    return padded;
}

float PointDistanceToFrustum(const Vector3f& p, const Plane* planes, int count)
{
    // Negative infinity marks that no plane had the point behind it. Among negative distances the
    // largest is the nearest, so -2 replaces -3 and the result is 2.
    float best = -Vector3f::infinity;
    for (int i = 0; i < count; ++i)
    {
        const float s = planes[i].GetDistanceToPoint(p);
        if (s < 0.0f && s > best)
            best = s;
    }
    return best == -Vector3f::infinity ? 0.0f : -best;
}
