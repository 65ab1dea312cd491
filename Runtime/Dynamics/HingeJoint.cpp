/*
 * Drives a hinge through a kit joint of one of two kinds, chosen by m_UseD6, which Create and
 * SwitchKind set. Remake builds that kind and hands it the limits and either motor or spring;
 * FinalizeCreate then binds the actors and settles the frames. Setters clamp and store first, then
 * forward the value only if the present kit joint can take it, otherwise it waits for the next
 * Remake. GetAngle measures against the relative rotation that Create records.
 */
#include "Runtime/Dynamics/HingeJoint.h"

#include "External/PhysX/PhysicsKitJoints.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>

namespace
{
void AddHingeJointRegistration(void*)
{
    AddCoreClassRegistration(&HingeJoint::RegisterClassCallbacks);
}

InitCleanupRegistration gHingeJointRegistration(AddHingeJointRegistration, nullptr);

const float kRadiansToDegrees = 0.5f / 3.1415927f * 360.0f;

void WakeKitActor(KitActor* actor)
{
    PhysicsKit& kit = GetDynamicsSDK();
    // The kit allows waking only for dynamic, non-kinematic actors that are in a scene. IsDynamic
    // has to be tested before the rigid body flags are read. A null actor stands for the world and
    // is skipped.
    if (actor != nullptr && kit.IsDynamic(*actor) && (kit.GetRigidBodyFlags(*actor) & kKitRigidBodyKinematic) == 0 && kit.IsInScene(*actor))
        kit.WakeUp(*actor);
}
}

HingeJoint::HingeJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
    , m_InitialRelativeRotation(0.0f, 0.0f, 0.0f, 1.0f)
    , m_UseLimits(false)
    , m_UseMotor(false)
    , m_UseSpring(false)
    , m_UseD6(false)
{
}

HingeJoint::~HingeJoint() = default;

JointLimits HingeJoint::ClampLimits(JointLimits limits)
{
    limits.min = ClampJointValue(limits.min, -kJointMaxValue, kJointMaxValue);
    limits.max = ClampJointValue(limits.max, -kJointMaxValue, kJointMaxValue);
    // Swapping after the clamps keeps min ≤ max for KitLimits: limits of 30 and -10 are stored as
    // -10 and 30.
    if (limits.min > limits.max)
        std::swap(limits.min, limits.max);
    limits.bounciness = ClampJointValue(limits.bounciness, 0.0f, kJointMaxValue);
    limits.bounceMinVelocity = ClampJointValue(limits.bounceMinVelocity, 0.0f, kJointMaxValue);
    limits.contactDistance = ClampJointValue(limits.contactDistance, 0.0f, kJointMaxValue);
    return limits;
}

JointMotor HingeJoint::ClampMotor(JointMotor motor)
{
    motor.targetVelocity = ClampJointValue(motor.targetVelocity, -kJointMaxValue, kJointMaxValue);
    motor.force = ClampJointValue(motor.force, 0.0f, kJointMaxValue);
    return motor;
}

JointSpring HingeJoint::ClampSpring(JointSpring spring)
{
    spring.spring = ClampJointValue(spring.spring, 0.0f, kJointMaxValue);
    spring.damper = ClampJointValue(spring.damper, 0.0f, kJointMaxValue);
    spring.targetPosition = ClampJointValue(spring.targetPosition, -180.0f, 180.0f);
    return spring;
}

void HingeJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_Limits = ClampLimits(m_Limits);
    m_Motor = ClampMotor(m_Motor);
    m_Spring = ClampSpring(m_Spring);
}

bool HingeJoint::IsD6() const
{
    // Asks the kit joint and not m_UseD6, because the two can differ: SwitchKind changes the flag
    // before the joint is re-made, and with motor and spring both off a D6 joint is left in place.
    return m_Joint != nullptr && GetDynamicsSDK().GetJointValues(*m_Joint).type == kKitJointD6;
}

