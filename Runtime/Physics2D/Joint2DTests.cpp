// The 2D joints in a real 2D world: what the base makes of the connection and the anchors, the
// refusals, the break limits and the world's break pass, and each kind's settings reaching Box2D.

#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/FixedJoint2D.h"
#include "Runtime/Physics2D/FrictionJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/RelativeJoint2D.h"
#include "Runtime/Physics2D/TargetJoint2D.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_distance_joint.h>
#include <box2d/b2_friction_joint.h>
#include <box2d/b2_motor_joint.h>
#include <box2d/b2_mouse_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_weld_joint.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const float kJointTestInfinity = std::numeric_limits<float>::infinity();

Quaternionf TurnedAboutZ(float degrees)
{
    const float half = degrees * 0.0174532924f * 0.5f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}
}

class Joint2DTest : public Physics2DTest
{
protected:
    static void SetUpTestSuite()
    {
        ExecuteInitializations();
        DistanceJoint2D::RegisterClassA();
        FixedJoint2D::RegisterClassA();
        FrictionJoint2D::RegisterClassA();
        HingeJoint2D::RegisterClassA();
        RelativeJoint2D::RegisterClassA();
        TargetJoint2D::RegisterClassA();
        Physics2DTest::SetUpTestSuite();
    }
    // A game object at position with a rigid body and a circle of radius 0.25.
    Tolva::GameObject& NewWeight(const char* name, const Vector3f& position)
    {
        Tolva::GameObject& object = NewGameObject(name, position);
        Add<Rigidbody2D>(object);
        Add<CircleCollider2D>(object).SetRadius(0.25f);
        return object;
    }
    static Rigidbody2D& BodyOf(Tolva::GameObject& object) { return *object.QueryComponent<Rigidbody2D>(); }
};

// Without a connected body the joint holds its body to the ground; the automatic connected anchor
// is the anchor's world point: (2, 3) + (1, 0) turned 90 degrees = (2, 4).
TEST_F(Joint2DTest, JointWithoutConnectedBodyHoldsToTheGroundAtTheAnchorsWorldPoint)
{
    Tolva::GameObject& object = NewWeight("Weight", Vector3f(2, 3, 0));
    object.QueryComponent<Transform>()->SetRotation(TurnedAboutZ(90.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(object);
    hinge.SetAnchor(Vector2f(1.0f, 0.0f));
    object.Deactivate(Tolva::kNormalDeactivate);
    object.Activate();
    ASSERT_NE(nullptr, hinge.GetJoint());
    EXPECT_EQ(GetGroundBody(), hinge.GetJoint()->GetBodyB());
    EXPECT_EQ(BodyOf(object).GetBody(), hinge.GetJoint()->GetBodyA());
    EXPECT_NEAR(2.0f, hinge.GetConnectedAnchor().x, 1e-5f);
    EXPECT_NEAR(4.0f, hinge.GetConnectedAnchor().y, 1e-5f);
}

// The connected anchor is taken once: re-created for a new anchor while playing, the joint keeps
// (2, 3); deactivating and activating the game object takes it again, (2, 3) + (0, 1).
TEST_F(Joint2DTest, AutomaticConnectedAnchorIsTakenAtTheFirstCreationOnly)
{
    Tolva::GameObject& object = NewWeight("Weight", Vector3f(2, 3, 0));
    HingeJoint2D& hinge = Add<HingeJoint2D>(object);
    EXPECT_NEAR(3.0f, hinge.GetConnectedAnchor().y, 1e-5f);
    hinge.SetAnchor(Vector2f(0.0f, 1.0f));
    EXPECT_NEAR(3.0f, hinge.GetConnectedAnchor().y, 1e-5f);
    hinge.SetEnabled(false);
    hinge.SetEnabled(true);
    EXPECT_NEAR(3.0f, hinge.GetConnectedAnchor().y, 1e-5f) << "disabling the component alone keeps it";
    object.Deactivate(Tolva::kNormalDeactivate);
    object.Activate();
    EXPECT_NEAR(4.0f, hinge.GetConnectedAnchor().y, 1e-5f);
}

// A hinge on a weight at the origin, anchored at (1, 0) and connected to a body at (4, 0) at its
// anchor (0.5, 1). Scaling the weight by 2 in x makes the joint anew with its own anchor at (2, 0)
// and leaves the body where it was; scaling the connected body by 3 in y makes the joint anew from
// that body too, its anchor at (0.5, 3).
TEST_F(Joint2DTest, ScalingEitherBodyMakesItsJointsAnewWithScaledAnchors)
{
    Tolva::GameObject& weight = NewWeight("Weight", Vector3f(0, 0, 0));
    Tolva::GameObject& other = NewWeight("Other", Vector3f(4, 0, 0));
    HingeJoint2D& hinge = Add<HingeJoint2D>(weight);
    hinge.SetAutoConfigureConnectedAnchor(false);
    hinge.SetConnectedBody(PPtr<Rigidbody2D>(&BodyOf(other)));
    hinge.SetAnchor(Vector2f(1.0f, 0.0f));
    hinge.SetConnectedAnchor(Vector2f(0.5f, 1.0f));
    const auto joint = [&] { return static_cast<b2RevoluteJoint*>(hinge.GetJoint()); };
    ASSERT_NE(nullptr, joint());
    EXPECT_NEAR(1.0f, joint()->GetLocalAnchorA().x, 1e-5f);
    weight.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 1, 1));
    ASSERT_NE(nullptr, joint());
    EXPECT_NEAR(2.0f, joint()->GetLocalAnchorA().x, 1e-5f);
    EXPECT_NEAR(0.0f, BodyOf(weight).GetBody()->GetPosition().x, 1e-6f);
    EXPECT_NEAR(1.0f, joint()->GetLocalAnchorB().y, 1e-5f);
    other.QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 3, 1));
    ASSERT_NE(nullptr, joint());
    EXPECT_NEAR(0.5f, joint()->GetLocalAnchorB().x, 1e-5f);
    EXPECT_NEAR(3.0f, joint()->GetLocalAnchorB().y, 1e-5f);
}

