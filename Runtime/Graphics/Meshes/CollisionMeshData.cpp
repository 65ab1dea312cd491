/*
 * Cooks, keeps and releases a mesh's shared physics shapes through whichever physics module is
 * installed. Requests and the threaded awake both go through Cook and fill a shape pointer only
 * while it is null, so a shape is cooked once until Cleanup clears it.
 */
#include "Runtime/Graphics/Meshes/CollisionMeshData.h"

#include "Runtime/Graphics/Meshes/PhysicsMeshes.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"

#include <atomic>

namespace
{
// Set on the main thread at module set-up, read by the loading thread too.
std::atomic<IPhysicsMeshes*> gPhysicsMeshes{nullptr};

const ProfilerInformation gBakeMarker("Mesh.Bake PhysX CollisionData", kProfilerPhysics);
}

IPhysicsMeshes* GetIPhysicsMeshes()
{
    // The acquire load pairs with the release store in the setter, so a thread that sees the
    // pointer also sees the module's set-up.
    return gPhysicsMeshes.load(std::memory_order_acquire);
}

void SetIPhysicsMeshes(IPhysicsMeshes* physics)
{
    gPhysicsMeshes.store(physics, std::memory_order_release);
}

void CollisionMeshData::Cleanup()
{
    IPhysicsMeshes* physics = GetIPhysicsMeshes();
    if (m_TriangleMesh != nullptr && physics != nullptr)
        physics->ReleaseNxMesh(m_TriangleMesh);
    // Cleared even without a module, so a second Cleanup releases nothing twice.
    m_TriangleMesh = nullptr;
    if (m_ConvexMesh != nullptr && physics != nullptr)
        physics->ReleaseNxConvexMesh(m_ConvexMesh);
    m_ConvexMesh = nullptr;
}

void CollisionMeshData::VertexDataHasChanged()
{
    if (m_TriangleMesh != nullptr || m_ConvexMesh != nullptr)
        m_SharedPhysicsMeshDirty = true;
}

void* CollisionMeshData::Cook(Mesh& mesh, int convex) const
{
    IPhysicsMeshes* physics = GetIPhysicsMeshes();
    // Without a module the result is null, which callers store as an absent shape, so a later
    // request tries again.
    if (physics == nullptr)
        return nullptr;
    ProfilerAutoSample sample(&gBakeMarker, mesh.GetInstanceID());
    return physics->CreateNxMesh(mesh, convex, Matrix4x4f::identity, 0);
}

void* CollisionMeshData::GetSharedNxMesh(Mesh& mesh)
{
    if (m_TriangleMesh == nullptr)
        m_TriangleMesh = Cook(mesh, 0);
    return m_TriangleMesh;
}

void* CollisionMeshData::GetSharedNxConvexMesh(Mesh& mesh)
{
    if (m_ConvexMesh == nullptr)
        m_ConvexMesh = Cook(mesh, 1);
    return m_ConvexMesh;
}

void CollisionMeshData::AwakeFromLoadThreaded(Mesh& mesh)
{
    // With both bits set, 0x6, the triangle shape is cooked first and then the convex one.
    const int usage = mesh.GetMeshUsageFlags();
    if (m_TriangleMesh == nullptr && (usage & kUsageTriangleMesh) != 0)
        m_TriangleMesh = Cook(mesh, 0);
    if (m_ConvexMesh == nullptr && (usage & kUsageConvexMesh) != 0)
        m_ConvexMesh = Cook(mesh, 1);
}
