#pragma once

// One hit of a 2D world query.

#include "Runtime/Math/Vector2.h"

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
