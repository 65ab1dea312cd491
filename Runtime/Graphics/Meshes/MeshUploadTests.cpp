/*
 * Tests mesh uploads against a recording device, along with skin, bone-bounds and mesh ID
 * behaviour. The fixture installs the device for each test and builds small indexed meshes; tests
 * then compare the uploaded indices, the recorded calls and the mesh's state. Expected offsets and
 * sizes are in bytes, with two bytes per index.
 */
#include "Runtime/Graphics/TestFixtures/MeshTestFixture.h"

#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the indices of the last index-buffer upload.
class IndexKeepingDevice : public RecordingGfxDevice
{
public:
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t flags) override
    {
        RecordingGfxDevice::UpdateBuffer(buffer, mode, usage, size, data, flags);
        // Vertex uploads pass through here too and must not overwrite the kept indices.
        if (buffer->target == kGfxBufferTargetIndex)
        {
            const uint16_t* indices = static_cast<const uint16_t*>(data);
            // size is in bytes, so half of it is the number of indices. They are copied because
            // the caller's array may be a temporary.
            lastIndices.assign(indices, indices + size / 2);
        }
    }
    std::vector<uint16_t> lastIndices;
};

class MeshUploadTest : public MeshTest
{
protected:
    void SetUp() override
    {
        MeshTest::SetUp();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The base fixture is torn down while the device is still installed, so device calls made
        // during its clean-up still have a target.
        MeshTest::TearDown();
        SetGfxDevice(nullptr);
    }
    // Vertex v sits at (v, 0, 0), which lets tests work out bounds by hand; the indices go to
    // sub-mesh 0.
    Mesh& NewIndexedMesh(uint32_t vertexCount, GfxPrimitiveType topology, std::vector<uint16_t> indices)
    {
        Mesh& mesh = NewMesh();
        std::vector<Vector3f> positions(vertexCount);
        for (uint32_t v = 0; v < vertexCount; ++v)
            positions[v] = Vector3f(float(v), 0, 0);
        EXPECT_TRUE(mesh.SetVertices(positions.data(), vertexCount));
        EXPECT_TRUE(mesh.SetIndices(indices.data(), indices.size(), 0, topology));
        return mesh;
    }

    GraphicsCapsRestorer m_Caps;
    IndexKeepingDevice m_Device;
};
}

TEST_F(MeshUploadTest, QuadsUploadTheirTriangleListCopy)
{
    Mesh& mesh = NewIndexedMesh(8, kPrimitiveQuads, {0, 1, 2, 3, 4, 5, 6, 7});
    mesh.CreateMesh();
    // Eight original indices are followed by six for each of the two quads, 20 in all.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), m_Device.lastIndices);
    const DrawBuffersRange asTriangles = mesh.GetSubMeshDrawBuffersRange(0, false);
    EXPECT_EQ(kPrimitiveTriangles, asTriangles.topology);
    // The copy starts after 8 indices of 2 bytes, at byte 16, and holds 2 * 6 = 12 indices.
    EXPECT_EQ(16u, asTriangles.firstByte);
    EXPECT_EQ(12u, asTriangles.indexCount);
    // Passing true asks for strips as triangles, which leaves quads in their original range.
    const DrawBuffersRange asQuads = mesh.GetSubMeshDrawBuffersRange(0, true);
    EXPECT_EQ(kPrimitiveQuads, asQuads.topology);
    EXPECT_EQ(0u, asQuads.firstByte);
    EXPECT_EQ(8u, asQuads.indexCount);
}

TEST_F(MeshUploadTest, StripsSkipTheirDegenerateTriangles)
{
    Mesh& mesh = NewIndexedMesh(4, kPrimitiveTriangleStrip, {0, 1, 2, 2, 3});
    mesh.CreateMesh();
    // The strip's three windows are 0, 1, 2, then 1, 2, 2, then 2, 2, 3. The last two repeat an
    // index, so just the first is copied.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 1, 2}), m_Device.lastIndices);
    const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(0, true);
    EXPECT_EQ(kPrimitiveTriangles, range.topology);
    // Five original indices take 10 bytes, and the copy begins right behind them.
    EXPECT_EQ(10u, range.firstByte);
    EXPECT_EQ(3u, range.indexCount);
    EXPECT_EQ(kPrimitiveTriangleStrip, mesh.GetSubMeshDrawBuffersRange(0, false).topology);
}

