/*
 * Keeps the settings of a Box2D motor joint in fields and builds the joint from them. The setters
 * check or clamp a value, store it and then pass it to m_Joint if there is one, so the fields are
 * what CreateJoint starts from. The offset getters prefer the live joint over the fields. Angles
 * are degrees in the fields and radians in Box2D, and are converted wherever a value crosses
 * between the two.
 */
#include "Runtime/Physics2D/RelativeJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Physics2D/Joint2DValues.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_motor_joint.h>

#include <cmath>

namespace
{
void AddRelativeJoint2DRegistration(void*)
{
    AddCoreClassRegistration(&RelativeJoint2D::RegisterClassCallbacks);
}

InitCleanupRegistration gRelativeJoint2DRegistration(AddRelativeJoint2DRegistration, nullptr);

}

RelativeJoint2D::RelativeJoint2D(MemLabelId label, ObjectCreationMode mode)
    : Joint2D(label, mode)
    , m_MaxForce(10000.0f)
    , m_MaxTorque(10000.0f)
    , m_CorrectionScale(0.3f)
    , m_LinearOffset(0.0f, 0.0f)
    , m_AngularOffset(0.0f)
    , m_AutoConfigureOffset(true)
{
}

// Repeats the constructor's defaults, so a default changed in one place has to change in the
// other.
void RelativeJoint2D::Reset()
{
    Super::Reset();
    m_MaxForce = 10000.0f;
    m_MaxTorque = 10000.0f;
    m_CorrectionScale = 0.3f;
    m_LinearOffset = Vector2f(0.0f, 0.0f);
    m_AngularOffset = 0.0f;
    m_AutoConfigureOffset = true;
}

void RelativeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxForce = ClampJointValue(m_MaxForce, 0.0f, kJointValueLimit2D);
    m_MaxTorque = ClampJointValue(m_MaxTorque, 0.0f, kJointValueLimit2D);
    m_CorrectionScale = ClampJointValue(m_CorrectionScale, 0.0f, 1.0f);
    // One bad component clears both, so (NaN, 3) becomes (0, 0) and not (0, 3). Only the fields
    // are repaired here, not a live joint.
    if (!std::isfinite(m_LinearOffset.x) || !std::isfinite(m_LinearOffset.y))
        m_LinearOffset = Vector2f(0.0f, 0.0f);
    if (!std::isfinite(m_AngularOffset))
        m_AngularOffset = 0.0f;
}

void RelativeJoint2D::SetMaxForce(float force)
{
    m_MaxForce = ClampJointValue(force, 0.0f, kJointValueLimit2D);
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetMaxForce(m_MaxForce);
}

void RelativeJoint2D::SetMaxTorque(float torque)
{
    m_MaxTorque = ClampJointValue(torque, 0.0f, kJointValueLimit2D);
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetMaxTorque(m_MaxTorque);
}

void RelativeJoint2D::SetCorrectionScale(float scale)
{
    m_CorrectionScale = ClampJointValue(scale, 0.0f, 1.0f);
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetCorrectionFactor(m_CorrectionScale);
}

Vector2f RelativeJoint2D::GetLinearOffset() const
{
    if (m_Joint == nullptr)
        return m_LinearOffset;
    const b2Vec2 offset = static_cast<const b2MotorJoint*>(m_Joint)->GetLinearOffset();
    return Vector2f(offset.x, offset.y);
}

float RelativeJoint2D::GetAngularOffset() const
{
    return m_Joint != nullptr ? static_cast<const b2MotorJoint*>(m_Joint)->GetAngularOffset() * kRadiansToDegrees2D : m_AngularOffset;
}

void RelativeJoint2D::SetLinearOffset(const Vector2f& offset)
{
    // A refused value leaves both the field and the live joint as they were. Accepted offsets are
    // not clamped to a range.
    if (!AcceptFiniteValue(offset, "RelativeJoint2D.linearOffset", GetInstanceID()))
        return;
    m_LinearOffset = offset;
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetLinearOffset(b2Vec2(offset.x, offset.y));
}

void RelativeJoint2D::SetAngularOffset(float degrees)
{
    if (!AcceptFiniteValue(degrees, "RelativeJoint2D.angularOffset", GetInstanceID()))
        return;
    m_AngularOffset = degrees;
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetAngularOffset(degrees * kDegreesToRadians2D);
}

// Solves the joint's rule for the own body: its angle is the connected angle less the angular
// offset, and its position lies back along the linear offset turned by that angle. With the
// connected body at (5, 0), both angles 0 and a linear offset of (2, 0), the target is (3, 0).
Vector2f RelativeJoint2D::GetTarget() const
{
    if (m_Joint == nullptr)
        return Vector2f(0.0f, 0.0f);
    const b2MotorJoint& joint = *static_cast<const b2MotorJoint*>(m_Joint);
    const b2Body& connected = *m_Joint->GetBodyB();
    const b2Rot turn(connected.GetAngle() - joint.GetAngularOffset());
    const b2Vec2 target = connected.GetPosition() + b2Mul(turn, -joint.GetLinearOffset());
    return Vector2f(target.x, target.y);
}

void RelativeJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!CanCreateJointBetween(own, connected))
        return;
    // Measures the bodies as they stand, overwriting the stored offsets, so the new joint has no
    // error to correct. The linear part is turned into the own body's frame: own body at (1, 1)
    // turned by 90 degrees and connected body at (1, 3) differ by (0, 2), which is stored as (2,
    // 0).
    if (m_AutoConfigureOffset && !WasCreatedWhilePlaying())
    {
        const b2Vec2 offset = b2MulT(own->GetTransform().q, connected->GetPosition() - own->GetPosition());
        m_LinearOffset = Vector2f(offset.x, offset.y);
        m_AngularOffset = (connected->GetAngle() - own->GetAngle()) * kRadiansToDegrees2D;
    }
    b2MotorJointDef def;
    def.linearOffset = b2Vec2(m_LinearOffset.x, m_LinearOffset.y);
    def.angularOffset = m_AngularOffset * kDegreesToRadians2D;
    def.maxForce = m_MaxForce;
    def.maxTorque = m_MaxTorque;
    def.correctionFactor = m_CorrectionScale;
    FinalizeCreateJoint(def);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(RelativeJoint2D)
