#pragma once

// The renderer that draws the mesh its game object's mesh filter names, with an optional second
// mesh of additional vertex streams.

#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Renderer.h"

class MeshRenderer : public Renderer
{
    TOLVA_DECLARE_OBJECT_CLASS(MeshRenderer, Renderer, 23, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    MeshRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererMesh) {}

    // Draws nothing yet: mesh drawing goes through render nodes.
    void Render(int, const ChannelAssigns&) override {}

    // The mesh the filter gave; not stored. A change marks the bounds dirty.
    PPtr<Mesh> GetSharedMesh() const                    { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetAdditionalVertexStreams() const       { return m_AdditionalVertexStreams; }
    void SetAdditionalVertexStreams(PPtr<Mesh> mesh)    { m_AdditionalVertexStreams = mesh; }

    // The unused-asset collector's fast path: the renderer's references and the additional streams.
    static void MarkMeshRendererDependencies(Object& object, GarbageCollectorThreadState& state);
    static void InitializeClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", TransferMetaFlags(1));
    }

protected:
    ~MeshRenderer() override {}

    // the mesh's local bounds; the zero box without a mesh
    void UpdateLocalAABB() override;

private:
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
};
