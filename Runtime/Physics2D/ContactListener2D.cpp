/*
 * Turns Box2D's contact callbacks into enter, stay and exit messages for scripts. Fixture contacts
 * between the same two colliders share one record in a hash table, which counts the touches and
 * carries a state. BeginContact, PreSolve and EndContact update these records during the world
 * step; ReportContacts then copies what is due into a report list and delivers it. Scripts run
 * during delivery and may remove colliders, so reports can be cancelled while they are being
 * walked. A second index lists records by collider and rigid body ID, and must change whenever a
 * record is added, erased or given other bodies.
 */
#include "Runtime/Physics2D/ContactListener2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/GroundBodies.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Profiler/Profiler.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

namespace
{
const ProfilerInformation gBeginMarker("Physics2D.ContactBeginAcquire", kProfilerPhysics);
const ProfilerInformation gEndMarker("Physics2D.ContactEndAcquire", kProfilerPhysics);
const ProfilerInformation gPreSolveMarker("Physics2D.ContactPreSolveAcquire", kProfilerPhysics);
const ProfilerInformation gReportingMarker("Physics2D.ContactReporting", kProfilerPhysics);
const ProfilerInformation gTriggersMarker("Physics2D.ContactReportTriggers", kProfilerPhysics);
const ProfilerInformation gCollisionsMarker("Physics2D.ContactReportCollisions", kProfilerPhysics);

// Colliders without a rigid body, or whose rigid body has no Box2D body, are taken to rest on the
// ground body. That too may be null, which VelocityAt reads as standing still.
b2Body* BodyOf(const Rigidbody2D* rigidbody)
{
    b2Body* body = rigidbody != nullptr ? rigidbody->GetBody() : nullptr;
    return body != nullptr ? body : GetGroundBody();
}

// The effector hooks look at colliders an effector uses (begin, pre-solve) or that carry one (end).
bool UsedByEffector(const Collider2D* collider)
{
    return collider != nullptr && collider->GetUsedByEffector();
}

bool HasEffector(const Collider2D* collider)
{
    return collider != nullptr && collider->HasEffector();
}

// A trigger pair is always recorded, a collision pair while a script of either side listens.
bool Recorded(const Collider2D& a, const Collider2D& b, bool trigger)
{
    return trigger || a.HasCollisionListener() || b.HasCollisionListener();
}

// A disabled contact can still overlap, so both flags are needed before the touch queries count
// it.
bool IsLiveTouch(const b2Contact& contact)
{
    return contact.IsTouching() && contact.IsEnabled();
}

// A rigid body that exists and is not asleep (one without a Box2D body is not asleep); read for
// every touching pair of every step, so without a call into the rigid body.
bool NotAsleep(const Rigidbody2D* rigidbody)
{
    if (rigidbody == nullptr)
        return false;
    const b2Body* body = rigidbody->GetBody();
    return body == nullptr || body->IsAwake();
}

// Adds the spin at the point to the linear velocity: turning at 2 radians per second, a point 1 to
// the right of the centre gains (0, 2).
b2Vec2 VelocityAt(const b2Body* body, const b2Vec2& point)
{
    if (body == nullptr)
        return b2Vec2(0.0f, 0.0f);
    const b2Vec2 r = point - body->GetWorldCenter();
    const float w = body->GetAngularVelocity();
    return body->GetLinearVelocity() + b2Vec2(-w * r.y, w * r.x);
}
}

ContactListener2D::ContactListener2D()
{
    // The hash table needs two reserved keys before it is used, one for empty buckets and one for
    // erased ones. MakeKey puts the lower ID first, so it cannot produce (0, -1), and (0, 0) would
    // take two IDs of zero.
    m_Table.set_empty_key(Key(0, 0));
    m_Table.set_deleted_key(Key(0, -1));
}

