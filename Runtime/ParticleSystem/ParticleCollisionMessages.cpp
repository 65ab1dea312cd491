/*
 * Collects first and sends afterwards: one pass over the systems switches their event lists and
 * notes each run of events on the same body, a second pass turns the noted IDs into game objects
 * and sends the messages. Handlers run only in the second pass, which reads nothing but the
 * collected runs.
 */
#include "Runtime/ParticleSystem/ParticleCollisionMessages.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
struct DeliveryRun
{
    // IDs, not pointers, since an object may be gone by the time its run is reached.
    int systemInstanceID;
    int bodyInstanceID;
};

Tolva::GameObject* GameObjectOfComponent(int instanceID)
{
    // An ID that no longer resolves, or that belongs to something other than a component, gives
    // null.
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(Tolva::Component::GetClassIDStatic()))
        return nullptr;
    return static_cast<Tolva::Component*>(object)->GetGameObjectPtr();
}

void Send(Tolva::GameObject& receiver, Tolva::GameObject& argument)
{
    MessageData data;
    data.SetPointer(&argument, Tolva::GameObject::GetClassIDStatic());
    receiver.SendMessageAny(kParticleCollisionEvent, data);
}
}

void SendParticleCollisionMessages(ParticleSystem* const* systems, size_t count)
{
    dynamic_array<DeliveryRun> runs(kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystem& system = *systems[i];
        if (!system.GetModules().collision.GetCollisionMessages())
            continue;
        system.GetParticles().SwitchCollisionEvents();
        const dynamic_array<ParticleCollisionEvent>& events = system.GetParticles().GetCompletedCollisionEvents();
        for (size_t e = 0; e < events.size(); ++e)
        {
            // Only neighbouring events are joined: bodies 7, 7, 9, 7 make three runs, so body 7
            // gets two messages.
            if (e == 0 || events[e].bodyInstanceID != events[e - 1].bodyInstanceID)
                runs.push_back(DeliveryRun{system.GetInstanceID(), events[e].bodyInstanceID});
        }
    }
    if (runs.empty())
        return;
    // The earlier setting is kept and put back at the end, so a caller that had already disabled
    // destruction finds it unchanged.
    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    for (const DeliveryRun& run : runs)
    {
        // Both ends are looked up again: an earlier handler may have destroyed either.
        Tolva::GameObject* own = GameObjectOfComponent(run.systemInstanceID);
        Tolva::GameObject* hit = GameObjectOfComponent(run.bodyInstanceID);
        if (own == nullptr || hit == nullptr)
            continue;
        Send(*own, *hit);
        // The first message has run handlers in between, so both pointers are fetched afresh
        // before the second is sent.
        if ((hit = GameObjectOfComponent(run.bodyInstanceID)) != nullptr && (own = GameObjectOfComponent(run.systemInstanceID)) != nullptr)
            Send(*hit, *own);
    }
    SetDisableImmediateDestruction(disabled);
}
