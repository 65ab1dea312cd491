// Colliders added and removed among many: which fixtures the world holds after each change, that
// a collider just added is found at once, that its fixtures are made once unless something changed
// them before it awoke, and that a collider of many fixtures leaves every other fixture in place.

#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/GroundBodies.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
const char* const kCleanup = "Physics2D.ColliderCleanup";

// The colliders whose fixtures hold the point, found through the world's broadphase.
std::set<const Collider2D*> CollidersAt(const b2Vec2& point)
{
    struct Query : b2QueryCallback
    {
        b2Vec2 point;
        std::set<const Collider2D*> found;
        bool ReportFixture(b2Fixture* fixture) override
        {
            if (fixture->TestPoint(point))
                found.insert(Box2DAdapter::GetCollider(*fixture));
            return true;
        }
    } query;
    query.point = point;
    b2AABB box;
    box.lowerBound = point - b2Vec2(0.01f, 0.01f);
    box.upperBound = point + b2Vec2(0.01f, 0.01f);
    GetPhysics2DWorld()->QueryAABB(&query, box);
    return query.found;
}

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

// Six unit boxes, box k on its own game object centred at (2k, 0) (on the ground, or on children
// of one rigid body at the origin), added and removed in one frame in several orders: after each
// change a box's centre holds exactly that box while it is there and nothing once it is gone, and
// only removals clean fixtures up (an added box's fixtures are made once, not made and rebuilt).
TEST_F(Physics2DTest, CollidersAddedAndRemovedInOneFrameAreFoundAtOnceAndMadeOnce)
{
    enum Kind { kAdd, kDestroy, kDeactivate, kActivate, kDisable, kStep };
    struct Change { Kind kind; int box; };
    struct Case
    {
        const char* name;
        bool onOneBody;
        std::vector<Change> changes;
        std::set<int> present;      // worked from the changes
        int cleanups;               // one per collider removed while it had fixtures
    };
    const Case kCases[] = {
        {"six added in order", false, {{kAdd, 0}, {kAdd, 1}, {kAdd, 2}, {kAdd, 3}, {kAdd, 4}, {kAdd, 5}}, {0, 1, 2, 3, 4, 5}, 0},
        {"six added last first", false, {{kAdd, 5}, {kAdd, 4}, {kAdd, 3}, {kAdd, 2}, {kAdd, 1}, {kAdd, 0}}, {0, 1, 2, 3, 4, 5}, 0},
        {"added, a step, more added", false, {{kAdd, 0}, {kAdd, 1}, {kStep, 0}, {kAdd, 2}, {kAdd, 3}}, {0, 1, 2, 3}, 0},
        {"added, then two destroyed newest first", false, {{kAdd, 0}, {kAdd, 1}, {kAdd, 2}, {kAdd, 3}, {kDestroy, 3}, {kDestroy, 1}}, {0, 2}, 2},
        {"destroyed between adds", false, {{kAdd, 0}, {kAdd, 1}, {kDestroy, 0}, {kAdd, 2}, {kDestroy, 2}, {kAdd, 3}}, {1, 3}, 2},
        {"deactivated, added, back", false, {{kAdd, 0}, {kAdd, 1}, {kDeactivate, 0}, {kAdd, 2}, {kActivate, 0}}, {0, 1, 2}, 1},
        {"disabled after a step", false, {{kAdd, 0}, {kAdd, 1}, {kStep, 0}, {kDisable, 1}, {kAdd, 2}}, {0, 2}, 1},
        {"on one body, in order", true, {{kAdd, 0}, {kAdd, 1}, {kAdd, 2}, {kAdd, 3}}, {0, 1, 2, 3}, 0},
        {"on one body, one destroyed between adds", true, {{kAdd, 2}, {kAdd, 0}, {kDestroy, 2}, {kAdd, 1}, {kStep, 0}, {kAdd, 5}}, {0, 1, 5}, 1},
    };
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(test.name);
        Tolva::GameObject* body = nullptr;
        if (test.onOneBody)
        {
            body = &NewGameObject("Body");
            Add<Rigidbody2D>(*body).SetGravityScale(0.0f);
        }
        Tolva::GameObject* objects[6];
        BoxCollider2D* boxes[6] = {};
        for (int k = 0; k < 6; ++k)
        {
            objects[k] = &NewGameObject("Box", Vector3f(2.0f * float(k), 0.0f, 0.0f));
            if (body != nullptr)
                objects[k]->QueryComponent<Transform>()->SetParent(body->QueryComponent<Transform>());
        }
        BeginFrame();
        const int cleanupsBefore = SampleCount(kCleanup);
        std::set<int> present;
        for (const Change& change : test.changes)
        {
            const int k = change.box;
            switch (change.kind)
            {
            case kAdd: boxes[k] = &Add<BoxCollider2D>(*objects[k]); present.insert(k); break;
            case kDestroy: DestroyObjectHighLevel(boxes[k], true); boxes[k] = nullptr; present.erase(k); break;
            case kDeactivate: objects[k]->SetSelfActive(false); present.erase(k); break;
            case kActivate: objects[k]->SetSelfActive(true); present.insert(k); break;
            case kDisable: boxes[k]->SetEnabled(false); present.erase(k); break;
            case kStep: Step(1); break;
            }
            for (int j = 0; j < 6; ++j)
            {
                const std::set<const Collider2D*> found = CollidersAt(b2Vec2(2.0f * float(j), 0.0f));
                const std::set<const Collider2D*> expected = present.count(j) != 0 ? std::set<const Collider2D*>{boxes[j]}
                                                                                   : std::set<const Collider2D*>{};
                EXPECT_EQ(expected, found) << "box " << j;
            }
        }
        EXPECT_EQ(test.present, present);
        EXPECT_EQ(test.present.size(), WorldFixtureCount());
        EXPECT_EQ(test.cleanups, SampleCount(kCleanup) - cleanupsBefore);
        for (Tolva::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
        if (body != nullptr)
            DestroyObjectHighLevel(body, true);
        ASSERT_EQ(0u, WorldFixtureCount());
    }
}

