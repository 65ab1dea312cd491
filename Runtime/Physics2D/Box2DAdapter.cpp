/*
 * Wraps the Box2D calls whose side effects the module wants to control, chiefly the mass reset
 * that comes with adding or removing fixtures. Both deferring functions hide densities from Box2D
 * while it works and put them back afterwards, leaving the body's mass out of date until the
 * caller resets it. The shape functions build shapes with a given radius and compare them exactly.
 */
#include "Runtime/Physics2D/Box2DAdapter.h"

#include <box2d/b2_circle_shape.h>

#include <utility>

namespace Box2DAdapter
{
b2Fixture* CreateFixtureDeferringMass(b2Body& body, const b2FixtureDef& def)
{
    // Box2D resets the mass for a fixture with density; one of density 0 leaves it alone.
    b2FixtureDef zero = def;
    zero.density = 0.0f;
    b2Fixture* fixture = body.CreateFixture(&zero);
    // SetDensity only stores the number and does not touch the body's mass. CreateFixture returns
    // null while the world is locked in a step.
    if (fixture != nullptr)
        fixture->SetDensity(def.density);
    return fixture;
}

void DestroyFixturesDeferringMass(b2Body& body, const std::vector<b2Fixture*>& fixtures)
{
    // Only a dynamic body's reset looks at the fixtures. With the fixtures going at 0 first, the
    // walk keeps the densities of the others alone.
    std::vector<std::pair<b2Fixture*, float>> others;
    if (body.GetType() == b2_dynamicBody)
    {
        for (b2Fixture* fixture : fixtures)
            fixture->SetDensity(0.0f);
        for (b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            // The fixtures about to go were zeroed just above, so they fail this test and stay out
            // of the list; otherwise the last loop would write to destroyed fixtures.
            if (fixture->GetDensity() != 0.0f)
            {
                others.emplace_back(fixture, fixture->GetDensity());
                fixture->SetDensity(0.0f);
            }
        }
    }
    for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it)
        body.DestroyFixture(*it);
    for (const auto& other : others)
        other.first->SetDensity(other.second);
}

namespace
{
bool Same(const b2Vec2& a, const b2Vec2& b)
{
    return a.x == b.x && a.y == b.y;
}

bool SamePolygon(const b2PolygonShape& a, const b2PolygonShape& b)
{
    if (a.m_count != b.m_count || !Same(a.m_centroid, b.m_centroid))
        return false;
    // Vertices are compared in order, so the same square starting from another corner counts as
    // different.
    for (int i = 0; i < a.m_count; ++i)
        if (!Same(a.m_vertices[i], b.m_vertices[i]) || !Same(a.m_normals[i], b.m_normals[i]))
            return false;
    return true;
}

bool SameEdge(const b2EdgeShape& a, const b2EdgeShape& b)
{
    return a.m_oneSided == b.m_oneSided && Same(a.m_vertex0, b.m_vertex0) && Same(a.m_vertex1, b.m_vertex1) &&
           Same(a.m_vertex2, b.m_vertex2) && Same(a.m_vertex3, b.m_vertex3);
}
}

bool SameShape(const b2Shape& a, const b2Shape& b)
{
    // Equal types are also what makes the casts below valid.
    if (a.GetType() != b.GetType() || a.m_radius != b.m_radius)
        return false;
    switch (a.GetType())
    {
    case b2Shape::e_circle:
        return Same(static_cast<const b2CircleShape&>(a).m_p, static_cast<const b2CircleShape&>(b).m_p);
    case b2Shape::e_edge:
        return SameEdge(static_cast<const b2EdgeShape&>(a), static_cast<const b2EdgeShape&>(b));
    case b2Shape::e_polygon:
        return SamePolygon(static_cast<const b2PolygonShape&>(a), static_cast<const b2PolygonShape&>(b));
    default:
        return false;
    }
}

void SetPolygon(b2PolygonShape& shape, const b2Vec2* points, int count, float radius)
{
    // Set builds a convex hull, so the stored vertices may be ordered differently from the points,
    // and nearly coincident points are merged.
    shape.Set(points, count);
    shape.m_radius = radius;
}

void SetEdge(b2EdgeShape& shape, const b2Vec2& a, const b2Vec2& b, float radius)
{
    shape.SetTwoSided(a, b);
    shape.m_radius = radius;
}
}
