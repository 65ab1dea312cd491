#pragma once

#include "Runtime/AI/Internal/NavMeshTypes.h"
#include "Runtime/Math/Vector3.h"

class NavMesh;
class NavMeshQuery;
class NavMeshQueryFilter;

// The polygons an agent follows, from the one it stands on to its target's, with its position at
// the start and the target at the end. Kept short at the start as the agent moves, shortened by
// visibility and topology shortcuts, and stamped with the mesh's revision so that a changed mesh
// makes it stale.
class PathCorridor
{
public:
    enum Flags : uint8_t { kValid = 1, kPartial = 2 };

    PathCorridor();
    ~PathCorridor();
    PathCorridor(const PathCorridor&) = delete;
    PathCorridor& operator=(const PathCorridor&) = delete;

    bool Init(const NavMesh* mesh, int capacity);   // capacity is also the unit the path grows by
    void Destroy();

    void Reset(NavMeshPolyRef polygon, const Vector3f& position);
    void Clear();
    // False, the old path kept and the corridor marked not valid, when the room cannot be had.
    bool SetPath(const Vector3f& target, const NavMeshQuery& query, const NavMeshPolyRef* polygons, int count, bool partial);
    void SnapToTarget();
    void SetPosition(const Vector3f& position)  { m_Position = position; }   // the path kept; MovePosition brings it back
    void MovePosition(const Vector3f& position, NavMeshQuery& query, const NavMeshQueryFilter& filter);
    bool MoveOverOffMeshConnection(NavMeshPolyRef connection, const NavMeshQuery& query, Vector3f& start, Vector3f& end);
    bool TryMoveTarget(NavMeshPolyRef polygon, const Vector3f& position);

    // The next corners of the straight path, at most maximum, up to the first link start.
    NavMeshStatus FindCorners(Vector3f* corners, uint8_t* cornerFlags, NavMeshPolyRef* cornerPolygons, int* cornerCount, int maximum,
                              const NavMeshQuery& query) const;
    void OptimizePathVisibility(const Vector3f& next, const NavMeshQuery& query, const NavMeshQueryFilter& filter);
    bool OptimizePathTopology(NavMeshQuery& query, const NavMeshQueryFilter& filter);

    // Along the corners to the path end; +infinity when the corners do not reach it.
    float RemainingDistance(const Vector3f* corners, const uint8_t* cornerFlags, int cornerCount) const;

    void SetValid(bool valid)                   { m_Flags = valid ? uint8_t(m_Flags | kValid) : uint8_t(m_Flags & ~kValid); }
    bool IsValid() const                        { return (m_Flags & kValid) != 0; }
    bool IsPartial() const                      { return (m_Flags & kPartial) != 0; }
    void SetStale(bool stale);
    bool IsStale() const;
    void SetMeshStamp(uint32_t stamp)           { m_MeshStamp = stamp; }   // the revision its path was searched at

    const Vector3f& GetPosition() const         { return m_Position; }
    const Vector3f& GetTarget() const           { return m_Target; }
    const NavMeshPolyRef* GetPath() const       { return m_Path; }
    int GetPathCount() const                    { return m_PathCount; }
    int GetPathCapacity() const                 { return m_PathCapacity; }
    NavMeshPolyRef GetFirstPoly() const         { return m_PathCount > 0 ? m_Path[0] : 0; }
    NavMeshPolyRef GetLastPoly() const          { return m_PathCount > 0 ? m_Path[m_PathCount - 1] : 0; }

    // The two merges of visited polygons into the path start (in visiting order), exposed for
    // their own tests: after a move the visited polygons reversed, after a shortcut in order.
    static int MergeStartMoved(NavMeshPolyRef* path, int count, int capacity, const NavMeshPolyRef* visited, int visitedCount);
    static int MergeStartShortcut(NavMeshPolyRef* path, int count, int capacity, const NavMeshPolyRef* visited, int visitedCount);

private:
    uint32_t CurrentRevision() const;
    bool Reserve(int count);

    Vector3f m_Position;
    Vector3f m_Target;
    const NavMesh* m_Mesh;
    NavMeshPolyRef* m_Path;
    int m_PathCount;
    int m_PathCapacity;
    int m_CapacityUnit;
    uint8_t m_Flags;
    uint32_t m_MeshStamp;
};
