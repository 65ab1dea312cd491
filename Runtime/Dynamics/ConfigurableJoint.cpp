#include "Runtime/Dynamics/ConfigurableJoint.h"

#include "External/PhysX/PhysicsKitJoints.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Math/VectorRotation.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>

namespace
{
void AddConfigurableJointRegistration(void*)
{
    AddCoreClassRegistration(&ConfigurableJoint::RegisterClassCallbacks);
}

InitCleanupRegistration gConfigurableJointRegistration(AddConfigurableJointRegistration, nullptr);

const float kConfigurableQuarterTurn = 1.5707964f;
const float kMaxTwist = 177.0f, kMinSwing = 3.0f, kMaxSwing = 177.0f, kMinLinearLimit = 0.001f;

Vector3f ClampVector(const Vector3f& v)
{
    return Vector3f(ClampJointValue(v.x, -kJointMaxValue, kJointMaxValue), ClampJointValue(v.y, -kJointMaxValue, kJointMaxValue),
                    ClampJointValue(v.z, -kJointMaxValue, kJointMaxValue));
}

// Any component that is not finite (its exponent bits all ones) makes the identity.
Quaternionf SanitizeRotation(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) ? q : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

KitJointDrive KitDrive(const JointDrive& drive)
{
    KitJointDrive out;
    out.stiffness = drive.positionSpring;
    out.damping = drive.positionDamper;
    out.forceLimit = drive.maximumForce;
    return out;
}
}

ConfigurableJoint::ConfigurableJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
    , m_ProjectionMode(0)
    , m_ProjectionDistance(0.1f)
    , m_ProjectionAngle(180.0f)
    , m_RotationDriveMode(0)
    , m_ConfiguredInWorldSpace(false)
    , m_SwapBodies(false)
    , m_TargetPosition(0.0f, 0.0f, 0.0f)
    , m_TargetRotation(0.0f, 0.0f, 0.0f, 1.0f)
    , m_TargetVelocity(0.0f, 0.0f, 0.0f)
    , m_TargetAngularVelocity(0.0f, 0.0f, 0.0f)
    , m_SecondaryAxis(0.0f, 1.0f, 0.0f)
{
    for (int& motion : m_Motion)
        motion = kFree;
}

ConfigurableJoint::~ConfigurableJoint() = default;

void ConfigurableJoint::Reset()
{
    Super::Reset();
    for (int& motion : m_Motion)
        motion = kFree;
    for (SoftJointLimit& limit : m_Limits)
        limit = SoftJointLimit();
    for (SoftJointLimitSpring& spring : m_Springs)
        spring = SoftJointLimitSpring();
    for (JointDrive& drive : m_Drives)
        drive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_TargetRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_SecondaryAxis = Vector3f(0.0f, 1.0f, 0.0f);
}

SoftJointLimit ConfigurableJoint::ClampLimit(Limit which, SoftJointLimit limit) const
{
    limit.bounciness = ClampJointValue(limit.bounciness, 0.0f, 1.0f);
    limit.contactDistance = ClampJointValue(limit.contactDistance, 0.0f, kJointMaxValue);
    switch (which)
    {
        case kLinearLimit:
            if (limit.limit != 0.0f)
                limit.limit = ClampJointValue(limit.limit, kMinLinearLimit, kJointMaxValue);
            break;
        case kLowAngularXLimit:
            limit.limit = std::min(ClampJointValue(limit.limit, -kMaxTwist, kMaxTwist),
                                   ClampJointValue(m_Limits[kHighAngularXLimit].limit, -kMaxTwist, kMaxTwist));
            break;
        case kHighAngularXLimit:
            limit.limit = std::max(ClampJointValue(limit.limit, -kMaxTwist, kMaxTwist),
                                   ClampJointValue(m_Limits[kLowAngularXLimit].limit, -kMaxTwist, kMaxTwist));
            break;
        default:
            if (limit.limit != 0.0f)
                limit.limit = ClampJointValue(limit.limit, kMinSwing, kMaxSwing);
            break;
    }
    return limit;
}

