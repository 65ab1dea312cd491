#pragma once

// One hit of a 2D world query. Its layout mirrors the managed RaycastHit2D's: five floats' worth
// of vectors and scalars, then the collider in a pointer-sized slot at offset 32 (40 bytes on a
// 64-bit machine).

#include "Runtime/Math/Vector2.h"

#include <cstddef>

class Collider2D;

struct RaycastHit2D
{
    Vector2f    centroid;       // rays: the point; shape casts: the shape's centre at impact
    Vector2f    point;          // the contact point
    Vector2f    normal;         // from the hit collider towards the caster
    float       distance;       // from the origin to the point (shape casts: to the centroid)
    float       fraction;       // along the query's segment, 0 at its start, 1 at its end
    Collider2D* collider;
};

static_assert(offsetof(RaycastHit2D, collider) == 32, "the collider follows the 32 bytes of values");
static_assert(sizeof(RaycastHit2D) == 32 + sizeof(Collider2D*), "the collider slot ends the record");