ContactListener2D::Key ContactListener2D::MakeKey(const Collider2D& a, const Collider2D& b)
{
    const int i = a.GetInstanceID();
    const int j = b.GetInstanceID();
    return i <= j ? Key(i, j) : Key(j, i);
}

// Starts a record for a new touch, or adds to the one the two colliders already have. The effector
// hook comes first, so it runs for pairs that get no record too.
void ContactListener2D::BeginContact(b2Contact* contact)
{
    ProfilerAutoSample sample(&gBeginMarker);
    Collider2D* a = Box2DAdapter::GetCollider(*contact->GetFixtureA());
    Collider2D* b = Box2DAdapter::GetCollider(*contact->GetFixtureB());
    if (UsedByEffector(a) || UsedByEffector(b))
        Effector2D::ContactBegin(*contact);
    if (a == nullptr || b == nullptr)
        return;
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    const Key key = MakeKey(*a, *b);
    const auto found = m_Table.find(key);
    // An existing record is updated even if its listeners are gone, because its count must match
    // the EndContact calls to come.
    if (found == m_Table.end() && !Recorded(*a, *b, trigger))
        return;
    Entry& entry = found != m_Table.end() ? found->second : Acquire(key);
    Contact2D& record = entry.record;
    record.enabled = contact->IsEnabled();
    // Another pair of fixtures of the same colliders has met. Three such touches leave a count of
    // 3, and the pair parts at the third end.
    if (record.state == kContactEnter || record.state == kContactStay)
    {
        ++record.beginCount;
        return;
    }
    // A collider being rebuilt loses its Box2D contacts and gets new ones. Its record goes on as a
    // stay with its reported flag kept, so scripts see no second enter.
    const bool continuing = record.state == kContactRecreating;
    SetRigidbodies(key, entry, a->GetAttachedRigidbody(false), b->GetAttachedRigidbody(false));
    // The record's A is fixture A's collider in this first contact, not necessarily the lower ID.
    // A later contact of the pair may have them the other way round, which ReadManifold corrects.
    record.colliderA = a;
    record.colliderB = b;
    record.beginCount = 1;
    record.flipped = false;
    record.isTrigger = trigger;
    // PreSolve fills in the points and the velocity before the step ends; a trigger pair keeps
    // these zeros.
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0.0f, 0.0f);
    if (!continuing)
        record.reported = false;
    record.state = continuing ? kContactStay : kContactEnter;
}

// Sets a and b even when it returns null, since EndContact needs them for the effector hook
// whether or not a record exists.
Contact2D* ContactListener2D::FindRecord(const b2Contact& contact, const Collider2D*& a, const Collider2D*& b) const
{
    a = Box2DAdapter::GetCollider(*contact.GetFixtureA());
    b = Box2DAdapter::GetCollider(*contact.GetFixtureB());
    if (a == nullptr || b == nullptr)
        return nullptr;
    const auto found = m_Table.find(MakeKey(*a, *b));
    return found != m_Table.end() ? &found->second.record : nullptr;
}

void ContactListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    ProfilerAutoSample sample(&gPreSolveMarker);
    // Called for every touching pair of every step: a pair of colliders no effector uses and no
    // script listens to, whose contact no script disabled, is left as it is without reading them.
    if (!Box2DAdapter::HasPreSolveMark(*contact->GetFixtureA()) && !Box2DAdapter::HasPreSolveMark(*contact->GetFixtureB()) &&
        !m_Disabled.Contains(contact))
        return;
    const Collider2D* a = Box2DAdapter::GetCollider(*contact->GetFixtureA());
    const Collider2D* b = Box2DAdapter::GetCollider(*contact->GetFixtureB());
    // Box2D enables a contact again whenever it updates it, so a disabling by script has to be
    // repeated here. It also takes precedence over the effector.
    if (m_Disabled.Contains(contact))
        contact->SetEnabled(false);
    else if (UsedByEffector(a) || UsedByEffector(b))
        Effector2D::ContactPreSolve(*contact);
    // Sensors have no pre-solve: a pair here is recorded only while a side listens.
    if (a == nullptr || b == nullptr || !(a->HasCollisionListener() || b->HasCollisionListener()))
        return;
    const auto found = m_Table.find(MakeKey(*a, *b));
    if (found == m_Table.end())
        return;
    Contact2D& record = found->second.record;
    // Read after the branches above, so the record shows the outcome of a script's disabling or of
    // the effector.
    record.enabled = contact->IsEnabled();
    if (record.state != kContactEnter && record.state != kContactStay && record.state != kContactRecreating)
        return;
    ReadManifold(record, *contact, a);
}

