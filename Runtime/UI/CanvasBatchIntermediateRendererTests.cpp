/*
 * Checks a canvas batch renderer against the test device: two sub-batches go in, one Render call
 * runs, and the recorded draws are compared with what was submitted. The sorting key, priority,
 * layer and world box are checked before drawing, as they depend on Initialize alone.
 */
#include "Runtime/UI/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/TestFixtures/UITestSupport.h"

#include <gtest/gtest.h>

namespace
{
class CanvasBatchIntermediateRendererTest : public UITest
{
};

// A batch of two sub-batches draws twice from the canvas's buffers (stride 60), each with its
// own texture; its key packs (layer value + 32768) << 16 | (order + 32768), and its world box is
// the batch's box under the canvas's placement.
TEST_F(CanvasBatchIntermediateRendererTest, DrawsEverySubBatchWithItsProperties)
{
    VertexBuffer* vertices = m_Device.CreateVertexBuffer();
    IndexBuffer* indices = m_Device.CreateIndexBuffer();
    // At a stride of 60 these 600 bytes hold ten vertices; the 60 index bytes below hold thirty
    // two-byte indices.
    m_Device.UpdateBuffer(vertices, kGfxBufferModeDynamic, 0, 600, nullptr, 0);
    m_Device.UpdateBuffer(indices, kGfxBufferModeDynamic, 0, 60, nullptr, 0);
    Matrix4x4f placement;
    placement.SetTranslate(Vector3f(100, 0, 0));
    CanvasBatchIntermediateRenderer* renderer = TOLVA_NEW(CanvasBatchIntermediateRenderer, kMemRenderer)();
    // Centre 5 with extents 5 spans 0 to 10 on x and y; the translation by 100 moves the centre to
    // x 105, as expected below.
    renderer->Initialize(vertices, nullptr, 60, indices, placement, 7, Vector3f(5, 5, 0), Vector3f(5, 5, 0), PPtr<Tolva::Material>(&NewMaterial()), 5, -2, 3);
    const int mainTex = Tintforge::FastPropertyName("_MainTex").index;
    ShaderPropertySheet first, second;
    first.SetTextureValue(mainTex, 11, 2);
    second.SetTextureValue(mainTex, 12, 2);
    DrawBuffersRange a, b;
    a.indexCount = 6;
    // Byte 12 lies just past the first draw's six two-byte indices.
    b.firstByte = 12;
    b.indexCount = 6;
    b.baseVertex = 4;
    renderer->AddSubBatch(a, first);
    renderer->AddSubBatch(b, second);
    first.SetTextureValue(mainTex, 99, 2);      // copied when added

    EXPECT_EQ((uint32_t(-2 + 32768) << 16) | uint32_t(3 + 32768), renderer->GetGlobalLayeringData());
    EXPECT_EQ(7, renderer->GetDistanceSortPriority());
    EXPECT_EQ(5, renderer->GetLayer());
    EXPECT_EQ(Vector3f(105, 5, 0), renderer->GetTransformInfo().worldAABB.GetCenter());
    renderer->Render(0, m_Channels);
    ASSERT_EQ(2u, m_Device.draws.size());
    EXPECT_EQ(60u, m_Device.draws[0].streams[0].stride);
    EXPECT_EQ(vertices, m_Device.draws[0].streams[0].buffer);
    EXPECT_EQ(indices, m_Device.draws[1].indexBuffer);
    EXPECT_EQ(12u, m_Device.draws[1].ranges[0].firstByte);
    EXPECT_EQ(4u, m_Device.draws[1].ranges[0].baseVertex);
    EXPECT_EQ(std::vector<int32_t>{11}, m_Device.draws[0].textures);
    EXPECT_EQ(std::vector<int32_t>{12}, m_Device.draws[1].textures);
    // Destroying the renderer frees only its sheets, so the buffers are still the test's to
    // delete.
    TOLVA_DELETE(renderer, kMemRenderer);
    m_Device.DeleteBuffer(vertices);
    m_Device.DeleteBuffer(indices);
}
}
