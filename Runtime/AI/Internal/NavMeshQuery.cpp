/*
 * Answers questions about a navigation mesh: an A* search over polygons that can be spread across
 * several calls, plus the surface points, heights and portals it needs. After Init, a search runs
 * through InitSlicedFindPath, UpdateSlicedFindPath until it stops reporting progress, one of the
 * two finalize calls, then GetPath. All of them share m_Query, and the search nodes live in
 * m_NodePool with parent links stored as pool indices. Finalizing turns those links around so that
 * GetPath can copy polygons from start to end, after which the state is cleared.
 */
#include "Runtime/AI/Internal/NavMeshQuery.h"

#include "Runtime/AI/Internal/NavMeshGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The estimate is plain distance times this, so 10 units count as 9.99. Area costs are not in it,
// so costs below 1 can make the estimate larger than the real remaining cost.
const float kHeuristicScale = 0.999f;
// Counts the edges crossed by a ray from p towards +x, in x-z only; an odd count means inside. For
// the square 0..2 and p (1, 1) only the edge at x = 2 toggles the result.
bool PointInPolygon2D(const Vector3f& p, const Vector3f* verts, int count)
{
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const Vector3f& vi = verts[i];
        const Vector3f& vj = verts[j];
        // The first test passes only edges whose ends lie on different sides of p.z, so the
        // divisor cannot be zero and a corner shared by two edges is not counted twice.
        if (((vi.z > p.z) != (vj.z > p.z)) && (p.x < (vj.x - vi.x) * (p.z - vi.z) / (vj.z - vi.z) + vi.x))
            inside = !inside;
    }
    return inside;
}

// Solves for p's weights in x-z, u towards c and v towards b, then blends the heights. With a (0,
// 0, 0), b (2, 0, 0), c (0, 4, 2) and p at x 0.5, z 1, u is 0.5, v is 0.25 and the height is 2.
// The height is written only on success.
bool HeightOnTriangle(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* height)
{
    const float e0x = c.x - a.x, e0z = c.z - a.z;
    const float e1x = b.x - a.x, e1z = b.z - a.z;
    const float e2x = p.x - a.x, e2z = p.z - a.z;
    const float d00 = e0x * e0x + e0z * e0z, d01 = e0x * e1x + e0z * e1z, d02 = e0x * e2x + e0z * e2z;
    const float d11 = e1x * e1x + e1z * e1z, d12 = e1x * e2x + e1z * e2z;
    const float denom = d00 * d11 - d01 * d01;
    // Zero when the triangle has no area seen from above, such as a vertical one; the caller then
    // tries the next triangle.
    if (denom == 0.0f)
        return false;
    const float u = (d11 * d02 - d01 * d12) / denom;
    const float v = (d00 * d12 - d01 * d02) / denom;
    // The small tolerance keeps a point on an edge shared by two triangles from being rejected by
    // both through rounding.
    if (u >= -0.0001f && v >= -0.0001f && u + v <= 1.0001f)
    {
        *height = a.y + (c.y - a.y) * u + (b.y - a.y) * v;
        return true;
    }
    return false;
}

}

// All include bits are set, yet a polygon whose flags are 0 still fails PassFilter, which needs at
// least one common bit.
NavMeshQueryFilter::NavMeshQueryFilter() : m_IncludeFlags(0xFFFFFFFFu)
{
    std::fill(m_AreaCost, m_AreaCost + kNavMeshAreaCount, 1.0f);
}

NavMeshQuery::NavMeshQuery() : m_NavMesh(nullptr), m_Query()
{
}

// With maxNodes 0 the main pool and open list are not set up here, and InitSlicedFindPath refuses
// to run while the pool is empty. The mesh pointer is kept, not copied, so the mesh must outlive
// its use here.
NavMeshStatus NavMeshQuery::Init(const NavMesh* navMesh, int maxNodes)
{
    m_NavMesh = navMesh;
    m_Query = SlicedState();
    if (maxNodes < 0 || (maxNodes > 0 && maxNodes < 4) || maxNodes > kNavMeshNullNodeIndex)
        return kNavMeshFailure | kNavMeshInvalidParam;
    // The tiny pool is set up once and kept when Init is called again.
    if (m_TinyNodePool.GetMaxNodes() == 0 && !m_TinyNodePool.Init(kTinyNodePoolSize, 32))
        return kNavMeshFailure | kNavMeshOutOfMemory;
    if (maxNodes > 0 && (!m_NodePool.Init(maxNodes, CalcNavMeshNodeHashSize(maxNodes)) || !m_OpenList.Init(maxNodes)))
        return kNavMeshFailure | kNavMeshOutOfMemory;
    return kNavMeshSuccess;
}

