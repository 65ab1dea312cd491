#pragma once

// A terrain's collision (class 154): one height-field shape over its terrain data's heightmap,
// and, when tree colliders are on and the world plays, static shapes for the painted trees built
// from the colliders on the tree prototypes' prefabs (boxes, spheres and capsules), sharing one
// static actor per cell of a square grid of about one cell per 64 trees. Only the transform's
// position reaches the collision: rotation and scale never do. While it has its shape the
// collider is in its heightmap's list, which rebuilds it when the heights change. Never a
// trigger. Main thread only.

#include "Runtime/Containers/ListNode.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Matrix4x4.h"

#include <vector>

class TerrainData;
struct TreeInstance;

class TerrainCollider : public Collider
{
    TOLVA_DECLARE_OBJECT_CLASS(TerrainCollider, Collider, 154, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    TerrainCollider(MemLabelId label, ObjectCreationMode mode);

    void  MainThreadCleanup() override;             // leaves the heightmap's list
    static void InitializeClass();                  // the old key's name and the terrain-changed handler

    bool  SupportsIsTrigger() const override        { return false; }
    void  SetIsTrigger(bool trigger) override;      // refused with a warning

    TerrainData* GetTerrainData() const;
    void  SetTerrainData(PPtr<TerrainData> data);   // rebuilds when it differs
    bool  GetEnableTreeColliders() const            { return m_EnableTreeColliders; }
    void  SetEnableTreeColliders(bool enable)       { m_EnableTreeColliders = enable; }
    const Vector3f& GetCachedInvSize() const        { return m_CachedInvSize; }
    int   GetTreeActorCount() const;                // cells with an actor

    void  Create(const Rigidbody* ignore) override;
    void  ScaleChanged() override                   {}
    void  Cleanup() override;
    void  TransformChanged(int changeMask) override;
    void  UpdateStaticPose() override;              // the height field's actor and every tree actor at the position
    // Where the hit lies across the terrain, from its corner: x and z over the terrain's size.
    Vector2f GetHitTextureCoordinate(const Vector2f& barycentric, const Vector3f& point, int triangle, int channel) const override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~TerrainCollider() override;

private:
    // A usable collider of a tree prototype, with its pose against the prefab's root.
    struct TreeColliderRecord
    {
        int classID = 0;
        const Collider* collider = nullptr;
        Matrix4x4f relativePose;
        int layer = 0;
    };

    void  CreateTreeColliders();
    void  CollectPrototypeColliders(const Tolva::GameObject* prefab, std::vector<TreeColliderRecord>& records) const;
    bool  AddTreeShapes(KitActor& actor, const std::vector<TreeColliderRecord>& records, const TreeInstance& tree,
                        const Vector3f& localPosition, KitMaterial& material);
    void  ReleaseTreeActors();
    static void OnTerrainChanged(void* receiver, int, MessageData& data);

    PPtr<TerrainData> m_TerrainData;
    bool  m_EnableTreeColliders;
    ListNode<Collider> m_HeightmapNode;
    std::vector<KitActor*> m_TreeActors;            // one per grid cell; null for a cell without trees
    Vector3f m_CachedInvSize;
};

template<class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_EnableTreeColliders, "m_EnableTreeColliders");
}