// Fills the geometry and relative velocity of a record from the contact's current manifold. Where
// a pair has several contacts, the last one read is what scripts see.
void ContactListener2D::ReadManifold(Contact2D& record, const b2Contact& contact, const Collider2D* a)
{
    const b2Fixture* fixtureA = contact.GetFixtureA();
    const b2Fixture* fixtureB = contact.GetFixtureB();
    record.pointCount = contact.GetManifold()->pointCount;
    b2WorldManifold manifold;
    // Box2D keeps the manifold in body-local coordinates; the transforms and shape radii bring it
    // into world space.
    manifold.Initialize(contact.GetManifold(), fixtureA->GetBody()->GetTransform(), fixtureA->GetShape()->m_radius,
                        fixtureB->GetBody()->GetTransform(), fixtureB->GetShape()->m_radius);
    // The record's A is the contact's A only when the instance IDs say so; the normal and the
    // points always follow the record's colliders.
    const bool swapped = record.colliderA != a;
    const float sign = swapped ? -1.0f : 1.0f;
    record.normal = Vector2f(manifold.normal.x * sign, manifold.normal.y * sign);
    // Both slots are copied whatever the count is, so readers must go by pointCount.
    for (int i = 0; i < 2; ++i)
    {
        record.points[i] = Vector2f(manifold.points[i].x, manifold.points[i].y);
        record.separations[i] = manifold.separations[i];
    }
    const b2Vec2 p = manifold.points[0];
    // This is B's velocity as seen from A at the first point: B falling at 3 onto resting ground
    // gives (0, -3). It needs no sign, because the bodies come from the record and not from the
    // contact.
    const b2Vec2 v = VelocityAt(BodyOf(record.rigidbodyB), p) - VelocityAt(BodyOf(record.rigidbodyA), p);
    record.relativeVelocity = Vector2f(v.x, v.y);
}

// Takes one touch off the record and, at the last one, chooses what ReportContacts will send.
void ContactListener2D::EndContact(b2Contact* contact)
{
    ProfilerAutoSample sample(&gEndMarker);
    const Collider2D* a;
    const Collider2D* b;
    Contact2D* found = FindRecord(*contact, a, b);
    if (HasEffector(a) || HasEffector(b))
        Effector2D::ContactEnd(*contact);
    // The contact may be freed and its address used again, so a disabling must not outlive the
    // touch.
    m_Disabled.Forget(contact);
    contact->SetEnabled(true);
    if (found == nullptr)
        return;
    Contact2D& record = *found;
    // With two fixture pairs touching, the first end brings the count to 1 and scripts hear
    // nothing yet.
    if (--record.beginCount > 0)
        return;
    record.beginCount = 0;
    const bool live = a->IsActive() && b->IsActive() && a->GetEnabled() && b->GetEnabled();
    // A pair with a disabled or inactive collider ends without an exit message. Otherwise a pair
    // whose enter was already reported owes an exit, and one that came and went between two
    // reports owes both. A record being recreated keeps its state and waits for a new
    // BeginContact.
    if (!live)
        record.state = kContactNone;
    else if (record.state != kContactNone && record.state != kContactRecreating)
        record.state = record.reported ? kContactExit : kContactEnterExit;
}