// Reads the filter from m_Query, so it may be called only while a search holds one. A connection's
// modifier replaces the area cost, except that exactly -1 means "use the area's cost".
float NavMeshQuery::CostOf(NavMeshPolyRef ref) const
{
    if (const OffMeshConnection* connection = m_NavMesh->GetOffMeshConnectionByRef(ref))
        return connection->costModifier != -1.0f ? connection->costModifier : m_Query.filter->GetAreaCost(connection->area);
    return m_Query.filter->GetAreaCost(int(m_NavMesh->GetPolyArea(ref)));
}

// Inside the outline this returns pos itself, y included, rather than a point on an edge. Outside,
// it takes the nearest edge in x-z and interpolates y along it: for a cell x 4..6, z 4..6 and pos
// (11, 0, 5), that is x 6, z 5. For a connection it picks the nearer end, the second on a tie.
NavMeshStatus NavMeshQuery::ClosestPointOnPolyBoundary(NavMeshPolyRef ref, const Vector3f& pos, Vector3f* closest) const
{
    if (const OffMeshConnection* connection = m_NavMesh->GetOffMeshConnectionByRef(ref))
    {
        const Vector3f& a = connection->endPoints[0].mapped;
        const Vector3f& b = connection->endPoints[1].mapped;
        *closest = SqrMagnitude(a - pos) < SqrMagnitude(b - pos) ? a : b;
        return kNavMeshSuccess;
    }
    Vector3f verts[kNavMeshVertsPerPoly];
    const int count = m_NavMesh->GetPolyGeometry(ref, verts, nullptr, 0);
    if (count == 0)
        return kNavMeshFailure | kNavMeshInvalidParam;
    if (PointInPolygon2D(pos, verts, count))
    {
        *closest = pos;
        return kNavMeshSuccess;
    }
    float best = FLT_MAX, bestT = 0.0f;
    int bestEdge = 0;
    for (int i = 0; i < count; ++i)
    {
        float t = 0.0f;
        const float d = DistancePtSegSqr2D(pos, verts[i], verts[(i + 1) % count], &t);
        if (d < best)
        {
            best = d;
            bestT = t;
            bestEdge = i;
        }
    }
    *closest = Lerp(verts[bestEdge], verts[(bestEdge + 1) % count], bestT);
    return kNavMeshSuccess;
}

// First looks for a detail triangle under pos; if none contains it, falls back to the nearest
// triangle edge. On a connection the height is blended by distance: 1 from an end at height 0 and
// 3 from an end at height 4 gives 1.
NavMeshStatus NavMeshQuery::GetPolyHeight(NavMeshPolyRef ref, const Vector3f& pos, float* height) const
{
    if (const OffMeshConnection* connection = m_NavMesh->GetOffMeshConnectionByRef(ref))
    {
        const Vector3f& a = connection->endPoints[0].mapped;
        const Vector3f& b = connection->endPoints[1].mapped;
        const float d0 = Magnitude(pos - a), d1 = Magnitude(pos - b);
        // Both ends on the position: its own end's height rather than a division by zero.
        *height = d0 + d1 > 0.0f ? a.y + (b.y - a.y) * d0 / (d0 + d1) : a.y;
        return kNavMeshSuccess;
    }
    const NavMeshTile* tile = nullptr;
    const NavMeshPoly* poly = nullptr;
    const NavMeshStatus status = m_NavMesh->GetTileAndPolyByRef(ref, &tile, &poly);
    if (NavMeshStatusFailed(status))
        return status;
    const NavMeshDetailMesh& mesh = tile->detailMeshes[DecodePolyIdPoly(ref)];
    // Triangle indices run through the polygon's own corners first, then its detail vertices. With
    // 4 corners, index 5 means detailVerts[vertBase + 1].
    auto vertex = [&](uint16_t index) {
        return index < poly->vertCount ? tile->verts[poly->verts[index]] : tile->detailVerts[mesh.vertBase + (index - poly->vertCount)];
    };
    for (unsigned t = 0; t < mesh.triCount; ++t)
    {
        // Each triangle takes four entries, of which the first three are the corners.
        const uint16_t* tri = tile->detailTris + (size_t(mesh.triBase) + t) * 4;
        if (HeightOnTriangle(pos, vertex(tri[0]), vertex(tri[1]), vertex(tri[2]), height))
            return kNavMeshSuccess;
    }
    // Reached when pos lies outside the detail triangles. If the polygon has no triangles at all,
    // pos.y stays as the answer.
    float best = FLT_MAX;
    *height = pos.y;
    for (unsigned t = 0; t < mesh.triCount; ++t)
    {
        const uint16_t* tri = tile->detailTris + (size_t(mesh.triBase) + t) * 4;
        for (int k = 0; k < 3; ++k)
        {
            const Vector3f a = vertex(tri[k]), b = vertex(tri[(k + 1) % 3]);
            float s = 0.0f;
            const float d = DistancePtSegSqr2D(pos, a, b, &s);
            if (d < best)
            {
                best = d;
                *height = a.y + (b.y - a.y) * s;
            }
        }
    }
    return kNavMeshSuccess;
}

