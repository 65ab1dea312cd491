#pragma once

// The static bodies at the origin that hold the fixtures of colliders without a rigid body: the
// world's ground body first, then further ones as each fills. Box2D destroys a fixture by walking
// its body's fixture list (newest first) and contact list, so a single body holding every such
// fixture made destroying a level of them, oldest first, cost the square of their number; a
// body here holds at most kFixturesPerBody (one collider of more gets a further body of its own,
// destroyed with its fixtures and replaced by an empty one when the collider goes). The
// bodies differ from the ground alone in that Box2D does not keep the further ones apart from a
// body jointed to the ground without collision: the contact filter does (KeptApartFromGround).
// An emptied further body stays for later fixtures. Main thread only.

#include <box2d/b2_body.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

class b2World;

class GroundBodies
{
public:
    static constexpr int kFixturesPerBody = 128;

    void    Reset(b2Body* ground);                      // the ground alone (null: none)
    // A ground body with room for count more fixtures, the room taken; the ground itself when no
    // further body can be made (the world is stepping).
    b2Body& Take(b2World& world, int count);
    void    Give(b2Body& body, int count);              // count fixtures of a ground body destroyed
    // A further body's fixtures and contacts destroyed at once (Box2D destroying a body walks its
    // fixtures and contacts once, where destroying each fixture walks the body's contacts): a new
    // empty body takes its place. False, and nothing done, for the ground itself, a body that is
    // not one of these or while the world steps.
    bool    Empty(b2Body& body);
    bool    Holds(const b2Body& body) const;            // the ground or a further body
    size_t  GetExtraCount() const                       { return m_Bodies.empty() ? 0 : m_Bodies.size() - 1; }
    size_t  GetCount() const                            { return m_Bodies.size(); }
    b2Body& GetBody(size_t index) const                 { return *m_Bodies[index].body; }   // 0: the ground

private:
    struct Holder
    {
        b2Body* body;
        int     fixtures;
        bool    open;                                   // listed in m_Open
    };
    void Open(size_t index);                            // listed in m_Open unless it is

    std::vector<Holder> m_Bodies;                       // the ground first
    std::unordered_map<const b2Body*, size_t> m_Index;  // into m_Bodies
    std::vector<size_t> m_Open;                         // bodies with room, the latest opened last
};

// Whether Box2D would keep the two bodies' fixtures apart were both ground bodies the ground: one
// is a further ground body and the other is jointed to the ground without collision.
bool KeptApartFromGround(const b2Body& a, const b2Body& b);
// After a joint without collision between the ground and body: the contacts of body with further
// ground bodies are filtered again at the next step, as Box2D does those with the ground.
void FilterContactsWithGroundAgain(b2Body& body);

// Walks the contact edges of body's side until visit(edge) returns true (and then returns true):
// those of every ground body when body is one (the colliders without a rigid body share the
// ground), else body's own.
template<class Visit> bool FindContactOfSide(const GroundBodies* grounds, b2Body& body, Visit visit)
{
    const bool ground = grounds != nullptr && grounds->Holds(body);
    const size_t count = ground ? grounds->GetCount() : 1;
    for (size_t i = 0; i < count; ++i)
        for (b2ContactEdge* edge = (ground ? grounds->GetBody(i) : body).GetContactList(); edge != nullptr; edge = edge->next)
            if (visit(*edge))
                return true;
    return false;
}
