#include "Runtime/UI/CanvasBatching.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Batch instructions made by hand: flat rectangles in root canvas space.
class CanvasBatchingTest : public LogCapture
{
protected:
    // the property-name table the sheets' names are interned in
    static void SetUpTestSuite() { ExecuteInitializations(); }

    BatchInstruction& Rect(float x, float y, float w, float h, int material, int texture = 0, uint32_t vertices = 4, uint32_t indices = 6)
    {
        BatchInstruction made;
        std::memset(static_cast<void*>(&made), 0, sizeof(made));
        made.material = material;
        made.textureID = texture;
        made.subMesh.vertexCount = vertices;
        made.subMesh.indexCount = indices;
        made.transform = Matrix4x4f::identity;
        const float low[4] = {x, y, -(x + w), -(y + h)};
        const float high[4] = {x + w, y + h, -x, -y};
        std::memcpy(made.overlapLow, low, sizeof(low));
        std::memcpy(made.overlapHigh, high, sizeof(high));
        made.worldBounds = MinMaxAABB(Vector3f(x, y, 0), Vector3f(x + w, y + h, 0));
        made.color = ColorRGBAf(1, 1, 1, 1);
        made.groupAlpha = 1;
        made.isFlatZ = 1;
        made.visible = 1;
        made.instructionIndex = int32_t(m_Instructions.size());
        m_Instructions.push_back(made);
        return m_Instructions.back();
    }
    BatchInstruction& Injection()
    {
        BatchInstruction& made = Rect(0, 0, 10, 10, 0);
        made.isCanvasInjectionIndex = 1;
        made.subMesh.vertexCount = made.subMesh.indexCount = 0;
        return made;
    }
    // The input positions in draw order.
    std::vector<int> Sorted()
    {
        m_Sorted.assign(m_Instructions.size(), BatchInstruction());
        SortForBatching(m_Instructions.data(), int(m_Instructions.size()), m_Sorted.data());
        std::vector<int> order;
        for (const BatchInstruction& instruction : m_Sorted)
            order.push_back(instruction.instructionIndex);
        return order;
    }
    void Prepare()
    {
        Sorted();
        m_Transforms.assign(m_Sorted.size(), TransformInstruction());
        PrepareBatches(m_Data, m_Sorted.data(), m_Transforms.data(), int(m_Sorted.size()), ColorRGBAf(1, 1, 1, 1), false);
    }

    std::vector<BatchInstruction> m_Instructions;
    std::vector<BatchInstruction> m_Sorted;
    std::vector<TransformInstruction> m_Transforms;
    CanvasBatchData m_Data;
};

// Two buttons side by side, each a background (material 1) with a text on top (material 2): the
// texts overlap their own backgrounds only, so both backgrounds go first and both texts after,
// one sub-batch each, instead of four draws.
TEST_F(CanvasBatchingTest, TwoApartButtonsDrawAsTwoSubBatchesBackgroundsFirst)
{
    Rect(0, 0, 100, 30, 1);
    Rect(10, 5, 80, 20, 2);
    Rect(200, 0, 100, 30, 1);
    Rect(210, 5, 80, 20, 2);
    EXPECT_EQ((std::vector<int>{0, 2, 1, 3}), Sorted());
    Prepare();
    ASSERT_EQ(2u, m_Data.batches.size());
    EXPECT_EQ(1, m_Data.batches[0].material);
    EXPECT_EQ(2, m_Data.batches[1].material);
    ASSERT_EQ(2u, m_Data.usedSubBatches);
    // vertices 0..7 then 8..15; indices 0..11 then 12..23 (byte offsets)
    EXPECT_EQ(0u, m_Data.subBatches[0].range.baseVertex);
    EXPECT_EQ(8u, m_Data.subBatches[0].range.vertexCount);
    EXPECT_EQ(12u, m_Data.subBatches[0].range.indexCount);
    EXPECT_EQ(8u, m_Data.subBatches[1].range.baseVertex);
    EXPECT_EQ(24u, m_Data.subBatches[1].range.firstByte);
    EXPECT_EQ(0, m_Data.subBatches[1].range.topology);
    EXPECT_FLOAT_EQ(0.0f, m_Data.bounds.m_Min.x);
    EXPECT_FLOAT_EQ(300.0f, m_Data.bounds.m_Max.x);
}

// Depths of the second element against the first, by how they lie and what they share.
struct DepthCase
{
    const char* name;
    float x;                // of the second element; the first is (0, 0, 100, 100)
    int material;           // the first's is 1, texture 0
    int texture;
    std::vector<int> order; // inputs in draw order
    size_t batches;
};

