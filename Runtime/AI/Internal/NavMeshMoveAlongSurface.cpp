/*
 * Moves a point towards an end position without leaving the polygons the filter lets through. A
 * breadth-first search spreads from the start polygon across edges near the move, keeping parents
 * and closed marks in the query's tiny node pool, which each search clears first. It stops at a
 * polygon that holds the end; failing that, the result is the closest point on the edges that led
 * no further. Parent links then give the polygons from the start to the result.
 */
#include "Runtime/AI/Internal/NavMeshQuery.h"

#include "Runtime/AI/Internal/NavMeshGeometry.h"

#include <cfloat>

namespace
{
const int kMoveQueueSize = 48;
const int kMoveNeighboursPerEdge = 4;
}

NavMeshStatus NavMeshQuery::MoveAlongSurface(NavMeshPolyRef startRef, const Vector3f& startPos, const Vector3f& endPos,
                                             const NavMeshQueryFilter* filter, Vector3f* resultPos, NavMeshPolyRef* visited,
                                             int* visitedCount, int maxVisited)
{
    // Zeroed ahead of the checks, so a refused call reports no polygons; resultPos stays unwritten
    // then.
    if (visitedCount != nullptr)
        *visitedCount = 0;
    if (filter == nullptr || resultPos == nullptr || m_NavMesh == nullptr || m_TinyNodePool.GetMaxNodes() == 0 || !m_NavMesh->IsValidPolyRef(startRef) ||
        DecodePolyIdType(startRef) != kPolyTypeGround)
        return kNavMeshFailure | kNavMeshInvalidParam;
    if (!filter->PassFilter(m_NavMesh->GetPolyFlags(startRef)))
        return kNavMeshFailure;

    m_TinyNodePool.Clear();
    NavMeshNode* start = m_TinyNodePool.GetNode(startRef);
    start->cost = 0.0f;
    start->total = 0.0f;
    start->id = startRef;
    // Closed when queued, as neighbours are below, so a polygon enters the queue only once. Parent
    // bits of 0 end the walk back.
    start->parentAndFlags = kNavMeshNodeClosed;
    NavMeshNode* queue[kMoveQueueSize];
    int head = 0, size = 0;
    queue[(head + size++) % kMoveQueueSize] = start;

    Vector3f bestPos = startPos;
    float bestDistance = FLT_MAX;
    NavMeshNode* bestNode = nullptr;
    const Vector3f searchCentre = Lerp(startPos, endPos, 0.5f);
    // The move is the circle's diameter: from x 0 to x 4 the centre is 2 and the radius 2.001. The
    // 0.001 keeps a move of no length from having radius 0.
    const float searchRadius = Magnitude(endPos - startPos) * 0.5f + 0.001f;
    const float searchRadiusSqr = searchRadius * searchRadius;

    while (size > 0)
    {
        NavMeshNode* node = queue[head];
        head = (head + 1) % kMoveQueueSize;
        --size;
        Vector3f verts[kNavMeshVertsPerPoly];
        NavMeshPolyRef neighbours[kNavMeshVertsPerPoly * kMoveNeighboursPerEdge];
        const int vertCount = m_NavMesh->GetPolyGeometry(node->id, verts, neighbours, kMoveNeighboursPerEdge);
        if (vertCount == 0)
            continue;
        if (PointInConvexPolygon2D(endPos, verts, vertCount))
        {
            bestNode = node;
            bestPos = endPos;
            break;
        }
        for (int i = 0, j = vertCount - 1; i < vertCount; j = i++)
        {
            int passable = 0;
            for (int k = 0; k < kMoveNeighboursPerEdge; ++k)
            {
                const NavMeshPolyRef ref = neighbours[j * kMoveNeighboursPerEdge + k];
                if (ref == 0)
                    continue;
                NavMeshNode* neighbour = m_TinyNodePool.GetNode(ref);
                float t = 0.0f;
                if (neighbour == nullptr || (neighbour->parentAndFlags & kNavMeshNodeClosed) != 0 ||
                    !filter->PassFilter(m_NavMesh->GetPolyFlags(ref)) ||
                    DistancePtSegSqr2D(searchCentre, verts[j], verts[i], &t) > searchRadiusSqr)
                    continue;
                ++passable;
                // With 48 waiting, the neighbour is not queued but stays open, so a later polygon
                // can still reach it.
                if (size < kMoveQueueSize)
                {
                    neighbour->id = ref;
                    neighbour->parentAndFlags = m_TinyNodePool.GetNodeIndex(node) | kNavMeshNodeClosed;
                    queue[(head + size++) % kMoveQueueSize] = neighbour;
                }
            }
            // No neighbour was counted: there is none, or each is filtered out, closed, too far or
            // without a node. The edge then offers its point nearest the end; a tie keeps the
            // earlier one.
            if (passable == 0)
            {
                float t = 0.0f;
                const float d = DistancePtSegSqr2D(endPos, verts[j], verts[i], &t);
                if (d < bestDistance)
                {
                    bestDistance = d;
                    bestPos = Lerp(verts[j], verts[i], t);
                    bestNode = node;
                }
            }
        }
    }

    NavMeshStatus status = kNavMeshSuccess;
    int count = 0;
    if (bestNode != nullptr)
    {
        // The chain runs from the best node back to the start, through at most the pool's nodes.
        const NavMeshNode* chain[kTinyNodePoolSize];
        int length = 0;
        for (const NavMeshNode* n = bestNode; n != nullptr && length < kTinyNodePoolSize;
             n = m_TinyNodePool.GetNodeAtIndex(n->parentAndFlags & kNavMeshNodeParentMask))
            chain[length++] = n;
        for (int i = length - 1; i >= 0 && visited != nullptr; --i)
        {
            // Filled from the start onwards, so a short buffer loses the last polygons; the call
            // still succeeds, with the extra bit set.
            if (count == maxVisited)
            {
                status |= kNavMeshBufferTooSmall;
                break;
            }
            visited[count++] = chain[i]->id;
        }
    }
    *resultPos = bestPos;
    if (visitedCount != nullptr)
        *visitedCount = count;
    return status;
}
