/*
 * Decides when a contact begins whether a platform lets the other body through, and which friction
 * and restitution the contact gets. OnContactBegin tries grouping, an existing mark and a zero arc
 * first, and only then turns the world normal into the platform's frame to compare it with the two
 * arcs. Disabled contacts are kept in a set owned by the contact listener, which the grouping test
 * reads back for other contacts of the same body. The setters also refresh the contacts, while
 * CheckConsistency only clamps.
 */
#include "Runtime/Physics2D/PlatformEffector2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/GroundBodies.h"
#include "Runtime/Physics2D/Joint2DValues.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

namespace
{
void AddPlatformEffector2DRegistration(void*)
{
    AddCoreClassRegistration(&PlatformEffector2D::RegisterClassCallbacks);
}

InitCleanupRegistration gPlatformEffector2DRegistration(AddPlatformEffector2DRegistration, nullptr);

const float kPlatformEpsilon = 1.1920929e-07f;

// Without a listener there is no set to ask, and the contact counts as enabled.
bool IsMarkedDisabled(const b2Contact* contact)
{
    const ContactListener2D* listener = GetContactListener2D();
    return listener != nullptr && listener->GetDisabledContacts().Contains(contact);
}
}

float ClampPlatformArc(float degrees, float upper)
{
    if (!std::isfinite(degrees) || degrees < 0.0f)
        return 0.0f;
    return std::fmin(degrees, upper);
}

PlatformEffector2D::PlatformEffector2D(MemLabelId label, ObjectCreationMode mode)
    : Effector2D(label, mode)
    , m_SurfaceArc(180.0f)
    , m_SideArc(1.0f)
    , m_UseOneWay(true)
    , m_UseOneWayGrouping(false)
    , m_UseSideFriction(false)
    , m_UseSideBounce(false)
{
}

void PlatformEffector2D::InitializeClass()
{
    // Each pair is an older field name followed by the one Transfer uses now, so renaming a field
    // there means changing its pair here.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_OneWay", "m_UseOneWay");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_SideFriction", "m_UseSideFriction");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_SideBounce", "m_UseSideBounce");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_SideAngleVariance", "m_SideArc");
}

void PlatformEffector2D::Reset()
{
    Super::Reset();
    m_UseOneWay = true;
    m_UseOneWayGrouping = false;
    m_UseSideFriction = false;
    m_UseSideBounce = false;
    m_SurfaceArc = 180.0f;
    m_SideArc = 1.0f;
}

void PlatformEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_SurfaceArc = ClampPlatformArc(m_SurfaceArc, 360.0f);
    m_SideArc = ClampPlatformArc(m_SideArc, 180.0f);
}

void PlatformEffector2D::SetUseOneWay(bool use)          { m_UseOneWay = use; RefreshContacts(); }
void PlatformEffector2D::SetUseOneWayGrouping(bool use)  { m_UseOneWayGrouping = use; RefreshContacts(); }
void PlatformEffector2D::SetUseSideFriction(bool use)    { m_UseSideFriction = use; RefreshContacts(); }
void PlatformEffector2D::SetUseSideBounce(bool use)      { m_UseSideBounce = use; RefreshContacts(); }
void PlatformEffector2D::SetSurfaceArc(float degrees)    { m_SurfaceArc = ClampPlatformArc(degrees, 360.0f); RefreshContacts(); }
void PlatformEffector2D::SetSideArc(float degrees)       { m_SideArc = ClampPlatformArc(degrees, 180.0f); RefreshContacts(); }

void PlatformEffector2D::DisableContact(b2Contact& contact)
{
    // The mark is what lasts: Box2D enables a contact again each time it updates it, so
    // SetEnabled(false) alone would hold for one step only.
    if (ContactListener2D* listener = GetContactListener2D())
        listener->GetDisabledContacts().Mark(&contact);
    contact.SetEnabled(false);
}

