/*
 * Routes Box2D contact events to the effectors of the colliders involved and lets an effector's
 * collider mask decide which pairs collide. ContactBegin, ContactPreSolve and ContactEnd look at
 * both fixtures, since either side or both may have an effector, and describe the contact from
 * that side's view. Effectors that track contacts hold raw contact pointers from begin to end, so
 * each record must be removed when its contact ends. Changes to the mask go through
 * RefreshContacts, which has existing contacts filtered again.
 */
#include "Runtime/Physics2D/Effector2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

namespace
{
void AddEffector2DRegistration(void*)
{
    AddCoreClassRegistration(&Effector2D::RegisterClassCallbacks);
}

InitCleanupRegistration gEffector2DRegistration(AddEffector2DRegistration, nullptr);

// The effector of the side's collider when the collider is used by it.
Effector2D* UsingEffector(const b2Fixture& fixture)
{
    const Collider2D* collider = Box2DAdapter::GetCollider(fixture);
    // No collider, a cleared flag and a missing effector all come out as null, so callers need one
    // test.
    return collider != nullptr && collider->GetUsedByEffector() ? collider->GetEffector() : nullptr;
}

// The own fixture must have a collider, since ownCollider is dereferenced unchecked. Both callers
// ensure this by first getting a non-null effector from the same side.
EffectorContact MakeContact(b2Contact& contact, bool sideA)
{
    b2Fixture* own = sideA ? contact.GetFixtureA() : contact.GetFixtureB();
    b2Fixture* other = sideA ? contact.GetFixtureB() : contact.GetFixtureA();
    EffectorContact record;
    record.ownCollider = Box2DAdapter::GetCollider(*own);
    record.otherCollider = Box2DAdapter::GetCollider(*other);
    record.ownBody = record.ownCollider->GetBody();
    // The other fixture may belong to no collider; its body is then taken from the fixture itself.
    record.otherBody = record.otherCollider != nullptr ? record.otherCollider->GetBody() : other->GetBody();
    record.ownFixture = own;
    record.ownChildIndex = sideA ? contact.GetChildIndexA() : contact.GetChildIndexB();
    record.otherFixture = other;
    record.otherChildIndex = sideA ? contact.GetChildIndexB() : contact.GetChildIndexA();
    record.contact = &contact;
    record.ownSideIsA = sideA;
    return record;
}

void RemoveRecord(Effector2D::ContactList& list, const b2Contact* contact)
{
    // Removes one record at most, and no match is fine. If both sides use the same effector,
    // ContactBegin has stored two records for the contact, and ContactEnd calls this once for each
    // side.
    const auto found = std::find_if(list.begin(), list.end(), [contact](const EffectorContact& c) { return c.contact == contact; });
    if (found != list.end())
        list.erase(found);
}
}

float ClampEffectorValue(float value, float lower, float upper)
{
    // Without this, fmax would ignore the NaN and return the lower limit. With [-10, 10] a NaN
    // gives 0, not -10; with [1, 5] it gives 1.
    if (std::isnan(value))
        value = 0.0f;
    return std::fmin(std::fmax(value, lower), upper);
}

Effector2D::Effector2D(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Behaviour(label, mode)
    , m_Contacts(kMemPhysics2D)
    , m_ManagerLink(this)
    , m_ColliderMask(0xFFFFFFFFu)
    , m_UseColliderMask(true)
{
}

void Effector2D::Reset()
{
    Super::Reset();
    m_UseColliderMask = true;
    m_ColliderMask.m_Bits = 0xFFFFFFFFu;
}

void Effector2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Apart from the default mode, either bit is enough, whatever other bits are set.
    if (mode == kDefaultAwakeFromLoad || (mode & (4 | 16)) != 0)
        RefreshContacts();
}

void Effector2D::MainThreadCleanup()
{
    // Unlinked before the base cleanup, so the manager's list does not keep an effector that is
    // being torn down.
    m_ManagerLink.RemoveFromList();
    Super::MainThreadCleanup();
}

void Effector2D::AddToManager()
{
    if (!TracksContacts())
        return;
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->AddEffector(*this);
}

void Effector2D::RemoveFromManager()
{
    // The same test as in AddToManager, so TracksContacts must give one steady answer for an
    // object; if it turned false in between, the effector would stay in the list.
    if (!TracksContacts())
        return;
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->RemoveEffector(*this);
}

void Effector2D::SetUseColliderMask(bool use)
{
    m_UseColliderMask = use;
    RefreshContacts();
}

void Effector2D::SetColliderMask(uint32_t mask)
{
    // Stored before the refresh, because the new filtering reads this field.
    m_ColliderMask.m_Bits = mask;
    RefreshContacts();
}