TEST_F(Joint2DTest, JointConnectedToItsOwnBodyIsRefusedWithTheWarning)
{
    Tolva::GameObject& object = NewWeight("Selfie", Vector3f(0, 0, 0));
    HingeJoint2D& hinge = Add<HingeJoint2D>(object);
    hinge.SetConnectedBody(PPtr<Rigidbody2D>(&BodyOf(object)));
    EXPECT_EQ(nullptr, hinge.GetJoint());
    EXPECT_EQ(1, CountLog("Cannot create 2D joint on 'Selfie' as it connects to itself.\n"));
}

// A joint whose game object lost its rigid body gets no Box2D joint (Box2D would be handed no
// body) and says why.
TEST_F(Joint2DTest, JointWithoutRigidbodyIsSkippedWithAWarning)
{
    Tolva::GameObject& object = NewWeight("Loner", Vector3f(0, 0, 0));
    FixedJoint2D& joint = Add<FixedJoint2D>(object);
    ASSERT_NE(nullptr, joint.GetJoint());
    DestroyObjectHighLevel(&BodyOf(object), true);
    EXPECT_EQ(nullptr, joint.GetJoint()) << "Box2D destroyed it with the body";
    joint.SetAnchor(Vector2f(1.0f, 0.0f));
    joint.SetEnabled(false);
    joint.SetEnabled(true);
    EXPECT_EQ(nullptr, joint.GetJoint());
    EXPECT_EQ(1, CountLog("Cannot create 2D joint on 'Loner' as it has no Rigidbody2D."));
    EXPECT_EQ(0, GetPhysics2DWorld()->GetJointCount());
}

TEST_F(Joint2DTest, TargetJointRefusesConnectionChanges)
{
    Tolva::GameObject& other = NewWeight("Other", Vector3f(5, 0, 0));
    Tolva::GameObject& object = NewWeight("Towed", Vector3f(0, 0, 0));
    TargetJoint2D& joint = Add<TargetJoint2D>(object);
    joint.SetConnectedBody(PPtr<Rigidbody2D>(&BodyOf(other)));
    joint.SetEnableCollision(false);
    EXPECT_TRUE(joint.GetConnectedBody().IsNull());
    EXPECT_EQ(1, CountLog("The connected body for the 'TargetJoint2D' type cannot be set."));
    EXPECT_EQ(1, CountLog("The enable collision flag for the 'TargetJoint2D' type cannot be changed."));
    ASSERT_NE(nullptr, joint.GetJoint());
    EXPECT_EQ(GetGroundBody(), joint.GetJoint()->GetBodyA()) << "the ground is its first body";
}