// Works in two passes: the table is first turned into a list of copies, then the list is
// delivered. Scripts called in the second pass can change the table freely, since no iterator into
// it is held by then.
void ContactListener2D::ReportContacts()
{
    ProfilerAutoSample sample(&gReportingMarker);
    ClearReports();
    for (auto it = m_Table.begin(); it != m_Table.end();)
    {
        Contact2D& record = it->second.record;
        // No new touch arrived since the rebuild, so the pair has really parted.
        if (record.state == kContactRecreating)
            record.state = kContactExit;
        // Nobody listens any longer: the record goes unreported.
        if (record.state != kContactNone && !Recorded(*record.colliderA, *record.colliderB, record.isTrigger))
            record.state = kContactNone;
        switch (record.state)
        {
        case kContactEnterExit:
            // A touch that began and ended since the last report becomes two reports, enter before
            // exit.
            m_Reports.push_back(record);
            m_Reports.back().state = kContactEnter;
            m_Reports.push_back(record);
            m_Reports.back().state = kContactExit;
            // Erasing marks the bucket as deleted and moves nothing, so the iterator can still be
            // advanced after the switch.
            Erase(it);
            break;
        case kContactExit:
            m_Reports.push_back(record);
            Erase(it);
            break;
        case kContactNone:
            Erase(it);
            break;
        case kContactEnter:
            record.reported = true;
            // The copy is taken while the state is still enter; the record itself then moves on to
            // stay for the next report.
            m_Reports.push_back(record);
            record.state = kContactStay;
            break;
        default:
        {
            // A record carried through a rebuild may arrive here without having been reported.
            // Setting the flag makes its end an exit rather than an enter and exit. Stays are sent
            // while at least one rigid body is awake, so a pair at rest falls silent but keeps its
            // record.
            record.reported = true;
            if (NotAsleep(record.rigidbodyA) || NotAsleep(record.rigidbodyB))
                m_Reports.push_back(record);
            break;
        }
        }
        ++it;
    }
    // Delivery may cancel later reports (a collider rebuilt or gone): walk by index.
    for (size_t i = 0; i < m_Reports.size(); ++i)
    {
        if (m_Reports[i].state == kContactNone || m_Reports[i].state == kContactRecreating)
            continue;
        // Deliver changes flipped and hands out the address of this copy, while cancellation
        // writes to the list entry. Keeping them apart leaves the message data intact if the entry
        // is cancelled midway.
        Contact2D report = m_Reports[i];
        Deliver(report, i);
    }
    // An empty list also lets CancelPending return at once outside delivery.
    ClearReports();
}

void ContactListener2D::ClearReports()
{
    m_Reports.clear();
    m_ReportsByObject.clear();
    m_ReportsIndexed = false;
}

// Sends one report to up to four receivers: A's rigid body and collider, then B's. The index is
// that of the list entry, whose state tells whether the report was cancelled on the way.
void ContactListener2D::Deliver(Contact2D& report, size_t index)
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const bool changeStops = settings != nullptr && settings->GetChangeStopsCallbacks();
    const bool trigger = report.isTrigger;
    ProfilerAutoSample sample(trigger ? &gTriggersMarker : &gCollisionsMarker);
    const MessageIdentifier* message;
    if (trigger)
        message = report.state == kContactEnter ? &kTriggerEnter2D : report.state == kContactExit ? &kTriggerExit2D : &kTriggerStay2D;
    else
        message = report.state == kContactEnter ? &kCollisionEnter2D : report.state == kContactExit ? &kCollisionExit2D : &kCollisionStay2D;

    Tolva::Component* receivers[4] = {report.rigidbodyA, report.colliderA, report.rigidbodyB, report.colliderB};
    // A collider on its rigid body's own game object is left out, or that object would be sent the
    // same message twice.
    if (report.rigidbodyA != nullptr && report.rigidbodyA->GetGameObjectPtr() == report.colliderA->GetGameObjectPtr())
        receivers[1] = nullptr;
    if (report.rigidbodyB != nullptr && report.rigidbodyB->GetGameObjectPtr() == report.colliderB->GetGameObjectPtr())
        receivers[3] = nullptr;
    for (int i = 0; i < 4; ++i)
    {
        if (receivers[i] == nullptr)
            continue;
        const bool sideA = i < 2;
        MessageData data;
        if (trigger)
            data.SetPointer(sideA ? report.colliderB : report.colliderA, Collider2D::GetClassIDStatic());
        else
        {
            // CreateCollision2D reads this flag to pick the far side: A's receivers are shown B,
            // with the normal and velocity negated.
            report.flipped = sideA;
            data.SetPointer(&report, kCollision2DParameter);
        }
        receivers[i]->SendMessageAny(*message, data);
        // An earlier receiver disabled, rebuilt or destroyed a collider or rigid body of the pair.
        const Contact2DState now = m_Reports[index].state;
        // Without the setting, the remaining receivers still get the message after a change; with
        // it, delivery of this report stops here.
        if (changeStops && (now == kContactNone || now == kContactRecreating))
            return;
    }
}

