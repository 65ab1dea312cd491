#include "Runtime/Dynamics/PhysicsManager.h"

#include "External/PhysX/BulletPhysicsKit.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsDispatcher.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <memory>

namespace
{
void AddPhysicsManagerRegistration(void*)
{
    AddCoreClassRegistration(&PhysicsManager::RegisterClassCallbacks);
}

InitCleanupRegistration gPhysicsManagerRegistration(AddPhysicsManagerRegistration, nullptr);

const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);

// The process's kit: made on first use and never destroyed, since meshes and materials may
// release kit objects late in the process's exit.
struct KitHolder
{
    // Set only for a kit made by GetDynamicsSDK; one passed to SetDynamicsSDK is held in the plain
    // pointer below and is not deleted here.
    std::unique_ptr<PhysicsKit> own;
    PhysicsKit* kit = nullptr;
    PhysicsManager* events = nullptr;               // the manager the scene reports to
};

KitHolder& Holder()
{
    static KitHolder* holder = new KitHolder();
    return *holder;
}

// The scene reports to the manager of the context, else to the stand-in, and steps through the job queue.
void ConnectScene(PhysicsKit& kit, PhysicsManager& manager)
{
    KitScene& scene = *kit.GetScene();
    kit.SetSimulationEvents(scene, &manager);
    kit.SetFilter(scene, &manager);
    kit.SetDispatcher(scene, &GetPhysicsDispatcher());
    // MainThreadCleanup compares itself with this to decide whether the scene is its own to
    // disconnect.
    Holder().events = &manager;
}

const ProfilerInformation gRecreateSceneMarker("Physics.RecreatePhysicsScene", kProfilerPhysics);

// The player-loop hooks look the manager up at each call, so one that loads after InitializeClass
// is used without hooking again.
void PhysicsFixedStep()        { GetPhysicsManager().FixedUpdate(); }
void RecreateSceneAfterUnload() { GetPhysicsManager().RecreatePhysicsScene(); }
void PhysicsFirstFixedStep()   { GetPhysicsManager().ResetInterpolatedTransforms(); }
void PhysicsAfterFixedLoop()   { GetPhysicsManager().Interpolate(); }
}

// The matrix starts as 32 rows of set bits, so every layer collides with every layer, itself
// included.
PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Gravity(kDefaultGravity)
    , m_BounceThreshold(2.0f)
    , m_SleepThreshold(0.005f)
    , m_DefaultContactOffset(0.01f)
    , m_SolverIterationCount(6)
    , m_QueriesHitTriggers(true)
    , m_EnableAdaptiveForce(false)
    , m_TransformMessagesEnabled(true)
    , m_RigidbodyTransformMessagesEnabled(true)
    , m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
{
}

PhysicsManager::~PhysicsManager()
{
    // Runs again here in case no one called it before. A second pass finds the lists empty and the
    // holder no longer naming this manager.
    MainThreadCleanup();
}

void PhysicsManager::InitializeClass()
{
    // Settings stored under the misspelt name are still read into m_BounceThreshold.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_BounceTreshold", "m_BounceThreshold");
    gPlayerLoopCallbacks.PhysicsFixedStep = PhysicsFixedStep;
    gPlayerLoopCallbacks.PhysicsFirstFixedStep = PhysicsFirstFixedStep;
    gPlayerLoopCallbacks.PhysicsAfterFixedLoop = PhysicsAfterFixedLoop;
    gPlayerLoopCallbacks.PhysicsBeforeSkinning = UpdateCloth;
    // The check keeps a repeated InitializeClass from rebuilding the scene twice per unload.
    if (!GlobalCallbacks::Get().allScenesUnloaded.IsRegistered(RecreateSceneAfterUnload))
        GlobalCallbacks::Get().allScenesUnloaded.Register(RecreateSceneAfterUnload);
}

