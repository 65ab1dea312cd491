/*
 * Builds small game objects step by step through the object system's own calls: produce, reset,
 * attach, then awake. MakeZone builds on MakeTransform, which records each game object in
 * m_GameObjects, and the destructor takes down whatever is still in that list. DestroyZone takes
 * its object off the list before destroying it, so the two paths never destroy the same object.
 * References handed out are not owned by the test and die with their game object.
 */
#pragma once

// Wind zones on game objects of their own for the wind tests: the object world is made once per
// process, and every game object a world made is destroyed with it. Tests only.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <vector>

class WindZoneWorld
{
public:
    WindZoneWorld()
    {
        // Set for every world, outside the once-only block, so the thread running the present test
        // is the one that counts as main.
        Thread::mainThreadId = Thread::GetCurrentThreadID();
        // The initialiser of a function-local static runs on the first construction only. The
        // order inside matters: memory comes up before the classes that are registered and
        // initialised after it.
        static const bool made = [] {
            InitializeMemory();
            ExecuteInitializations();
            RegisterBuiltinClasses();
            Object::InitializeAllClasses();
            // Skipped when a message handler already exists, so the identifiers are not set up a
            // second time.
            if (!Tolva::GameObject::HasMessageHandler())
                Tolva::GameObject::InitializeMessageIdentifiers();
            Object::CallInitializeClass();
            Tolva::GameObject::InitializeMessageHandlers();
            return true;
        }();
        (void)made;
    }
    ~WindZoneWorld()
    {
        // Newest first. The decrement sits in the test because size_t cannot go below zero: with
        // three objects i takes 2, 1, 0, and with none the body never runs.
        for (size_t i = m_GameObjects.size(); i-- > 0;)
        {
            Tolva::GameObject* go = m_GameObjects[i];
            while (go->GetComponentCount() > 0)
            {
                Tolva::Component* component = go->GetComponentPtrAtIndex(go->GetComponentCount() - 1);
                component->WillDestroyComponent();
                // Detached before it is destroyed, so the game object never holds a pointer to a
                // dead component; the shrinking count also ends the loop.
                Tolva::GameObject::RemoveComponentFromGameObjectInternal(*component);
                DestroySingleObject(component);
            }
            DestroySingleObject(go);
        }
    }
    // A copy would hold the same pointers and destroy them a second time.
    WindZoneWorld(const WindZoneWorld&) = delete;
    WindZoneWorld& operator=(const WindZoneWorld&) = delete;

    template<class T>
    static T* Produce()
    {
        // The object comes back neither reset nor recorded; the callers do both where needed.
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }

    // An active game object with only its transform.
    Transform& MakeTransform(const Vector3f& position = Vector3f(0, 0, 0), const Quaternionf& rotation = Quaternionf::identity())
    {
        Tolva::GameObject* go = Produce<Tolva::GameObject>();
        go->Reset();
        go->SetActiveBitInternal(true);
        m_GameObjects.push_back(go);
        Transform* transform = Produce<Transform>();
        transform->Reset();
        Tolva::GameObject::AddComponentInternal(*go, *transform);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
        return *transform;
    }

    // A zone of the defaults at the position, awake (in the ring when enabled); the pulse is
    // switched off unless asked for.
    WindZone& MakeZone(int mode, const Vector3f& position = Vector3f(0, 0, 0), const Quaternionf& rotation = Quaternionf::identity(),
                       bool pulse = false)
    {
        Transform& transform = MakeTransform(position, rotation);
        WindZone* zone = Produce<WindZone>();
        zone->Reset();
        zone->SetMode(mode);
        if (!pulse)
            zone->SetWindPulseMagnitude(0.0f);
        Tolva::GameObject::AddComponentInternal(transform.GetGameObject(), *zone);
        // Last on purpose: mode, pulse and game object are in place when the zone wakes.
        zone->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *zone;
    }

    // Destroys the zone's game object now, as a script's DestroyImmediate does.
    void DestroyZone(WindZone& zone)
    {
        // Fetched first, because the loop below destroys the zone itself along with the other
        // components.
        Tolva::GameObject* go = &zone.GetGameObject();
        for (size_t i = 0; i < m_GameObjects.size(); ++i)
            if (m_GameObjects[i] == go)
                m_GameObjects.erase(m_GameObjects.begin() + long(i));
        zone.Deactivate(Tolva::kNormalDeactivate);
        while (go->GetComponentCount() > 0)
        {
            Tolva::Component* component = go->GetComponentPtrAtIndex(go->GetComponentCount() - 1);
            Tolva::GameObject::RemoveComponentFromGameObjectInternal(*component);
            DestroySingleObject(component);
        }
        DestroySingleObject(go);
    }

private:
    std::vector<Tolva::GameObject*> m_GameObjects;
};
