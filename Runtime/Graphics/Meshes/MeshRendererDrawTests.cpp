// Mesh renderers drawing on a device that keeps every draw: directly, through render nodes whose
// records outlive the renderer and the mesh, with additional streams and default streams.

#include "Runtime/Graphics/Meshes/MeshRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/MeshBatching.h"
#include "Runtime/Graphics/Meshes/MeshRenderingData.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"
#include "Runtime/Graphics/TestFixtures/MeshRendererTestSupport.h"
#include "Runtime/Graphics/TestFixtures/RenderNodeRunSupport.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps the order of draws and buffer deletions.
class OrderRecordingDevice : public DrawRecordingDevice
{
public:
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        // The list holds the order alone; the base class call keeps what was drawn.
        events.push_back("draw");
        DrawRecordingDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels);
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        events.push_back("delete");
        DrawRecordingDevice::DeleteBuffer(buffer);
    }
    // Uploads and object destruction can add entries too, so a test clears the list right before
    // the steps whose order it checks.
    std::vector<std::string> events;
};

// Gives each test a fresh renderer and puts the order-recording device in place of the base
// fixture's. Channels, meshes and the helpers that read back drawn data come from DrawTest.
class MeshRendererDrawTest : public DrawTest
{
protected:
    static void SetUpTestSuite()
    {
        DrawTest::SetUpTestSuite();
        // Registered once for the suite, ahead of SetUp, which produces a MeshRenderer by its
        // class ID.
        RegisterMeshRendererClasses();
    }
    void SetUp() override
    {
        DrawTest::SetUp();
        // Set after the base set-up, so that whatever the test body uploads and draws goes to this
        // device.
        SetGfxDevice(&m_Ordered);
        renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
    void TearDown() override
    {
        // A test that destroys the renderer itself must set the pointer to null, or it would be
        // destroyed twice.
        if (renderer != nullptr)
            DestroySingleObject(renderer);
        DrawTest::TearDown();
    }
    // Vertices 0..5 on x; sub-mesh 0 the triangle 0 1 2, sub-mesh 1 the triangles 3 4 5 and 5 4 3.
    Mesh& NewTwoSubMeshMesh()
    {
        return NewMeshWithSubMeshes(6, kPrimitiveTriangles, {{0, 1, 2}, {3, 4, 5, 5, 4, 3}});
    }
    // A mesh of colours only, for additional streams.
    Mesh& NewColorStreams(uint32_t vertexCount)
    {
        Mesh& streams = NewMesh();
        std::vector<Vector3f> positions(vertexCount);
        std::vector<ColorRGBA32> colors(vertexCount, ColorRGBA32(10, 20, 30, 40));
        // The positions are there to give the mesh its vertex count, which the colours must match.
        // Once they are removed, a vertex is just its four colour bytes.
        EXPECT_TRUE(streams.SetVertices(positions.data(), vertexCount));
        streams.SetColors(colors.data(), vertexCount);
        streams.RemoveChannel(kShaderChannelVertex);
        return streams;
    }
    MeshRenderingData& NodeData(RenderNodeQueue& queue, uint32_t index)
    {
        // The reference points into the queue's own bytes, so take it after the last node has been
        // added.
        return *reinterpret_cast<MeshRenderingData*>(queue.m_NodeData.data() + queue.GetNode(index).customDataOffset);
    }

    OrderRecordingDevice m_Ordered;
    MeshRenderer* renderer = nullptr;
};

TEST_F(MeshRendererDrawTest, RenderDrawsTheSubMeshItIsGivenAndTheLastForAnIndexPastTheEnd)
{
    Mesh& mesh = NewTwoSubMeshMesh();
    renderer->SetSharedMesh(&mesh);
    // Indices take two bytes, so sub-mesh 1 starts at byte 6, after the three indices of sub-mesh
    // 0. Sub-set 7 is past the two sub-meshes and must give the same range as sub-set 1.
    const struct
    {
        int subset;
        uint32_t firstByte, indexCount;
    } cases[] = {{0, 0, 3}, {1, 6, 6}, {7, 6, 6}};
    for (const auto& c : cases)
    {
        // Cleared in each round, so that draws[0] belongs to the case at hand.
        m_Ordered.draws.clear();
        renderer->Render(c.subset, m_Channels);
        ASSERT_EQ(1u, m_Ordered.draws.size()) << "sub-set " << c.subset;
        EXPECT_EQ(c.firstByte, m_Ordered.draws[0].ranges[0].firstByte) << "sub-set " << c.subset;
        EXPECT_EQ(c.indexCount, m_Ordered.draws[0].ranges[0].indexCount) << "sub-set " << c.subset;
    }
    // The last case was sub-set 7, so this also checks the index values read for an index past the
    // end.
    EXPECT_EQ((std::vector<uint16_t>{3, 4, 5, 5, 4, 3}), DrawnIndices(m_Ordered.draws.back()));
}

TEST_F(MeshRendererDrawTest, WithoutAMeshNothingIsDrawnAndNoNodeIsMade)
{
    renderer->Render(0, m_Channels);
    RenderNodeQueue queue;
    EXPECT_EQ(static_cast<uint32_t>(-1), renderer->AddAsRenderNode(queue, -1, -1, 0));
    EXPECT_TRUE(m_Ordered.draws.empty());
}

TEST_F(MeshRendererDrawTest, ANodeDrawsFromItsRecordAfterTheRendererAndTheMeshAreGone)
{
    Mesh& mesh = NewTwoSubMeshMesh();
    renderer->SetSharedMesh(&mesh);
    renderer->SetMaterialCount(1);
    RenderNodeQueue queue;
    const uint32_t index = renderer->AddAsRenderNode(queue, -1, -1, 0);
    ASSERT_NE(static_cast<uint32_t>(-1), index);
    EXPECT_EQ(&DrawUtil::DrawMeshRawFromNodeQueue, queue.GetNode(index).renderCallback);
    // The instance ID is copied into the record when the node is made, so it can be read without
    // the renderer.
    EXPECT_EQ(renderer->GetInstanceID(), NodeData(queue, index).value);

    // Neither the renderer nor the mesh object is read by the node's draw.
    DestroySingleObject(renderer);
    // Tells TearDown that the renderer is already gone.
    renderer = nullptr;
    // The fixture's list must not keep the mesh that is destroyed on the next line.
    m_Meshes.clear();
    DestroySingleObject(&mesh);
    // Counting starts after both objects are destroyed, so the events below come from the node's
    // draw and the queue's cleanup alone.
    m_Ordered.events.clear();
    // The sub-set passed to the callback picks the sub-mesh: 1 draws the second one although the
    // renderer has a single material.
    queue.GetNode(index).renderCallback(queue, index, m_Channels, 1);
    ASSERT_EQ(1u, m_Ordered.draws.size());
    EXPECT_EQ((std::vector<uint16_t>{3, 4, 5, 5, 4, 3}), DrawnIndices(m_Ordered.draws[0]));
    // Vertices lie on x at their own number, so vertex 4 reads 4 at byte offset 0.
    EXPECT_FLOAT_EQ(4.0f, DrawnFloat(m_Ordered.draws[0], 4, 0)) << "the vertex bytes are still there";

    // The buffers go when the queue lets go of the record, after the draw.
    queue.Cleanup();
    ASSERT_EQ(3u, m_Ordered.events.size()) << "one draw, then the vertex and the index buffer";
    EXPECT_EQ((std::vector<std::string>{"draw", "delete", "delete"}), m_Ordered.events);
}

TEST_F(MeshRendererDrawTest, ANodeUploadsAChangedMeshAndKeepsWhatItHeld)
{
    Mesh& mesh = NewTwoSubMeshMesh();
    renderer->SetSharedMesh(&mesh);
    renderer->SetMaterialCount(1);
    RenderNodeQueue queue;
    const uint32_t index = renderer->AddAsRenderNode(queue, -1, -1, 0);
    const MeshRenderingData& data = NodeData(queue, index);
    EXPECT_NE(nullptr, data.renderingData->streams[0].buffer) << "uploaded when the node was made";
    // Editing the mesh afterwards leaves the node's geometry record as it was.
    const std::vector<uint16_t> other{2, 1, 0};
    // Index 0 replaces the first sub-mesh and adds none, so the mesh still counts two.
    mesh.SetIndices(other.data(), other.size(), 0, kPrimitiveTriangles);
    EXPECT_EQ(2u, data.sharedData->subMeshes.size());
    EXPECT_EQ(2u, mesh.GetSubMeshCount());
    EXPECT_EQ(3u, data.sharedData->subMeshes[0].indexCount);
}

TEST_F(MeshRendererDrawTest, NodesOfOneMeshDrawTheirOwnSubMeshesAndTheRecordsTheyHoldAfterTheMeshIsEdited)
{
    Mesh& mesh = NewTwoSubMeshMesh();
    renderer->SetSharedMesh(&mesh);
    renderer->SetMaterialCount(1);
    RenderNodeQueue queue;
    const uint32_t first = renderer->AddAsRenderNode(queue, -1, -1, 0);
    const uint32_t second = renderer->AddAsRenderNode(queue, -1, -1, 0);
    // Each step changes either the node or the sub-set, never both, so a draw that kept the wrong
    // one from the step before would show which it was.
    const struct
    {
        uint32_t node;
        int subset;
        std::vector<uint16_t> indices;
    } draws[] = {{first, 1, {3, 4, 5, 5, 4, 3}}, {second, 1, {3, 4, 5, 5, 4, 3}}, {second, 0, {0, 1, 2}}, {first, 0, {0, 1, 2}}};
    for (const auto& d : draws)
    {
        m_Ordered.draws.clear();
        queue.GetNode(d.node).renderCallback(queue, d.node, m_Channels, d.subset);
        ASSERT_EQ(1u, m_Ordered.draws.size()) << "node " << d.node << " sub-set " << d.subset;
        EXPECT_EQ(d.indices, DrawnIndices(m_Ordered.draws[0])) << "node " << d.node << " sub-set " << d.subset;
    }

    // The edited mesh uploads into a record of its own, taking the buffers the nodes' record had.
    const std::vector<uint16_t> other{2, 1, 0};
    mesh.SetIndices(other.data(), other.size(), 0, kPrimitiveTriangles);
    // Making a node calls CreateMeshIfNeeded, so the edited indices reach the device here, without
    // a draw.
    const uint32_t third = renderer->AddAsRenderNode(queue, -1, -1, 0);
    m_Ordered.draws.clear();
    // The old node draws before the new one, so an empty list shows that it has nothing of its own
    // left to draw.
    queue.GetNode(first).renderCallback(queue, first, m_Channels, 0);
    EXPECT_TRUE(m_Ordered.draws.empty()) << "the held record has no buffers left";
    queue.GetNode(third).renderCallback(queue, third, m_Channels, 0);
    ASSERT_EQ(1u, m_Ordered.draws.size());
    EXPECT_EQ(other, DrawnIndices(m_Ordered.draws[0]));
    // Tried again now that the device has just drawn the new buffers. The list was not cleared, so
    // a count still at 1 means this call drew nothing.
    queue.GetNode(first).renderCallback(queue, first, m_Channels, 0);
    EXPECT_EQ(1u, m_Ordered.draws.size()) << "not from the buffers the last draw took";
}

TEST_F(MeshRendererDrawTest, AdditionalStreamsFollowTheMeshsStreamsInTheDirectAndTheNodeDraw)
{
    Mesh& mesh = NewTwoSubMeshMesh();
    Mesh& streams = NewColorStreams(6);
    renderer->SetSharedMesh(&mesh);
    renderer->SetAdditionalVertexStreams(&streams);
    renderer->SetMaterialCount(1);
    // The pass has to read colours, which the streams mesh has and the main mesh lacks.
    m_Channels.Bind(kShaderChannelColor, 2);
    // The direct draw and the node's draw land in one list, so the loop below holds both to the
    // same expectations.
    renderer->Render(0, m_Channels);
    RenderNodeQueue queue;
    const uint32_t index = renderer->AddAsRenderNode(queue, -1, -1, 0);
    queue.GetNode(index).renderCallback(queue, index, m_Channels, 0);
    ASSERT_EQ(2u, m_Ordered.draws.size());
    for (const StorageGfxDevice::Draw& draw : m_Ordered.draws)
    {
        ASSERT_EQ(2u, draw.streams.size());
        EXPECT_EQ(mesh.GetRenderingData().streams[0].buffer, draw.streams[0].buffer);
        EXPECT_EQ(streams.GetRenderingData().streams[0].buffer, draw.streams[1].buffer);
        // One 32-bit colour per vertex, as the positions were removed from the streams mesh.
        EXPECT_EQ(4u, draw.streams[1].stride);
    }
    // Comparing the pointers shows that both paths arrive at the very same vertex declaration, not
    // just at equal stream lists.
    EXPECT_EQ(m_Ordered.draws[0].declaration, m_Ordered.draws[1].declaration);
    // Without the additional streams the next draw has the mesh's stream alone.
    renderer->SetAdditionalVertexStreams(nullptr);
    renderer->Render(0, m_Channels);
    EXPECT_EQ(1u, m_Ordered.draws.back().streams.size());
}

// A pass reading normals and colours on a device that needs every channel it reads.
TEST_F(MeshRendererDrawTest, DefaultStreamsStandInForRequiredChannelsTheMeshLacks)
{
    // Tangents are required by the device but not bound by the pass below, so they must not bring
    // in a stream: a default is added for a channel that is required, read and missing.
    GetGraphicsCaps().requiredShaderChannels = (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTangent);
    struct Case
    {
        const char* what;
        bool withNormals;
        std::vector<int> kinds;     // of the streams after the mesh's one
    };
    // Kind 0 stands in for colours and kind 1 for normals. The first case expects three streams in
    // all, the second two.
    const Case cases[] = {
        {"no colours and no normals", false, {1, 0}},     // the normal comes first in channel order
        {"no colours", true, {0}},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = NewMesh();
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const Vector3f normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh.SetVertices(positions, 3);
        if (c.withNormals)
            mesh.SetNormals(normals, 3);
        const uint16_t triangle[3] = {0, 1, 2};
        mesh.SetIndices(triangle, 3, 0, kPrimitiveTriangles);
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, 0);
        // Colour is bound before normal on purpose: the default streams follow channel order, not
        // the order of binding.
        channels.Bind(kShaderChannelColor, 2);
        channels.Bind(kShaderChannelNormal, 1);
        m_Ordered.draws.clear();
        // Called without a renderer, since the default streams are chosen from the mesh, the pass
        // and the device.
        DrawUtil::DrawMeshRaw(channels, mesh, 0, 0);
        ASSERT_EQ(1u, m_Ordered.draws.size()) << c.what;
        const std::vector<VertexStreamSource>& drawn = m_Ordered.draws[0].streams;
        ASSERT_EQ(1 + c.kinds.size(), drawn.size()) << c.what;
        for (size_t s = 0; s < c.kinds.size(); ++s)
        {
            // The buffer is asked for with 3 vertices, the mesh's own count, and must be the one
            // the draw used.
            EXPECT_EQ(m_Ordered.GetDefaultVertexBuffer(c.kinds[s], 3), drawn[1 + s].buffer) << c.what << ", stream " << 1 + s;
            EXPECT_EQ(8u, drawn[1 + s].stride) << c.what;
        }
    }
}

