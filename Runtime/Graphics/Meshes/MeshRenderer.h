#pragma once

// The renderer that draws the mesh its game object's mesh filter names, with an optional second
// mesh of additional vertex streams. It caches the mesh, listens to it as one of its users (changes
// and deletion), takes its local bounds from it (or from its sub-meshes when statically batched),
// and makes the mesh's render nodes.

#include "Runtime/Containers/ListNode.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Renderer.h"

class MeshRenderer : public Renderer
{
    TOLVA_DECLARE_OBJECT_CLASS(MeshRenderer, Renderer, 23, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    MeshRenderer(MemLabelId label, ObjectCreationMode mode);

    // Draws the sub-mesh (with the additional streams) with the pass already set; nothing
    // without a mesh.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // No node (-1) without a mesh. Else uploads what changed and appends the base node marked as
    // a mesh with its IDs, holding a MeshRenderingData record that draws it and is released by
    // the queue's cleanup.
    uint32_t AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag) override;
    bool AllowsBatching() const override                { return !m_TreeWind; }
    // Set while a tree's wind values sit in its property block: such a renderer is not batched.
    bool GetTreeWind() const                            { return m_TreeWind; }
    void SetTreeWind(bool treeWind)                     { m_TreeWind = treeWind; }
    Mesh* GetBatchMesh() const override                 { return m_CachedMesh; }
    Mesh* GetBatchAdditionalStreams() const override    { return GetAdditionalVertexStreams(); }
    // the cached mesh's instance ID when statically batched, else 0
    int  GetStaticBatchIndex() const override;
    uint32_t GetMeshIDSmall() const override            { return m_CachedMesh != nullptr ? m_CachedMesh->GetInternalMeshID() : 0; }

    // The mesh the filter gave; not stored. A new mesh is cached and listened to.
    PPtr<Mesh> GetSharedMesh() const                    { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    Mesh* GetCachedMesh() const                         { return m_CachedMesh; }
    // the additional-streams mesh, null for none; a new one is read at the next draw
    Mesh* GetAdditionalVertexStreams() const            { return static_cast<Mesh*>(m_AdditionalVertexStreams); }
    void SetAdditionalVertexStreams(PPtr<Mesh> mesh)    { m_AdditionalVertexStreams = mesh; }
    // follows m_Mesh: a replaced mesh drops the sub-set indices, dirties the bounds, moves the listening
    void UpdateCachedMesh();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    // The unused-asset collector's fast path: the renderer's references and the additional streams.
    static void MarkMeshRendererDependencies(Object& object, GarbageCollectorThreadState& state);
    // the collector's fast path and the mesh's change and deletion messages
    static void InitializeClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", TransferMetaFlags(1));
    }

protected:
    ~MeshRenderer() override;

    // the mesh's bounds, those of the sub-meshes its materials use when statically batched, or
    // the empty box without a mesh
    void UpdateLocalAABB() override;

private:
    static void OnMeshChanged(void* receiver, int messageID, MessageData& data);
    static void OnMeshDeleted(void* receiver, int messageID, MessageData& data);

    ListNode<Object> m_MeshUserNode;
    Mesh* m_CachedMesh;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
    bool m_TreeWind = false;
};
