#include "Runtime/Dynamics/PhysicsManager.h"

#include "External/PhysX/BulletPhysicsKit.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

PhysicsManager::PhysicsManager()
{
    for (uint32_t& row : m_LayerCollisionMatrix)
        row = 0xFFFFFFFFu;
}

PhysicsManager::~PhysicsManager()
{
    while (!m_MeshColliderMessages.empty())
        m_MeshColliderMessages.front().RemoveFromList();
}

PhysicsKit& PhysicsManager::GetDynamicsSDK()
{
    if (m_Kit == nullptr)
    {
        m_OwnKit.reset(new BulletPhysicsKit());
        m_Kit = m_OwnKit.get();
    }
    return *m_Kit;
}

KitScene& PhysicsManager::GetDynamicsScene()
{
    return *GetDynamicsSDK().GetScene();
}

void PhysicsManager::SetDynamicsSDK(PhysicsKit* kit)
{
    m_OwnKit.reset();
    m_Kit = kit;
}

KitMaterial& PhysicsManager::GetDefaultKitMaterial()
{
    return *GetDynamicsSDK().GetDefaultMaterial();
}

bool PhysicsManager::GetIgnoreCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString(Format("layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return false;
    }
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

void PhysicsManager::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString(Format("layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return;
    }
    if (ignore)
    {
        m_LayerCollisionMatrix[layerA] &= ~(1u << layerB);
        m_LayerCollisionMatrix[layerB] &= ~(1u << layerA);
    }
    else
    {
        m_LayerCollisionMatrix[layerA] |= 1u << layerB;
        m_LayerCollisionMatrix[layerB] |= 1u << layerA;
    }
}

void PhysicsManager::QueueMeshColliderMessage(ListNode<MeshColliderMessage>& node)
{
    node.RemoveFromList();
    m_MeshColliderMessages.push_front(node);
}

void PhysicsManager::ReportMeshColliderMessages()
{
    while (!m_MeshColliderMessages.empty())
    {
        ListNode<MeshColliderMessage>& node = m_MeshColliderMessages.front();
        node.RemoveFromList();
        const MeshColliderMessage& message = *node.GetData();
        std::string text = message.text;
        const TolvaStr path = GetSceneHierarchyPathDescription(message.collider);
        if (!path.empty())
            text += std::string("\n") + path.c_str();
        if (const MeshCollider* meshCollider = dynamic_cast<const MeshCollider*>(message.collider))
        {
            const Mesh* mesh = meshCollider->GetSharedMesh();
            if (mesh != nullptr)
                text += Format("\nMesh name \"%s\"", mesh->GetName()).c_str();
        }
        ErrorStringObject(text.c_str(), message.collider != nullptr ? message.collider->GetInstanceID() : 0);
    }
}

PhysicsManager& GetPhysicsManager()
{
    // Never destroyed: meshes and materials may release kit objects late in the process's exit.
    static PhysicsManager* manager = new PhysicsManager();
    return *manager;
}
