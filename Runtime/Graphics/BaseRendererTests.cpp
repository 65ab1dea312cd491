#include "Runtime/Graphics/BaseRenderer.h"

#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

namespace
{
// A renderer without materials whose world matrix is whatever the test last gave it.
class PlacedRenderer : public BaseRenderer
{
public:
    PlacedRenderer() : BaseRenderer(kRendererUnknown) {}
    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Tolva::Material> GetMaterial(int) const override { return PPtr<Tolva::Material>(); }

    void MoveTo(const Matrix4x4f& world)
    {
        m_World = world;
        SetTransformDirty();
    }

protected:
    void UpdateTransformInfo() override { m_TransformInfo.worldMatrix = m_World; }

private:
    Matrix4x4f m_World = Matrix4x4f::identity;
};

// Scale by 2 then move by (1, 2, 3); its inverse, by hand: scale by 0.5 after moving by (-1, -2, -3).
Matrix4x4f Placement()
{
    Matrix4x4f world;
    world.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    world.Get(0, 3) = 1.0f;
    world.Get(1, 3) = 2.0f;
    world.Get(2, 3) = 3.0f;
    return world;
}

void ExpectInverseOfPlacement(const Matrix4x4f& inverse)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_FLOAT_EQ(inverse.Get(row, column), row != column ? 0.0f : row == 3 ? 1.0f : 0.5f) << row << ", " << column;
    EXPECT_FLOAT_EQ(inverse.Get(0, 3), -0.5f);
    EXPECT_FLOAT_EQ(inverse.Get(1, 3), -1.0f);
    EXPECT_FLOAT_EQ(inverse.Get(2, 3), -1.5f);
    EXPECT_FLOAT_EQ(inverse.Get(3, 3), 1.0f);
}

// A renderer's world-to-object matrix follows its world matrix whichever way the transform
// information is refreshed (for culling or when read), and its nodes carry it beside the world
// matrix: the device then writes it instead of inverting the world matrix at each draw.
TEST(BaseRendererWorldToObject, FollowsTheWorldMatrixIntoTheNodes)
{
    for (const bool refreshedForCulling : {false, true})
    {
        PlacedRenderer renderer;
        renderer.MoveTo(Placement());
        if (refreshedForCulling)
            renderer.RefreshTransformInfoForCulling();
        RenderNodeQueue queue;
        const RenderNode& node = queue.GetNode(BaseRenderer::FlattenToRenderQueue(queue, renderer, -1, -1, 0));
        ExpectInverseOfPlacement(renderer.GetWorldToObjectMatrix());
        ExpectInverseOfPlacement(node.worldToObject);

        renderer.MoveTo(Matrix4x4f::identity);
        const RenderNode& moved = queue.GetNode(BaseRenderer::FlattenToRenderQueue(queue, renderer, -1, -1, 0));
        EXPECT_TRUE(moved.worldToObject.IsIdentity(0.0f)) << refreshedForCulling;
        queue.Cleanup();
    }
}
}
