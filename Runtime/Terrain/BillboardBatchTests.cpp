// The billboard quads of far trees: the view region a box is seen from, the four corners of every
// tree with its picture and offsets, the tint in gamma and linear space, and the back-to-front
// order of a batch's triangles. Expected values are worked by hand from the quad layout (the
// linear tints with the sRGB curve in python).

#include "Runtime/Terrain/BillboardBatch.h"

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Misc/TestFixtures/WindZoneWorld.h"
#include "Runtime/Terrain/BillboardTree.h"

#include <gtest/gtest.h>

namespace
{
TEST(BillboardBatchTest, TheRegionIsTheSideOfTheBoxTheEyeIsOn)
{
    const MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(10, 5, 10));
    struct Case
    {
        Vector3f eye;
        int region;
    };
    const Case cases[] = {
        {Vector3f(-1, 0, 11), 0}, {Vector3f(5, 0, 11), 1},  {Vector3f(11, 0, 11), 2},
        {Vector3f(0, 0, 5), 3},   {Vector3f(5, 100, 5), 4}, {Vector3f(11, 0, 5), 5},
        {Vector3f(-1, 0, -1), 6}, {Vector3f(5, 0, -1), 7},  {Vector3f(11, 0, -1), 8},
        // on the maximum face counts as over the box, on the minimum face as below it
        {Vector3f(10, 0, 10), 4}, {Vector3f(0, 0, 0), 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.region, GetRegionIndex3x3(box, c.eye)) << c.eye.x << ", " << c.eye.z;
}

class BillboardQuadTest : public testing::Test
{
protected:
    BillboardQuadTest()
    {
        // a tall tree: 4 high, 3 of it above the pivot, 2 wide
        TreeDatabase::Prototype tall;
        tall.treeHeight = 4.0f;
        tall.treeVisibleHeight = 3.0f;
        tall.treeWidth = 2.0f;
        tall.scale = Vector3f(1.5f, 2.0f, 1.5f);
        // a wide one: 2 high, all above the pivot, 6 wide
        TreeDatabase::Prototype wide;
        wide.treeHeight = 2.0f;
        wide.treeVisibleHeight = 2.0f;
        wide.treeWidth = 6.0f;
        m_Prototypes = {tall, wide};
        m_Pictures = {Rectf(0.25f, 0.5f, 0.125f, 0.5f), Rectf(0.5f, 0.0f, 0.25f, 0.25f)};

        TreeInstance first;
        first.position = Vector3f(0.5f, 0.25f, 0.1f);
        first.widthScale = 2.0f;
        first.heightScale = 0.5f;
        first.color = ColorRGBA32(200, 100, 50, 255);
        first.lightmapColor = ColorRGBA32(255, 128, 0, 51);
        TreeInstance second;
        second.position = Vector3f(0.0f, 0.0f, 0.0f);
        second.index = 1;
        m_Instances = {first, second};
    }

