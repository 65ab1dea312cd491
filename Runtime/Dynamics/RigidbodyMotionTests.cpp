// Rigid-body motion, sphere colliders and spring joints on the recording kit: the force modes as
// the kit receives them, the guards of forces, frozen axes of velocities, the unit check of
// rotations, kinematic moves; the sphere's kit radius under scale; the spring's clamps and the
// order of its distances.

#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"

#include "External/PhysX/PhysicsKitJoints.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace RigidbodyMotionTests
{
class RecordedMotionTest : public RecordedColliderTest
{
protected:
    Rigidbody& Body(float mass)
    {
        Tolva::GameObject& object = NewGameObject("Body");
        Rigidbody& body = Add<Rigidbody>(object);
        body.SetMass(mass);
        m_Kit->ClearCalls();
        return body;
    }
    std::string LastCall() const { return m_Kit->Calls().empty() ? std::string() : m_Kit->Calls().back(); }
};

// Modes 2 and 5 ignore the mass in the kit's terms: they become the impulse and the force of the
// stored mass (2) times the vector; 0 and 1 pass; any other mode is a force. Torques keep the
// kit mode and the vector.
TEST_F(RecordedMotionTest, ForceModesReachTheKitScaledByTheStoredMass)
{
    Rigidbody& body = Body(2.0f);
    const struct
    {
        int mode;
        const char* force;
        const char* torque;
    } kCases[] = {
        {0, "AddForce actor#1 (1 2 3) mode 0 wake 1", "AddTorque actor#1 (1 2 3) mode 0 wake 1"},
        {1, "AddForce actor#1 (1 2 3) mode 1 wake 1", "AddTorque actor#1 (1 2 3) mode 1 wake 1"},
        {2, "AddForce actor#1 (2 4 6) mode 1 wake 1", "AddTorque actor#1 (1 2 3) mode 2 wake 1"},
        {5, "AddForce actor#1 (2 4 6) mode 0 wake 1", "AddTorque actor#1 (1 2 3) mode 3 wake 1"},
        {7, "AddForce actor#1 (1 2 3) mode 0 wake 1", "AddTorque actor#1 (1 2 3) mode 0 wake 1"},
    };
    for (const auto& c : kCases)
    {
        body.AddForce(Vector3f(1, 2, 3), c.mode);
        EXPECT_EQ(c.force, LastCall()) << c.mode;
        body.AddTorque(Vector3f(1, 2, 3), c.mode);
        EXPECT_EQ(c.torque, LastCall()) << c.mode;
    }
}

// A force at a point off the centre of mass also turns: torque (p - c) x f.
TEST_F(RecordedMotionTest, ForceAtPositionAddsItsTorque)
{
    Rigidbody& body = Body(1.0f);
    body.AddForceAtPosition(Vector3f(0, 0, 1), Vector3f(1, 0, 0), 0);
    ASSERT_GE(m_Kit->Calls().size(), 2u);
    EXPECT_EQ("AddForce actor#1 (0 0 1) mode 0 wake 1", m_Kit->Calls()[m_Kit->Calls().size() - 2]);
    EXPECT_EQ("AddTorque actor#1 (0 -1 0) mode 0 wake 1", LastCall());
}

// Zero vectors and kinematic bodies take no force; nothing reaches the kit.
TEST_F(RecordedMotionTest, GuardedForcesChangeNothing)
{
    Rigidbody& body = Body(1.0f);
    body.AddForce(Vector3f(0, 0, 0), 1);
    body.AddTorque(Vector3f(-0.0f, 0, 0), 1);
    body.SetIsKinematic(true);
    m_Kit->ClearCalls();
    body.AddForce(Vector3f(1, 0, 0), 0);
    body.AddRelativeTorque(Vector3f(1, 0, 0), 0);
    for (const std::string& call : m_Kit->Calls())
        EXPECT_EQ(std::string::npos, call.find("Add")) << call;
}

// Frozen position axes zero the velocity's components; frozen rotation axes the angular ones.
TEST_F(RecordedMotionTest, VelocitiesRespectFrozenAxes)
{
    Rigidbody& body = Body(1.0f);
    body.SetConstraints(Rigidbody::kFreezePositionX | Rigidbody::kFreezeRotationZ);
    m_Kit->ClearCalls();
    body.SetVelocity(Vector3f(1, 2, 3));
    EXPECT_EQ("SetLinearVelocity actor#1 0 2 3 wake 1", LastCall());
    body.SetAngularVelocity(Vector3f(1, 2, 3));
    EXPECT_EQ("SetAngularVelocity actor#1 1 2 0 wake 1", LastCall());
}

// Rotations within 0.01 of unit length are taken; others are logged and change nothing.
TEST_F(RecordedMotionTest, RotationsMustBeUnitLength)
{
    Rigidbody& body = Body(1.0f);
    body.SetRotation(Quaternionf(0, 0, 0, 1.005f));
    EXPECT_NE(std::string::npos, LastCall().find("SetGlobalPose actor#1")) << LastCall();
    m_Kit->ClearCalls();
    body.SetRotation(Quaternionf(0, 0, 0, 1.02f));
    body.MoveRotation(Quaternionf(NAN, 0, 0, 1));
    EXPECT_TRUE(m_Kit->Calls().empty());
    EXPECT_EQ(2u, ConsoleLinesContaining("Rotation quaternions must be unit length."));
}

// A kinematic body's MovePosition only sets its target; SetPosition also moves it at once.
TEST_F(RecordedMotionTest, KinematicMovesSetTheTarget)
{
    Rigidbody& body = Body(1.0f);
    body.SetIsKinematic(true);
    RecordingPhysicsKit::Actor& actor = RecordingPhysicsKit::Of(*body.GetActor());
    body.MovePosition(Vector3f(1, 2, 3));
    EXPECT_EQ(Vector3f(1, 2, 3), actor.kinematicTarget.p);
    EXPECT_EQ(Vector3f(0, 0, 0), actor.pose.p);
    body.SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(Vector3f(4, 5, 6), actor.kinematicTarget.p);
    EXPECT_EQ(Vector3f(4, 5, 6), actor.pose.p);
}

// Without colliders the closest point is the centre of mass; the explosion of radius 0 pushes
// with its whole force, straight up from a centre inside the body.
TEST_F(RecordedMotionTest, ClosestPointAndExplosionWithoutColliders)
{
    Rigidbody& body = Body(1.0f);
    body.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 2, 0));
    float squared = 0.0f;
    EXPECT_EQ(Vector3f(0, 2, 0), body.ClosestPointOnBounds(Vector3f(0, 5, 0), &squared));
    EXPECT_FLOAT_EQ(9.0f, squared);
    m_Kit->ClearCalls();
    body.AddExplosionForce(10.0f, Vector3f(0, 2, 0), 0.0f, 0.0f, 0);
    ASSERT_GE(m_Kit->Calls().size(), 2u);
    EXPECT_EQ("AddForce actor#1 (0 10 0) mode 0 wake 1", m_Kit->Calls()[m_Kit->Calls().size() - 2]);
}

