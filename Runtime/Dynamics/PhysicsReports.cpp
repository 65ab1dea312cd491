/*
 * Turns what the physics engine reports into script messages, in two stages. The callbacks
 * OnContact, OnTrigger and OnConstraintBreak queue records and send nothing; the Process methods
 * later swap each queue out and send its messages. Touching trigger pairs live in two tables,
 * m_TriggerStays for those that get stay messages and m_TriggerOthers for the rest, and a pair may
 * be in both. A pair is dropped by marking it, and ExecuteErase removes it later, so marking does
 * not disturb a walk over a table.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include "External/PhysX/PhysicsKit.h"
#include "External/PhysX/PhysicsKitJoints.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>

namespace
{
const ProfilerInformation gTriggerEnterExitsMarker("Physics.TriggerEnterExits", kProfilerPhysics);
const ProfilerInformation gTriggerStaysMarker("Physics.TriggerStays", kProfilerPhysics);
const ProfilerInformation gContactsMarker("Physics.Contacts", kProfilerPhysics);
const ProfilerInformation gJointBreaksMarker("Physics.JointBreaks", kProfilerPhysics);

// User data is an untyped pointer, so the cast relies on a Collider pointer having been stored
// with the shape.
Collider* ColliderOf(const KitShape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(GetDynamicsSDK().GetShapeUserData(*shape)) : nullptr;
}

Rigidbody* BodyOf(const KitActor* actor)
{
    return actor != nullptr ? static_cast<Rigidbody*>(GetDynamicsSDK().GetActorUserData(*actor)) : nullptr;
}

// The game object that receives a collider's messages on behalf of its body: the body's, else its own.
Tolva::GameObject& ReceiverOf(Collider& collider)
{
    Rigidbody* body = collider.GetRigidbody();
    return body != nullptr ? body->GetGameObject() : collider.GetGameObject();
}

void SendTo(Tolva::GameObject& receiver, const MessageIdentifier& message, Collider& argument)
{
    MessageData data;
    data.SetPointer(&argument, Collider::GetClassIDStatic());
    receiver.SendMessageAny(message, data);
}
}

// The entry stays in the map and its key is listed for ExecuteErase, so callers can mark while
// iterating. Marking a marked pair does nothing, which keeps its key from being listed again.
void PhysicsManager::TriggerTable::Mark(const TriggerKey& key, TriggerPair& pair)
{
    if (pair.marked)
        return;
    pair.marked = true;
    erase.push_back(key);
}

void PhysicsManager::TriggerTable::ExecuteErase()
{
    for (const TriggerKey& key : erase)
    {
        const auto found = pairs.find(key);
        // The flag is tested again because a key can be stored afresh after marking: a lost touch
        // marks it, a found touch later in the same batch overwrites the entry, and the new pair
        // must survive. A key listed twice may have no entry left the second time.
        if (found != pairs.end() && found->second.marked)
            pairs.erase(found);
    }
    erase.clear();
}

void PhysicsManager::OnContact(const KitContactPair* pairs, int count)
{
    PhysicsKit& kit = GetDynamicsSDK();
    for (int i = 0; i < count; ++i)
    {
        const KitContactPair& pair = pairs[i];
        if ((pair.flags & (kKitRemovedShape0 | kKitRemovedShape1)) != 0)
            continue;
        m_Contacts.emplace_back();
        ContactRecord& record = m_Contacts.back();
        record.events = pair.events;
        record.bodies[0] = BodyOf(pair.actors[0]);
        record.bodies[1] = BodyOf(pair.actors[1]);
        record.colliders[0] = ColliderOf(pair.shapes[0]);
        record.colliders[1] = ColliderOf(pair.shapes[1]);
        // Points past kMaxPoints are neither stored nor counted in totalImpulse.
        const int points = std::min(pair.pointCount, int(ContactRecord::kMaxPoints));
        record.points.reserve(size_t(points));
        for (int p = 0; p < points; ++p)
        {
            ContactPoint point;
            point.thisCollider = record.colliders[0];
            point.otherCollider = record.colliders[1];
            point.point = pair.points[p].position;
            point.normal = pair.points[p].normal;
            record.points.push_back(point);
            if ((pair.pairFlags & 0x20u) != 0)
                record.totalImpulse += pair.points[p].impulse;
        }
        // A new touch tells the velocity the bodies met with; a staying or lost one, theirs after the step.
        if ((pair.events & kKitTouchFound) != 0)
        {
            // With body 0 arriving at (3, 0, 0) and body 1 at (-1, 0, 0) this gives (4, 0, 0);
            // after the step the collision may have changed both.
            record.relativeVelocity = pair.stepStartVelocities[0] - pair.stepStartVelocities[1];
            continue;
        }
        // A missing or non-dynamic actor counts as at rest, so against a fixed actor 1 the result
        // is velocity0.
        const Vector3f velocity0 = pair.actors[0] != nullptr && kit.IsDynamic(*pair.actors[0]) ? kit.GetLinearVelocity(*pair.actors[0]) : Vector3f(0, 0, 0);
        const Vector3f velocity1 = pair.actors[1] != nullptr && kit.IsDynamic(*pair.actors[1]) ? kit.GetLinearVelocity(*pair.actors[1]) : Vector3f(0, 0, 0);
        record.relativeVelocity = velocity0 - velocity1;
    }
}

void PhysicsManager::OnTrigger(const KitTriggerPair* pairs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const KitTriggerPair& pair = pairs[i];
        if ((pair.flags & (kKitRemovedShape0 | kKitRemovedShape1)) == 0)
        {
            m_TriggerEvents.push_back({pair.status, ColliderOf(pair.triggerShape), ColliderOf(pair.otherShape)});
            continue;
        }
        // A removed shape is only a key: the stored colliders answer for it.
        const TriggerKey key{pair.triggerShape, pair.otherShape};
        TriggerPair stored;
        bool found = false;
        // Both tables are searched because the AddTriggerStays methods copy a pair and leave the
        // original. Each copy is marked, yet one event is queued after the loop.
        for (TriggerTable* table : {&m_TriggerStays, &m_TriggerOthers})
        {
            // A marked pair's colliders may be gone: it was dropped without an exit.
            const auto entry = table->pairs.find(key);
            if (entry == table->pairs.end() || entry->second.marked)
                continue;
            stored = entry->second;
            table->Mark(key, entry->second);
            found = true;
        }
        if (found)
            m_TriggerEvents.push_back({pair.status, stored.trigger, stored.other});
    }
}

void PhysicsManager::ProcessTriggerEnterExits()
{
    ProfilerAutoSample sample(&gTriggerEnterExitsMarker);
    std::vector<TriggerEvent> events;
    // The queue is emptied before the first message, so events queued while handlers run wait for
    // the next call instead of growing the vector being walked.
    events.swap(m_TriggerEvents);
    for (const TriggerEvent& event : events)
    {
        if (event.trigger == nullptr || event.other == nullptr || event.trigger->GetShape() == nullptr || event.other->GetShape() == nullptr)
            continue;
        const TriggerKey key{event.trigger->GetShape(), event.other->GetShape()};
        if (event.status == kKitTouchFound)
        {
            // One of the four game objects handling the stay message is enough. This is asked
            // once, at enter; the AddTriggerStays methods can add the pair to the stays later.
            const bool stays = event.trigger->GetGameObject().WillHandleMessage(kStayTrigger) ||
                               event.other->GetGameObject().WillHandleMessage(kStayTrigger) ||
                               ReceiverOf(*event.trigger).WillHandleMessage(kStayTrigger) ||
                               ReceiverOf(*event.other).WillHandleMessage(kStayTrigger);
            TriggerPair pair;
            pair.trigger = event.trigger;
            pair.other = event.other;
            (stays ? m_TriggerStays : m_TriggerOthers).pairs[key] = pair;
            // Sent after the pair is stored, so a removal made from an enter handler finds the
            // pair and marks it.
            SendTriggerMessage(kEnterTrigger, *event.trigger, *event.other);
        }
        else if (event.status == kKitTouchLost)
        {
            for (TriggerTable* table : {&m_TriggerStays, &m_TriggerOthers})
            {
                const auto entry = table->pairs.find(key);
                if (entry != table->pairs.end())
                    table->Mark(key, entry->second);
            }
            SendTriggerMessage(kExitTrigger, *event.trigger, *event.other);
        }
    }
    events.clear();
    // Hands the emptied vector back to reuse its capacity, unless new events were queued
    // meanwhile, which the swap would discard.
    if (m_TriggerEvents.empty())
        m_TriggerEvents.swap(events);
}

// Sends two to four messages, each carrying the collider of the opposite side. For a trigger and a
// plain collider, each on a child of its own body, the trigger's object, the other's body and the
// trigger's body are told: three. If the other collider is a trigger too, its own object is the
// fourth. The comparisons of game objects prevent a second message where body and collider share
// one.
void PhysicsManager::SendTriggerMessage(const MessageIdentifier& message, Collider& trigger, Collider& other)
{
    SendTo(trigger.GetGameObject(), message, other);
    Rigidbody* otherBody = other.GetRigidbody();
    SendTo(ReceiverOf(other), message, trigger);
    if (otherBody != nullptr && &otherBody->GetGameObject() != &other.GetGameObject() && other.GetIsTrigger())
        SendTo(other.GetGameObject(), message, trigger);
    Rigidbody* triggerBody = trigger.GetRigidbody();
    if (triggerBody != nullptr && &triggerBody->GetGameObject() != &trigger.GetGameObject())
        SendTo(triggerBody->GetGameObject(), message, other);
}

void PhysicsManager::ProcessTriggerStays()
{
    ProfilerAutoSample sample(&gTriggerStaysMarker);
    for (auto& entry : m_TriggerStays.pairs)
    {
        TriggerPair& pair = entry.second;
        if (pair.marked)
            continue;
        // The key holds the shapes the pair was stored with. If either collider has another shape
        // by now, the pair is marked and gets neither a stay nor an exit here.
        if (pair.trigger->GetShape() == entry.first.trigger && pair.other->GetShape() == entry.first.other)
            SendTriggerMessage(kStayTrigger, *pair.trigger, *pair.other);
        else
            m_TriggerStays.Mark(entry.first, pair);
    }
}

void PhysicsManager::ProcessContacts()
{
    ProfilerAutoSample sample(&gContactsMarker);
    std::vector<ContactRecord> contacts;
    contacts.swap(m_Contacts);
    // One record may carry several events; they go out as enter, then exit, then stay.
    static const struct
    {
        uint32_t event;
        const MessageIdentifier* message;
    } kOrder[] = {{kKitTouchFound, &kEnterContact}, {kKitTouchLost, &kExitContact}, {kKitTouchPersists, &kStayContact}};
    for (ContactRecord& record : contacts)
    {
        for (const auto& step : kOrder)
        {
            if ((record.events & step.event) == 0)
                continue;
            for (int side = 0; side < 2; ++side)
            {
                record.flipped = side == 1;
                // A body receives in place of its collider. With neither, the cast of null gives
                // null and this side is passed over.
                Object* receiver = record.bodies[side] != nullptr ? static_cast<Object*>(record.bodies[side])
                                                                  : static_cast<Object*>(record.colliders[side]);
                Tolva::Component* component = dynamic_cast<Tolva::Component*>(receiver);
                if (component == nullptr || component->GetGameObjectPtr() == nullptr)
                    continue;
                MessageData data;
                // The pointer leads into this function's own vector, so a handler must copy what
                // it wants to keep after the message.
                data.SetPointer(&record, kCollisionParameter);
                component->GetGameObject().SendMessageAny(*step.message, data);
            }
        }
    }
    contacts.clear();
    if (m_Contacts.empty())
        m_Contacts.swap(contacts);
}

// The mark is tested before match is called, since match may read colliders that are gone for a
// marked pair. Pairs dropped here get no exit message.
template<class Match>
void PhysicsManager::MarkTriggerPairs(Match match)
{
    for (TriggerTable* table : {&m_TriggerStays, &m_TriggerOthers})
    {
        for (auto& entry : table->pairs)
        {
            if (!entry.second.marked && (match(*entry.second.trigger) || match(*entry.second.other)))
                table->Mark(entry.first, entry.second);
        }
    }
}

void PhysicsManager::RemoveTriggerPairsOfCollider(const Collider& collider)
{
    MarkTriggerPairs([&](const Collider& c) { return &c == &collider; });
}

void PhysicsManager::RemoveTriggerPairsOfRigidbody(const Rigidbody& body)
{
    // Compares with the collider's present body, so this has to run while the colliders still
    // refer to it.
    MarkTriggerPairs([&](const Collider& c) { return c.GetRigidbody() == &body; });
}

// For a collider whose pairs were filed without stays at enter. The pairs are copied and the
// originals left in m_TriggerOthers, which works because a lost touch marks the key in both
// tables.
void PhysicsManager::AddTriggerStaysOfCollider(const Collider& collider)
{
    for (const auto& entry : m_TriggerOthers.pairs)
    {
        if (!entry.second.marked && (entry.second.trigger == &collider || entry.second.other == &collider))
            m_TriggerStays.pairs[entry.first] = entry.second;
    }
}

void PhysicsManager::AddTriggerStaysOfRigidbody(const Rigidbody& body)
{
    for (const auto& entry : m_TriggerOthers.pairs)
    {
        if (!entry.second.marked && (entry.second.trigger->GetRigidbody() == &body || entry.second.other->GetRigidbody() == &body))
            m_TriggerStays.pairs[entry.first] = entry.second;
    }
}

void PhysicsManager::OnConstraintBreak(KitJoint* const* joints, int count)
{
    PhysicsKit& kit = GetDynamicsSDK();
    for (int i = 0; i < count; ++i)
    {
        const Joint* joint = static_cast<const Joint*>(kit.GetJointValues(*joints[i]).userData);
        // The id is queued and not the pointer, so that ProcessJointBreaks can find out whether
        // the joint still exists.
        if (joint != nullptr && joint->GetInstanceID() != 0)
            m_BrokenJoints.push_back(joint->GetInstanceID());
    }
}

void PhysicsManager::ProcessJointBreaks()
{
    ProfilerAutoSample sample(&gJointBreaksMarker);
    std::vector<int> broken;
    broken.swap(m_BrokenJoints);
    for (const int id : broken)
    {
        Joint* joint = dynamic_cast<Joint*>(Object::IDToPointer(id));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->GetGameObject().IsActive())
        {
            Vector3f force, torque;
            joint->GetAppliedForces(force, torque);
            MessageData data;
            // Scripts get one number: a force of (3, 4, 0) is sent as 5, and the torque is not
            // sent.
            data.SetFloat(Magnitude(force));
            joint->GetGameObject().SendMessageAny(kJointBreak, data);
        }
        // A script may have destroyed it meanwhile.
        joint = dynamic_cast<Joint*>(Object::IDToPointer(id));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            // Immediate destruction is enabled for this one call and left disabled afterwards,
            // whatever the setting was before.
            SetDisableImmediateDestruction(false);
            DestroyObjectHighLevel(joint);
            SetDisableImmediateDestruction(true);
        }
    }
}
