// Character and configurable joints on the recording kit: their clamps, limits, cones, drives
// and projection as handed to the kit; and the older stored layouts of the joints' records.

#include "External/PhysX/PhysicsKitJoints.h"
#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace JointSettingsTests
{
class RecordedJointSettingsTest : public RecordedColliderTest
{
protected:
    template<class T>
    T& Joined(const char* name)
    {
        Tolva::GameObject& object = NewGameObject(name);
        Add<Rigidbody>(object);
        return Add<T>(object);
    }
    const KitJointValues& ValuesOf(const Joint& joint) { return m_Kit->GetJointValues(*joint.GetKitJoint()); }
};

// After Reset: twist -20..70, swings 40 (radians -0.34906587, 1.2217305, 0.69813174), linear
// axes locked, angular ones limited, contact distances 0.2, projection 0.1 and pi.
TEST_F(RecordedJointSettingsTest, CharacterJointDefaultsReachTheKit)
{
    CharacterJoint& joint = Joined<CharacterJoint>("Limb");
    const KitJointValues& v = ValuesOf(joint);
    EXPECT_EQ(kKitJointD6, v.type);
    const uint8_t motions[kKitD6AxisCount] = {kKitD6Locked, kKitD6Locked, kKitD6Locked, kKitD6Limited, kKitD6Limited, kKitD6Limited};
    for (int axis = 0; axis < kKitD6AxisCount; ++axis)
        EXPECT_EQ(motions[axis], v.motion[axis]) << axis;
    EXPECT_FLOAT_EQ(-0.34906587f, v.twistLimit.lower);
    EXPECT_FLOAT_EQ(1.2217305f, v.twistLimit.upper);
    EXPECT_FLOAT_EQ(0.2f, v.twistLimit.contactDistance);
    EXPECT_FLOAT_EQ(0.69813174f, v.swingLimit.yAngle);
    EXPECT_FLOAT_EQ(0.69813174f, v.swingLimit.zAngle);
    EXPECT_FLOAT_EQ(0.1f, v.projectionLinearTolerance);
    EXPECT_FLOAT_EQ(3.1415927f, v.projectionAngularTolerance);
    EXPECT_EQ(0u, v.constraintFlags & kKitConstraintProjection);
}

// Low twist 100 against high 70: both 70 and the twist locked. Swing 2 is stored as 3; swing 0
// locks its axis with a cone side of pi/2. Projection angle 270 is stored as 180.
TEST_F(RecordedJointSettingsTest, CharacterJointClampsAndLocks)
{
    CharacterJoint& joint = Joined<CharacterJoint>("Limb");
    joint.SetLowTwistLimit({100, 0, 0});
    EXPECT_EQ(70.0f, joint.GetLowTwistLimit().limit);
    EXPECT_EQ(kKitD6Locked, ValuesOf(joint).motion[kKitD6Twist]);
    joint.SetSwing1Limit({2, 0, 0});
    EXPECT_EQ(3.0f, joint.GetSwing1Limit().limit);
    EXPECT_EQ(kKitD6Limited, ValuesOf(joint).motion[kKitD6Swing1]);
    joint.SetSwing2Limit({0, 0, 0});
    EXPECT_EQ(kKitD6Locked, ValuesOf(joint).motion[kKitD6Swing2]);
    EXPECT_FLOAT_EQ(1.5707964f, ValuesOf(joint).swingLimit.zAngle);
    joint.SetProjectionAngle(270);
    EXPECT_EQ(180.0f, joint.GetProjectionAngle());
    joint.SetEnableProjection(true);
    EXPECT_EQ(uint32_t(kKitConstraintProjection), ValuesOf(joint).constraintFlags & kKitConstraintProjection);
}

// Twist contact distances: bounciness 0.3 gives 1e-5; 0 and a stored 0 give 0.2; 0 and 30
// degrees give 0.5235988, also when the twist range is narrower than 30 degrees.
TEST_F(RecordedJointSettingsTest, CharacterJointTwistContactDistance)
{
    const struct
    {
        float bounciness, contact, low, high, expected;
    } kCases[] = {{0.3f, 0, -20, 70, 0.00001f}, {0, 0, -20, 70, 0.2f}, {0, 30, -20, 70, 0.5235988f}, {0, 30, -5, 5, 0.5235988f}};
    for (const auto& c : kCases)
    {
        CharacterJoint& joint = Joined<CharacterJoint>("Limb");
        joint.SetLowTwistLimit({c.low, 0, 0});
        joint.SetHighTwistLimit({c.high, c.bounciness, c.contact});
        EXPECT_FLOAT_EQ(c.expected, ValuesOf(joint).twistLimit.contactDistance) << c.contact << " " << c.high;
        EXPECT_FLOAT_EQ(c.bounciness, ValuesOf(joint).twistLimit.restitution);
    }
}

// A configurable joint of free axes hands every axis free; a linear limit of 0 locks the
// limited axes; 0.0005 is stored as 0.001; equal twist angles lock the limited twist.
TEST_F(RecordedJointSettingsTest, ConfigurableJointMotionsAndLinearLimit)
{
    ConfigurableJoint& joint = Joined<ConfigurableJoint>("Six");
    for (int axis = 0; axis < kKitD6AxisCount; ++axis)
        EXPECT_EQ(kKitD6Free, ValuesOf(joint).motion[axis]) << axis;
    joint.SetMotion(ConfigurableJoint::kX, ConfigurableJoint::kLimited);
    EXPECT_EQ(kKitD6Locked, ValuesOf(joint).motion[kKitD6X]);
    joint.SetLimit(ConfigurableJoint::kLinearLimit, {0.0005f, 0, 0});
    EXPECT_FLOAT_EQ(0.001f, joint.GetLimit(ConfigurableJoint::kLinearLimit).limit);
    EXPECT_EQ(kKitD6Limited, ValuesOf(joint).motion[kKitD6X]);
    EXPECT_FLOAT_EQ(0.001f, ValuesOf(joint).linearLimit.value);
    EXPECT_FLOAT_EQ(0.2f, ValuesOf(joint).linearLimit.contactDistance);
    joint.SetMotion(ConfigurableJoint::kAngularX, ConfigurableJoint::kLimited);
    joint.SetLimit(ConfigurableJoint::kHighAngularXLimit, {25, 0, 0});
    joint.SetLimit(ConfigurableJoint::kLowAngularXLimit, {25, 0, 0});
    EXPECT_EQ(kKitD6Locked, ValuesOf(joint).motion[kKitD6Twist]);
    EXPECT_FLOAT_EQ(0.43633232f, ValuesOf(joint).twistLimit.upper);     // 25 degrees
    // A swing limit of 0 with the axis limited: locked, the cone side pi/2.
    joint.SetMotion(ConfigurableJoint::kAngularY, ConfigurableJoint::kLimited);
    EXPECT_EQ(kKitD6Locked, ValuesOf(joint).motion[kKitD6Swing1]);
    EXPECT_FLOAT_EQ(1.5707964f, ValuesOf(joint).swingLimit.yAngle);
}

// The slerp mode after twist and swing drives leaves those in the kit joint; a NaN target
// rotation is the identity; targets reach the drive pose and velocity.
TEST_F(RecordedJointSettingsTest, ConfigurableJointDrivesAndTargets)
{
    ConfigurableJoint& joint = Joined<ConfigurableJoint>("Six");
    joint.SetDrive(ConfigurableJoint::kAngularXDrive, {5, 1, 10});
    joint.SetDrive(ConfigurableJoint::kSlerpDrive, {7, 2, 20});
    EXPECT_EQ(5.0f, ValuesOf(joint).drives[kKitD6DriveTwist].stiffness);
    EXPECT_EQ(0.0f, ValuesOf(joint).drives[kKitD6DriveSlerp].stiffness);
    joint.SetRotationDriveMode(1);
    EXPECT_EQ(7.0f, ValuesOf(joint).drives[kKitD6DriveSlerp].stiffness);
    EXPECT_EQ(5.0f, ValuesOf(joint).drives[kKitD6DriveTwist].stiffness);
    joint.SetTargetRotation(Quaternionf(NAN, 0, 0, 1));
    EXPECT_EQ(1.0f, joint.GetTargetRotation().w);
    EXPECT_EQ(0.0f, joint.GetTargetRotation().x);
    joint.SetTargetPosition(Vector3f(1, 2, 3));
    joint.SetTargetAngularVelocity(Vector3f(0, 4, 0));
    EXPECT_EQ(Vector3f(1, 2, 3), ValuesOf(joint).drivePosition.p);
    EXPECT_EQ(Vector3f(0, 4, 0), ValuesOf(joint).driveAngularVelocity);
    joint.SetProjectionMode(1);
    EXPECT_EQ(uint32_t(kKitConstraintProjection), ValuesOf(joint).constraintFlags & kKitConstraintProjection);
}

// Swapped bodies: the kit joint's first actor is the connected body, the own body second, and
// a later anchor change still writes the own body's frame to its own slot (frame 1).
TEST_F(RecordedJointSettingsTest, SwappedBodiesKeepEachFrameWithItsActor)
{
    Tolva::GameObject& other = NewGameObject("Other", Vector3f(0, 5, 0));
    Rigidbody& otherBody = Add<Rigidbody>(other);
    ConfigurableJoint& joint = Joined<ConfigurableJoint>("Six");
    joint.SetConnectedBody(&otherBody);
    joint.SetSwapBodies(true);
    const KitJointValues& v = ValuesOf(joint);
    EXPECT_EQ(otherBody.GetActor(), v.actors[0]);
    EXPECT_EQ(joint.GetOwnRigidbody()->GetActor(), v.actors[1]);
    joint.SetAnchor(Vector3f(0, 1, 0));
    EXPECT_EQ(Vector3f(0, 1, 0), ValuesOf(joint).frames[1].p) << "the own body's frame";
    EXPECT_EQ(Vector3f(0, -4, 0), ValuesOf(joint).frames[0].p) << "the anchor (0, 1, 0) in the other body's space";
}

// An inactive joint makes no kit joint when its space or swap flag changes; it makes one once
// active.
TEST_F(RecordedJointSettingsTest, InactiveConfigurableJointMakesNoKitJoint)
{
    Tolva::GameObject& object = NewGameObject("Six");
    Add<Rigidbody>(object);
    ConfigurableJoint& joint = Add<ConfigurableJoint>(object);
    object.SetSelfActive(false);
    EXPECT_EQ(0, m_Kit->LiveJointCount());
    joint.SetConfiguredInWorldSpace(true);
    joint.SetSwapBodies(true);
    EXPECT_EQ(0, m_Kit->LiveJointCount());
    object.SetSelfActive(true);
    EXPECT_EQ(1, m_Kit->LiveJointCount());
}

// ---- Older stored layouts -------------------------------------------------------------------

struct OldSoftLimit
{
    float limit, bounciness, spring, damper;
    static const char* GetTypeString() { return "SoftJointLimit_Tolva4"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
};

struct OldCharacterJoint
{
    OldSoftLimit low{-10, 0.1f, 5, 1}, high{50, 0.2f, 3, 2}, swing1{30, 0, 1, 1}, swing2{35, 0, 4, 0.5f};
    static const char* GetTypeString() { return "CharacterJoint"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(low, "m_LowTwistLimit");
        transfer.Transfer(high, "m_HighTwistLimit");
        transfer.Transfer(swing1, "m_Swing1Limit");
        transfer.Transfer(swing2, "m_Swing2Limit");
    }
};

// Version 1 soft limits held springs: the pair's spring takes the larger spring and damper, the
// limits keep their angle and bounce with contact distance 0.
TEST_F(RecordedJointSettingsTest, VersionOneCharacterJointSplitsItsSprings)
{
    OldCharacterJoint stored;
    CharacterJoint& joint = Joined<CharacterJoint>("Limb");
    ReadThroughStoredTypeTree(stored, joint);
    EXPECT_EQ(5.0f, joint.GetTwistLimitSpring().spring);
    EXPECT_EQ(2.0f, joint.GetTwistLimitSpring().damper);
    EXPECT_EQ(4.0f, joint.GetSwingLimitSpring().spring);
    EXPECT_EQ(1.0f, joint.GetSwingLimitSpring().damper);
    EXPECT_EQ(-10.0f, joint.GetLowTwistLimit().limit);
    EXPECT_EQ(0.2f, joint.GetHighTwistLimit().bounciness);
    EXPECT_EQ(0.0f, joint.GetHighTwistLimit().contactDistance);
    EXPECT_EQ(35.0f, joint.GetSwing2Limit().limit);
}

struct OldLimits
{
    float min = -10, max = 20, minBounce = 0.2f, maxBounce = 0.6f;
    static const char* GetTypeString() { return "JointLimits"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(minBounce, "minBounce");
        transfer.Transfer(maxBounce, "maxBounce");
    }
};

struct OldHinge
{
    OldLimits limits;
    static const char* GetTypeString() { return "HingeJoint"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(limits, "m_Limits"); }
};

struct OldDrive
{
    float positionSpring = 4, positionDamper = 1, maximumForce = 10;
    static const char* GetTypeString() { return "JointDrive"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(positionSpring, "positionSpring");
        transfer.Transfer(positionDamper, "positionDamper");
        transfer.Transfer(maximumForce, "maximumForce");
    }
};

struct OldConfigurable
{
    OldDrive drive;
    static const char* GetTypeString() { return "ConfigurableJoint"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(drive, "m_XDrive");
    }
};

// Limits with a bounce at each end keep the larger (0.2 and 0.6: 0.6); a version-1 drive is
// unlimited (3.4028235e38) whatever it stored.
TEST_F(RecordedJointSettingsTest, OlderLimitsAndDrivesRead)
{
    OldHinge hinge;
    HingeJoint& read = Joined<HingeJoint>("Hinge");
    ReadThroughStoredTypeTree(hinge, read);
    EXPECT_FLOAT_EQ(0.6f, read.GetLimits().bounciness);
    EXPECT_EQ(-10.0f, read.GetLimits().min);
    OldConfigurable configurable;
    ConfigurableJoint& six = Joined<ConfigurableJoint>("Six");
    ReadThroughStoredTypeTree(configurable, six);
    EXPECT_EQ(4.0f, six.GetDrive(ConfigurableJoint::kXDrive).positionSpring);
    EXPECT_EQ(FLT_MAX, six.GetDrive(ConfigurableJoint::kXDrive).maximumForce);
}
}
