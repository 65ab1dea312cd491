#include "Runtime/UI/CanvasRenderer.h"

#include "Runtime/UI/TestFixtures/UITestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CanvasRendererTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        m_Root = &NewUIObject("Root");
        m_Canvas = &Add<Canvas>(*m_Root);
    }
    // A mesh of subMeshes triangles, one sub-mesh each, over 3 vertices apiece.
    Mesh& NewMeshOfSubMeshes(int subMeshes)
    {
        std::vector<std::vector<uint16_t>> lists;
        for (int s = 0; s < subMeshes; ++s)
            lists.push_back({uint16_t(3 * s), uint16_t(3 * s + 1), uint16_t(3 * s + 2)});
        return NewMeshWithSubMeshes(uint32_t(3 * subMeshes), kPrimitiveTriangles, lists);
    }
    CanvasRenderer& NewRenderer()
    {
        return Add<CanvasRenderer>(NewUIObject("Element", m_Root));
    }
    const UIInstruction& MainInstruction(const CanvasRenderer& renderer)
    {
        return m_Canvas->GetCanvasData().instructions[size_t(renderer.GetMainSlot().instructionIndex)];
    }

    Tolva::GameObject* m_Root = nullptr;
    Canvas* m_Canvas = nullptr;
};

// drawCount is the least of sub-meshes, materials and 8; a mesh of more than 8 sub-meshes warns
// once per SetMesh, keeps them all and counts 8 in the canvas's totals.
TEST_F(CanvasRendererTest, DrawCountIsTheLeastOfSubMeshesMaterialsAndEight)
{
    const struct
    {
        int subMeshes;
        int materials;
        int drawCount;
        size_t warnings;
    } cases[] = {{3, 1, 1, 0}, {2, 5, 2, 0}, {10, 10, 8, 1}};
    for (const auto& c : cases)
    {
        const size_t before = CallbacksOf(LogType_Warning, "Mesh has more than the 8 submeshes. Extra submeshes will be ignored.");
        CanvasRenderer& renderer = NewRenderer();
        renderer.SetMesh(&NewMeshOfSubMeshes(c.subMeshes));
        renderer.SetMaterialCount(c.materials);
        EXPECT_EQ(c.warnings,
                  CallbacksOf(LogType_Warning, "Mesh has more than the 8 submeshes. Extra submeshes will be ignored.") - before);
        PrepareCanvas(*m_Canvas);
        EXPECT_EQ(c.drawCount, MainInstruction(renderer).drawCount) << c.subMeshes << " sub-meshes";
        EXPECT_EQ(uint32_t(3 * std::min(c.subMeshes, 8)), renderer.GetVertexCount());
    }
}

// Totals: a culled renderer adds nothing, one with a pop instruction twice its counts.
TEST_F(CanvasRendererTest, CullAndPopChangeTheCanvasTotals)
{
    CanvasRenderer& renderer = NewRenderer();
    renderer.SetMesh(&NewRectMesh(0, 0, 1, 1));
    renderer.SetMaterialCount(1);
    EXPECT_EQ(-1, renderer.GetRelativeDepth());
    EXPECT_EQ(-1, renderer.GetAbsoluteDepth());
    PrepareCanvas(*m_Canvas);
    EXPECT_EQ(4u, m_Canvas->GetCanvasData().totalVertexCount);
    EXPECT_EQ(6u, m_Canvas->GetCanvasData().totalIndexCount);
    renderer.SetHasPopInstruction(true);
    PrepareCanvas(*m_Canvas);
    EXPECT_EQ(8u, m_Canvas->GetCanvasData().totalVertexCount);
    EXPECT_EQ(2u, m_Canvas->GetCanvasData().instructions.size());
    renderer.SetCull(true);
    PrepareCanvas(*m_Canvas);
    EXPECT_EQ(0u, m_Canvas->GetCanvasData().totalVertexCount);
    EXPECT_EQ(1, MainInstruction(renderer).cull);
}

