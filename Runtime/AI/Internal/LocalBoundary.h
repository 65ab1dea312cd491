#pragma once

#include "Runtime/AI/Internal/NavMeshTypes.h"
#include "Runtime/Math/Vector3.h"

class NavMeshQuery;
class NavMeshQueryFilter;

// The wall segments of the mesh nearest an agent, at most 8, nearest first: what avoidance and
// steering keep clear of. Rebuilt only when the agent has moved away from where it was built.
class LocalBoundary
{
public:
    static constexpr int kMaxSegments = 8;

    struct Segment
    {
        Vector3f start;
        Vector3f end;
        float distanceSqr;                      // horizontal, from the centre
    };

    LocalBoundary();

    void Reset();                               // centre FLT_MAX, no segment
    // Walls of the polygons within range of position around polygon (none for polygon 0): edges
    // with no polygon beyond or one whose area is not in the filter's area mask.
    void Update(NavMeshPolyRef polygon, const Vector3f& position, float range, NavMeshQuery& query, const NavMeshQueryFilter& filter);

    const Vector3f& GetCentre() const           { return m_Centre; }
    int GetSegmentCount() const                 { return m_SegmentCount; }
    const Segment& GetSegment(int i) const      { return m_Segments[i]; }

private:
    void AddSegment(float distanceSqr, const Vector3f& start, const Vector3f& end);

    Vector3f m_Centre;
    Segment m_Segments[kMaxSegments];
    int m_SegmentCount;
};
