/*
 * Rebuilds the sorted wall list from a mesh query: Update gathers polygons around the position,
 * asks the query for the wall segments of each, and passes those in range to AddSegment.
 * AddSegment keeps the array ordered and bounded as it goes, so no sort follows.
 */
#include "Runtime/AI/Internal/LocalBoundary.h"

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"

#include <cfloat>

namespace
{
const int kMaxLocalPolygons = 16;
const int kMaxPolygonSegments = 18;
}

LocalBoundary::LocalBoundary()
{
    Reset();
}

void LocalBoundary::Reset()
{
    m_Centre = Vector3f(FLT_MAX, FLT_MAX, FLT_MAX);
    m_SegmentCount = 0;
}

// Insertion into a list sorted by rising distance. With 1, 4, 9 stored, a new 4 stops at index 1,
// ahead of its equal. In a full list the farthest entry is overwritten, and a segment farther than
// all eight is dropped.
void LocalBoundary::AddSegment(float distanceSqr, const Vector3f& start, const Vector3f& end)
{
    int at = 0;
    while (at < m_SegmentCount && m_Segments[at].distanceSqr < distanceSqr)
        ++at;
    if (at >= kMaxSegments)
        return;
    const int last = m_SegmentCount < kMaxSegments ? m_SegmentCount : kMaxSegments - 1;
    for (int i = last; i > at; --i)
        m_Segments[i] = m_Segments[i - 1];
    m_Segments[at] = Segment{start, end, distanceSqr};
    if (m_SegmentCount < kMaxSegments)
        ++m_SegmentCount;
}

void LocalBoundary::Update(NavMeshPolyRef polygon, const Vector3f& position, float range, NavMeshQuery& query,
                           const NavMeshQueryFilter& filter)
{
    if (polygon == 0)
    {
        Reset();
        return;
    }
    m_Centre = position;
    m_SegmentCount = 0;
    NavMeshPolyRef polygons[kMaxLocalPolygons];
    int polygonCount = 0;
    query.FindLocalNeighbourhood(polygon, position, range, &filter, polygons, nullptr, &polygonCount, kMaxLocalPolygons);
    const NavMesh* mesh = query.GetAttachedNavMesh();
    const float rangeSqr = range * range;
    for (int p = 0; p < polygonCount; ++p)
    {
        // Two points per segment: segment s runs from entry s * 2 to s * 2 + 1.
        Vector3f segments[kMaxPolygonSegments * 2];
        NavMeshPolyRef beyond[kMaxPolygonSegments];
        int segmentCount = 0;
        query.GetPolyWallSegments(polygons[p], &filter, segments, beyond, &segmentCount, kMaxPolygonSegments);
        for (int s = 0; s < segmentCount; ++s)
        {
            // A polygon beyond the edge still counts as a wall when the filter excludes its area.
            const bool wall = beyond[s] == 0 || ((1u << mesh->GetPolyArea(beyond[s])) & filter.GetIncludeFlags()) == 0;
            if (!wall)
                continue;
            float t = 0.0f;
            const float distanceSqr = DistancePtSegSqr2D(position, segments[s * 2], segments[s * 2 + 1], &t);
            if (distanceSqr <= rangeSqr)
                AddSegment(distanceSqr, segments[s * 2], segments[s * 2 + 1]);
        }
    }
}