class CanvasDepthTest : public CanvasBatchingTest, public ::testing::WithParamInterface<DepthCase>
{
};

TEST_P(CanvasDepthTest, OrdersByOverlapAndDrawState)
{
    const DepthCase& c = GetParam();
    // a third element of material 0 apart from both, sorting before anything of material 1
    Rect(0, 0, 100, 100, 1);
    Rect(c.x, 0, 100, 100, c.material, c.texture);
    Rect(1000, 1000, 10, 10, 0);
    EXPECT_EQ(c.order, Sorted()) << c.name;
    Prepare();
    EXPECT_EQ(c.batches, m_Data.batches.size()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasDepthTest,
                         ::testing::Values(
                             // overlapping, another material: kept after it one depth higher, so
                             // the unrelated element of material 0 sorts between them
                             DepthCase{"overlap, two materials", 50, 2, 0, {2, 0, 1}, 3},
                             // the same material and texture: the same depth, one sub-batch
                             DepthCase{"overlap, same state", 50, 1, 0, {2, 0, 1}, 2},
                             // overlapping, another texture: one higher
                             DepthCase{"overlap, other texture", 50, 1, 7, {2, 0, 1}, 2},
                             // touching at an edge is no overlap: depth 0 and sorted by material
                             DepthCase{"touching edges", 100, 0, 0, {1, 2, 0}, 2}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) { return std::to_string(info.index); });

// The depth of an overlapping element of another material is one above its own: a third element
// above the second of the first's material still sorts after both.
TEST_F(CanvasBatchingTest, OverlappingElementsOfTwoMaterialsKeepTheirOrder)
{
    Rect(0, 0, 100, 100, 5);
    Rect(50, 50, 100, 100, 3);
    Rect(100, 100, 100, 100, 5);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Sorted());
    Prepare();
    ASSERT_EQ(3u, m_Data.batches.size());
    EXPECT_EQ(5, m_Data.batches[0].material);
    EXPECT_EQ(3, m_Data.batches[1].material);
    EXPECT_EQ(5, m_Data.batches[2].material);
}

// An element out of the canvas plane is drawn in strict hierarchy order: an earlier element of
// material 9 stays before it and a later one of material 1 after it, though neither overlaps it.
TEST_F(CanvasBatchingTest, AnElementOutOfThePlaneIsDrawnInHierarchyOrder)
{
    Rect(0, 0, 10, 10, 9);
    Rect(100, 100, 10, 10, 9).isFlatZ = 0;
    Rect(500, 500, 10, 10, 1);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Sorted());
}

// Ten elements of 7,000 vertices of one material: nine fit one 16-bit draw (63,000), the tenth
// starts the second; indices carry on across the two.
TEST_F(CanvasBatchingTest, TenLargeElementsOfOneMaterialMakeTwoSubBatches)
{
    for (int i = 0; i < 10; ++i)
        Rect(float(i) * 200, 0, 100, 100, 4, 0, 7000, 9000);
    Prepare();
    ASSERT_EQ(1u, m_Data.batches.size());
    EXPECT_EQ(2, m_Data.batches[0].subBatchCount);
    ASSERT_EQ(2u, m_Data.usedSubBatches);
    EXPECT_EQ(63000u, m_Data.subBatches[0].range.vertexCount);
    EXPECT_EQ(81000u, m_Data.subBatches[0].range.indexCount);
    EXPECT_EQ(63000u, m_Data.subBatches[1].range.baseVertex);
    EXPECT_EQ(7000u, m_Data.subBatches[1].range.vertexCount);
    EXPECT_EQ(2u * 81000u, m_Data.subBatches[1].range.firstByte);
    EXPECT_EQ(63000u, m_Transforms[9].baseVertex);
    EXPECT_EQ(0u, m_Transforms[8].baseVertex);
}

// An injection makes a nested-canvas batch at its sorted place and breaks the material's run.
TEST_F(CanvasBatchingTest, AnInjectionMakesANestedCanvasBatchAtItsPlace)
{
    Rect(0, 0, 10, 10, 2);
    Injection();
    Rect(100, 0, 10, 10, 2);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Sorted());
    Prepare();
    ASSERT_EQ(3u, m_Data.batches.size());
    EXPECT_EQ(1, m_Data.batches[1].isNestedCanvas);
    EXPECT_EQ(0, m_Data.batches[1].subBatchCount);
    EXPECT_EQ(0, m_Transforms[1].ownsReference);
    EXPECT_EQ(1, m_Transforms[2].ownsReference);
}