// Negative limits store 0; the joint is tested by the world only while a limit is finite.
TEST_F(Joint2DTest, BreakLimitsClampAndListTheJoint)
{
    Tolva::GameObject& object = NewWeight("Weight", Vector3f(0, 0, 0));
    DistanceJoint2D& joint = Add<DistanceJoint2D>(object);
    JointBreakList& list = m_Manager->GetJointBreakList();
    EXPECT_EQ(0u, list.Count());
    joint.SetBreakForce(-3.0f);
    EXPECT_EQ(0.0f, joint.GetBreakForce());
    EXPECT_EQ(1u, list.Count());
    joint.SetBreakTorque(2.0f);
    joint.SetBreakForce(kJointTestInfinity);
    EXPECT_EQ(1u, list.Count());
    joint.SetBreakTorque(kJointTestInfinity);
    EXPECT_EQ(0u, list.Count());
    EXPECT_EQ(0.0f, Magnitude(joint.GetReactionForce(0.0f)));
    EXPECT_EQ(0.0f, joint.GetReactionTorque(0.0f));
}

// A destroyed hierarchy is deactivated, which leaves a joint with a finite limit listed, and its
// memory may then be freed on the deletion thread while the main thread runs the break pass: the
// main-thread cleanup takes the joint off the list.
TEST_F(Joint2DTest, TheMainThreadCleanupTakesTheJointOffTheBreakList)
{
    Tolva::GameObject& object = NewWeight("Weight", Vector3f(0, 0, 0));
    DistanceJoint2D& joint = Add<DistanceJoint2D>(object);
    joint.SetBreakForce(5.0f);
    JointBreakList& list = m_Manager->GetJointBreakList();
    object.Deactivate(Tolva::kWillDestroyGameObjectDeactivate);
    ASSERT_EQ(1u, list.Count());
    ASSERT_TRUE(joint.GetBreakNode().IsInList());

    joint.MainThreadCleanup();

    EXPECT_EQ(0u, list.Count());
    EXPECT_FALSE(joint.GetBreakNode().IsInList());
    EXPECT_EQ(nullptr, joint.GetJoint());
}

// A weight of mass 1 held 1 below a world point, break force 5: its weight (9.81) breaks the
// joint in the first step; the component goes with the joint.
TEST_F(Joint2DTest, OverloadedJointBreaksAndIsDestroyed)
{
    Tolva::GameObject& object = NewWeight("Weight", Vector3f(0, 0, 0));
    DistanceJoint2D& joint = Add<DistanceJoint2D>(object);
    joint.SetAutoConfigureDistance(false);
    joint.SetDistance(1.0f);
    joint.SetConnectedAnchor(Vector2f(0.0f, 1.0f));
    const int id = joint.GetInstanceID();
    joint.SetBreakForce(5.0f);
    Step(1);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ(0, GetPhysics2DWorld()->GetJointCount());
    EXPECT_EQ(0u, m_Manager->GetJointBreakList().Count());
}

// A hinge motor of 90 degrees a second turning a body of inertia 0.5 x 1 x 0.25^2 = 0.03125 from
// rest reaches its speed in the first step: a torque of 0.03125 x 1.5708 / 0.02 = 2.45, signed
// as the speed. The torque is tested by its size, so a break torque of 1 breaks the hinge either
// way round.
TEST_F(Joint2DTest, TorqueInEitherSenseBreaksTheJoint)
{
    for (const float speed : {-90.0f, 90.0f})
    {
        Tolva::GameObject& object = NewWeight("Turned", Vector3f(0, 0, 0));
        BodyOf(object).GetBody()->SetGravityScale(0.0f);
        HingeJoint2D& hinge = Add<HingeJoint2D>(object);
        JointMotor2D motor;
        motor.m_MotorSpeed = speed;
        motor.m_MaximumMotorForce = 100.0f;
        hinge.SetMotor(motor);
        const int id = hinge.GetInstanceID();
        hinge.SetBreakTorque(1.0f);
        Step(2);
        EXPECT_EQ(nullptr, Object::IDToPointer(id)) << "motor speed " << speed;
    }
}

// Two bodies 3 apart joined at their centres measure 3; moving one and changing the anchor keeps
// the stored 3; 0 is stored as 0.005; a rope lets the bodies come closer.
TEST_F(Joint2DTest, DistanceIsMeasuredOnceAndKept)
{
    Tolva::GameObject& a = NewWeight("A", Vector3f(0, 0, 0));
    Tolva::GameObject& b = NewWeight("B", Vector3f(3, 0, 0));
    DistanceJoint2D& joint = Add<DistanceJoint2D>(a);
    EXPECT_FALSE(joint.GetAutoConfigureConnectedAnchor());
    joint.SetConnectedBody(PPtr<Rigidbody2D>(&BodyOf(b)));
    // Measured at the first creation once the object is activated again.
    a.Deactivate(Tolva::kNormalDeactivate);
    a.Activate();
    EXPECT_NEAR(3.0f, joint.GetDistance(), 1e-5f);
    b.QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
    joint.SetAnchor(Vector2f(0.0f, 0.5f));
    EXPECT_NEAR(3.0f, joint.GetDistance(), 1e-5f);
    const b2DistanceJoint* rigid = static_cast<const b2DistanceJoint*>(joint.GetJoint());
    EXPECT_NEAR(3.0f, rigid->GetMinLength(), 1e-5f);
    EXPECT_NEAR(3.0f, rigid->GetMaxLength(), 1e-5f);
    joint.SetDistance(0.0f);
    EXPECT_FLOAT_EQ(0.005f, joint.GetDistance());
    joint.SetDistance(4.0f);
    joint.SetMaxDistanceOnly(true);
    const b2DistanceJoint* rope = static_cast<const b2DistanceJoint*>(joint.GetJoint());
    EXPECT_FLOAT_EQ(0.005f, rope->GetMinLength()) << "Box2D's linear slop";
    EXPECT_FLOAT_EQ(4.0f, rope->GetMaxLength());
}

