#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace
{
// Stands for a script handling the 2D collision messages: it sets their bit of its game object's
// supported messages and counts the messages, keeping the last collision seen from its side.
class CollisionCounter2D : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(CollisionCounter2D, Tolva::Component, 324, kObjectClassNoFlags)
    CollisionCounter2D(MemLabelId label, ObjectCreationMode mode) : Tolva::Component(label, mode) {}

    uint32_t CalculateSupportedMessages() override { return kSupportsCollision2DMessages; }

    static void OnEnter(void* receiver, int, MessageData& data) { Of(receiver).Count(data, 0); }
    static void OnStay(void* receiver, int, MessageData& data)  { Of(receiver).Count(data, 1); }
    static void OnExit(void* receiver, int, MessageData& data)  { Of(receiver).Count(data, 2); }

    int counts[3] = {0, 0, 0};                  // enters, stays, exits
    Contact2D last;
    std::map<const Collider2D*, int> entered;   // enters by the other collider
    int toRemoved = 0;                          // messages naming a collider inactive or disabled
    // Runs once, at the next message any counter gets, with that message's record.
    static std::function<void(const Contact2D&)> s_AtNextMessage;

protected:
    ~CollisionCounter2D() override {}

private:
    static CollisionCounter2D& Of(void* receiver) { return *static_cast<CollisionCounter2D*>(static_cast<Tolva::Component*>(receiver)); }
    void Count(MessageData& data, int kind)
    {
        ++counts[kind];
        last = *data.GetPointer<Contact2D>();
        const Collider2D* own = last.flipped ? last.colliderA : last.colliderB;     // seen from A's side when flipped
        const Collider2D* other = last.flipped ? last.colliderB : last.colliderA;
        if (kind == 0)
            ++entered[other];
        if (!other->IsActive() || !other->GetEnabled() || !own->IsActive() || !own->GetEnabled())
            ++toRemoved;
        if (s_AtNextMessage)
        {
            const std::function<void(const Contact2D&)> wave = std::move(s_AtNextMessage);
            s_AtNextMessage = nullptr;
            wave(last);
        }
    }
};

std::function<void(const Contact2D&)> CollisionCounter2D::s_AtNextMessage;

class ContactRecords2DTest : public Physics2DTest
{
protected:
    static void SetUpTestSuite()
    {
        Physics2DTest::SetUpTestSuite();
        if (Object::ClassIDToRTTI(CollisionCounter2D::GetClassIDStatic()) == nullptr)
        {
            CollisionCounter2D::RegisterClassA();
            Object::InitializeAllClasses();
        }
        const int id = CollisionCounter2D::GetClassIDStatic();
        Tolva::GameObject::RegisterMessageHandler(id, kCollisionEnter2D, CollisionCounter2D::OnEnter, kCollision2DParameter);
        Tolva::GameObject::RegisterMessageHandler(id, kCollisionStay2D, CollisionCounter2D::OnStay, kCollision2DParameter);
        Tolva::GameObject::RegisterMessageHandler(id, kCollisionExit2D, CollisionCounter2D::OnExit, kCollision2DParameter);
        Tolva::GameObject::InitializeMessageHandlers();
    }
    size_t Records() const { return GetContactListener2D()->GetRecordCount(); }
};