void ConfigurableJoint::ClampAll()
{
    for (int limit = 0; limit < kLimitCount; ++limit)
        m_Limits[limit] = ClampLimit(Limit(limit), m_Limits[limit]);
    for (SoftJointLimitSpring& spring : m_Springs)
        spring = ClampLimitSpring(spring);
    for (JointDrive& drive : m_Drives)
        drive = ClampDrive(drive);
    m_ProjectionDistance = ClampJointValue(m_ProjectionDistance, 0.0f, kJointMaxValue);
    m_ProjectionAngle = ClampJointValue(m_ProjectionAngle, 0.0f, 180.0f);
    m_TargetPosition = ClampVector(m_TargetPosition);
    m_TargetVelocity = ClampVector(m_TargetVelocity);
    m_TargetAngularVelocity = ClampVector(m_TargetAngularVelocity);
    m_TargetRotation = SanitizeRotation(m_TargetRotation);
}

void ConfigurableJoint::CheckConsistency()
{
    Super::CheckConsistency();
    ClampAll();
}

void ConfigurableJoint::Create()
{
    if (m_Joint == nullptr && !MakeKitJoint(kKitJointD6))
        return;
    ApplySettings();
    // The own body's frame goes to the slot its actor has (swapped or not).
    FinalizeCreate(m_SwapBodies);
}

