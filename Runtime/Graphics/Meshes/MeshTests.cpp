/*
 * Checks what a mesh holds when new, after being saved and loaded, and after being copied. Most
 * tests start from the fixture's quad of 4 vertices and 6 indices, write it to bytes, read those
 * into a fresh mesh and compare the two. Two tests instead store a small struct that imitates an
 * older layout and read it through its stored type tree into the current type. Load errors are
 * gathered by the fixture and read through Errors, so a clean load also has to leave that list
 * empty.
 */
#include "Runtime/Graphics/Meshes/Mesh.h"

#include "Runtime/Graphics/TestFixtures/MeshTestFixture.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Reads one float straight from the vertex bytes of channel 0, which must hold 32-bit floats.
// Vertex 3, component 2 lies 3 strides plus 8 bytes in. Copying with memcpy avoids assuming that
// the address is aligned for a float.
float PositionComponent(const Mesh& mesh, int vertex, int component)
{
    const VertexData& data = mesh.GetVertexData();
    float value;
    std::memcpy(&value, data.GetChannelDataPtr(0) + vertex * data.GetChannelStride(0) + 4 * component, 4);
    return value;
}
}

TEST_F(MeshTest, NewMeshIsEmpty)
{
    Mesh& mesh = NewMesh();
    // An empty mesh still has one sub-mesh, with no indices, so the first entry can be read
    // without a check.
    ASSERT_EQ(1u, mesh.GetSubMeshCount());
    EXPECT_EQ(kPrimitiveTriangles, mesh.GetSubMeshes()[0].topology);
    EXPECT_EQ(0u, mesh.GetSubMeshes()[0].indexCount);
    EXPECT_EQ(0u, mesh.GetAvailableChannels());
    EXPECT_EQ(Vector3f::zero, mesh.GetLocalAABB().GetExtent());
    EXPECT_TRUE(mesh.GetIsReadable());
}

TEST_F(MeshTest, PlainMeshRoundTrips)
{
    Mesh& quad = NewQuad();
    MeshBlendShapeChannel channel;
    channel.nameHash = 77;
    channel.frameCount = 1;
    BlendShapeData& shapes = quad.GetWriteBlendShapeDataInternal();
    // The last field is the vertex moved: 3 is the highest index a mesh of four vertices allows.
    shapes.vertices.push_back(BlendShapeVertex{Vector3f(0, 0, 1), Vector3f::zero, Vector3f::zero, 3});
    shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    // The first round writes and reads in the machine's own byte order, the second in the other
    // one. Both must give the same mesh.
    for (int swap = 0; swap < 2; ++swap)
    {
        // a file of the other byte order holds its indices and vertex components swapped too
        SharedMeshData& shared = quad.GetWritableSharedData();
        auto swapGeometry = [&shared]() {
            shared.vertexData.SwapEndianness();
            // Indices are 16 bits wide, so swapping neighbouring bytes in steps of two reverses
            // each one.
            for (size_t i = 0; i < shared.indexBuffer.size(); i += 2)
                std::swap(shared.indexBuffer[i], shared.indexBuffer[i + 1]);
        };
        if (swap)
            swapGeometry();
        const dynamic_array<uint8_t> bytes = swap ? WriteStreamed<1>(quad) : WriteStreamed<0>(quad);
        // A second swap undoes the first. It has to come before the comparisons below, which take
        // the quad in its native order as the expected data.
        if (swap)
            swapGeometry();
        Mesh& read = NewMesh();
        // The size reported by the reader must equal the size written, which shows that reader and
        // writer agree on the layout to the last byte.
        EXPECT_EQ(bytes.size(), swap ? ReadStreamed<1>(bytes, read) : ReadStreamed<0>(bytes, read));
        EXPECT_TRUE(Errors().empty()) << swap;
        EXPECT_STREQ("Quad", read.GetName());
        ASSERT_EQ(4u, read.GetVertexCount()) << swap;
        EXPECT_EQ(0, std::memcmp(quad.GetVertexData().GetDataPtr(), read.GetVertexData().GetDataPtr(), quad.GetVertexData().GetDataSize())) << swap;
        // Six indices of two bytes each make 12 bytes.
        EXPECT_EQ(0, std::memcmp(quad.GetIndexBuffer().data(), read.GetIndexBuffer().data(), 12)) << swap;
        ASSERT_EQ(1u, read.GetSubMeshCount());
        EXPECT_EQ(6u, read.GetSubMeshes()[0].indexCount);
        EXPECT_EQ(0.25f, read.GetSubMeshes()[0].localAABB.GetExtent().z);
        ASSERT_EQ(4u, read.GetSkin().size());
        EXPECT_EQ(1, read.GetSkin()[3].boneIndex[0]);
        EXPECT_EQ(2u, read.GetBindposes().size());
        EXPECT_EQ(0.5f, read.GetLocalAABB().GetCenter().y);
        ASSERT_EQ(1u, read.GetBlendShapeData().channels.size());
        EXPECT_EQ(77u, read.GetBlendShapeData().channels[0].nameHash);
        EXPECT_EQ(3u, read.GetBlendShapeData().vertices[0].index);
    }
}