// Builds a sorted list of address and report index, with up to four entries for a report. It stays
// valid through delivery because reports are not added or moved then, just changed in state.
void ContactListener2D::IndexReports()
{
    m_ReportsByObject.clear();
    m_ReportsByObject.reserve(m_Reports.size() * 4);
    for (size_t i = 0; i < m_Reports.size(); ++i)
    {
        const Contact2D& report = m_Reports[i];
        for (const void* named : {static_cast<const void*>(report.colliderA), static_cast<const void*>(report.colliderB),
                                  static_cast<const void*>(report.rigidbodyA), static_cast<const void*>(report.rigidbodyB)})
            if (named != nullptr)
                m_ReportsByObject.emplace_back(reinterpret_cast<uintptr_t>(named), uint32_t(i));
    }
    std::sort(m_ReportsByObject.begin(), m_ReportsByObject.end());
    m_ReportsIndexed = true;
}

// Expects one of the two arguments to be non-null and cancels the pending reports that name it.
// The index is built at the first cancellation, so a delivery without any does not pay for
// sorting.
void ContactListener2D::CancelPending(const Collider2D* collider, const Rigidbody2D* body)
{
    if (m_Reports.empty())
        return;
    if (!m_ReportsIndexed)
        IndexReports();
    const uintptr_t named = collider != nullptr ? reinterpret_cast<uintptr_t>(collider) : reinterpret_cast<uintptr_t>(body);
    // Index 0 is the lowest, so the search lands on the object's first entry, and its others
    // follow directly.
    const auto first = std::lower_bound(m_ReportsByObject.begin(), m_ReportsByObject.end(), std::make_pair(named, uint32_t(0)));
    for (auto it = first; it != m_ReportsByObject.end() && it->first == named; ++it)
        m_Reports[it->second].state = kContactNone;
}

// Finds or creates the record of a key. Growing the table may move entries, so the lists under
// m_Listed hold keys, not pointers, and callers must not keep the reference across another
// insertion.
ContactListener2D::Entry& ContactListener2D::Acquire(const Key& key)
{
    const size_t before = m_Table.size();
    Entry& entry = m_Table[key];
    // A grown table means the key was new. Just the collider slots are linked here; SetRigidbodies
    // links the other two.
    if (m_Table.size() != before)
    {
        Link(key, entry, 0, key.first);
        Link(key, entry, 1, key.second);
    }
    return entry;
}

// Both old bodies are unlinked before either new one is linked, because Link compares with the
// earlier slots and would otherwise find a stale ID there.
void ContactListener2D::SetRigidbodies(const Key& key, Entry& entry, Rigidbody2D* a, Rigidbody2D* b)
{
    Unlink(entry, 2);
    Unlink(entry, 3);
    entry.record.rigidbodyA = a;
    entry.record.rigidbodyB = b;
    Link(key, entry, 2, a != nullptr ? a->GetInstanceID() : 0);
    Link(key, entry, 3, b != nullptr ? b->GetInstanceID() : 0);
}