TEST_F(MeshRendererDrawTest, NoDefaultStreamIsAddedForAChannelTheDeviceDoesNotNeed)
{
    // The pass reads colours and the mesh has none, as before; with an empty mask that is not
    // enough to add a stream.
    GetGraphicsCaps().requiredShaderChannels = 0;
    Mesh& mesh = NewTwoSubMeshMesh();
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelColor, 2);
    DrawUtil::DrawMeshRaw(channels, mesh, 0, 0);
    ASSERT_EQ(1u, m_Ordered.draws.size());
    EXPECT_EQ(1u, m_Ordered.draws[0].streams.size());
}

// A draw from the dynamic buffer reaches vertices up to its first vertex plus its count, so the
// default streams must hold that many.
TEST_F(MeshRendererDrawTest, DynamicDrawDefaultStreamsReachPastTheDrawsFirstVertex)
{
    GetGraphicsCaps().requiredShaderChannels = (1u << kShaderChannelNormal) | (1u << kShaderChannelColor);
    MeshBuffers buffers;
    DynamicVBODrawParams params;
    // Vertices 100 to 129 are read, so a stream must hold 130 of them. At 8 bytes each that is
    // 1040 bytes, where sizing by the count alone would give 240.
    params.firstVertex = 100;
    params.vertexCount = 30;
    const uint32_t required = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor);
    // The last argument names the channels already present. Position is among them, which leaves
    // normal and colour to add.
    AddDefaultStreamsForMissingChannels(m_Ordered, buffers, params, required, 1u << kShaderChannelVertex);
    ASSERT_EQ(2, buffers.streamCount);
    for (int s = 0; s < 2; ++s)
    {
        ASSERT_NE(nullptr, buffers.streams[s].buffer) << "stream " << s;
        EXPECT_GE(buffers.streams[s].buffer->size, 130 * 8) << "stream " << s;
    }
    // Asking for a single vertex returns the larger buffer made above, so there is one buffer per
    // kind and it is reused while it is big enough.
    EXPECT_EQ(m_Ordered.GetDefaultVertexBuffer(1, 1), buffers.streams[0].buffer);     // the normal's kind first
    EXPECT_EQ(m_Ordered.GetDefaultVertexBuffer(0, 1), buffers.streams[1].buffer);
}
}