// Each sub-batch's sheet: the texture, the sample-add for alpha textures and the clip rectangle
// (x, y, x + w, y + h), infinite without clipping; different clip rectangles split sub-batches.
TEST_F(CanvasBatchingTest, SubBatchSheetsCarryTextureAndClipping)
{
    BatchInstruction& clipped = Rect(0, 0, 10, 10, 1, 33);
    clipped.rectClipping = 1;
    clipped.clipRect = Rectf(1, 2, 3, 4);
    clipped.isAlphaTexture = 1;
    Rect(100, 0, 10, 10, 1, 33);
    Prepare();
    ASSERT_EQ(2u, m_Data.usedSubBatches);
    const ShaderPropertySheet& first = *m_Data.subBatches[0].properties;
    const ShaderPropertySheet& second = *m_Data.subBatches[1].properties;
    // both at depth 0 with material 1 and texture 33, so in their order; clipping splits them
    Vector4f clip, add;
    float use = -1;
    ASSERT_TRUE(first.GetVector(Tintforge::FastPropertyName("_ClipRect").index, clip));
    EXPECT_EQ(Vector4f(1, 2, 4, 6), clip);
    ASSERT_TRUE(first.GetVector(Tintforge::FastPropertyName("_TextureSampleAdd").index, add));
    EXPECT_EQ(Vector4f(1, 1, 1, 0), add);
    ASSERT_TRUE(first.GetFloat(Tintforge::FastPropertyName("_UseClipRect").index, use));
    EXPECT_EQ(1.0f, use);
    ASSERT_TRUE(second.GetVector(Tintforge::FastPropertyName("_ClipRect").index, clip));
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), clip.x);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), clip.w);
    ASSERT_TRUE(second.GetFloat(Tintforge::FastPropertyName("_UseClipRect").index, use));
    EXPECT_EQ(0.0f, use);
}

// colorMultiply = canvas colour (through bytes) x element colour, alpha also x group alpha;
// linear mode converts r, g, b of both with the sRGB curve, never alpha. Expected values by
// hand: 0.5 through a byte is 128 / 255; sRGB 0.5 is ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.21404.
TEST_F(CanvasBatchingTest, ColorMultiplyCombinesCanvasElementAndGroup)
{
    BatchInstruction& element = Rect(0, 0, 1, 1, 1);
    element.color = ColorRGBAf(0.5f, 1, 0.25f, 0.5f);
    element.groupAlpha = 0.5f;
    const ColorRGBAf gamma = ComputeColorMultiply(ColorRGBAf(1, 1, 1, 0.5f), element, false);
    EXPECT_FLOAT_EQ(0.5f, gamma.r);
    EXPECT_FLOAT_EQ(0.25f, gamma.b);
    EXPECT_NEAR(128.0f / 255.0f * 0.25f, gamma.a, 1e-6f);
    const ColorRGBAf linear = ComputeColorMultiply(ColorRGBAf(1, 1, 1, 0.5f), element, true);
    EXPECT_NEAR(0.21404f, linear.r, 1e-4f);
    EXPECT_NEAR(1.0f, linear.g, 1e-6f);
    EXPECT_NEAR(128.0f / 255.0f * 0.25f, linear.a, 1e-6f);
}

// Visibility: an empty rectangle in screen space, a missing mesh, a culled element, zero alpha
// and a material that is no loaded object are not drawn; an injection always is.
TEST_F(CanvasBatchingTest, MakeBatchInstructionHidesWhatCannotBeSeen)
{
    UIInstruction instruction;
    instruction.SetDefault();
    instruction.drawCount = 1;
    instruction.materials[0] = 123456;     // nothing is loaded under this ID
    instruction.subMeshs[0].vertexCount = 4;
    instruction.subMeshs[0].indexCount = 6;
    BatchInstruction out;
    MakeBatchInstruction(0, instruction, out, true);
    EXPECT_EQ(0, out.visible);                   // no mesh, empty bounds, no material
    instruction.isCanvasInjectionIndex = 1;
    instruction.drawCount = 0;
    MakeBatchInstruction(0, instruction, out, true);
    EXPECT_EQ(1, out.visible);
    EXPECT_EQ(0, out.material);
    EXPECT_EQ(0u, out.subMesh.vertexCount);
}
}