void Effector2D::RefreshContacts()
{
    if (!GetEnabled() || GetGameObjectPtr() == nullptr)
        return;
    dynamic_array<Tolva::Component*> colliders(kMemTempAlloc);
    GetComponentsOfClass(GetGameObject(), Collider2D::GetClassIDStatic(), colliders);
    for (Tolva::Component* component : colliders)
    {
        Collider2D& collider = *static_cast<Collider2D*>(component);
        // A collider without shapes has no fixtures and so no contacts to filter.
        if (collider.GetEnabled() && collider.GetUsedByEffector() && collider.GetShapeCount() > 0)
            collider.RecalculateContacts();
    }
    // Box2D leaves sleeping bodies out of the solver, so a resting body would not feel the changed
    // settings until something else woke it.
    WakeContactBodies();
}

void Effector2D::WakeContactBodies()
{
    for (const EffectorContact& record : m_Contacts)
        if (record.otherBody != nullptr && !record.otherBody->IsAwake())
            record.otherBody->SetAwake(true);
}

void Effector2D::ContactBegin(b2Contact& contact)
{
    for (bool sideA : {true, false})
    {
        Effector2D* effector = UsingEffector(sideA ? *contact.GetFixtureA() : *contact.GetFixtureB());
        if (effector == nullptr)
            continue;
        EffectorContact record = MakeContact(contact, sideA);
        // Recorded even while the effector is disabled, so the list is already complete when it is
        // enabled. The list takes its copy before the callback, so what OnContactBegin changes in
        // the record is not kept.
        if (effector->TracksContacts())
            effector->m_Contacts.push_back(record);
        if (effector->GetEnabled())
            effector->OnContactBegin(record);
    }
}

void Effector2D::ContactPreSolve(b2Contact& contact)
{
    for (bool sideA : {true, false})
    {
        Effector2D* effector = UsingEffector(sideA ? *contact.GetFixtureA() : *contact.GetFixtureB());
        if (effector == nullptr || !effector->GetEnabled())
            continue;
        // Made afresh for each call and not stored, so this also works for effectors that do not
        // track contacts.
        EffectorContact record = MakeContact(contact, sideA);
        effector->OnContactPreSolve(record);
    }
}

void Effector2D::ContactEnd(b2Contact& contact)
{
    for (const b2Fixture* fixture : {contact.GetFixtureA(), contact.GetFixtureB()})
    {
        const Collider2D* collider = Box2DAdapter::GetCollider(*fixture);
        // The "used by effector" flag is not asked here: it may have been cleared since the
        // contact began, and the record would then stay behind with a pointer to an ended contact.
        if (collider != nullptr && collider->GetEffector() != nullptr)
            RemoveRecord(collider->GetEffector()->m_Contacts, &contact);
    }
}

// Tests one direction only, the mask of a's effector against the layer of b; MaskDecidesCollision
// calls it both ways round. A collider not used by an effector has no objection.
bool Effector2D::PassesColliderMask(const Collider2D& a, const Collider2D& b)
{
    if (!a.GetUsedByEffector())
        return true;
    const Effector2D* effector = a.GetEffector();
    if (effector == nullptr || effector->RejectsAllColliders())
        return false;
    const int layer = b.GetGameObject().GetLayer();
    // The range test comes first because a shift by a negative count or by 32 and more is
    // undefined. With mask 5 (layers 0 and 2), layer 2 gives 5 & 4 and passes, layer 1 gives 5 & 2
    // = 0 and is refused.
    if (layer < 0 || layer > 31 || (effector->m_ColliderMask.m_Bits & (1u << layer)) == 0)
        return false;
    const b2Body* body = b.GetBody();
    // A static body is refused even when its layer is in the mask; a collider without a body
    // passes.
    return body == nullptr || body->GetType() != b2_staticBody;
}

bool Effector2D::MaskDecidesCollision(const Collider2D& a, const Collider2D& b, bool& collide)
{
    const auto usesMask = [](const Collider2D& c) { return c.GetUsedByEffector() && c.GetEffector() != nullptr && c.GetEffector()->m_UseColliderMask; };
    // One side with its mask in use is enough to take the decision. On false, collide is not
    // written and the caller needs another rule.
    if (!usesMask(a) && !usesMask(b))
        return false;
    collide = a.GetEnabled() && b.GetEnabled() && PassesColliderMask(a, b) && PassesColliderMask(b, a);
    return true;
}

bool Effector2D::GetOwnWorldManifold(const EffectorContact& contact, b2WorldManifold& world)
{
    const b2Manifold* manifold = contact.contact->GetManifold();
    // Initialize fills in nothing for a manifold without points, so world would hold no usable
    // normal.
    if (manifold->pointCount == 0)
        return false;
    const b2Fixture& a = *contact.contact->GetFixtureA();
    const b2Fixture& b = *contact.contact->GetFixtureB();
    world.Initialize(manifold, a.GetBody()->GetTransform(), a.GetShape()->m_radius, b.GetBody()->GetTransform(), b.GetShape()->m_radius);
    // Box2D's normal points from fixture A to fixture B. For an effector on side B it is reversed,
    // (0, 1) becoming (0, -1); the points need no change.
    if (!contact.ownSideIsA)
        world.normal = -world.normal;
    return true;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Effector2D)
