/*
 * Answers two questions about the borders of the walkable surface: how far the nearest wall is
 * from a point, and which stretches of one polygon's edges are walls or portals. The distance
 * search spreads from the start polygon over passable neighbours and uses the query's node pool
 * and open list, which it clears first, so it cannot run in the middle of another search that
 * needs them. The segment query is const, leaves that state alone and fills the caller's arrays
 * through a writer that bounds them.
 */
#include "Runtime/AI/Internal/NavMeshQuery.h"

#include "Runtime/AI/Internal/NavMeshGeometry.h"

#include <cfloat>
#include <cmath>

namespace
{
// Stride of the neighbour array filled by GetPolyGeometry: the references across edge j start at j
// x 4, so edge 2 owns slots 8 to 11.
const int kWallNeighboursPerEdge = 4;
const int kMaxEdgeRanges = 16;          // sentinels included

// A stretch of an edge in 255ths of its length, running from vertex j to vertex i; ref 0 marks a
// sentinel.
struct EdgeRange
{
    int bmin, bmax;
    NavMeshPolyRef ref;
};

// Keeps ranges ordered: a new one goes before the first whose start is at least its end.
void InsertRange(EdgeRange* ranges, int* count, int capacity, int bmin, int bmax, NavMeshPolyRef ref)
{
    if (*count >= capacity)
        return;
    int at = 0;
    // With 0-100 and 150-255 stored, a new 100-150 passes the first (150 > 0) and stops at the
    // second (150 > 150 is false), so it lands between them.
    while (at < *count && bmax > ranges[at].bmin)
        ++at;
    for (int i = *count; i > at; --i)
        ranges[i] = ranges[i - 1];
    ranges[at] = EdgeRange{bmin, bmax, ref};
    ++*count;
}

// The caller's segment arrays and how many are written.
struct SegmentWriter
{
    Vector3f* segments;
    NavMeshPolyRef* refs;
    int count;
    int capacity;
    NavMeshStatus status;

    void Write(const Vector3f& a, const Vector3f& b, NavMeshPolyRef ref)
    {
        // A full buffer adds its flag to the status and leaves the success bit set: the caller
        // keeps the segments written so far.
        if (count >= capacity)
        {
            status |= kNavMeshBufferTooSmall;
            return;
        }
        segments[count * 2] = a;
        segments[count * 2 + 1] = b;
        if (refs != nullptr)
            refs[count] = ref;
        ++count;
    }
};
}