NavMeshStatus NavMeshQuery::ClosestPointOnPoly(NavMeshPolyRef ref, const Vector3f& pos, Vector3f* closest) const
{
    // An unresolved connection reference stops here, before the boundary search could treat it as
    // a polygon.
    if (DecodePolyIdType(ref) == kPolyTypeOffMeshConnection && m_NavMesh->GetOffMeshConnectionByRef(ref) == nullptr)
        return kNavMeshFailure;
    NavMeshStatus status = ClosestPointOnPolyBoundary(ref, pos, closest);
    if (NavMeshStatusFailed(status) || DecodePolyIdType(ref) == kPolyTypeOffMeshConnection)
        return status;
    // Input and output overlap: the height goes into the y of the same point passed as pos. This
    // works because the triangle test reads only x and z, so keep it in mind before using pos.y
    // there.
    return GetPolyHeight(ref, *closest, &closest->y);
}

// Finds the first link from one polygon to the other and turns it into the segment crossed. Links
// are directed, so a one-way connection yields a portal in one direction only.
NavMeshStatus NavMeshQuery::GetPortalPoints(NavMeshPolyRef from, NavMeshPolyRef to, Vector3f* left, Vector3f* right) const
{
    const bool ground = DecodePolyIdType(from) == kPolyTypeGround && DecodePolyIdType(to) == kPolyTypeGround;
    if (ground && (!m_NavMesh->IsValidPolyRef(from) || !m_NavMesh->IsValidPolyRef(to)))
        return kNavMeshFailure | kNavMeshInvalidParam;
    const NavMeshLink* found = nullptr;
    for (const NavMeshLink* link = m_NavMesh->GetFirstLink(from); link != nullptr && found == nullptr; link = m_NavMesh->GetLink(link->next))
        if (link->ref == to)
            found = link;
    if (found == nullptr)
        return ground ? kNavMeshFailure | kNavMeshInvalidParam : kNavMeshFailure;
    if (!ground)
    {
        // A connection's portal is a single point, left equal to right; the link's edge number
        // selects which end.
        const NavMeshPolyRef connectionRef = DecodePolyIdType(from) == kPolyTypeOffMeshConnection ? from : to;
        const OffMeshConnection* connection = m_NavMesh->GetOffMeshConnectionByRef(connectionRef);
        if (connection == nullptr)
            return kNavMeshFailure;
        *left = *right = connection->endPoints[found->edge & 1].mapped;
        return kNavMeshSuccess;
    }
    Vector3f verts[kNavMeshVertsPerPoly];
    const int count = m_NavMesh->GetPolyGeometry(from, verts, nullptr, 0);
    const Vector3f& a = verts[found->edge % count];
    const Vector3f& b = verts[(found->edge + 1) % count];
    // Other links may cover only part of the edge, with bmin and bmax as fractions of 255. On an
    // edge running from x = 0 to 10, bmin 51 and bmax 204 give 2 to 8.
    if (found->side == kNavMeshLinkInternal || (found->bmin == 0 && found->bmax == 255))
    {
        *left = a;
        *right = b;
    }
    else
    {
        *left = Lerp(a, b, std::max(found->bmin / 255.0f, 0.0f));
        *right = Lerp(a, b, std::min(found->bmax / 255.0f, 1.0f));
    }
    return kNavMeshSuccess;
}

