#include "Runtime/Physics2D/GroundBodies.h"

#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DManager.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

namespace
{
// A static body without a rigid body other than the ground: a further ground body.
bool IsFurtherGroundBody(const b2Body& body, const b2Body& ground)
{
    return &body != &ground && body.GetType() == b2_staticBody && Box2DAdapter::GetRigidbody(body) == nullptr;
}

bool JointedToGroundWithoutCollision(const b2Body& body, const b2Body& ground)
{
    for (const b2JointEdge* edge = body.GetJointList(); edge != nullptr; edge = edge->next)
        if (edge->other == &ground && !edge->joint->GetCollideConnected())
            return true;
    return false;
}

// Box2D flags a contact for filtering from its own classes alone (as a joint that keeps its two
// bodies apart does for their contacts); a class of the contact's family reaches the same flag.
struct FilterFlag : b2Contact
{
    static void Set(b2Contact& contact) { (contact.*&FilterFlag::FlagForFiltering)(); }
};
}

void GroundBodies::Reset(b2Body* ground)
{
    m_Bodies.clear();
    m_Index.clear();
    m_Open.clear();
    if (ground == nullptr)
        return;
    m_Index[ground] = 0;
    m_Bodies.push_back({ground, 0, false});
    Open(0);
}

void GroundBodies::Open(size_t index)
{
    if (m_Bodies[index].open)
        return;
    m_Bodies[index].open = true;
    m_Open.push_back(index);
}

b2Body& GroundBodies::Take(b2World& world, int count)
{
    while (!m_Open.empty())
    {
        Holder& holder = m_Bodies[m_Open.back()];
        // A full body leaves the list at the next look, so that a collider rebuilt at once
        // (destroyed and made again) finds its room where it was. A collider of more fixtures
        // than a body holds takes an empty further body, never the ground: one it holds alone
        // goes with its fixtures (Empty).
        const bool roomy = holder.fixtures == 0 && (count <= kFixturesPerBody || m_Open.back() != 0);
        if (roomy || holder.fixtures + count <= kFixturesPerBody)
        {
            holder.fixtures += count;
            return *holder.body;
        }
        // A collider of more fixtures than a body holds leaves the open bodies to smaller ones.
        if (count > kFixturesPerBody)
            break;
        holder.open = false;
        m_Open.pop_back();
    }
    const b2BodyDef def;
    b2Body* body = world.CreateBody(&def);
    if (body == nullptr)
    {
        m_Bodies.front().fixtures += count;
        return *m_Bodies.front().body;
    }
    m_Index[body] = m_Bodies.size();
    m_Bodies.push_back({body, count, false});
    Open(m_Bodies.size() - 1);
    return *body;
}

void GroundBodies::Give(b2Body& body, int count)
{
    const auto found = m_Index.find(&body);
    if (found == m_Index.end())
        return;
    Holder& holder = m_Bodies[found->second];
    holder.fixtures = holder.fixtures > count ? holder.fixtures - count : 0;
    if (holder.fixtures < kFixturesPerBody)
        Open(found->second);
}

bool GroundBodies::Empty(b2Body& body)
{
    const auto found = m_Index.find(&body);
    b2World& world = *body.GetWorld();
    if (found == m_Index.end() || found->second == 0 || world.IsLocked())
        return false;
    const size_t index = found->second;
    m_Index.erase(found);
    world.DestroyBody(&body);
    const b2BodyDef def;
    b2Body* fresh = world.CreateBody(&def);
    m_Index[fresh] = index;
    m_Bodies[index].body = fresh;
    m_Bodies[index].fixtures = 0;
    Open(index);
    return true;
}

bool GroundBodies::Holds(const b2Body& body) const
{
    return m_Index.count(&body) != 0;
}

bool KeptApartFromGround(const b2Body& a, const b2Body& b)
{
    const b2Body* ground = GetGroundBody();
    if ((a.GetJointList() == nullptr && b.GetJointList() == nullptr) || ground == nullptr)
        return false;
    return (IsFurtherGroundBody(a, *ground) && JointedToGroundWithoutCollision(b, *ground)) ||
           (IsFurtherGroundBody(b, *ground) && JointedToGroundWithoutCollision(a, *ground));
}

void FilterContactsWithGroundAgain(b2Body& body)
{
    const b2Body* ground = GetGroundBody();
    if (ground == nullptr)
        return;
    for (b2ContactEdge* edge = body.GetContactList(); edge != nullptr; edge = edge->next)
        if (IsFurtherGroundBody(*edge->other, *ground))
            FilterFlag::Set(*edge->contact);
}
