// The billboard nodes of LOD-group trees as the render loop draws them: alone, or a run of them
// handed over at once, which is one batch of the billboard batch manager when dynamic batching is
// on and one billboard at a time at each node's matrix when it is off.

#include "Runtime/Terrain/TreeBillboardNode.h"

#include "Runtime/Graphics/Billboards/BillboardAsset.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Graphics/TestFixtures/RenderNodeRunSupport.h"
#include "Runtime/Graphics/TestFixtures/StripRendererTestFixture.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The billboard vertex: position (0), shape vertex (12), then the four billboard values.
constexpr int kWidthOffset = 20;

// One billboard's expected values. The four floats are read back from the vertex in this order,
// four bytes apart from kWidthOffset: width at 20, height at 24, rotation at 28 and wind time at
// 32.
struct Tree
{
    Vector3f position;
    float width, height, rotation, windTime;
};

class TreeBillboardNodeTest : public StripRendererTest
{
protected:
    static void SetUpTestSuite()
    {
        StripRendererTest::SetUpTestSuite();
        BillboardAsset::RegisterClassA();
        Object::InitializeAllClasses();
    }
    // The order matters: the queue is emptied while the nodes its entries came from still exist,
    // the nodes go next, and the assets are destroyed last. A test that destroys an asset itself
    // has to take it out of m_Assets, or it would be destroyed a second time here.
    void TearDown() override
    {
        m_Queue.Cleanup();
        m_Nodes.clear();
        StripRendererTest::TearDown();
        for (BillboardAsset* asset : m_Assets)
            DestroySingleObject(asset);
        m_Assets.clear();
    }
    // A quad of four vertices and six indices.
    BillboardAsset& MakeAsset()
    {
        BillboardAsset* asset = Produce<BillboardAsset>();
        asset->Reset();
        asset->SetWidth(2);
        asset->SetHeight(4);
        asset->SetBottom(1);
        EXPECT_TRUE(asset->SetShape({Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)}, {0, 1, 2, 0, 2, 3}, {}));
        m_Assets.push_back(asset);
        return *asset;
    }
    // A tree's billboard node at its position, queued for drawing.
    uint32_t Queue(BillboardAsset& asset, const Tree& tree, SharedPropertySheet* sheet = nullptr)
    {
        m_Nodes.emplace_back(new TerrainTreeBillboardRenderer(PPtr<BillboardAsset>(&asset)));
        TerrainTreeBillboardRenderer& node = *m_Nodes.back();
        Matrix4x4f matrix;
        // The matrix carries the position alone. Size and turn go through SetShape and end up in
        // the vertices, so a billboard drawn by itself needs both its matrix and its vertex
        // values.
        matrix.SetTranslate(tree.position);
        node.Initialize(matrix, AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), PPtr<Tolva::Material>(), 0, kShadowCastingOff, false);
        node.SetShape(tree.width, tree.height, tree.rotation);
        node.SetWindTime(tree.windTime);
        node.ShareProperties(sheet);
        return node.AddAsRenderNode(m_Queue, -1, -1, 0);
    }
    // The draw's billboard k: its first vertex's position and four billboard values.
    void ExpectBillboard(const StorageGfxDevice::Draw& draw, int k, const Vector3f& position, const Tree& tree)
    {
        // Holds for quads only: billboard 2 starts at vertex 8. A shape with another vertex count,
        // such as the triangle further down, has to be checked by hand.
        const int vertex = 4 * k;
        EXPECT_FLOAT_EQ(position.x, DrawnFloat(draw, vertex, 0)) << k;
        EXPECT_FLOAT_EQ(position.y, DrawnFloat(draw, vertex, 4)) << k;
        EXPECT_FLOAT_EQ(position.z, DrawnFloat(draw, vertex, 8)) << k;
        EXPECT_FLOAT_EQ(tree.width, DrawnFloat(draw, vertex, kWidthOffset)) << k;
        EXPECT_FLOAT_EQ(tree.height, DrawnFloat(draw, vertex, kWidthOffset + 4)) << k;
        EXPECT_FLOAT_EQ(tree.rotation, DrawnFloat(draw, vertex, kWidthOffset + 8)) << k;
        EXPECT_FLOAT_EQ(tree.windTime, DrawnFloat(draw, vertex, kWidthOffset + 12)) << k;
    }

    RenderNodeQueue m_Queue;
    // Owns the nodes in the order they were queued, so m_Nodes[1] is the node behind the second
    // index that Queue returned.
    std::vector<std::unique_ptr<TerrainTreeBillboardRenderer>> m_Nodes;
    std::vector<BillboardAsset*> m_Assets;
};

// No two trees share a width, height, rotation or wind time, so a billboard drawn with a
// neighbour's values fails the comparison.
const Tree kTrees[] = {
    {Vector3f(10, 0, 20), 1.5f, 2.0f, 0.25f, 3.0f},
    {Vector3f(-4, 2, 8), 0.5f, 1.0f, 1.5f, 0.0f},
    {Vector3f(0, 0, -6), 3.0f, 2.5f, 6.0f, 7.5f},
};

TEST_P(TreeBillboardNodeTest, ARunOfBillboardNodesIsOneBatchOfEveryTreeAtItsPositionWithItsValues)
{
    BillboardAsset& asset = MakeAsset();
    std::vector<uint32_t> nodes;
    for (const Tree& tree : kTrees)
        nodes.push_back(Queue(asset, tree));
    EXPECT_TRUE(m_Nodes[0]->AllowsBatching());
    // The render loop reaches the batch code through this callback, so the node has to carry it in
    // the queue as well as work when called directly below.
    ASSERT_EQ(&TerrainTreeBillboardRenderer::RenderMultiple, m_Queue.GetNode(nodes[0]).renderMultipleCallback);
    EXPECT_NE(0u, m_Queue.GetNode(nodes[0]).flags & kRenderNodeAllowsBatching);

    TerrainTreeBillboardRenderer::RenderMultiple(m_Queue, TestNodeRun(nodes).run, m_Channels);
    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_EQ(18u, m_Device.draws[0].ranges[0].indexCount) << "three billboards of six indices";
    for (int k = 0; k < 3; ++k)
        ExpectBillboard(m_Device.draws[0], k, kTrees[k].position, kTrees[k]);
}

