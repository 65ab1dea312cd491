#pragma once

// The record of one touching pair of colliders that the collision messages carry (message-data
// type 100004): the kit's event bits, the side being told (flipped: the second), both bodies
// (null for static colliders), both colliders, the total impulse, the relative velocity and at
// most 16 contact points, each with its point and its normal as the first side sees them.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Collider;
class Rigidbody;

struct ContactPoint
{
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    Vector3f  point;
    Vector3f  normal;
};

struct ContactRecord
{
    static constexpr int kMaxPoints = 16;

    uint32_t   events = 0;
    bool       flipped = false;
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider*  colliders[2] = {nullptr, nullptr};
    Vector3f   totalImpulse = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f   relativeVelocity = Vector3f(0.0f, 0.0f, 0.0f);  // body A's velocity minus body B's (for a new touch, as its step began)
    std::vector<ContactPoint> points;
};

// A body's interpolation between fixed steps: the pose of the step before, the body, and the
// reset flag set by a teleport (interpolation waits for the next step).
struct RigidbodyInterpolation
{
    Vector3f    position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Rigidbody*  body = nullptr;
    int         reset = 1;
};
