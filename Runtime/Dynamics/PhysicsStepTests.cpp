#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Rotations of a constant angular velocity w over a time t: about the axis of w by |w| t, the
// quaternion (axis sin(|w| t / 2), cos(|w| t / 2)); below 1e-5 rad/s the identity.
TEST(AngularVelocityToRotation, TurnsAboutTheAxisByTheSpeedTimesTheTime)
{
    const struct
    {
        Vector3f w;
        float t;
        Quaternionf q;
    } kCases[] = {
        {Vector3f(0, 0, 0), 1.0f, Quaternionf(0, 0, 0, 1)},
        {Vector3f(0, 0.000001f, 0), 1.0f, Quaternionf(0, 0, 0, 1)},
        // pi rad/s about y for 1 s: half a turn, (0, sin(pi/2), 0, cos(pi/2)) = (0, 1, 0, 0).
        {Vector3f(0, 3.14159265f, 0), 1.0f, Quaternionf(0, 1, 0, 0)},
        // 2 rad/s about x for 0.25 s: 0.5 rad, (sin 0.25, 0, 0, cos 0.25) = (0.247404, 0, 0, 0.968912).
        {Vector3f(2, 0, 0), 0.25f, Quaternionf(0.247404f, 0, 0, 0.968912f)},
        // (0, 3, 4) rad/s, |w| = 5, for 0.1 s: 0.5 rad about (0, 0.6, 0.8): sin 0.25 = 0.247404.
        {Vector3f(0, 3, 4), 0.1f, Quaternionf(0, 0.6f * 0.247404f, 0.8f * 0.247404f, 0.968912f)},
    };
    for (const auto& c : kCases)
    {
        const Quaternionf q = AngularVelocityToRotation(c.w, c.t);
        EXPECT_NEAR(c.q.x, q.x, 1e-5f);
        EXPECT_NEAR(c.q.y, q.y, 1e-5f);
        EXPECT_NEAR(c.q.z, q.z, 1e-5f);
        EXPECT_NEAR(c.q.w, q.w, 1e-5f);
    }
}

class BulletStepTest : public BulletColliderTest
{
protected:
    // A static box floor of size (20, 1, 20) at the origin: its top is y = 0.5.
    void Floor()
    {
        Tolva::GameObject& floor = NewGameObject("Floor");
        Add<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));
    }
    Tolva::GameObject& Crate(const Vector3f& position)
    {
        Tolva::GameObject& crate = NewGameObject("Crate", position);
        Add<Rigidbody>(crate);
        Add<BoxCollider>(crate);
        return crate;
    }
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
            GetPhysicsManager().FixedUpdate();
    }
};

// The step writes the simulated pose back: a unit crate dropped with its centre 3 above the
// floor's top rests with its transform at y = 0.5 + 0.5 = 1.
TEST_F(BulletStepTest, TheStepWritesTheRestingPoseBack)
{
    Floor();
    Tolva::GameObject& crate = Crate(Vector3f(0, 3.5f, 0));
    Step(150);
    EXPECT_NEAR(1.0f, crate.QueryComponent<Transform>()->GetPosition().y, 0.01f);
}

// A body below another body of its hierarchy gets its pose after its parent's: both fall
// together without a floor, and the child keeps its offset of 2 below the parent.
TEST_F(BulletStepTest, ParentsAreWrittenBackBeforeTheirChildren)
{
    Tolva::GameObject& parent = Crate(Vector3f(0, 10, 0));
    Tolva::GameObject& child = Crate(Vector3f(0, 8, 0));
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    Step(10);
    const float parentY = parent.QueryComponent<Transform>()->GetPosition().y;
    const float childY = child.QueryComponent<Transform>()->GetPosition().y;
    // After 10 steps of semi-implicit Euler at 0.02 s: y = 10 - 9.81 * 0.02^2 * (1 + ... + 10) = 9.784.
    EXPECT_NEAR(10.0f - 9.81f * 0.0004f * 55.0f, parentY, 1e-3f);
    EXPECT_NEAR(parentY - 2.0f, childY, 1e-3f);
}

