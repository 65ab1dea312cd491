// The per-tree values of mesh trees: the tint of colour and lightmap colour, the bending in the
// wind worked out from the wind zones' force as the wind manager gives it, and where the meshes end
// and fade.

#include "Runtime/Terrain/TreeRenderer.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Misc/TestFixtures/WindZoneWorld.h"
#include "Runtime/Misc/WindManager.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(TreeRendererTest, TheTintIsTheColourLitByTheLightmapColourPerChannel)
{
    struct Case
    {
        ColorRGBA32 color, light;
        int expected[4];    // of 255: ((light + 1) * color) / 256, rounded down
    };
    const Case cases[] = {
        {ColorRGBA32(200, 100, 50, 255), ColorRGBA32(255, 127, 0, 255), {200, 50, 0, 255}},
        {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(254, 1, 128, 63), {254, 1, 128, 63}},
        {ColorRGBA32(3, 0, 129, 1), ColorRGBA32(255, 255, 1, 255), {3, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        TreeInstance tree;
        tree.color = c.color;
        tree.lightmapColor = c.light;
        const Vector4f tint = TreeRenderer::TreeColor(tree);
        const float got[4] = {tint.x, tint.y, tint.z, tint.w};
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(c.expected[i] / 255.0f, got[i]) << i;
    }
}

class TreeBendTest : public testing::Test
{
protected:
    WindZoneWorld m_World;
};

TEST_F(TreeBendTest, TreesLeanWithTheWindBySevenDegreesAUnitOfBendAndForce)
{
    // A zone blowing along +z without turbulence: no flutter, only the lean about the x axis.
    WindZone& zone = m_World.MakeZone(0);
    zone.SetWindMain(2.0f);
    zone.SetWindTurbulence(0.0f);
    const AABB box(Vector3f(10, 5, 20), Vector3f(1, 5, 1));
    const Vector4f force = GetWindManager().ComputeWindForce(box);
    ASSERT_EQ(0.0f, force.w);
    ASSERT_GT(force.z, 0.0f);

    Vector4f wind;
    const Matrix4x4f bend = TreeRenderer::ComputeTreeBend(box, 0.5f, 3.0f, wind);
    EXPECT_EQ(force.x, wind.x);
    EXPECT_EQ(force.z, wind.z);
    const float lean = 0.5f * 7.0f * 3.14159265f / 180.0f * std::sqrt(force.x * force.x + force.z * force.z);
    const Vector3f up = bend.MultiplyVector3(Vector3f(0, 1, 0));
    EXPECT_NEAR(0.0f, up.x, 1e-5f);
    EXPECT_NEAR(std::cos(lean), up.y, 1e-5f);
    EXPECT_NEAR(std::sin(lean), up.z, 1e-5f);
    EXPECT_EQ(Vector3f(0, 0, 0), bend.MultiplyPoint3(Vector3f(0, 0, 0)));
}

TEST_F(TreeBendTest, WithoutWindTreesStandUpright)
{
    Vector4f wind;
    const Matrix4x4f bend = TreeRenderer::ComputeTreeBend(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)), 1.0f, 7.0f, wind);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), wind);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(Matrix4x4f::identity.m_Data[i], bend.m_Data[i], 1e-6f) << i;
}

TEST(TreeRendererTest, TheMeshRangeIsTheBillboardDistanceAndTheBandClampedToTheTreeDistance)
{
    struct Case
    {
        float tree, billboard, fade;
        bool billboards;
        TreeRenderer::Distances expected;
    };
    const Case cases[] = {
        {100, 50, 5, true, {100, 55, 5}},
        {100, 90, 20, true, {100, 100, 10}},   // the band is cut to T - B
        {40, 50, 5, true, {40, 40, 0}},        // B beyond T acts as B = T
        {100, 50, -3, true, {100, 50, 0}},
        {100, 50, 5, false, {50, 50, 0}},      // without billboards trees end at B, unfaded
        {30, 50, 5, false, {50, 50, 0}},
    };
    for (const Case& c : cases)
    {
        const TreeRenderer::Distances got = TreeRenderer::ComputeDistances(c.tree, c.billboard, c.fade, c.billboards);
        EXPECT_EQ(c.expected.tree, got.tree) << c.tree << " " << c.billboard << " " << c.fade;
        EXPECT_EQ(c.expected.meshEnd, got.meshEnd) << c.tree << " " << c.billboard << " " << c.fade;
        EXPECT_EQ(c.expected.fadeLength, got.fadeLength) << c.tree << " " << c.billboard << " " << c.fade;
    }
}

TEST(TreeRendererTest, MeshesFadeSmoothlyFromOneAtTheBillboardDistanceToZeroAtTheMeshEnd)
{
    const TreeRenderer::Distances band{100, 55, 5};
    // t = (55 - d) / 5 clamped, fade = 3t^2 - 2t^3.
    const struct
    {
        float distance, fade;
    } cases[] = {{10, 1}, {50, 1}, {52.5f, 0.5f}, {53.75f, 0.15625f}, {51.25f, 0.84375f}, {55, 0}, {60, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.fade, TreeRenderer::CrossFade(band, c.distance * c.distance), 1e-5f) << c.distance;
    const TreeRenderer::Distances noBand{50, 50, 0};
    EXPECT_EQ(1.0f, TreeRenderer::CrossFade(noBand, 49.0f * 49.0f));
}
}
