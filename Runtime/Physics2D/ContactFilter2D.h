#pragma once

// Which fixture pairs may touch: a body jointed to the ground without collision and any ground
// body (GroundBodies.h), the kinds of the two bodies, the colliders' enabled states, the layer
// collision matrix and the pairs scripts told to ignore each other.

#include <box2d/b2_world_callbacks.h>

#include <set>
#include <utility>

class Collider2D;

// Collider pairs keyed by instance ID, lower first.
class IgnoredColliderPairs
{
public:
    typedef std::pair<int, int> Key;
    static Key MakeKey(const Collider2D& a, const Collider2D& b);

    bool Insert(const Key& key);
    bool Erase(const Key& key);
    bool Contains(const Key& key) const             { return m_Pairs.count(key) != 0; }
    void EraseAllOf(int instanceID);                // visits only the pairs naming the ID
    size_t Count() const                            { return m_Pairs.size(); }

private:
    std::set<Key> m_Pairs;
    std::set<Key> m_Reversed;                       // each pair higher ID first
};

// The facts ShouldCollide decides on, read from two fixtures.
struct FilterFacts
{
    bool anyDynamic = false;        // either body is dynamic
    bool anySensor = false;         // either fixture is a sensor
    bool bothEnabled = false;       // both colliders enabled
    bool layersCollide = true;      // the layer matrix lets the two layers collide
    bool pairIgnored = false;       // the pair is in the ignored table
};

// The rules in order; the first that decides ends the test.
bool DecideShouldCollide(const FilterFacts& facts);

// The world's filter over the layer matrix of the 2D settings and the manager's ignored pairs.
class ContactFilter2D : public b2ContactFilter
{
public:
    explicit ContactFilter2D(const IgnoredColliderPairs* pairs = nullptr) : m_Pairs(pairs) {}
    void SetIgnoredPairs(const IgnoredColliderPairs* pairs) { m_Pairs = pairs; }
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

private:
    const IgnoredColliderPairs* m_Pairs;
};
