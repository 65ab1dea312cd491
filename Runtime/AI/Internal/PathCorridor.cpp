/*
 * Keeps an agent's path as an array of polygons from its position to its target, and edits that
 * array in place as the agent moves. Init must give it room before Reset or SetPath can fill it.
 * MovePosition walks the mesh and merges the polygons it crossed into the start, while the two
 * optimizers replace the start by a shorter way; all three find the deepest polygon shared with
 * the path and shift the rest with MoveTail. The mesh stamp is kept apart from the path, so
 * SetPath leaves it for the caller to set.
 */
#include "Runtime/AI/Internal/PathCorridor.h"

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const int kMaxMoveVisited = 16;
const int kMaxShortcutVisited = 32;
const int kMaxTopologyPath = 8;
const int kTopologyIterations = 8;
// Squared, so corners up to 0.01 away horizontally count as reached.
const float kCorridorMinCornerDistanceSqr = 0.0001f;

float HorizontalDistanceSqr(const Vector3f& a, const Vector3f& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return dx * dx + dz * dz;
}

float Distance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The deepest path polygon that was visited, and the first visit of it; false when none was.
bool FindFurthestCommon(const NavMeshPolyRef* path, int count, const NavMeshPolyRef* visited, int visitedCount, int& pathIndex,
                        int& visitedIndex)
{
    // Searching from the path end makes the first match the deepest. The inner loop runs down
    // without a break, so the last write to visitedIndex is the earliest visit: path {1, 2, 1, 3}
    // with visited {1, 9, 1} gives pathIndex 2 and visitedIndex 0.
    for (int i = count - 1; i >= 0; --i)
    {
        bool found = false;
        for (int j = visitedCount - 1; j >= 0; --j)
        {
            if (path[i] == visited[j])
            {
                visitedIndex = j;
                found = true;
            }
        }
        if (found)
        {
            pathIndex = i;
            return true;
        }
    }
    return false;
}

// Moves the tail from path[from] to path[to], as much as fits beside the first to entries.
int MoveTail(NavMeshPolyRef* path, int count, int capacity, int from, int to)
{
    int kept = std::max(0, count - from);
    kept = std::min(kept, capacity - to);
    if (kept > 0)
        std::memmove(path + to, path + from, sizeof(NavMeshPolyRef) * size_t(kept));
    return to + std::max(kept, 0);
}
}

PathCorridor::PathCorridor()
    : m_Position(0.0f, 0.0f, 0.0f)
    , m_Target(0.0f, 0.0f, 0.0f)
    , m_Mesh(nullptr)
    , m_Path(nullptr)
    , m_PathCount(0)
    , m_PathCapacity(0)
    , m_CapacityUnit(0)
    , m_Flags(0)
    , m_MeshStamp(0)
{
}

PathCorridor::~PathCorridor()
{
    Destroy();
}

uint32_t PathCorridor::CurrentRevision() const
{
    // 0 stands for no mesh, which IsStale treats as stale.
    return m_Mesh != nullptr ? m_Mesh->GetRevision() : 0;
}

bool PathCorridor::Init(const NavMesh* mesh, int capacity)
{
    // Frees the room of an earlier Init. On a new corridor m_Path is still null, so the
    // allocator's free has to take null.
    Destroy();
    // Reset writes m_Path[0] and Reserve divides by the unit, so both need a capacity of at least
    // 1.
    if (capacity < 1)
        return false;
    m_Path = static_cast<NavMeshPolyRef*>(GetNavMeshAllocator().allocate(sizeof(NavMeshPolyRef) * size_t(capacity)));
    if (m_Path == nullptr)
        return false;
    m_Mesh = mesh;
    m_PathCapacity = capacity;
    m_CapacityUnit = capacity;
    m_PathCount = 0;
    m_Flags = kValid;
    m_MeshStamp = CurrentRevision();
    return true;
}

void PathCorridor::Destroy()
{
    GetNavMeshAllocator().free(m_Path);
    m_Path = nullptr;
    m_PathCount = 0;
    m_PathCapacity = 0;
}