// Lists the entry under an ID and remembers its place in that list, so Unlink needs no search.
// Slots 0 and 1 are the colliders, 2 and 3 the rigid bodies; a slot holding 0 is not listed.
void ContactListener2D::Link(const Key& key, Entry& entry, int owner, int id)
{
    entry.owners[owner] = 0;
    // An ID already held by an earlier slot is not listed again. When both colliders belong to one
    // rigid body, slot 2 lists it and slot 3 stays 0, so the entry is met once under that ID.
    if (id == 0 || std::find(entry.owners, entry.owners + owner, id) != entry.owners + owner)
        return;
    std::vector<Listed>& listed = m_Listed[id];
    entry.owners[owner] = id;
    entry.places[owner] = uint32_t(listed.size());
    listed.push_back(Listed{key, owner});
}

void ContactListener2D::Unlink(Entry& entry, int owner)
{
    const int id = entry.owners[owner];
    if (id == 0)
        return;
    entry.owners[owner] = 0;
    const auto found = m_Listed.find(id);
    std::vector<Listed>& listed = found->second;
    const uint32_t place = entry.places[owner];
    // The last item fills the gap: removing place 0 of three moves item 2 there, and the entry it
    // belongs to must learn its new place. That entry is found by key, so it must still be in the
    // table.
    if (place + 1 != listed.size())
    {
        const Listed moved = listed.back();
        listed[place] = moved;
        m_Table.find(moved.key)->second.places[moved.owner] = place;
    }
    listed.pop_back();
    // Dropping empty lists keeps IDs of removed objects from piling up.
    if (listed.empty())
        m_Listed.erase(found);
}

void ContactListener2D::Erase(Table::iterator position)
{
    // The lists are updated before the table entry goes, since Unlink reads the entry's slots and
    // places.
    for (int owner = 0; owner < 4; ++owner)
        Unlink(position->second, owner);
    m_Table.erase(position);
}

void ContactListener2D::EraseAllListedUnder(int id)
{
    const auto found = m_Listed.find(id);
    if (found == m_Listed.end())
        return;
    // The list is taken out of the map first, because Erase would otherwise shrink it while it is
    // being walked.
    const std::vector<Listed> listed = std::move(found->second);
    m_Listed.erase(found);
    // Erased buckets only take the deleted key, whichever order they go in.
    for (const Listed& item : listed)
    {
        const auto it = m_Table.find(item.key);
        // Its list is already gone, so this slot is cleared to keep Unlink from looking it up. The
        // other slots are unlinked as usual.
        it->second.owners[item.owner] = 0;
        Erase(it);
    }
}

// Marks the collider's records, for instance as recreating before a rebuild. Pending reports are
// cancelled outright, whatever state is asked for.
void ContactListener2D::SetColliderContactsState(const Collider2D& collider, Contact2DState state)
{
    const auto found = m_Listed.find(collider.GetInstanceID());
    if (found != m_Listed.end())
    {
        for (const Listed& item : found->second)
        {
            Contact2D& record = m_Table.find(item.key)->second.record;
            // A record already dropped stays dropped, so a rebuild cannot bring it back.
            if (record.state != kContactNone)
                record.state = state;
        }
    }
    CancelPending(&collider, nullptr);
}

void ContactListener2D::RemoveColliderContacts(const Collider2D& collider)
{
    EraseAllListedUnder(collider.GetInstanceID());
    CancelPending(&collider, nullptr);
}

// Erases the records that name the body on either side; no exit is reported for them.
void ContactListener2D::RemoveRigidbodyContacts(const Rigidbody2D& body)
{
    EraseAllListedUnder(body.GetInstanceID());
    CancelPending(nullptr, &body);
}

