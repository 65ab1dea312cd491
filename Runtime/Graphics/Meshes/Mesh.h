#pragma once

// The asset that holds renderable geometry: vertex data, 16-bit indices split into sub-meshes,
// bind poses and skin (one record shared with render and skinning jobs), blend shapes, bounds
// and the bone name hashes. Saved in layout version 8, plainly or, with a compression level
// above 0, as a compressed mesh. What is read is checked before use: sub-mesh ranges inside the
// index buffer, indices below the vertex count, a skin per vertex, blend shapes inside their
// arrays; a mesh failing a check logs an error naming it and loads empty.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Graphics/Meshes/CollisionMeshData.h"
#include "Runtime/Graphics/Meshes/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Meshes/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshRenderingData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/TransferInstructionFlags.h"

#include <utility>
#include <vector>

struct ColorRGBA32;
struct ColorRGBAf;
struct MessageIdentifier;
struct Vector2f;
struct Vector4f;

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
    bool     HasVertexData() const                              { return m_SharedData->vertexData.GetDataPtr() != nullptr; }
    bool     HasChannel(ShaderChannel channel) const            { return channel >= 0 && m_SharedData->vertexData.GetChannel(channel).dimension != 0; }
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

    // The owner's own copy of shared: shared itself when owner already owns it; a copy of its
    // fields named "<name> Instance" when it has vertex data; otherwise (no mesh, or one without
    // vertex data, which is taken) an empty mesh named after the owner.
    static Mesh* GetInstantiatedMesh(Mesh* shared, Object& owner);
    PPtr<Object> GetOwner() const                               { return m_Owner; }

    // --- Users: objects told about changes (kDidModifyMesh, kDidModifyBounds, kDidDeleteMesh) ---
    // moves the node to the front of the user list, out of any list it was in
    void AddObjectUser(ListNode<Object>& node);
    bool HasObjectUser(const Object* object) const;
    // sends the message, with this mesh as its object parameter, to each user whose class handles it
    void NotifyObjectUsers(const MessageIdentifier& message);
    // Called with each user before the mesh replaces data that the users' running jobs may read
    // (the blend shapes), so that they end those jobs first; one function for every user class.
    typedef void (*WillModifyUserFunc)(Object& user);
    static void SetWillModifyUserFunc(WillModifyUserFunc func);

    // --- State flags ---
    enum
    {
        kVertexBuffersDirty = 1 << 0,
        kIndexBufferDirty = 1 << 1,
        kDynamic = 1 << 2,
        kHideFromRuntimeStats = 1 << 3,
        kVertexColorsSwizzled = 1 << 4,
    };
    uint32_t GetStateFlags() const                              { return m_StateFlags; }
    bool     GetVertexColorsSwizzled() const                    { return (m_StateFlags & kVertexColorsSwizzled) != 0; }
    void     SetVertexColorsSwizzled(bool swizzled);
    // exchanges red and blue of the 8-bit colours in place and flips the swizzled flag; nothing
    // for a mesh without 8-bit colours
    void     SwizzleVertexColors();
    // back to red, green, blue, alpha order when swizzled; the flag is clear afterwards
    void     UnswizzleVertexColors();
    void     MarkDynamic()                                      { m_StateFlags |= kDynamic; }
    void     SetHideFromRuntimeStats(bool hide);

    // --- Editing: every writer copies a shared record first ---
    // Raises the buffer flags for the channels and indices; a changed position channel or
    // changed indices also empty the cached bone bounds. Sends kDidModifyMesh.
    void SetChannelsDirty(uint32_t channelMask, bool indicesDirty);
    bool SetVertices(const Vector3f* positions, size_t count);
    void SetNormals(const Vector3f* normals, size_t count);
    void SetTangents(const Vector4f* tangents, size_t count);
    void SetUv(int uvSet, const float* uvs, int dimension, size_t count);
    void SetUv(int uvSet, const Vector2f* uvs, size_t count);
    void SetColors(const ColorRGBA32* colors, size_t count);
    void SetColors(const ColorRGBAf* colors, size_t count);
    bool SetBoneWeights(const BoneInfluence* influences, size_t count);
    void SetBindposes(const Matrix4x4f* poses, size_t count);
    void SwapBlendShapeData(BlendShapeData& shapes);
    void SetRootBonePathHash(uint32_t hash)                     { m_RootBoneNameHash = hash; }
    void SetBonePathHashes(const uint32_t* hashes, size_t count) { m_BoneNameHashes.assign(hashes, hashes + count); }

    // Raw bytes of one stream (0 to 3): elements of the stream's stride, count of them written
    // from destOffset vertices on, or all of them read. Reading marks the stream's channels
    // changed too.
    bool SetVertexData(const void* data, size_t elementSize, size_t count, size_t destOffset, int stream);
    bool GetVertexData(void* out, size_t elementSize, size_t count, int stream);

    void CreateDefaultFormatChannel(ShaderChannel channel);
    void RemoveChannel(ShaderChannel channel);
    // Gives the mesh count vertices and exactly the channels; recreate names channels made
    // again in the given formats. Skin follows the count. Sends nothing.
    void ResizeVertices(uint32_t count, uint32_t channels);
    void ResizeVertices(uint32_t count, uint32_t channels, uint32_t recreate, const ChannelFormatDimension* formats);

    enum SetIndicesOptions
    {
        kIndices16Bit = 1,
        kRebuildCollisionTriangles = 4,
        kOnlyReserveIndices = 8,
        kSubMeshCoversWholeMesh = 0x10,
        kDontRecalculateSubMeshBounds = 0x20,
    };
    bool SetIndices(const uint32_t* indices, size_t count, int subMesh, GfxPrimitiveType topology);
    bool SetIndices(const uint16_t* indices, size_t count, int subMesh, GfxPrimitiveType topology);
    bool SetIndicesComplex(const void* indices, size_t count, int subMesh, GfxPrimitiveType topology, int options);
    void UpdateSubMeshVertexRange(int subMesh);
    void SetSubMeshCount(size_t count, bool recalculateBounds);
    // One empty triangle sub-mesh, no indices, skin or blend shapes; keepVertexLayout keeps the
    // channels with 0 vertices.
    void Clear(bool keepVertexLayout);
    // every given index (null: every index of the mesh) below vertexCount
    bool ValidateVertexCount(uint32_t vertexCount, const uint16_t* indices, size_t count) const;

    // --- Reading triangles and indices ---
    enum AppendTrianglesReturnCode
    {
        kAppendTrianglesIndexOutOfBounds = 1,
        kAppendTrianglesLinesOrPoints = 4,
        kAppendTrianglesSuccess = 8,
    };
    // The sub-mesh as a triangle list (strips destripified, quads split in two).
    static AppendTrianglesReturnCode AppendTriangles(std::vector<uint32_t>& triangles, int subMesh,
                                                     const std::vector<SubMesh>& subMeshes, const SharedMeshData& data);
    bool AppendTriangles(std::vector<uint32_t>& triangles, int subMesh) const;
    void GetTriangles(std::vector<uint32_t>& triangles) const;
    bool GetTriangles(std::vector<uint32_t>& triangles, int subMesh) const;
    bool GetIndices(std::vector<uint32_t>& indices, int subMesh) const;
    bool ExtractTriangle(uint32_t triangleIndex, uint32_t out[3]) const;
    uint32_t GetPrimitiveCount() const;
    uint32_t CalculateTriangleCount() const;
    uint32_t GetTopologyMask() const;

    // --- Copying channels out: vertex-count elements each ---
    void ExtractVertexArray(Vector3f* out) const;
    void ExtractNormalArray(Vector3f* out) const;
    void ExtractTangentArray(Vector4f* out) const;
    void ExtractUvArray(int uvSet, float* out, int dimension) const;
    void ExtractColorArray(ColorRGBA32* out) const;
    void ExtractColorArray(ColorRGBAf* out) const;

    // --- Whole-mesh operations ---
    // Source geometry with positions, normals and tangents transformed by m; bounds recalculated.
    void CopyTransformed(const Mesh& source, const Matrix4x4f& m);
    void RecalculateNormals();

    // --- Bounds: each change tells the users with kDidModifyBounds ---
    void RecalculateBounds();
    void RecalculateSubmeshBounds(int subMesh);
    void SetBounds(const AABB& box);
    void SetBounds(int subMesh, const AABB& box);

    // --- Device buffers ---
    // Makes the device buffers from the CPU data when it changed; a mesh that is not readable
    // (markNoLongerReadable makes it so) and has no skin then frees what the keep flags do not
    // keep.
    void UploadMeshData(bool markNoLongerReadable);
    void CreateMeshIfNeeded();
    // Uploads the dirty parts: one vertex buffer per stream, one index buffer with the
    // triangle-list copies of strip and quads sub-meshes appended.
    void CreateMesh();
    void UnloadFromGfxDevice();
    // Colours in the order the device reads.
    void SwizzleVertexColorsIfNeeded();
    // The mesh's index buffer and filled vertex streams (uploading first when the CPU data is
    // still there); false and an empty record without a vertex format or vertices.
    bool GetMeshBuffers(MeshBuffers& buffers);
    // The sub-mesh's range; quads (or, with stripsAsTriangles, strips) come from their copy.
    DrawBuffersRange GetSubMeshDrawBuffersRange(int subMesh, bool stripsAsTriangles) const;
    const SharedMeshRenderingData& GetRenderingData() const     { return *m_RenderingData; }
    SharedMeshRenderingData* AcquireSharedMeshRenderingData() const { m_RenderingData->AddRef(); return m_RenderingData; }
    // a rendering record held elsewhere is replaced by one that takes over its buffers
    void UnshareMeshRenderingData();
    bool IsSuitableSizeForDynamicBatching() const;

    // --- Skinning caches ---
    // whether every bone index is non-negative and below boneCount (the largest index is cached)
    bool VerifyBoneIndices(int boneCount);
    // per-bone boxes of the skinned vertices in bind space; empty when the indices do not fit
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();
    // the skin for 4, 2 or 1 bones per vertex; null without skin or for another count
    const void* GetSkinInfluence(int bonesPerVertex);
    void ClearSkinCache();

    // Uploads (freeing the CPU data of a mesh that is not readable) and takes an internal ID.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // a small process-wide number, given at the first awakening and returned at clean-up; 0 before
    uint32_t GetInternalMeshID() const                          { return m_InternalMeshID; }

    // --- Stored settings ---
    const AABB& GetLocalAABB() const                            { return m_LocalAABB; }
    void     SetLocalAABB(const AABB& box)                      { m_LocalAABB = box; }
    int      GetMeshCompression() const                         { return m_MeshCompression; }
    void     SetMeshCompression(int level)                      { m_MeshCompression = uint8_t(level); }
    bool     GetIsReadable() const                              { return m_IsReadable; }
    void     SetIsReadable(bool readable)                       { m_IsReadable = readable; }
    bool     GetKeepVertices() const                            { return m_KeepVertices; }
    bool     GetKeepIndices() const                             { return m_KeepIndices; }
    void     SetKeepIndices(bool keep)                          { m_KeepIndices = keep; }
    const BlendShapeData& GetBlendShapeData() const             { return m_Shapes; }
    BlendShapeData& GetWriteBlendShapeDataInternal()            { return m_Shapes; }
    const dynamic_array<uint32_t>& GetBonePathHashes() const    { return m_BoneNameHashes; }
    uint32_t GetRootBonePathHash() const                        { return m_RootBoneNameHash; }
    int      GetMeshUsageFlags() const                          { return m_MeshUsageFlags; }
    void     SetMeshUsageFlags(int flags)                       { m_MeshUsageFlags = flags; }

    // --- Shared physics shapes (cooked by the physics module at identity transform) ---
    void* GetSharedPxMesh()                                     { return m_CollisionMesh.GetSharedNxMesh(*this); }
    void* GetSharedPxConvexMesh()                               { return m_CollisionMesh.GetSharedNxConvexMesh(*this); }
    bool  IsSharedPhysicsMeshDirty() const                      { return m_CollisionMesh.IsSharedPhysicsMeshDirty(); }
    // cooks the shapes the usage flags ask for, on the loading thread
    void AwakeFromLoadThreaded() override;

    void MainThreadCleanup() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Mesh() override;

