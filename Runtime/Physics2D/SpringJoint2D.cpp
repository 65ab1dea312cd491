/*
 * Runs a Box2D distance joint as a spring from three stored settings: distance, frequency and
 * damping ratio. Each setter clamps its own value and then goes through ApplySpring, while
 * CreateJoint feeds the same three into a new definition, so both routes give the same spring.
 */
#include "Runtime/Physics2D/SpringJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Physics2D/Box2DJoints.h"
#include "Runtime/Physics2D/Joint2DValues.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddSpringJoint2DRegistration(void*)
{
    AddCoreClassRegistration(&SpringJoint2D::RegisterClassCallbacks);
}

InitCleanupRegistration gSpringJoint2DRegistration(AddSpringJoint2DRegistration, nullptr);

// The lower bound keeps the length above zero: anchors 0.001 apart are stored as 0.005.
float ClampSpringDistance(float distance)
{
    return ClampJointValue(distance, 0.005f, kJointValueLimit2D);
}
}

SpringJoint2D::SpringJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_Distance(1.0f)
    , m_DampingRatio(0.0f)
    , m_Frequency(1.0f)
    , m_AutoConfigureDistance(true)
{
    m_AutoConfigureConnectedAnchor = false;
}

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = false;
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
    m_AutoConfigureDistance = true;
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampSpringDistance(m_Distance);
    m_DampingRatio = ClampJointValue(m_DampingRatio, 0.0f, 1.0f);
    m_Frequency = ClampJointValue(m_Frequency, 0.0f, kJointValueLimit2D);
}

void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = ClampSpringDistance(distance);
    ApplySpring();
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampJointValue(ratio, 0.0f, 1.0f);
    ApplySpring();
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampJointValue(frequency, 0.0f, kJointValueLimit2D);
    ApplySpring();
}

// Passes all three values whichever one changed, because Box2D's stiffness and damping depend on
// them jointly. Two bodies of mass 1 with frequency 2 and ratio 0.5 get stiffness 78.957 and
// damping 6.2832.
void SpringJoint2D::ApplySpring()
{
    if (m_Joint != nullptr)
        Box2DJoints::SetSpringDistance(*static_cast<b2DistanceJoint*>(m_Joint), m_Distance, m_Frequency, m_DampingRatio);
}

void SpringJoint2D::CreateJoint()
{
    if (!CanCreateJoint())
        return;
    b2DistanceJointDef def;
    CalculateAnchors(def.localAnchorA, def.localAnchorB);
    // Measuring replaces the stored distance, so it has to follow CalculateAnchors and come before
    // the definition takes m_Distance.
    if (m_AutoConfigureDistance && !WasCreatedWhilePlaying())
        m_Distance = ClampSpringDistance(CalculateAnchorDistance(def.localAnchorA, def.localAnchorB));
    Box2DJoints::SetSpringDistance(def, m_Distance, m_Frequency, m_DampingRatio, GetOwnBody(), GetConnectedBodyOrGround());
    FinalizeCreateJoint(def);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)