void HingeJoint::WakeActors() const
{
    if (m_Joint == nullptr)
        return;
    const KitJointValues& values = GetDynamicsSDK().GetJointValues(*m_Joint);
    WakeKitActor(values.actors[0]);
    WakeKitActor(values.actors[1]);
}

void HingeJoint::Create()
{
    // The motor wins when both are on: only a spring without a motor asks for a D6 joint.
    m_UseD6 = m_UseSpring && !m_UseMotor;
    if (!Remake())
        return;
    FinalizeCreate(false);
    PhysicsKit& kit = GetDynamicsSDK();
    const KitJointValues& values = kit.GetJointValues(*m_Joint);
    // Read after FinalizeCreate, which binds the actors and syncs their poses. A side without an
    // actor is the world and counts as unrotated.
    const Quaternionf body = values.actors[0] != nullptr ? kit.GetGlobalPose(*values.actors[0]).q : Quaternionf(0, 0, 0, 1);
    const Quaternionf connected = values.actors[1] != nullptr ? kit.GetGlobalPose(*values.actors[1]).q : Quaternionf(0, 0, 0, 1);
    m_InitialRelativeRotation = connected * Conjugate(body);
}

bool HingeJoint::Remake()
{
    KitPose frames[2];
    if (m_Joint != nullptr)
    {
        // The frames are copied out before MakeKitJoint releases the joint they belong to. On a
        // first creation both stay at their default, and FinalizeCreate works out the real ones.
        const KitJointValues& values = GetDynamicsSDK().GetJointValues(*m_Joint);
        frames[0] = values.frames[0];
        frames[1] = values.frames[1];
    }
    if (!MakeKitJoint(m_UseD6 ? kKitJointD6 : kKitJointRevolute))
        return false;
    PhysicsKit& kit = GetDynamicsSDK();
    if (m_UseD6)
    {
        for (KitD6Axis axis : {kKitD6X, kKitD6Y, kKitD6Z, kKitD6Swing1, kKitD6Swing2})
            kit.SetD6Motion(*m_Joint, axis, kKitD6Locked);
        kit.SetD6Motion(*m_Joint, kKitD6Twist, m_UseLimits ? kKitD6Limited : kKitD6Free);
    }
    WakeActors();
    ApplyLimitState();
    if (m_UseLimits)
        ApplyLimits();
    // Only the setting that suits the new kind is handed over: the drive calls of ApplyMotor are
    // for a revolute joint, the twist drive of ApplySpring for a D6 joint.
    if (m_UseD6)
        ApplySpring();
    else
        ApplyMotor();
    if (m_UseMotor && !m_UseD6)
    {
        kit.SetRevoluteFlag(*m_Joint, kKitRevoluteDriveEnabled, true);
        WakeActors();
    }
    kit.SetJointLocalPose(*m_Joint, 0, frames[0]);
    kit.SetJointLocalPose(*m_Joint, 1, frames[1]);
    WakeActors();
    return true;
}

// ---- The pieces handed to the kit -----------------------------------------------------------

namespace
{
// The kit's limit pair of the component's limits: negated, each within ±177 degrees.
KitJointLimitPair KitLimits(const JointLimits& limits)
{
    KitJointLimitPair pair;
    pair.restitution = limits.bounciness;
    pair.bounceThreshold = limits.bounceMinVelocity;
    // Negating swaps the ends, so upper comes from min and lower from max: limits of -30 and 90
    // become 30 and -90 degrees. Limits beyond the range can meet: 200 and 300 both end at -177,
    // and a D6 twist is then locked.
    pair.upper = JointRadians(ClampJointValue(-limits.min, -HingeJoint::kMaxLimitAngle, HingeJoint::kMaxLimitAngle));
    pair.lower = JointRadians(ClampJointValue(-limits.max, -HingeJoint::kMaxLimitAngle, HingeJoint::kMaxLimitAngle));
    // The request can't be wider than the range itself: with limits of -10 and 20, a contact
    // distance of 45 is cut to 30 degrees before LimitContactDistance sees it.
    const float requested = ClampJointValue(JointRadians(limits.contactDistance), 0.0f, pair.upper - pair.lower);
    pair.contactDistance = LimitContactDistance(pair.restitution, requested);
    return pair;
}
}