private:
    // The per-channel arrays that files of layout version 5 and older store instead of the
    // vertex data.
    struct StoredVertexArrays
    {
        dynamic_array<Vector3f> vertices, normals;
        dynamic_array<Vector2f> uv, uv1;
        dynamic_array<Vector4f> tangents;
        dynamic_array<ColorRGBA32> colors;
    };
    template<class TransferFunction>
    void TransferStoredVertexArrays(TransferFunction& transfer);
    // Lays the vertices out for the arrays' count (that of the positions) and channels (those of
    // the non-empty arrays) in the default formats, and copies each array into its channel, as
    // many elements as it and the vertices have.
    void LoadStoredVertexArrays(const StoredVertexArrays& arrays);
    // After a read: true when every stored range and index fits the data; otherwise logs what
    // does not and empties the geometry.
    bool CheckLoadedGeometry();
    void ClearGeometry();
    void RecalculateBoundsInternal();
    void RecalculateSubmeshBoundsInternal(int subMesh);
    void NotifyBoundsChanged();
    // the default-format channel when it is absent, in the stream layout for this mesh
    void EnsureChannel(ShaderChannel channel, ChannelFormatDimension format);
    bool CheckChannelArraySize(size_t count, const char* name) const;
    // a setter's steps: no values remove the channel, a wrong count is refused, else the values
    // are copied into the channel, made in the format when it is absent or differs
    void SetChannelValues(ShaderChannel channel, ChannelFormatDimension format, const void* values, size_t elementSize, size_t count, const char* name);
    // copies vertex-count elements of elementSize bytes into the channel's stream slots
    void CopyIntoChannel(ShaderChannel channel, const void* source, size_t elementSize);
    void SetIndexData(int subMesh, size_t count, const void* indices, GfxPrimitiveType topology, int options);

    SharedMeshData*          m_SharedData;
    SharedMeshRenderingData* m_RenderingData;
    uint8_t                  m_MeshCompression;
    bool                     m_IsReadable;
    bool                     m_KeepVertices;
    bool                     m_KeepIndices;
    AABB                     m_LocalAABB;
    BlendShapeData           m_Shapes;
    dynamic_array<uint32_t>  m_BoneNameHashes;
    uint32_t                 m_RootBoneNameHash;
    int32_t                  m_MeshUsageFlags;
    uint32_t                 m_StateFlags;
    dynamic_array<MinMaxAABB> m_CachedBonesAABB;
    int32_t                  m_MaxBoneIndex;      // -1 not computed, -2 a negative index was found
    uint32_t                 m_InternalMeshID;
    PPtr<Object>             m_Owner;
    List<ListNode<Object>>   m_ObjectUsers;
    CollisionMeshData        m_CollisionMesh;
};