// Without a script listening on either side a touching pair keeps no record, yet every touch query
// still answers from Box2D's contacts; a trigger pair keeps its record, its messages need it.
TEST_F(ContactRecords2DTest, PairsNobodyListensToKeepNoRecordButStillTouch)
{
    const CrateOnGround scene = NewCrateOnGround(9, 8);
    Tolva::GameObject& other = NewGameObject("Other", Vector3f(3.0f, 1.0f, 0.0f));
    Add<Rigidbody2D>(other);
    BoxCollider2D& otherBox = Add<BoxCollider2D>(other);
    Step(30);
    ASSERT_EQ(2, GetPhysics2DWorld()->GetContactCount());
    EXPECT_EQ(0u, Records());
    EXPECT_FALSE(scene.box->HasCollisionListener());
    EXPECT_TRUE(scene.box->IsTouching(scene.floor));
    EXPECT_TRUE(scene.floor->IsTouching(scene.box));
    EXPECT_TRUE(scene.body->IsTouching(scene.floor));
    EXPECT_FALSE(scene.box->IsTouching(&otherBox));
    EXPECT_TRUE(scene.box->IsTouchingLayers(1u << 9));
    EXPECT_FALSE(scene.box->IsTouchingLayers(1u << 8));
    EXPECT_TRUE(scene.floor->IsTouchingLayers(1u << 8));

    // A trigger crossing the ground: its pair with the ground is recorded.
    Tolva::GameObject& gate = NewGameObject("Gate", Vector3f(-3.0f, 0.5f, 0.0f));
    Add<Rigidbody2D>(gate).SetGravityScale(0.0f);
    BoxCollider2D& gateBox = Add<BoxCollider2D>(gate);
    gateBox.SetIsTrigger(true);
    Step(1);
    EXPECT_EQ(1u, Records());
    EXPECT_TRUE(gateBox.IsTouching(scene.floor));
}

// The ground listens, the crate does not: the pair is recorded and the ground hears the landing
// with the crate as the other collider. A crate that gains a listener while resting there gets a
// record at once and stays, no enter; losing its listener drops the record, and a listener on the
// rigid body's game object speaks for a collider on a child.
TEST_F(ContactRecords2DTest, ListenersOnEitherSideOrTheBodyKeepTheRecord)
{
    const CrateOnGround scene = NewCrateOnGround();
    CollisionCounter2D& ground = Add<CollisionCounter2D>(scene.floor->GetGameObject());
    EXPECT_TRUE(scene.floor->HasCollisionListener());
    EXPECT_FALSE(scene.box->HasCollisionListener());
    Step(3);
    ASSERT_EQ(1u, Records());
    EXPECT_EQ(1, ground.counts[0]);
    EXPECT_EQ(2, ground.counts[1]);
    // Seen from the ground's side (not flipped), collider A is the crate: the other collider.
    const bool crateIsA = ground.last.colliderA == scene.box;
    EXPECT_TRUE(crateIsA ? !ground.last.flipped : ground.last.flipped);
    EXPECT_EQ(2, ground.last.pointCount);

    Tolva::GameObject& lateObject = NewGameObject("Late", Vector3f(3.0f, 1.0f, 0.0f));
    Rigidbody2D& lateBody = Add<Rigidbody2D>(lateObject);
    lateBody.SetSleepMode(Rigidbody2D::kNeverSleep);
    Tolva::GameObject& child = NewGameObject("LateShape", Vector3f(3.0f, 1.0f, 0.0f));
    child.QueryComponent<Transform>()->SetParent(lateObject.QueryComponent<Transform>());
    BoxCollider2D& lateBox = Add<BoxCollider2D>(child);
    Step(3);
    EXPECT_EQ(2u, Records()) << "the ground listens to its pair with the late crate too";
    DestroyObjectHighLevel(&ground, true);
    EXPECT_FALSE(scene.floor->HasCollisionListener());
    Step(1);
    EXPECT_EQ(0u, Records()) << "nobody listens any longer";

    CollisionCounter2D& late = Add<CollisionCounter2D>(lateObject);
    EXPECT_TRUE(lateBox.HasCollisionListener()) << "through the rigid body's game object";
    EXPECT_EQ(1u, Records()) << "made at once for what it touches";
    Step(1);
    EXPECT_EQ(0, late.counts[0]);
    EXPECT_EQ(1, late.counts[1]);
    EXPECT_EQ(2, late.last.pointCount);
    EXPECT_TRUE(late.last.colliderA == &lateBox || late.last.colliderB == &lateBox);
    EXPECT_TRUE(late.last.enabled);
}