// A collider just added is awoken again by hand after a change its fixtures did not follow: they
// are rebuilt to the change (one cleanup); awoken with nothing changed they stay; and adding a
// ground collider wakes a crate resting on the ground as its rebuild always did.
TEST_F(Physics2DTest, AnAddedColliderAwokenAgainIsRebuiltOnlyForAChange)
{
    const AwakeFromLoadMode kCreated = kInstantiateOrCreateFromCodeAwakeFromLoad;
    BeginFrame();
    const int start = SampleCount(kCleanup);

    Tolva::GameObject& still = NewGameObject("Still", Vector3f(10.0f, 0.0f, 0.0f));
    BoxCollider2D& stillBox = Add<BoxCollider2D>(still);
    stillBox.AwakeFromLoad(kCreated);
    EXPECT_EQ(start, SampleCount(kCleanup)) << "nothing changed: the fixtures stay";
    EXPECT_EQ(std::set<const Collider2D*>{&stillBox}, CollidersAt(b2Vec2(10.0f, 0.0f)));

    // Moved while the colliders do not follow transforms: the awake finds the box at (20, 0).
    Tolva::GameObject& moved = NewGameObject("Moved", Vector3f(15.0f, 0.0f, 0.0f));
    BoxCollider2D& movedBox = Add<BoxCollider2D>(moved);
    m_Manager->SetTransformMessageEnabled(false);
    moved.QueryComponent<Transform>()->SetPosition(Vector3f(20.0f, 0.0f, 0.0f));
    m_Manager->SetTransformMessageEnabled(true);
    EXPECT_EQ(std::set<const Collider2D*>{&movedBox}, CollidersAt(b2Vec2(15.0f, 0.0f)));
    movedBox.AwakeFromLoad(kCreated);
    EXPECT_EQ(start + 1, SampleCount(kCleanup));
    EXPECT_TRUE(CollidersAt(b2Vec2(15.0f, 0.0f)).empty());
    EXPECT_EQ(std::set<const Collider2D*>{&movedBox}, CollidersAt(b2Vec2(20.0f, 0.0f)));

    // Two boxes on one rigid body: the first, no longer the newest of the body, goes back to
    // the head of its fixture list as a rebuild puts it.
    Tolva::GameObject& carrier = NewGameObject("Carrier", Vector3f(0.0f, 10.0f, 0.0f));
    Add<Rigidbody2D>(carrier).SetGravityScale(0.0f);
    Tolva::GameObject& second = NewGameObject("Second", Vector3f(2.0f, 10.0f, 0.0f));
    second.QueryComponent<Transform>()->SetParent(carrier.QueryComponent<Transform>());
    BoxCollider2D& first = Add<BoxCollider2D>(carrier);
    BoxCollider2D& later = Add<BoxCollider2D>(second);
    ASSERT_EQ(first.GetBody(), later.GetBody());
    EXPECT_EQ((std::vector<const Collider2D*>{&later, &first}), FixtureOwners(*first.GetBody()));
    first.AwakeFromLoad(kCreated);
    EXPECT_EQ(start + 2, SampleCount(kCleanup));
    EXPECT_EQ((std::vector<const Collider2D*>{&first, &later}), FixtureOwners(*first.GetBody()));

    // After a step the fixtures may touch something: an awake rebuilds them as it always did.
    Step(1);
    stillBox.AwakeFromLoad(kCreated);
    EXPECT_EQ(start + 3, SampleCount(kCleanup));

    const CrateOnGround scene = NewCrateOnGround();
    Step(100);
    ASSERT_TRUE(scene.body->IsSleeping());
    Add<BoxCollider2D>(NewGameObject("Far", Vector3f(-30.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(scene.body->IsSleeping()) << "a ground collider added wakes what rests on the ground";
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