void PhysicsManager::CleanupClass()
{
    // Each hook is cleared only while it still holds this file's function, so a hook that was
    // since replaced stays in place.
    if (gPlayerLoopCallbacks.PhysicsFixedStep == PhysicsFixedStep)
        gPlayerLoopCallbacks.PhysicsFixedStep = nullptr;
    if (gPlayerLoopCallbacks.PhysicsFirstFixedStep == PhysicsFirstFixedStep)
        gPlayerLoopCallbacks.PhysicsFirstFixedStep = nullptr;
    if (gPlayerLoopCallbacks.PhysicsAfterFixedLoop == PhysicsAfterFixedLoop)
        gPlayerLoopCallbacks.PhysicsAfterFixedLoop = nullptr;
    if (gPlayerLoopCallbacks.PhysicsBeforeSkinning == UpdateCloth)
        gPlayerLoopCallbacks.PhysicsBeforeSkinning = nullptr;
    GlobalCallbacks::Get().allScenesUnloaded.Unregister(RecreateSceneAfterUnload);
}

// Restores only the values below; the sleep threshold, contact offset and query setting keep
// theirs. Nothing is sent to the kit from here.
void PhysicsManager::Reset()
{
    Super::Reset();
    m_Gravity = kDefaultGravity;
    m_BounceThreshold = 2.0f;
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
    m_TriggerStays.Clear();
    m_TriggerOthers.Clear();
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A short matrix reads as colliding for the rows it lacks.
    if (m_LayerCollisionMatrix.size() < size_t(kLayerCount))
        m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    if (GetPhysicsManagerPtr() == this)
    {
        ConnectScene(GetDynamicsSDK(), *this);
        ApplySettings();
    }
}

void PhysicsManager::ApplySettings()
{
    PhysicsKit& kit = GetDynamicsSDK();
    kit.SetGravity(*kit.GetScene(), m_Gravity);
    kit.SetBounceThreshold(*kit.GetScene(), m_BounceThreshold);
    ApplyDefaultMaterial();
}

// Writes into the kit's existing default material instead of making another. Without a material of
// the project, the fallback values also replace whatever an earlier one had left there.
void PhysicsManager::ApplyDefaultMaterial()
{
    if (PhysicMaterial* material = m_DefaultMaterial)
    {
        material->CopyToKitMaterial(&GetDefaultKitMaterial());
        return;
    }
    PhysicsKit& kit = GetDynamicsSDK();
    KitMaterial& fallback = GetDefaultKitMaterial();
    kit.SetDynamicFriction(fallback, 0.6f);
    kit.SetStaticFriction(fallback, 0.6f);
    kit.SetRestitution(fallback, 0.0f);
}

void PhysicsManager::MainThreadCleanup()
{
    // The nodes belong to bodies and colliders, so they are unlinked, not deleted. Each removal
    // shortens the list, which ends the loop.
    while (!m_Interpolated.empty())
        m_Interpolated.front().RemoveFromList();
    for (auto& list : m_DepthLists)
    {
        while (!list.empty())
            list.front().RemoveFromList();
    }
    while (!m_MeshColliderMessages.empty())
        m_MeshColliderMessages.front().RemoveFromList();
    KitHolder& holder = Holder();
    // The holder's pointer is used directly because GetDynamicsSDK would create a kit during
    // cleanup if there was none. A manager the scene does not report to leaves the connection
    // alone.
    if (holder.events == this && holder.kit != nullptr)
    {
        holder.kit->SetSimulationEvents(*holder.kit->GetScene(), nullptr);
        holder.kit->SetFilter(*holder.kit->GetScene(), nullptr);
        holder.events = nullptr;
    }
    Super::MainThreadCleanup();
}

