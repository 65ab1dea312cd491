#pragma once

// What lies along a ray or a line, what a moving circle or box would hit, and what overlaps a
// point, a circle or a box in the 2D world. Every query filters fixtures alike: a layer mask, a
// depth range (the z of each collider's transform, inclusive; given in either order) and
// triggers only while the settings' "queries hit triggers" is on. Hits come nearest first,
// colliders by the z of their transform; each collider at most once. Main thread only.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics2D/RaycastHit2D.h"
#include "Runtime/Utilities/dynamic_array.h"

struct BatchedRaycast;
struct BatchedRaycastResult;

// The common arguments of every query but the 3D-ray ones.
struct QueryFilter2D
{
    int   layerMask;
    float minDepth;
    float maxDepth;
};

namespace Physics2DQueries
{
// The fixed-array forms write at most capacity hits and return how many; the All forms replace
// the array's contents with every hit and return the count.
int Linecast(const Vector2f& start, const Vector2f& end, const QueryFilter2D& filter, RaycastHit2D* results, int capacity);
int LinecastAll(const Vector2f& start, const Vector2f& end, const QueryFilter2D& filter, dynamic_array<RaycastHit2D>& results);
// A distance of +infinity casts 100000 units and gives fractions equal to distances.
int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, const QueryFilter2D& filter, RaycastHit2D* results, int capacity);
int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, const QueryFilter2D& filter,
               dynamic_array<RaycastHit2D>& results);
// A radius (size component) of at most 0.0001 hits nothing; the box keeps its angle (degrees).
int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, const QueryFilter2D& filter,
               RaycastHit2D* results, int capacity);
int CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction, float distance, const QueryFilter2D& filter,
                  dynamic_array<RaycastHit2D>& results);
int BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
            const QueryFilter2D& filter, RaycastHit2D* results, int capacity);
int BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
               const QueryFilter2D& filter, dynamic_array<RaycastHit2D>& results);

// The single forms answer the collider of least z, or null.
Collider2D* OverlapPoint(const Vector2f& point, const QueryFilter2D& filter);
int         OverlapPointAll(const Vector2f& point, const QueryFilter2D& filter, dynamic_array<Collider2D*>& results);
// A radius below 0.00001 is a point at the centre.
Collider2D* OverlapCircle(const Vector2f& centre, float radius, const QueryFilter2D& filter);
int         OverlapCircleAll(const Vector2f& centre, float radius, const QueryFilter2D& filter, dynamic_array<Collider2D*>& results);
// The box between two corners given in any order.
Collider2D* OverlapArea(const Vector2f& cornerA, const Vector2f& cornerB, const QueryFilter2D& filter);
int         OverlapAreaAll(const Vector2f& cornerA, const Vector2f& cornerB, const QueryFilter2D& filter, dynamic_array<Collider2D*>& results);

// A 3D ray against the 2D colliders, each at the plane z of its transform: nearest plane along
// the ray first; distance and fraction are the ray parameter (times 1 / distance unless the
// distance is +infinity). A ray parallel to the plane finds nothing.
int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask, RaycastHit2D* results, int capacity);
int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                          dynamic_array<RaycastHit2D>& results);

// One circle cast (the ray's fourth word its radius) from each ray's start to its end, in
// order; each hit fills the next record, up to and with the one at lastIndex. Allocates nothing;
// may be called from jobs while the world stands still (batches are cast one at a time).
int BatchCircleCast(const BatchedRaycast* rays, int rayCount, BatchedRaycastResult* results, int layerMask, int lastIndex);
}
