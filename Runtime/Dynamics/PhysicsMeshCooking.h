#pragma once

// Mesh cooking: a Mesh's vertices and triangles (every sub-mesh) under a transform made into a
// kit convex or triangle mesh. It is what meshes ask of the physics module for their shared kit
// meshes, and what mesh colliders use for private, scaled ones.

#include "Runtime/Graphics/PhysicsMeshes.h"

struct KitMesh;

// The kit mesh of the mesh with transform baked in; null (logged for an unreadable mesh) when it
// makes none.
KitMesh* CookKitMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, bool scaled);

class PhysicsMeshCooking : public IPhysicsMeshes
{
public:
    void* CreateNxMesh(Mesh& mesh, int convex, const Matrix4x4f& transform, int scaled) override;
    void  ReleaseNxMesh(void* triangleMesh) override;
    void  ReleaseNxConvexMesh(void* convexMesh) override;
};

PhysicsMeshCooking& GetPhysicsMeshCooking();
