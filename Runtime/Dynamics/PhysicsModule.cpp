/*
 * Connects the physics code to the rest of the engine: set-up creates one object for the physics,
 * mesh and cloth interfaces and another for raycasts, and publishes both through global setters.
 * Calls that arrive through those interfaces are checked for component type or null where needed
 * and passed on to the physics manager, the kit or the mesh cooking functions. Clean-up withdraws
 * the pointers before it deletes the objects. The two global pointers are the only state kept
 * here, and a non-null interface pointer marks the module as set up.
 */
#include "Runtime/Dynamics/PhysicsModule.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsContacts.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsMeshCooking.h"
#include "Runtime/Dynamics/PhysicsScriptCollisions.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Skinning/SkinningModules.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <cstdlib>

namespace
{
// The module's one interface object: IPhysics, and what meshes (the mesh cooking) and skinned
// meshes (their cloth) ask of the physics module. It holds no data.
class PhysicsInterface : public IPhysics, public PhysicsMeshCooking, public ISkinningCloth
{
public:
    void SetRigidbodyState(Tolva::Component& component, const RigidbodyState& state) override
    {
        Rigidbody* body = dynamic_cast<Rigidbody*>(&component);
        // A component that is no Rigidbody, or a body that has no kit actor yet, is left as it is:
        // neither the pose nor the velocities are stored for later.
        if (body == nullptr || body->GetActor() == nullptr)
            return;
        KitPose pose;
        pose.p = state.position;
        pose.q = state.rotation;
        GetDynamicsSDK().SetGlobalPose(*body->GetActor(), pose, true);
        body->SetVelocity(state.velocity);
        body->SetAngularVelocity(state.angularVelocity);
    }

    void GetRigidbodyState(Tolva::Component& component, RigidbodyState& state) override
    {
        state = RigidbodyState();
        // The identity rotation is set first, so a component that isn't a Rigidbody still reports
        // a usable rotation along with the default state.
        state.rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        if (Rigidbody* body = dynamic_cast<Rigidbody*>(&component))
        {
            body->GetPositionAndRotation(state.position, state.rotation);
            state.velocity = body->GetVelocity();
            state.angularVelocity = body->GetAngularVelocity();
        }
    }

    void GetRigidbodyVelocity(Vector3f& velocity, Tolva::Component& component) override
    {
        const Rigidbody* body = dynamic_cast<Rigidbody*>(&component);
        // The output is written in either case; a component of another type reads as standing
        // still.
        velocity = body != nullptr ? body->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
    }

    void GetGravity(Vector3f& gravity) override { gravity = GetPhysicsManager().GetGravity(); }

    void CapsuleColliderSetHeight(Tolva::Component& capsule, float height) override
    {
        if (CapsuleCollider* collider = dynamic_cast<CapsuleCollider*>(&capsule))
            collider->SetHeight(height);
    }

    ScriptingObjectPtr CreateScriptCollision(const void* collision) override
    {
        // The untyped pointer must lead to a ContactRecord, since the cast can't check it.
        return collision != nullptr ? BuildScriptCollision(*static_cast<const ContactRecord*>(collision)) : nullptr;
    }

    int GetMeshFilterSharedMeshID(Tolva::Component& component) override
    {
        const MeshFilter* filter = dynamic_cast<MeshFilter*>(&component);
        // Instance ID 0 stands for a component of the wrong type.
        return filter != nullptr ? filter->GetSharedMesh().GetInstanceID() : 0;
    }

    int GetMeshColliderSharedMeshID(Tolva::Component& component) override
    {
        const MeshCollider* collider = dynamic_cast<MeshCollider*>(&component);
        return collider != nullptr ? collider->GetSharedMesh().GetInstanceID() : 0;
    }

    void* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformFlags) override
    {
        // The leading :: picks the free function; without it the call would find this method again
        // and recurse without end.
        return ::CreateCollisionMesh(mesh, convex, transform, transformFlags);
    }

    bool BakeCollisionMeshData(Mesh& mesh, bool convex, int target, dynamic_array<uint8_t>& bytes) override
    {
        // The target is a number at this interface but a byte order below: 0 cooks little-endian,
        // anything else big-endian.
        return ::BakeCollisionMeshData(mesh, convex, target != 0, bytes);
    }

    void* CreateCollisionMeshFromData(bool convex, const uint8_t* bytes, size_t size) override
    {
        return ::CreateCollisionMeshFromData(convex, bytes, size);
    }

    void GetPhysicsStats(PhysicsStats& stats) override
    {
        const KitStatistics counts = GetDynamicsSDK().GetStatistics(GetDynamicsScene());
        stats.activeBodies = counts.activeDynamic + counts.activeKinematic;
        // Sleeping bodies are what remains of the dynamic count once the active ones are taken
        // off. With 10 dynamic, 4 active dynamic and 1 active kinematic, 5 are active and 5 sleep.
        stats.sleepingBodies = counts.dynamic - counts.activeDynamic - counts.activeKinematic;
        stats.shapePairs = counts.pairs;
        stats.staticBodies = counts.statics;
        stats.dynamicBodies = counts.dynamic;
    }

    // A KitHeightFieldDesc's height field (a kit mesh); null when the kit makes none.
    void* CreateHeightField(const void* description) override
    {
        return description != nullptr ? GetDynamicsSDK().CreateHeightField(*static_cast<const KitHeightFieldDesc*>(description)) : nullptr;
    }