void PhysicsManager::RecreatePhysicsScene()
{
    ProfilerAutoSample sample(&gRecreateSceneMarker);
    // The trigger tables and contact records hold raw pointers to shapes, colliders and bodies,
    // which must not be kept past the unload. This happens even when the scene itself is kept
    // below.
    m_TriggerStays.Clear();
    m_TriggerOthers.Clear();
    m_TriggerEvents.clear();
    m_Contacts.clear();
    m_BrokenJoints.clear();
    PhysicsKit& kit = GetDynamicsSDK();
    KitScene& scene = *kit.GetScene();
    kit.FetchResults(scene);
    const KitStatistics statistics = kit.GetStatistics(scene);
    // One actor of either kind is enough to keep the scene: 0 dynamic and 1 static returns here,
    // before any material is touched.
    if (statistics.dynamic > 0 || statistics.statics > 0)
        return;
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(PhysicMaterial::GetClassIDStatic(), materials);
    // Kit materials are given up before the rebuild; the same list is walked again afterwards to
    // wake each material, which gives it a kit material once more.
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleaseKitMaterial();
    kit.SetSimulationEvents(scene, nullptr);
    // Events, filter and dispatcher are set per scene, so the new one has to be connected again.
    if (kit.RecreateScene(scene))
        ConnectScene(kit, *this);
    for (Object* material : materials)
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Gravity and bounce threshold also belong to the scene and have to be sent to the new one.
    ApplySettings();
}

// ---- The kit --------------------------------------------------------------------------------

PhysicsKit& PhysicsManager::GetDynamicsSDK()
{
    KitHolder& holder = Holder();
    if (holder.kit == nullptr)
    {
        holder.own.reset(new BulletPhysicsKit());
        // Must be set before the two calls below: ApplySettings comes back into GetDynamicsSDK,
        // and with a null pointer here it would make another kit without end.
        holder.kit = holder.own.get();
        ConnectScene(*holder.kit, GetPhysicsManager());
        GetPhysicsManager().ApplySettings();
    }
    return *holder.kit;
}

KitScene& PhysicsManager::GetDynamicsScene()
{
    return *GetDynamicsSDK().GetScene();
}

void PhysicsManager::SetDynamicsSDK(PhysicsKit* kit)
{
    KitHolder& holder = Holder();
    // Controllers, vehicles and the cloth scene are released while the old kit still exists;
    // resetting the owner first would leave them with objects of a deleted kit.
    CharacterController::ReleaseControllerManager();
    ReleaseVehicleRegistry();
    ReleaseClothScene();
    holder.own.reset();
    holder.kit = kit;
    holder.events = nullptr;
    // For null nothing is connected now; the next GetDynamicsSDK makes a kit and connects it.
    if (kit != nullptr)
        ConnectScene(*kit, GetPhysicsManager());
}

KitMaterial& PhysicsManager::GetDefaultKitMaterial()
{
    return *GetDynamicsSDK().GetDefaultMaterial();
}

const PhysicMaterial* PhysicsManager::GetDefaultMaterial() const
{
    return m_DefaultMaterial.IsNull() ? nullptr : static_cast<const PhysicMaterial*>(m_DefaultMaterial);
}

// ---- Settings -------------------------------------------------------------------------------

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // An equal value returns early, so setting the same gravity each frame does not keep bodies
    // awake.
    if (gravity == m_Gravity)
        return;
    m_Gravity = gravity;
    PhysicsKit& kit = GetDynamicsSDK();
    kit.SetGravity(*kit.GetScene(), gravity);
    // A sleeping body is not moved by the simulation, so without the wake it would stay at rest
    // under the new gravity. The depth lists are where the manager finds its bodies.
    for (auto& list : m_DepthLists)
    {
        for (ListNode<Rigidbody>& node : list)
            node.GetData()->WakeUp();
    }
}

