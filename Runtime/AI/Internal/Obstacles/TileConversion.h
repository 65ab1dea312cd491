#pragma once

#include "Runtime/AI/Internal/NavMeshTile.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

struct NavMeshTile;
struct ClippedDetailMesh;
class DynamicMesh;

// The conversions around one tile's carving: a stored block read as a tile record without a store,
// its polygons copied into a dynamic mesh relative to the tile centre, and the carved mesh written
// back as a new block with border edges and detail meshes. Re-entrant; scratch memory is temporary.

// Points the record's header and arrays into the block once the whole block checks out
// (ValidateNavMeshTile); false, header null, otherwise.
bool InitTileView(const void* data, size_t size, NavMeshTile& tile);

// Tile vertex i becomes mesh vertex i (less centre), tile polygon i mesh polygon i with value i.
void TileToDynamicMesh(const Vector3f& centre, const NavMeshTile& tile, DynamicMesh& mesh);

// The new block from the navigation allocator (the caller owns it), size set; null and 0 when it
// cannot be had or its counts do not fit the format (logged). No tree; flags rebuilt from areas.
unsigned char* DynamicMeshToTile(const Vector3f& centre, const DynamicMesh& mesh, int& size, ClippedDetailMesh* const* clippedDetail,
                                 const NavMeshTile& tile);

// Detail meshes, vertices and triangles of the new block, in mesh polygon order.
void WriteDetailMesh(NavMeshDetailMesh* detailMeshes, Vector3f* detailVertices, uint16_t* detailTriangles, const DynamicMesh& mesh,
                     const NavMeshTile& tile, const Vector3f& centre, ClippedDetailMesh* const* clippedDetail);

// Open edges along a side of the source tile's bounds (within 0.01, running the side's way) get
// that side's border code; other codes are left alone.
void MarkTileBorderEdges(int polygonCount, NavMeshPoly* polygons, const Vector3f* vertices, const NavMeshTileHeader& sourceHeader);

// The detail vertex and triangle totals the new block needs; false when a polygon's detail mesh
// would not fit the format's 16-bit counts and indices.
bool CountDetailElements(const DynamicMesh& mesh, const NavMeshTile& tile, ClippedDetailMesh* const* clippedDetail, int& vertexCount,
                         int& triangleCount);

// A fan (0, k - 1, k) over the polygon's own vertices with outline edge flags; answers the next
// triangle base.
int WriteFanDetailMesh(int triangleBase, NavMeshDetailMesh& detailMesh, int vertexCount, uint16_t* triangles);

// Bit k set when the point lies within 0.01 (x and z) of polygon edge k, vertex k to k + 1.
uint8_t EdgeMembershipMask(const Vector3f& point, const Vector3f* polygonVertices, int count);
