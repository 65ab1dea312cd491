#pragma once

// A mesh collider: a kit convex mesh (m_Convex) or triangle mesh of a Mesh. It shares the kit
// mesh the Mesh keeps for all its users while the transform's scale fits a per-axis mesh scale,
// and cooks a private one with the transform baked in under shear or negative scale. A concave
// collider cannot be a trigger nor sit on a non-kinematic body: it then gets no shape and queues a
// message that the physics manager reports at its next step. It follows the mesh's changes
// through the mesh's user list.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"

class Mesh;

class MeshCollider : public Collider
{
    TOLVA_DECLARE_OBJECT_CLASS(MeshCollider, Collider, 64, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    MeshCollider(MemLabelId label, ObjectCreationMode mode);

    void MainThreadCleanup() override;              // leaves the mesh's users and the message list
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;                          // the MeshFilter's mesh when it has none

    PPtr<Mesh> GetSharedMesh() const                { return m_Mesh; }
    void  SetSharedMesh(PPtr<Mesh> mesh);           // rebuilds unless the same, unchanged mesh
    bool  GetConvex() const                         { return m_Convex; }
    void  SetConvex(bool convex);                   // a trigger cannot become concave (logged)
    void  SetIsTrigger(bool trigger) override;      // a concave collider cannot become a trigger (logged)
    bool  IsUsingSharedMesh() const                 { return m_SharedMesh; }
    bool  IsMeshDirty() const                       { return m_MeshDirty; }

    void Create(const Rigidbody* ignore) override;
    void Cleanup() override;                        // also releases a private kit mesh
    void ScaleChanged() override;
    void TransformChanged(int changeMask) override;
    // The mesh's texture coordinates at the hit: the set asked for when the mesh has it, else the
    // first; (0, 0) without a mesh, a triangle or the first set.
    Vector2f GetHitTextureCoordinate(const Vector2f& barycentric, const Vector3f& point, int triangle, int channel) const override;

    static void InitializeClass();                  // the mesh messages

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Convex, "m_Convex");
        transfer.Align();
        transfer.Transfer(m_Mesh, "m_Mesh");
    }

protected:
    ~MeshCollider() override;

private:
    // The kit mesh for the transform's current scale and whether it is the Mesh's shared one;
    // the mesh scale to use goes to scale. Null when there is no mesh or cooking fails.
    KitMesh* GetPhysicsMesh(Vector3f& scale, bool& shared) const;
    bool  TransformHasShearOrNegativeScale(const Matrix4x4f& scaleDelta, int transformType) const;
    void  CreateWithMesh(KitMesh& mesh, const Rigidbody* ignore, const Vector3f& scale);
    void  QueueMessage(const char* text);
    static void OnMeshModified(void* receiver, int, MessageData&);
    static void OnMeshDeleted(void* receiver, int, MessageData&);

    bool  m_Convex;
    bool  m_SharedMesh;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_CachedMesh;
    ListNode<Object> m_MeshUserNode;
    MeshColliderMessage m_Message;
    ListNode<MeshColliderMessage> m_MessageNode;
    bool  m_MeshDirty;
};
