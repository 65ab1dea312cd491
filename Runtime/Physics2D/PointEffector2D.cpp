/*
 * Pushes or pulls the bodies in the effector's recorded contacts at every fixed step. FixedUpdate
 * picks one magnitude for the step, then for each record finds a source and a target point, turns
 * the gap between them into a direction and a falloff, and applies the force and the drags.
 * CheckConsistency passes the float fields back through their own setters, so both routes share
 * one set of ranges, while the three selection bytes are range-checked only there.
 */
#include "Runtime/Physics2D/PointEffector2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/EffectorForces.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>

namespace
{
void AddPointEffector2DRegistration(void*)
{
    AddCoreClassRegistration(&PointEffector2D::RegisterClassCallbacks);
}

InitCleanupRegistration gPointEffector2DRegistration(AddPointEffector2DRegistration, nullptr);

const float kMinimumDistance = 1.1920929e-07f;
}

PointEffector2D::PointEffector2D(MemLabelId label, ObjectCreationMode mode)
    : Effector2D(label, mode)
    , m_Random(0)
    , m_ForceMagnitude(-10.0f)
    , m_ForceVariation(0.0f)
    , m_DistanceScale(1.0f)
    , m_Drag(0.0f)
    , m_AngularDrag(0.0f)
    , m_ForceSource(kSelectBody)
    , m_ForceTarget(kSelectBody)
    , m_ForceMode(kConstant)
{
}

// Repeats the constructor's defaults, so the two have to change together. m_Random isn't reseeded;
// its sequence goes on.
void PointEffector2D::Reset()
{
    Super::Reset();
    m_ForceMagnitude = -10.0f;
    m_ForceVariation = 0.0f;
    m_DistanceScale = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.0f;
    m_ForceSource = kSelectBody;
    m_ForceTarget = kSelectBody;
    m_ForceMode = kConstant;
}

void PointEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    SetForceMagnitude(m_ForceMagnitude);
    SetForceVariation(m_ForceVariation);
    SetDistanceScale(m_DistanceScale);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    // The fields are unsigned bytes, so one upper test is enough: a source set to -1 is stored as
    // 255 and becomes 0 here.
    if (m_ForceSource > kSelectCollider)
        m_ForceSource = kSelectBody;
    if (m_ForceTarget > kSelectCollider)
        m_ForceTarget = kSelectBody;
    if (m_ForceMode > kInverseSquared)
        m_ForceMode = kInverseSquared;
}

// These setters need no contact refresh, because FixedUpdate reads the fields anew at each step.
void PointEffector2D::SetForceMagnitude(float magnitude) { m_ForceMagnitude = ClampEffectorValue(magnitude, -kEffectorValueLimit, kEffectorValueLimit); }
void PointEffector2D::SetForceVariation(float variation) { m_ForceVariation = ClampEffectorValue(variation, -kEffectorValueLimit, kEffectorValueLimit); }
void PointEffector2D::SetDistanceScale(float scale)      { m_DistanceScale = ClampEffectorValue(scale, 0.0001f, kEffectorValueLimit); }
void PointEffector2D::SetDrag(float drag)                { m_Drag = ClampEffectorValue(drag, 0.0f, kEffectorValueLimit); }
void PointEffector2D::SetAngularDrag(float drag)         { m_AngularDrag = ClampEffectorValue(drag, 0.0f, kEffectorValueLimit); }

void PointEffector2D::FixedUpdate(float fixedStep)
{
    // Drawn before the loop, so all contacts of one step share the same magnitude, and drawn even
    // when there are none.
    const float magnitude = m_ForceMagnitude + m_Random.GetFloat() * m_ForceVariation;
    for (const EffectorContact& record : GetContacts())
    {
        const b2Body& own = *record.ownBody;
        b2Body& other = *record.otherBody;
        b2Vec2 source;
        if (m_ForceSource != kSelectBody)
            source = EffectorForces::ChildBoxCentre(own, *record.ownFixture, record.ownChildIndex);
        else if (own.GetType() != b2_staticBody)
            source = own.GetPosition();
        else
        {
            // For a static body the source is the position of the collider's own game object, not
            // the body's origin.
            const Vector3f p = record.ownCollider->GetGameObject().QueryComponent<Transform>()->GetPosition();
            source.Set(p.x, p.y);
        }
        const b2Vec2 target = m_ForceTarget != kSelectBody ? EffectorForces::ChildBoxCentre(other, *record.otherFixture, record.otherChildIndex)
                                                           : other.GetWorldCenter();
        b2Vec2 direction = target - source;
        float distance = direction.Length();
        // Avoids dividing by zero when the points coincide. The direction then stays shorter than
        // the minimum distance, which leaves almost no force.
        if (distance >= kMinimumDistance)
            direction.Set(direction.x / distance, direction.y / distance);
        else
            distance = 0.0f;
        const float scaled = m_DistanceScale * distance;
        // The floor of 1 keeps the force from growing beyond the magnitude close to the source.
        // With magnitude -10 and scale 1, distance 4 gives -2.5 in linear mode and -0.625 in
        // squared mode, while distance 0.5 gives -10 in both.
        const float factor = scaled > 1.0f ? scaled : 1.0f;
        // A mode above 2, set through a script, falls off as the squared distance, as the next
        // check would make it.
        const float size = m_ForceMode == kConstant ? magnitude : m_ForceMode == kInverseLinear ? magnitude / factor : magnitude / (factor * factor);
        // The force acts at the target point, so a collider centre away from the centre of mass
        // also turns the body. The last argument wakes a sleeping body.
        if (other.GetType() == b2_dynamicBody)
            other.ApplyForce(size * direction, target, true);
        EffectorForces::ApplyDrags(other, m_Drag, m_AngularDrag, fixedStep);
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(PointEffector2D)