TEST_F(MeshTest, CompressedMeshesStoreThePackedForm)
{
    Mesh& quad = NewQuad();
    quad.SetMeshCompression(2);
    const dynamic_array<uint8_t> packed = WriteStreamed<0>(quad);
    // The copy transfer takes the same mesh past the packing, so its size must differ from that of
    // the packed form.
    const dynamic_array<uint8_t> copied = WriteStreamed<0>(quad, kCopyTransfer);
    EXPECT_NE(packed.size(), copied.size());

    Mesh& read = NewMesh();
    EXPECT_EQ(packed.size(), ReadStreamed<0>(packed, read));
    EXPECT_TRUE(Errors().empty());
    ASSERT_EQ(4u, read.GetVertexCount());
    EXPECT_EQ(2, read.GetMeshCompression());
    // Packed positions come back only approximately, hence the tolerance; the indices further down
    // must match exactly.
    EXPECT_NEAR(0.5f, PositionComponent(read, 3, 2), 0.001f);
    EXPECT_NEAR(1.0f, PositionComponent(read, 2, 1), 0.001f);
    EXPECT_EQ(0, std::memcmp(quad.GetIndexBuffer().data(), read.GetIndexBuffer().data(), 12));
    ASSERT_EQ(4u, read.GetSkin().size());
    EXPECT_EQ(1.0f, read.GetSkin()[1].weight[0]);
    EXPECT_EQ(1, read.GetSkin()[1].boneIndex[0]);
    // skinned: position alone in stream 0, colour in stream 1
    EXPECT_EQ(0x01u, read.GetVertexData().GetStream(0).channelMask);
    EXPECT_EQ(0x04u, read.GetVertexData().GetStream(1).channelMask);

    Mesh& copy = NewMesh();
    EXPECT_EQ(copied.size(), ReadStreamed<0>(copied, copy, kCopyTransfer));
    // Written without packing, the vertices must come back bit for bit, although the mesh still
    // has its compression set.
    EXPECT_EQ(0, std::memcmp(quad.GetVertexData().GetDataPtr(), copy.GetVertexData().GetDataPtr(), quad.GetVertexData().GetDataSize()));
}

