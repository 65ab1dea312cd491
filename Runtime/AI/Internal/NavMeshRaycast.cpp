#include "Runtime/AI/Internal/NavMeshQuery.h"

#include "Runtime/AI/Internal/NavMeshGeometry.h"

#include <cmath>
#include <utility>

namespace
{
// Whether a link over the exit edge a-b covers the point where the ray leaves: links inside a
// tile and whole-edge links always do; a partial link across tiles when the exit point's
// coordinate along the border lies in the linked part, ends included.
bool LinkCoversExit(const NavMeshLink& link, const Vector3f& a, const Vector3f& b, const Vector3f& exit)
{
    if (link.side == kNavMeshLinkInternal || (link.bmin == 0 && link.bmax == 255))
        return true;
    int axis = -1;
    if (link.side == 0 || link.side == 4)
        axis = 2;
    else if (link.side == 2 || link.side == 6)
        axis = 0;
    if (axis < 0)
        return false;
    const float s = 1.0f / 255.0f;
    float lmin = a[axis] + (b[axis] - a[axis]) * (link.bmin * s);
    float lmax = a[axis] + (b[axis] - a[axis]) * (link.bmax * s);
    if (lmin > lmax)
        std::swap(lmin, lmax);
    return exit[axis] >= lmin && exit[axis] <= lmax;
}
}

NavMeshStatus NavMeshQuery::Raycast(NavMeshPolyRef startRef, const Vector3f& startPos, const Vector3f& endPos,
                                    const NavMeshQueryFilter* filter, NavMeshRaycastHit* hit, NavMeshPolyRef* path, int* pathCount,
                                    int maxPath) const
{
    if (pathCount != nullptr)
        *pathCount = 0;
    if (hit == nullptr)
        return kNavMeshFailure | kNavMeshInvalidParam;
    *hit = NavMeshRaycastHit{0.0f, Vector2f(0.0f, 0.0f), 0.0f, 0, 0};
    if (filter == nullptr || m_NavMesh == nullptr || !m_NavMesh->IsValidPolyRef(startRef) ||
        DecodePolyIdType(startRef) != kPolyTypeGround)
        return kNavMeshFailure | kNavMeshInvalidParam;

    NavMeshStatus status = kNavMeshSuccess;
    NavMeshPolyRef current = startRef, last = 0, next = 0;
    float reached = 0.0f, costSum = 0.0f;
    int count = 0;
    // A segment crosses a convex polygon once: a walk longer than the store's polygons is going
    // round the links of a damaged tile.
    for (int visited = 0;; ++visited)
    {
        if (visited > m_NavMesh->GetPolyCount())
            return kNavMeshFailure | kNavMeshInvalidParam;
        Vector3f verts[kNavMeshVertsPerPoly];
        const int vertCount = m_NavMesh->GetPolyGeometry(current, verts, nullptr, 0);
        if (vertCount == 0)
            break;
        float tmin = 0.0f, tmax = 0.0f;
        int entryEdge = -1, exitEdge = -1;
        // A segment that misses the polygon gets no farther, whether or not an exit edge was seen.
        if (!IntersectSegmentPoly2D(startPos, endPos, verts, vertCount, &tmin, &tmax, &entryEdge, &exitEdge))
            break;
        if (tmax > reached)
        {
            costSum += filter->GetAreaCost(int(m_NavMesh->GetPolyArea(current))) * (tmax - reached);
            reached = tmax;
        }
        if (path != nullptr && count < maxPath)
            path[count++] = current;
        else if (path != nullptr)
            status |= kNavMeshBufferTooSmall;
        last = next = current;
        if (exitEdge == -1)
        {
            reached = 1.0f;
            break;
        }

        const Vector3f& a = verts[exitEdge];
        const Vector3f& b = verts[(exitEdge + 1) % vertCount];
        const Vector3f exit = Lerp(startPos, endPos, tmax);
        NavMeshPolyRef linked = 0;
        for (const NavMeshLink* link = m_NavMesh->GetFirstLink(current); link != nullptr && linked == 0; link = m_NavMesh->GetLink(link->next))
            if (link->edge == exitEdge && link->ref != 0 && DecodePolyIdType(link->ref) == kPolyTypeGround && LinkCoversExit(*link, a, b, exit))
                linked = link->ref;
        if (linked == 0 || !filter->PassFilter(m_NavMesh->GetPolyFlags(linked)))
        {
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float length = std::sqrt(dx * dx + dz * dz);
            if (length > 0.0f)
                hit->hitNormal = Vector2f(dz / length, -dx / length);
            next = linked;
            break;
        }
        current = linked;
    }
    hit->t = reached;
    hit->pathCost = Magnitude(endPos - startPos) * costSum;
    hit->lastPolyRef = last;
    hit->nextPolyRef = next;
    if (pathCount != nullptr)
        *pathCount = count;
    return status;
}
