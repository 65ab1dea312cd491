/*
 * Builds a Box2D distance joint from two anchors and one stored length, which serves either as a
 * fixed distance or as a rope's maximum. The setters write the fields first and then bring a live
 * joint into line: a new length is pushed into it, a change of kind rebuilds it. CreateJoint reads
 * the same fields and may overwrite the length with the measured one.
 */
#include "Runtime/Physics2D/DistanceJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Physics2D/Box2DJoints.h"
#include "Runtime/Physics2D/Joint2DValues.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddDistanceJoint2DRegistration(void*)
{
    AddCoreClassRegistration(&DistanceJoint2D::RegisterClassCallbacks);
}

InitCleanupRegistration gDistanceJoint2DRegistration(AddDistanceJoint2DRegistration, nullptr);

float ClampDistance(float distance)
{
    // The setter, the consistency check and the measurement share this range, so coincident
    // anchors, measured as 0, give a length of 0.005.
    return ClampJointValue(distance, 0.005f, 1000000.0f);
}
}

DistanceJoint2D::DistanceJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_Distance(1.0f)
    , m_MaxDistanceOnly(false)
    , m_AutoConfigureDistance(true)
{
    // Assigned in the body because a constructor cannot initialise a base class's member in its
    // initialiser list.
    m_AutoConfigureConnectedAnchor = false;
}

void DistanceJoint2D::Reset()
{
    Super::Reset();
    // Set after the base reset, so this value stands whatever the base writes.
    m_AutoConfigureConnectedAnchor = false;
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
    m_AutoConfigureDistance = true;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampDistance(m_Distance);
}

void DistanceJoint2D::SetDistance(float distance)
{
    // The automatic flag stays as it is, so a CreateJoint that measures the anchors still replaces
    // this value.
    m_Distance = ClampDistance(distance);
    if (m_Joint != nullptr)
        Box2DJoints::SetLength(*static_cast<b2DistanceJoint*>(m_Joint), m_Distance, m_MaxDistanceOnly);
}

void DistanceJoint2D::SetMaxDistanceOnly(bool ropeOnly)
{
    if (ropeOnly == m_MaxDistanceOnly)
        return;
    // Stored before the rebuild, because CreateJoint picks rope or rigid from this field.
    m_MaxDistanceOnly = ropeOnly;
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

void DistanceJoint2D::CreateJoint()
{
    if (!CanCreateJoint())
        return;
    b2DistanceJointDef def;
    CalculateAnchors(def.localAnchorA, def.localAnchorB);
    // The anchors must be known by now. The measured length goes into the field itself, so
    // GetDistance and the serialized data show it: anchors 3 apart leave m_Distance at 3.
    if (m_AutoConfigureDistance && !WasCreatedWhilePlaying())
        m_Distance = ClampDistance(CalculateAnchorDistance(def.localAnchorA, def.localAnchorB));
    if (m_MaxDistanceOnly)
        Box2DJoints::SetRope(def, m_Distance);
    else
        Box2DJoints::SetRigidDistance(def, m_Distance);
    FinalizeCreateJoint(def);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)
