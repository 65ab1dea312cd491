// The slider, spring and wheel joints in a real 2D world: what they take automatically, their
// settings' clamps reaching Box2D's prismatic, distance and wheel joints (frequencies and damping
// ratios as stiffness and damping), their readings, and their older stored forms.

#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <box2d/b2_distance_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_wheel_joint.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
const float kPi = 3.14159265f;

// The suspension as older data stores it: the axis instead of the angle.
struct OldStoredSuspension
{
    float m_DampingRatio = 0.25f;
    float m_Frequency = 3.0f;
    Vector2f m_LocalAxis;

    static const char* GetTypeString() { return "JointSuspension2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_LocalAxis, "m_LocalAxis");
    }
};
}

class SliderSpringWheelJoint2DTest : public Physics2DTest
{
protected:
    static void SetUpTestSuite()
    {
        ExecuteInitializations();
        SliderJoint2D::RegisterClassA();
        SpringJoint2D::RegisterClassA();
        WheelJoint2D::RegisterClassA();
        Physics2DTest::SetUpTestSuite();
    }
    // A game object at position with a rigid body and a circle of radius 0.25 (mass from the
    // rigid body: 1).
    Rigidbody2D& NewWeight(const char* name, const Vector3f& position)
    {
        Tolva::GameObject& object = NewGameObject(name, position);
        Rigidbody2D& body = Add<Rigidbody2D>(object);
        Add<CircleCollider2D>(object).SetRadius(0.25f);
        return body;
    }
    template<class Joint>
    Joint& Connect(Rigidbody2D& own, Rigidbody2D& connected)
    {
        Joint& joint = Add<Joint>(own.GetGameObject());
        joint.SetConnectedBody(PPtr<Rigidbody2D>(&connected));
        // Made again from scratch, so that what is taken automatically is taken with the connection.
        own.GetGameObject().Deactivate(Tolva::kNormalDeactivate);
        own.GetGameObject().Activate();
        return joint;
    }
    // Reads joint's stored form back through its type tree with the joint's stored version changed.
    template<class Joint>
    void ReadAsVersion(Joint& joint, int version)
    {
        TypeTree tree;
        BuildTypeTreeForObject(joint, tree, kNoTransferInstructionFlags, sizeof(Joint));
        tree.GetNode(0).m_Version = uint16_t(version);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(joint, bytes, kNoTransferInstructionFlags);
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
        joint.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
};

// Anchors (0, 0) on the own body at the origin and on the connected body at (0, 2): the slide
// axis is taken as atan2(2, 0) = 90 degrees, and kept when the joint is made again for a new
// anchor; the translation along it is the anchors' distance, 2.
TEST_F(SliderSpringWheelJoint2DTest, SliderTakesItsAngleFromTheAnchorsOnce)
{
    Rigidbody2D& own = NewWeight("Carriage", Vector3f(0, 0, 0));
    Rigidbody2D& rail = NewWeight("Rail", Vector3f(0, 2, 0));
    SliderJoint2D& slider = Connect<SliderJoint2D>(own, rail);
    EXPECT_NEAR(90.0f, slider.GetAngle(), 1e-4f);
    EXPECT_NEAR(2.0f, slider.GetJointTranslation(), 1e-5f);
    const b2PrismaticJoint& joint = *static_cast<const b2PrismaticJoint*>(slider.GetJoint());
    EXPECT_NEAR(0.0f, joint.GetLocalAxisA().x, 1e-6f);
    EXPECT_NEAR(1.0f, joint.GetLocalAxisA().y, 1e-6f);
    slider.SetAnchor(Vector2f(0.5f, 0.0f));
    EXPECT_NEAR(90.0f, slider.GetAngle(), 1e-4f);
}

// (5, -5): a lower above the upper raises the upper, 5 and 5; Box2D gets them widened to twice
// its linear slop (0.005) around 5, and the state reads equal limits (3; 0 inactive, 1 at the
// lower limit). Readings of force are 0
// for a step of 0.
TEST_F(SliderSpringWheelJoint2DTest, SliderLimitsKeepTheLowerAndReadAsEqual)
{
    Rigidbody2D& own = NewWeight("Carriage", Vector3f(0, 0, 0));
    Rigidbody2D& rail = NewWeight("Rail", Vector3f(0, 2, 0));
    SliderJoint2D& slider = Connect<SliderJoint2D>(own, rail);
    EXPECT_EQ(0, slider.GetLimitState());
    JointTranslationLimits2D limits;
    limits.m_LowerTranslation = 5.0f;
    limits.m_UpperTranslation = -5.0f;
    slider.SetLimits(limits);
    EXPECT_TRUE(slider.GetUseLimits());
    EXPECT_FLOAT_EQ(5.0f, slider.GetLimits().m_LowerTranslation);
    EXPECT_FLOAT_EQ(5.0f, slider.GetLimits().m_UpperTranslation);
    const b2PrismaticJoint& joint = *static_cast<const b2PrismaticJoint*>(slider.GetJoint());
    EXPECT_TRUE(joint.IsLimitEnabled());
    EXPECT_NEAR(4.995f, joint.GetLowerLimit(), 1e-6f);
    EXPECT_NEAR(5.005f, joint.GetUpperLimit(), 1e-6f);
    EXPECT_EQ(3, slider.GetLimitState());
    limits.m_LowerTranslation = 2.0f;
    limits.m_UpperTranslation = 4.0f;
    slider.SetLimits(limits);
    EXPECT_EQ(1, slider.GetLimitState());
    EXPECT_EQ(0.0f, slider.GetMotorForce(0.0f));
}

// The reference angle (connected minus own: 30 - 0 degrees) is kept when an anchor change makes
// the joint again, and taken afresh by SetAngle (after the rail turned to 50 degrees: 50).
TEST_F(SliderSpringWheelJoint2DTest, SliderSetAngleTakesAFreshReferenceAngle)
{
    Rigidbody2D& own = NewWeight("Carriage", Vector3f(0, 0, 0));
    Rigidbody2D& rail = NewWeight("Rail", Vector3f(0, 2, 0));
    rail.GetGameObject().QueryComponent<Transform>()->SetRotation(Quaternionf(0, 0, std::sin(15.0f * kPi / 180), std::cos(15.0f * kPi / 180)));
    SliderJoint2D& slider = Connect<SliderJoint2D>(own, rail);
    EXPECT_NEAR(30.0f, slider.GetReferenceAngle(), 1e-3f);
    rail.GetBody()->SetTransform(rail.GetBody()->GetPosition(), 50.0f * kPi / 180);
    slider.SetAnchor(Vector2f(0.0f, 0.25f));
    EXPECT_NEAR(30.0f, slider.GetReferenceAngle(), 1e-3f);
    slider.SetAngle(45.0f);
    EXPECT_NEAR(50.0f, slider.GetReferenceAngle(), 1e-3f);
    EXPECT_FLOAT_EQ(45.0f, slider.GetAngle());
    slider.SetAngle(5e6f);
    EXPECT_FLOAT_EQ(1000000.0f, slider.GetAngle());
}

// Anchors 0.001 apart measure the smallest distance kept, 0.005. Box2D's spring between two
// bodies of mass 1 has the reduced mass 1 x 1 / (1 + 1) = 0.5: frequency 2 and damping ratio 0.5
// give stiffness 0.5 (2 pi 2)^2 = 78.957 and damping 2 x 0.5 x 0.5 x 2 pi 2 = 6.2832, free of
// length limits; frequency 0 holds the distance rigidly.
TEST_F(SliderSpringWheelJoint2DTest, SpringFrequencyAndDampingBecomeStiffnessAndDamping)
{
    Rigidbody2D& own = NewWeight("Bob", Vector3f(0, 0.001f, 0));
    Rigidbody2D& other = NewWeight("Other", Vector3f(0, 0, 0));
    SpringJoint2D& spring = Connect<SpringJoint2D>(own, other);
    EXPECT_FLOAT_EQ(0.005f, spring.GetDistance());
    spring.SetDistance(1.5f);
    spring.SetFrequency(2.0f);
    spring.SetDampingRatio(0.5f);
    const b2DistanceJoint& joint = *static_cast<const b2DistanceJoint*>(spring.GetJoint());
    EXPECT_FLOAT_EQ(1.0f, own.GetBody()->GetMass());
    EXPECT_NEAR(78.9568f, joint.GetStiffness(), 1e-3f);
    EXPECT_NEAR(6.28319f, joint.GetDamping(), 1e-4f);
    EXPECT_FLOAT_EQ(1.5f, joint.GetLength());
    EXPECT_FLOAT_EQ(FLT_MAX, joint.GetMaxLength());
    spring.SetFrequency(-3.0f);
    EXPECT_EQ(0.0f, spring.GetFrequency());
    EXPECT_EQ(0.0f, joint.GetStiffness());
    EXPECT_FLOAT_EQ(1.5f, joint.GetMinLength());
    EXPECT_FLOAT_EQ(1.5f, joint.GetMaxLength());
    spring.SetDampingRatio(4.0f);
    EXPECT_EQ(1.0f, spring.GetDampingRatio());
}

// Without a connected rigid body a wheel has no joint and reads 0; joined, a motor of 180 degrees
// a second is pi radians a second in Box2D, and the wheel's turn at pi radians a second reads as
// 180 degrees a second.
TEST_F(SliderSpringWheelJoint2DTest, WheelMotorInDegreesReachesBox2DInRadians)
{
    Rigidbody2D& car = NewWeight("Car", Vector3f(0, 0, 0));
    WheelJoint2D& loose = Add<WheelJoint2D>(car.GetGameObject());
    EXPECT_EQ(nullptr, loose.GetJoint());
    EXPECT_EQ(0.0f, loose.GetJointSpeed());
    EXPECT_EQ(0.0f, loose.GetJointTranslation());
    Rigidbody2D& tyre = NewWeight("Tyre", Vector3f(0, -1, 0));
    WheelJoint2D& wheel = Connect<WheelJoint2D>(tyre, car);
    ASSERT_NE(nullptr, wheel.GetJoint());
    JointMotor2D motor;
    motor.m_MotorSpeed = 180.0f;
    motor.m_MaximumMotorForce = 500.0f;
    wheel.SetMotor(motor);
    const b2WheelJoint& joint = *static_cast<const b2WheelJoint*>(wheel.GetJoint());
    EXPECT_TRUE(joint.IsMotorEnabled());
    EXPECT_NEAR(kPi, joint.GetMotorSpeed(), 1e-5f);
    EXPECT_FLOAT_EQ(500.0f, joint.GetMaxMotorTorque());
    car.GetBody()->SetAngularVelocity(kPi);
    EXPECT_NEAR(180.0f, wheel.GetJointSpeed(), 1e-3f);
    EXPECT_EQ(0.0f, wheel.GetMotorTorque(0.00005f));
}

// The suspension and the motor are clamped as stored data is: damping ratio into [0, 1],
// frequency into [0, 1000000], speed into +-1000000, torque into [0, 1000000], NaN to the lower
// end (an angle to 0); the suspension reaches Box2D as stiffness and damping (reduced mass 0.5,
// frequency 2, damping ratio 1: 78.957 and 12.566) along its axis (45 degrees).
TEST_F(SliderSpringWheelJoint2DTest, WheelSettersClampAsStoredDataIs)
{
    Rigidbody2D& car = NewWeight("Car", Vector3f(0, 0, 0));
    Rigidbody2D& tyre = NewWeight("Tyre", Vector3f(0, -1, 0));
    WheelJoint2D& wheel = Connect<WheelJoint2D>(tyre, car);
    JointSuspension2D suspension;
    suspension.m_DampingRatio = 3.0f;
    suspension.m_Frequency = 2.0f;
    suspension.m_Angle = 45.0f;
    wheel.SetSuspension(suspension);
    EXPECT_EQ(1.0f, wheel.GetSuspension().m_DampingRatio);
    const b2WheelJoint& joint = *static_cast<const b2WheelJoint*>(wheel.GetJoint());
    EXPECT_NEAR(78.9568f, joint.GetStiffness(), 1e-3f);
    EXPECT_NEAR(12.5664f, joint.GetDamping(), 1e-3f);
    EXPECT_NEAR(0.70710678f, joint.GetLocalAxisA().x, 1e-6f);
    suspension.m_Frequency = -2.0f;
    suspension.m_Angle = std::numeric_limits<float>::quiet_NaN();
    wheel.SetSuspension(suspension);
    EXPECT_EQ(0.0f, wheel.GetSuspension().m_Frequency);
    EXPECT_EQ(0.0f, wheel.GetSuspension().m_Angle);
    JointMotor2D motor;
    motor.m_MotorSpeed = std::numeric_limits<float>::quiet_NaN();
    motor.m_MaximumMotorForce = -5.0f;
    wheel.SetMotor(motor);
    EXPECT_EQ(0.0f, wheel.GetMotor().m_MotorSpeed);
    EXPECT_EQ(0.0f, wheel.GetMotor().m_MaximumMotorForce);
    motor.m_MotorSpeed = 2e6f;
    wheel.SetMotor(motor);
    EXPECT_EQ(1000000.0f, wheel.GetMotor().m_MotorSpeed);
}

// Version 1 measured the slider's angle from the up axis (90 reads as 0); versions 2 and 3 held
// the motor speed in degrees a second (180 reads as pi) and took no angle automatically; the
// spring took no distance automatically up to version 3.
TEST_F(SliderSpringWheelJoint2DTest, OlderStoredJointsConvertAsTheyLoad)
{
    Rigidbody2D& own = NewWeight("Stored", Vector3f(0, 0, 0));
    SliderJoint2D& slider = Add<SliderJoint2D>(own.GetGameObject());
    struct Case
    {
        int version;
        float angle, speed;
        bool automatic;
    };
    const Case cases[] = {{1, 0.0f, 180.0f, true}, {3, 90.0f, 3.1415927f, false}, {4, 90.0f, 180.0f, true}};
    for (const Case& expected : cases)
    {
        slider.Reset();
        slider.SetAutoConfigureAngle(false);
        slider.SetAngle(90.0f);
        JointMotor2D motor;
        motor.m_MotorSpeed = 180.0f;
        slider.SetMotor(motor);
        slider.SetAutoConfigureAngle(true);
        ReadAsVersion(slider, expected.version);
        EXPECT_NEAR(expected.angle, slider.GetAngle(), 1e-4f) << expected.version;
        EXPECT_NEAR(expected.speed, slider.GetMotor().m_MotorSpeed, 1e-5f) << expected.version;
        EXPECT_EQ(expected.automatic, slider.GetAutoConfigureAngle()) << expected.version;
    }
    SpringJoint2D& spring = Add<SpringJoint2D>(own.GetGameObject());
    ReadAsVersion(spring, 3);
    EXPECT_FALSE(spring.GetAutoConfigureDistance());
}

// A suspension of the older form holds its axis: (0, 1) is 90 degrees, (1, 1) 45, a non-finite
// axis 90; damping ratio and frequency read by name.
TEST(JointSuspension2DStored, OlderAxisBecomesTheAngle)
{
    struct Case
    {
        Vector2f axis;
        float angle;
    };
    const Case cases[] = {{Vector2f(0, 1), 90.0f}, {Vector2f(1, 1), 45.0f}, {Vector2f(-1, 0), 180.0f},
                          {Vector2f(std::numeric_limits<float>::infinity(), 0), 90.0f}};
    for (const Case& expected : cases)
    {
        OldStoredSuspension stored;
        stored.m_LocalAxis = expected.axis;
        JointSuspension2D suspension;
        suspension.m_Angle = 7.0f;
        ReadThroughStoredTypeTree(stored, suspension);
        EXPECT_NEAR(expected.angle, suspension.m_Angle, 1e-4f) << expected.axis.x << " " << expected.axis.y;
        EXPECT_FLOAT_EQ(0.25f, suspension.m_DampingRatio);
        EXPECT_FLOAT_EQ(3.0f, suspension.m_Frequency);
    }
    JointSuspension2D current;
    current.m_Angle = 30.0f;
    JointSuspension2D read;
    ReadThroughStoredTypeTree(current, read);
    EXPECT_FLOAT_EQ(30.0f, read.m_Angle);
}