NavMeshStatus NavMeshQuery::FindDistanceToWall(NavMeshPolyRef startRef, const Vector3f& centre, const NavMeshQueryFilter* filter,
                                               float* hitDistance, Vector3f* hitPos, Vector3f* hitNormal, uint32_t* polyFlags)
{
    // The start node is used below without a null test, so a pool with no nodes at all is turned
    // away here.
    if (filter == nullptr || hitDistance == nullptr || m_NavMesh == nullptr || m_NodePool.GetMaxNodes() == 0 || !m_NavMesh->IsValidPolyRef(startRef) ||
        DecodePolyIdType(startRef) != kPolyTypeGround)
        return kNavMeshFailure | kNavMeshInvalidParam;
    m_NodePool.Clear();
    m_OpenList.Clear();
    NavMeshNode* start = m_NodePool.GetNode(startRef);
    start->pos = centre;
    start->id = startRef;
    start->cost = 0.0f;
    start->total = 0.0f;
    start->parentAndFlags = kNavMeshNodeOpen;
    m_OpenList.Push(start);

    NavMeshStatus status = kNavMeshSuccess;
    // If the search reaches no wall, this stays and the reported distance is sqrt(FLT_MAX), about
    // 1.8e19, with the hit position at the centre.
    float radiusSqr = FLT_MAX;
    Vector3f wallPos = centre, wallDir = Vector3f::zero;
    while (!m_OpenList.Empty())
    {
        NavMeshNode* best = m_OpenList.Pop();
        best->parentAndFlags = (best->parentAndFlags & kNavMeshNodeParentMask) | kNavMeshNodeClosed;
        const NavMeshNode* parent = m_NodePool.GetNodeAtIndex(best->parentAndFlags & kNavMeshNodeParentMask);
        const NavMeshPolyRef parentRef = parent != nullptr ? parent->id : 0;
        Vector3f verts[kNavMeshVertsPerPoly];
        NavMeshPolyRef neighbours[kNavMeshVertsPerPoly * kWallNeighboursPerEdge];
        const int vertCount = m_NavMesh->GetPolyGeometry(best->id, verts, neighbours, kWallNeighboursPerEdge);
        for (int i = 0, j = vertCount - 1; i < vertCount; j = i++)
        {
            const NavMeshPolyRef* group = neighbours + j * kWallNeighboursPerEdge;
            bool wall = true;
            // One passable neighbour is enough to make the whole edge open; it is a wall when its
            // four slots are all empty or filtered out.
            for (int k = 0; k < kWallNeighboursPerEdge && wall; ++k)
                wall = group[k] == 0 || !filter->PassFilter(m_NavMesh->GetPolyFlags(group[k]));
            float t = 0.0f;
            const float distSqr = DistancePtSegSqr2D(centre, verts[j], verts[i], &t);
            if (wall)
            {
                if (distSqr <= radiusSqr)
                {
                    radiusSqr = distSqr;
                    wallPos = Lerp(verts[j], verts[i], t);
                    // The edge direction turned by 90 degrees in x and z: an edge along +x gives
                    // -z. Its length does not matter until the normal is normalised at the end.
                    wallDir = Vector3f(verts[i].z - verts[j].z, 0.0f, -(verts[i].x - verts[j].x));
                    if (polyFlags != nullptr)
                        *polyFlags = m_NavMesh->GetPolyFlags(best->id);
                }
                continue;
            }
            // Whatever lies behind an edge farther away than the nearest wall found so far cannot
            // be nearer, so the search does not cross it. This shrinking radius is what ends the
            // search early.
            if (distSqr > radiusSqr)
                continue;
            for (int k = 0; k < kWallNeighboursPerEdge; ++k)
            {
                const NavMeshPolyRef ref = group[k];
                if (ref == 0 || ref == parentRef || !filter->PassFilter(m_NavMesh->GetPolyFlags(ref)))
                    continue;
                NavMeshNode* neighbour = m_NodePool.GetNode(ref);
                if (neighbour == nullptr)
                {
                    // Running out of nodes does not stop the search: the polygon is passed over,
                    // and the flag tells the caller that a nearer wall may have been missed.
                    status |= kNavMeshOutOfNodes;
                    continue;
                }
                const uint32_t state = neighbour->parentAndFlags & (kNavMeshNodeOpen | kNavMeshNodeClosed);
                if ((state & kNavMeshNodeClosed) != 0)
                    continue;
                // The position is fixed at the midpoint of the edge first crossed; a later,
                // shorter way in changes the total and the parent but not this point.
                if (state == 0)
                    neighbour->pos = Lerp(verts[j], verts[i], 0.5f);
                const float total = best->total + Magnitude(best->pos - neighbour->pos);
                if ((state & kNavMeshNodeOpen) != 0 && total >= neighbour->total)
                    continue;
                neighbour->id = ref;
                neighbour->total = total;
                neighbour->parentAndFlags = m_NodePool.GetNodeIndex(best) | kNavMeshNodeOpen;
                if (state != 0)
                    m_OpenList.Modify(neighbour);
                else
                    m_OpenList.Push(neighbour);
            }
        }
    }

    *hitDistance = std::sqrt(radiusSqr);
    if (hitPos != nullptr)
        *hitPos = wallPos;
    if (hitNormal != nullptr)
    {
        // The normal points from the wall to the centre. When the centre lies on the wall that
        // difference vanishes, and the edge's own perpendicular takes its place.
        Vector3f d = centre - wallPos;
        d.y = 0.0f;
        *hitNormal = NormalizeSafe(Dot(d, wallDir) <= 0.0001f ? wallDir : d);
    }
    return status;
}

