// Heights under positions from height meshes (with and without their trees) and a fake terrain
// module; every expected height is worked out by hand from the floors' planes.

#include "Runtime/AI/HeightMeshQuery.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The square [0, 10] x [0, 10] at height y as two triangles; with slope, y rises by slope per
// unit of x.
HeightMeshData Floor(float y, float slope = 0.0f, bool tree = false)
{
    // The corners run around the square, so vertex i has height y + slope * xs[i]: with y 0 and
    // slope 1 the two corners at x = 10 lie at height 10.
    HeightMeshData mesh;
    const float xs[] = {0, 10, 10, 0};
    const float zs[] = {0, 0, 10, 10};
    for (int i = 0; i < 4; ++i)
        mesh.m_Vertices.push_back(Vector3f(xs[i], y + slope * xs[i], zs[i]));
    // Both triangles share the diagonal from corner 0 to corner 2, so the floor has no gap.
    for (int32_t index : {0, 1, 2, 0, 2, 3})
        mesh.m_Indices.push_back(index);
    const float top = y + slope * 10.0f;
    // The box is given as centre and half size. For y 0 and slope 1, top is 10 and both y values
    // are 5; a flat floor gets a box of no height.
    mesh.m_Bounds = AABB(Vector3f(5, (y + top) / 2, 5), Vector3f(5, (top - y) / 2, 5));
    if (tree)
    {
        // One inner node over two leaves of one triangle each (the second below z = x).
        HeightMeshBVNode root{Vector3f(0, y, 0), Vector3f(10, top, 10), -3, 0};
        // A leaf holds its first triangle and its triangle count. The root's -3 counts the nodes
        // to skip when its box is missed, itself included. Both leaf boxes span the whole floor,
        // so the boxes alone do not tell which triangle lies under a point.
        HeightMeshBVNode first{Vector3f(0, y, 0), Vector3f(10, top, 10), 0, 1};
        HeightMeshBVNode second{Vector3f(0, y, 0), Vector3f(10, top, 10), 1, 1};
        mesh.m_Nodes.push_back(root);
        mesh.m_Nodes.push_back(first);
        mesh.m_Nodes.push_back(second);
    }
    return mesh;
}

// Stands in for the terrain module: it keeps the arguments of each call and answers a fixed height
// above the terrain's own y, so a test also sees whether the terrain's position was handed over.
class RecordingTerrain : public NavMeshTerrainHeights
{
public:
    bool SampleHeightAtPosition(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& position, float& height) override
    {
        // Recorded before the refusal below, so a refused call is counted too.
        calls.push_back({terrainData, terrainPosition, position});
        if (!answers)
            return false;
        height = terrainHeight + terrainPosition.y;
        return true;
    }
    struct Call { Object* data; Vector3f terrainPosition; Vector3f position; };
    std::vector<Call> calls;
    bool answers = true;
    float terrainHeight = 0.0f;
};

class HeightMeshQueryTest : public LogCapture
{
protected:
    void TearDown() override
    {
        // The terrains are locals of the test bodies and are gone by now, so the global pointer
        // must not outlive the test.
        SetNavMeshTerrainHeights(nullptr);
        LogCapture::TearDown();
    }
    // Also checks that a query leaves x and z alone. Without a height it returns NaN, which equals
    // nothing, so a comparison with an expected height fails by itself.
    float HeightAt(float x, float y, float z, bool* found = nullptr)
    {
        Vector3f p(x, y, z);
        const bool got = query.GetHeight(p);
        if (found != nullptr)
            *found = got;
        EXPECT_EQ(x, p.x);
        EXPECT_EQ(z, p.z);
        return got ? p.y : NAN;
    }

    HeightMeshQuery query;
    std::vector<HeightMeshData> meshes;
    dynamic_array<HeightmapData> heightmaps;
};

TEST_F(HeightMeshQueryTest, WithoutDataNothingIsFoundAndThePositionStays)
{
    query.Init(0.5f, 0.2f);
    Vector3f p(1, 2, 3);
    EXPECT_FALSE(query.GetHeight(p));
    EXPECT_EQ(Vector3f(1, 2, 3), p);
    query.AddHeightData(1, meshes, heightmaps);
    EXPECT_FALSE(query.GetHeight(p)) << "two empty lists add no entry";
}

