#include "Runtime/Physics2D/ContactFilter2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"

#include <box2d/b2_fixture.h>

IgnoredColliderPairs::Key IgnoredColliderPairs::MakeKey(const Collider2D& a, const Collider2D& b)
{
    const int i = a.GetInstanceID();
    const int j = b.GetInstanceID();
    return i < j ? Key(i, j) : Key(j, i);
}

void IgnoredColliderPairs::EraseAllOf(int instanceID)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
        it = (it->first == instanceID || it->second == instanceID) ? m_Pairs.erase(it) : std::next(it);
}

bool DecideShouldCollide(const FilterFacts& facts)
{
    if (!facts.anyDynamic && !facts.anySensor)
        return false;
    if (!facts.bothEnabled)
        return false;
    if (!facts.layersCollide)
        return false;
    return !facts.pairIgnored;
}

bool ContactFilter2D::LayersCollide(int a, int b) const
{
    if (a < 0 || a > 31 || b < 0 || b > 31)
        return true;
    return (m_LayerMatrix[a] & (1u << b)) != 0;
}

void ContactFilter2D::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (a < 0 || a > 31 || b < 0 || b > 31)
        return;
    if (ignore)
    {
        m_LayerMatrix[a] &= ~(1u << b);
        m_LayerMatrix[b] &= ~(1u << a);
    }
    else
    {
        m_LayerMatrix[a] |= 1u << b;
        m_LayerMatrix[b] |= 1u << a;
    }
}

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    FilterFacts facts;
    facts.anyDynamic = fixtureA->GetBody()->GetType() == b2_dynamicBody || fixtureB->GetBody()->GetType() == b2_dynamicBody;
    facts.anySensor = fixtureA->IsSensor() || fixtureB->IsSensor();
    const Collider2D* a = Box2DAdapter::GetCollider(*fixtureA);
    const Collider2D* b = Box2DAdapter::GetCollider(*fixtureB);
    facts.bothEnabled = a != nullptr && b != nullptr && a->GetEnabled() && b->GetEnabled();
    if (facts.bothEnabled)
    {
        facts.layersCollide = LayersCollide(a->GetGameObject().GetLayer(), b->GetGameObject().GetLayer());
        facts.pairIgnored = m_Pairs != nullptr && m_Pairs->Contains(IgnoredColliderPairs::MakeKey(*a, *b));
    }
    return DecideShouldCollide(facts);
}
