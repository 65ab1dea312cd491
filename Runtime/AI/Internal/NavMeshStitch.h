#pragma once

#include "Runtime/AI/Internal/NavMesh.h"

// Matching of border edges between tiles by the height profiles of their detail geometry.

const int kNavMeshProfilePoints = 16;          // points kept per edge profile
const int kNavMeshProfileWorkPoints = 64;      // points gathered before thinning
const int kNavMeshMaxConnectingPolys = 4;      // links made per border edge

// Up to capacity points along the polygon's edge, first vertex to second, both ends included:
// the extra detail vertices within 0.0001 (squared, x-z) of the edge, thinned by dropping the
// inner point nearest its neighbours' chord. Answers kNavMeshSuccess.
NavMeshStatus GetEdgeDetailProfile(const NavMeshTile& tile, int poly, int edge, Vector3f* points, int* count, int capacity);

// True when some pair of segments of the profiles (projected (u, y) pairs) overlaps along u by
// more than twice the margin and either crosses or comes within twice halfCell in height.
bool ProfilesOverlap(const float* a, int countA, const float* b, int countB, float margin, float halfCell);

// Projects a profile for a border side: (z, y) for sides 0 and 4, (x, y) for 2 and 6, ordered
// with u growing; (0, 0) pairs for any other side.
void ProjectProfile(const Vector3f* points, int count, int side, float* projected);
