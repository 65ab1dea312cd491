#pragma once

// The physics manager's part that colliders and bodies need today: the physics kit and its scene
// (the kit over Bullet, made on first use), the default contact offset of new colliders, the
// layer collision matrix and the list of pending mesh-collider messages, which it logs at the next
// simulation step. Its settings are not yet loaded from the game; they keep their defaults.
// Main thread only.

#include "Runtime/Containers/ListElement.h"
#include "Runtime/Containers/ListNode.h"

#include <cstdint>
#include <memory>
#include <string>

class Collider;
class PhysicsKit;
struct KitMaterial;
struct KitScene;

// One queued mesh-collider message: its text and the collider it is about.
struct MeshColliderMessage
{
    std::string text;
    Collider* collider = nullptr;
};

class PhysicsManager
{
public:
    static constexpr int kLayerCount = 32;

    PhysicsManager();
    ~PhysicsManager();

    PhysicsKit&  GetDynamicsSDK();                          // the kit, made on first use
    KitScene&    GetDynamicsScene();                        // the kit's scene
    // Puts another kit in place of the one in use (null: the kit over Bullet again, made on next
    // use); every kit object must have been released first.
    void         SetDynamicsSDK(PhysicsKit* kit);
    KitMaterial& GetDefaultKitMaterial();                   // the first of the kit's material list
    // The resolved default material; none until the manager's settings load.
    const class PhysicMaterial* GetDefaultMaterial() const  { return nullptr; }

    float GetDefaultContactOffset() const                   { return m_DefaultContactOffset; }
    // True when bit b of row a is clear; layers outside 0..31 log an error and give false.
    bool  GetIgnoreCollision(int layerA, int layerB) const;
    // Sets or clears the two symmetric bits; layers outside 0..31 log an error.
    void  IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    uint32_t GetLayerCollisionMask(int layer) const         { return m_LayerCollisionMatrix[layer & 31]; }

    // Moves the node to the front of the pending list (nothing for the list head itself).
    void  QueueMeshColliderMessage(ListNode<MeshColliderMessage>& node);
    // Logs each pending message once as an error on its collider, with its path and mesh name,
    // and empties the list; the simulation step calls it.
    void  ReportMeshColliderMessages();
    bool  HasPendingMeshColliderMessages() const            { return !m_MeshColliderMessages.empty(); }

private:
    std::unique_ptr<PhysicsKit> m_OwnKit;
    PhysicsKit* m_Kit = nullptr;
    float m_DefaultContactOffset = 0.01f;
    uint32_t m_LayerCollisionMatrix[kLayerCount];
    List<ListNode<MeshColliderMessage>> m_MeshColliderMessages;
};

PhysicsManager& GetPhysicsManager();
// Shortcuts to the manager's kit and scene.
inline PhysicsKit& GetDynamicsSDK()                         { return GetPhysicsManager().GetDynamicsSDK(); }
inline KitScene&   GetDynamicsScene()                       { return GetPhysicsManager().GetDynamicsScene(); }