TEST_F(MeshUploadTest, BuffersFollowTheStreamsAndDirtyFlags)
{
    Mesh& mesh = NewIndexedMesh(3, kPrimitiveTriangles, {0, 1, 2});
    MeshBuffers buffers;
    // The mesh is still dirty, so this first call does the upload itself.
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers));
    EXPECT_EQ(0u, mesh.GetStateFlags() & (Mesh::kVertexBuffersDirty | Mesh::kIndexBufferDirty));
    EXPECT_NE(nullptr, buffers.indexBuffer);
    ASSERT_EQ(1, buffers.streamCount);
    EXPECT_EQ(12u, buffers.streams[0].stride);
    // Three vertices of three 4-byte floats make 36 bytes at a stride of 12.
    EXPECT_EQ(36, buffers.streams[0].buffer->size);
    EXPECT_EQ(6, buffers.indexBuffer->size);
    // The count is taken after the first upload; a second request on a clean mesh must not add to
    // it.
    const size_t uploads = m_Device.CallsNamed("UpdateBuffer").size();
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers));
    EXPECT_EQ(uploads, m_Device.CallsNamed("UpdateBuffer").size());

    // Emptying the indices marks the index buffer dirty, and the next CreateMesh deletes the
    // device buffer instead of filling it.
    ASSERT_TRUE(mesh.SetIndicesComplex(nullptr, 0, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    mesh.CreateMesh();
    EXPECT_EQ(nullptr, mesh.GetRenderingData().indexBuffer);
    EXPECT_EQ(1u, m_Device.CallsNamed("DeleteBuffer").size());
}

TEST_F(MeshUploadTest, MeshesWithoutVerticesHaveNoBuffers)
{
    Mesh& mesh = NewMesh();
    MeshBuffers buffers;
    // A leftover count shows that a failed call resets the caller's struct.
    buffers.streamCount = 3;
    EXPECT_FALSE(mesh.GetMeshBuffers(buffers));
    EXPECT_EQ(0, buffers.streamCount);
    EXPECT_EQ(nullptr, buffers.indexBuffer);
}

TEST_F(MeshUploadTest, UnreadableMeshesFreeWhatTheyDoNotKeep)
{
    Mesh& plain = NewIndexedMesh(3, kPrimitiveTriangles, {0, 1, 2});
    plain.UploadMeshData(true);
    EXPECT_FALSE(plain.GetIsReadable());
    EXPECT_FALSE(plain.HasVertexData());
    // The vertex count outlives the freed vertex data, so draw code can still rely on it.
    EXPECT_EQ(3u, plain.GetVertexCount());
    EXPECT_TRUE(plain.GetIndexBuffer().empty());
    EXPECT_NE(nullptr, plain.GetRenderingData().streams[0].buffer);

    Mesh& skinned = NewIndexedMesh(3, kPrimitiveTriangles, {0, 1, 2});
    // Even all-zero influences make the skin non-empty, and that alone keeps the CPU data in
    // place.
    const BoneInfluence influences[3] = {};
    skinned.SetBoneWeights(influences, 3);
    skinned.UploadMeshData(true);
    EXPECT_TRUE(skinned.HasVertexData());
    // Three 16-bit indices are still there, 6 bytes.
    EXPECT_EQ(6u, skinned.GetIndexBuffer().size());
}

TEST_F(MeshUploadTest, ColoursFollowTheDeviceOrderOnUpload)
{
    for (bool bgra : {false, true})
    {
        // A fresh mesh for each pass keeps the first pass's colour order out of the second.
        Mesh& mesh = NewQuad();
        GetGraphicsCaps().needsToSwizzleVertexColors = bgra;
        mesh.UploadMeshData(false);
        EXPECT_EQ(bgra, mesh.GetVertexColorsSwizzled());
        // This byte tells the two orders apart: 60 when left alone, 0 once swizzled. The streamed
        // bgra names the failing pass.
        EXPECT_EQ(bgra ? 0 : 60, mesh.GetVertexData().GetChannelDataPtr(kShaderChannelColor)[16]) << bgra;
    }
}

TEST_F(MeshUploadTest, AHeldRenderingRecordGivesUpItsBuffers)
{
    Mesh& mesh = NewIndexedMesh(3, kPrimitiveTriangles, {0, 1, 2});
    mesh.CreateMesh();
    // The extra reference makes the record shared; without it, UnshareMeshRenderingData would
    // return at once.
    SharedMeshRenderingData* held = mesh.AcquireSharedMeshRenderingData();
    GfxBuffer* buffer = held->streams[0].buffer;
    mesh.UnshareMeshRenderingData();
    EXPECT_NE(held, &mesh.GetRenderingData());
    EXPECT_EQ(buffer, mesh.GetRenderingData().streams[0].buffer);
    // The buffers move rather than being copied, so one record owns them at a time and releasing
    // the held one deletes nothing.
    EXPECT_EQ(nullptr, held->streams[0].buffer);
    held->Release();
    EXPECT_TRUE(m_Device.CallsNamed("DeleteBuffer").empty());
}

TEST_F(MeshUploadTest, DynamicBatchingTakesUpTo300Vertices)
{
    Mesh& mesh = NewMesh();
    // The limit reads vertexCount alone, so it can be set directly without building geometry.
    mesh.GetWritableSharedData().subMeshes[0].vertexCount = 300;
    EXPECT_TRUE(mesh.IsSuitableSizeForDynamicBatching());
    mesh.GetWritableSharedData().subMeshes[0].vertexCount = 301;
    EXPECT_FALSE(mesh.IsSuitableSizeForDynamicBatching());
}

TEST_F(MeshUploadTest, BoneBoundsNeedBoneIndicesInsideTheBindPoses)
{
    Mesh& mesh = NewIndexedMesh(3, kPrimitiveTriangles, {0, 1, 2});
    const Matrix4x4f poses[4] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity};
    mesh.SetBindposes(poses, 4);
    // The second vertex names bone 5 while there are four bind poses, so no bounds are built and
    // the error is logged once.
    const BoneInfluence influences[3] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {5, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    mesh.SetBoneWeights(influences, 3);
    EXPECT_TRUE(mesh.GetCachedBonesBounds().empty());
    EXPECT_EQ(1u, ConsoleLinesContaining("Bone influences index is not within the number of bones."));
    // The argument is a bone count, not a highest index: 5 is outside 0 to 4 but inside 0 to 5.
    EXPECT_FALSE(mesh.VerifyBoneIndices(5));
    EXPECT_TRUE(mesh.VerifyBoneIndices(6));
}

TEST_F(MeshUploadTest, BoneBoundsHoldTheVerticesEachBoneMoves)
{
    Mesh& mesh = NewIndexedMesh(3, kPrimitiveTriangles, {0, 1, 2});
    Matrix4x4f shifted;
    shifted.SetTranslate(Vector3f(0, 5, 0));
    const Matrix4x4f poses[2] = {Matrix4x4f::identity, shifted};
    mesh.SetBindposes(poses, 2);
    // Vertex 0 follows bone 0, vertex 1 both bones and vertex 2 bone 1. The last one's zero weight
    // on bone 0 must not count, or that box would reach x = 2.
    const BoneInfluence influences[3] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {{0, 1, 0, 0}, {0, 1, 0, 0}}};
    mesh.SetBoneWeights(influences, 3);
    const dynamic_array<MinMaxAABB>& bounds = mesh.GetCachedBonesBounds();
    ASSERT_EQ(2u, bounds.size());
    EXPECT_EQ(Vector3f(0, 0, 0), bounds[0].GetMin());
    EXPECT_EQ(Vector3f(1, 0, 0), bounds[0].GetMax());
    // Bone 1's pose lifts its vertices by 5. Vertex 1 enters at its full position (1, 5, 0),
    // although its weight there is 0.5.
    EXPECT_EQ(Vector3f(1, 5, 0), bounds[1].GetMin());
    EXPECT_EQ(Vector3f(2, 5, 0), bounds[1].GetMax());
}

