#pragma once

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshNode.h"
#include "Runtime/Math/Vector2.h"

// Questions about a navigation mesh: path search in slices (A* over polygons with node positions
// projected onto portals), straight paths pulled through a corridor, and the surface points they
// need. A query must not be shared between threads; several queries may read one store.

class NavMeshQueryFilter
{
public:
    NavMeshQueryFilter();                                                 // every cost 1, every polygon included
    bool  PassFilter(uint32_t flags) const { return (flags & m_IncludeFlags) != 0; }
    float GetAreaCost(int area) const      { return m_AreaCost[area & (kNavMeshAreaCount - 1)]; }
    void  SetAreaCost(int area, float cost) { m_AreaCost[area & (kNavMeshAreaCount - 1)] = cost; }
    uint32_t GetIncludeFlags() const       { return m_IncludeFlags; }
    void  SetIncludeFlags(uint32_t flags)  { m_IncludeFlags = flags; }

private:
    float m_AreaCost[kNavMeshAreaCount];
    uint32_t m_IncludeFlags;
};

enum NavMeshStraightPathFlags : uint8_t
{
    kStraightPathStart = 1,
    kStraightPathEnd = 2,
    kStraightPathOffMeshConnection = 4,
};

const int kTinyNodePoolSize = 64;                       // nodes of the local searches

// What a ray along the surface met.
struct NavMeshRaycastHit
{
    float t;                      // how far along the segment it got, 1 when it reached the end
    Vector2f hitNormal;           // x and z of the wall's unit normal, (0, 0) without a wall
    float pathCost;               // the segment's length times the area costs weighted by the part in each polygon
    NavMeshPolyRef lastPolyRef;   // the last polygon it entered
    NavMeshPolyRef nextPolyRef;   // the refused polygon beyond a wall, 0 at a wall without neighbour, else lastPolyRef
};

class NavMeshQuery
{
public:
    NavMeshQuery();
    NavMeshStatus Init(const NavMesh* navMesh, int maxNodes);           // maxNodes 0 or at least 4

    NavMeshStatus InitSlicedFindPath(NavMeshPolyRef startRef, NavMeshPolyRef endRef, const Vector3f& startPos, const Vector3f& endPos,
                                     const NavMeshQueryFilter* filter);
    NavMeshStatus UpdateSlicedFindPath(int maxIterations, int* doneIterations);
    NavMeshStatus FinalizeSlicedFindPath(int* pathCount);
    NavMeshStatus FinalizeSlicedFindPathPartial(const NavMeshPolyRef* existing, int existingCount, int* pathCount);
    NavMeshStatus GetPath(NavMeshPolyRef* path, int* pathCount, int maxPath);     // ends the search; maxPath >= 1

    NavMeshStatus GetPortalPoints(NavMeshPolyRef from, NavMeshPolyRef to, Vector3f* left, Vector3f* right) const;
    // Corner points through the corridor, start and end included; maxStraightPath >= 1.
    NavMeshStatus FindStraightPath(const Vector3f& startPos, const Vector3f& endPos, const NavMeshPolyRef* path, int pathSize,
                                   Vector3f* straightPath, uint8_t* straightPathFlags, NavMeshPolyRef* straightPathRefs,
                                   int* straightPathCount, int maxStraightPath) const;

    NavMeshStatus ClosestPointOnPolyBoundary(NavMeshPolyRef ref, const Vector3f& pos, Vector3f* closest) const;
    NavMeshStatus ClosestPointOnPoly(NavMeshPolyRef ref, const Vector3f& pos, Vector3f* closest) const;
    NavMeshStatus GetPolyHeight(NavMeshPolyRef ref, const Vector3f& pos, float* height) const;

    // The polygon passing the filter whose closest point lies nearest to centre among those whose
    // boxes meet centre +- extents (the first on ties); 0 and the zero vector when there is none.
    NavMeshStatus FindNearestPoly(const Vector3f& centre, const Vector3f& extents, const NavMeshQueryFilter* filter,
                                  NavMeshPolyRef* nearestRef, Vector3f* nearestPoint) const;
    // Walks the segment from the start polygon in x-z until it ends or meets a wall (an edge without
    // a neighbour passing the filter); the polygons passed go into path while there is room.
    NavMeshStatus Raycast(NavMeshPolyRef startRef, const Vector3f& startPos, const Vector3f& endPos, const NavMeshQueryFilter* filter,
                          NavMeshRaycastHit* hit, NavMeshPolyRef* path, int* pathCount, int maxPath) const;
    // Slides from the start towards the end over the polygons within the circle through both
    // (breadth first, at most 48 waiting); ends at the end or at the wall point nearest to it.
    NavMeshStatus MoveAlongSurface(NavMeshPolyRef startRef, const Vector3f& startPos, const Vector3f& endPos, const NavMeshQueryFilter* filter,
                                   Vector3f* resultPos, NavMeshPolyRef* visited, int* visitedCount, int maxVisited);
    // The nearest wall in x-z reachable from the start polygon: its distance, point and normal,
    // and the flags of the polygon it bounds (optional).
    NavMeshStatus FindDistanceToWall(NavMeshPolyRef startRef, const Vector3f& centre, const NavMeshQueryFilter* filter, float* hitDistance,
                                     Vector3f* hitPos, Vector3f* hitNormal, uint32_t* polyFlags);
    // The polygons connected to the start whose portals lie within radius of the centre and that
    // do not overlap one found before, with the polygon each was reached from (optional).
    NavMeshStatus FindLocalNeighbourhood(NavMeshPolyRef startRef, const Vector3f& centre, float radius, const NavMeshQueryFilter* filter,
                                         NavMeshPolyRef* resultRefs, NavMeshPolyRef* resultParents, int* resultCount, int maxResult);
    // The polygon's walls, two points a segment; with segmentRefs also its portals, each with the
    // polygon beyond (0 for a wall).
    NavMeshStatus GetPolyWallSegments(NavMeshPolyRef ref, const NavMeshQueryFilter* filter, Vector3f* segments,
                                      NavMeshPolyRef* segmentRefs, int* segmentCount, int maxSegments) const;

    const NavMeshNodePool& GetNodePool() const { return m_NodePool; }
    const NavMesh* GetAttachedNavMesh() const  { return m_NavMesh; }

private:
    struct SlicedState
    {
        NavMeshStatus status;
        NavMeshNode* lastBestNode;
        NavMeshNode* pathHead;
        float lastBestNodeCost;
        NavMeshPolyRef startRef, endRef;
        Vector3f startPos, endPos;
        const NavMeshQueryFilter* filter;
    };

    float CostOf(NavMeshPolyRef ref) const;             // per unit of distance through the polygon or connection
    int   ReversePath(NavMeshNode* last);               // turns the parent chain around; answers its length

    const NavMesh* m_NavMesh;
    SlicedState m_Query;
    NavMeshNodePool m_TinyNodePool;                     // 64 nodes, for the local searches
    NavMeshNodePool m_NodePool;
    NavMeshNodeQueue m_OpenList;
};