    std::vector<TreeDatabase::Prototype> m_Prototypes;
    std::vector<Rectf> m_Pictures;
    std::vector<TreeInstance> m_Instances;
    const TreeSpace m_Space{Vector3f(100, 10, 200), Vector3f(200, 40, 100)};
};

void ExpectCorner(const BillboardVertex& v, const Vector3f& pivot, float u, float halfSize, float right, float up)
{
    EXPECT_FLOAT_EQ(pivot.x, v.position.x);
    EXPECT_FLOAT_EQ(pivot.y, v.position.y);
    EXPECT_FLOAT_EQ(pivot.z, v.position.z);
    EXPECT_FLOAT_EQ(u, v.uv0.x);
    EXPECT_FLOAT_EQ(halfSize, v.uv0.y);
    EXPECT_FLOAT_EQ(right, v.uv1.x);
    EXPECT_FLOAT_EQ(up, v.uv1.y);
}

TEST_F(BillboardQuadTest, EveryTreeGivesFourCornersAtItsPivotWithItsPictureAndOffsets)
{
    std::vector<BillboardVertex> vertices;
    const MinMaxAABB bounds = WriteBillboardVertices({0, 1}, m_Instances, m_Prototypes, m_Pictures, m_Space, false, vertices);
    ASSERT_EQ(8u, vertices.size());

    // tall: pivot (200, 20, 210); width scale 1.5 x 2 = 3, height scale 2 x 0.5 = 1; half width
    // 3, half size 6; from 1 below the pivot to 3 above
    const Vector3f tall(200, 20, 210);
    ExpectCorner(vertices[0], tall, 0.25f, -6.0f, -3.0f, -1.0f);
    ExpectCorner(vertices[1], tall, 0.375f, -6.0f, 3.0f, -1.0f);
    ExpectCorner(vertices[2], tall, 0.25f, 6.0f, -3.0f, 3.0f);
    ExpectCorner(vertices[3], tall, 0.375f, 6.0f, 3.0f, 3.0f);
    // wide: the square picture is 6 high, so 2 of padding below and above the 2-high tree
    const Vector3f wide(100, 10, 200);
    ExpectCorner(vertices[4], wide, 0.5f, -3.0f, -3.0f, -2.0f);
    ExpectCorner(vertices[5], wide, 0.75f, -3.0f, 3.0f, -2.0f);
    ExpectCorner(vertices[6], wide, 0.5f, 3.0f, -3.0f, 4.0f);
    ExpectCorner(vertices[7], wide, 0.75f, 3.0f, 3.0f, 4.0f);

    // tall spans y 19..23 around x and z +-3; wide y 10..12, x and z +-3
    EXPECT_EQ(Vector3f(97, 10, 197), bounds.GetMin());
    EXPECT_EQ(Vector3f(203, 23, 213), bounds.GetMax());
}

TEST_F(BillboardQuadTest, TheTintIsColourTimesLightmapColourInTheActiveColourSpace)
{
    struct Case
    {
        bool linear;
        ColorRGBA32 expected;
    };
    // 200/255, 100/255 x 128/255 = 0.197, 0, 51/255; linear: red 0.578, green 0.032, alpha as is
    const Case cases[] = {{false, ColorRGBA32(200, 50, 0, 51)}, {true, ColorRGBA32(147, 8, 0, 51)}};
    for (const Case& c : cases)
    {
        std::vector<BillboardVertex> vertices;
        WriteBillboardVertices({0}, m_Instances, m_Prototypes, m_Pictures, m_Space, c.linear, vertices);
        ASSERT_EQ(4u, vertices.size());
        for (const BillboardVertex& v : vertices)
            EXPECT_EQ(c.expected.GetPacked(), v.color.GetPacked()) << c.linear;
    }
}

TEST_F(BillboardQuadTest, TreesThatAreGoneKeepTheirPlaceAsEmptyQuads)
{
    m_Instances.push_back(m_Instances[0]);
    m_Instances.back().index = 5;   // no such prototype
    std::vector<BillboardVertex> vertices;
    const MinMaxAABB bounds = WriteBillboardVertices({9, 2, 1, -1}, m_Instances, m_Prototypes, m_Pictures, m_Space, false, vertices);
    ASSERT_EQ(16u, vertices.size());
    for (int quad : {0, 1, 3})
        for (int corner = 0; corner < 4; ++corner)
        {
            const BillboardVertex& v = vertices[size_t(quad * 4 + corner)];
            EXPECT_EQ(0.0f, v.uv1.x);
            EXPECT_EQ(0.0f, v.uv1.y);
            EXPECT_EQ(0u, v.color.a);
        }
    EXPECT_EQ(-3.0f, vertices[8].uv1.x);
    EXPECT_EQ(Vector3f(97, 10, 197), bounds.GetMin());
    EXPECT_EQ(Vector3f(103, 12, 203), bounds.GetMax());

    // the pictures of fewer prototypes than trees use
    m_Pictures.pop_back();
    WriteBillboardVertices({1}, m_Instances, m_Prototypes, m_Pictures, m_Space, false, vertices);
    ASSERT_EQ(4u, vertices.size());
    EXPECT_EQ(0.0f, vertices[0].uv1.x);
}

TEST(BillboardIndicesTest, QuadsAreDrawnFromTheFarSideOfTheCameraToItsOwn)
{
    std::vector<TreeInstance> instances(3);
    instances[0].position = Vector3f(0.9f, 0.0f, 0.2f);
    instances[1].position = Vector3f(0.1f, 0.0f, 0.9f);
    instances[2].position = Vector3f(0.5f, 0.7f, 0.5f);
    struct Case
    {
        int region;
        std::vector<uint32_t> quads;    // in drawing order
    };
    const Case cases[] = {
        {4, {0, 1, 2}},     // camera above: tree order
        {5, {1, 2, 0}},     // camera beyond x: smallest x first
        {3, {0, 2, 1}},     // camera below x: largest x first
        {0, {0, 2, 1}},     // camera below x, beyond z: -x + z = -0.7, 0.8, 0
        {7, {1, 2, 0}},     // camera below z: largest z first
        {9, {0, 1, 2}},     // no such region: tree order
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> indices;
        WriteBillboardIndices({0, 1, 2}, instances, c.region, indices);
        std::vector<uint32_t> expected;
        for (uint32_t q : c.quads)
            expected.insert(expected.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 2, 4 * q + 1, 4 * q + 3});
        EXPECT_EQ(expected, indices) << c.region;
    }
}

