#pragma once

#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

struct CarveShape;
struct NavMeshTile;
struct TileDetailCache;

// The carve volume of an obstacle and its cut through one tile, in tile-centre coordinates: the
// outline seen from above widened by the agent radius, bounded below walkableHeight under the
// shape's lowest point and above at its highest (inside: n.p + d <= 0); then, per group of touched
// polygons linked through inner edges, the side planes of the outline of the surface inside it.
// 2D polygons are (x, z) pairs with the interior on the right of every edge.

// Side planes, bottom, top, and horizontal caps when the shape tilts 10 degrees or more.
bool BuildBoxHull(dynamic_array<Plane>& planes, const CarveShape& shape, const Vector3f& centre, float walkableHeight, float walkableRadius);
// The same from a capsule's octagonal rings, shoulders and poles (34 points).
bool BuildCapsuleHull(dynamic_array<Plane>& planes, const CarveShape& shape, const Vector3f& centre, float walkableHeight,
                      float walkableRadius);
// The volume of the points (relative to the tile centre); false when the widened outline has
// fewer than 3 vertices.
bool BuildObstacleHull(dynamic_array<Plane>& planes, const CarveShape& shape, const Vector3f& centre, float walkableHeight,
                       float walkableRadius, const Vector3f* points, int count);

// The polygon pushed out by distance: one mitre vertex at corners of up to about 90 degrees,
// two bevel vertices at sharper ones.
void OffsetPolygon2D(dynamic_array<Vector2f>& output, const dynamic_array<Vector2f>& polygon, float distance);
// Drops vertices closer than tolerance to the segment of their neighbours, while 3 or more remain.
void SimplifyPolygon2D(dynamic_array<Vector2f>& polygon, float tolerance);

// Appends one hull record a group of linked polygons that the volume touches within the query box;
// false when it touches none.
bool ProjectHullOnTile(DynamicMesh::HullList& hulls, const dynamic_array<Plane>& planes, const MinMaxAABB& queryBox,
                       const TileDetailCache& cache, const NavMeshTile& tile);