// Each fixture of a collider carries the pre-solve mark exactly while an effector uses the collider
// or a script of its own or its rigid body's game object listens, through rebuilds, and still
// gives its collider; a marked pair's record gets its points from the pre-solve.
TEST_F(ContactRecords2DTest, FixturesCarryThePreSolveMarkWhileAnEffectorUsesOrAScriptListens)
{
    const CrateOnGround scene = NewCrateOnGround();
    // The collider's fixtures with the mark and without it.
    const auto marks = [](const Collider2D& collider) {
        std::pair<int, int> counts(0, 0);
        for (const b2Fixture* fixture = collider.GetBody()->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            if (Box2DAdapter::GetCollider(*fixture) == &collider)
                ++(Box2DAdapter::HasPreSolveMark(*fixture) ? counts.first : counts.second);
        return counts;
    };
    const std::pair<int, int> kMarked(1, 0);
    const std::pair<int, int> kUnmarked(0, 1);
    EXPECT_EQ(kUnmarked, marks(*scene.box));
    EXPECT_EQ(kUnmarked, marks(*scene.floor));
    scene.box->SetUsedByEffector(true);
    EXPECT_EQ(kMarked, marks(*scene.box));
    EXPECT_EQ(kUnmarked, marks(*scene.floor));
    scene.box->SetSize(Vector2f(2.0f, 1.0f));
    EXPECT_EQ(kMarked, marks(*scene.box)) << "rebuilt";
    scene.box->SetUsedByEffector(false);
    EXPECT_EQ(kUnmarked, marks(*scene.box));

    CollisionCounter2D& counter = Add<CollisionCounter2D>(scene.body->GetGameObject());
    EXPECT_EQ(kMarked, marks(*scene.box));
    Step(3);
    ASSERT_EQ(1u, Records());
    EXPECT_EQ(2, counter.last.pointCount);
    EXPECT_NEAR(1.0f, std::abs(counter.last.normal.y), 1e-5f);
    scene.box->SetSize(Vector2f(1.0f, 1.0f));
    EXPECT_EQ(kMarked, marks(*scene.box)) << "rebuilt";
    DestroyObjectHighLevel(&counter, true);
    EXPECT_EQ(kUnmarked, marks(*scene.box));
    EXPECT_EQ(kUnmarked, marks(*scene.floor));
}

// The pre-solve callback goes by the fixtures' marks alone: with the mark taken off the listening
// ground's fixture by hand, its record still enters and stays but gets no points.
TEST_F(ContactRecords2DTest, PreSolveLeavesPairsWithoutTheMarkAlone)
{
    for (bool marked : {true, false})
    {
        const CrateOnGround scene = NewCrateOnGround();
        CollisionCounter2D& ground = Add<CollisionCounter2D>(scene.floor->GetGameObject());
        b2Fixture* fixture = GetGroundBody()->GetFixtureList();
        ASSERT_EQ(scene.floor, Box2DAdapter::GetCollider(*fixture));
        ASSERT_TRUE(Box2DAdapter::HasPreSolveMark(*fixture));
        Box2DAdapter::SetPreSolveMark(*fixture, marked);
        Step(3);
        EXPECT_EQ(1, ground.counts[0]);
        EXPECT_EQ(2, ground.counts[1]);
        EXPECT_EQ(marked ? 2 : 0, ground.last.pointCount) << marked;
        DestroyObjectHighLevel(&scene.floor->GetGameObject(), true);
        DestroyObjectHighLevel(&scene.body->GetGameObject(), true);
    }
}

// Five listening boxes in a row without gravity, each touching its neighbours, lose some of their
// parts in one frame, in the order listed. A pair loses its record with either collider gone and
// reports nothing for it; a box whose rigid body goes rests on the ground, so its pairs with the
// boxes still moving begin again (enter) and a pair of two such boxes stops touching. The next
// step's messages and records are worked out by hand for each case.
TEST_F(ContactRecords2DTest, PartsOfTouchingBoxesGoneInOneFrameEndOnlyTheirOwnRecords)
{
    enum Removal { kDestroyObject, kDeactivate, kDestroyCollider, kDestroyBody };
    struct Step2D { int box; Removal removal; };
    struct Case
    {
        const char* name;
        std::vector<Step2D> steps;
        int enters[5];
        int stays[5];
        bool touching[4];           // boxes 0-1, 1-2, 2-3, 3-4 after the step
        size_t records;
    };
    const Case kCases[] = {
        {"two objects, left first", {{1, kDestroyObject}, {3, kDestroyObject}}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {false, false, false, false}, 0},
        {"two objects, right first", {{3, kDestroyObject}, {1, kDestroyObject}}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {false, false, false, false}, 0},
        {"the middle deactivated", {{2, kDeactivate}}, {0, 0, 0, 0, 0}, {1, 1, 0, 1, 1}, {true, false, false, true}, 2},
        {"one of each kind", {{0, kDestroyCollider}, {4, kDeactivate}, {2, kDestroyObject}}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {false, false, false, false}, 0},
        {"the middle's body", {{2, kDestroyBody}}, {0, 1, 2, 1, 0}, {1, 1, 0, 1, 1}, {true, true, true, true}, 4},
        {"two neighbours' bodies", {{1, kDestroyBody}, {2, kDestroyBody}}, {1, 1, 1, 1, 0}, {0, 0, 0, 1, 1}, {true, false, true, true}, 3},
        {"a body, then its object deactivated", {{2, kDestroyBody}, {2, kDeactivate}}, {0, 0, 0, 0, 0}, {1, 1, 0, 1, 1}, {true, false, false, true}, 2},
        {"three objects, out of order", {{4, kDestroyObject}, {0, kDestroyObject}, {2, kDestroyObject}}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {false, false, false, false}, 0},
    };
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(test.name);
        Tolva::GameObject* objects[5];
        BoxCollider2D* boxes[5];
        Rigidbody2D* bodies[5];
        CollisionCounter2D* counters[5];
        int ids[5];
        for (int i = 0; i < 5; ++i)
        {
            objects[i] = &NewGameObject("Box", Vector3f(float(i), 5.0f, 0.0f));
            ids[i] = objects[i]->GetInstanceID();
            bodies[i] = &Add<Rigidbody2D>(*objects[i]);
            bodies[i]->SetGravityScale(0.0f);
            bodies[i]->SetSleepMode(Rigidbody2D::kNeverSleep);
            boxes[i] = &Add<BoxCollider2D>(*objects[i]);
            counters[i] = &Add<CollisionCounter2D>(*objects[i]);
        }
        Step(2);
        ASSERT_EQ(4u, Records());
        for (int i = 0; i < 5; ++i)
        {
            const int neighbours = (i > 0) + (i < 4);
            ASSERT_EQ(neighbours, counters[i]->counts[0]) << i;
            ASSERT_EQ(neighbours, counters[i]->counts[1]) << i;
        }
        int before[5][3];
        bool kept[5] = {true, true, true, true, true};
        for (int i = 0; i < 5; ++i)
            std::copy(counters[i]->counts, counters[i]->counts + 3, before[i]);
        for (const Step2D& step : test.steps)
        {
            switch (step.removal)
            {
            case kDestroyObject: DestroyObjectHighLevel(objects[step.box], true); break;
            case kDeactivate: objects[step.box]->SetSelfActive(false); break;
            case kDestroyCollider: DestroyObjectHighLevel(boxes[step.box], true); break;
            case kDestroyBody: DestroyObjectHighLevel(bodies[step.box], true); break;
            }
            kept[step.box] = kept[step.box] && step.removal == kDestroyBody;
        }
        Step(1);
        EXPECT_EQ(test.records, Records());
        for (int i = 0; i < 5; ++i)
        {
            if (!kept[i])
                continue;
            EXPECT_EQ(test.enters[i], counters[i]->counts[0] - before[i][0]) << i;
            EXPECT_EQ(test.stays[i], counters[i]->counts[1] - before[i][1]) << i;
            EXPECT_EQ(0, counters[i]->counts[2] - before[i][2]) << i;
        }
        for (int i = 0; i < 4; ++i)
        {
            if (!kept[i] || !kept[i + 1])
                continue;
            EXPECT_EQ(test.touching[i], boxes[i]->IsTouching(boxes[i + 1])) << i;
        }
        for (int id : ids)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectHighLevel(static_cast<Tolva::GameObject*>(object), true);
    }
}

