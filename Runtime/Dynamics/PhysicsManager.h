#pragma once

// The global manager of 3D physics (class 55, context slot 9): the project's physics settings
// (gravity, default material, thresholds, solver iterations, the layer collision matrix), applied
// to the physics kit's scene; the fixed step that simulates the scene through the job queue,
// writes body poses back parent before child and interpolates them between steps; and the
// reports of a step, turned into collision, trigger and joint-break messages. The kit and its scene are the
// process's (the kit over Bullet, made on first use); before the game's manager loads, a
// manager of default settings stands in. Main thread only.

#include "External/PhysX/PhysicsKitSimulation.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListElement.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Dynamics/PhysicsContacts.h"
#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Collider;
struct MessageIdentifier;
class PhysicMaterial;
class PhysicsKit;
class Rigidbody;
struct KitMaterial;
struct KitScene;
struct KitClothScene;
struct RigidbodyInterpolation;

// One queued mesh-collider message: its text and the collider it is about.
struct MeshColliderMessage
{
    std::string text;
    Collider* collider = nullptr;
};

class PhysicsManager : public GlobalGameManager, public KitSimulationEvents, public KitFilter
{
    TOLVA_DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager, 55, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDepthLists = 64;
    static constexpr int kMinSolverIterations = 1, kMaxSolverIterations = 100;

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // gravity, bounce threshold, matrix, iterations; the trigger tables
    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // the settings to the scene; reports come here
    void MainThreadCleanup() override;              // unlinks every body list
    static void InitializeClass();                  // the name conversion, the player-loop hooks, the scene rebuild
    static void CleanupClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // --- The kit (process-wide) ---
    static PhysicsKit& GetDynamicsSDK();            // the kit, made on first use
    static KitScene&   GetDynamicsScene();
    // Puts another kit in place of the one in use (null: the kit over Bullet again, made on next
    // use); every kit object must have been released first.
    static void        SetDynamicsSDK(PhysicsKit* kit);
    KitMaterial& GetDefaultKitMaterial();           // the first of the kit's material list
    const PhysicMaterial* GetDefaultMaterial() const;   // the resolved "m_DefaultMaterial"; null for none

    // After a single-scene load emptied the world: when the scene holds no actor, it is made
    // anew with the manager's settings and every physic material's kit material.
    void  RecreatePhysicsScene();

    // --- Cloth (PhysicsCloth.cpp) ---
    // The kit scene of every cloth, apart from the rigid bodies', made on first use with the
    // manager's gravity.
    static KitClothScene& GetClothScene();
    static void ReleaseClothSceneIfEmpty();
    static void ReleaseClothScene();
    // Once per frame ("Physics.UpdateCloth"): the renderers that carry a cloth are skinned, the
    // cloth scene steps by the delta time while the world plays, every cloth writes its vertices
    // back and the renderers take them.
    static void UpdateCloth();

    // --- Settings ---
    const Vector3f& GetGravity() const              { return m_Gravity; }
    void  SetGravity(const Vector3f& gravity);      // a change wakes every body
    float GetBounceThreshold() const                { return m_BounceThreshold; }
    void  SetBounceThreshold(float speed);
    float GetSleepThreshold() const                 { return m_SleepThreshold; }
    void  SetSleepThreshold(float threshold)        { m_SleepThreshold = threshold; }
    float GetDefaultContactOffset() const           { return m_DefaultContactOffset; }
    void  SetDefaultContactOffset(float offset);    // above 0; else logged and kept
    int   GetSolverIterationCount() const           { return m_SolverIterationCount; }
    void  SetSolverIterationCount(int count);       // clamped to 1..100
    bool  GetQueriesHitTriggers() const             { return m_QueriesHitTriggers; }
    void  SetQueriesHitTriggers(bool hit)           { m_QueriesHitTriggers = hit; }
    // True when bit b of row a is clear; layers outside 0..31 log an error and give false.
    bool  GetIgnoreCollision(int layerA, int layerB) const;
    // Sets or clears the two symmetric bits and refilters the bodies on those layers; layers
    // outside 0..31 log an error.
    void  IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    // Makes the two colliders ignore each other or collide again; their actors are filtered anew.
    void  IgnoreCollision(Collider& a, Collider& b, bool ignore);
    uint32_t GetLayerCollisionMask(int layer) const { return layer >= 0 && layer < int(m_LayerCollisionMatrix.size()) ? m_LayerCollisionMatrix[size_t(layer)] : 0xFFFFFFFFu; }

    // --- Scene queries (PhysicsQueries.h; their hit buffers and result lists are the manager's) ---
    PhysicsQueries& GetQueries()                    { return m_Queries; }