// Limits (90, -90) stay as given and reach Box2D as [-pi/2, pi/2]; setting the motor turns it
// on; a reset hinge has upper limit 359 and motor force 10000.
TEST_F(Joint2DTest, HingeLimitsAndMotorReachBox2DInRadians)
{
    Tolva::GameObject& object = NewWeight("Hinged", Vector3f(0, 0, 0));
    HingeJoint2D& hinge = Add<HingeJoint2D>(object);
    EXPECT_FLOAT_EQ(359.0f, hinge.GetLimits().m_UpperAngle);
    EXPECT_FLOAT_EQ(10000.0f, hinge.GetMotor().m_MaximumMotorForce);
    JointAngleLimits2D limits;
    limits.m_LowerAngle = 90.0f;
    limits.m_UpperAngle = -90.0f;
    hinge.SetLimits(limits);
    EXPECT_FLOAT_EQ(90.0f, hinge.GetLimits().m_LowerAngle);
    const b2RevoluteJoint& joint = *static_cast<const b2RevoluteJoint*>(hinge.GetJoint());
    EXPECT_TRUE(joint.IsLimitEnabled());
    EXPECT_NEAR(-1.5707964f, joint.GetLowerLimit(), 1e-6f);
    EXPECT_NEAR(1.5707964f, joint.GetUpperLimit(), 1e-6f);
    EXPECT_FALSE(hinge.GetUseMotor());
    JointMotor2D motor;
    motor.m_MotorSpeed = 180.0f;
    motor.m_MaximumMotorForce = 2000000.0f;
    hinge.SetMotor(motor);
    EXPECT_TRUE(hinge.GetUseMotor());
    EXPECT_FLOAT_EQ(1000000.0f, hinge.GetMotor().m_MaximumMotorForce);
    EXPECT_NEAR(3.1415927f, joint.GetMotorSpeed(), 1e-5f);
    EXPECT_EQ(0.0f, hinge.GetMotorTorque(0.0f));
}