// Deactivating and activating a body's game object swaps its actor and keeps its velocity.
TEST_F(BulletStepTest, ReactivatedBodyKeepsItsVelocity)
{
    Tolva::GameObject& crate = Crate(Vector3f(0, 10, 0));
    Rigidbody& body = *crate.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity(Vector3f(1, 2, 3));
    KitActor* before = body.GetActor();
    crate.SetSelfActive(false);
    EXPECT_NE(before, body.GetActor());
    EXPECT_FALSE(GetDynamicsSDK().IsInScene(*body.GetActor()));
    crate.SetSelfActive(true);
    EXPECT_TRUE(GetDynamicsSDK().IsInScene(*body.GetActor()));
    EXPECT_EQ(Vector3f(1, 2, 3), body.GetVelocity());
    EXPECT_EQ(1, GetDynamicsSDK().GetShapeCount(*body.GetActor())) << "the collider came back to the body";
}

// A kinematic body whose transform a script moves is put there (its target too), and the step
// leaves the transform where the script put it.
TEST_F(BulletStepTest, AMovedKinematicBodyKeepsItsNewPose)
{
    Tolva::GameObject& crate = Crate(Vector3f(0, 5, 0));
    Rigidbody& body = *crate.QueryComponent<Rigidbody>();
    body.SetIsKinematic(true);
    Step(1);
    crate.QueryComponent<Transform>()->SetPosition(Vector3f(2, 5, 0));
    EXPECT_TRUE(body.IsTransformDriven());
    Step(1);
    EXPECT_EQ(Vector3f(2, 5, 0), crate.QueryComponent<Transform>()->GetPosition());
    EXPECT_NEAR(2.0f, GetDynamicsSDK().GetGlobalPose(*body.GetActor()).p.x, 1e-5f);
    // Moving the transform teleports the body there: it arrives without speed.
    EXPECT_EQ(Vector3f(0, 0, 0), body.GetVelocity());
}
}

// Of two crates dropped onto the floor, only the one whose game object handles the collision
// messages (as a script with OnCollisionEnter does: bit 0x2 of its supported messages) has its
// touch reported by the kit and recorded for the messages; the other's touch makes no record.
// Stepped without the message delivery, the records of ten steps stay to be looked at.
TEST_F(BulletStepTest, OnlyPairsAScriptListensToMakeContactRecords)
{
    Floor();
    Tolva::GameObject& heard = Crate(Vector3f(-3, 1.05f, 0));
    Tolva::GameObject& quiet = Crate(Vector3f(3, 1.05f, 0));
    BoxCollider& heardBox = *heard.QueryComponent<BoxCollider>();
    const BoxCollider& quietBox = *quiet.QueryComponent<BoxCollider>();
    heard.QueryComponent<Rigidbody>()->SupportedMessagesDidChange(2);     // a body speaks for its colliders
    for (int i = 0; i < 10; ++i)
    {
        GetDynamicsSDK().Simulate(GetDynamicsScene(), 0.02f, nullptr);
        GetDynamicsSDK().FetchResults(GetDynamicsScene());
    }
    EXPECT_NEAR(1.0f, GetDynamicsSDK().GetGlobalPose(*quiet.QueryComponent<Rigidbody>()->GetActor()).p.y, 0.02f) << "it landed";
    const std::vector<ContactRecord>& records = GetPhysicsManager().GetContactRecords();
    ASSERT_EQ(1u, records.size()) << "one touch found; an enter-exit listener hears no stays";
    EXPECT_EQ(uint32_t(kKitTouchFound), records[0].events);
    EXPECT_TRUE(records[0].colliders[0] == &heardBox || records[0].colliders[1] == &heardBox);
    for (const ContactRecord& record : records)
        EXPECT_TRUE(record.colliders[0] != &quietBox && record.colliders[1] != &quietBox);
    Step(1);
    EXPECT_TRUE(GetPhysicsManager().GetContactRecords().empty()) << "a step delivers what was recorded";
}