TEST_F(MeshTest, CorruptGeometryLoadsEmpty)
{
    // One way to break the quad and the exact message its load must log. The lambdas capture
    // nothing, which is what lets them convert to a plain function pointer.
    struct Case
    {
        const char* name;
        void (*damage)(SharedMeshData&, BlendShapeData&);
        const char* error;
    };
    // The damage mostly sits just past a limit. Seven indices are one more than the quad's 6. Byte
    // 10 is the low byte of the sixth index, and 4 is the first value not below the vertex count.
    // A first vertex of 5 fails even with an empty range, while a range of four vertices from 1
    // ends at 5. A skin of 3 is one influence short.
    const Case cases[] = {
        {"sub-mesh past the indices", [](SharedMeshData& s, BlendShapeData&) { s.subMeshes[0].indexCount = 7; },
         "Mesh 'Quad' is corrupt and loads empty: a sub-mesh reaches past the index buffer"},
        {"index past the vertices", [](SharedMeshData& s, BlendShapeData&) { s.indexBuffer[10] = 4; },
         "Mesh 'Quad' is corrupt and loads empty: an index is not below the vertex count"},
        {"first vertex past the vertices", [](SharedMeshData& s, BlendShapeData&) { s.subMeshes[0].firstVertex = 5; s.subMeshes[0].vertexCount = 0; },
         "Mesh 'Quad' is corrupt and loads empty: a sub-mesh's vertex range lies past the vertices"},
        {"vertex range past the vertices", [](SharedMeshData& s, BlendShapeData&) { s.subMeshes[0].firstVertex = 1; },
         "Mesh 'Quad' is corrupt and loads empty: a sub-mesh's vertex range lies past the vertices"},
        {"short skin", [](SharedMeshData& s, BlendShapeData&) { s.skin.resize_uninitialized(3); },
         "Mesh 'Quad' is corrupt and loads empty: its skin does not have one influence per vertex"},
        {"blend shape past the vertices", [](SharedMeshData&, BlendShapeData& b) {
             // Vertex 4 is one past the quad's last, 3, while the shape and its weight are added
             // to match, so the vertex index is what fails.
             b.vertices.push_back(BlendShapeVertex{Vector3f::zero, Vector3f::zero, Vector3f::zero, 4});
             b.shapes.push_back(MeshBlendShape{0, 1, false, false});
             b.fullWeights.push_back(100.0f);
         },
         "Mesh 'Quad' is corrupt and loads empty: its blend shapes reach past their vertices, shapes or the mesh's vertices"},
    };
    for (const Case& c : cases)
    {
        // Dropping the messages of the case before lets the count below stand for this case alone.
        s_Callbacks.clear();
        Mesh& quad = NewQuad();
        c.damage(quad.GetWritableSharedData(), quad.GetWriteBlendShapeDataInternal());
        const dynamic_array<uint8_t> bytes = WriteStreamed<0>(quad);
        Mesh& read = NewMesh();
        // A mesh that is rejected must still be read to its end, so that whatever follows it in a
        // stream stays in step.
        EXPECT_EQ(bytes.size(), ReadStreamed<0>(bytes, read)) << c.name;
        ASSERT_EQ(1u, Errors().size()) << c.name;
        EXPECT_EQ(c.error, Errors()[0]) << c.name;
        EXPECT_EQ(0u, read.GetVertexCount()) << c.name;
        EXPECT_TRUE(read.GetIndexBuffer().empty()) << c.name;
        // Loading empty means the state of a new mesh: one sub-mesh without indices, not zero
        // sub-meshes.
        EXPECT_EQ(1u, read.GetSubMeshCount()) << c.name;
        EXPECT_EQ(0u, read.GetSubMeshes()[0].indexCount) << c.name;
    }
}

TEST_F(MeshTest, WritersCopyASharedRecord)
{
    Mesh& quad = NewQuad();
    // The extra reference stands for a reader such as a queued draw. While it is held, asking for
    // writable data must move the mesh to a record of its own.
    SharedMeshData* held = quad.AcquireSharedMeshData();
    SharedMeshData& written = quad.GetWritableSharedData();
    EXPECT_NE(held, &written);
    written.indexBuffer.clear();
    EXPECT_EQ(12u, held->indexBuffer.size());
    EXPECT_EQ(4u, held->vertexData.GetVertexCount());
    // The mesh has given up its share of the old record, leaving the reference held here as the
    // last one.
    EXPECT_EQ(1, held->refCount.load());
    // This drops the last reference, so held must not be used afterwards.
    held->Release();
    // With the mesh as sole holder no copy is needed, and a second request returns the same
    // record.
    EXPECT_EQ(&written, &quad.GetWritableSharedData());
}

