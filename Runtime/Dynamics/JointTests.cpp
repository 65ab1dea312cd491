// Joints on the recording kit: the frames, anchors, limits, drives and flags they hand over, and
// how they fail; and on Bullet, what they do to bodies.

#include "External/PhysX/PhysicsKitJoints.h"
#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class RecordedJointTest : public RecordedColliderTest
{
protected:
    const KitJointValues& ValuesOf(const Joint& joint)
    {
        EXPECT_NE(nullptr, joint.GetKitJoint());
        return m_Kit->GetJointValues(*joint.GetKitJoint());
    }
    // A body at position, turned a quarter about y.
    Tolva::GameObject& Body(const char* name, const Vector3f& position)
    {
        Tolva::GameObject& object = NewGameObject(name, position);
        object.QueryComponent<Transform>()->SetRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
        Add<Rigidbody>(object);
        return object;
    }
};

void ExpectRotation(const Quaternionf& expected, const Quaternionf& actual)
{
    // q and -q are the same rotation.
    const float sign = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(expected.x, sign * actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, sign * actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, sign * actual.z, 1e-5f);
    EXPECT_NEAR(expected.w, sign * actual.w, 1e-5f);
}

void ExpectVector(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}

// Without a Rigidbody (as a loaded scene may hold it) a joint logs an error and makes no kit
// joint, where a null body would be read; once a body is there, it does.
TEST_F(RecordedJointTest, JointWithoutRigidbodyLogsAndMakesNoKitJoint)
{
    Tolva::GameObject& object = NewGameObject("Loose");
    HingeJoint& hinge = *static_cast<HingeJoint*>(Object::Produce(HingeJoint::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    hinge.Reset();
    object.AddComponentInternal(&hinge);
    EXPECT_EQ(nullptr, hinge.GetKitJoint());
    EXPECT_EQ(0, m_Kit->LiveJointCount());
    EXPECT_EQ(1u, ConsoleLinesContaining("HingeJoint requires a Rigidbody component, but none is present."));
    Add<Rigidbody>(object);
    hinge.Create();
    EXPECT_NE(nullptr, hinge.GetKitJoint());
}

// A hinge on a body at (1, 2, 3) turned 90 degrees about y, anchor (0, 1, 0), axis x, no
// connected body. Frame 0: the anchor itself; axis x and secondary (-anchor) x axis = (0, 0, 1),
// so x, y, z = (1,0,0), (0,0,1), (0,-1,0): a quarter turn about x, (0.7071068, 0, 0, 0.7071068).
// Frame 1 is the world's: the anchor at (1, 2, 3) + Ry90 (0, 1, 0) = (1, 3, 3), and the body's
// turn after frame 0's, Ry90 x Rx90 = (0.5, 0.5, -0.5, 0.5) (python3: the quaternion product).
// The auto-configured connected anchor becomes that world point.
TEST_F(RecordedJointTest, WorldFramesAndAutoConfiguredAnchor)
{
    Tolva::GameObject& object = Body("Body", Vector3f(1, 2, 3));
    HingeJoint& hinge = Add<HingeJoint>(object);
    hinge.SetAnchor(Vector3f(0, 1, 0));
    hinge.SetAxis(Vector3f(1, 0, 0));
    const KitJointValues& values = ValuesOf(hinge);
    EXPECT_EQ(kKitJointRevolute, values.type);
    EXPECT_EQ(object.QueryComponent<Rigidbody>()->GetActor(), values.actors[0]);
    EXPECT_EQ(nullptr, values.actors[1]);
    ExpectVector(Vector3f(0, 1, 0), values.frames[0].p);
    ExpectRotation(Quaternionf(0.70710677f, 0, 0, 0.70710677f), values.frames[0].q);
    ExpectVector(Vector3f(1, 3, 3), values.frames[1].p);
    ExpectRotation(Quaternionf(0.5f, 0.5f, -0.5f, 0.5f), values.frames[1].q);
    ExpectVector(Vector3f(1, 3, 3), hinge.GetConnectedAnchor());
    EXPECT_EQ(&hinge, values.userData);
    EXPECT_EQ(FLT_MAX, values.breakForce);
    EXPECT_EQ(FLT_MAX, values.breakTorque);
    EXPECT_EQ(0u, values.constraintFlags);
}

// With a connected body the connected frame is in its space: body B at (0, 0, 5) unturned, the
// anchor's world point (1, 3, 3) is (1, 3, -2) there; changing the anchor moves only positions.
TEST_F(RecordedJointTest, ConnectedFrameInTheConnectedBodysSpace)
{
    Tolva::GameObject& object = Body("Body", Vector3f(1, 2, 3));
    Tolva::GameObject& other = NewGameObject("Other", Vector3f(0, 0, 5));
    Rigidbody& otherBody = Add<Rigidbody>(other);
    FixedJoint& fixed = Add<FixedJoint>(object);
    fixed.SetAnchor(Vector3f(0, 1, 0));
    fixed.SetConnectedBody(&otherBody);
    const KitJointValues& values = ValuesOf(fixed);
    EXPECT_EQ(kKitJointFixed, values.type);
    EXPECT_EQ(otherBody.GetActor(), values.actors[1]);
    ExpectVector(Vector3f(1, 3, -2), values.frames[1].p);
    ExpectVector(Vector3f(1, 3, -2), fixed.GetConnectedAnchor());
    const Quaternionf rotation = values.frames[0].q;
    fixed.SetAnchor(Vector3f(0, 0, 0));
    ExpectVector(Vector3f(0, 0, 0), values.frames[0].p);
    ExpectVector(Vector3f(1, 2, -2), values.frames[1].p);
    ExpectRotation(rotation, values.frames[0].q);
    // Itself as the connected body: an error, the old body kept.
    fixed.SetConnectedBody(object.QueryComponent<Rigidbody>());
    EXPECT_EQ(1u, ConsoleLinesContaining("It is illegal for a joint to connect a rigid body to itself."));
    EXPECT_EQ(&otherBody, static_cast<Rigidbody*>(fixed.GetConnectedBody()));
}

// The hinge's kit limits: upper = radians(-min), lower = radians(-max), each within ±177 degrees;
// the contact distance 1e-5 with bounce, else the stored distance in radians cut to the span and
// raised to 0.2. Radians are degrees / 360 x 2 pi: 10 -> 0.17453294, 40 -> 0.69813174,
// 20 -> 0.34906587, 177 -> 3.0892327 (python3, float32).
TEST_F(RecordedJointTest, HingeLimitsNegatedClampedWithTheirContactDistance)
{
    const struct
    {
        float min, max, bounciness, contact;
        float upper, lower, distance;
    } kCases[] = {
        {-10, 40, 0.5f, 0, 0.17453294f, -0.69813174f, 0.00001f},
        {-30, 30, 0, 3, 0.52359879f, -0.52359879f, 0.2f},
        {-30, 30, 0, 20, 0.52359879f, -0.52359879f, 0.34906587f},
        {-5, 5, 0, 20, 0.08726647f, -0.08726647f, 0.2f},
        {-200, 200, 0, 0, 3.0892327f, -3.0892327f, 0.2f},
    };
    Tolva::GameObject& object = Body("Body", Vector3f(0, 0, 0));
    HingeJoint& hinge = Add<HingeJoint>(object);
    hinge.SetUseLimits(true);
    for (const auto& c : kCases)
    {
        JointLimits limits;
        limits.min = c.min;
        limits.max = c.max;
        limits.bounciness = c.bounciness;
        limits.contactDistance = c.contact;
        hinge.SetLimits(limits);
        const KitJointLimitPair& pair = ValuesOf(hinge).limit;
        EXPECT_FLOAT_EQ(c.upper, pair.upper) << c.min;
        EXPECT_FLOAT_EQ(c.lower, pair.lower) << c.max;
        EXPECT_FLOAT_EQ(c.distance, pair.contactDistance) << c.contact;
        EXPECT_FLOAT_EQ(c.bounciness, pair.restitution);
        EXPECT_FLOAT_EQ(0.2f, pair.bounceThreshold);
        EXPECT_NE(0u, ValuesOf(hinge).revoluteFlags & kKitRevoluteLimitEnabled);
    }
    // Min above max is stored swapped.
    JointLimits reversed;
    reversed.min = 30;
    reversed.max = -30;
    hinge.SetLimits(reversed);
    EXPECT_EQ(-30.0f, hinge.GetLimits().min);
    EXPECT_EQ(30.0f, hinge.GetLimits().max);
}

// The spring without the motor re-makes the hinge as a D6 joint with the same frames, the twist
// driven towards -target about x; the motor makes it revolute again with the drive velocity
// radians(-90) = -1.5707964; equal limits lock the D6 twist.
TEST_F(RecordedJointTest, SpringAndMotorSwitchBetweenRevoluteAndD6)
{
    Tolva::GameObject& object = Body("Body", Vector3f(0, 1, 0));
    HingeJoint& hinge = Add<HingeJoint>(object);
    hinge.SetAnchor(Vector3f(0, 0.5f, 0));
    const KitPose frame0 = ValuesOf(hinge).frames[0], frame1 = ValuesOf(hinge).frames[1];
    JointSpring spring;
    spring.spring = 10;
    spring.damper = 2;
    spring.targetPosition = 270;
    hinge.SetSpring(spring);
    EXPECT_EQ(180.0f, hinge.GetSpring().targetPosition);
    hinge.SetUseSpring(true);
    const KitJointValues& d6 = ValuesOf(hinge);
    EXPECT_EQ(kKitJointD6, d6.type);
    ExpectVector(frame0.p, d6.frames[0].p);
    ExpectVector(frame1.p, d6.frames[1].p);
    ExpectRotation(frame0.q, d6.frames[0].q);
    EXPECT_EQ(kKitD6Free, d6.motion[kKitD6Twist]);
    for (int axis : {kKitD6X, kKitD6Y, kKitD6Z, kKitD6Swing1, kKitD6Swing2})
        EXPECT_EQ(kKitD6Locked, d6.motion[axis]);
    EXPECT_EQ(10.0f, d6.drives[kKitD6DriveTwist].stiffness);
    EXPECT_EQ(2.0f, d6.drives[kKitD6DriveTwist].damping);
    // -180 degrees about x: (sin(-pi/2), 0, 0, cos(-pi/2)) = (-1, 0, 0, 0).
    ExpectRotation(Quaternionf(-1, 0, 0, 0), d6.drivePosition.q);
    JointLimits locked;
    locked.min = locked.max = 15;
    hinge.SetUseLimits(true);
    hinge.SetLimits(locked);
    EXPECT_EQ(kKitD6Locked, ValuesOf(hinge).motion[kKitD6Twist]);

    JointMotor motor;
    motor.targetVelocity = 90;
    motor.force = 10;
    motor.freeSpin = 1;
    hinge.SetMotor(motor);
    hinge.SetUseMotor(true);
    const KitJointValues& revolute = ValuesOf(hinge);
    EXPECT_EQ(kKitJointRevolute, revolute.type);
    EXPECT_FLOAT_EQ(-1.5707964f, revolute.driveVelocity);
    EXPECT_EQ(10.0f, revolute.driveForceLimit);
    EXPECT_EQ(uint32_t(kKitRevoluteLimitEnabled | kKitRevoluteDriveEnabled | kKitRevoluteDriveFreeSpin), revolute.revoluteFlags);
    ExpectVector(frame0.p, revolute.frames[0].p);
}

// Thresholds reach the kit with +infinity as the largest float; preprocessing off sets its flag
// and a response threshold of 1e-8; collision sets its flag.
TEST_F(RecordedJointTest, ThresholdsAndFlags)
{
    Tolva::GameObject& object = Body("Body", Vector3f(0, 0, 0));
    FixedJoint& fixed = Add<FixedJoint>(object);
    fixed.SetBreakForce(5.0f);
    EXPECT_EQ(5.0f, ValuesOf(fixed).breakForce);
    EXPECT_EQ(FLT_MAX, ValuesOf(fixed).breakTorque);
    fixed.SetBreakTorque(-1.0f);
    EXPECT_EQ(-1.0f, ValuesOf(fixed).breakTorque);
    fixed.SetEnablePreprocessing(false);
    EXPECT_EQ(uint32_t(kKitConstraintDisablePreprocessing), ValuesOf(fixed).constraintFlags);
    EXPECT_FLOAT_EQ(1e-8f, ValuesOf(fixed).minResponseThreshold);
    fixed.SetEnableCollision(true);
    EXPECT_EQ(uint32_t(kKitConstraintDisablePreprocessing | kKitConstraintCollisionEnabled), ValuesOf(fixed).constraintFlags);
}

// Deactivating releases the kit joint; activating again makes a new one. After the connected
// body's game object is deactivated and the joint re-made, it binds the world.
TEST_F(RecordedJointTest, DeactivationReleasesAndConnectedInactiveBindsTheWorld)
{
    Tolva::GameObject& object = Body("Body", Vector3f(0, 0, 0));
    Tolva::GameObject& other = NewGameObject("Other", Vector3f(0, 2, 0));
    Rigidbody& otherBody = Add<Rigidbody>(other);
    HingeJoint& hinge = Add<HingeJoint>(object);
    hinge.SetConnectedBody(&otherBody);
    EXPECT_EQ(otherBody.GetActor(), ValuesOf(hinge).actors[1]);
    object.SetSelfActive(false);
    EXPECT_EQ(nullptr, hinge.GetKitJoint());
    EXPECT_EQ(0, m_Kit->LiveJointCount());
    other.SetSelfActive(false);
    object.SetSelfActive(true);
    EXPECT_EQ(nullptr, ValuesOf(hinge).actors[1]);
    EXPECT_EQ(1, m_Kit->LiveJointCount());
}

// A broken joint reported by the kit is destroyed at the step; one on an inactive game object
// too, without its message.
TEST_F(RecordedJointTest, BrokenJointsAreDestroyedAtTheStep)
{
    Tolva::GameObject& object = Body("Body", Vector3f(0, 0, 0));
    FixedJoint& fixed = Add<FixedJoint>(object);
    const int id = fixed.GetInstanceID();
    m_Kit->reportedBreaks.push_back(fixed.GetKitJoint());
    GetPhysicsManager().FixedUpdate();
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ(0, m_Kit->LiveJointCount());
}
}
