// The batch renderer's rules over hand-made render nodes: which draws share a batch, which are
// drawn alone and when a batch ends.

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/RenderNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// What the node callbacks were asked to draw: "single 3/1" (node 3, sub-set 1) or "multiple 0/0 1/2"
// (nodes with their sub-sets), followed by " dynamic" when the run may batch dynamically.
std::vector<std::string> gDrawn;

// Stands in for real drawing: each callback appends one line to gDrawn, so a test can compare the
// whole sequence of draws, in order, against expected strings.
void DrawSingle(RenderNodeQueue&, uint32_t nodeIndex, const ChannelAssigns&, int subsetIndex)
{
    gDrawn.push_back("single " + std::to_string(nodeIndex) + "/" + std::to_string(subsetIndex));
}

// The run's two arrays are parallel: nodes {0, 1} with sub-sets {2, 0} are recorded as "multiple
// 0/2 1/0".
void DrawMultiple(RenderNodeQueue&, const RenderNodeRun& run, const ChannelAssigns&)
{
    std::string line = "multiple";
    for (int i = 0; i < run.count; ++i)
        line += " " + std::to_string(run.nodeIndices[i]) + "/" + std::to_string(run.subsetIndices[i]);
    gDrawn.push_back(line + (run.dynamicBatching ? " dynamic" : ""));
}

class BatchRendering : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&device);
        gDrawn.clear();
        // These two get equal bindings but stay distinct objects, so the "other channels" case
        // below shows that a batch is ended by another channels object even when its contents
        // match.
        positions.Bind(0, 0);
        otherPositions.Bind(0, 0);
        noPositions.Bind(2, 0);
    }
    // The queue is cleaned up while the device is still installed; the global pointer is then
    // reset because the device is a member that dies with the fixture.
    void TearDown() override
    {
        queue.Cleanup();
        SetGfxDevice(nullptr);
    }
    // A node of the renderer type at x = index, batchable or not.
    void AddNode(int rendererType, bool allowsBatching = true)
    {
        RenderNode node;
        std::memset(&node, 0, sizeof(node));
        node.worldMatrix = Matrix4x4f::identity;
        // The count is read before the node is pushed, so it equals the new node's index: the
        // first node sits at x = 0, the second at x = 1.
        node.worldMatrix.Get(0, 3) = float(queue.GetNodeCount());
        node.rendererType = rendererType;
        node.flags = allowsBatching ? kRenderNodeAllowsBatching : 0;
        node.renderCallback = DrawSingle;
        node.renderMultipleCallback = DrawMultiple;
        queue.m_Nodes.push_back(node);
    }

    GraphicsCapsRestorer caps;
    RecordingGfxDevice device;
    RenderNodeQueue queue;
    ChannelAssigns positions, otherPositions, noPositions;
};

TEST_F(BatchRendering, DrawsShareABatchUntilTheChannelsTheRendererTypeOrAnUnbatchableDrawChangeIt)
{
    struct Step { int type; bool batchable; int channels; };     // channels: 0 positions, 1 other positions, 2 none
    struct Case { std::vector<Step> steps; std::vector<std::string> drawn; const char* what; };
    // In the fifth case nodes 0 and 1 wait in the batch, node 2 has no positions and forces them
    // out as one multiple draw before it is drawn itself, and node 3 starts a new batch that the
    // final Flush draws alone.
    const Case cases[] = {
        {{{1, true, 0}}, {"single 0/0"}, "a batch of one is a single draw"},
        {{{1, true, 0}, {1, true, 0}, {1, true, 0}}, {"multiple 0/0 1/0 2/0 dynamic"}, "equal draws make one multiple draw"},
        {{{1, true, 0}, {2, true, 0}, {2, true, 0}}, {"single 0/0", "multiple 1/0 2/0 dynamic"}, "another renderer type ends the batch"},
        {{{1, true, 0}, {1, true, 1}}, {"single 0/0", "single 1/0"}, "other channels end the batch"},
        {{{1, true, 0}, {1, true, 0}, {1, true, 2}, {1, true, 0}}, {"multiple 0/0 1/0 dynamic", "single 2/0", "single 3/0"},
         "a pass without positions is drawn alone and ends the batch"},
        {{{1, true, 0}, {1, false, 0}, {1, true, 0}}, {"single 0/0", "single 1/0", "single 2/0"},
         "a node that does not batch is drawn at once"},
    };
    for (const Case& c : cases)
    {
        // Emptying the queue restarts node indices at 0, which keeps the loop's i equal to the
        // index of the node it has just added.
        queue.Cleanup();
        gDrawn.clear();
        BatchRenderer batch(queue);
        const ChannelAssigns* channels[] = {&positions, &otherPositions, &noPositions};
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            AddNode(c.steps[i].type, c.steps[i].batchable);
            batch.Add(static_cast<uint32_t>(i), 0, *channels[c.steps[i].channels]);
        }
        // The last batch stays pending until this call; without it the first case would record
        // nothing.
        batch.Flush();
        EXPECT_EQ(c.drawn, gDrawn) << c.what;
        EXPECT_EQ(0, batch.GetPendingNodeCount()) << c.what;
    }
}