void ConfigurableJoint::CalculateGlobalFrames(Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const
{
    Vector3f x = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    Vector3f y = m_SecondaryAxis;
    OrthoNormalize(&x, &y);
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    anchor = transform.TransformPoint(m_Anchor);
    axis = m_ConfiguredInWorldSpace ? x : transform.TransformDirection(x);
    secondary = m_ConfiguredInWorldSpace ? y : transform.TransformDirection(y);
}

void ConfigurableJoint::ApplySettings()
{
    if (m_Joint == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    KitJoint& joint = *m_Joint;
    const KitD6Axis kitAxes[kAxisCount] = {kKitD6X, kKitD6Y, kKitD6Z, kKitD6Twist, kKitD6Swing1, kKitD6Swing2};
    for (int axis = 0; axis < kAxisCount; ++axis)
        kit.SetD6Motion(joint, kitAxes[axis], KitD6Motion(m_Motion[axis]));

    const SoftJointLimit& linear = m_Limits[kLinearLimit];
    if (linear.limit == 0.0f)
    {
        for (int axis = kX; axis <= kZ; ++axis)
        {
            if (m_Motion[axis] == kLimited)
                kit.SetD6Motion(joint, kitAxes[axis], kKitD6Locked);
        }
    }
    else
    {
        KitJointLinearLimit limit;
        limit.restitution = linear.bounciness;
        limit.stiffness = m_Springs[kLinearLimitSpring].spring;
        limit.damping = m_Springs[kLinearLimitSpring].damper;
        limit.contactDistance = LimitContactDistance(limit.restitution, linear.contactDistance);
        limit.value = linear.limit;
        kit.SetLinearLimit(joint, limit);
    }

    const SoftJointLimit& swingY = m_Limits[kAngularYLimit];
    const SoftJointLimit& swingZ = m_Limits[kAngularZLimit];
    KitJointLimitCone cone;
    cone.yAngle = swingY.limit == 0.0f ? kConfigurableQuarterTurn : JointRadians(swingY.limit);
    cone.zAngle = swingZ.limit == 0.0f ? kConfigurableQuarterTurn : JointRadians(swingZ.limit);
    cone.restitution = swingY.bounciness;
    cone.bounceThreshold = 0.5f;
    cone.stiffness = m_Springs[kAngularYZLimitSpring].spring;
    cone.damping = m_Springs[kAngularYZLimitSpring].damper;
    cone.contactDistance = LimitContactDistance(cone.restitution, JointRadians(swingY.contactDistance));
    kit.SetSwingLimit(joint, cone);
    if (swingY.limit == 0.0f && m_Motion[kAngularY] == kLimited)
        kit.SetD6Motion(joint, kKitD6Swing1, kKitD6Locked);
    if (swingZ.limit == 0.0f && m_Motion[kAngularZ] == kLimited)
        kit.SetD6Motion(joint, kKitD6Swing2, kKitD6Locked);

    const SoftJointLimit& low = m_Limits[kLowAngularXLimit];
    KitJointLimitPair twist;
    twist.lower = JointRadians(low.limit);
    twist.upper = JointRadians(m_Limits[kHighAngularXLimit].limit);
    twist.restitution = low.bounciness;
    twist.bounceThreshold = 0.5f;
    twist.stiffness = m_Springs[kAngularXLimitSpring].spring;
    twist.damping = m_Springs[kAngularXLimitSpring].damper;
    twist.contactDistance =
        LimitContactDistance(twist.restitution, ClampJointValue(JointRadians(low.contactDistance), 0.0f, twist.upper - twist.lower));
    kit.SetTwistLimit(joint, twist);
    if (twist.lower == twist.upper && m_Motion[kAngularX] == kLimited)
        kit.SetD6Motion(joint, kKitD6Twist, kKitD6Locked);

    kit.SetD6Drive(joint, kKitD6DriveX, KitDrive(m_Drives[kXDrive]));
    kit.SetD6Drive(joint, kKitD6DriveY, KitDrive(m_Drives[kYDrive]));
    kit.SetD6Drive(joint, kKitD6DriveZ, KitDrive(m_Drives[kZDrive]));
    // The drives of the mode not chosen keep what the kit joint had.
    if (m_RotationDriveMode != 0)
    {
        kit.SetD6Drive(joint, kKitD6DriveSlerp, KitDrive(m_Drives[kSlerpDrive]));
    }
    else
    {
        kit.SetD6Drive(joint, kKitD6DriveTwist, KitDrive(m_Drives[kAngularXDrive]));
        kit.SetD6Drive(joint, kKitD6DriveSwing, KitDrive(m_Drives[kAngularYZDrive]));
    }
    ApplyDrivePose();
    ApplyDriveVelocity();
    kit.SetProjectionLinearTolerance(joint, m_ProjectionDistance);
    kit.SetProjectionAngularTolerance(joint, JointRadians(m_ProjectionAngle));
    kit.SetConstraintFlag(joint, kKitConstraintProjection, m_ProjectionMode == 1);
}

void ConfigurableJoint::ApplyDrivePose()
{
    if (m_Joint == nullptr)
        return;
    KitPose pose;
    pose.q = m_TargetRotation;
    pose.p = m_TargetPosition;
    GetDynamicsSDK().SetDrivePosition(*m_Joint, pose);
}

void ConfigurableJoint::ApplyDriveVelocity()
{
    if (m_Joint != nullptr)
        GetDynamicsSDK().SetD6DriveVelocity(*m_Joint, m_TargetVelocity, m_TargetAngularVelocity);
}

// ---- Setters --------------------------------------------------------------------------------

void ConfigurableJoint::SetMotion(Axis axis, int motion)
{
    m_Motion[axis] = motion;
    ApplySettings();
}

void ConfigurableJoint::SetLimit(Limit limit, const SoftJointLimit& value)
{
    m_Limits[limit] = ClampLimit(limit, value);
    ApplySettings();
}

void ConfigurableJoint::SetSpring(Spring spring, const SoftJointLimitSpring& value)
{
    m_Springs[spring] = ClampLimitSpring(value);
    ApplySettings();
}

void ConfigurableJoint::SetDrive(Drive drive, const JointDrive& value)
{
    m_Drives[drive] = ClampDrive(value);
    ApplySettings();
}

void ConfigurableJoint::SetRotationDriveMode(int mode)
{
    m_RotationDriveMode = mode;
    ApplySettings();
}

void ConfigurableJoint::SetProjectionMode(int mode)
{
    m_ProjectionMode = mode;
    ApplySettings();
}

void ConfigurableJoint::SetProjectionDistance(float distance)
{
    m_ProjectionDistance = ClampJointValue(distance, 0.0f, kJointMaxValue);
    ApplySettings();
}

void ConfigurableJoint::SetProjectionAngle(float angle)
{
    m_ProjectionAngle = ClampJointValue(angle, 0.0f, 180.0f);
    ApplySettings();
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = ClampVector(position);
    ApplyDrivePose();
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = SanitizeRotation(rotation);
    ApplyDrivePose();
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = ClampVector(velocity);
    ApplyDriveVelocity();
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = ClampVector(velocity);
    ApplyDriveVelocity();
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    if (!AcceptFiniteValue(axis, "ConfigurableJoint.secondaryAxis", GetInstanceID()))
        return;
    m_SecondaryAxis = axis;
    SetupAxes(kSetupRotations);
}

// An inactive joint holds no kit joint: it is made when the game object becomes active.
void ConfigurableJoint::SetConfiguredInWorldSpace(bool world)
{
    m_ConfiguredInWorldSpace = world;
    // The frames' axes change with the space they are read in.
    m_NeedsSetupAxes = true;
    if (GetGameObjectPtr() != nullptr && IsActive())
        Create();
}

void ConfigurableJoint::SetSwapBodies(bool swap)
{
    m_SwapBodies = swap;
    if (GetGameObjectPtr() != nullptr && IsActive())
        Create();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)
