#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class DynamicMesh;
struct TileDetailCache;

// The detail surface of a polygon that carving changed: its source polygon's detail triangles
// clipped to the new outline, their points welded. Temporary memory, freed once the tile is written.
struct ClippedDetailMesh
{
    explicit ClippedDetailMesh(int32_t polygon) : polygonIndex(polygon), vertices(kMemTempAlloc), triangles(kMemTempAlloc) {}

    int32_t polygonIndex;                       // in the dynamic mesh
    dynamic_array<Vector3f> vertices;           // tile coordinates once ClipDetailMesh returns
    dynamic_array<uint16_t> triangles;          // three vertex indices a triangle
};

// One record for every changed polygon (status not 0) whose vertex count differs from its
// source's own and detail vertices together; clippedDetail[i] of the others stays null.
// tolerance is the dynamic mesh's; centre the tile centre the cache and mesh are relative to.
void ClipDetailMesh(ClippedDetailMesh** clippedDetail, const DynamicMesh& mesh, const TileDetailCache& cache, const Vector3f& centre,
                    float tolerance);
// Frees the records ClipDetailMesh made (count entries) and nulls them.
void FreeClippedDetailMeshes(ClippedDetailMesh** clippedDetail, int count);