// Creates records for touches that began while nobody listened and so were not recorded. They
// start as reported stays, so scripts get no late enter but do get the exit.
void ContactListener2D::AddColliderRecords(const Collider2D& collider)
{
    const b2Body* body = collider.GetBody();
    if (body == nullptr)
        return;
    // Several fixtures of the same two colliders make one record that counts their contacts.
    std::vector<Key> added;
    for (const b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        const b2Contact& contact = *edge->contact;
        // Trigger pairs are recorded from their start without a listener, so sensors have nothing
        // to catch up on.
        if (!contact.IsTouching() || contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor())
            continue;
        Collider2D* a = Box2DAdapter::GetCollider(*contact.GetFixtureA());
        Collider2D* b = Box2DAdapter::GetCollider(*contact.GetFixtureB());
        if (a == nullptr || b == nullptr || (a != &collider && b != &collider))
            continue;
        const Key key = MakeKey(*a, *b);
        const auto found = m_Table.find(key);
        if (found != m_Table.end())
        {
            // A record made in this walk counts its further contacts: two touching fixture pairs
            // give 2, matching the two ends to come. An older record was already counted by
            // BeginContact and must not be raised again.
            if (std::find(added.begin(), added.end(), key) != added.end())
                ++found->second.record.beginCount;
            continue;
        }
        added.push_back(key);
        Entry& entry = Acquire(key);
        SetRigidbodies(key, entry, a->GetAttachedRigidbody(false), b->GetAttachedRigidbody(false));
        Contact2D& record = entry.record;
        record.colliderA = a;
        record.colliderB = b;
        record.beginCount = 1;
        record.flipped = false;
        record.isTrigger = false;
        record.enabled = contact.IsEnabled();
        record.reported = true;
        record.state = kContactStay;
        // Filled in at once, because the record may be reported before the next PreSolve.
        ReadManifold(record, contact, a);
    }
}

// Asks Box2D's contact list rather than the table, which lacks collision pairs without a listener.
bool ContactListener2D::IsTouching(const Collider2D* a, const Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    const b2Body* body = a->GetBody();
    const b2Body* other = b->GetBody();
    if (body == nullptr || other == nullptr)
        return false;
    // A ground body's list holds the contacts of many colliders without a rigid body.
    const GroundBodies* grounds = GetGroundBodies();
    // A contact is in the lists of both its bodies, so walking the other one gives the same answer
    // with fewer edges. The colliders are compared both ways round, so the swap does not matter
    // below.
    if (grounds != nullptr && grounds->Holds(*body))
        std::swap(body, other);
    for (const b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other != other || !IsLiveTouch(*edge->contact))
            continue;
        const Collider2D* colliderA = Box2DAdapter::GetCollider(*edge->contact->GetFixtureA());
        const Collider2D* colliderB = Box2DAdapter::GetCollider(*edge->contact->GetFixtureB());
        if ((colliderA == a && colliderB == b) || (colliderA == b && colliderB == a))
            return true;
    }
    return false;
}

bool ContactListener2D::IsTouchingLayers(const Collider2D* collider, uint32_t layerMask) const
{
    const b2Body* body = collider != nullptr ? collider->GetBody() : nullptr;
    if (body == nullptr)
        return false;
    for (const b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (!IsLiveTouch(*edge->contact))
            continue;
        const Collider2D* colliderA = Box2DAdapter::GetCollider(*edge->contact->GetFixtureA());
        const Collider2D* colliderB = Box2DAdapter::GetCollider(*edge->contact->GetFixtureB());
        // The body may carry several colliders; a contact of another one leaves this null and is
        // passed over.
        const Collider2D* other = colliderA == collider ? colliderB : colliderB == collider ? colliderA : nullptr;
        // A game object on layer 5 is matched by bit value 32 of the mask.
        if (other != nullptr && other->GetGameObjectPtr() != nullptr && (layerMask & (1u << other->GetGameObject().GetLayer())) != 0)
            return true;
    }
    return false;
}
