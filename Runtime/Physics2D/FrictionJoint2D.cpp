/*
 * Makes a Box2D friction joint between two bodies from a stored force limit and torque limit.
 * Setters and the consistency check share one clamp, which keeps both members within the same
 * range. Creation copies them into the joint definition, and a setter also updates a live joint.
 */
#include "Runtime/Physics2D/FrictionJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Physics2D/Joint2DValues.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_friction_joint.h>

namespace
{
void AddFrictionJoint2DRegistration(void*)
{
    AddCoreClassRegistration(&FrictionJoint2D::RegisterClassCallbacks);
}

InitCleanupRegistration gFrictionJoint2DRegistration(AddFrictionJoint2DRegistration, nullptr);

float ClampResistance(float value)
{
    return ClampJointValue(value, 0.0f, 1000000.0f);
}
}

FrictionJoint2D::FrictionJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_MaxForce(1.0f)
    , m_MaxTorque(1.0f)
{
}

void FrictionJoint2D::Reset()
{
    Super::Reset();
    m_MaxForce = 1.0f;
    m_MaxTorque = 1.0f;
}

void FrictionJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Transfer writes the members directly, past the setters, so loaded values get their clamp
    // here.
    m_MaxForce = ClampResistance(m_MaxForce);
    m_MaxTorque = ClampResistance(m_MaxTorque);
}

void FrictionJoint2D::SetMaxForce(float force)
{
    // The joint receives the clamped member, not the argument: -5 becomes 0, since Box2D asserts
    // that this limit is not negative.
    m_MaxForce = ClampResistance(force);
    if (m_Joint != nullptr)
        static_cast<b2FrictionJoint*>(m_Joint)->SetMaxForce(m_MaxForce);
}

void FrictionJoint2D::SetMaxTorque(float torque)
{
    m_MaxTorque = ClampResistance(torque);
    if (m_Joint != nullptr)
        static_cast<b2FrictionJoint*>(m_Joint)->SetMaxTorque(m_MaxTorque);
}

void FrictionJoint2D::CreateJoint()
{
    // When no joint can be made, the limits simply stay in the members for a later creation.
    if (!CanCreateJoint())
        return;
    b2FrictionJointDef def;
    def.maxForce = m_MaxForce;
    def.maxTorque = m_MaxTorque;
    CalculateAnchors(def.localAnchorA, def.localAnchorB);
    FinalizeCreateJoint(def);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(FrictionJoint2D)