void HingeJoint::ApplyLimitState()
{
    PhysicsKit& kit = GetDynamicsSDK();
    // A revolute joint has a flag for its limits. On a D6 joint the motion of the twist axis
    // carries that state instead: free without limits, limited with them, locked when both ends
    // are equal.
    if (!IsD6())
    {
        kit.SetRevoluteFlag(*m_Joint, kKitRevoluteLimitEnabled, m_UseLimits);
    }
    else if (m_UseLimits)
    {
        const KitJointLimitPair pair = KitLimits(m_Limits);
        kit.SetD6Motion(*m_Joint, kKitD6Twist, pair.lower == pair.upper ? kKitD6Locked : kKitD6Limited);
    }
    else
    {
        kit.SetD6Motion(*m_Joint, kKitD6Twist, kKitD6Free);
    }
    WakeActors();
}

void HingeJoint::ApplyLimits()
{
    PhysicsKit& kit = GetDynamicsSDK();
    const KitJointLimitPair pair = KitLimits(m_Limits);
    if (IsD6())
    {
        kit.SetD6Motion(*m_Joint, kKitD6Twist, pair.lower == pair.upper ? kKitD6Locked : kKitD6Limited);
        kit.SetTwistLimit(*m_Joint, pair);
    }
    else
    {
        kit.SetRevoluteLimit(*m_Joint, pair);
    }
    WakeActors();
}

void HingeJoint::ApplyMotor()
{
    PhysicsKit& kit = GetDynamicsSDK();
    // A target of 90 degrees a second reaches the kit as about -1.57 radians a second.
    kit.SetRevoluteDriveVelocity(*m_Joint, JointRadians(-m_Motor.targetVelocity));
    kit.SetRevoluteDriveForceLimit(*m_Joint, m_Motor.force);
    kit.SetRevoluteFlag(*m_Joint, kKitRevoluteDriveFreeSpin, m_Motor.freeSpin != 0);
    WakeActors();
}

void HingeJoint::ApplySpring()
{
    PhysicsKit& kit = GetDynamicsSDK();
    KitJointDrive drive;
    // The spring can be turned off while the joint is still a D6. m_UseD6 is false by then, so a
    // default drive goes to the kit in place of the spring's stiffness and damping.
    if (m_UseD6)
    {
        drive.stiffness = m_Spring.spring;
        drive.damping = m_Spring.damper;
        KitPose target;
        // A rotation about x, the twist axis of a D6 joint, built from the half angle. A target of
        // 90 degrees gives a half of about -0.785 and the quaternion (-0.707, 0, 0, 0.707).
        const float half = 0.5f * JointRadians(-m_Spring.targetPosition);
        target.q = Quaternionf(std::sin(half), 0.0f, 0.0f, std::cos(half));
        kit.SetDrivePosition(*m_Joint, target);
    }
    kit.SetD6Drive(*m_Joint, kKitD6DriveTwist, drive);
    WakeActors();
}

// ---- Setters --------------------------------------------------------------------------------

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = ClampLimits(limits);
    if (m_Joint == nullptr)
        return;
    // The order matters on a D6 joint: ApplyLimits sets the twist to limited or locked whatever
    // m_UseLimits says, and ApplyLimitState then frees it again if limits are off.
    ApplyLimits();
    ApplyLimitState();
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (m_Joint == nullptr)
        return;
    // The stored limits go with the state: limits turned on later are the component's own.
    if (use)
        ApplyLimits();
    ApplyLimitState();
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = ClampMotor(motor);
    // A D6 joint has no motor to set. The stored value reaches the kit when Remake next builds a
    // revolute joint.
    if (m_Joint != nullptr && !IsD6())
        ApplyMotor();
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = ClampSpring(spring);
    if (m_Joint != nullptr && IsD6())
        ApplySpring();
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    SwitchKind(true);
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    SwitchKind(false);
}

