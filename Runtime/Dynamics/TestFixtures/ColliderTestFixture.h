/*
 * Builds and tears down the world that a collider or joint test runs in, with the kit type as a
 * template parameter. The suite set-up registers and initialises the classes; each test then gets
 * a fresh kit, which the physics manager uses through a raw pointer. Helpers create objects and
 * note their instance IDs, and TearDown destroys these while the kit is still installed. Two
 * derived fixtures choose the recording or the Bullet kit.
 */
#pragma once

// A scene of game objects for collider and joint tests, on a kit the test chooses: the recording kit
// (exact values) or the kit over Bullet (behaviour). The physics classes are registered and
// initialised once; every game object and material made is destroyed after the test, before the
// kit goes.

#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/RecordingPhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsMeshCooking.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Profiler/TestFixtures/ProfilerFixture.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <memory>
#include <vector>

template<class Kit>
class ColliderTestBase : public ProfilerFixture
{
protected:
    // GoogleTest calls this before the first test of each suite, so it can run several times in
    // one process. A suite with classes of its own can declare its own SetUpTestSuite and pass
    // hooks to SetUpClasses.
    static void SetUpTestSuite() { SetUpClasses(nullptr, nullptr); }
    // The physics classes, with a suite's own classes registered and initialised among them.
    static void SetUpClasses(void (*registerMore)(), void (*initializeMore)())
    {
        ExecuteInitializations();
        Tolva::GameObject::RegisterClassA();
        Transform::RegisterClassA();
        Mesh::RegisterClassA();
        MeshFilter::RegisterClassA();
        PhysicMaterial::RegisterClassA();
        PhysicsManager::RegisterClassA();
        Rigidbody::RegisterClassA();
        BoxCollider::RegisterClassA();
        CapsuleCollider::RegisterClassA();
        MeshCollider::RegisterClassA();
        SphereCollider::RegisterClassA();
        WheelCollider::RegisterClassA();
        Joint::RegisterClassA();
        FixedJoint::RegisterClassA();
        HingeJoint::RegisterClassA();
        CharacterJoint::RegisterClassA();
        ConfigurableJoint::RegisterClassA();
        SpringJoint::RegisterClassA();
        CharacterController::RegisterClassA();
        ConstantForce::RegisterClassA();
        SkinnedMeshRenderer::RegisterClassA();
        Tolva::Cloth::RegisterClassA();
        // Must come before InitializeAllClasses, so that the suite's classes are registered when
        // that runs.
        if (registerMore != nullptr)
            registerMore();
        Object::InitializeAllClasses();
        // Guards against a second set-up when an earlier suite has already made the message
        // handler.
        if (!Tolva::GameObject::HasMessageHandler())
            Tolva::GameObject::InitializeMessageIdentifiers();
        Tolva::Behaviour::InitializeClass();        // the behaviour managers, made once
        Collider::InitializeClass();
        Rigidbody::InitializeClass();
        PhysicsManager::InitializeClass();
        MeshCollider::InitializeClass();
        WheelCollider::InitializeClass();
        // The mesh cooking that the physics module publishes in the player.
        SetIPhysicsMeshes(&GetPhysicsMeshCooking());
        PhysicMaterial::InitializeClass();
        if (initializeMore != nullptr)
            initializeMore();
        // Comes last, after the initialisation of the classes above and of the suite's own.
        Tolva::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        ProfilerFixture::SetUp();
        m_Kit.reset(new Kit());
        // The manager gets a plain pointer; the fixture keeps ownership, so the kit must outlive
        // this registration.
        GetPhysicsManager().SetDynamicsSDK(m_Kit.get());
    }
    // Undoes SetUp in reverse: objects first, since their shapes, bodies and joints belong to the
    // kit, then the manager's pointer, then the kit, then the profiler base.
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            // Looks each ID up again, because a test may have destroyed the object itself; an ID
            // that no longer resolves is skipped.
            if (Object* object = Object::IDToPointer(*it))
            {
                // A game object takes the high-level path; anything else kept, such as a material,
                // is destroyed singly.
                if (Tolva::GameObject* gameObject = dynamic_cast<Tolva::GameObject*>(object))
                    DestroyObjectHighLevel(gameObject, true);
                else
                    DestroySingleObject(object);
            }
        }
        m_Objects.clear();
        GetPhysicsManager().SetDynamicsSDK(nullptr);
        m_Kit.reset();
        ProfilerFixture::TearDown();
    }

    // The returned reference is valid until TearDown or until the test destroys the object;
    // callers need not clean up.
    Tolva::GameObject& NewGameObject(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Tolva::GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(gameObject.GetInstanceID());
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        return gameObject;
    }
    template<class T>
    T& Add(Tolva::GameObject& gameObject)
    {
        TolvaStr error;
        // The class ID comes from T, which is what makes the static_cast below valid. On failure
        // the error text becomes part of the test's message.
        Tolva::Component* component = AddComponent(gameObject, T::GetClassIDStatic(), nullptr, &error);
        EXPECT_NE(nullptr, component) << error.c_str();
        return *static_cast<T*>(component);
    }
    PhysicMaterial& NewMaterial(const char* name)
    {
        PhysicMaterial* material =
            static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        // Produce gives a bare object, so the defaults, the name and the awake step follow by
        // hand, with the awake last so that it sees the final values.
        material->Reset();
        material->SetName(name);
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        Keep(*material);
        return *material;
    }
    // Hands any other object to TearDown; since destruction runs last to first, keep an object
    // after those it depends on.
    void Keep(Object& object) { m_Objects.push_back(object.GetInstanceID()); }
    // The names of the profiler samples taken since the frame began.
    std::vector<std::string> SampleNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_Recorder->GetUsedSampleCount(); ++i)
        {
            // Samples without information are left out, so positions in the result need not match
            // sample indices.
            if (const ProfilerInformation* information = Sample(i).information)
                names.push_back(information->name);
        }
        return names;
    }

    std::unique_ptr<Kit> m_Kit;
    std::vector<int> m_Objects;             // instance IDs, destroyed last first
};

class RecordedColliderTest : public ColliderTestBase<RecordingPhysicsKit>
{
protected:
    // Gives the kit's own record by reference, so a test sees later changes to the shape without
    // asking again, as long as the shape is not replaced.
    RecordingPhysicsKit::Shape& ShapeOf(const Collider& collider)
    {
        EXPECT_NE(nullptr, collider.GetShape());
        return RecordingPhysicsKit::Of(*collider.GetShape());
    }
};

class BulletColliderTest : public ColliderTestBase<BulletPhysicsKit>
{
};
