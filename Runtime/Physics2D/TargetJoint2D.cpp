#include "Runtime/Physics2D/TargetJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Physics2D/Box2DJoints.h"
#include "Runtime/Physics2D/Joint2DValues.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_mouse_joint.h>

#include <cmath>

namespace
{
void AddTargetJoint2DRegistration(void*)
{
    AddCoreClassRegistration(&TargetJoint2D::RegisterClassCallbacks);
}

InitCleanupRegistration gTargetJoint2DRegistration(AddTargetJoint2DRegistration, nullptr);

}

TargetJoint2D::TargetJoint2D(MemLabelId label, ObjectCreationMode mode)
    : Joint2D(label, mode)
    , m_Anchor(0.0f, 0.0f)
    , m_Target(0.0f, 0.0f)
    , m_MaxForce(10000.0f)
    , m_DampingRatio(1.0f)
    , m_Frequency(5.0f)
    , m_AutoConfigureTarget(true)
{
}

void TargetJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_Target = Vector2f(0.0f, 0.0f);
    m_MaxForce = 10000.0f;
    m_DampingRatio = 1.0f;
    m_Frequency = 5.0f;
    m_AutoConfigureTarget = true;
}

void TargetJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Anchor = FiniteOrZero2D(m_Anchor);
    m_Target = FiniteOrZero2D(m_Target);
    m_MaxForce = ClampJointValue(m_MaxForce, 0.0f, kJointValueLimit2D);
    m_DampingRatio = ClampJointValue(m_DampingRatio, 0.0f, 1.0f);
    m_Frequency = ClampJointValue(m_Frequency, 0.0f, kJointValueLimit2D);
    ClearConnection();
}

void TargetJoint2D::SetAnchor(const Vector2f& anchor)
{
    if (!AcceptFiniteValue(anchor, "TargetJoint2D.anchor", GetInstanceID()))
        return;
    m_Anchor = anchor;
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

void TargetJoint2D::SetTarget(const Vector2f& target)
{
    if (!AcceptFiniteValue(target, "TargetJoint2D.target", GetInstanceID()))
        return;
    m_Target = target;
    if (m_Joint != nullptr)
        static_cast<b2MouseJoint*>(m_Joint)->SetTarget(b2Vec2(target.x, target.y));
}

void TargetJoint2D::SetMaxForce(float force)
{
    m_MaxForce = ClampJointValue(force, 0.0f, kJointValueLimit2D);
    if (m_Joint != nullptr)
        static_cast<b2MouseJoint*>(m_Joint)->SetMaxForce(m_MaxForce);
}

void TargetJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampJointValue(ratio, 0.0f, 1.0f);
    ApplySpring();
}

void TargetJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampJointValue(frequency, 0.0f, kJointValueLimit2D);
    ApplySpring();
}

void TargetJoint2D::ApplySpring()
{
    if (m_Joint != nullptr)
        Box2DJoints::SetSpring(*static_cast<b2MouseJoint*>(m_Joint), m_Frequency, m_DampingRatio);
}

void TargetJoint2D::CreateJoint()
{
    if (!CanCreateJoint())
        return;
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    if (m_AutoConfigureTarget && !WasCreatedWhilePlaying())
    {
        const Vector3f position = transform.GetPosition();
        m_Target = Vector2f(position.x, position.y);
    }
    b2Body* own = GetOwnBody();
    if (own == nullptr)
        return;
    const Vector3f scale = transform.GetWorldScaleLossy();
    b2MouseJointDef def;
    def.maxForce = m_MaxForce;
    Box2DJoints::LinearSpring(def.stiffness, def.damping, m_Frequency, m_DampingRatio, GetGroundBody(), own);
    Box2DJoints::SetTargetJointAnchor(def, *own, b2Vec2(m_Anchor.x * scale.x, m_Anchor.y * scale.y));
    FinalizeCreateJoint(def);
    if (m_Joint != nullptr)
        static_cast<b2MouseJoint*>(m_Joint)->SetTarget(b2Vec2(m_Target.x, m_Target.y));
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(TargetJoint2D)
