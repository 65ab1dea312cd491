#pragma once

// Where a ray or a cast met a 3D collider, as the physics queries report it. Scripts read the
// same record as a value type, field for field.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Collider;

struct RaycastHit
{
    Vector3f  point = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f  normal = Vector3f(0.0f, 0.0f, 0.0f);
    int       faceID = -1;                          // the source mesh's triangle; -1 for other shapes
    float     distance = 0.0f;
    Vector2f  barycentricCoordinate = Vector2f(0.0f, 0.0f);
    Collider* collider = nullptr;
};
