/*
 * Applies one shared force per fixed step to the dynamic bodies in the effector's contact list,
 * then drag to each listed body. The setters clamp the tunable values, and CheckConsistency passes
 * loaded values through those same setters, so both routes obey the same ranges. FixedUpdate reads
 * the fields afresh, so a change takes effect at the next step.
 */
#include "Runtime/Physics2D/AreaEffector2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/EffectorForces.h"
#include "Runtime/Physics2D/Joint2DValues.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>

namespace
{
void AddAreaEffector2DRegistration(void*)
{
    AddCoreClassRegistration(&AreaEffector2D::RegisterClassCallbacks);
}

InitCleanupRegistration gAreaEffector2DRegistration(AddAreaEffector2DRegistration, nullptr);
}

AreaEffector2D::AreaEffector2D(MemLabelId label, ObjectCreationMode mode)
    : Effector2D(label, mode)
    , m_Random(0)
    , m_ForceAngle(0.0f)
    , m_ForceMagnitude(10.0f)
    , m_ForceVariation(0.0f)
    , m_Drag(0.0f)
    , m_AngularDrag(0.0f)
    , m_ForceTarget(kTargetBody)
    , m_UseGlobalAngle(false)
{
}

void AreaEffector2D::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "m_ForceDirection", "m_ForceAngle");
}

void AreaEffector2D::Reset()
{
    Super::Reset();
    m_ForceAngle = 0.0f;
    m_ForceMagnitude = 10.0f;
    m_ForceVariation = 0.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.0f;
    m_ForceTarget = kTargetBody;
    m_UseGlobalAngle = false;
}

void AreaEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Assigning each field to itself through its setter clamps what Transfer wrote directly.
    SetForceAngle(m_ForceAngle);
    SetForceMagnitude(m_ForceMagnitude);
    SetForceVariation(m_ForceVariation);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    // The field is unsigned, so only the upper end needs a check. A script's 300 is stored as its
    // low 8 bits, 44, and becomes kTargetBody here.
    if (m_ForceTarget > kTargetCollider)
        m_ForceTarget = kTargetBody;
}

void AreaEffector2D::SetForceAngle(float degrees)       { m_ForceAngle = ClampEffectorValue(degrees, -kEffectorAngleLimit, kEffectorAngleLimit); }
void AreaEffector2D::SetForceMagnitude(float magnitude) { m_ForceMagnitude = ClampEffectorValue(magnitude, -kEffectorValueLimit, kEffectorValueLimit); }
void AreaEffector2D::SetForceVariation(float variation) { m_ForceVariation = ClampEffectorValue(variation, -kEffectorValueLimit, kEffectorValueLimit); }
void AreaEffector2D::SetDrag(float drag)                { m_Drag = ClampEffectorValue(drag, 0.0f, kEffectorValueLimit); }
void AreaEffector2D::SetAngularDrag(float drag)         { m_AngularDrag = ClampEffectorValue(drag, 0.0f, kEffectorValueLimit); }

void AreaEffector2D::FixedUpdate(float fixedStep)
{
    // Drawn once before the loop: the variation differs between steps, not between the bodies of
    // one step.
    const float magnitude = m_ForceMagnitude + m_Random.GetFloat() * m_ForceVariation;
    // Both parts of the angle are in radians when added. With the transform turned by 30 degrees
    // and m_ForceAngle 60, the force points at 90 degrees, so magnitude 10 gives about (0, 10);
    // with a global angle it stays at 60.
    const float baseAngle = m_UseGlobalAngle ? 0.0f : Get2DAngle(GetGameObject().QueryComponent<Transform>()->GetRotation());
    const float angle = m_ForceAngle * kDegreesToRadians2D + baseAngle;
    const b2Vec2 force(std::cos(angle) * magnitude, std::sin(angle) * magnitude);
    // The work is done per contact record, so a body that has two records gets the force and the
    // drags twice.
    for (const EffectorContact& record : GetContacts())
    {
        b2Body& body = *record.otherBody;
        // Box2D ignores forces on static and kinematic bodies. A force at the centre of mass
        // causes no spin, while one at a child's box centre also turns the body when that point
        // lies off the line of force.
        if (body.GetType() == b2_dynamicBody)
        {
            // A target above 1 set through a script acts as the collider until the next check.
            if (m_ForceTarget == kTargetBody)
                body.ApplyForceToCenter(force, true);
            else
                body.ApplyForce(force, EffectorForces::ChildBoxCentre(body, *record.otherFixture, record.otherChildIndex), true);
        }
        EffectorForces::ApplyDrags(body, m_Drag, m_AngularDrag, fixedStep);
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AreaEffector2D)