void PhysicsManager::SetBounceThreshold(float speed)
{
    if (speed == m_BounceThreshold)
        return;
    m_BounceThreshold = speed;
    PhysicsKit& kit = GetDynamicsSDK();
    kit.SetBounceThreshold(*kit.GetScene(), speed);
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    // Written as a negated comparison so that NaN is refused too; "offset <= 0" would let it
    // through. The former offset stays in force.
    if (!(offset > 0.0f))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    // Out-of-range counts are clamped without a message: 0 and -5 become 1, 250 becomes 100.
    m_SolverIterationCount = count < kMinSolverIterations ? kMinSolverIterations : (count > kMaxSolverIterations ? kMaxSolverIterations : count);
}

bool PhysicsManager::GetIgnoreCollision(int layerA, int layerB) const
{
    // Checked before use because the layers index the matrix and serve as a shift count, where 32
    // or more is undefined for a 32-bit value.
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString(Format("layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return false;
    }
    // A clear bit means ignored: with row 2 at 0xFFFFFDFF, bit 9 is clear and layers 2 and 9
    // ignore each other. Only row A is read, which relies on both rows being changed together.
    return (m_LayerCollisionMatrix[size_t(layerA)] & (1u << layerB)) == 0;
}

void PhysicsManager::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString(Format("layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return;
    }
    // No change means no refiltering, which would otherwise walk all the bodies.
    if (GetIgnoreCollision(layerA, layerB) == ignore)
        return;
    if (ignore)
    {
        // Both rows change so that the order of the layers does not matter. For a layer with
        // itself the two lines clear the same bit: layer 3 leaves 0xFFFFFFF7.
        m_LayerCollisionMatrix[size_t(layerA)] &= ~(1u << layerB);
        m_LayerCollisionMatrix[size_t(layerB)] &= ~(1u << layerA);
    }
    else
    {
        m_LayerCollisionMatrix[size_t(layerA)] |= 1u << layerB;
        m_LayerCollisionMatrix[size_t(layerB)] |= 1u << layerA;
    }
    // The bodies with a shape on either layer are filtered again.
    PhysicsKit& kit = GetDynamicsSDK();
    // Runs after the matrix has changed, so that Filter answers from the new bits. Static
    // colliders are not in these lists; their pairs with a body are reached through the body.
    for (auto& list : m_DepthLists)
    {
        for (ListNode<Rigidbody>& node : list)
        {
            KitActor* actor = node.GetData()->GetActor();
            if (actor != nullptr && node.GetData()->HasShapeOnLayer(layerA, layerB))
                kit.ResetFiltering(*kit.GetScene(), *actor);
        }
    }
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    // Asking one side is enough because both sides are updated together below.
    if (a.IsIgnoringCollisionWith(b) == ignore)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    for (const Collider* collider : {&a, &b})
    {
        // A collider without a shape has no actor to refilter, but the ignore is still recorded on
        // it.
        if (KitShape* shape = collider->GetShape())
            kit.ResetFiltering(*kit.GetScene(), *kit.GetShapeActor(*shape));
    }
    a.IgnoreCollisionWith(b, ignore);
    b.IgnoreCollisionWith(a, ignore);
}

// The collision filter of the scene: word 0 holds the layer (bits 0-7) and the report flags
// asked for (from bit 8), word 1 the collider's instance ID, word 2 per-shape flags (16: the shape
// takes part in no collisions; 4 and 12: continuous detection).
KitFilterResult PhysicsManager::Filter(uint32_t attributes0, const KitFilterData& data0, uint32_t attributes1, const KitFilterData& data1,
                                       uint32_t& pairFlags)
{
    const int layer0 = int(data0.word0 & 0xFFu), layer1 = int(data1.word0 & 0xFFu);
    // The layer byte can hold up to 255, so it is compared with the layer count before it indexes
    // the matrix.
    if (layer0 >= kLayerCount || layer1 >= kLayerCount || (m_LayerCollisionMatrix[size_t(layer0)] & (1u << layer1)) == 0)
        return kKitFilterSuppress;
    if (((data0.word2 | data1.word2) & 0x10u) != 0)
        return kKitFilterSuppress;
    const Collider* collider0 = dynamic_cast<Collider*>(Object::IDToPointer(int(data0.word1)));
    const Collider* collider1 = dynamic_cast<Collider*>(Object::IDToPointer(int(data1.word1)));
    // When either ID does not lead to a collider, the ignore test is skipped and the pair is
    // judged by its flags alone.
    if (collider0 != nullptr && collider1 != nullptr && collider0->IsIgnoringCollisionWith(*collider1))
        return kKitFilterSuppress;
    // The shift drops the layer byte and leaves the report flags of both shapes: 0x21C00 gives
    // 0x21C.
    pairFlags = (data0.word0 | data1.word0) >> 8;
    if (((attributes0 | attributes1) & kKitFilterAttributeTrigger) != 0)
        pairFlags |= kKitPairTrigger;
    else
        pairFlags |= kKitPairSolveContact | kKitPairDetectDiscrete;
    const uint32_t word0 = data0.word2 & 0xFFFFu, word1 = data1.word2 & 0xFFFFu;
    // Each shape's bits, moved down by two, are matched against the other's; matches that fall
    // only on bits 2 and 3 do not count. For 14 and 14, 14 >> 2 is 3 and 3 & 14 is 2, so the pair
    // is continuous; for 2 and 2 the result is 0 and it stays discrete.
    if (((((word0 >> 2) & word1) | ((word1 >> 2) & word0)) & ~0xCu) != 0)
        pairFlags |= kKitPairDetectContinuous | kKitPairSolveContact;
    return kKitFilterKeep;
}

// ---- Pending mesh-collider messages ---------------------------------------------------------

void PhysicsManager::QueueMeshColliderMessage(ListNode<MeshColliderMessage>& node)
{
    // Unlinking first lets a node that is already queued be queued again: it moves to the end and
    // is logged once.
    node.RemoveFromList();
    m_MeshColliderMessages.push_back(node);
}

void PhysicsManager::ReportMeshColliderMessages()
{
    while (!m_MeshColliderMessages.empty())
    {
        ListNode<MeshColliderMessage>& node = m_MeshColliderMessages.front();
        // Taken off before it is logged, so the list shrinks with each pass; the message itself
        // stays with the node's owner.
        node.RemoveFromList();
        const MeshColliderMessage& message = *node.GetData();
        // The message, a blank and where the collider is: its scene path, then for a mesh
        // collider its mesh (the asset path is unknown in the player).
        std::string description = GetSceneHierarchyPathDescription(message.collider).c_str();
        // The cast gives null for a null collider as well as for one of another type, so both skip
        // the mesh part.
        if (const MeshCollider* meshCollider = dynamic_cast<const MeshCollider*>(message.collider))
        {
            const Mesh* mesh = meshCollider->GetSharedMesh();
            if (mesh != nullptr)
                description += Format(", Mesh asset path \"\" Mesh name \"%s\"", mesh->GetName()).c_str();
        }
        const std::string text = message.text + " " + description;
        ErrorStringObject(text.c_str(), message.collider != nullptr ? message.collider->GetInstanceID() : 0);
    }
}

// Gives null both for an empty slot and for a manager of another class.
PhysicsManager* GetPhysicsManagerPtr()
{
    return dynamic_cast<PhysicsManager*>(GetManagerFromContext(ManagerContext::kPhysicsManager));
}

PhysicsManager& GetPhysicsManager()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        return *manager;
    // The stand-in of default settings, never destroyed (colliders read it late in the exit).
    static PhysicsManager* standIn =
        static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kMemPhysics, kObjectCreateDefault));
    return *standIn;
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(PhysicsManager)
void PhysicsManager::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void PhysicsManager::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
// Remapping concerns object references only, and the default material is the one this class
// transfers itself; another PPtr setting would have to be added here as well as in Transfer.
void PhysicsManager::VirtualRedirectTransfer(RemapPPtrTransfer& transfer) { transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial"); }
