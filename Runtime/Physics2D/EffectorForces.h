#pragma once

// The pushes and dampings the effectors share.

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

namespace EffectorForces
{
// The centre of the world bounding box of the fixture's shape child on body.
inline b2Vec2 ChildBoxCentre(const b2Body& body, const b2Fixture& fixture, int childIndex)
{
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, body.GetTransform(), childIndex);
    return box.GetCenter();
}

// The linear and angular velocity of a body that is not static multiplied by 1 / (drag × step + 1)
// for each drag above 0; the angular one only without fixed rotation. A body wakes when its new
// velocity is not zero.
inline void ApplyDrags(b2Body& body, float drag, float angularDrag, float fixedStep)
{
    if (body.GetType() == b2_staticBody)
        return;
    if (drag > 0.0f)
        body.SetLinearVelocity((1.0f / (drag * fixedStep + 1.0f)) * body.GetLinearVelocity());
    if (angularDrag > 0.0f && !body.IsFixedRotation())
        body.SetAngularVelocity(body.GetAngularVelocity() * (1.0f / (angularDrag * fixedStep + 1.0f)));
}
}
