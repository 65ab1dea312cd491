#include "Runtime/Graphics/Meshes/DynamicBatchCache.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Meshes/MeshBatching.h"
#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Dynamic batches of three-vertex meshes at x = 0, 1, 2 (DrawTest) drawn frame after frame.
class DynamicBatchCacheTest : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        GetDynamicBatchCache().Clear();
    }
    void TearDown() override
    {
        GetDynamicBatchCache().Clear();
        DrawTest::TearDown();
    }
    BatchInstance Instance(Mesh& mesh, float x)
    {
        BatchInstance instance;
        instance.worldMatrix.SetTranslate(Vector3f(x, 0, 0));
        instance.mesh = &mesh;
        return instance;
    }
    // One frame's draw of the instances, which must be one batch; its vertices' x.
    std::vector<float> DrawFrame(const std::vector<BatchInstance>& instances)
    {
        m_Device.ResetDynamicVBs(AdvanceDynamicVBOFrame() & 1);
        m_Device.draws.clear();
        m_Device.ResetFrameStats();
        m_Device.BeginFrameStats();
        RenderMultipleMeshData data;
        data.instances = instances.data();
        data.count = static_cast<int>(instances.size());
        RenderMultipleMeshes(data, m_Channels);
        std::vector<float> xs;
        EXPECT_EQ(1u, m_Device.draws.size());
        if (m_Device.draws.size() != 1)
            return xs;
        for (uint32_t v = 0; v < m_Device.draws[0].ranges[0].vertexCount; ++v)
            xs.push_back(DrawnFloat(m_Device.draws[0], static_cast<int>(v), 0));
        return xs;
    }
};

TEST_F(DynamicBatchCacheTest, AnUnchangedBatchIsDrawnFromWhatItWroteTheFrameBefore)
{
    Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    const std::vector<BatchInstance> instances = {Instance(mesh, 10), Instance(mesh, 20), Instance(mesh, 30)};
    const std::vector<float> expected = {10, 11, 12, 20, 21, 22, 30, 31, 32};
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(expected, DrawFrame(instances)) << frame;
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}), DrawnIndices(m_Device.draws[0])) << frame;
        // a batch made again would be kept beside the first one
        EXPECT_EQ(1, GetDynamicBatchCache().GetBatchCount()) << frame;
        const GfxDeviceStats& stats = m_Device.GetFrameStats();
        EXPECT_EQ(1, stats.dynamicBatches) << frame;
        EXPECT_EQ(3, stats.dynamicBatchedDrawCalls) << frame;
        EXPECT_EQ(3, stats.dynamicBatchedPrimitives) << frame;
        EXPECT_EQ(9, stats.dynamicBatchedVertices) << frame;
    }
}

// Whatever a member changes shows in the next frame's vertices (x of the mesh's vertices 0, 1, 2
// moved by each member's translation).
TEST_F(DynamicBatchCacheTest, AChangedMemberIsTransformedAgain)
{
    const struct
    {
        const char* name;
        void (*change)(Mesh& mesh, std::vector<BatchInstance>& instances);
        std::vector<float> expected;
    } cases[] = {
        {"a member moved", [](Mesh&, std::vector<BatchInstance>& instances) { instances[1].worldMatrix.SetTranslate(Vector3f(25, 0, 0)); },
         {10, 11, 12, 25, 26, 27}},
        {"the mesh's vertices changed in place",
         [](Mesh& mesh, std::vector<BatchInstance>&) {
             const Vector3f positions[3] = {Vector3f(0.5f, 0, 0), Vector3f(1.5f, 0, 0), Vector3f(2.5f, 0, 0)};
             mesh.SetVertices(positions, 3);
         },
         {10.5f, 11.5f, 12.5f, 20.5f, 21.5f, 22.5f}},
        {"members swapped", [](Mesh&, std::vector<BatchInstance>& instances) { std::swap(instances[0], instances[1]); },
         {20, 21, 22, 10, 11, 12}},
        {"a member joined", [](Mesh& mesh, std::vector<BatchInstance>& instances) { instances.push_back(BatchInstance()); instances.back().worldMatrix.SetIdentity(); instances.back().mesh = &mesh; },
         {10, 11, 12, 20, 21, 22, 0, 1, 2}},
    };
    for (const auto& c : cases)
    {
        Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
        std::vector<BatchInstance> instances = {Instance(mesh, 10), Instance(mesh, 20)};
        EXPECT_EQ((std::vector<float>{10, 11, 12, 20, 21, 22}), DrawFrame(instances)) << c.name;
        c.change(mesh, instances);
        EXPECT_EQ(c.expected, DrawFrame(instances)) << c.name;
        EXPECT_EQ(c.expected, DrawFrame(instances)) << c.name << ", again";
    }
}

TEST_F(DynamicBatchCacheTest, BatchesNotDrawnInTheLastFrameAreDropped)
{
    Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    const std::vector<BatchInstance> first = {Instance(mesh, 1), Instance(mesh, 2)};
    const std::vector<BatchInstance> second = {Instance(mesh, 3), Instance(mesh, 4)};
    DrawFrame(first);
    DrawFrame(second);
    EXPECT_EQ(2, GetDynamicBatchCache().GetBatchCount()) << "the first was drawn the frame before";
    DrawFrame(second);
    EXPECT_EQ(1, GetDynamicBatchCache().GetBatchCount()) << "the first was not drawn for a frame";
}

TEST_F(DynamicBatchCacheTest, TheCacheKeepsAtMostItsBatchCount)
{
    Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    m_Device.ResetDynamicVBs(AdvanceDynamicVBOFrame() & 1);
    for (int i = 0; i < DynamicBatchCache::kMaxBatches + 5; ++i)
    {
        const std::vector<BatchInstance> instances = {Instance(mesh, float(i)), Instance(mesh, 0)};
        RenderMultipleMeshData data;
        data.instances = instances.data();
        data.count = 2;
        RenderMultipleMeshes(data, m_Channels);
    }
    EXPECT_EQ(int(DynamicBatchCache::kMaxBatches), GetDynamicBatchCache().GetBatchCount());
}
}
