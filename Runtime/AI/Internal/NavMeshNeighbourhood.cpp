#include "Runtime/AI/Internal/NavMeshQuery.h"

#include "Runtime/AI/Internal/NavMeshGeometry.h"

namespace
{
const int kNeighbourhoodQueueSize = 48;

bool HasLinkTo(const NavMesh& mesh, NavMeshPolyRef from, NavMeshPolyRef to)
{
    for (const NavMeshLink* link = mesh.GetFirstLink(from); link != nullptr; link = mesh.GetLink(link->next))
        if (link->ref == to)
            return true;
    return false;
}
}

NavMeshStatus NavMeshQuery::FindLocalNeighbourhood(NavMeshPolyRef startRef, const Vector3f& centre, float radius,
                                                   const NavMeshQueryFilter* filter, NavMeshPolyRef* resultRefs,
                                                   NavMeshPolyRef* resultParents, int* resultCount, int maxResult)
{
    *resultCount = 0;
    if (filter == nullptr || (resultRefs == nullptr && maxResult > 0) || m_NavMesh == nullptr || m_TinyNodePool.GetMaxNodes() == 0 || !m_NavMesh->IsValidPolyRef(startRef) ||
        DecodePolyIdType(startRef) != kPolyTypeGround)
        return kNavMeshFailure | kNavMeshInvalidParam;
    if (maxResult <= 0)
        return kNavMeshSuccess | kNavMeshBufferTooSmall;
    m_TinyNodePool.Clear();
    NavMeshNode* start = m_TinyNodePool.GetNode(startRef);
    start->id = startRef;
    start->parentAndFlags = kNavMeshNodeClosed;
    NavMeshNode* queue[kNeighbourhoodQueueSize];
    int head = 0, size = 0;
    queue[size++] = start;
    NavMeshStatus status = kNavMeshSuccess;
    int count = 0;
    resultRefs[count] = startRef;
    if (resultParents != nullptr)
        resultParents[count] = 0;
    ++count;

    const float radiusSqr = radius * radius;
    while (size > 0)
    {
        NavMeshNode* node = queue[head];
        head = (head + 1) % kNeighbourhoodQueueSize;
        --size;
        const NavMeshPolyRef current = node->id;
        for (const NavMeshLink* link = m_NavMesh->GetFirstLink(current); link != nullptr; link = m_NavMesh->GetLink(link->next))
        {
            const NavMeshPolyRef ref = link->ref;
            if (ref == 0 || DecodePolyIdType(ref) != kPolyTypeGround)
                continue;
            NavMeshNode* neighbour = m_TinyNodePool.GetNode(ref);
            if (neighbour == nullptr || (neighbour->parentAndFlags & kNavMeshNodeClosed) != 0 ||
                !filter->PassFilter(m_NavMesh->GetPolyFlags(ref)))
                continue;
            Vector3f left, right;
            if (NavMeshStatusFailed(GetPortalPoints(current, ref, &left, &right)))
                continue;
            float t = 0.0f;
            if (DistancePtSegSqr2D(centre, left, right, &t) > radiusSqr)
                continue;
            neighbour->id = ref;
            neighbour->parentAndFlags = m_TinyNodePool.GetNodeIndex(node) | kNavMeshNodeClosed;

            // Polygons reached another way may lie on top of this one (a bridge over a floor):
            // keep the first found.
            Vector3f verts[kNavMeshVertsPerPoly];
            const int vertCount = m_NavMesh->GetPolyGeometry(ref, verts, nullptr, 0);
            bool overlap = false;
            for (int i = 0; i < count && !overlap; ++i)
            {
                if (HasLinkTo(*m_NavMesh, current, resultRefs[i]))
                    continue;
                Vector3f past[kNavMeshVertsPerPoly];
                const int pastCount = m_NavMesh->GetPolyGeometry(resultRefs[i], past, nullptr, 0);
                overlap = OverlapPolyPoly2D(verts, vertCount, past, pastCount);
            }
            if (overlap)
                continue;
            if (count < maxResult)
            {
                resultRefs[count] = ref;
                if (resultParents != nullptr)
                    resultParents[count] = current;
                ++count;
            }
            else
                status |= kNavMeshBufferTooSmall;
            if (size < kNeighbourhoodQueueSize)
                queue[(head + size++) % kNeighbourhoodQueueSize] = neighbour;
        }
    }
    *resultCount = count;
    return status;
}
