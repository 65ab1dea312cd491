#pragma once

// Mesh cooking: a Mesh's collision data (ExtractDataFromMesh.h), its positions turned by the 3x3
// part of a matrix when the transform-type flags say it is scaled, cooked into a stream and made
// into a kit convex or triangle mesh (the triangles flipped for a mirroring scale). It is what
// meshes ask of the physics module for their shared kit meshes, what mesh colliders use for
// private, scaled ones, and how pre-cooked bytes become kit meshes again.

#include "Runtime/Graphics/Meshes/PhysicsMeshes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

struct KitMesh;

// The kit mesh of the mesh; null (logged for data that makes none) when cooking fails.
KitMesh* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int transformFlags);
// The cooked bytes of the unscaled mesh for a little- or big-endian platform; false (bytes
// empty) when cooking fails. The cooking parameters are restored afterwards.
bool     BakeCollisionMeshData(Mesh& mesh, bool convex, bool bigEndian, dynamic_array<uint8_t>& bytes);
// The kit mesh of cooked bytes; null (logged) when they make none.
KitMesh* CreateCollisionMeshFromData(bool convex, const uint8_t* bytes, size_t size);

class PhysicsMeshCooking : public IPhysicsMeshes
{
public:
    void* CreateNxMesh(Mesh& mesh, int convex, const Matrix4x4f& transform, int scaled) override;
    void  ReleaseNxMesh(void* triangleMesh) override;
    void  ReleaseNxConvexMesh(void* convexMesh) override;
};

PhysicsMeshCooking& GetPhysicsMeshCooking();
