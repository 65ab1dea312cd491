#include "Runtime/AI/Internal/NavMeshQuery.h"

#include <cfloat>

namespace
{
// Keeps the first polygon whose closest point is nearest to the centre.
class NearestOnSurfaceCollector : public NavMeshPolyCollector
{
public:
    NearestOnSurfaceCollector(const NavMeshQuery& query, const NavMeshQueryFilter& filter, const Vector3f& centre)
        : m_Query(query), m_Filter(filter), m_Centre(centre), m_BestDistance(FLT_MAX), m_BestRef(0),
          m_BestPoint(Vector3f::zero)
    {
    }

    void Process(const NavMeshTile*, const NavMeshPolyRef* refs, const NavMeshPoly* const* polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            if (!m_Filter.PassFilter(polys[i]->flags))
                continue;
            Vector3f point;
            if (NavMeshStatusFailed(m_Query.ClosestPointOnPoly(refs[i], m_Centre, &point)))
                continue;
            const float d = SqrMagnitude(point - m_Centre);
            if (d < m_BestDistance)
            {
                m_BestDistance = d;
                m_BestRef = refs[i];
                m_BestPoint = point;
            }
        }
    }

    NavMeshPolyRef GetBestRef() const { return m_BestRef; }
    const Vector3f& GetBestPoint() const { return m_BestPoint; }

private:
    const NavMeshQuery& m_Query;
    const NavMeshQueryFilter& m_Filter;
    Vector3f m_Centre;
    float m_BestDistance;
    NavMeshPolyRef m_BestRef;
    Vector3f m_BestPoint;
};
}

NavMeshStatus NavMeshQuery::FindNearestPoly(const Vector3f& centre, const Vector3f& extents, const NavMeshQueryFilter* filter,
                                            NavMeshPolyRef* nearestRef, Vector3f* nearestPoint) const
{
    *nearestRef = 0;
    if (nearestPoint != nullptr)
        *nearestPoint = Vector3f::zero;
    if (filter == nullptr || m_NavMesh == nullptr)
        return kNavMeshFailure | kNavMeshInvalidParam;
    NearestOnSurfaceCollector collector(*this, *filter, centre);
    const NavMeshStatus status = m_NavMesh->QueryPolygons(centre, extents, collector);
    if (NavMeshStatusFailed(status))
        return status;
    *nearestRef = collector.GetBestRef();
    if (nearestPoint != nullptr)
        *nearestPoint = collector.GetBestPoint();
    return status;
}
