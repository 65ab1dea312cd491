#include "Runtime/Dynamics/Rigidbody.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <vector>

namespace
{
void AddRigidbodyRegistration(void*)
{
    AddCoreClassRegistration(&Rigidbody::RegisterClassCallbacks);
}

InitCleanupRegistration gRigidbodyRegistration(AddRigidbodyRegistration, nullptr);
}

Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode)
    , m_Actor(nullptr)
    , m_Mass(1.0f)
    , m_IsKinematic(false)
    , m_DetectCollisions(true)
    , m_AutomaticInertia(true)
    , m_CollisionDetection(kDiscrete)
{
}

Rigidbody::~Rigidbody()
{
    ReleaseActor();
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_IsKinematic = false;
    m_CollisionDetection = kDiscrete;
}

void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActive())
        CreateActor(true);
}

void Rigidbody::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ReleaseActor();
}

bool Rigidbody::CreateActor(bool inScene)
{
    PhysicsKit& kit = GetDynamicsSDK();
    if (m_Actor == nullptr)
    {
        KitPose pose;
        if (GetGameObjectPtr() != nullptr)
            GetGameObject().QueryComponent<Transform>()->GetPositionAndRotation(pose.p, pose.q);
        m_Actor = kit.CreateDynamicActor(pose);
        if (m_Actor == nullptr)
            return false;
        kit.SetActorUserData(*m_Actor, this);
        kit.SetRigidBodyFlag(*m_Actor, kKitRigidBodyKinematic, m_IsKinematic);
        kit.SetMassAndUpdateInertia(*m_Actor, m_Mass);
    }
    if (inScene && !kit.IsInScene(*m_Actor))
        kit.AddActor(GetDynamicsScene(), *m_Actor);
    return true;
}

void Rigidbody::ReleaseActor()
{
    if (m_Actor == nullptr)
        return;
    // The colliders whose shapes the actor holds move to the next body up or to static actors.
    std::vector<Collider*> colliders;
    if (Tolva::GameObject* gameObject = GetGameObjectPtr())
    {
        std::vector<Transform*> pending{gameObject->QueryComponent<Transform>()};
        while (!pending.empty())
        {
            Transform* at = pending.back();
            pending.pop_back();
            if (at == nullptr)
                continue;
            const Tolva::GameObject& owner = at->GetGameObject();
            for (int i = 0; i < owner.GetComponentCount(); ++i)
            {
                Collider* collider = dynamic_cast<Collider*>(owner.GetComponentPtrAtIndex(i));
                if (collider != nullptr && collider->GetRigidbody() == this)
                    colliders.push_back(collider);
            }
            for (int i = 0; i < at->GetChildrenCount(); ++i)
                pending.push_back(&at->GetChild(i));
        }
    }
    for (Collider* collider : colliders)
    {
        collider->Cleanup();
        collider->RecreateIgnoringRigidbody(this);
    }
    GetDynamicsSDK().ReleaseActor(*m_Actor);
    m_Actor = nullptr;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor != nullptr)
        GetDynamicsSDK().SetRigidBodyFlag(*m_Actor, kKitRigidBodyKinematic, kinematic);
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor != nullptr && m_AutomaticInertia)
        GetDynamicsSDK().SetMassAndUpdateInertia(*m_Actor, m_Mass);
}

float Rigidbody::GetActorMass() const
{
    return m_Actor != nullptr ? GetDynamicsSDK().GetMass(*m_Actor) : m_Mass;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)
