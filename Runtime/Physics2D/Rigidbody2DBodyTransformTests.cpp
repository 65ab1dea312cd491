// The transform a rigid body keeps for the world's pose writes follows every change of its game
// object's component list, its hierarchy and its own life. The check build's address sanitizer
// turns a kept transform that outlived its object into a failure of the step that writes it.

#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// From rest under gravity 9.81 at the step 0.02 the library moves a body by v x 0.02 after
// v -= 9.81 x 0.02: 0.003924 down after one step, 0.011772 after two, 0.023544 after three.
const float kFallAfter[] = {0.0f, 0.003924f, 0.011772f, 0.023544f};
const float kTolerance = 1e-5f;
}

class Rigidbody2DBodyTransformTest : public Physics2DTest
{
protected:
    Rigidbody2D& NewFallingBody(const char* name, const Vector3f& position)
    {
        return Add<Rigidbody2D>(NewGameObject(name, position));
    }
};

// A RectTransform added to the body's game object replaces its transform, and a plain transform
// made on it then (the creation path beneath the adding rules, which refuse it) replaces the
// RectTransform: each step writes the transform the game object has now.
TEST_F(Rigidbody2DBodyTransformTest, AReplacedTransformIsTheOneWritten)
{
    Rigidbody2D& body = NewFallingBody("Crate", Vector3f(0.0f, 2.0f, 0.0f));
    Tolva::GameObject& crate = body.GetGameObject();
    EXPECT_EQ(crate.QueryComponentTransform(), body.GetBodyTransform());

    RectTransform& rect = Add<RectTransform>(crate);
    ASSERT_EQ(&rect, crate.QueryComponentTransform()) << "the rect transform took the plain one's place";
    EXPECT_EQ(&rect, body.GetBodyTransform());
    Step(1);
    EXPECT_NEAR(2.0f - kFallAfter[1], rect.GetPosition().y, kTolerance);

    TolvaStr error;
    Tolva::Component* made = CreateAndAddComponent(Transform::GetClassIDStatic(), crate, nullptr, nullptr, &error);
    ASSERT_NE(nullptr, made) << error.c_str();
    Transform& plain = *static_cast<Transform*>(made);
    ASSERT_EQ(&plain, crate.QueryComponentTransform());
    EXPECT_EQ(&plain, body.GetBodyTransform());
    Step(1);
    EXPECT_NEAR(2.0f - kFallAfter[2], plain.GetPosition().y, kTolerance);
    EXPECT_NEAR(body.GetPosition().y, plain.GetPosition().y, kTolerance);
}

// Other components leaving keep the transform; the rigid body leaving drops it and stops the
// writes, and a new rigid body keeps it again from where the transform stands.
TEST_F(Rigidbody2DBodyTransformTest, RemovedComponentsLeaveTheTransformOrDropItWithTheBody)
{
    Rigidbody2D& body = NewFallingBody("Crate", Vector3f(0.0f, 2.0f, 0.0f));
    Tolva::GameObject& crate = body.GetGameObject();
    Transform& transform = *crate.QueryComponentTransform();
    Add<BoxCollider2D>(crate);
    CircleCollider2D& circle = Add<CircleCollider2D>(crate);
    DestroyObjectHighLevel(&circle, true);
    EXPECT_EQ(&transform, body.GetBodyTransform());
    Step(1);
    EXPECT_NEAR(2.0f - kFallAfter[1], transform.GetPosition().y, kTolerance);

    DestroyObjectHighLevel(&body, true);
    Step(1);
    EXPECT_NEAR(2.0f - kFallAfter[1], transform.GetPosition().y, kTolerance) << "no body, no write";

    Rigidbody2D& again = Add<Rigidbody2D>(crate);
    EXPECT_EQ(&transform, again.GetBodyTransform());
    Step(1);
    EXPECT_NEAR(2.0f - kFallAfter[1] - kFallAfter[1], transform.GetPosition().y, kTolerance);
}

// A body moved under another rigid body's game object keeps its transform and is written after
// its new parent, so it keeps its own world pose while the parent moves.
TEST_F(Rigidbody2DBodyTransformTest, AReparentedBodyKeepsItsTransformAndIsWrittenAfterItsParent)
{
    Rigidbody2D& carrier = NewFallingBody("Carrier", Vector3f(5.0f, 0.0f, 0.0f));
    carrier.SetIsKinematic(true);
    carrier.SetVelocity(Vector2f(1.0f, 0.0f));
    Rigidbody2D& body = NewFallingBody("Crate", Vector3f(0.0f, 2.0f, 0.0f));
    Transform& transform = *body.GetGameObject().QueryComponentTransform();
    ASSERT_TRUE(transform.SetParent(carrier.GetGameObject().QueryComponentTransform()));
    EXPECT_EQ(&transform, body.GetBodyTransform());
    Step(1);
    EXPECT_NEAR(5.02f, carrier.GetGameObject().QueryComponentTransform()->GetPosition().x, kTolerance);
    EXPECT_NEAR(0.0f, transform.GetPosition().x, kTolerance);
    EXPECT_NEAR(2.0f - kFallAfter[1], transform.GetPosition().y, kTolerance);
    EXPECT_NEAR(-5.02f, transform.GetLocalPosition().x, kTolerance);

    ASSERT_TRUE(transform.SetParent(nullptr));
    EXPECT_EQ(&transform, body.GetBodyTransform());
    Step(1);
    EXPECT_NEAR(0.0f, transform.GetPosition().x, kTolerance);
    EXPECT_NEAR(2.0f - kFallAfter[2], transform.GetPosition().y, kTolerance);
}

// A listed body whose game object is destroyed or deactivated between steps leaves the lists with
// its transform: the next steps write only the bodies that remain, and a reactivated body keeps
// its transform again.
TEST_F(Rigidbody2DBodyTransformTest, BodiesDestroyedOrDeactivatedWhileListedAreNotWritten)
{
    Rigidbody2D& doomed = NewFallingBody("Doomed", Vector3f(-2.0f, 2.0f, 0.0f));
    Rigidbody2D& sleeper = NewFallingBody("Sleeper", Vector3f(2.0f, 2.0f, 0.0f));
    Rigidbody2D& faller = NewFallingBody("Faller", Vector3f(0.0f, 2.0f, 0.0f));
    Step(1);
    DestroyObjectHighLevel(&doomed.GetGameObject(), true);
    Tolva::GameObject& sleeperObject = sleeper.GetGameObject();
    sleeperObject.SetSelfActive(false);
    EXPECT_EQ(nullptr, sleeper.GetBodyTransform());
    Step(1);
    Transform& fallerTransform = *faller.GetGameObject().QueryComponentTransform();
    Transform& sleeperTransform = *sleeperObject.QueryComponentTransform();
    EXPECT_NEAR(2.0f - kFallAfter[2], fallerTransform.GetPosition().y, kTolerance);
    EXPECT_NEAR(2.0f - kFallAfter[1], sleeperTransform.GetPosition().y, kTolerance);

    sleeperObject.SetSelfActive(true);
    EXPECT_EQ(&sleeperTransform, sleeper.GetBodyTransform());
    Step(1);
    EXPECT_NEAR(2.0f - kFallAfter[1] - kFallAfter[1], sleeperTransform.GetPosition().y, kTolerance);
    EXPECT_NEAR(2.0f - kFallAfter[3], fallerTransform.GetPosition().y, kTolerance);
}