void HingeJoint::SwitchKind(bool motorChanged)
{
    m_UseD6 = m_UseSpring && !m_UseMotor;
    if (m_Joint == nullptr)
        return;
    const bool d6 = IsD6();
    // With motor and spring both off, either kind will do and the joint stays as it is. Turning on
    // the spring alone makes a revolute joint a D6; turning on the motor as well makes it revolute
    // again.
    if ((m_UseMotor || m_UseSpring) && m_UseD6 != d6)
    {
        // Create is not used here, since it would record a new m_InitialRelativeRotation and
        // GetAngle would start again from 0. FinalizeCreate is still needed: the new kit joint has
        // none of the break thresholds, flags or user data yet.
        if (Remake())
            FinalizeCreate(false);
    }
    else if (motorChanged && !d6)
    {
        GetDynamicsSDK().SetRevoluteFlag(*m_Joint, kKitRevoluteDriveEnabled, m_UseMotor);
        WakeActors();
    }
    else if (!motorChanged && d6)
    {
        ApplySpring();
    }
}

// ---- Readings -------------------------------------------------------------------------------

float HingeJoint::GetAngle() const
{
    if (m_Joint == nullptr)
        return 0.0f;
    PhysicsKit& kit = GetDynamicsSDK();
    const Rigidbody* own = GetOwnRigidbody();
    const Rigidbody* connected = GetBoundConnectedBody();
    const Quaternionf q1 = own != nullptr && own->GetActor() != nullptr ? kit.GetGlobalPose(*own->GetActor()).q : Quaternionf(0, 0, 0, 1);
    const Quaternionf q2 = connected != nullptr && connected->GetActor() != nullptr ? kit.GetGlobalPose(*connected->GetActor()).q : Quaternionf(0, 0, 0, 1);
    Vector3f axis;
    float angle = 0.0f;
    // The product is the identity while the bodies stand to each other as they did in Create,
    // where m_InitialRelativeRotation was taken as connected * Conjugate(body). What is left over
    // is the turn since then.
    QuaternionToAxisAngle(q1 * Conjugate(q2) * m_InitialRelativeRotation, &axis, &angle);
    float degrees = angle * kRadiansToDegrees;
    // The same turn can come back about the opposite axis. A turn of -30 degrees may read as 30
    // about the reversed axis: the dot product is negative, 360 - 30 gives 330, and the last line
    // brings that to -30. Exactly 180 stays 180.
    if (Dot(axis, RotateVectorByQuat(q1, m_Axis)) < 0.0f)
        degrees = 360.0f - degrees;
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

float HingeJoint::GetVelocity() const
{
    if (m_Joint == nullptr)
        return 0.0f;
    PhysicsKit& kit = GetDynamicsSDK();
    const Rigidbody* own = GetOwnRigidbody();
    const Rigidbody* connected = GetBoundConnectedBody();
    if (own == nullptr || own->GetActor() == nullptr)
        return 0.0f;
    const Vector3f ownVelocity = kit.GetAngularVelocity(*own->GetActor());
    const Vector3f otherVelocity = connected != nullptr && connected->GetActor() != nullptr ? kit.GetAngularVelocity(*connected->GetActor()) : Vector3f(0, 0, 0);
    const Vector3f axis = RotateVectorByQuat(kit.GetGlobalPose(*own->GetActor()).q, m_Axis);
    // The own body's turning counts negatively: against the world, a body turning at 1 radian a
    // second about the axis reads about -57.3.
    return Dot(otherVelocity - ownVelocity, axis) * kRadiansToDegrees;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)
