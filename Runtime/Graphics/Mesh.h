#pragma once

// The asset that holds renderable geometry: vertex data, 16-bit indices split into sub-meshes,
// bind poses and skin (one record shared with render and skinning jobs), blend shapes, bounds
// and the bone name hashes. Saved in layout version 8, plainly or, with a compression level
// above 0, as a compressed mesh. What is read is checked before use: sub-mesh ranges inside the
// index buffer, indices below the vertex count, a skin per vertex, blend shapes inside their
// arrays; a mesh failing a check logs an error naming it and loads empty.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Serialize/TransferInstructionFlags.h"

#include <utility>

class Mesh : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Mesh(MemLabelId label, ObjectCreationMode mode);

    static bool MightContainPPtr()              { return false; }

    // --- Geometry (from the shared record) ---
    uint32_t GetVertexCount() const                             { return m_SharedData->vertexData.GetVertexCount(); }
    uint32_t GetAvailableChannels() const                       { return m_SharedData->vertexData.GetChannelMask(); }
    const VertexData& GetVertexData() const                     { return m_SharedData->vertexData; }
    const dynamic_array<uint8_t>& GetIndexBuffer() const        { return m_SharedData->indexBuffer; }
    const std::vector<SubMesh>& GetSubMeshes() const            { return m_SharedData->subMeshes; }
    size_t   GetSubMeshCount() const                            { return m_SharedData->subMeshes.size(); }
    const dynamic_array<Matrix4x4f, 16>& GetBindposes() const   { return m_SharedData->bindposes; }
    const dynamic_array<BoneInfluence>& GetSkin() const         { return m_SharedData->skin; }
    // the writable record, copied first when anybody else holds it
    SharedMeshData& GetWritableSharedData()                     { UnshareMeshData(); return *m_SharedData; }
    // a counted reference for a job; released with SharedMeshData::Release
    SharedMeshData* AcquireSharedMeshData() const               { m_SharedData->AddRef(); return m_SharedData; }
    // replaces a shared record by a private deep copy
    void UnshareMeshData();
    // Streams for a channel layout change: a mesh with a skin or blend-shape channels keeps
    // position, normal and tangent alone in stream 0 (skinning rewrites only it) and colour and
    // texture coordinates in stream 1; any other mesh keeps its channels of streams 1 to 3 there
    // and puts the rest in stream 0.
    VertexStreamsLayout CalculateStreamsLayout() const;

    // --- Stored settings ---
    const AABB& GetLocalAABB() const                            { return m_LocalAABB; }
    void     SetLocalAABB(const AABB& box)                      { m_LocalAABB = box; }
    int      GetMeshCompression() const                         { return m_MeshCompression; }
    void     SetMeshCompression(int level)                      { m_MeshCompression = uint8_t(level); }
    bool     GetIsReadable() const                              { return m_IsReadable; }
    void     SetIsReadable(bool readable)                       { m_IsReadable = readable; }
    bool     GetKeepVertices() const                            { return m_KeepVertices; }
    bool     GetKeepIndices() const                             { return m_KeepIndices; }
    const BlendShapeData& GetBlendShapeData() const             { return m_Shapes; }
    BlendShapeData& GetWriteBlendShapeDataInternal()            { return m_Shapes; }
    const dynamic_array<uint32_t>& GetBonePathHashes() const    { return m_BoneNameHashes; }
    uint32_t GetRootBonePathHash() const                        { return m_RootBoneNameHash; }
    int      GetMeshUsageFlags() const                          { return m_MeshUsageFlags; }

    void MainThreadCleanup() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Mesh() override;

private:
    // After a read: true when every stored range and index fits the data; otherwise logs what
    // does not and empties the geometry.
    bool CheckLoadedGeometry();
    void ClearGeometry();

    SharedMeshData*          m_SharedData;
    uint8_t                  m_MeshCompression;
    bool                     m_IsReadable;
    bool                     m_KeepVertices;
    bool                     m_KeepIndices;
    AABB                     m_LocalAABB;
    BlendShapeData           m_Shapes;
    dynamic_array<uint32_t>  m_BoneNameHashes;
    uint32_t                 m_RootBoneNameHash;
    int32_t                  m_MeshUsageFlags;
};

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    UnshareMeshData();
    SharedMeshData& shared = *m_SharedData;
    transfer.Transfer(shared.subMeshes, "m_SubMeshes");
    transfer.Transfer(m_Shapes, "m_Shapes");
    transfer.Transfer(shared.bindposes, "m_BindPose");
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();

    const bool plain = m_MeshCompression == 0 || (transfer.GetFlags() & kCopyTransfer) != 0;
    if (plain)
    {
        transfer.Transfer(shared.indexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(shared.skin, "m_Skin");
        transfer.Transfer(shared.vertexData, "m_VertexData");
        if (transfer.IsReading() && transfer.ConvertEndianess())
        {
            for (size_t i = 0; i + 1 < shared.indexBuffer.size(); i += 2)
                std::swap(shared.indexBuffer[i], shared.indexBuffer[i + 1]);
            shared.vertexData.SwapEndianness();
        }
    }
    else
    {
        dynamic_array<uint8_t> indexBuffer;
        dynamic_array<BoneInfluence> skin;
        VertexData vertexData;
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(vertexData, "m_VertexData");
    }
    transfer.Align();

    CompressedMesh compressed;
    if (transfer.IsWriting() && !plain)
        compressed.Compress(shared.vertexData, shared.indexBuffer, shared.skin, GetMeshCompressionBits(m_MeshCompression));
    transfer.Transfer(compressed, "m_CompressedMesh");
    if (transfer.IsReading() && !plain)
    {
        ClearGeometry();
        VertexStreamsLayout streams = CalculateStreamsLayout();
        if (compressed.HasSkin())
            streams = VertexStreamsLayout{{0x83, 0x7C, 0, 0}};
        CompressedMeshGeometry geometry = {&shared.vertexData, &shared.indexBuffer, &shared.skin, streams};
        compressed.Decompress(geometry);
    }

    transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    // Baked physics meshes are the physics kit's own format, which this player does not make:
    // they are written empty and skipped when read.
    dynamic_array<uint8_t> bakedConvex, bakedTriangles;
    transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh");
    transfer.Align();
    transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh");
    transfer.Align();

    if (transfer.IsReading())
        CheckLoadedGeometry();
}