// Callers check m_Path first: it is non-null only after an Init that also set a unit of at least
// 1, which keeps the division valid.
bool PathCorridor::Reserve(int count)
{
    if (count <= m_PathCapacity)
        return true;
    // Rounds up to whole units in 64 bits, so that the sum cannot overflow an int. With a unit of
    // 32, a count of 70 gives (70 + 31) / 32 = 3 units, 96 entries.
    const int64_t units = (int64_t(count) + m_CapacityUnit - 1) / m_CapacityUnit;
    const int64_t capacity = units * m_CapacityUnit;
    if (capacity > (int64_t(1) << 24))
        return false;
    void* grown = GetNavMeshAllocator().reallocate(m_Path, sizeof(NavMeshPolyRef) * size_t(capacity));
    if (grown == nullptr)
        return false;
    // Assigned only after the null check, so a failed growth leaves the member, its capacity and
    // the count as they were.
    m_Path = static_cast<NavMeshPolyRef*>(grown);
    m_PathCapacity = int(capacity);
    return true;
}

void PathCorridor::Reset(NavMeshPolyRef polygon, const Vector3f& position)
{
    if (m_Path == nullptr)
        return;
    m_Path[0] = polygon;
    m_PathCount = 1;
    // Polygon 0 still makes a path of one entry, but the corridor is not valid and keeps its old
    // position and target.
    if (polygon != 0)
    {
        m_Position = position;
        m_Target = position;
        m_Flags = kValid;
    }
    else
        m_Flags = 0;
    m_MeshStamp = CurrentRevision();
}

void PathCorridor::Clear()
{
    Reset(0, m_Position);
}

bool PathCorridor::SetPath(const Vector3f& target, const NavMeshQuery& query, const NavMeshPolyRef* polygons, int count, bool partial)
{
    if (m_Path == nullptr || count < 0 || !Reserve(count))
    {
        SetValid(false);
        return false;
    }
    // The stamp is not touched here: the path may come from a search begun at an earlier revision,
    // which SetMeshStamp records.
    m_Target = target;
    if (count > 0)
        std::memcpy(m_Path, polygons, sizeof(NavMeshPolyRef) * size_t(count));
    m_PathCount = count;
    m_Flags = uint8_t((count > 0 ? kValid : 0) | (partial ? kPartial : 0));
    float height = 0.0f;
    // Puts the target on the surface of the last polygon; its given y stays when the height lookup
    // fails.
    if (count > 0 && (query.GetPolyHeight(m_Path[count - 1], m_Target, &height) & kNavMeshSuccess) != 0)
        m_Target.y = height;
    return true;
}

void PathCorridor::SnapToTarget()
{
    m_Position = m_Target;
    if (m_PathCount > 0)
    {
        // The last polygon is the one holding the target, so it alone remains: {1, 2, 3} becomes
        // {3}.
        m_Path[0] = m_Path[m_PathCount - 1];
        m_PathCount = 1;
    }
}

void PathCorridor::MovePosition(const Vector3f& position, NavMeshQuery& query, const NavMeshQueryFilter& filter)
{
    // Only x and z count as movement; y comes from the mesh, so a change of height alone is
    // ignored.
    if (position.x == m_Position.x && position.z == m_Position.z)
        return;
    Vector3f result;
    NavMeshPolyRef visited[kMaxMoveVisited];
    int visitedCount = 0;
    const NavMeshStatus status = query.MoveAlongSurface(GetFirstPoly(), m_Position, position, &filter, &result, visited, &visitedCount, kMaxMoveVisited);
    if ((status & kNavMeshSuccess) == 0)
    {
        SetValid(false);
        return;
    }
    // Merge before the height lookup: the lookup asks GetFirstPoly, which after the merge is the
    // polygon the move ended on.
    m_PathCount = MergeStartMoved(m_Path, m_PathCount, m_PathCapacity, visited, visitedCount);
    float height = m_Position.y;
    query.GetPolyHeight(GetFirstPoly(), result, &height);
    result.y = height;
    m_Position = result;
}