TEST_F(MeshUploadTest, ReducedSkinsKeepTheLeadingBones)
{
    Mesh& mesh = NewIndexedMesh(2, kPrimitiveTriangles, {});
    // The first influence has its largest weight in the third slot, which separates leading by
    // position from leading by weight.
    const BoneInfluence influences[2] = {{{0.3f, 0.1f, 0.6f, 0}, {2, 3, 1, 0}}, {{0, 0, 1, 0}, {4, 5, 6, 0}}};
    mesh.SetBoneWeights(influences, 2);
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh.GetSkinInfluence(2));
    ASSERT_NE(nullptr, two);
    // The first two weights, 0.3 and 0.1, are scaled to sum to 1: 0.3 / 0.4 = 0.75 and 0.1 / 0.4 =
    // 0.25. The 0.6 is dropped.
    EXPECT_FLOAT_EQ(0.75f, two[0].weight[0]);
    EXPECT_FLOAT_EQ(0.25f, two[0].weight[1]);
    EXPECT_EQ(3, two[0].boneIndex[1]);
    // Both leading weights are zero here, so there is no sum to scale by and the first bone takes
    // the full weight.
    EXPECT_EQ(1.0f, two[1].weight[0]);
    const int32_t* one = static_cast<const int32_t*>(mesh.GetSkinInfluence(1));
    EXPECT_EQ(2, one[0]);
    EXPECT_EQ(4, one[1]);
    // Four influences return the stored skin itself, without a converted copy; three is not an
    // available size.
    EXPECT_EQ(mesh.GetSkin().data(), mesh.GetSkinInfluence(4));
    EXPECT_EQ(nullptr, mesh.GetSkinInfluence(3));
}

TEST_F(MeshUploadTest, AwakeMeshesHoldDistinctInternalIDs)
{
    Mesh& first = NewMesh();
    Mesh& second = NewMesh();
    EXPECT_EQ(0u, first.GetInternalMeshID());
    first.AwakeFromLoad(kDefaultAwakeFromLoad);
    second.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(0u, first.GetInternalMeshID());
    EXPECT_NE(0u, second.GetInternalMeshID());
    EXPECT_NE(first.GetInternalMeshID(), second.GetInternalMeshID());
    const uint32_t id = first.GetInternalMeshID();
    // Awakening a mesh again must keep its ID.
    first.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(id, first.GetInternalMeshID());

    // a cleaned-up mesh gives its ID back, and the next mesh awakened takes it
    const uint32_t released = second.GetInternalMeshID();
    second.MainThreadCleanup();
    EXPECT_EQ(0u, second.GetInternalMeshID());
    Mesh& third = NewMesh();
    third.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(released, third.GetInternalMeshID());
}
