#include "Runtime/AI/Internal/NavMeshQuery.h"

#include "Runtime/AI/Internal/NavMeshGeometry.h"

namespace
{
// Keeps the first polygon passing the filter whose closest point is nearest to the centre.
class NearestOnSurfaceCollector : public NavMeshPolyCollector
{
public:
    NearestOnSurfaceCollector(const NavMeshQuery& query, const NavMeshQueryFilter& filter, const Vector3f& centre)
        : m_Query(query), m_Filter(filter), m_Keeper(centre, Vector3f::zero)
    {
    }

    void Process(const NavMeshTile*, const NavMeshPolyRef* refs, const NavMeshPoly* const* polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            Vector3f point;
            if (m_Filter.PassFilter(polys[i]->flags) && !NavMeshStatusFailed(m_Query.ClosestPointOnPoly(refs[i], m_Keeper.GetTarget(), &point)))
                m_Keeper.Offer(refs[i], point);
        }
    }

    const NearestPolyKeeper& GetKeeper() const { return m_Keeper; }

private:
    const NavMeshQuery& m_Query;
    const NavMeshQueryFilter& m_Filter;
    NearestPolyKeeper m_Keeper;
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
    *nearestRef = collector.GetKeeper().GetRef();
    if (nearestPoint != nullptr)
        *nearestPoint = collector.GetKeeper().GetNearest();
    return status;
}
