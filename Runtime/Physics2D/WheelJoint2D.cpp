#include "Runtime/Physics2D/WheelJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/Box2DJoints.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_wheel_joint.h>

#include <cmath>

namespace
{
void AddWheelJoint2DRegistration(void*)
{
    AddCoreClassRegistration(&WheelJoint2D::RegisterClassCallbacks);
}

InitCleanupRegistration gWheelJoint2DRegistration(AddWheelJoint2DRegistration, nullptr);

b2Vec2 ScaledWheelAnchor(const Vector2f& anchor, const Tolva::GameObject& gameObject)
{
    const Vector3f scale = gameObject.QueryComponent<Transform>()->GetWorldScaleLossy();
    return b2Vec2(anchor.x * scale.x, anchor.y * scale.y);
}
}

WheelJoint2D::WheelJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_UseMotor(false)
{
}

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D();
    m_Motor = JointMotor2D();
    m_UseMotor = false;
}

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Suspension = ClampSuspension(m_Suspension);
    m_Motor = ClampMotor(m_Motor);
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& suspension)
{
    m_Suspension = ClampSuspension(suspension);
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

void WheelJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (m_Joint != nullptr)
        static_cast<b2WheelJoint*>(m_Joint)->EnableMotor(use);
}

void WheelJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = ClampMotor(motor);
    m_UseMotor = true;
    if (m_Joint == nullptr)
        return;
    b2WheelJoint& joint = *static_cast<b2WheelJoint*>(m_Joint);
    joint.EnableMotor(true);
    joint.SetMotorSpeed(m_Motor.m_MotorSpeed * kDegreesToRadians2D);
    joint.SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
}

float WheelJoint2D::GetJointTranslation() const
{
    return m_Joint != nullptr ? static_cast<const b2WheelJoint*>(m_Joint)->GetJointTranslation() : 0.0f;
}

float WheelJoint2D::GetJointSpeed() const
{
    return m_Joint != nullptr ? static_cast<const b2WheelJoint*>(m_Joint)->GetJointAngularSpeed() * kRadiansToDegrees2D : 0.0f;
}

float WheelJoint2D::GetMotorTorque(float timeStep) const
{
    if (m_Joint == nullptr || timeStep < 0.0001f)
        return 0.0f;
    return static_cast<const b2WheelJoint*>(m_Joint)->GetMotorTorque(1.0f / timeStep);
}

void WheelJoint2D::CreateJoint()
{
    Rigidbody2D* connected = GetConnectedRigidbody();
    if (connected == nullptr || !CanCreateJoint())
        return;
    b2WheelJointDef def;
    def.enableMotor = m_UseMotor;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians2D;
    const float radians = m_Suspension.m_Angle / 360.0f * 2.0f * 3.14159265f;
    def.localAxisA = b2Vec2(std::cos(radians), std::sin(radians));
    def.localAnchorA = ScaledWheelAnchor(GetAnchor(), GetGameObject());
    def.localAnchorB = ScaledWheelAnchor(GetConnectedAnchor(), connected->GetGameObject());
    Box2DJoints::LinearSpring(def.stiffness, def.damping, m_Suspension.m_Frequency, m_Suspension.m_DampingRatio, GetOwnBody(),
                              GetConnectedBodyOrGround());
    FinalizeCreateJoint(def);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)