TEST_F(MeshTest, SwizzledColoursAreSavedInRgbaOrder)
{
    Mesh& quad = NewQuad();
    quad.SwizzleVertexColors();
    ASSERT_TRUE(quad.GetVertexColorsSwizzled());
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(quad);
    // Saving must leave the mesh in memory as it was: still swizzled, with red and blue exchanged.
    // The value 60 sits at byte 18 and 0 at byte 16, and the loaded mesh below has them the other
    // way round.
    EXPECT_TRUE(quad.GetVertexColorsSwizzled());
    EXPECT_EQ(0, quad.GetVertexData().GetChannelDataPtr(kShaderChannelColor)[16]);
    EXPECT_EQ(60, quad.GetVertexData().GetChannelDataPtr(kShaderChannelColor)[16 + 2]);

    Mesh& read = NewMesh();
    ReadStreamed<0>(bytes, read);
    EXPECT_FALSE(read.GetVertexColorsSwizzled());
    EXPECT_EQ(60, read.GetVertexData().GetChannelDataPtr(kShaderChannelColor)[16]);
    EXPECT_EQ(0, read.GetVertexData().GetChannelDataPtr(kShaderChannelColor)[16 + 2]);
}

TEST_F(MeshTest, InstantiatedMeshesAreTheOwnersOwnCopy)
{
    Mesh& shared = NewQuad();
    Mesh& owner = NewMesh();
    owner.SetName("Owner");
    Mesh* copy = Mesh::GetInstantiatedMesh(&shared, owner);
    // Meshes made by GetInstantiatedMesh do not come from NewMesh, so they are added to the
    // fixture's list by hand.
    m_Meshes.push_back(copy);
    ASSERT_NE(&shared, copy);
    EXPECT_STREQ("Quad Instance", copy->GetName());
    EXPECT_EQ(owner.GetInstanceID(), copy->GetOwner().GetInstanceID());
    EXPECT_EQ(4u, copy->GetVertexCount());
    EXPECT_EQ(0, std::memcmp(shared.GetIndexBuffer().data(), copy->GetIndexBuffer().data(), 12));
    // A mesh that already belongs to the owner is returned as it is, so repeated calls do not pile
    // up copies.
    EXPECT_EQ(copy, Mesh::GetInstantiatedMesh(copy, owner));

    // Null yields a new empty mesh that takes the owner's name, without the suffix a copy gets.
    Mesh* fresh = Mesh::GetInstantiatedMesh(nullptr, owner);
    m_Meshes.push_back(fresh);
    EXPECT_STREQ("Owner", fresh->GetName());
    EXPECT_EQ(0u, fresh->GetVertexCount());
    Mesh& empty = NewMesh();
    // An empty mesh without an owner is taken over in place rather than copied, which is why its
    // own name changes to the owner's.
    EXPECT_EQ(&empty, Mesh::GetInstantiatedMesh(&empty, owner));
    EXPECT_STREQ("Owner", empty.GetName());
}

namespace
{
// The first stored sub-mesh layout: a strip flag after the bounds and no topology.
struct FirstSubMeshLayout
{
    // The two numbers differ from each other and from zero, so a field that is skipped or mixed up
    // with the other shows in the test.
    uint32_t firstByte = 6;
    uint32_t indexCount = 5;
    AABB     localAABB = AABB::zero;
    uint32_t isTriStrip = 0;

    static const char* GetTypeString() { return "SubMesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes into the stored type tree, and the names below are those the reader
        // matches fields by, so neither can change without changing what is tested.
        transfer.SetVersion(1);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(localAABB, "localAABB");
        transfer.Transfer(isTriStrip, "isTriStrip");
    }
};
}

