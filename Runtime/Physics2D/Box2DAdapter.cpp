#include "Runtime/Physics2D/Box2DAdapter.h"

namespace Box2DAdapter
{
b2Fixture* CreateFixtureDeferringMass(b2Body& body, const b2FixtureDef& def)
{
    // Box2D resets the mass for a fixture with density; one of density 0 leaves it alone.
    b2FixtureDef zero = def;
    zero.density = 0.0f;
    b2Fixture* fixture = body.CreateFixture(&zero);
    if (fixture != nullptr)
        fixture->SetDensity(def.density);
    return fixture;
}

void DestroyFixture(b2Body& body, b2Fixture* fixture)
{
    body.DestroyFixture(fixture);
}

void SetPolygon(b2PolygonShape& shape, const b2Vec2* points, int count, float radius)
{
    shape.Set(points, count);
    shape.m_radius = radius;
}

void SetEdge(b2EdgeShape& shape, const b2Vec2& a, const b2Vec2& b, float radius)
{
    shape.SetTwoSided(a, b);
    shape.m_radius = radius;
}
}
