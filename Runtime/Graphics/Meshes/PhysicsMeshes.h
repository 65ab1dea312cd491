#pragma once

// What meshes ask of the physics module: cooking a mesh into an opaque triangle or convex shape
// and releasing such shapes. The physics module installs its implementation at set-up and
// removes it at clean-up; without one nothing is cooked.

class Matrix4x4f;
class Mesh;

class IPhysicsMeshes
{
public:
    virtual ~IPhysicsMeshes() {}
    // The mesh's geometry under transform cooked into a convex (convex 1) or triangle (0) shape;
    // scaled marks a collider's private scaled copy. Null when cooking fails.
    virtual void* CreateNxMesh(Mesh& mesh, int convex, const Matrix4x4f& transform, int scaled) = 0;
    virtual void  ReleaseNxMesh(void* triangleMesh) = 0;
    virtual void  ReleaseNxConvexMesh(void* convexMesh) = 0;
};

IPhysicsMeshes* GetIPhysicsMeshes();
void SetIPhysicsMeshes(IPhysicsMeshes* physics);
