// The 2D rigid body: stored settings and their ranges, the mass rule, constraints, sleeping, body
// types, forces and the old rotation-freeze flag.

#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_world.h>

#include <gtest/gtest.h>

namespace
{
// A box of size w x h and mass m turns about its centre with m (w² + h²) / 12.
float BoxInertia(float mass, float w, float h)
{
    return mass * (w * w + h * h) / 12.0f;
}
}

class Rigidbody2DTest : public Physics2DTest
{
protected:
    Rigidbody2D& NewBody(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        return Add<Rigidbody2D>(NewGameObject(name, position));
    }
};

TEST_F(Rigidbody2DTest, CheckConsistencyKeepsTheRangesAndReplacesBadModes)
{
    // Loaded values are those a file could hold; each comes back in range.
    struct Case { const char* json; float mass, drag, angularDrag, gravityScale; int interpolate, sleeping, detection; };
    const Case cases[] = {
        {"{\"serializedVersion\":2,\"m_Mass\":0,\"m_LinearDrag\":-1,\"m_AngularDrag\":2000000,\"m_GravityScale\":-3000000,"
         "\"m_Interpolate\":3,\"m_SleepingMode\":5,\"m_CollisionDetection\":2}",
         0.0001f, 0.0f, 1000000.0f, -1000000.0f, 0, 1, 0},
        {"{\"serializedVersion\":2,\"m_Mass\":2000000,\"m_LinearDrag\":3,\"m_AngularDrag\":0.5,\"m_GravityScale\":2,"
         "\"m_Interpolate\":2,\"m_SleepingMode\":2,\"m_CollisionDetection\":1}",
         1000000.0f, 3.0f, 0.5f, 2.0f, 2, 2, 1},
    };
    for (const Case& c : cases)
    {
        Rigidbody2D& body = NewBody("Loaded");
        const std::string text = std::string("{\"b\":") + c.json + "}";
        JSONRead reader(text.c_str(), kCopyTransfer, kMemDefault);
        reader.Transfer(body, "b");
        body.CheckConsistency();
        EXPECT_FLOAT_EQ(c.mass, body.GetMass()) << c.json;
        EXPECT_FLOAT_EQ(c.drag, body.GetDrag()) << c.json;
        EXPECT_FLOAT_EQ(c.angularDrag, body.GetAngularDrag()) << c.json;
        EXPECT_FLOAT_EQ(c.gravityScale, body.GetGravityScale()) << c.json;
        EXPECT_EQ(c.interpolate, body.GetInterpolation()) << c.json;
        EXPECT_EQ(c.sleeping, body.GetSleepMode()) << c.json;
        EXPECT_EQ(c.detection, body.GetCollisionDetectionMode()) << c.json;
    }
}

// The first layout froze rotation with "m_FixedAngle"; the second keeps it in bit 4 of the
// constraints, and without the old field the bit stays as stored.
TEST_F(Rigidbody2DTest, FixedAngleOfTheFirstLayoutBecomesTheRotationBit)
{
    struct Case { const char* json; int constraints; };
    const Case cases[] = {
        {"{\"serializedVersion\":1,\"m_Constraints\":1,\"m_FixedAngle\":true}", 5},
        {"{\"serializedVersion\":1,\"m_Constraints\":5,\"m_FixedAngle\":false}", 1},
        {"{\"serializedVersion\":1,\"m_Constraints\":6}", 6},
        {"{\"serializedVersion\":2,\"m_Constraints\":2,\"m_FixedAngle\":true}", 2},
    };
    for (const Case& c : cases)
    {
        Rigidbody2D& body = NewBody("Old");
        const std::string text = std::string("{\"b\":") + c.json + "}";
        JSONRead reader(text.c_str(), kCopyTransfer, kMemDefault);
        reader.Transfer(body, "b");
        EXPECT_EQ(c.constraints, body.GetConstraints()) << c.json;
    }
}

