/*
 * Keeps a hinge's settings in degrees and hands them to a Box2D revolute joint in radians.
 * CreateJoint builds the joint from the stored fields, so the setters always store first and touch
 * the joint only when there is one. The base class decides when to create and destroy; the
 * overrides here add the motor, the limits and the reference angle that outlives one joint. The
 * getters read the live joint and convert back to degrees.
 */
#include "Runtime/Physics2D/HingeJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Physics2D/Box2DJoints.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>

#include <cmath>

namespace
{
void AddHingeJoint2DRegistration(void*)
{
    AddCoreClassRegistration(&HingeJoint2D::RegisterClassCallbacks);
}

InitCleanupRegistration gHingeJoint2DRegistration(AddHingeJoint2DRegistration, nullptr);

void ApplyLimits(b2RevoluteJoint& joint, const JointAngleLimits2D& limits)
{
    // Box2D asserts that lower is not above upper, so the pair is ordered here: 90 and -45 become
    // -45 and 90 degrees, about -0.785 and 1.571 radians.
    joint.SetLimits(std::fmin(limits.m_LowerAngle, limits.m_UpperAngle) * kDegreesToRadians2D,
                    std::fmax(limits.m_LowerAngle, limits.m_UpperAngle) * kDegreesToRadians2D);
}
}

HingeJoint2D::HingeJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_UseMotor(false)
    , m_UseLimits(false)
{
}

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_Motor = JointMotor2D();
    m_AngleLimits = JointAngleLimits2D();
    m_UseMotor = false;
    m_UseLimits = false;
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded values skip the setters, so they get the same clamping here; the joint itself takes
    // them up at its next CreateJoint.
    m_Motor = ClampMotor(m_Motor);
    m_AngleLimits = ClampLimits(m_AngleLimits);
}

void HingeJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (m_Joint != nullptr)
        static_cast<b2RevoluteJoint*>(m_Joint)->EnableMotor(use);
}

void HingeJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (m_Joint != nullptr)
        static_cast<b2RevoluteJoint*>(m_Joint)->EnableLimit(use);
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = ClampMotor(motor);
    // Stored even without a joint, so that a later CreateJoint starts with the motor running.
    m_UseMotor = true;
    if (m_Joint == nullptr)
        return;
    b2RevoluteJoint& joint = *static_cast<b2RevoluteJoint*>(m_Joint);
    joint.EnableMotor(true);
    joint.SetMotorSpeed(m_Motor.m_MotorSpeed * kDegreesToRadians2D);
    joint.SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits = ClampLimits(limits);
    m_UseLimits = true;
    if (m_Joint == nullptr)
        return;
    b2RevoluteJoint& joint = *static_cast<b2RevoluteJoint*>(m_Joint);
    joint.EnableLimit(true);
    ApplyLimits(joint, m_AngleLimits);
}

int HingeJoint2D::GetLimitState() const
{
    return m_Joint != nullptr ? Box2DJoints::GetLimitState(*static_cast<const b2RevoluteJoint*>(m_Joint)) : 0;
}

float HingeJoint2D::GetReferenceAngle() const
{
    return m_Joint != nullptr ? static_cast<const b2RevoluteJoint*>(m_Joint)->GetReferenceAngle() * kRadiansToDegrees2D : 0.0f;
}

float HingeJoint2D::GetJointAngle() const
{
    return m_Joint != nullptr ? static_cast<const b2RevoluteJoint*>(m_Joint)->GetJointAngle() * kRadiansToDegrees2D : 0.0f;
}

float HingeJoint2D::GetJointSpeed() const
{
    return m_Joint != nullptr ? static_cast<const b2RevoluteJoint*>(m_Joint)->GetJointSpeed() * kRadiansToDegrees2D : 0.0f;
}

float HingeJoint2D::GetMotorTorque(float timeStep) const
{
    if (m_Joint == nullptr || timeStep < 0.0001f)
        return 0.0f;
    // Box2D keeps impulses and wants the inverse step: an impulse of 0.2 over 0.02 s is 0.2 * 50 =
    // 10.
    return static_cast<const b2RevoluteJoint*>(m_Joint)->GetMotorTorque(1.0f / timeStep);
}

void HingeJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!CanCreateJointBetween(own, connected))
        return;
    b2RevoluteJointDef def;
    def.enableLimit = m_UseLimits;
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians2D;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.lowerAngle = std::fmin(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians2D;
    def.upperAngle = std::fmax(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians2D;
    // Box2D subtracts this from the angle of body B minus that of body A. With the own body at 30
    // and the connected one at 90 degrees the reference is 60, so a first joint starts at angle 0.
    def.referenceAngle = m_ReferenceAngle.KeptOr(connected->GetAngle() - own->GetAngle());
    CalculateAnchors(def.localAnchorA, def.localAnchorB);
    FinalizeCreateJoint(def);
}

void HingeJoint2D::DestroyJoint(bool forgetState)
{
    // Must come before the base call, which clears m_Joint and with it the angle to be saved.
    m_ReferenceAngle.UpdateFrom<b2RevoluteJoint>(forgetState, m_Joint);
    Super::DestroyJoint(forgetState);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)