TEST_F(MeshTest, FirstLayoutSubMeshesReadTheirStripFlag)
{
    for (uint32_t strip : {0u, 1u})
    {
        FirstSubMeshLayout stored;
        stored.isTriStrip = strip;
        SubMesh read;
        // Starts from a topology that neither flag value leads to, so a read that leaves the field
        // alone fails in both rounds.
        read.topology = kPrimitivePoints;
        ReadThroughStoredTypeTree(stored, read);
        EXPECT_EQ(strip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles, read.topology) << strip;
        EXPECT_EQ(6u, read.firstByte);
        EXPECT_EQ(5u, read.indexCount);
    }
}

namespace
{
// The stored layout of version 5: positions, normals and colours in arrays of their own, here 3
// positions and only 2 normals.
struct ArrayLayoutMesh
{
    std::string name = "Old";
    // Taking the type from SharedMeshData keeps the stored sub-meshes in their current form; only
    // the vertex arrays are in the older layout.
    decltype(SharedMeshData::subMeshes) subMeshes;
    dynamic_array<uint8_t> indexBuffer;
    dynamic_array<Vector3f> vertices;
    dynamic_array<Vector3f> normals;
    dynamic_array<ColorRGBA32> colors;

    ArrayLayoutMesh()
    {
        SubMesh triangle;
        triangle.indexCount = 3;
        triangle.vertexCount = 3;
        subMeshes.push_back(triangle);
        // The 16-bit indices 0, 1 and 2, low byte first.
        const uint8_t indices[] = {0, 0, 1, 0, 2, 0};
        indexBuffer.assign(indices, indices + 6);
        vertices.push_back(Vector3f(1, 2, 3));
        vertices.push_back(Vector3f(4, 5, 6));
        vertices.push_back(Vector3f(7, 8, 9));
        normals.push_back(Vector3f(0, 0, 1));
        normals.push_back(Vector3f(0, 1, 0));
        // Red alone varies, as 0, 10 and 20, so each colour can be traced back to its vertex.
        for (int i = 0; i < 3; ++i)
            colors.push_back(ColorRGBA32(10 * i, 20, 30, 255));
    }

    static const char* GetTypeString() { return "Mesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(subMeshes, "m_SubMeshes");
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(normals, "m_Normals");
        transfer.Transfer(colors, "m_Colors");
    }
};
}

TEST_F(MeshTest, ArrayLayoutFilesFillTheChannelsTheirArraysHold)
{
    ArrayLayoutMesh stored;
    Mesh& read = NewMesh();
    ReadThroughStoredTypeTree(stored, read);

    EXPECT_TRUE(Errors().empty());
    ASSERT_EQ(3u, read.GetVertexCount());
    // The mask must hold exactly the three arrays that were stored; a channel without an array
    // must not appear.
    const uint32_t expectedChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor);
    EXPECT_EQ(expectedChannels, read.GetAvailableChannels());
    // The third position is (7, 8, 9), so its y is 8.
    EXPECT_EQ(8.0f, PositionComponent(read, 2, 1));
    const VertexData& data = read.GetVertexData();
    // The short normal array is padded: the third vertex has a normal channel like the others, and
    // it must read as zero rather than leftover memory.
    const Vector3f expectedNormals[3] = {Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(0, 0, 0)};
    for (int v = 0; v < 3; ++v)
    {
        Vector3f normal;
        // Steps by the channel's stride, since several channels may share one stream and the
        // normals then do not lie next to each other.
        std::memcpy(&normal, data.GetChannelDataPtr(kShaderChannelNormal) + v * data.GetChannelStride(kShaderChannelNormal), sizeof(normal));
        EXPECT_EQ(expectedNormals[v], normal) << "the third vertex has no stored normal: " << v;
        ColorRGBA32 color;
        std::memcpy(&color, data.GetChannelDataPtr(kShaderChannelColor) + v * data.GetChannelStride(kShaderChannelColor), sizeof(color));
        EXPECT_EQ(10 * v, color.r) << v;
        EXPECT_EQ(255, color.a) << v;
    }
    ASSERT_EQ(1u, read.GetSubMeshCount());
    EXPECT_EQ(3u, read.GetSubMeshes()[0].indexCount);
}
