#pragma once

// The one place the module meets Box2D's own conventions: user data as integers, fixtures whose
// mass is recomputed once per collider instead of once per fixture, polygon and chain shapes
// with the module's skin radius, open chains as two-sided edges, and the contacts the module
// keeps disabled until they end (Box2D re-enables every contact each step).

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

class Collider2D;
class Rigidbody2D;

namespace Box2DAdapter
{
// The skin radius of polygon and edge shapes the module makes.
constexpr float kDefaultPolygonRadius = 0.01f;

// Box2D gives user data through non-const accessors only. A fixture's user data is its collider
// with the low bit marking a collider the pre-solve callback must look at (one an effector uses or
// a script listens to): the callback reads that bit from the fixture, which Box2D has just read,
// instead of the collider, which most steps would not otherwise touch.
constexpr uintptr_t kPreSolveMark = 1;
inline Collider2D*  GetCollider(const b2Fixture& fixture)       { return reinterpret_cast<Collider2D*>(const_cast<b2Fixture&>(fixture).GetUserData().pointer & ~kPreSolveMark); }
inline void         SetCollider(b2FixtureDef& def, Collider2D* c) { def.userData.pointer = reinterpret_cast<uintptr_t>(c); }
inline bool         HasPreSolveMark(const b2Fixture& fixture)   { return (const_cast<b2Fixture&>(fixture).GetUserData().pointer & kPreSolveMark) != 0; }
inline void         SetPreSolveMark(b2Fixture& fixture, bool marked)
{
    uintptr_t& data = fixture.GetUserData().pointer;
    data = (data & ~kPreSolveMark) | (marked ? kPreSolveMark : 0);
}
// A fixture's filter data is the module's own, its contact filter standing in for Box2D's: the
// group index holds 1 + the layer of the collider's game object while the collider is enabled and
// no effector uses it, else 0. The filter decides a pair of such fixtures from the two layers it
// finds there, without reading the colliders or their game objects.
inline int          GetFilterLayer(const b2Fixture& fixture)    { return fixture.GetFilterData().groupIndex - 1; }  // -1 unmarked
// Written in place: Box2D's own setter would also flag every contact of the fixture for filtering.
inline void         SetFilterLayer(b2Fixture& fixture, int layer)
{
    const_cast<b2Filter&>(fixture.GetFilterData()).groupIndex = static_cast<int16_t>(layer + 1);
}
inline Rigidbody2D* GetRigidbody(const b2Body& body)            { return reinterpret_cast<Rigidbody2D*>(const_cast<b2Body&>(body).GetUserData().pointer); }
inline void         SetRigidbody(b2BodyDef& def, Rigidbody2D* r)  { def.userData.pointer = reinterpret_cast<uintptr_t>(r); }

// A fixture of def on body that leaves the body's mass as it was; the caller resets the mass
// once after its last fixture (b2Body::ResetMassData).
b2Fixture* CreateFixtureDeferringMass(b2Body& body, const b2FixtureDef& def);
// Destroys the fixtures (given oldest first) newest first: Box2D finds each at the head of the
// body's fixture list instead of walking past every later one. Box2D resets the body's mass at
// every destruction, which on a dynamic body walks every fixture left and computes the mass of
// each with a density; with every density on the body 0 meanwhile (the other fixtures' given back
// afterwards), each walk computes nothing, and the caller resets a dynamic body's mass once.
void DestroyFixturesDeferringMass(b2Body& body, const std::vector<b2Fixture*>& fixtures);

// Whether the two shapes are of one kind with the same geometry and radius, value for value
// (chains never are: the module makes none).
bool SameShape(const b2Shape& a, const b2Shape& b);

// A convex polygon of count (3..8) points that the caller has validated, with the skin radius.
void SetPolygon(b2PolygonShape& shape, const b2Vec2* points, int count, float radius);
// A two-sided segment from a to b with the skin radius (one fixture per segment of an open chain).
void SetEdge(b2EdgeShape& shape, const b2Vec2& a, const b2Vec2& b, float radius);

// Contacts disabled until they end: marked by the module, re-disabled in every pre-solve and
// forgotten when Box2D ends them.
class DisabledContacts
{
public:
    void Mark(const b2Contact* contact)           { m_Contacts.insert(contact); }
    // Both run for every contact of every step: an empty set answers without hashing.
    void Forget(const b2Contact* contact)         { if (!m_Contacts.empty()) m_Contacts.erase(contact); }
    bool Contains(const b2Contact* contact) const { return !m_Contacts.empty() && m_Contacts.count(contact) != 0; }
    size_t Count() const                          { return m_Contacts.size(); }

private:
    std::unordered_set<const b2Contact*> m_Contacts;
};
}
