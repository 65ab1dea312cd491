#pragma once

// A mesh's shared physics shapes, one triangle mesh and one convex mesh, cooked by the physics
// module from the mesh at identity transform so that every unscaled collider of the mesh shares
// them. Made on first request (or at the threaded awake when the mesh's usage flags ask), marked
// stale when the geometry changes under an existing shape, released at clean-up.

class Mesh;

class CollisionMeshData
{
public:
    CollisionMeshData() = default;
    ~CollisionMeshData()                        { Cleanup(); }
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    enum
    {
        kUsageConvexMesh = 0x2,                 // the mesh's usage flags ask for the convex shape
        kUsageTriangleMesh = 0x4,               // and for the triangle shape
    };

    // releases the triangle shape, then the convex one, each when present
    void  Cleanup();
    // marks the shared shapes stale when either exists
    void  VertexDataHasChanged();
    // the triangle shape, cooked first when absent; null when cooking fails (tried again next time)
    void* GetSharedNxMesh(Mesh& mesh);
    // the same for the convex shape
    void* GetSharedNxConvexMesh(Mesh& mesh);
    // cooks, on the loading thread, the absent shapes that the mesh's usage flags ask for
    void  AwakeFromLoadThreaded(Mesh& mesh);
    // the geometry changed under a shared shape; colliders then cook their own
    bool  IsSharedPhysicsMeshDirty() const      { return m_SharedPhysicsMeshDirty; }

private:
    void* Cook(Mesh& mesh, int convex) const;

    void*    m_ConvexMesh = nullptr;
    void*    m_TriangleMesh = nullptr;
    bool     m_SharedPhysicsMeshDirty = false;
};
