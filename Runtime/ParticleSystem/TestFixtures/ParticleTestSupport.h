#pragma once

// Particle systems on their own game objects (a game object, its transform and the system), with
// the engine's classes started once a process as the player starts them (the particle class's
// update manager among them); everything a world makes goes with it. Tests only.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <vector>

class ParticleWorld
{
public:
    ParticleWorld()
    {
        Thread::mainThreadId = Thread::GetCurrentThreadID();
        static const bool registered = [] {
            InitializeMemory();
            ExecuteInitializations();
            RegisterBuiltinClasses();
            // Without the module loaded (as most test processes run) the class registers here.
            if (Object::ClassIDToRTTI(ParticleSystem::GetClassIDStatic()) == nullptr)
                ParticleSystem::RegisterClassCallbacks();
            if (Object::ClassIDToRTTI(ParticleSystemRenderer::GetClassIDStatic()) == nullptr)
                ParticleSystemRenderer::RegisterClassCallbacks();
            Object::InitializeAllClasses();
            if (!Tolva::GameObject::HasMessageHandler())
                Tolva::GameObject::InitializeMessageIdentifiers();
            Object::CallInitializeClass();
            Tolva::GameObject::InitializeMessageHandlers();
            return true;
        }();
        (void)registered;
    }
    ~ParticleWorld()
    {
        for (Tolva::GameObject* go : m_GameObjects)
        {
            while (go->GetComponentCount() > 0)
            {
                Tolva::Component* component = go->GetComponentPtrAtIndex(go->GetComponentCount() - 1);
                Tolva::GameObject::RemoveComponentFromGameObjectInternal(*component);
                DestroySingleObject(component);
            }
            DestroySingleObject(go);
        }
    }

    template<class T>
    static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }

    // An active game object with only its transform, at the position.
    Transform& MakeTransform(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Tolva::GameObject* go = Produce<Tolva::GameObject>();
        go->SetActiveBitInternal(true);
        m_GameObjects.push_back(go);
        Transform* transform = Produce<Transform>();
        transform->Reset();
        Tolva::GameObject::AddComponentInternal(*go, *transform);
        transform->SetPosition(position);
        return *transform;
    }

    // A stopped system at the position on an active game object; configure it, then Awake.
    ParticleSystem& MakeSystem(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Transform& transform = MakeTransform(position);
        ParticleSystem* system = Produce<ParticleSystem>();
        system->Reset();
        Tolva::GameObject::AddComponentInternal(transform.GetGameObject(), *system);
        transform.GetGameObject().SetSupportedMessagesDirty();
        return *system;
    }

    // A looping world-space system of lifetime 10 and start speed 0 that emits nothing by itself
    // and starts its particles at its own place.
    ParticleSystem& MakeQuietSystem(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        ParticleSystem& system = MakeSystem(position);
        system.SetEnableEmission(false);
        system.SetSimulationSpace(1);
        system.SetStartLifetime(10.0f);
        system.SetStartSpeed(0.0f);
        system.GetShapeModule().SetEnabled(false);
        return system;
    }

    // Awake as loaded from a scene: reseeded, playing on awake.
    static void Awake(ParticleSystem& system) { system.AwakeFromLoad(kPersistentManagerAwakeFromLoad); }

    static ParticleUpdateManager& Manager() { return *GetParticleUpdateManagerPtr(); }

    // One frame of the player: the update and, later in the frame, the end of the update.
    static void Frame(float deltaTime)
    {
        Manager().UpdateAll(deltaTime);
        Manager().EndUpdateAll();
    }

private:
    std::vector<Tolva::GameObject*> m_GameObjects;
};
