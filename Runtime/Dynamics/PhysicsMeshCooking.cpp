#include "Runtime/Dynamics/PhysicsMeshCooking.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"

#include <vector>

KitMesh* CookKitMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, bool)
{
    if (!mesh.GetIsReadable())
    {
        ErrorStringObject("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.", mesh.GetInstanceID());
        return nullptr;
    }
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return nullptr;
    std::vector<Vector3f> points(vertexCount);
    mesh.ExtractVertexArray(points.data());
    for (Vector3f& point : points)
        point = transform.MultiplyPoint3(point);
    PhysicsKit& kit = GetDynamicsSDK();
    if (convex)
        return kit.CreateConvexMesh(points.data(), int(points.size()));
    std::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    return kit.CreateTriangleMesh(points.data(), int(points.size()), triangles.data(), int(triangles.size() / 3));
}

void* PhysicsMeshCooking::CreateNxMesh(Mesh& mesh, int convex, const Matrix4x4f& transform, int scaled)
{
    return CookKitMesh(mesh, convex != 0, transform, scaled != 0);
}

void PhysicsMeshCooking::ReleaseNxMesh(void* triangleMesh)
{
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
