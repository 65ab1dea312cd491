/*
 * Drives bodies touching a surface along it, like a conveyor belt. Each FixedUpdate walks the
 * recorded contacts and gives the other body an impulse along the contact's tangent. Friction and
 * bounce are instead written into the Box2D contacts themselves, when a contact begins and again
 * when either switch is set.
 */
#include "Runtime/Physics2D/SurfaceEffector2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

namespace
{
void AddSurfaceEffector2DRegistration(void*)
{
    AddCoreClassRegistration(&SurfaceEffector2D::RegisterClassCallbacks);
}

InitCleanupRegistration gSurfaceEffector2DRegistration(AddSurfaceEffector2DRegistration, nullptr);
}

SurfaceEffector2D::SurfaceEffector2D(MemLabelId label, ObjectCreationMode mode)
    : Effector2D(label, mode)
    , m_Random(0)
    , m_Speed(1.0f)
    , m_SpeedVariation(0.0f)
    , m_ForceScale(0.1f)
    , m_UseContactForce(false)
    , m_UseFriction(true)
    , m_UseBounce(true)
{
}

// m_Random is left alone, so its sequence runs on through a reset.
void SurfaceEffector2D::Reset()
{
    Super::Reset();
    m_Speed = 1.0f;
    m_SpeedVariation = 0.0f;
    m_ForceScale = 0.1f;
    m_UseContactForce = false;
    m_UseFriction = true;
    m_UseBounce = true;
}

// Goes through the setters so that loaded values meet the same ranges as values set by code.
void SurfaceEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    SetSpeed(m_Speed);
    SetSpeedVariation(m_SpeedVariation);
    SetForceScale(m_ForceScale);
}

void SurfaceEffector2D::SetSpeed(float speed)              { m_Speed = ClampEffectorValue(speed, -kEffectorValueLimit, kEffectorValueLimit); }
void SurfaceEffector2D::SetSpeedVariation(float variation) { m_SpeedVariation = ClampEffectorValue(variation, -kEffectorValueLimit, kEffectorValueLimit); }
void SurfaceEffector2D::SetForceScale(float scale)         { m_ForceScale = ClampEffectorValue(scale, 0.0f, 1.0f); }

void SurfaceEffector2D::SetUseFriction(bool use)
{
    m_UseFriction = use;
    ApplyFrictionAndBounce();
}

void SurfaceEffector2D::SetUseBounce(bool use)
{
    m_UseBounce = use;
    ApplyFrictionAndBounce();
}

void SurfaceEffector2D::ApplyFrictionAndBounce()
{
    for (const EffectorContact& record : GetContacts())
    {
        b2Contact& contact = *record.contact;
        const b2Fixture& a = *contact.GetFixtureA();
        const b2Fixture& b = *contact.GetFixtureB();
        contact.SetFriction(m_UseFriction ? std::sqrt(a.GetFriction() * b.GetFriction()) : 0.0f);
        contact.SetRestitution(m_UseBounce ? std::max(a.GetRestitution(), b.GetRestitution()) : 0.0f);
    }
}

// A new contact already holds the mixed values, so only a switched-off property needs writing.
void SurfaceEffector2D::OnContactBegin(EffectorContact& record)
{
    if (!m_UseFriction)
        record.contact->SetFriction(0.0f);
    if (!m_UseBounce)
        record.contact->SetRestitution(0.0f);
}

void SurfaceEffector2D::FixedUpdate(float)
{
    for (const EffectorContact& record : GetContacts())
    {
        // The generator advances once per recorded contact, a contact without points included.
        const float speed = m_Speed + m_Random.GetFloat() * m_SpeedVariation;
        b2WorldManifold world;
        if (!GetOwnWorldManifold(record, world))
            continue;
        const b2Vec2 n = world.normal;
        // The normal turned a quarter clockwise: (0, 1) gives (1, 0), so a positive speed pushes
        // right on top of a floor with that normal.
        const b2Vec2 t(n.y, -n.x);
        b2Body& body = *record.otherBody;
        // Scaling by mass makes the velocity change independent of it. At rest, with speed 1,
        // scale 0.1 and mass 2, the impulse is 0.2 and the body gains 0.1.
        const float k = body.GetMass() * m_ForceScale;
        const b2Vec2 v = body.GetLinearVelocity();
        const b2Vec2 impulse((t.x * speed - v.x * t.x) * k, (t.y * speed - v.y * t.y) * k);
        // An impulse at the contact point can also spin the body, while one at the centre of mass
        // cannot.
        const b2Vec2 point = m_UseContactForce ? world.points[0] : body.GetWorldCenter();
        if (body.GetType() == b2_dynamicBody)
            body.ApplyLinearImpulse(impulse, point, true);
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(SurfaceEffector2D)