// Starts a search and discards the previous one. The filter is kept by pointer and must live until
// the search ends. The end polygon is not checked against it here: if it is refused, the search
// cannot enter it and the path ends elsewhere.
NavMeshStatus NavMeshQuery::InitSlicedFindPath(NavMeshPolyRef startRef, NavMeshPolyRef endRef, const Vector3f& startPos,
                                               const Vector3f& endPos, const NavMeshQueryFilter* filter)
{
    m_Query = SlicedState();
    // Set first, so an early return leaves a state that the later calls reject.
    m_Query.status = kNavMeshFailure;
    m_Query.startRef = startRef;
    m_Query.endRef = endRef;
    m_Query.startPos = startPos;
    m_Query.endPos = endPos;
    m_Query.filter = filter;
    if (filter == nullptr || m_NodePool.GetMaxNodes() == 0 || !m_NavMesh->IsValidPolyRef(startRef) || !m_NavMesh->IsValidPolyRef(endRef))
        return kNavMeshFailure | kNavMeshInvalidParam;
    if (!filter->PassFilter(m_NavMesh->GetPolyFlags(startRef)))
        return kNavMeshFailure;
    // No nodes are needed for this case; the finalize calls and GetPath recognise it by the equal
    // references.
    if (startRef == endRef)
    {
        m_Query.status = kNavMeshSuccess;
        return kNavMeshSuccess;
    }
    // The open list holds pointers into the pool, so both must be emptied together.
    m_NodePool.Clear();
    m_OpenList.Clear();
    Vector3f closest;
    if (NavMeshStatusFailed(ClosestPointOnPoly(startRef, endPos, &closest)))
        return kNavMeshFailure;
    const float h = Magnitude(endPos - closest) * kHeuristicScale;
    NavMeshNode* start = m_NodePool.GetNode(startRef);
    start->pos = startPos;
    start->cost = 0.0f;
    start->total = h;
    // No parent bits are set. The loops that follow parents rely on this turning into a null node,
    // which marks the start.
    start->parentAndFlags = kNavMeshNodeOpen;
    m_OpenList.Push(start);
    // The start counts as the nearest node until a better one turns up, so a search that gets
    // nowhere still has a path to return.
    m_Query.lastBestNode = start;
    m_Query.lastBestNodeCost = h;
    m_Query.status = kNavMeshInProgress;
    return m_Query.status;
}