// A run of mesh renderer nodes, as a batch renderer hands it over: small meshes make one dynamic
// batch (or draw one by one where dynamic batching is off), members of a static batch draw their
// sub-meshes of the combined mesh in one buffer draw, and a lone node draws through its own draw.
TEST_F(MeshRendererDrawTest, RunsOfNodesBatchThroughTheirMultipleDraw)
{
    MeshRenderer* second = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // The first two cases share this mesh and the last two the combined one; a second renderer is
    // needed because a run holds two nodes.
    Mesh& small = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    Mesh& combined = NewTwoSubMeshMesh();
    struct Case
    {
        const char* what;
        Mesh* mesh;
        bool staticBatch;
        std::vector<int32_t> subsets;
        bool dynamicBatching;
        std::vector<size_t> rangesPerDraw;      // each draw's range count
        std::vector<uint32_t> indicesPerDraw;   // each draw's index total
    };
    // Two small meshes give 3 + 3 = 6 indices, merged into one range when batched and drawn as two
    // draws when not. Static members keep a range each in a single draw: 3 indices of sub-mesh 0
    // and 6 of sub-mesh 1 make 9, in either order.
    const Case cases[] = {
        {"two small meshes make one dynamic batch", &small, false, {0, 0}, true, {1}, {6}},
        {"without dynamic batching each draws alone", &small, false, {0, 0}, false, {1, 1}, {3, 3}},
        {"static members draw their sub-meshes at once", &combined, true, {0, 1}, true, {2}, {9}},
        {"static members ignore the dynamic flag", &combined, true, {1, 0}, false, {2}, {9}},
    };
    for (const Case& c : cases)
    {
        RenderNodeQueue queue;
        std::vector<uint32_t> nodes;
        MeshRenderer* renderers[2] = {renderer, second};
        for (int i = 0; i < 2; ++i)
        {
            renderers[i]->SetSharedMesh(c.mesh);
            renderers[i]->SetMaterialCount(1);
            // The renderers are reused between cases, and setting the mesh they already have keeps
            // their old sub-set indices, so these are cleared by hand.
            renderers[i]->ClearSubsetIndices();
            // Having a sub-set index is what makes GetStaticBatchIndex return the mesh's ID and
            // not 0.
            if (c.staticBatch)
                renderers[i]->SetSubsetIndex(0, c.subsets[i]);
            nodes.push_back(renderers[i]->AddAsRenderNode(queue, -1, -1, 0));
            ASSERT_EQ(&RenderMultipleMeshNodes, queue.GetNode(nodes.back()).renderMultipleCallback) << c.what;
        }
        EXPECT_EQ(c.staticBatch ? c.mesh->GetInstanceID() : 0, queue.GetNode(nodes[0]).staticBatchIndex) << c.what;
        m_Ordered.draws.clear();
        const TestNodeRun run(nodes, c.subsets, c.dynamicBatching);
        // The first node's callback draws the whole run, so it is called once and not per node.
        queue.GetNode(nodes[0]).renderMultipleCallback(queue, run.run, m_Channels);
        std::vector<size_t> ranges;
        std::vector<uint32_t> indices;
        for (const StorageGfxDevice::Draw& draw : m_Ordered.draws)
        {
            ranges.push_back(draw.ranges.size());
            // Ranges are summed per draw, because a static batch spreads its indices over several
            // ranges.
            uint32_t total = 0;
            for (const DrawBuffersRange& range : draw.ranges)
                total += range.indexCount;
            indices.push_back(total);
        }
        EXPECT_EQ(c.rangesPerDraw, ranges) << c.what;
        EXPECT_EQ(c.indicesPerDraw, indices) << c.what;
        // Releases the records before the next case gives the same renderers another mesh or other
        // sub-sets.
        queue.Cleanup();
    }

    // a run of one node is drawn by the node's own draw, with the sub-mesh it was given
    RenderNodeQueue queue;
    renderer->SetSharedMesh(&combined);
    // The last case left a sub-set index behind, and this is the same mesh, so without the call
    // the node would still count as a static batch member.
    renderer->ClearSubsetIndices();
    // The sub-set given to the run is 1, so drawing sub-mesh 0 by default would fail the index
    // check below.
    const TestNodeRun lone({renderer->AddAsRenderNode(queue, -1, -1, 0)}, {1});
    m_Ordered.draws.clear();
    RenderMultipleMeshNodes(queue, lone.run, m_Channels);
    ASSERT_EQ(1u, m_Ordered.draws.size());
    EXPECT_EQ((std::vector<uint16_t>{3, 4, 5, 5, 4, 3}), DrawnIndices(m_Ordered.draws[0]));
    queue.Cleanup();
    // TearDown destroys just the fixture's own renderer, so this one is destroyed here.
    DestroySingleObject(second);
}