// The kit radius: |r x largest |scale||, never below 1e-5.
TEST_F(RecordedMotionTest, SphereRadiusFollowsTheLargestScale)
{
    Tolva::GameObject& object = NewGameObject("Ball");
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 3, -4));
    SphereCollider& sphere = Add<SphereCollider>(object);
    EXPECT_FLOAT_EQ(2.0f, ShapeOf(sphere).geometry.radius);
    EXPECT_EQ(kKitGeometrySphere, ShapeOf(sphere).geometry.type);
    sphere.SetRadius(0.0f);
    EXPECT_FLOAT_EQ(1e-5f, ShapeOf(sphere).geometry.radius);
    sphere.SetRadius(0.25f);
    EXPECT_FLOAT_EQ(1.0f, ShapeOf(sphere).geometry.radius);
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(0.25f, ShapeOf(sphere).geometry.radius);
    const AABB bounds = sphere.GetBounds();
    EXPECT_EQ(Vector3f(0.25f, 0.25f, 0.25f), bounds.GetExtent());
}

// Spring settings are clamped (the top one float step below the largest); the kit joint takes
// the smaller distance as its minimum; the joint's flags enable both limits and the spring.
TEST_F(RecordedMotionTest, SpringJointClampsAndOrdersItsDistances)
{
    Tolva::GameObject& object = NewGameObject("Bob");
    Add<Rigidbody>(object);
    SpringJoint& spring = Add<SpringJoint>(object);
    const KitJointValues& v = m_Kit->GetJointValues(*spring.GetKitJoint());
    EXPECT_EQ(kKitJointDistance, v.type);
    EXPECT_EQ(uint32_t(kKitDistanceMaxEnabled | kKitDistanceMinEnabled | kKitDistanceSpringEnabled), v.distanceFlags);
    EXPECT_FLOAT_EQ(10.0f, v.distanceStiffness);
    EXPECT_FLOAT_EQ(0.2f, v.distanceDamping);
    EXPECT_FLOAT_EQ(0.025f, v.distanceTolerance);
    spring.SetSpring(-1);
    EXPECT_EQ(0.0f, spring.GetSpring());
    spring.SetTolerance(0);
    EXPECT_EQ(1e-20f, spring.GetTolerance());
    spring.SetDamper(FLT_MAX);
    EXPECT_EQ(std::nextafter(FLT_MAX, 0.0f), spring.GetDamper());
    spring.SetMaxDistance(2);
    spring.SetMinDistance(5);
    EXPECT_EQ(5.0f, spring.GetMinDistance());
    EXPECT_EQ(2.0f, spring.GetMaxDistance());
    EXPECT_EQ(2.0f, v.minDistance);
    EXPECT_EQ(5.0f, v.maxDistance);
}
}