// The draw range of a sub-mesh; quads (or, with stripsAsTriangles, strips) come from their copy.
DrawBuffersRange GetSubMeshDrawBuffersRange(const SubMesh& subMesh, bool stripsAsTriangles);

template<class TransferFunction>
void Mesh::TransferStoredVertexArrays(TransferFunction& transfer)
{
    StoredVertexArrays arrays;
    transfer.Transfer(arrays.vertices, "m_Vertices");
    transfer.Transfer(arrays.uv, "m_UV");
    transfer.Transfer(arrays.uv1, "m_UV1");
    transfer.Transfer(arrays.tangents, "m_Tangents");
    transfer.Transfer(arrays.normals, "m_Normals");
    transfer.Transfer(arrays.colors, "m_Colors");
    if (transfer.IsReading())
        LoadStoredVertexArrays(arrays);
}

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    UnshareMeshData();
    SharedMeshData& shared = *m_SharedData;
    // colours are stored in red, green, blue, alpha order whatever the device reads
    const bool swizzled = GetVertexColorsSwizzled();
    if (swizzled)
        UnswizzleVertexColors();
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
        // files of layout 5 and older store one array per channel, read element by element
        const bool storedArrays = transfer.IsVersionSmallerOrEqual(5);
        if (storedArrays)
            TransferStoredVertexArrays(transfer);
        else
            transfer.Transfer(shared.vertexData, "m_VertexData");
        if (transfer.IsReading() && transfer.ConvertEndianess())
        {
            for (size_t i = 0; i + 1 < shared.indexBuffer.size(); i += 2)
                std::swap(shared.indexBuffer[i], shared.indexBuffer[i + 1]);
            if (!storedArrays)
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

    if (swizzled)
        SwizzleVertexColors();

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
