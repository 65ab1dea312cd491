#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// The world shape of one carving obstacle, as the obstacle writes it and the carving of each tile
// it reaches reads it. A record never written is all zero bytes (a capsule at the origin).
struct CarveShape
{
    enum Kind : int32_t
    {
        kCapsule = 0,
        kBox = 1,                               // any other kind cuts nothing
    };

    int32_t kind = kCapsule;
    Vector3f centre = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f extents = Vector3f(0.0f, 0.0f, 0.0f);     // half sizes times the obstacle's world scale
    Vector3f axes[3] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};   // axis 1 a capsule's long axis
    MinMaxAABB bounds = MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
};
