#pragma once

#include "Runtime/AI/Internal/NavMeshTypes.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <limits>

// The records navigation queries hand to components and scripts. The hit and the link record are
// laid out as the managed structs of the same names, which the bindings copy or let the engine
// write in place.

// What a ray, edge or sample query found.
struct NavMeshQueryHit
{
    Vector3f position;          // the point found
    Vector3f normal;            // zero where the query has none
    float distance;             // from the query's start to the point
    int32_t mask;               // flags of the polygon at the point, a bit per area
    int32_t hit;                // 1 when the query found something

    // What every failed query leaves: infinite point and distance, nothing found.
    void SetEmpty()
    {
        const float infinity = std::numeric_limits<float>::infinity();
        position = Vector3f(infinity, infinity, infinity);
        normal = Vector3f(0.0f, 0.0f, 0.0f);
        distance = infinity;
        mask = 0;
        hit = 0;
    }
};
static_assert(sizeof(NavMeshQueryHit) == 36 && offsetof(NavMeshQueryHit, hit) == 32, "the managed NavMeshHit's layout");

enum NavMeshPathStatus : int32_t
{
    kPathComplete = 0,
    kPathPartial = 1,           // ends at the polygon nearest the target
    kPathInvalid = 2,
};

// A polygon path with its end points, owned by a managed NavMeshPath.
struct NavMeshPath
{
    int32_t stamp = 0;                          // the mesh revision it was computed at; 0 not known
    int32_t status = kPathInvalid;
    dynamic_array<NavMeshPolyRef> polygons;     // from the source's polygon to the last one reached
    Vector3f source = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f target = Vector3f(0.0f, 0.0f, 0.0f);    // for a partial path the point it reaches
};

// One off-mesh link as an agent meets it; all zero when it describes none.
struct OffMeshLinkData
{
    int32_t valid;
    int32_t activated;          // the link's flags are not 0
    int32_t owner;              // instance ID of the component that made it, 0 for baked links
    int32_t linkType;
    Vector3f start;
    Vector3f end;
};
static_assert(sizeof(OffMeshLinkData) == 40 && offsetof(OffMeshLinkData, end) == 28, "the managed OffMeshLinkData's layout");

// The whole mesh as triangles: a fan per polygon, its vertices not shared with other polygons.
struct NavMeshTriangulation
{
    dynamic_array<int32_t> areas;               // one a triangle: its polygon's area
    dynamic_array<int32_t> indices;             // three a triangle
    dynamic_array<Vector3f> vertices;
};