    bool ModifyHeightField(void* field, int startColumn, int startRow, const void* block, bool shrinkBounds) override
    {
        // Both pointers are tested before either is dereferenced, so a null field or block gives
        // false without reaching the kit.
        return field != nullptr && block != nullptr &&
               GetDynamicsSDK().ModifyHeightField(*static_cast<KitMesh*>(field), startColumn, startRow,
                                                  *static_cast<const KitHeightFieldDesc*>(block), shrinkBounds);
    }

    // Every kit object handed out here is a mesh.
    void ReleaseKitObject(void* object) override { ReleaseNxMesh(object); }
    void ReleaseTriangleMesh(void* mesh) override { ReleaseNxMesh(mesh); }
    void ReleaseConvexMesh(void* mesh) override { ReleaseNxConvexMesh(mesh); }
    // Only for memory from the C allocator (malloc and its relatives); kit meshes go through the
    // release methods above. Null does nothing.
    void FreeMemory(void* pointer) override { std::free(pointer); }

    // ISkinningCloth: the skinned vertices set the cloth up and receive its results, at once the
    // first time.
    void SetClothInput(Tolva::Cloth& cloth, const void* vertices, const void* normals, const void*, int stride, bool firstTime) override
    {
        // The const is cast away because the cloth also writes its results into these buffers, so
        // the caller must pass memory that may really be written.
        cloth.SetUpSkinnedBuffers(const_cast<void*>(vertices), const_cast<void*>(normals), stride);
        if (firstTime)
            cloth.WriteBackVertices();
    }
    AABB GetClothWorldBounds(Tolva::Cloth& cloth) override { return cloth.GetWorldBounds(); }
};

// The module's rays for the core: the physics manager's queries.
class PhysicsRaycast : public IRaycast
{
public:
    Object* RaycastCameraRay(const Ray& ray, float distance, uint32_t layerMask, int triggerInteraction) override
    {
        RaycastHit hit;
        if (!GetPhysicsManager().GetQueries().Raycast(ray, distance, hit, layerMask, triggerInteraction))
            return nullptr;
        // The caller gets an object rather than a hit: that of the body if the collider has one,
        // otherwise the collider's own.
        return RaycastHitObject(hit);
    }

    bool Raycast(const Ray& ray, float distance, uint32_t layerMask, int triggerInteraction, RaycastHit& hit) override
    {
        return GetPhysicsManager().GetQueries().Raycast(ray, distance, hit, layerMask, triggerInteraction);
    }

    void RaycastAll(const Ray& ray, float distance, uint32_t layerMask, int triggerInteraction, std::vector<RaycastHit>& hits) override
    {
        // The queries return a reference to a list they reuse, so it is copied here and the
        // caller's hits survive the next query.
        hits = GetPhysicsManager().GetQueries().RaycastAll(ray, distance, layerMask, triggerInteraction);
    }

    Tolva::Component* GetHitCollider(const RaycastHit& hit) override { return hit.collider; }

    int BatchIntersect(const dynamic_array<BatchedRaycast>& rays, dynamic_array<BatchedRaycastResult>& results, uint32_t layerMask,
                       bool includeDynamic, int maxCandidates, int triggerInteraction, bool acceptAnyDistance) override
    {
        // Results are appended behind those already present. Room is made for one result per ray
        // and then cut back to what was written: with 5 present, 3 rays and 2 hits, the array
        // grows to 8 and ends at 7.
        const size_t before = results.size();
        results.resize_uninitialized(before + rays.size());
        const int count = GetPhysicsManager().GetQueries().BatchIntersect(rays.data(), rays.size(), results.data() + before, layerMask,
                                                                          includeDynamic, maxCandidates, triggerInteraction, acceptAnyDistance);
        results.resize_uninitialized(before + size_t(count));
        return count;
    }
};

PhysicsInterface* gInterface = nullptr;
PhysicsRaycast* gRaycast = nullptr;

void SetupPhysics()
{
    // A second set-up without a clean-up between them changes nothing, so the published objects
    // are never replaced or leaked.
    if (gInterface != nullptr)
        return;
    gInterface = TOLVA_NEW(PhysicsInterface, kMemPhysics)();
    SetIPhysics(gInterface);
    SetIPhysicsMeshes(gInterface);
    SetISkinningCloth(gInterface);
    gRaycast = TOLVA_NEW(PhysicsRaycast, kMemPhysics)();
    SetRaycastInterface(gRaycast);
}

void CleanupPhysics()
{
    if (gInterface == nullptr)
        return;
    ReleaseVehicleRegistry();
    SetIPhysics(nullptr);
    // The mesh, cloth and raycast slots are cleared only while they still hold this module's
    // object, so an implementation that was set later stays in place. The comparison has to come
    // before the delete, while the pointer is still valid.
    if (GetIPhysicsMeshes() == gInterface)
        SetIPhysicsMeshes(nullptr);
    if (GetISkinningCloth() == gInterface)
        SetISkinningCloth(nullptr);
    TOLVA_DELETE(gInterface, kMemPhysics);
    // Resetting the pointer lets a later set-up create the objects anew and makes a repeated
    // clean-up return at once.
    gInterface = nullptr;
    if (GetRaycastInterface() == gRaycast)
        SetRaycastInterface(nullptr);
    TOLVA_DELETE(gRaycast, kMemPhysics);
    gRaycast = nullptr;
}
}

extern "C" void RegisterModule_Physics()
{
    // Registration creates nothing; the interfaces exist only once the module manager runs the
    // set-up callback.
    ModuleManager& modules = ModuleManager::Get();
    modules.AddSetupCallback(&SetupPhysics);
    modules.AddCleanupAllModulesCallback(&CleanupPhysics);
}