    // --- The step ---
    void  FixedUpdate();                            // one fixed step of the time manager's fixed delta
    void  ResetInterpolatedTransforms();            // before a frame's first fixed step
    void  Interpolate();                            // after the fixed steps
    // Files a body into the list of its depth (a depth of 63 or more logs an error once per call).
    void  SetRigidbodyDepth(int depth, ListNode<Rigidbody>& node);
    void  AddInterpolation(ListNode<RigidbodyInterpolation>& node);    // unlinked by the body
    // Whether colliders and bodies follow their transforms' changes now (not while the step
    // writes poses back, nor, for bodies, while it interpolates).
    bool  GetTransformMessagesEnabled() const       { return m_TransformMessagesEnabled; }
    bool  GetRigidbodyTransformMessagesEnabled() const { return m_RigidbodyTransformMessagesEnabled; }

    // --- Pending mesh-collider messages, logged at the next step ---
    void  QueueMeshColliderMessage(ListNode<MeshColliderMessage>& node);
    void  ReportMeshColliderMessages();
    bool  HasPendingMeshColliderMessages() const    { return !m_MeshColliderMessages.empty(); }

    // --- Trigger bookkeeping of colliders and bodies ---
    void  RemoveTriggerPairsOfCollider(const Collider& collider);
    void  RemoveTriggerPairsOfRigidbody(const Rigidbody& body);
    void  AddTriggerStaysOfCollider(const Collider& collider);
    void  AddTriggerStaysOfRigidbody(const Rigidbody& body);

    // The contact records of the last reports, until the step sends their messages.
    const std::vector<ContactRecord>& GetContactRecords() const { return m_Contacts; }

    // The kit's parts (reports arrive inside the step's fetch).
    void  OnContact(const KitContactPair* pairs, int count) override;
    void  OnTrigger(const KitTriggerPair* pairs, int count) override;
    void  OnConstraintBreak(KitJoint* const* joints, int count) override;
    KitFilterResult Filter(uint32_t attributes0, const KitFilterData& data0, uint32_t attributes1, const KitFilterData& data1,
                           uint32_t& pairFlags) override;

protected:
    ~PhysicsManager() override;

private:
    struct TriggerKey
    {
        const KitShape* trigger;
        const KitShape* other;
        bool operator<(const TriggerKey& o) const { return trigger != o.trigger ? trigger < o.trigger : other < o.other; }
    };
    struct TriggerPair
    {
        bool marked = false;
        Collider* trigger = nullptr;
        Collider* other = nullptr;
    };
    struct TriggerTable
    {
        std::map<TriggerKey, TriggerPair> pairs;
        std::vector<TriggerKey> erase;
        void Mark(const TriggerKey& key, TriggerPair& pair);
        void ExecuteErase();
        void Clear()                                { pairs.clear(); erase.clear(); }
    };
    struct TriggerEvent
    {
        uint32_t status;
        Collider* trigger;
        Collider* other;
    };

    void  ApplySettings();
    void  ApplyDefaultMaterial();
    void  UpdateBodies();
    void  ProcessTriggerEnterExits();
    void  ProcessTriggerStays();
    void  ProcessContacts();
    // "OnJointBreak" with the joint's force to each broken joint's active game object; then the
    // joint, when it still exists, is destroyed.
    void  ProcessJointBreaks();
    void  SendTriggerMessage(const MessageIdentifier& message, Collider& trigger, Collider& other);
    template<class Match>
    void  MarkTriggerPairs(Match match);

    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    float m_BounceThreshold;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    int   m_SolverIterationCount;
    bool  m_QueriesHitTriggers;
    bool  m_EnableAdaptiveForce;
    bool  m_TransformMessagesEnabled;
    bool  m_RigidbodyTransformMessagesEnabled;
    std::vector<uint32_t> m_LayerCollisionMatrix;
    PhysicsQueries m_Queries;

    std::vector<TriggerEvent> m_TriggerEvents;
    std::vector<ContactRecord> m_Contacts;
    std::vector<int> m_BrokenJoints;                // instance IDs, in report order
    TriggerTable m_TriggerStays;
    TriggerTable m_TriggerOthers;
    List<ListNode<RigidbodyInterpolation>> m_Interpolated;
    List<ListNode<Rigidbody>> m_DepthLists[kDepthLists];
    List<ListNode<MeshColliderMessage>> m_MeshColliderMessages;
};

// The manager in context slot 9, else the stand-in of default settings.
PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerPtr();             // the slot's manager; null before it loads
// Shortcuts to the kit and its scene.
inline PhysicsKit& GetDynamicsSDK()                 { return PhysicsManager::GetDynamicsSDK(); }
inline KitScene&   GetDynamicsScene()               { return PhysicsManager::GetDynamicsScene(); }
// The rotation of a constant angular velocity over a time.
Quaternionf AngularVelocityToRotation(const Vector3f& angularVelocity, float time);

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Gravity, "m_Gravity", TransferMetaFlags(0x800));
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", TransferMetaFlags(0x800));
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", TransferMetaFlags(0x800));
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    float contactOffset = m_DefaultContactOffset;
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    int iterations = m_SolverIterationCount;
    transfer.Transfer(iterations, "m_SolverIterationCount");
    if (transfer.IsReading())
    {
        SetDefaultContactOffset(contactOffset);
        SetSolverIterationCount(iterations);
    }
    if (transfer.IsOldVersion(1))
        transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
    else
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", TransferMetaFlags(1));
}