// Expands at most maxIterations nodes and can be called again to go on. Success means the end was
// reached or nothing was left to expand; the finalize step tells these apart.
NavMeshStatus NavMeshQuery::UpdateSlicedFindPath(int maxIterations, int* doneIterations)
{
    int iterations = 0;
    if (doneIterations != nullptr)
        *doneIterations = 0;
    if ((m_Query.status & kNavMeshInProgress) == 0)
        return m_Query.status;
    // The mesh may have changed between slices, so references are checked again here and for each
    // expanded node.
    if (!m_NavMesh->IsValidPolyRef(m_Query.startRef) || !m_NavMesh->IsValidPolyRef(m_Query.endRef))
    {
        m_Query.status = kNavMeshFailure;
        return m_Query.status;
    }
    bool reached = false;
    while (iterations < maxIterations && !m_OpenList.Empty())
    {
        NavMeshNode* best = m_OpenList.Pop();
        ++iterations;
        best->parentAndFlags = (best->parentAndFlags & kNavMeshNodeParentMask) | kNavMeshNodeClosed;
        // The end is accepted when popped, not when first seen, because a cheaper way to it may
        // still turn up while it waits in the open list.
        if (best->id == m_Query.endRef)
        {
            m_Query.lastBestNode = best;
            reached = true;
            break;
        }
        const NavMeshPolyRef bestRef = best->id;
        const NavMeshNode* parent = m_NodePool.GetNodeAtIndex(best->parentAndFlags & kNavMeshNodeParentMask);
        const NavMeshPolyRef parentRef = parent != nullptr ? parent->id : 0;
        if (!m_NavMesh->IsValidPolyRef(bestRef) || (parentRef != 0 && !m_NavMesh->IsValidPolyRef(parentRef)))
        {
            m_Query.status = kNavMeshFailure;
            if (doneIterations != nullptr)
                *doneIterations = iterations;
            return m_Query.status;
        }
        const float bestCost = CostOf(bestRef);
        for (const NavMeshLink* link = m_NavMesh->GetFirstLink(bestRef); link != nullptr; link = m_NavMesh->GetLink(link->next))
        {
            const NavMeshPolyRef neighbourRef = link->ref;
            if (neighbourRef == 0 || neighbourRef == parentRef || !m_Query.filter->PassFilter(m_NavMesh->GetPolyFlags(neighbourRef)))
                continue;
            NavMeshNode* neighbour = m_NodePool.GetNode(neighbourRef);
            if (neighbour == nullptr)
            {
                // Only recorded as a detail bit; the search continues with the nodes it already
                // has.
                m_Query.status |= kNavMeshOutOfNodes;
                continue;
            }
            // A node's position is chosen on its first visit. Later, cheaper routes to the same
            // polygon reuse it.
            if ((neighbour->parentAndFlags & (kNavMeshNodeOpen | kNavMeshNodeClosed)) == 0)
            {
                Vector3f left, right;
                if (NavMeshStatusFailed(GetPortalPoints(bestRef, neighbourRef, &left, &right)))
                    continue;
                // Portals up to 0.01 wide, connections included, are treated as a point, which
                // also keeps the division below away from zero.
                if (SqrMagnitude(right - left) <= 0.0001f)
                    neighbour->pos = left;
                else
                {
                    const Vector3f edge = right - left;
                    float t = Dot(best->pos - left, edge) / SqrMagnitude(edge);
                    // Keeps nodes off the portal's ends. On a portal 4 long, a projection 5 along
                    // it gives t 1.25, clamped to 0.95, which is 3.8 along.
                    t = std::min(std::max(t, 0.05f), 0.95f);
                    neighbour->pos = left + edge * t;
                }
            }
            // The step is charged at the cost of the polygon being left: cost 3 so far, distance 2
            // and area cost 1.5 make 6.
            float cost = best->cost + Magnitude(best->pos - neighbour->pos) * bestCost;
            float h = 0.0f;
            // The last leg to the end position is added as real cost, so the end needs no
            // estimate.
            if (neighbourRef == m_Query.endRef)
                cost += Magnitude(neighbour->pos - m_Query.endPos) * CostOf(neighbourRef);
            else
            {
                Vector3f closest;
                if (NavMeshStatusFailed(ClosestPointOnPolyBoundary(neighbourRef, m_Query.endPos, &closest)))
                    continue;
                h = Magnitude(m_Query.endPos - closest) * kHeuristicScale;
            }
            // Remembers the node with the smallest estimate as the target of a partial path,
            // whether or not it is ever expanded.
            if (h < m_Query.lastBestNodeCost)
            {
                m_Query.lastBestNodeCost = h;
                m_Query.lastBestNode = neighbour;
            }
            const float total = cost + h;
            const uint32_t state = neighbour->parentAndFlags & (kNavMeshNodeOpen | kNavMeshNodeClosed);
            // A known node is touched only by a strictly cheaper route. A closed node that passes
            // goes back into the open list below.
            if (state != 0 && total >= neighbour->total)
                continue;
            neighbour->id = neighbourRef;
            // Keeps the open bit but drops the closed one; the open bit decides between reordering
            // the queue entry and pushing a new one.
            neighbour->parentAndFlags = m_NodePool.GetNodeIndex(best) | (state & kNavMeshNodeOpen);
            neighbour->cost = cost;
            neighbour->total = total;
            if ((state & kNavMeshNodeOpen) != 0)
                m_OpenList.Modify(neighbour);
            else
            {
                neighbour->parentAndFlags |= kNavMeshNodeOpen;
                m_OpenList.Push(neighbour);
            }
        }
    }
    if (reached || m_OpenList.Empty())
        m_Query.status = kNavMeshSuccess | (m_Query.status & 0x00FFFFFFu);
    if (doneIterations != nullptr)
        *doneIterations = iterations;
    return m_Query.status;
}