NavMeshStatus NavMeshQuery::GetPolyWallSegments(NavMeshPolyRef ref, const NavMeshQueryFilter* filter, Vector3f* segments,
                                                NavMeshPolyRef* segmentRefs, int* segmentCount, int maxSegments) const
{
    *segmentCount = 0;
    const NavMeshTile* tile = nullptr;
    const NavMeshPoly* poly = nullptr;
    if (filter == nullptr || (segments == nullptr && maxSegments > 0) || m_NavMesh == nullptr || DecodePolyIdType(ref) != kPolyTypeGround ||
        NavMeshStatusFailed(m_NavMesh->GetTileAndPolyByRef(ref, &tile, &poly)))
        return kNavMeshFailure | kNavMeshInvalidParam;
    const NavMeshPolyRef base = m_NavMesh->GetPolyRefBase(tile);
    SegmentWriter out = {segments, segmentRefs, 0, maxSegments, kNavMeshSuccess};
    const int vertCount = poly->vertCount;
    for (int i = 0, j = vertCount - 1; i < vertCount; j = i++)
    {
        const Vector3f& vj = tile->verts[poly->verts[j]];
        const Vector3f& vi = tile->verts[poly->verts[i]];
        if ((poly->neis[j] & kNavMeshExternalLink) != 0)
        {
            EdgeRange ranges[kMaxEdgeRanges];
            // Sentinels at both ends let one loop find the gaps: a single link over 64-128 leaves
            // walls 0-64 and 128-255, and an edge without links becomes one wall 0-255. Two slots
            // of the array are kept for them.
            ranges[0] = EdgeRange{-1, 0, 0};
            int linked = 0;
            for (const NavMeshLink* link = m_NavMesh->GetFirstLink(ref); link != nullptr; link = m_NavMesh->GetLink(link->next))
                if (link->edge == j && link->ref != 0 && DecodePolyIdType(link->ref) == kPolyTypeGround &&
                    filter->PassFilter(m_NavMesh->GetPolyFlags(link->ref)))
                    InsertRange(ranges + 1, &linked, kMaxEdgeRanges - 2, link->bmin, link->bmax, link->ref);
            int count = 1 + linked;
            ranges[count++] = EdgeRange{255, 256, 0};
            for (int k = 1; k < count; ++k)
            {
                if (segmentRefs != nullptr && ranges[k].ref != 0)
                    out.Write(Lerp(vj, vi, ranges[k].bmin / 255.0f), Lerp(vj, vi, ranges[k].bmax / 255.0f), ranges[k].ref);
                if (ranges[k - 1].bmax != ranges[k].bmin)
                    out.Write(Lerp(vj, vi, ranges[k - 1].bmax / 255.0f), Lerp(vj, vi, ranges[k].bmin / 255.0f), 0);
            }
            continue;
        }
        // An inner neighbour is stored as its index plus one, so 0 can mean none: value 5 is
        // polygon 4 of the same tile.
        NavMeshPolyRef neighbour = poly->neis[j] != 0 ? base | NavMeshPolyRef(poly->neis[j] - 1) : 0;
        if (segmentRefs == nullptr)
        {
            if (neighbour != 0 && !filter->PassFilter(tile->polys[poly->neis[j] - 1].flags))
                neighbour = 0;
            // Without a reference array the caller could not tell a portal from a wall, so portals
            // are left out.
            if (neighbour != 0)
                continue;
        }
        out.Write(vj, vi, neighbour);
    }
    *segmentCount = out.count;
    return out.status;
}
