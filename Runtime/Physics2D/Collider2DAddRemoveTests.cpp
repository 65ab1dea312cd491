// Colliders added and removed among many: which fixtures the world holds after each change, and
// that a collider of many fixtures leaves every other fixture in place.

#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/GroundBodies.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
// The colliders of the body's fixtures in its list's order (newest first), one entry per fixture.
std::vector<const Collider2D*> FixtureOwners(const b2Body& body)
{
    std::vector<const Collider2D*> owners;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        owners.push_back(Box2DAdapter::GetCollider(*fixture));
    return owners;
}

class ManyFixtures2DTest : public Physics2DTest
{
protected:
    static void SetUpTestSuite()
    {
        Physics2DTest::SetUpTestSuite();
        if (Object::ClassIDToRTTI(EdgeCollider2D::GetClassIDStatic()) == nullptr)
        {
            EdgeCollider2D::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
};

size_t WorldFixtureCount()
{
    size_t count = 0;
    for (const b2Body* body = GetPhysics2DWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
        count += FixtureOwners(*body).size();
    return count;
}
}

// One edge collider of many segments destroyed among other colliders on the ground bodies (one
// holds up to 128 fixtures; a collider of more gets one of its own, emptied with it): every other
// fixture stays on its ground body in its order, the destroyed collider's are gone, and a crate
// resting on it no longer touches it.
TEST_F(ManyFixtures2DTest, ACollidersManyFixturesDestroyedLeaveEveryOtherInPlace)
{
    struct Case
    {
        const char* name;
        int segments;
        int boxesBefore;        // boxes added on the ground before the edge collider
        int boxesAfter;         // and after it
    };
    const Case kCases[] = {
        {"a long edge alone", 600, 0, 0},
        {"a long edge between boxes", 600, 3, 3},
        {"a short edge sharing a ground body", 40, 4, 5},
    };
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(test.name);
        std::vector<Tolva::GameObject*> made;
        auto box = [&](int index) {
            made.push_back(&NewGameObject("Box", Vector3f(2.0f * float(index), 20.0f, 0.0f)));
            Add<BoxCollider2D>(*made.back());
        };
        for (int i = 0; i < test.boxesBefore; ++i)
            box(i);
        made.push_back(&NewGameObject("Edge"));
        EdgeCollider2D& edge = Add<EdgeCollider2D>(*made.back());
        std::vector<Vector2f> points;
        for (int i = 0; i <= test.segments; ++i)
            points.push_back(Vector2f(0.5f * float(i) - 5.0f, 0.0f));
        ASSERT_TRUE(edge.SetPoints(points.data(), points.size()));
        ASSERT_EQ(test.segments, edge.GetShapeCount());
        for (int i = 0; i < test.boxesAfter; ++i)
            box(test.boxesBefore + i);
        Tolva::GameObject& crate = NewGameObject("Crate", Vector3f(0.0f, 0.5f, 0.0f));
        Add<Rigidbody2D>(crate);
        BoxCollider2D& crateBox = Add<BoxCollider2D>(crate);
        made.push_back(&crate);
        Step(30);
        ASSERT_TRUE(crateBox.IsTouching(&edge));

        // Every ground body's fixtures but the edge's, in their order: what each holds after.
        const GroundBodies& grounds = *GetGroundBodies();
        std::vector<std::vector<const Collider2D*>> expected(grounds.GetCount());
        for (size_t i = 0; i < grounds.GetCount(); ++i)
            for (const Collider2D* owner : FixtureOwners(grounds.GetBody(i)))
                if (owner != &edge)
                    expected[i].push_back(owner);
        const bool ownBody = test.segments > GroundBodies::kFixturesPerBody;
        EXPECT_EQ(ownBody ? 0u : size_t(test.boxesBefore + test.boxesAfter), FixtureOwners(*edge.GetBody()).size() - size_t(test.segments));
        DestroyObjectHighLevel(&edge, true);
        ASSERT_EQ(expected.size(), grounds.GetCount());
        for (size_t i = 0; i < grounds.GetCount(); ++i)
            EXPECT_EQ(expected[i], FixtureOwners(grounds.GetBody(i))) << "ground body " << i;
        EXPECT_EQ(size_t(test.boxesBefore + test.boxesAfter + 1), WorldFixtureCount()) << "the boxes and the crate";
        EXPECT_FALSE(crateBox.IsTouchingLayers(0xFFFFFFFFu)) << "the edge was all it touched";
        Step(1);
        EXPECT_EQ(0, GetPhysics2DWorld()->GetContactCount()) << "the crate, 20 below the boxes, touches nothing";
        for (Tolva::GameObject* object : made)
            DestroyObjectHighLevel(object, true);
    }
}