bool PlatformEffector2D::IsGroupedWithDisabledContact(b2Body& otherBody) const
{
    return FindContactOfSide(GetGroundBodies(), otherBody, [this](const b2ContactEdge& edge) {
        if (!IsMarkedDisabled(edge.contact))
            return false;
        // Box2D may put the platform's fixture on either side of the contact, so both are checked.
        // A mark made for another effector's collider doesn't count.
        for (const b2Fixture* fixture : {edge.contact->GetFixtureA(), edge.contact->GetFixtureB()})
        {
            const Collider2D* collider = Box2DAdapter::GetCollider(*fixture);
            if (collider != nullptr && collider->GetUsedByEffector() && collider->GetEffector() == this)
                return true;
        }
        return false;
    });
}

void PlatformEffector2D::OnContactBegin(EffectorContact& record)
{
    b2Contact& contact = *record.contact;
    // With one-way off and both side effects on, nothing here would change the contact, so Box2D's
    // own mix stands.
    if (!m_UseOneWay && m_UseSideFriction && m_UseSideBounce)
        return;
    // Once one contact of the body with this effector is disabled, its later ones follow without a
    // look at their normals, so a body can't pass one collider and catch on the next.
    if (m_UseOneWayGrouping && IsGroupedWithDisabledContact(*record.otherBody))
        DisableContact(contact);
    if (IsMarkedDisabled(&contact))
        return;
    // At a zero arc the cosine is 1, and a normal exactly along up has ry 1, which the later test
    // would leave enabled; this disables that contact too.
    if (m_UseOneWay && m_SurfaceArc < kPlatformEpsilon)
    {
        DisableContact(contact);
        return;
    }
    b2WorldManifold world;
    if (!GetOwnWorldManifold(record, world))
        return;
    const float nx = world.normal.x;
    const float ny = world.normal.y;
    const Vector3f up = record.ownCollider->GetGameObject().QueryComponent<Transform>()->TransformVector(Vector3f(0.0f, 1.0f, 0.0f));
    // The platform's rotation, counter-clockwise from upright: up (0, 1) gives 0 and up (-1, 0)
    // gives 90 degrees. atan2 ignores the length of up.
    const float b = -std::atan2(up.x, up.y);
    const float cb = std::cos(b);
    const float sb = std::sin(b);
    // Turns the normal back by b, so that ry measures along the platform's up and rx along its
    // side. At 90 degrees the world normal (-1, 0) becomes rx 0, ry 1.
    const float rx = nx * cb + ny * sb;
    const float ry = ny * cb - nx * sb;
    const float halfArc = m_SurfaceArc * 0.5f * kDegreesToRadians2D;
    // Disabled when the normal leans from up by more than half the arc: an arc of 180 refuses ry
    // below about 0, an arc of 90 refuses ry below about 0.707.
    if (m_UseOneWay && std::cos(halfArc) > ry)
    {
        DisableContact(contact);
        return;
    }
    if (m_UseSideFriction && m_UseSideBounce)
        return;
    // The side arc is centred on the platform's left and right axes: at 1 degree, only normals
    // within half a degree of either axis count as side hits.
    const float side = std::cos(m_SideArc * 0.5f * kDegreesToRadians2D);
    const b2Fixture& a = *contact.GetFixtureA();
    const b2Fixture& bFixture = *contact.GetFixtureB();
    if (rx < -side || rx > side)
    {
        if (!m_UseSideFriction)
            contact.SetFriction(0.0f);
        if (!m_UseSideBounce)
            contact.SetRestitution(0.0f);
    }
    else
    {
        // The same mix as Box2D's default: frictions 0.4 and 0.9 give 0.6, and the larger
        // restitution wins.
        contact.SetFriction(std::sqrt(a.GetFriction() * bFixture.GetFriction()));
        contact.SetRestitution(std::max(a.GetRestitution(), bFixture.GetRestitution()));
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(PlatformEffector2D)
