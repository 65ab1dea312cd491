/*
 * Turns each obstacle shape into convex hull records against the tile's detail surface, clips the
 * tile's polygons by them and writes what is left as a new blob. CarveTile runs the stages in a
 * fixed order: view, detail tree, hulls, clipping, heights, neighbours, detail meshes, blob. The
 * tree and the tile centre are shared by the stages, which work in coordinates relative to that
 * centre. Each early return picks the status that tells the caller whether the baked tile stays.
 */
#include "Runtime/AI/Internal/Obstacles/CarveTile.h"

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/Obstacles/CarveHulls.h"
#include "Runtime/AI/Internal/Obstacles/CarveShape.h"
#include "Runtime/AI/Internal/Obstacles/DetailMeshClipping.h"
#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"
#include "Runtime/AI/Internal/Obstacles/TileConversion.h"
#include "Runtime/AI/Internal/Obstacles/TileDetailCache.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const ProfilerInformation gCarvingBuildBVTreeMarker("Carving.BuildBVTree", kProfilerAI);
const ProfilerInformation gCarvingConvexHullsMarker("Carving.ConvexHulls", kProfilerAI);
const ProfilerInformation gCarvingProjectVerticesMarker("Carving.ProjectVertices", kProfilerAI);

// Just above sqrt(2), since a right-angled corner widened by r has its mitre vertex r * sqrt(2)
// out: 0.7071 for r 0.5, against 0.7075 here.
const float kQueryWidening = 1.415f;
// Scales with the tile side: 10 gives about 0.0006.
const float kToleranceScale = 1.0f / 16384.0f;

void BuildHulls(DynamicMesh::HullList& hulls, int shapeCount, const CarveShape* shapes, const Vector3f& centre, float walkableHeight,
                float walkableRadius, const TileDetailCache& cache, const NavMeshTile& tile)
{
    ProfilerAutoSample sample(&gCarvingConvexHullsMarker);
    dynamic_array<Plane> planes(kMemTempAlloc);
    planes.reserve(32);
    const float r = kQueryWidening * walkableRadius;
    const float h = kQueryWidening * walkableHeight;
    for (int s = 0; s < shapeCount; ++s)
    {
        const CarveShape& shape = shapes[s];
        bool built = false;
        if (shape.kind == CarveShape::kCapsule)
            built = BuildCapsuleHull(planes, shape, centre, walkableHeight, walkableRadius);
        else if (shape.kind == CarveShape::kBox)
            built = BuildBoxHull(planes, shape, centre, walkableHeight, walkableRadius);
        // Still false for an unknown kind, or for an outline with fewer than 3 vertices.
        if (!built)
            continue;
        // World bounds moved to tile-centre coordinates. Only the underside grows by h, because
        // the hull reaches walkableHeight below the shape but ends at its top. Bounds x 4..6 with
        // centre 5 and radius 0.5 give -1.7075..1.7075.
        const MinMaxAABB queryBox(shape.bounds.m_Min - centre - Vector3f(r, h, r), shape.bounds.m_Max - centre + Vector3f(r, 0.0f, r));
        // One shape can yield several records, one a group of linked polygons; they are appended
        // in shape order.
        DynamicMesh::HullList records;
        if (ProjectHullOnTile(records, planes, queryBox, cache, tile))
            for (DynamicMesh::Hull& record : records)
                hulls.push_back(std::move(record));
    }
}

CarveTileStatus Failed(const NavMeshTileHeader& header, const char* reason)
{
    ErrorString(Format("Navigation-mesh tile (%d, %d) could not be carved (%s); it keeps its baked polygons", header.tileX, header.tileY,
                       reason).c_str());
    return kCarveTileFailed;
}
}

CarveTileStatus CarveTile(unsigned char*& newBlob, int& newSize, const unsigned char* blob, size_t blobSize, int shapeCount,
                          const CarveShape* shapes, float walkableHeight, float walkableRadius, float tileSize)
{
    newBlob = nullptr;
    newSize = 0;
    // Tested before the blob, so an empty blob without shapes is unchanged, not invalid.
    if (shapeCount <= 0 || shapes == nullptr)
        return kCarveTileUnchanged;
    NavMeshTile tile;
    if (!InitTileView(blob, blobSize, tile))
        return kCarveTileInvalid;
    const NavMeshTileHeader& header = *tile.header;
    const Vector3f centre((header.bmin[0] + header.bmax[0]) * 0.5f, (header.bmin[1] + header.bmax[1]) * 0.5f,
                          (header.bmin[2] + header.bmax[2]) * 0.5f);

    TileDetailCache cache;
    {
        ProfilerAutoSample sample(&gCarvingBuildBVTreeMarker);
        BuildBVTree(cache, tile, centre);
    }
    DynamicMesh::HullList hulls;
    BuildHulls(hulls, shapeCount, shapes, centre, walkableHeight, walkableRadius, cache, tile);

    const float tolerance = tileSize * kToleranceScale;
    DynamicMesh mesh(tolerance);
    TileToDynamicMesh(centre, tile, mesh);
    if (!mesh.ClipPolys(hulls))
        return kCarveTileUnchanged;
    // Must precede the empty test, or an overflowed mesh without polygons would pass for a tile
    // carved away.
    if (mesh.HasOverflowed())
        return Failed(header, "more than 65536 vertices");
    if (mesh.GetPolyCount() == 0)
        return kCarveTileCarved;

    {
        ProfilerAutoSample sample(&gCarvingProjectVerticesMarker);
        ProjectVertices(mesh, cache);
    }
    mesh.FindNeighbors();
    if (mesh.GetPolyCount() == 0)
        return kCarveTileCarved;
    dynamic_array<ClippedDetailMesh*> clipped(kMemTempAlloc);
    // One slot a polygon, so it is sized only after FindNeighbors, the last step before the count
    // is relied on.
    clipped.resize_initialized(size_t(mesh.GetPolyCount()), nullptr);
    ClipDetailMesh(clipped.data(), mesh, cache, centre, tolerance);
    newBlob = DynamicMeshToTile(centre, mesh, newSize, clipped.data(), tile);
    // Freed once the blob is written and before the null test, so the failure path releases them
    // too.
    FreeClippedDetailMeshes(clipped.data(), int(clipped.size()));
    // Empty meshes have already returned, so null here means failure, not a tile with nothing
    // left.
    if (newBlob == nullptr)
        return Failed(header, "the carved tile's memory could not be had");
    return kCarveTileCarved;
}
