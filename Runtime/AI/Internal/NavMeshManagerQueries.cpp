// The navigation manager's queries of the loaded mesh for scripts and components, and its
// operations on off-mesh connections. Main thread.

#include "Runtime/AI/HeightMeshQuery.h"
#include "Runtime/AI/Internal/Components/NavMeshQueryRecords.h"
#include "Runtime/AI/Internal/CrowdManager.h"
#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"

#include <cmath>

namespace
{
// Point queries share one course: empty the result, snap the point to the nearest polygon the
// filter allows, ask the mesh query, then refine the height with the height query. Paths take two
// calls: CalculatePolygonPath stores the polygons and the snapped end points, and
// CalculatePathCorners later turns these into corners. The off-mesh operations pass a connection's
// reference on to the tile store. The query objects exist together while data is loaded, so one
// null check covers them.
const int kPathIterations = 65535;

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The area as a mask with one bit: area 3 gives 8. A reference of 0 or one no longer valid gives
// 0. The AND keeps the shift below 32.
uint32_t AreaBit(const NavMesh& mesh, NavMeshPolyRef ref)
{
    return ref != 0 && mesh.IsValidPolyRef(ref) ? 1u << (mesh.GetPolyArea(ref) & (kNavMeshAreaCount - 1)) : 0u;
}
}

// True means that something blocked the ray. A clear ray returns false but still fills the hit
// with the point reached, while a failure returns false with the hit empty.
bool NavMeshManager::Raycast(NavMeshQueryHit& hit, const Vector3f& source, const Vector3f& target, const NavMeshQueryFilter& filter) const
{
    hit.SetEmpty();
    if (m_NavMeshQuery == nullptr)
        return false;
    NavMeshPolyRef start = 0;
    Vector3f nearest;
    m_NavMeshQuery->FindNearestPoly(source, m_QueryExtents, &filter, &start, &nearest);
    if (start == 0)
        return false;
    NavMeshRaycastHit ray;
    if (NavMeshStatusFailed(m_NavMeshQuery->Raycast(start, nearest, target, &filter, &ray, nullptr, nullptr, 0)))
        return false;
    // A straight step along the ray: t 0.25 from x 0 to x 8 stops at x 2. The line can pass above
    // or below the surface between its ends, so the height is then taken from the last polygon and
    // refined by the height query.
    Vector3f point = nearest + (target - nearest) * ray.t;
    float height;
    if (NavMeshStatusSucceeded(m_NavMeshQuery->GetPolyHeight(ray.lastPolyRef, point, &height)))
        point.y = height;
    m_HeightMeshQuery->GetHeight(point);
    hit.position = point;
    // The ray's normal is two-dimensional; its y is the world's z.
    hit.normal = Vector3f(ray.hitNormal.x, 0.0f, ray.hitNormal.y);
    // Measured from the caller's source, not from the snapped start, so the snapping offset is
    // part of it.
    hit.distance = Magnitude(point - source);
    // The area of the polygon the ray would have entered next, or 0 when there is none.
    hit.mask = int32_t(AreaBit(*m_NavMesh, ray.nextPolyRef));
    hit.hit = ray.t < 1.0f ? 1 : 0;
    return ray.t < 1.0f;
}

bool NavMeshManager::DistanceToEdge(NavMeshQueryHit& hit, const Vector3f& position, const NavMeshQueryFilter& filter) const
{
    hit.SetEmpty();
    if (m_NavMeshQuery == nullptr)
        return false;
    NavMeshPolyRef start = 0;
    Vector3f nearest;
    m_NavMeshQuery->FindNearestPoly(position, m_QueryExtents, &filter, &start, &nearest);
    if (start == 0)
        return false;
    uint32_t flags = 0;
    // The search starts from the snapped point, so the distance counts from the mesh and not from
    // the caller's position. It writes straight into the hit, which is why a failure has to empty
    // it again.
    if (NavMeshStatusFailed(m_NavMeshQuery->FindDistanceToWall(start, nearest, &filter, &hit.distance, &hit.position, &hit.normal, &flags)))
    {
        hit.SetEmpty();
        return false;
    }
    hit.mask = int32_t(flags);
    hit.hit = 1;
    return true;
}

