/*
 * Runs the adapter against real Box2D worlds: mass deferral, pointer round trips, shape radii,
 * two-sided edges and disabled contacts. The first three groups check state right after the calls,
 * while the last two step a world for two simulated seconds and judge by where a body ends up.
 * DisablingListener connects DisabledContacts to Box2D's contact callbacks.
 */
#include "Runtime/Physics2D/Box2DAdapter.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <gtest/gtest.h>

namespace
{
b2Body* MakeDynamicBody(b2World& world, const b2Vec2& position)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = position;
    return world.CreateBody(&def);
}

// The definition keeps a pointer to the caller's shape, so the shape must live until CreateFixture
// has cloned it.
b2FixtureDef BoxFixture(b2PolygonShape& shape, float half, float density)
{
    shape.SetAsBox(half, half);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = density;
    return def;
}
}

TEST(Box2DAdapter, FixtureDensityWaitsForOneMassReset)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* body = MakeDynamicBody(world, b2Vec2(0.0f, 0.0f));
    b2PolygonShape shape;
    const b2FixtureDef def = BoxFixture(shape, 0.5f, 2.0f);
    b2Fixture* first = Box2DAdapter::CreateFixtureDeferringMass(*body, def);
    Box2DAdapter::CreateFixtureDeferringMass(*body, def);
    // Before the reset the body keeps the zero mass it was made with (Box2D's own CreateFixture
    // would have given it 2 and then 4).
    EXPECT_FLOAT_EQ(0.0f, body->GetMass());
    EXPECT_FLOAT_EQ(2.0f, first->GetDensity());
    // Stands for the single reset the caller owes after its last fixture.
    body->ResetMassData();
    // Two 1 x 1 boxes of density 2 (the skin radius adds no mass).
    EXPECT_FLOAT_EQ(4.0f, body->GetMass());
}

TEST(Box2DAdapter, UserDataRoundTripsAsPointers)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef bodyDef;
    // Made-up addresses that are compared but never dereferenced. The collider's must be even,
    // because GetCollider strips the low bit used as the pre-solve mark.
    Rigidbody2D* rigidbody = reinterpret_cast<Rigidbody2D*>(uintptr_t(0x1234560));
    Box2DAdapter::SetRigidbody(bodyDef, rigidbody);
    b2Body* body = world.CreateBody(&bodyDef);
    b2PolygonShape shape;
    b2FixtureDef def = BoxFixture(shape, 0.5f, 1.0f);
    Collider2D* collider = reinterpret_cast<Collider2D*>(uintptr_t(0xABCDEF0));
    Box2DAdapter::SetCollider(def, collider);
    b2Fixture* fixture = body->CreateFixture(&def);
    EXPECT_EQ(rigidbody, Box2DAdapter::GetRigidbody(*body));
    EXPECT_EQ(collider, Box2DAdapter::GetCollider(*fixture));
}

TEST(Box2DAdapter, PolygonAndEdgeTakeTheSkinRadius)
{
    const b2Vec2 square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    b2PolygonShape polygon;
    // The radii 0.03 and 0.02 both differ from kDefaultPolygonRadius, so a function that ignored
    // its argument would fail.
    Box2DAdapter::SetPolygon(polygon, square, 4, 0.03f);
    EXPECT_FLOAT_EQ(0.03f, polygon.m_radius);
    EXPECT_EQ(4, polygon.m_count);
    b2EdgeShape edge;
    Box2DAdapter::SetEdge(edge, b2Vec2(-1, 0), b2Vec2(1, 0), 0.02f);
    EXPECT_FLOAT_EQ(0.02f, edge.m_radius);
    EXPECT_FALSE(edge.m_oneSided);
}

// A circle thrown upward from below and one dropped from above both stop at a static edge: the
// edge blocks from either side.
TEST(Box2DAdapter, EdgesBlockFromBothSides)
{
    // Multiplying by side mirrors the whole setup, so one set of numbers covers both directions.
    for (const float side : {1.0f, -1.0f})
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        b2EdgeShape edge;
        Box2DAdapter::SetEdge(edge, b2Vec2(-5, 0), b2Vec2(5, 0), Box2DAdapter::kDefaultPolygonRadius);
        ground->CreateFixture(&edge, 0.0f);
        b2Body* ball = MakeDynamicBody(world, b2Vec2(0.0f, 2.0f * side));
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        ball->CreateFixture(&circle, 1.0f);
        ball->SetLinearVelocity(b2Vec2(0.0f, -5.0f * side));
        // Without gravity, 5 a second for 2 seconds covers 10 units, so an edge that did not block
        // would leave the ball about 8 units past it.
        for (int i = 0; i < 120; ++i)
            world.Step(1.0f / 60.0f, 8, 3);
        // A blocked ball of radius 0.5 stays about 0.5 or more from the edge; 0.4 leaves room for
        // solver slop.
        EXPECT_GT(ball->GetPosition().y * side, 0.4f) << "side " << side;
    }
}

// A listener that keeps marked contacts disabled: the falling box passes through the ground.
class DisablingListener : public b2ContactListener
{
public:
    // Box2D calls BeginContact before the first PreSolve of the same contact update, so the mark
    // is in place before the contact can push.
    void BeginContact(b2Contact* contact) override { m_Disabled.Mark(contact); }
    // Forgetting here matters because Box2D frees contacts and may reuse the address for a new
    // one, which would then start out disabled.
    void EndContact(b2Contact* contact) override { m_Disabled.Forget(contact); ++m_Ended; }
    void PreSolve(b2Contact* contact, const b2Manifold*) override
    {
        // Disabling lasts for one step only, so it is repeated at each pre-solve.
        if (m_Disabled.Contains(contact))
            contact->SetEnabled(false);
    }
    Box2DAdapter::DisabledContacts m_Disabled;
    int m_Ended = 0;
};

TEST(Box2DAdapter, DisabledContactsStayDisabledUntilTheyEnd)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    DisablingListener listener;
    world.SetContactListener(&listener);
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape groundShape;
    groundShape.SetAsBox(5.0f, 0.5f);
    ground->CreateFixture(&groundShape, 0.0f);
    b2Body* box = MakeDynamicBody(world, b2Vec2(0.0f, 1.5f));
    b2PolygonShape shape;
    const b2FixtureDef def = BoxFixture(shape, 0.5f, 1.0f);
    box->CreateFixture(&def);
    for (int i = 0; i < 120; ++i)
        world.Step(1.0f / 60.0f, 8, 3);
    // The ground spans -0.5 to 0.5, so a box of half size 0.5 centred below -1 has left it
    // completely; a blocked one would rest near 1.
    EXPECT_LT(box->GetPosition().y, -1.0f);
    // One end means the contact lasted through the whole passage instead of breaking and starting
    // again, and the empty set shows that its mark went with it.
    EXPECT_EQ(1, listener.m_Ended);
    EXPECT_EQ(0u, listener.m_Disabled.Count());
}