TEST_F(Rigidbody2DTest, SettersClampSilently)
{
    Rigidbody2D& body = NewBody("Clamped");
    body.SetMass(0.0f);
    EXPECT_FLOAT_EQ(0.0001f, body.GetMass());
    body.SetMass(5000000.0f);
    EXPECT_FLOAT_EQ(1000000.0f, body.GetMass());
    body.SetDrag(-1.0f);
    EXPECT_FLOAT_EQ(0.0f, body.GetDrag());
    body.SetAngularDrag(2000000.0f);
    EXPECT_FLOAT_EQ(1000000.0f, body.GetAngularDrag());
    EXPECT_FLOAT_EQ(1000000.0f, body.GetBody()->GetAngularDamping());
    body.SetGravityScale(-2000000.0f);
    EXPECT_FLOAT_EQ(-1000000.0f, body.GetBody()->GetGravityScale());
    body.SetInertia(0.0f);
    EXPECT_FLOAT_EQ(0.0001f, body.GetInertia());
}

// The mass rule: automatic mass takes the colliders' total (sensors and density 0 left out, 1
// for none); a fixed mass keeps "m_Mass" and scales the shapes' inertia by m_Mass / total.
TEST_F(Rigidbody2DTest, MassRuleFollowsTheColliders)
{
    struct Case { const char* name; bool autoMass; float storedMass; float density; float w, h; bool trigger, collider;
                  float mass, inertia; };
    const Case cases[] = {
        // Fixed 10 over a 1 x 2 box of density 1 (mass 2): the shape inertia times 5.
        {"fixed over a box", false, 10.0f, 1.0f, 1.0f, 2.0f, false, true, 10.0f, BoxInertia(10.0f, 1.0f, 2.0f)},
        {"automatic over a box", true, 1.0f, 3.0f, 2.0f, 1.0f, false, true, 6.0f, BoxInertia(6.0f, 2.0f, 1.0f)},
        {"automatic over a trigger", true, 4.0f, 3.0f, 2.0f, 1.0f, true, true, 1.0f, 1.0f},
        {"automatic over density 0", true, 4.0f, 0.0f, 2.0f, 1.0f, false, true, 1.0f, 1.0f},
        {"fixed without colliders", false, 2.0f, 1.0f, 0.0f, 0.0f, false, false, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Tolva::GameObject& object = NewGameObject(c.name);
        Rigidbody2D& body = Add<Rigidbody2D>(object);
        body.SetMass(c.storedMass);
        body.SetUseAutoMass(c.autoMass);
        if (c.collider)
        {
            BoxCollider2D& box = Add<BoxCollider2D>(object);
            box.SetSize(Vector2f(c.w, c.h));
            box.SetIsTrigger(c.trigger);
            box.SetDensity(c.density);
        }
        EXPECT_NEAR(c.mass, body.GetBody()->GetMass(), 1e-4f) << c.name;
        EXPECT_NEAR(c.inertia, body.GetInertia(), 1e-4f) << c.name;
        if (c.autoMass)
        {
            EXPECT_NEAR(c.mass, body.GetMass(), 1e-4f) << c.name << ": the stored mass follows";
        }
    }
}

TEST_F(Rigidbody2DTest, MassIsRefusedUnderAutomaticMass)
{
    Rigidbody2D& body = NewBody("Automatic");
    body.SetUseAutoMass(true);
    body.SetMass(7.0f);
    EXPECT_FLOAT_EQ(1.0f, body.GetMass());
    EXPECT_EQ(1, CountLog("Mass cannot be set on the rigid-body when it is using auto-mass."));
}

// A centre of mass and an inertia given by script survive every later mass update; the centre of
// an offset box is its middle, and its inertia about that centre is the box's own.
TEST_F(Rigidbody2DTest, CustomCentreAndInertiaOutliveMassUpdates)
{
    Tolva::GameObject& object = NewGameObject("Offset");
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    BoxCollider2D& box = Add<BoxCollider2D>(object);
    box.SetOffset(Vector2f(1.0f, 0.0f));
    EXPECT_NEAR(1.0f, body.GetCenterOfMass().x, 1e-5f);
    EXPECT_NEAR(BoxInertia(1.0f, 1.0f, 1.0f), body.GetInertia(), 1e-4f);

    body.SetCenterOfMass(Vector2f(0.25f, -0.5f));
    body.SetInertia(2.5f);
    body.SetMass(3.0f);
    EXPECT_FLOAT_EQ(0.25f, body.GetCenterOfMass().x);
    EXPECT_FLOAT_EQ(-0.5f, body.GetCenterOfMass().y);
    EXPECT_FLOAT_EQ(2.5f, body.GetInertia());
    EXPECT_FLOAT_EQ(3.0f, body.GetBody()->GetMass());
    // Box2D holds the inertia about the origin: 2.5 + 3 (0.25² + 0.5²).
    EXPECT_NEAR(2.5f + 3.0f * 0.3125f, body.GetBody()->GetInertia(), 1e-4f);
}

// Constraints on a body moving at (3, 4) and turning at 90 degrees a second, without gravity, for
// 10 steps of 0.02 s: 0.6 along x, 0.8 along y and 18 degrees when free.
TEST_F(Rigidbody2DTest, ConstraintsFreezeWhatTheyName)
{
    struct Case { int constraints; float dx, dy, degrees; };
    const Case cases[] = {
        {0, 0.6f, 0.8f, 18.0f}, {1, 0.0f, 0.8f, 18.0f}, {2, 0.6f, 0.0f, 18.0f},
        {3, 0.0f, 0.0f, 18.0f}, {4, 0.6f, 0.8f, 0.0f}, {7, 0.0f, 0.0f, 0.0f},
    };
    GetPhysics2DWorld()->SetGravity(b2Vec2(0.0f, 0.0f));
    for (const Case& c : cases)
    {
        Rigidbody2D& body = NewBody("Constrained", Vector3f(float(c.constraints) * 10.0f, 0.0f, 0.0f));
        body.SetAngularDrag(0.0f);
        body.SetConstraints(c.constraints);
        body.SetVelocity(Vector2f(3.0f, 4.0f));
        body.SetAngularVelocity(90.0f);
        Step(10);
        EXPECT_NEAR(c.dx, body.GetPosition().x - float(c.constraints) * 10.0f, 1e-3f) << c.constraints;
        EXPECT_NEAR(c.dy, body.GetPosition().y, 1e-3f) << c.constraints;
        EXPECT_NEAR(c.degrees, body.GetRotation(), 1e-2f) << c.constraints;
        DestroyObjectHighLevel(&body.GetGameObject(), true);
    }
}

TEST_F(Rigidbody2DTest, ConstraintJointsFollowTheCentreOfMass)
{
    GetPhysics2DWorld()->SetGravity(b2Vec2(0.0f, 0.0f));
    Tolva::GameObject& object = NewGameObject("Held", Vector3f(2.0f, 3.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    body.SetConstraints(Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezePositionY);
    EXPECT_EQ(2, GetPhysics2DWorld()->GetJointCount());
    Add<BoxCollider2D>(object).SetOffset(Vector2f(1.0f, 0.0f));
    body.SetAngularVelocity(90.0f);
    body.SetVelocity(Vector2f(1.0f, 1.0f));
    Step(10);
    // Held at the centre of mass (3, 3), it turns about it.
    EXPECT_NEAR(3.0f, body.GetWorldCenterOfMass().x, 1e-3f);
    EXPECT_NEAR(3.0f, body.GetWorldCenterOfMass().y, 1e-3f);
    EXPECT_GT(std::fabs(body.GetRotation()), 1.0f);
    body.SetConstraints(0);
    EXPECT_EQ(0, GetPhysics2DWorld()->GetJointCount());
}

TEST_F(Rigidbody2DTest, SleepModes)
{
    GetPhysics2DWorld()->SetGravity(b2Vec2(0.0f, 0.0f));
    // As a scene loads it: linked to its game object, then awoken as read from a file.
    Tolva::GameObject& asleep = NewGameObject("Asleep");
    Rigidbody2D& dormant = *static_cast<Rigidbody2D*>(
        Object::Produce(Rigidbody2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    dormant.Reset();
    dormant.SetSleepMode(Rigidbody2D::kStartAsleep);
    Tolva::GameObject::AddComponentInternal(asleep, dormant);
    dormant.AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    ASSERT_NE(nullptr, dormant.GetBody());
    EXPECT_TRUE(dormant.IsSleeping()) << "mode 2 starts asleep";

    // At rest, mode 1 falls asleep after the time to sleep (0.5 s); mode 0 never does.
    Rigidbody2D& resting = NewBody("Resting");
    Rigidbody2D& restless = NewBody("Restless");
    restless.SetSleepMode(Rigidbody2D::kNeverSleep);
    Step(30);
    EXPECT_TRUE(resting.IsSleeping());
    EXPECT_FALSE(restless.IsSleeping());
    resting.SetSleepMode(Rigidbody2D::kNeverSleep);
    EXPECT_FALSE(resting.IsSleeping()) << "mode 0 wakes the body";
}

TEST_F(Rigidbody2DTest, SleepingClearsMotionAndForces)
{
    Rigidbody2D& body = NewBody("Sleeper");
    body.SetVelocity(Vector2f(3.0f, 1.0f));
    body.SetAngularVelocity(45.0f);
    body.AddForce(Vector2f(10.0f, 0.0f), Rigidbody2D::kForce);
    body.SetSleeping(true);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), body.GetVelocity());
    EXPECT_FLOAT_EQ(0.0f, body.GetAngularVelocity());
    body.SetSleeping(false);
    Step(1);
    // Only gravity acted in that step: v = h g.
    EXPECT_FLOAT_EQ(0.0f, body.GetVelocity().x);
    EXPECT_NEAR(-9.81f * 0.02f, body.GetVelocity().y, 1e-5f);
}

TEST_F(Rigidbody2DTest, KinematicSwitchStopsTheBodyAndForcesDoNothing)
{
    Rigidbody2D& body = NewBody("Switch");
    body.SetVelocity(Vector2f(2.0f, 0.0f));
    body.SetAngularVelocity(30.0f);
    body.SetIsKinematic(true);
    EXPECT_EQ(b2_kinematicBody, body.GetBody()->GetType());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), body.GetVelocity());
    EXPECT_FLOAT_EQ(0.0f, body.GetAngularVelocity());
    body.AddForce(Vector2f(100.0f, 0.0f), 1);
    body.AddTorque(5.0f, 0);
    Step(5);
    EXPECT_EQ(Vector2f(0.0f, 0.0f), body.GetPosition()) << "no gravity, no force on a kinematic body";
    body.SetMass(4.0f);
    body.SetIsKinematic(false);
    EXPECT_EQ(b2_dynamicBody, body.GetBody()->GetType());
    EXPECT_FLOAT_EQ(4.0f, body.GetBody()->GetMass()) << "the mass rule follows the type change";
    body.AddForce(Vector2f(8.0f, 0.0f), 1);
    EXPECT_FLOAT_EQ(2.0f, body.GetVelocity().x) << "an impulse of 8 on mass 4";
}

TEST_F(Rigidbody2DTest, ConversionsAndAttachedColliders)
{
    Tolva::GameObject& object = NewGameObject("Turned", Vector3f(1.0f, 2.0f, 0.0f));
    object.QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, 1.5707964f), math::kOrderZXY));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    const Vector2f world = body.GetRelativePoint(Vector2f(1.0f, 0.0f));
    EXPECT_NEAR(1.0f, world.x, 1e-5f);
    EXPECT_NEAR(3.0f, world.y, 1e-5f);
    const Vector2f local = body.GetPoint(Vector2f(1.0f, 3.0f));
    EXPECT_NEAR(1.0f, local.x, 1e-5f);
    EXPECT_NEAR(0.0f, local.y, 1e-5f);
    EXPECT_NEAR(-1.0f, body.GetRelativeVector(Vector2f(0.0f, 1.0f)).x, 1e-5f);

    BoxCollider2D& a = Add<BoxCollider2D>(object);
    Tolva::GameObject& child = NewGameObject("Child");
    child.QueryComponent<Transform>()->SetParent(object.QueryComponent<Transform>());
    CircleCollider2D& b = Add<CircleCollider2D>(child);
    std::vector<Collider2D*> colliders;
    EXPECT_EQ(2, body.GetAttachedColliders(colliders));
    EXPECT_TRUE((colliders[0] == &a && colliders[1] == &b) || (colliders[0] == &b && colliders[1] == &a));
    EXPECT_LT(colliders[0], colliders[1]) << "address order";
}
