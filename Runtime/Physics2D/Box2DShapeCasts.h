#pragma once

// Circles and boxes swept through the Box2D world: candidates from the broad-phase over the
// swept box, the time of impact with each child of their shapes (a chain's nearest segment
// counting for it), and the contact point and normal at impact from Box2D's public collide
// functions. Nothing here allocates from Box2D's world or touches its contacts.

#include "Runtime/Physics2D/RaycastHit2D.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <box2d/b2_math.h>

class Collider2D;
class b2Fixture;
class b2Shape;
class b2World;

namespace Box2DShapeCasts
{
// Which fixtures a query sees: the fixture's collider, or null to skip it.
class FixtureFilter
{
public:
    virtual Collider2D* Accept(const b2Fixture& fixture) const = 0;

protected:
    ~FixtureFilter() {}
};

// Whether the shapes come within 0.000025 of each other (radii included); every child of b is tried.
bool ShapesOverlap(const b2Shape& a, const b2Transform& transformA, const b2Shape& b, const b2Transform& transformB);

// The contact of the cast shape (placed by castTransform) with child index of shape: the first
// world point and the normal from shape towards the cast shape; false without a contact point.
bool ContactAt(const b2Shape& cast, const b2Transform& castTransform, const b2Shape& shape, int index, const b2Transform& transform,
               b2Vec2& point, b2Vec2& normal);

// Every collider the shape (turned by angle, radians) meets moving from start to end, each once
// at its nearest, nearest first. Overlaps at the start count at fraction 0 when startInColliders.
void CastAll(b2World& world, const b2Shape& shape, const b2Vec2& start, const b2Vec2& end, float angle, bool startInColliders,
             const FixtureFilter& filter, dynamic_array<RaycastHit2D>& results);
// The nearest of those, without allocating; false when there is none.
bool CastNearest(b2World& world, const b2Shape& shape, const b2Vec2& start, const b2Vec2& end, float angle, bool startInColliders,
                 const FixtureFilter& filter, RaycastHit2D& hit);
}