TEST(BillboardIndicesTest, AQuadKeepsItsPlaceInTheListWhenItsTreeIsGone)
{
    std::vector<TreeInstance> instances(2);
    instances[0].position = Vector3f(0.8f, 0.0f, 0.0f);
    instances[1].position = Vector3f(0.4f, 0.0f, 0.0f);
    std::vector<uint32_t> indices;
    // quad 1 names no tree: key 0, so it is drawn first from beyond x; quad 2 is tree 1
    WriteBillboardIndices({0, 7, 1}, instances, 5, indices);
    const std::vector<uint32_t> expected = {4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11, 0, 1, 2, 2, 1, 3};
    EXPECT_EQ(expected, indices);
}

TEST_F(BillboardQuadTest, ALeafBatchMeshHoldsTheQuadsWithTheirBoundsAndIsResortedForTheView)
{
    WindZoneWorld world;
    Mesh* mesh = WindZoneWorld::Produce<Mesh>();
    BuildBillboardMesh(*mesh, {0, 1}, m_Instances, m_Prototypes, m_Pictures, m_Space, true);
    ASSERT_EQ(8u, mesh->GetVertexCount());
    std::vector<Vector3f> positions(8);
    mesh->ExtractVertexArray(positions.data());
    EXPECT_EQ(Vector3f(200, 20, 210), positions[3]);
    EXPECT_EQ(Vector3f(100, 10, 200), positions[4]);
    EXPECT_EQ(Vector3f(150, 16.5f, 205), mesh->GetLocalAABB().GetCenter());
    EXPECT_EQ(Vector3f(53, 6.5f, 8), mesh->GetLocalAABB().GetExtent());
    std::vector<uint32_t> indices;
    ASSERT_TRUE(mesh->GetIndices(indices, 0));
    EXPECT_EQ(std::vector<uint32_t>({0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}), indices);

    // from beyond x the tree at x 0 is the far one
    SortBillboardMesh(*mesh, {0, 1}, m_Instances, 5);
    ASSERT_TRUE(mesh->GetIndices(indices, 0));
    EXPECT_EQ(std::vector<uint32_t>({4, 5, 6, 6, 5, 7, 0, 1, 2, 2, 1, 3}), indices);
    DestroySingleObject(mesh);
}
}
