/*
 * Decides whether Box2D may create or keep contact between two fixtures, and keeps the table of
 * collider pairs told to ignore each other. ShouldCollide gathers facts from bodies, fixtures,
 * colliders and settings, and DecideShouldCollide turns them into a verdict. When both fixtures
 * carry a layer and the table is empty, the colliders are not read at all. The table is two
 * mirrored sets that must change together.
 */
#include "Runtime/Physics2D/ContactFilter2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/GroundBodies.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <box2d/b2_fixture.h>

#include <limits>

IgnoredColliderPairs::Key IgnoredColliderPairs::MakeKey(const Collider2D& a, const Collider2D& b)
{
    const int i = a.GetInstanceID();
    const int j = b.GetInstanceID();
    // IDs 7 and 3 give (3, 7) whichever collider is named first, so one entry serves both orders.
    return i < j ? Key(i, j) : Key(j, i);
}

bool IgnoredColliderPairs::Insert(const Key& key)
{
    if (!m_Pairs.insert(key).second)
        return false;
    // The pair (2, 7) is mirrored as (7, 2), which lets EraseAllOf find the pairs of 7 without
    // walking the whole set.
    m_Reversed.insert(Key(key.second, key.first));
    return true;
}

bool IgnoredColliderPairs::Erase(const Key& key)
{
    if (m_Pairs.erase(key) == 0)
        return false;
    m_Reversed.erase(Key(key.second, key.first));
    return true;
}

void IgnoredColliderPairs::EraseAllOf(int instanceID)
{
    // The smallest possible second ID makes lower_bound land on the first pair that begins with
    // instanceID, negative partners included.
    const Key first(instanceID, std::numeric_limits<int>::min());
    // The pairs with the ID lower, then those with it higher: each set holds them side by side.
    for (auto it = m_Pairs.lower_bound(first); it != m_Pairs.end() && it->first == instanceID;)
    {
        // Erasing 3 from (2, 3) and (3, 7) drops (3, 7) and its mirror here; the second loop then
        // meets (3, 2) and drops (2, 3).
        m_Reversed.erase(Key(it->second, it->first));
        it = m_Pairs.erase(it);
    }
    for (auto it = m_Reversed.lower_bound(first); it != m_Reversed.end() && it->first == instanceID;)
    {
        m_Pairs.erase(Key(it->second, it->first));
        it = m_Reversed.erase(it);
    }
}

bool DecideShouldCollide(const FilterFacts& facts)
{
    // Two bodies that are static or kinematic go on to the later rules just when a sensor is
    // involved.
    if (!facts.anyDynamic && !facts.anySensor)
        return false;
    if (!facts.bothEnabled)
        return false;
    if (!facts.layersCollide)
        return false;
    return !facts.pairIgnored;
}

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    if (KeptApartFromGround(*fixtureA->GetBody(), *fixtureB->GetBody()))
        return false;
    FilterFacts facts;
    facts.anyDynamic = fixtureA->GetBody()->GetType() == b2_dynamicBody || fixtureB->GetBody()->GetType() == b2_dynamicBody;
    facts.anySensor = fixtureA->IsSensor() || fixtureB->IsSensor();
    const int layerA = Box2DAdapter::GetFilterLayer(*fixtureA);
    const int layerB = Box2DAdapter::GetFilterLayer(*fixtureB);
    if (layerA >= 0 && layerB >= 0 && (m_Pairs == nullptr || m_Pairs->Count() == 0))
    {
        // Two enabled colliders no effector uses, and no ignored pair: the layers decide.
        facts.bothEnabled = true;
        const Physics2DSettings* settings = GetPhysics2DSettings();
        // Without settings, layers do not keep anything apart.
        facts.layersCollide = settings == nullptr || settings->GetLayersCollide(layerA, layerB);
        return DecideShouldCollide(facts);
    }
    const Collider2D* a = Box2DAdapter::GetCollider(*fixtureA);
    const Collider2D* b = Box2DAdapter::GetCollider(*fixtureB);
    // A fixture without a collider counts as disabled, which settles the answer, so the layer and
    // pair facts can keep their defaults.
    facts.bothEnabled = a != nullptr && b != nullptr && a->GetEnabled() && b->GetEnabled();
    if (facts.bothEnabled)
    {
        // An effector's collider mask stands in for the layer matrix.
        bool maskCollides = true;
        if (Effector2D::MaskDecidesCollision(*a, *b, maskCollides))
            facts.layersCollide = maskCollides;
        else
        {
            const Physics2DSettings* settings = GetPhysics2DSettings();
            facts.layersCollide = settings == nullptr || settings->GetLayersCollide(a->GetGameObject().GetLayer(), b->GetGameObject().GetLayer());
        }
        facts.pairIgnored = m_Pairs != nullptr && m_Pairs->Contains(IgnoredColliderPairs::MakeKey(*a, *b));
    }
    return DecideShouldCollide(facts);
}