// Setting a material past the list is an error that changes nothing; reading there gives null.
TEST_F(CanvasRendererTest, MaterialIndexPastTheListIsRefused)
{
    CanvasRenderer& renderer = NewRenderer();
    Tolva::Material& material = NewMaterial();
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(&material, 1);
    EXPECT_EQ(1u, CallbacksOf(LogType_Error, "Failed setting material. Index is out of bounds."));
    EXPECT_EQ(nullptr, renderer.GetMaterial(0));
    EXPECT_EQ(nullptr, renderer.GetMaterial(1));
    renderer.SetMaterial(&material, 0);
    EXPECT_EQ(&material, renderer.GetMaterial(0));
    renderer.SetMaterial(&material, -1);
    EXPECT_EQ(2u, CallbacksOf(LogType_Error, "Failed setting material. Index is out of bounds."));
}

// The same colour still marks the renderer; the same clip rectangle while clipping does not; a
// sibling-order change rebuilds the canvas's order without marking the renderer.
TEST_F(CanvasRendererTest, WhatMarksTheRendererDirty)
{
    CanvasRenderer& renderer = NewRenderer();
    CanvasRenderer& other = NewRenderer();
    renderer.EnableRectClipping(Rectf(1, 2, 3, 4));
    PrepareCanvas(*m_Canvas);
    ASSERT_EQ(0, renderer.GetDirtyFlags());
    renderer.SetColor(renderer.GetColor());
    EXPECT_EQ(0x840, renderer.GetDirtyFlags());
    PrepareCanvas(*m_Canvas);
    renderer.EnableRectClipping(Rectf(1, 2, 3, 4));
    EXPECT_EQ(0, renderer.GetDirtyFlags());
    other.GetGameObject().QueryComponentTransform()->SetAsFirstSibling();
    EXPECT_EQ(kOrderDirty, m_Canvas->GetCanvasData().dirtyFlag & kOrderDirty);
    EXPECT_EQ(0, renderer.GetDirtyFlags() & 0x813);
    PrepareCanvas(*m_Canvas);
    EXPECT_EQ(0, other.GetRelativeDepth());
    EXPECT_EQ(1, renderer.GetRelativeDepth());
}

// Clear drops the mesh, colour, materials and texture but keeps the pop materials, the clip
// rectangle, cull and the pop instruction.
TEST_F(CanvasRendererTest, ClearKeepsPopMaterialsClippingAndFlags)
{
    CanvasRenderer& renderer = NewRenderer();
    Tolva::Material& material = NewMaterial();
    renderer.SetMesh(&NewRectMesh(0, 0, 1, 1));
    renderer.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    renderer.SetMaterialCount(1);
    renderer.SetPopMaterialCount(1);
    renderer.SetPopMaterial(&material, 0);
    renderer.EnableRectClipping(Rectf(0, 0, 5, 5));
    renderer.SetCull(true);
    renderer.SetHasPopInstruction(true);
    renderer.Clear();
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), renderer.GetColor());
    EXPECT_EQ(0, renderer.GetMaterialCount());
    EXPECT_EQ(&material, renderer.GetPopMaterial(0));
    EXPECT_TRUE(renderer.GetHasRectClipping());
    EXPECT_TRUE(renderer.GetCull());
    EXPECT_TRUE(renderer.GetHasPopInstruction());
    PrepareCanvas(*m_Canvas);
    EXPECT_EQ(nullptr, MainInstruction(renderer).meshData);
}

// The world rect and overlap rectangle of a quad moved by its transform, and the flat flag of
// one turned out of the plane.
TEST_F(CanvasRendererTest, SyncsPlaceTheElementInCanvasSpace)
{
    CanvasRenderer& renderer = NewRenderer();
    renderer.SetMesh(&NewRectMesh(0, 0, 10, 20));
    renderer.GetGameObject().QueryComponentTransform()->SetLocalPosition(Vector3f(5, 6, 0));
    PrepareCanvas(*m_Canvas);
    const UIInstruction& placed = MainInstruction(renderer);
    EXPECT_EQ(Vector3f(5, 6, 0), placed.worldBounds.m_Min);
    EXPECT_EQ(Vector3f(15, 26, 0), placed.worldBounds.m_Max);
    const float low[4] = {5, 6, -15, -26};
    const float high[4] = {15, 26, -5, -6};
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(low[lane], placed.overlapLow[lane]);
        EXPECT_EQ(high[lane], placed.overlapHigh[lane]);
    }
    EXPECT_EQ(1, placed.isFlatZ);
    renderer.GetGameObject().QueryComponentTransform()->SetLocalEulerAngles(Vector3f(0, 90, 0));
    PrepareCanvas(*m_Canvas);
    EXPECT_EQ(0, MainInstruction(renderer).isFlatZ);
}
}