// Flips the parent links from last back to the start, so that the chain C to B to A becomes A to B
// to C with pathHead at A and a count of 3. Afterwards these links point forwards and no longer
// describe the search tree. last must not be null.
int NavMeshQuery::ReversePath(NavMeshNode* last)
{
    NavMeshNode* previous = nullptr;
    NavMeshNode* node = last;
    int count = 0;
    do
    {
        NavMeshNode* next = m_NodePool.GetNodeAtIndex(node->parentAndFlags & kNavMeshNodeParentMask);
        node->parentAndFlags = (node->parentAndFlags & ~kNavMeshNodeParentMask) | m_NodePool.GetNodeIndex(previous);
        previous = node;
        node = next;
        ++count;
    } while (node != nullptr);
    m_Query.pathHead = previous;
    return count;
}

// Also accepts a search still in progress, giving the path to the node nearest the end so far.
NavMeshStatus NavMeshQuery::FinalizeSlicedFindPath(int* pathCount)
{
    *pathCount = 0;
    if (NavMeshStatusFailed(m_Query.status))
    {
        m_Query = SlicedState();
        return kNavMeshFailure;
    }
    if (m_Query.startRef == m_Query.endRef)
    {
        *pathCount = 1;
        return kNavMeshSuccess | (m_Query.status & 0x00FFFFFFu);
    }
    // Stored in the state as well, so that GetPath reports the partial result too.
    if (m_Query.lastBestNode->id != m_Query.endRef)
        m_Query.status |= kNavMeshPartialResult;
    *pathCount = ReversePath(m_Query.lastBestNode);
    return kNavMeshSuccess | (m_Query.status & 0x00FFFFFFu);
}

// Ends the path at the furthest polygon of an existing corridor that the search has a node for. If
// only the first three of six have nodes, the scan from the back stops at the third. No partial
// flag is added, and finding no node leaves the search state in place.
NavMeshStatus NavMeshQuery::FinalizeSlicedFindPathPartial(const NavMeshPolyRef* existing, int existingCount, int* pathCount)
{
    *pathCount = 0;
    if (existingCount <= 0)
        return kNavMeshFailure;
    if (NavMeshStatusFailed(m_Query.status))
    {
        m_Query = SlicedState();
        return kNavMeshFailure;
    }
    if (m_Query.startRef == m_Query.endRef)
    {
        *pathCount = 1;
        return kNavMeshSuccess | (m_Query.status & 0x00FFFFFFu);
    }
    NavMeshNode* node = nullptr;
    for (int i = existingCount - 1; i >= 0 && node == nullptr; --i)
        node = m_NodePool.FindNode(existing[i]);
    if (node == nullptr)
        return kNavMeshFailure;
    *pathCount = ReversePath(node);
    return kNavMeshSuccess | (m_Query.status & 0x00FFFFFFu);
}

// Copies the path and clears the search, on failure as well, so it can be read only once.
NavMeshStatus NavMeshQuery::GetPath(NavMeshPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (NavMeshStatusFailed(m_Query.status) || maxPath < 1)
    {
        m_Query = SlicedState();
        return kNavMeshFailure | (maxPath < 1 ? NavMeshStatus(kNavMeshInvalidParam) : 0u);
    }
    // Taken before the state is cleared, since the return value needs these bits.
    NavMeshStatus details = m_Query.status & 0x00FFFFFFu;
    int count = 0;
    if (m_Query.startRef == m_Query.endRef)
        path[count++] = m_Query.startRef;
    else
    {
        // Without a finalize call there is no reversed chain to read.
        if (m_Query.pathHead == nullptr)
        {
            m_Query = SlicedState();
            return kNavMeshFailure;
        }
        for (const NavMeshNode* node = m_Query.pathHead; node != nullptr;
             node = m_NodePool.GetNodeAtIndex(node->parentAndFlags & kNavMeshNodeParentMask))
        {
            path[count++] = node->id;
            // A path that exactly fills the buffer is flagged too: six polygons with maxPath 6
            // report a buffer too small, with maxPath 7 they do not.
            if (count == maxPath)
            {
                details |= kNavMeshBufferTooSmall;
                break;
            }
        }
    }
    m_Query = SlicedState();
    *pathCount = count;
    return kNavMeshSuccess | details;
}