// Takes the agent across a link: the path is cut to what follows the connection and the position
// becomes the link's end. A connection that is not on the path changes nothing.
bool PathCorridor::MoveOverOffMeshConnection(NavMeshPolyRef connection, const NavMeshQuery& query, Vector3f& start, Vector3f& end)
{
    int at = 0;
    while (at < m_PathCount && m_Path[at] != connection)
        ++at;
    if (at == m_PathCount)
        return false;
    // Read before MoveTail overwrites the entries. The polygon ahead of the connection is handed
    // to the end point lookup, or 0 when the connection is first.
    const NavMeshPolyRef before = at > 0 ? m_Path[at - 1] : 0;
    m_PathCount = MoveTail(m_Path, m_PathCount, m_PathCapacity, at + 1, 0);
    const NavMesh* mesh = query.GetAttachedNavMesh();
    if (mesh == nullptr || (mesh->GetOffMeshConnectionPolyEndPoints(before, connection, &start, &end) & kNavMeshSuccess) == 0)
        return false;
    m_Position = end;
    return true;
}

// Moves the target without a new search, which is possible only while it stays in the polygon the
// path ends on and the mesh is unchanged.
bool PathCorridor::TryMoveTarget(NavMeshPolyRef polygon, const Vector3f& position)
{
    if (m_PathCount == 0 || GetLastPoly() != polygon || IsStale())
        return false;
    m_Target = position;
    return true;
}

void PathCorridor::SetStale(bool stale)
{
    m_MeshStamp = stale ? 0 : CurrentRevision();
}

bool PathCorridor::IsStale() const
{
    // Stamp 0 is stale at any revision, which is how SetStale(true) marks the corridor.
    return m_MeshStamp == 0 || m_MeshStamp != CurrentRevision();
}

NavMeshStatus PathCorridor::FindCorners(Vector3f* corners, uint8_t* cornerFlags, NavMeshPolyRef* cornerPolygons, int* cornerCount,
                                        int maximum, const NavMeshQuery& query) const
{
    int count = 0;
    const NavMeshStatus status =
        query.FindStraightPath(m_Position, m_Target, m_Path, m_PathCount, corners, cornerFlags, cornerPolygons, &count, maximum);
    // A failed query also reports success, with no corners, so callers have to look at the count.
    if ((status & kNavMeshSuccess) == 0 || count == 0)
    {
        *cornerCount = 0;
        return kNavMeshSuccess;
    }
    // Corners on the position itself are passed already, unless they start a link.
    int first = 0;
    while (first < count && (cornerFlags[first] & kStraightPathOffMeshConnection) == 0 &&
           HorizontalDistanceSqr(corners[first], m_Position) <= kCorridorMinCornerDistanceSqr)
        ++first;
    int kept = 0;
    // Compacts the arrays in place; kept never passes i, so no unread corner is overwritten.
    // Skipped corners were part of maximum, so fewer may come back. A link start is kept and ends
    // the list.
    for (int i = first; i < count; ++i)
    {
        corners[kept] = corners[i];
        cornerFlags[kept] = cornerFlags[i];
        cornerPolygons[kept] = cornerPolygons[i];
        ++kept;
        if ((cornerFlags[i] & kStraightPathOffMeshConnection) != 0)
            break;
    }
    *cornerCount = kept;
    return kNavMeshSuccess | (status & kNavMeshPartialResult);
}

float PathCorridor::RemainingDistance(const Vector3f* corners, const uint8_t* cornerFlags, int cornerCount) const
{
    // Expects the corners in FindCorners' order. The sum is exact only when the last one is the
    // path end.
    if (cornerCount > 0 && (cornerFlags[cornerCount - 1] & kStraightPathEnd) != 0)
    {
        float length = Distance(m_Position, corners[0]);
        for (int i = 1; i < cornerCount; ++i)
            length += Distance(corners[i - 1], corners[i]);
        return length;
    }
    // With no corner left in the last polygon, the straight line to the target is the rest of the
    // way.
    if (cornerCount == 0 && m_PathCount == 1)
        return Distance(m_Position, m_Target);
    return INFINITY;
}