// The reference angle (connected minus own: 0 - 30 degrees) survives a re-creation for a new
// anchor; a new connected body (at 10 degrees) takes a fresh one, 10 - 30.
TEST_F(Joint2DTest, HingeKeepsItsReferenceAngleUntilTheConnectionChanges)
{
    Tolva::GameObject& object = NewWeight("Hinged", Vector3f(0, 0, 0));
    object.QueryComponent<Transform>()->SetRotation(TurnedAboutZ(30.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(object);
    EXPECT_NEAR(-30.0f, hinge.GetReferenceAngle(), 1e-3f);
    object.QueryComponent<Transform>()->SetRotation(TurnedAboutZ(50.0f));
    hinge.SetAnchor(Vector2f(0.5f, 0.0f));
    EXPECT_NEAR(-30.0f, hinge.GetReferenceAngle(), 1e-3f);
    Tolva::GameObject& other = NewWeight("Other", Vector3f(4, 0, 0));
    other.QueryComponent<Transform>()->SetRotation(TurnedAboutZ(10.0f));
    hinge.SetConnectedBody(PPtr<Rigidbody2D>(&BodyOf(other)));
    EXPECT_NEAR(-40.0f, hinge.GetReferenceAngle(), 1e-3f);
}

// Friction: reset to force and torque 1, -5 stores 0 and reaches the live joint at once. Fixed: a
// damping ratio of 2 stores 1.
TEST_F(Joint2DTest, FrictionAndFixedSettingsClampAndReachTheLiveJoint)
{
    Tolva::GameObject& object = NewWeight("Held", Vector3f(0, 0, 0));
    FrictionJoint2D& friction = Add<FrictionJoint2D>(object);
    const b2FrictionJoint& joint = *static_cast<const b2FrictionJoint*>(friction.GetJoint());
    EXPECT_FLOAT_EQ(1.0f, joint.GetMaxForce());
    EXPECT_FLOAT_EQ(1.0f, joint.GetMaxTorque());
    friction.SetMaxForce(-5.0f);
    EXPECT_EQ(0.0f, friction.GetMaxForce());
    EXPECT_EQ(0.0f, joint.GetMaxForce());
    FixedJoint2D& fixed = Add<FixedJoint2D>(object);
    const b2WeldJoint& weld = *static_cast<const b2WeldJoint*>(fixed.GetJoint());
    EXPECT_EQ(0.0f, weld.GetStiffness()) << "frequency 0 is rigid";
    fixed.SetDampingRatio(2.0f);
    EXPECT_FLOAT_EQ(1.0f, fixed.GetDampingRatio());
    // Against the ground the spring turns the weight alone: k = I w^2 = 0.03125 x (2 pi 5)^2.
    fixed.SetFrequency(5.0f);
    EXPECT_NEAR(30.843f, weld.GetStiffness(), 0.01f);
}

// A relative joint made between a body at (0, 0) turned 90 degrees and one at (0, 2) takes the
// offset (2, 0) in the first body's frame and the angle difference -90; its target is where the
// first body already is.
TEST_F(Joint2DTest, RelativeJointTakesItsOffsetsFromThePlacement)
{
    Tolva::GameObject& a = NewWeight("A", Vector3f(0, 0, 0));
    a.QueryComponent<Transform>()->SetRotation(TurnedAboutZ(90.0f));
    Tolva::GameObject& b = NewWeight("B", Vector3f(0, 2, 0));
    RelativeJoint2D& joint = Add<RelativeJoint2D>(a);
    joint.SetConnectedBody(PPtr<Rigidbody2D>(&BodyOf(b)));
    a.Deactivate(Tolva::kNormalDeactivate);
    a.Activate();
    EXPECT_NEAR(2.0f, joint.GetLinearOffset().x, 1e-5f);
    EXPECT_NEAR(0.0f, joint.GetLinearOffset().y, 1e-5f);
    EXPECT_NEAR(-90.0f, joint.GetAngularOffset(), 1e-3f);
    EXPECT_NEAR(0.0f, Magnitude(joint.GetTarget()), 1e-5f);
    joint.SetAngularOffset(45.0f);
    EXPECT_NEAR(45.0f, joint.GetAngularOffset(), 1e-4f);
    joint.SetCorrectionScale(2.0f);
    EXPECT_FLOAT_EQ(1.0f, joint.GetCorrectionScale());
}

// A target joint on a body at (3, 4) with an anchor (1, 0) starts with its target where the body
// is; the live joint's target follows the setting, and its anchor stays on the body at (4, 4).
TEST_F(Joint2DTest, TargetJointStartsAtItsBodyAndFollowsTheTarget)
{
    Tolva::GameObject& object = NewWeight("Towed", Vector3f(3, 4, 0));
    TargetJoint2D& joint = Add<TargetJoint2D>(object);
    EXPECT_FLOAT_EQ(3.0f, joint.GetTarget().x);
    EXPECT_FLOAT_EQ(4.0f, joint.GetTarget().y);
    joint.SetAnchor(Vector2f(1.0f, 0.0f));
    joint.SetTarget(Vector2f(0.0f, 0.0f));
    const b2MouseJoint& mouse = *static_cast<const b2MouseJoint*>(joint.GetJoint());
    EXPECT_EQ(0.0f, mouse.GetTarget().x);
    EXPECT_NEAR(4.0f, mouse.GetAnchorB().x, 1e-5f);
    EXPECT_NEAR(4.0f, mouse.GetAnchorB().y, 1e-5f);
}

// Old data: "m_CollideConnected" reads as the collision flag, in every kind.
TEST_F(Joint2DTest, OldCollisionFlagNameReadsInEveryKind)
{
    Joint2D::InitializeClass();
    Tolva::GameObject& object = NewWeight("Stored", Vector3f(0, 0, 0));
    Joint2D* joints[] = {&Add<DistanceJoint2D>(object), &Add<HingeJoint2D>(object), &Add<RelativeJoint2D>(object)};
    for (const char* json : {"{\"s\":{\"m_CollideConnected\":true}}", "{\"s\":{\"m_EnableCollision\":true}}"})
    {
        for (Joint2D* joint : joints)
        {
            joint->Reset();
            JSONRead reader(json, kCopyTransfer, kMemDefault);
            reader.Transfer(*joint, "s");
            EXPECT_TRUE(joint->GetEnableCollision()) << joint->GetClassNameA() << " " << json;
        }
    }
}
