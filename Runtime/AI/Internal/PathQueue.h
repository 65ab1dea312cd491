#pragma once

#include "Runtime/AI/Internal/NavMeshQuery.h"

#include <memory>

// The crowd's one path search in flight: a request slot searched a budget of iterations at a
// time by the queue's own query, its result kept for two updates after it finished.
class PathQueue
{
public:
    PathQueue();
    ~PathQueue();
    PathQueue(const PathQueue&) = delete;
    PathQueue& operator=(const PathQueue&) = delete;

    // The query gets maxNodes nodes, the result room for pathCapacity polygons (also the unit it
    // grows by). The handle counter and the slot stay as they are.
    bool Init(int pathCapacity, int maxNodes, const NavMesh* mesh);

    // 0 when the slot is taken.
    int Request(NavMeshPolyRef startRef, NavMeshPolyRef endRef, const Vector3f& startPos, const Vector3f& endPos,
                const NavMeshQueryFilter& filter);
    int Update(int maxIterations);                      // the iterations used

    NavMeshStatus GetRequestStatus(int handle) const;   // kNavMeshFailure for another handle
    int GetPathSize(int handle) const;
    // Copies at most maxPath polygons and frees the slot; the stamp is 0 for a search that ran out
    // of nodes.
    NavMeshStatus GetPathResult(int handle, NavMeshPolyRef* path, int* pathCount, Vector3f* endPos, uint32_t* meshStamp, int maxPath);
    void MarkRequestStale(int handle);
    void CancelRequests();

private:
    bool Reserve(int count);

    struct RequestSlot
    {
        int handle;
        Vector3f startPos;
        Vector3f endPos;
        NavMeshPolyRef startRef;
        NavMeshPolyRef endRef;
        NavMeshPolyRef* path;
        int pathCount;
        int pathCapacity;
        NavMeshStatus status;
        int keepAlive;
        uint32_t meshStamp;
        NavMeshQueryFilter filter;
    };

    RequestSlot m_Request;
    int m_NextHandle;
    int m_CapacityUnit;
    const NavMesh* m_Mesh;
    std::unique_ptr<NavMeshQuery> m_Query;             // null until Init made one
};