// Eight boxes in a row on rigid bodies, each touching its neighbours (7 pairs) and listening. The
// first message of their first step removes a set of them (deactivated or their colliders
// disabled), all but the two the message names: no message reaches or names a removed box after,
// every pair of boxes left is entered once from each side, and the next step each box left stays
// once with each neighbour left and nothing else.
TEST_F(ContactRecords2DTest, AWaveOfRemovalsDuringDeliveryDropsExactlyTheirPendingMessages)
{
    enum Removal { kKept, kDeactivate, kDisable };
    const Removal O = kKept, D = kDeactivate, X = kDisable;
    struct Case
    {
        const char* name;
        Removal removals[8];
    };
    const Case kCases[] = {
        {"one in the middle deactivated", {O, O, O, D, O, O, O, O}},
        {"both ends deactivated", {D, O, O, O, O, O, O, D}},
        {"three neighbours disabled", {O, O, X, X, X, O, O, O}},
        {"every other one, of both kinds", {D, O, X, O, D, O, X, O}},
        {"all but the ends", {O, D, X, D, X, D, X, O}},
    };
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(test.name);
        Tolva::GameObject* objects[8];
        BoxCollider2D* boxes[8];
        CollisionCounter2D* counters[8];
        for (int i = 0; i < 8; ++i)
        {
            objects[i] = &NewGameObject("Box", Vector3f(float(i), 5.0f, 0.0f));
            Rigidbody2D& body = Add<Rigidbody2D>(*objects[i]);
            body.SetGravityScale(0.0f);
            body.SetSleepMode(Rigidbody2D::kNeverSleep);
            boxes[i] = &Add<BoxCollider2D>(*objects[i]);
            counters[i] = &Add<CollisionCounter2D>(*objects[i]);
        }
        bool removed[8] = {};
        CollisionCounter2D::s_AtNextMessage = [&](const Contact2D& first) {
            for (int i = 0; i < 8; ++i)
            {
                if (test.removals[i] == kKept || first.colliderA == boxes[i] || first.colliderB == boxes[i])
                    continue;
                removed[i] = true;
                if (test.removals[i] == kDeactivate)
                    objects[i]->SetSelfActive(false);
                else
                    boxes[i]->SetEnabled(false);
            }
        };
        Step(1);
        EXPECT_FALSE(CollisionCounter2D::s_AtNextMessage) << "the first step sent messages";
        int stays[8];
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(0, counters[i]->toRemoved) << i;
            stays[i] = counters[i]->counts[1];
            if (removed[i])
                continue;
            for (int j : {i - 1, i + 1})
            {
                if (j >= 0 && j < 8 && !removed[j])
                {
                    EXPECT_EQ(1, counters[i]->entered[boxes[j]]) << i << " entering " << j;
                }
            }
        }
        Step(1);
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(0, counters[i]->toRemoved) << i;
            int left = 0;
            for (int j : {i - 1, i + 1})
                left += j >= 0 && j < 8 && !removed[j] ? 1 : 0;
            EXPECT_EQ(removed[i] ? 0 : left, counters[i]->counts[1] - stays[i]) << i;
        }
        for (Tolva::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
    }
}
}