bool NavMeshManager::SamplePosition(NavMeshQueryHit& hit, const Vector3f& position, const NavMeshQueryFilter& filter, float maxDistance) const
{
    hit.SetEmpty();
    if (m_NavMeshQuery == nullptr)
        return false;
    NavMeshPolyRef ref = 0;
    Vector3f nearest;
    // The search covers a box, whose corners lie farther away than maxDistance. With maxDistance
    // 2, a point offset by 1.5 in both x and z is inside the box but about 2.12 away, and the test
    // below rejects it.
    m_NavMeshQuery->FindNearestPoly(position, Vector3f(maxDistance, maxDistance, maxDistance), &filter, &ref, &nearest);
    if (ref == 0)
        return false;
    const float distance = Magnitude(nearest - position);
    // Written as a negation so that a NaN distance is refused too.
    if (!(distance <= maxDistance))
        return false;
    // The height is refined after the distance was taken, so hit.distance belongs to the polygon's
    // surface and can differ slightly from the distance to hit.position.
    m_HeightMeshQuery->GetHeight(nearest);
    hit.position = nearest;
    hit.normal = Vector3f(0.0f, 0.0f, 0.0f);
    hit.distance = distance;
    hit.mask = int32_t(AreaBit(*m_NavMesh, ref));
    hit.hit = 1;
    return true;
}

int NavMeshManager::CalculatePolygonPath(NavMeshPath& path, const Vector3f& source, const Vector3f& target, const NavMeshQueryFilter& filter) const
{
    if (m_NavMeshQuery == nullptr || !IsFinite(source) || !IsFinite(target))
        return 0;
    NavMeshPolyRef endRef = 0, startRef = 0;
    Vector3f endPoint, startPoint;
    m_NavMeshQuery->FindNearestPoly(target, m_QueryExtents, &filter, &endRef, &endPoint);
    m_NavMeshQuery->FindNearestPoly(source, m_QueryExtents, &filter, &startRef, &startPoint);
    if (endRef == 0 || startRef == 0)
        return 0;
    m_NavMeshQuery->InitSlicedFindPath(startRef, endRef, startPoint, endPoint, &filter);
    // The sliced search gets its whole iteration budget in this single call instead of being
    // spread over frames.
    m_NavMeshQuery->UpdateSlicedFindPath(kPathIterations, nullptr);
    int count = 0;
    NavMeshStatus status = m_NavMeshQuery->FinalizeSlicedFindPath(&count);
    // Rounds the count up to a whole number of units: with a unit of 32, 33 polygons would reserve
    // 64. A count of 0 rounds to 0, so the next line reserves one unit instead.
    const int capacity = (count + CrowdManager::kPathCapacityUnit - 1) / CrowdManager::kPathCapacityUnit * CrowdManager::kPathCapacityUnit;
    path.polygons.reserve(size_t(capacity > 0 ? capacity : CrowdManager::kPathCapacityUnit));
    // The array is opened to its full capacity for GetPath to write into and then cut to the
    // number written, which stays 0 when the search found nothing.
    path.polygons.resize_uninitialized(path.polygons.capacity());
    int written = 0;
    if (count > 0)
        m_NavMeshQuery->GetPath(path.polygons.data(), &written, int(path.polygons.size()));
    path.polygons.resize_uninitialized(size_t(written));
    path.stamp = int32_t(m_NavMesh->GetRevision());
    // The snapped points are kept, not the arguments, because CalculatePathCorners passes them on
    // together with the polygons they lie on.
    path.source = startPoint;
    path.target = endPoint;
    if (NavMeshStatusSucceeded(status) && written > 0)
    {
        if ((status & kNavMeshPartialResult) == 0)
        {
            path.status = kPathComplete;
            return written;
        }
        // The polygons stop short of the target, so the path's end becomes the point of the last
        // polygon closest to it. Without this the corners would aim at a point outside the
        // polygons.
        Vector3f reached;
        if (NavMeshStatusSucceeded(m_NavMeshQuery->ClosestPointOnPoly(path.polygons[size_t(written - 1)], endPoint, &reached)))
        {
            path.target = reached;
            path.status = kPathPartial;
            return written;
        }
    }
    // Reached by a failed search, an empty one, or a partial one whose end point could not be
    // found. The path has been overwritten by now, so callers must go by the status or the 0, not
    // by the polygons.
    path.status = kPathInvalid;
    return 0;
}

int NavMeshManager::CalculatePathCorners(Vector3f* corners, int maxCorners, const NavMeshPath& path) const
{
    // At least two corners are needed to hold a start and an end.
    if (m_NavMeshQuery == nullptr || corners == nullptr || maxCorners < 2 || path.polygons.empty())
        return 0;
    int count = 0;
    const NavMeshStatus status = m_NavMeshQuery->FindStraightPath(path.source, path.target, path.polygons.data(), int(path.polygons.size()),
                                                                  corners, nullptr, nullptr, &count, maxCorners);
    return NavMeshStatusFailed(status) ? 0 : count;
}