TEST_F(HeightMeshQueryTest, InitRaisesASmallRadius)
{
    // A radius below 0.001, zero and negative ones included, is kept as 0.001; larger ones stay
    // exactly as given.
    struct Case { float given, kept; } cases[] = {{0.0f, 0.001f}, {-1.0f, 0.001f}, {0.001f, 0.001f}, {0.3f, 0.3f}};
    for (const Case& c : cases)
    {
        query.Init(0.0f, c.given);
        EXPECT_EQ(c.kept, query.GetRadius()) << c.given;
    }
}

// Floors at 0 and 3: the higher one strictly below the raised position wins.
TEST_F(HeightMeshQueryTest, TheHighestFloorBelowThePositionWins)
{
    // The same cases run with and without a tree, as both ways through a mesh must give the same
    // answer.
    for (bool tree : {false, true})
    {
        meshes = {Floor(0.0f, 0.0f, tree), Floor(3.0f, 0.0f, tree)};
        // The offset is added to y before the comparison: y 3 with offset 0.1 is raised to 3.1 and
        // finds the floor at 3, while y 3 without offset falls through to 0. From -0.25, an offset
        // of 0.5 reaches 0.25 and finds the floor at 0.
        struct Case { float offset, y; bool found; float height; } cases[] = {
            {0.0f, 5.0f, true, 3.0f}, {0.0f, 2.0f, true, 0.0f}, {0.0f, 3.0f, true, 0.0f}, {0.1f, 3.0f, true, 3.0f},
            {0.0f, 0.0f, false, 0.0f}, {0.0f, -1.0f, false, 0.0f}, {0.5f, -0.25f, true, 0.0f}};
        for (const Case& c : cases)
        {
            HeightMeshQuery fresh;
            fresh.Init(c.offset, 0.1f);
            fresh.AddHeightData(7, meshes, heightmaps);
            Vector3f p(4, c.y, 6);
            EXPECT_EQ(c.found, fresh.GetHeight(p)) << "tree " << tree << " y " << c.y << " offset " << c.offset;
            // When nothing is found, y must come back as it was given, without the offset.
            EXPECT_EQ(c.found ? c.height : c.y, p.y) << "tree " << tree << " y " << c.y << " offset " << c.offset;
        }
    }
}

// On y = x the square of half side 0.001 around x = 4.5 reaches 4.501 at its high side.
TEST_F(HeightMeshQueryTest, APointSampleClipsToASmallSquare)
{
    meshes = {Floor(0.0f, 1.0f)};
    query.Init(0.0f, 0.0f);
    query.AddHeightData(1, meshes, heightmaps);
    EXPECT_NEAR(4.501f, HeightAt(4.5f, 20.0f, 5.0f), 1e-5f);
    // The data is not added again: a second Init changes offset and radius but keeps the entries.
    // With radius 0.5 the square reaches x = 5, hence the height 5.
    query.Init(0.0f, 0.5f);
    EXPECT_NEAR(5.0f, HeightAt(4.5f, 20.0f, 5.0f), 1e-5f);
    bool found = true;
    HeightAt(20.0f, 20.0f, 5.0f, &found);
    EXPECT_FALSE(found) << "outside the floor";
    EXPECT_NEAR(0.5f, HeightAt(0.0f, 20.0f, 5.0f), 1e-5f) << "on the edge the clipped part reaches x = 0.5";
}

TEST_F(HeightMeshQueryTest, EntriesAreReplacedAndRemovedByKey)
{
    std::vector<HeightMeshData> low = {Floor(1.0f)};
    std::vector<HeightMeshData> high = {Floor(2.0f)};
    query.Init(0.0f, 0.1f);
    query.AddHeightData(3, low, heightmaps);
    query.AddHeightData(4, high, heightmaps);
    EXPECT_EQ(2.0f, HeightAt(5, 9, 5));
    // Key 4 now holds the low floor. Had the new entry been put beside the old one, the floor at 2
    // would still win.
    query.AddHeightData(4, low, heightmaps);
    EXPECT_EQ(1.0f, HeightAt(5, 9, 5));
    query.RemoveHeightData(3);
    query.RemoveHeightData(4);
    // Key 5 was never added; removing it must do nothing.
    query.RemoveHeightData(5);
    bool found = true;
    HeightAt(5, 9, 5, &found);
    EXPECT_FALSE(found);
}

