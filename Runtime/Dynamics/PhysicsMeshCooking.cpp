/*
 * Turns a mesh into a kit collision mesh in two stages: cooking writes the geometry into a memory
 * stream, and the kit then builds its convex or triangle mesh from a stream over those bytes. The
 * baking path stops after the first stage and hands out the bytes, and the path from ready bytes
 * enters at the second. Both cooking paths share one helper, so extraction, scaling and winding
 * are treated alike. The cooking parameters are state shared with other cooking, and baking
 * changes them only for its own call.
 */
#include "Runtime/Dynamics/PhysicsMeshCooking.h"

#include "External/PhysX/PhysicsKit.h"
#include "External/PhysX/PhysicsKitCooking.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/CookingMemoryStream.h"
#include "Runtime/Dynamics/ExtractDataFromMesh.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
const ProfilerInformation gBakeMarker("Mesh.Bake PhysX CollisionData", kProfilerPhysics);
const ProfilerInformation gScaledBakeMarker("Mesh.Bake Scaled Mesh PhysX CollisionData", kProfilerPhysics);

bool CookToStream(Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformFlags, KitOutputStream& stream)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    if (!ExtractDataFromMesh(mesh, positions, triangles, remap))
        return false;
    // With flags 0 the matrix is ignored altogether; otherwise the extracted positions are
    // overwritten in place before the cooker sees them.
    if (transformFlags != 0)
    {
        for (Vector3f& position : positions)
            position = transform.MultiplyVector3(position);
    }
    if (convex)
    {
        // A hull is built from the points alone, so the triangles, and with them the winding,
        // don't matter here.
        KitConvexMeshDesc desc;
        desc.points = positions.data();
        desc.pointCount = int(positions.size());
        return CookKitConvexMesh(desc, stream);
    }
    KitTriangleMeshDesc desc;
    desc.points = positions.data();
    desc.pointCount = int(positions.size());
    desc.triangles = triangles.data();
    // Three indices make a triangle: 36 indices give 12.
    desc.triangleCount = int(triangles.size() / 3);
    // Mirroring along an odd number of axes reverses each triangle's winding, so without the flip
    // the surface would face inwards.
    if ((transformFlags & kOddNegativeScaleTransform) != 0)
        desc.flags |= kKitMeshFlipNormals;
    return CookKitTriangleMesh(desc, stream);
}

KitMesh* MeshOfStream(bool convex, KitInputStream& stream)
{
    return convex ? CreateKitConvexMesh(GetDynamicsSDK(), stream) : CreateKitTriangleMesh(GetDynamicsSDK(), stream);
}
}

KitMesh* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformFlags)
{
    ProfilerAutoSample sample(transformFlags == 0 ? &gBakeMarker : &gScaledBakeMarker, mesh.GetInstanceID());
    CookingMemoryStream cooked(0);
    if (!CookToStream(mesh, convex, transform, transformFlags, cooked))
        return nullptr;
    // The reading stream is laid over the cooked bytes, so the writing stream must outlive it;
    // declaring it first ensures that.
    CookingMemoryStream input(cooked.GetData(), cooked.GetSize());
    return MeshOfStream(convex, input);
}

bool BakeCollisionMeshData(Mesh& mesh, bool convex, bool bigEndian, dynamic_array<uint8_t>& bytes)
{
    const KitCookingParams previous = GetKitCookingParams();
    KitCookingParams target = previous;
    target.targetPlatform = bigEndian ? kKitCookingBigEndian : kKitCookingLittleEndian;
    SetKitCookingParams(target);
    CookingMemoryStream cooked(0);
    const bool cookedWell = CookToStream(mesh, convex, Matrix4x4f::identity, 0, cooked);
    // The old parameters return before the result is looked at, so failure restores them as well.
    SetKitCookingParams(previous);
    if (!cookedWell)
    {
        // The caller's old contents move into a local that dies here, so stale bytes can't pass
        // for a result.
        dynamic_array<uint8_t> none;
        bytes.swap(none);
        return false;
    }
    bytes.assign(cooked.GetData(), cooked.GetData() + cooked.GetSize());
    return true;
}

KitMesh* CreateCollisionMeshFromData(bool convex, const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr)
        return nullptr;
    CookingMemoryStream input(bytes, size);
    return MeshOfStream(convex, input);
}

void* PhysicsMeshCooking::CreateNxMesh(Mesh& mesh, int convex, const Matrix4x4f& transform, int scaled)
{
    // Despite its name, scaled carries the transform-type flags, and the mirroring bit is read
    // from it.
    return CreateCollisionMesh(mesh, convex != 0, transform, scaled);
}

void PhysicsMeshCooking::ReleaseNxMesh(void* triangleMesh)
{
    // The pointer must be a KitMesh that was handed out as void*; null is ignored.
    if (triangleMesh != nullptr)
        GetDynamicsSDK().ReleaseMesh(*static_cast<KitMesh*>(triangleMesh));
}

void PhysicsMeshCooking::ReleaseNxConvexMesh(void* convexMesh)
{
    if (convexMesh != nullptr)
        GetDynamicsSDK().ReleaseMesh(*static_cast<KitMesh*>(convexMesh));
}

PhysicsMeshCooking& GetPhysicsMeshCooking()
{
    static PhysicsMeshCooking cooking;
    return cooking;
}
