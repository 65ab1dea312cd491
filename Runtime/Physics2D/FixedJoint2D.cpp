/*
 * Joins two bodies with a Box2D weld joint, rigid or springy according to a stored frequency and
 * damping ratio. Creation reads both members, and the setters also hand them to a live joint, so
 * they can change whether or not one exists. The relative angle is taken from the old joint at
 * destruction and offered to the next creation.
 */
#include "Runtime/Physics2D/FixedJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Physics2D/Box2DJoints.h"
#include "Runtime/Physics2D/Joint2DValues.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_weld_joint.h>

namespace
{
void AddFixedJoint2DRegistration(void*)
{
    AddCoreClassRegistration(&FixedJoint2D::RegisterClassCallbacks);
}

InitCleanupRegistration gFixedJoint2DRegistration(AddFixedJoint2DRegistration, nullptr);
}

FixedJoint2D::FixedJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_DampingRatio(0.0f)
    , m_Frequency(0.0f)
{
}

void FixedJoint2D::Reset()
{
    Super::Reset();
    m_DampingRatio = 0.0f;
    m_Frequency = 0.0f;
}

void FixedJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_DampingRatio = ClampJointValue(m_DampingRatio, 0.0f, 1.0f);
    m_Frequency = ClampJointValue(m_Frequency, 0.0f, 1000000.0f);
}

void FixedJoint2D::SetDampingRatio(float ratio)
{
    // Stored before ApplySpring, which reads the member: a ratio of 1.5 reaches the joint as 1.
    m_DampingRatio = ClampJointValue(ratio, 0.0f, 1.0f);
    ApplySpring();
}

void FixedJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampJointValue(frequency, 0.0f, 1000000.0f);
    ApplySpring();
}

float FixedJoint2D::GetReferenceAngle() const
{
    return m_Joint != nullptr ? static_cast<const b2WeldJoint*>(m_Joint)->GetReferenceAngle() * kRadiansToDegrees2D : 0.0f;
}

void FixedJoint2D::ApplySpring()
{
    if (m_Joint != nullptr)
        Box2DJoints::SetSpring(*static_cast<b2WeldJoint*>(m_Joint), m_Frequency, m_DampingRatio);
}

void FixedJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!CanCreateJointBetween(own, connected))
        return;
    b2WeldJointDef def;
    // In radians, connected minus own: with own at 0.2 and connected at 0.5 the bodies are welded
    // at 0.3, unless an angle was kept, which wins over the current pose.
    def.referenceAngle = m_ReferenceAngle.KeptOr(connected->GetAngle() - own->GetAngle());
    Box2DJoints::AngularSpring(def.stiffness, def.damping, m_Frequency, m_DampingRatio, own, connected);
    CalculateAnchors(def.localAnchorA, def.localAnchorB);
    FinalizeCreateJoint(def);
}

void FixedJoint2D::DestroyJoint(bool forgetState)
{
    // Reads the live joint, so it has to run before the base class destroys it.
    m_ReferenceAngle.UpdateFrom<b2WeldJoint>(forgetState, m_Joint);
    Super::DestroyJoint(forgetState);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(FixedJoint2D)