TEST_P(TreeBillboardNodeTest, WithoutDynamicBatchingEachBillboardIsDrawnAloneAtItsNodesMatrix)
{
    BillboardAsset& asset = MakeAsset();
    std::vector<uint32_t> nodes;
    for (const Tree& tree : kTrees)
        nodes.push_back(Queue(asset, tree));
    // The matrices are counted from the list's length before the run, because the device may
    // already have recorded some.
    const size_t worldsBefore = m_Device.worlds.size();
    TerrainTreeBillboardRenderer::RenderMultiple(m_Queue, TestNodeRun(nodes, {}, false).run, m_Channels);
    ASSERT_EQ(3u, m_Device.draws.size());
    ASSERT_EQ(worldsBefore + 3, m_Device.worlds.size());
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(6u, m_Device.draws[size_t(k)].ranges[0].indexCount) << k;
        EXPECT_EQ(kTrees[k].position, m_Device.worlds[worldsBefore + size_t(k)].GetPosition()) << k;
        // Drawn at the origin of the world matrix.
        ExpectBillboard(m_Device.draws[size_t(k)], 0, Vector3f(0, 0, 0), kTrees[k]);
    }
}

TEST_P(TreeBillboardNodeTest, TheBatchDrawsWithTheFirstNodesSheetAndEachTreesOwnShape)
{
    BillboardAsset& oak = MakeAsset();
    BillboardAsset& fir = MakeAsset();
    // The fir is a triangle: three vertices, three indices.
    ASSERT_TRUE(fir.SetShape({Vector2f(0, 0), Vector2f(1, 0), Vector2f(0.5f, 1)}, {0, 1, 2}, {}));
    SharedPropertySheet* sheet = new SharedPropertySheet(kMemTempAlloc);
    sheet->GetSheet().SetTextureValue(GetFastPropertyNameID("_MainTex"), 5, kTexDim2D);
    sheet->GetSheet().ComputeHash();
    // The fir stands between the two oaks, yet both oaks are expected in draw 0: the batch gathers
    // billboards by shape over the whole run, not just neighbours. That makes 2 x 6 = 12 indices
    // for the oaks and 3 for the fir.
    std::vector<uint32_t> nodes = {Queue(oak, kTrees[0], sheet), Queue(fir, kTrees[1], sheet), Queue(oak, kTrees[2], sheet)};
    // Drops the test's own reference. From here the sheet lives on the references taken when the
    // nodes were queued, and it is still needed by the draws below.
    sheet->Release();
    TerrainTreeBillboardRenderer::RenderMultiple(m_Queue, TestNodeRun(nodes).run, m_Channels);
    // One draw per shape, the oaks' two quads and the fir's triangle, both with the sheet.
    ASSERT_EQ(2u, m_Device.draws.size());
    EXPECT_EQ(12u, m_Device.draws[0].ranges[0].indexCount);
    EXPECT_EQ(std::vector<int32_t>{5}, m_Device.draws[0].textures);
    ExpectBillboard(m_Device.draws[0], 0, kTrees[0].position, kTrees[0]);
    ExpectBillboard(m_Device.draws[0], 1, kTrees[2].position, kTrees[2]);
    EXPECT_EQ(3u, m_Device.draws[1].ranges[0].indexCount);
    EXPECT_EQ(std::vector<int32_t>{5}, m_Device.draws[1].textures);
    EXPECT_FLOAT_EQ(kTrees[1].position.x, DrawnFloat(m_Device.draws[1], 0, 0));
    EXPECT_FLOAT_EQ(kTrees[1].width, DrawnFloat(m_Device.draws[1], 0, kWidthOffset));
}

TEST_P(TreeBillboardNodeTest, ANodeWhoseAssetIsGoneDrawsNothingInARunOrAlone)
{
    BillboardAsset& asset = MakeAsset();
    BillboardAsset& gone = MakeAsset();
    std::vector<uint32_t> nodes = {Queue(asset, kTrees[0]), Queue(gone, kTrees[1]), Queue(asset, kTrees[2])};
    DestroySingleObject(&gone);
    // The destroyed asset was the last one made, so removing the last entry is what keeps TearDown
    // from destroying it again.
    m_Assets.pop_back();
    TerrainTreeBillboardRenderer::RenderMultiple(m_Queue, TestNodeRun(nodes).run, m_Channels);
    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_EQ(12u, m_Device.draws[0].ranges[0].indexCount);
    // The third tree is billboard 1 of the batch, not 2: the node without an asset leaves no gap
    // in the vertices.
    ExpectBillboard(m_Device.draws[0], 1, kTrees[2].position, kTrees[2]);
    // Drawn by itself, the same node adds nothing either, so the count stays at the one draw of
    // the run.
    m_Nodes[1]->Render(0, m_Channels);
    EXPECT_EQ(1u, m_Device.draws.size());
}

// Runs each test with 0 and again with 4 as the parameter. No test body here reads it, so the
// expected draws are the same for both.
INSTANTIATE_TEST_SUITE_P(Workers, TreeBillboardNodeTest, testing::Values(0u, 4u));
}
