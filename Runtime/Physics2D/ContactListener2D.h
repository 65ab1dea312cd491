#pragma once

// Box2D's contact notifications turned into one record per collider pair, reported to scripts
// after each fixed step as collision and trigger enter, stay and exit messages. A collision pair
// has a record only while a script of either side listens (Collider2D::HasCollisionListener);
// trigger pairs always have one. Whether colliders touch is read from Box2D's own contacts.

#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/Box2DAdapter.h"

#include <box2d/b2_world_callbacks.h>

#include <cstdint>

#include <unordered_map>
#include <utility>
#include <vector>

class Collider2D;
class Rigidbody2D;

enum Contact2DState
{
    kContactNone = 0,           // nothing to report; dropped at the next report
    kContactEnter = 1,          // began since the last report
    kContactExit = 2,           // ended after its enter was delivered
    kContactEnterExit = 3,      // began and ended before any report
    kContactStay = 4,           // delivered and still touching
    kContactRecreating = 5,     // a collider is being rebuilt: a new begin continues as a stay
};

struct Contact2D
{
    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D*  colliderA = nullptr;
    Collider2D*  colliderB = nullptr;
    int          pointCount = 0;
    int          beginCount = 0;
    Vector2f     normal = Vector2f(0.0f, 0.0f);        // from collider A to collider B
    Vector2f     points[2] = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)};
    float        separations[2] = {0.0f, 0.0f};
    Vector2f     relativeVelocity = Vector2f(0.0f, 0.0f);
    Contact2DState state = kContactNone;
    bool         flipped = false;                       // seen from collider A's side
    bool         isTrigger = false;
    bool         reported = false;
    bool         enabled = false;
};

class ContactListener2D : public b2ContactListener
{
public:
    typedef std::pair<int, int> Key;    // instance IDs, lower first
    // The first four mixing steps of Jenkins' 32-bit integer hash over the first ID, the second
    // mixed in at the second step.
    struct KeyHash
    {
        uint32_t operator()(const Key& key) const
        {
            uint32_t h = uint32_t(key.first) * 0x1001u + 0x7ED55D16u;
            h = h ^ 0xC761C23Cu ^ (h >> 19) ^ uint32_t(key.second);
            h = h + (h << 5) + 0x165667B1u;
            h = (h + 0xD3A2646Cu) ^ (h << 9);
            return h;
        }
    };

    ContactListener2D();                // empty key (0, 0), deleted key (0, -1): no object has ID 0

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // Delivers the step's messages; records with no live contact leave the table.
    void ReportContacts();

    // Records, as stays, of the collider's touching pairs that have none (it started listening).
    void AddColliderRecords(const Collider2D& collider);
    void SetColliderContactsState(const Collider2D& collider, Contact2DState state);
    void RemoveColliderContacts(const Collider2D& collider);
    void RemoveRigidbodyContacts(const Rigidbody2D& body);
    bool IsTouching(const Collider2D* a, const Collider2D* b) const;
    // Whether the collider touches any collider whose game object is on a layer of the mask
    // (through contacts Box2D has enabled).
    bool IsTouchingLayers(const Collider2D* collider, uint32_t layerMask) const;

    Box2DAdapter::DisabledContacts& GetDisabledContacts()   { return m_Disabled; }
    const Box2DAdapter::DisabledContacts& GetDisabledContacts() const { return m_Disabled; }
    size_t GetRecordCount() const                           { return m_Table.size(); }

private:
    // A record and where its key sits in the lists of the objects it names: its colliders A and
    // B, then its rigid bodies A and B (no place when absent or the same object as an earlier one).
    struct Entry
    {
        Contact2D record;
        int       owners[4] = {0, 0, 0, 0};
        uint32_t  places[4] = {0, 0, 0, 0};
    };
    struct Listed
    {
        Key key;
        int owner;      // which of the entry's four owners this list belongs to
    };
    typedef DenseHashMap<Key, Entry, KeyHash> Table;

    // The record of the key, made and listed under its colliders when absent.
    Entry& Acquire(const Key& key);
    // The record's rigid bodies, listed under each.
    void SetRigidbodies(const Key& key, Entry& entry, Rigidbody2D* a, Rigidbody2D* b);
    void Link(const Key& key, Entry& entry, int owner, int id);
    void Unlink(Entry& entry, int owner);
    void Erase(Table::iterator position);
    // Every record naming the object leaves the table (the table ends as a walk erasing them would leave it).
    void EraseAllListedUnder(int id);

    static Key MakeKey(const Collider2D& a, const Collider2D& b);
    // The contact's points, normal, point count and relative velocity into the record; a: the
    // collider of the contact's fixture A.
    static void ReadManifold(Contact2D& record, const b2Contact& contact, const Collider2D* a);
    // The record of the contact's colliders (a, b: its fixtures'), null without one.
    Contact2D* FindRecord(const b2Contact& contact, const Collider2D*& a, const Collider2D*& b) const;
    void Deliver(Contact2D& report, size_t index);    // index: the report's entry, cancelled meanwhile or not
    // The reports not yet delivered that name the collider (else the rigid body) are dropped.
    void CancelPending(const Collider2D* collider, const Rigidbody2D* body);
    void IndexReports();
    void ClearReports();

    Table m_Table;
    std::unordered_map<int, std::vector<Listed> > m_Listed;     // by instance ID of a collider or rigid body
    std::vector<Contact2D> m_Reports;
    // While reports are delivered: the place of each under every collider and rigid body it names,
    // sorted by the object; made at a delivery's first cancellation, so that a wave of them (a
    // script deactivating many objects from a message) costs one pass over the reports.
    std::vector<std::pair<uintptr_t, uint32_t> > m_ReportsByObject;   // by address
    bool m_ReportsIndexed = false;
    Box2DAdapter::DisabledContacts m_Disabled;
};