void PathCorridor::OptimizePathVisibility(const Vector3f& next, const NavMeshQuery& query, const NavMeshQueryFilter& filter)
{
    // Zeroed, so hit.t stays 0 and no shortcut is taken if the raycast writes nothing.
    NavMeshRaycastHit hit{};
    NavMeshPolyRef visited[kMaxShortcutVisited];
    int visitedCount = 0;
    query.Raycast(GetFirstPoly(), m_Position, next, &filter, &hit, visited, &visitedCount, kMaxShortcutVisited);
    // The ray has to get nearly all the way to next. A single visited polygon offers nothing to
    // replace the start with.
    if (visitedCount > 1 && hit.t > 0.99f)
        m_PathCount = MergeStartShortcut(m_Path, m_PathCount, m_PathCapacity, visited, visitedCount);
}

// Searches a few iterations from start to target and takes the beginning of what was found as a
// shortcut. This starts a sliced search on the given query, so it must not be one with another
// search still in flight.
bool PathCorridor::OptimizePathTopology(NavMeshQuery& query, const NavMeshQueryFilter& filter)
{
    // One or two polygons have nothing between them to cut out.
    if (m_PathCount < 3)
        return false;
    query.InitSlicedFindPath(m_Path[0], m_Path[m_PathCount - 1], m_Position, m_Target, &filter);
    int done = 0;
    query.UpdateSlicedFindPath(kTopologyIterations, &done);
    int found = 0;
    // The current path is passed along so that the unfinished search can end on one of its
    // polygons, which the merge needs as a common one.
    query.FinalizeSlicedFindPathPartial(m_Path, m_PathCount, &found);
    NavMeshPolyRef shortcut[kMaxTopologyPath];
    int count = 0;
    const NavMeshStatus status = query.GetPath(shortcut, &count, kMaxTopologyPath);
    if ((status & kNavMeshSuccess) == 0 || count == 0)
        return false;
    m_PathCount = MergeStartShortcut(m_Path, m_PathCount, m_PathCapacity, shortcut, count);
    return true;
}

int PathCorridor::MergeStartMoved(NavMeshPolyRef* path, int count, int capacity, const NavMeshPolyRef* visited, int visitedCount)
{
    int pathIndex = 0;
    int visitedIndex = 0;
    if (!FindFurthestCommon(path, count, visited, visitedCount, pathIndex, visitedIndex))
        return count;
    // The polygons from the last visited back to the common one become the new start, so the
    // common polygon comes from visited and the tail begins after it. Path {2, 3, 4} with visited
    // {2, 1}: required is 2, {3, 4} moves to index 2, and the result is {1, 2, 3, 4}.
    const int required = std::min(visitedCount - visitedIndex, capacity);
    const int newCount = MoveTail(path, count, capacity, pathIndex + 1, required);
    for (int i = 0; i < required; ++i)
        path[i] = visited[visitedCount - 1 - i];
    return newCount;
}

int PathCorridor::MergeStartShortcut(NavMeshPolyRef* path, int count, int capacity, const NavMeshPolyRef* visited, int visitedCount)
{
    int pathIndex = 0;
    int visitedIndex = 0;
    // At index 0 no visited polygon leads up to the common one, so the path stays whole.
    if (!FindFurthestCommon(path, count, visited, visitedCount, pathIndex, visitedIndex) || visitedIndex == 0)
        return count;
    // Here the common polygon stays in the tail and only those visited before it are copied. Path
    // {1, 2, 3, 4, 5} with visited {1, 6, 4}: pathIndex is 3, required is 2, {4, 5} moves to index
    // 2, and the result is {1, 6, 4, 5}.
    const int required = std::min(visitedIndex, capacity);
    const int newCount = MoveTail(path, count, capacity, pathIndex, required);
    for (int i = 0; i < required; ++i)
        path[i] = visited[i];
    return newCount;
}