TEST_F(HeightMeshQueryTest, MeshesThatReachPastTheirArraysAreLeftOut)
{
    HeightMeshData badIndex = Floor(4.0f);
    // A floor has four vertices, so index 4 is the first one past the end.
    badIndex.m_Indices[4] = 4;
    HeightMeshData badLeaf = Floor(5.0f, 0.0f, true);
    // This leaf starts at triangle 1, so a count of 2 asks for triangle 2 of a mesh that has only
    // 0 and 1.
    badLeaf.m_Nodes[2].n = 2;
    HeightMeshData badSkip = Floor(6.0f, 0.0f, true);
    // Skipping 4 nodes from the root leads past the end of a tree of 3.
    badSkip.m_Nodes[0].i = -4;
    HeightMeshData badCount = Floor(7.0f);
    // Seven indices do not divide into triangles.
    badCount.m_Indices.push_back(0);
    meshes = {Floor(1.0f), badIndex, badLeaf, badSkip, badCount};
    query.Init(0.0f, 0.1f);
    query.AddHeightData(9, meshes, heightmaps);
    // The bad floors at 4 to 7 all lie below the query at 9 and above the good one, so using even
    // one of them would change the answer.
    EXPECT_EQ(1.0f, HeightAt(5, 9, 5));
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(4u, errors.size());
    EXPECT_EQ("Height mesh 1 of navigation surface 9 reaches past its own arrays and is not used", errors[0]);
    EXPECT_EQ("Height mesh 4 of navigation surface 9 reaches past its own arrays and is not used", errors[3]);
}

TEST_F(HeightMeshQueryTest, HeightmapsAskTheTerrainModuleWhenThereIsOne)
{
    HeightmapData heightmap;
    heightmap.position = Vector3f(0, 2, 0);
    heightmap.terrainData.SetInstanceID(123456);
    heightmaps.push_back(heightmap);
    query.Init(0.25f, 0.1f);
    query.AddHeightData(1, meshes, heightmaps);
    bool found = true;
    HeightAt(5, 9, 5, &found);
    EXPECT_FALSE(found) << "without a terrain module heightmaps give no height";

    RecordingTerrain terrain;
    terrain.terrainHeight = 1.0f;
    // The module is set after the data was added, so the query has to look it up when asked for a
    // height.
    SetNavMeshTerrainHeights(&terrain);
    // The fake's 1 plus the terrain position's y of 2.
    EXPECT_EQ(3.0f, HeightAt(5, 9, 5));
    ASSERT_EQ(1u, terrain.calls.size());
    EXPECT_EQ(nullptr, terrain.calls[0].data) << "an instance ID of no object is passed as null";
    EXPECT_EQ(Vector3f(0, 2, 0), terrain.calls[0].terrainPosition);
    EXPECT_EQ(Vector3f(5, 9.25f, 5), terrain.calls[0].position) << "the raised position";
    HeightAt(5, 2.5f, 5, &found);
    EXPECT_FALSE(found) << "the terrain's 3 is not below the raised 2.75";
}

// Raised position 5: a mesh at 3 (2 away) and a terrain at 4 (1 away) give 4; a mesh at 4.5 gives
// 4.5; with equal distances the terrain's height is taken.
TEST_F(HeightMeshQueryTest, OfAMeshAndATerrainTheNearerHeightWins)
{
    HeightmapData heightmap;
    heightmaps.push_back(heightmap);
    RecordingTerrain terrain;
    terrain.terrainHeight = 4.0f;
    SetNavMeshTerrainHeights(&terrain);
    // A mesh at 6 lies above the position and drops out, leaving the terrain's 4. When the terrain
    // refuses, the mesh's 3 stands alone.
    struct Case { float mesh; bool terrainAnswers; float expected; } cases[] = {
        {3.0f, true, 4.0f}, {4.5f, true, 4.5f}, {4.0f, true, 4.0f}, {3.0f, false, 3.0f}, {6.0f, true, 4.0f}};
    for (const Case& c : cases)
    {
        std::vector<HeightMeshData> floor = {Floor(c.mesh)};
        HeightMeshQuery fresh;
        fresh.Init(0.0f, 0.1f);
        fresh.AddHeightData(2, floor, heightmaps);
        terrain.answers = c.terrainAnswers;
        Vector3f p(5, 5, 5);
        EXPECT_TRUE(fresh.GetHeight(p)) << c.mesh;
        EXPECT_EQ(c.expected, p.y) << c.mesh;
    }
}
}