void NavMeshManager::Triangulate(NavMeshTriangulation& result) const
{
    result.areas.clear();
    result.indices.clear();
    result.vertices.clear();
    if (m_NavMesh == nullptr)
        return;
    for (int t = 0; t < m_NavMesh->GetTileCount(); ++t)
    {
        const NavMeshTile* tile = m_NavMesh->GetTile(t);
        // A tile slot without a header holds no tile.
        if (tile->header == nullptr)
            continue;
        const NavMeshPolyRef base = m_NavMesh->GetPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p)
        {
            const NavMeshPoly& poly = tile->polys[p];
            // Fewer than three vertices make no triangle.
            if (poly.vertCount <= 2)
                continue;
            const NavMeshPolyRef ref = base | NavMeshPolyRef(p);
            // Each polygon adds its own copies of its vertices, so its indices count from here and
            // neighbours share none.
            const int first = int(result.vertices.size());
            for (int v = 0; v < poly.vertCount; ++v)
            {
                Vector3f vertex = tile->verts[poly.verts[v]];
                float height;
                if (m_NavMeshQuery != nullptr && NavMeshStatusSucceeded(m_NavMeshQuery->GetPolyHeight(ref, vertex, &height)))
                    vertex.y = height;
                result.vertices.push_back(vertex);
            }
            // Cuts the polygon into a fan around its first vertex: four vertices starting at 10
            // give 10, 11, 12 and 10, 12, 13. Each triangle adds one area, so there are three
            // indices to an area.
            for (int k = 2; k < poly.vertCount; ++k)
            {
                result.indices.push_back(first);
                result.indices.push_back(first + k - 1);
                result.indices.push_back(first + k);
                result.areas.push_back(poly.area);
            }
        }
    }
}

NavMeshPolyRef NavMeshManager::AddOffMeshLink(const Vector3f& start, const Vector3f& end, int ownerInstanceID, bool bidirectional,
                                              unsigned char area)
{
    // A connection's flag is 1 shifted by its area and its cost one of the 32 of the filters.
    if (m_NavMesh == nullptr || area >= kNavMeshAreaCount)
        return 0;
    // The owner's ID is stored as the connection's user ID, by which UpdateOffMeshLinks finds the
    // component again; a negative ID survives the casts, -12 being stored as 4294967284. The flag
    // is not 0 for any accepted area, so a new link starts out active.
    const OffMeshConnectionParams params = {start, end, m_NavMeshParams.walkableRadius, -1.0f, uint8_t(bidirectional ? 1 : 0),
                                            1u << area, area, 0, uint32_t(ownerInstanceID)};
    return m_NavMesh->AddOffMeshConnection(params);
}

void NavMeshManager::RemoveOffMeshLink(NavMeshPolyRef ref)
{
    if (m_NavMesh != nullptr)
        m_NavMesh->RemoveOffMeshConnection(ref);
}

void NavMeshManager::SetOffMeshLinkCostModifier(NavMeshPolyRef ref, float cost)
{
    if (m_NavMesh != nullptr)
        m_NavMesh->SetOffMeshConnectionCostModifier(ref, cost);
}

void NavMeshManager::SetOffMeshLinkActivated(NavMeshPolyRef ref, bool activated)
{
    if (m_NavMesh == nullptr)
        return;
    const OffMeshConnection* connection = m_NavMesh->GetOffMeshConnectionByRef(ref);
    if (connection == nullptr)
        return;
    // Flags of 0 are what inactive means here. Repeating a call changes nothing, as the flags are
    // written just when the state differs.
    const bool active = connection->flags != 0;
    if (active && !activated)
        m_NavMesh->SetOffMeshConnectionFlags(ref, 0);
    else if (!active && activated)
        m_NavMesh->SetOffMeshConnectionFlags(ref, 1u << (connection->area & (kNavMeshAreaCount - 1)));
}

bool NavMeshManager::GetOffMeshLinkEndPoints(NavMeshPolyRef ref, Vector3f& start, Vector3f& end, float& radius) const
{
    const OffMeshConnection* connection = m_NavMesh != nullptr ? m_NavMesh->GetOffMeshConnectionByRef(ref) : nullptr;
    // On failure the three outputs keep what the caller had in them.
    if (connection == nullptr)
        return false;
    start = connection->endPoints[0].pos;
    end = connection->endPoints[1].pos;
    radius = connection->radius;
    return true;
}

bool NavMeshManager::IsOffMeshLinkOccupied(NavMeshPolyRef ref) const
{
    // The crowd answers this, not the mesh, so without a crowd no link counts as occupied.
    return m_CrowdManager != nullptr && m_CrowdManager->IsOffMeshLinkOccupied(ref);
}