// Node 0 is queued twice with different sub-sets: a batch is a list of node and sub-set pairs in
// the order of the Add calls, not a set of distinct nodes.
TEST_F(BatchRendering, AMultipleDrawGetsEachDrawsSubsetAndTheDynamicBatchingFlag)
{
    AddNode(1);
    AddNode(1);
    BatchRenderer batch(queue);
    batch.Add(0, 2, positions);
    batch.Add(1, 0, positions);
    batch.Add(0, 1, positions);
    batch.Flush();
    // Switched only after the flush, so the first batch is drawn with the flag on. The second is
    // still merged into one multiple draw; only its dynamic flag is gone.
    batch.SetDynamicBatching(false);
    batch.Add(1, 3, positions);
    batch.Add(0, 0, positions);
    batch.Flush();
    EXPECT_EQ((std::vector<std::string>{"multiple 0/2 1/0 0/1 dynamic", "multiple 1/3 0/0"}), gDrawn);
}

TEST_F(BatchRendering, SingleDrawsSetTheNodesWorldMatrixAndTheSubsetReachesTheCallback)
{
    AddNode(1);
    AddNode(1);
    BatchRenderer batch(queue);
    // Drops whatever was recorded so far, so that the single SetWorldMatrix expected below can
    // only come from RenderSingle.
    device.calls.clear();
    batch.RenderSingle(1, 3, positions);
    EXPECT_EQ(std::vector<std::string>{"single 1/3"}, gDrawn);
    const std::vector<std::string> matrices = device.CallsNamed("SetWorldMatrix");
    ASSERT_EQ(1u, matrices.size());
    EXPECT_NE(std::string::npos, matrices[0].find("1 0 0 1")) << matrices[0];   // first row: translation x = 1
}

TEST_F(BatchRendering, PendingBuiltinValuesReachTheDeviceBeforeTheNextDraw)
{
    AddNode(1);
    int lightmapST = -1;
    ASSERT_TRUE(IsBuiltinVectorParam("tolva_LightmapST", &lightmapST));
    // A known starting value lets the checks below tell a value that is still waiting from one
    // that has arrived.
    device.GetBuiltinParamValues().SetVectorParam(lightmapST, Vector4f(0, 0, 0, 0));
    BatchRenderer batch(queue);
    batch.SetVectorProperty(kBuiltinPropertyNameBase + lightmapST, Vector4f(0.5f, 0.5f, 0.25f, 0.0f), false);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), device.GetBuiltinParamValues().GetVectorParam(lightmapST));
    // Add itself pushes the pending values to the device, although the node is only queued and not
    // drawn until Flush.
    batch.Add(0, 0, positions);
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.25f, 0.0f), device.GetBuiltinParamValues().GetVectorParam(lightmapST));
    batch.Flush();
}
}

TEST_F(BatchRendering, PendingBuiltinValuesAlsoReachTheProgramsOfAPassAppliedBefore)
{
    // The pass stays applied between two objects; the second one's scale-offset must still reach
    // the programs, as per-draw properties laid over their values.
    AddNode(1);
    // A second renderer type, so the two nodes could not share a batch even without the Flush
    // between them.
    AddNode(2);
    int lightmapST = -1;
    ASSERT_TRUE(IsBuiltinVectorParam("tolva_LightmapST", &lightmapST));
    BatchRenderer batch(queue);
    batch.SetVectorProperty(kBuiltinPropertyNameBase + lightmapST, Vector4f(0.25f, 1.0f, 0.5f, 0.0f), false);
    batch.Add(0, 0, positions);
    batch.Flush();
    batch.SetVectorProperty(kBuiltinPropertyNameBase + lightmapST, Vector4f(0.75f, 1.0f, 0.125f, 0.0f), false);
    batch.Add(1, 0, positions);
    batch.Flush();
    const std::vector<std::string> laid = device.CallsNamed("SetMaterialProperties");
    const std::string name = std::to_string(kBuiltinPropertyNameBase + lightmapST);
    // Exactly two calls: each value is laid once, and the first is not sent again along with the
    // second.
    ASSERT_EQ(2u, laid.size());
    EXPECT_EQ("SetMaterialProperties(v" + name + "=0.25 1 0.5 0)", laid[0]);
    EXPECT_EQ("SetMaterialProperties(v" + name + "=0.75 1 0.125 0)", laid[1]);
}
