/*
 * Checks the blend shape operations on small hand-made data. The frame tests that pack deltas
 * start from records with no set fields, since AddBlendShapeFrameVertices writes all four. The
 * read-back test runs both directions, so its expected values are its own inputs, while the
 * skipping test builds its frame by hand to hold an index that packing for that mesh would not
 * produce.
 */
#include "Runtime/Graphics/Meshes/Mesh/BlendShapeOperations.h"

#include <gtest/gtest.h>

namespace
{
// The frame ranges meet end to end, 0 and then 1 to 2, but no shapes exist, since the channel
// functions never read them.
BlendShapeData TwoChannels()
{
    BlendShapeData data;
    data.channels.resize(2);
    InitBlendShapeChannel("Smile", 0, 1, data.channels[0]);
    InitBlendShapeChannel("123456789", 1, 2, data.channels[1]);
    return data;
}
}

TEST(BlendShapeOperationsTest, ChannelRecordsHoldNameHashAndFrames)
{
    BlendShapeData data = TwoChannels();
    EXPECT_STREQ("123456789", data.channels[1].name.c_str());
    EXPECT_EQ(0xCBF43926u, data.channels[1].nameHash);      // the standard CRC-32 check value
    EXPECT_EQ(1, data.channels[1].frameIndex);
    EXPECT_EQ(2, data.channels[1].frameCount);
}

TEST(BlendShapeOperationsTest, ChannelsAreFoundByIndexNameAndHash)
{
    BlendShapeData data = TwoChannels();
    EXPECT_STREQ("Smile", GetBlendShapeChannelName(data, 0));
    EXPECT_STREQ("", GetBlendShapeChannelName(data, -1));
    EXPECT_STREQ("", GetBlendShapeChannelName(data, 2));
    EXPECT_EQ(0, GetBlendShapeChannelIndex(data, "Smile"));
    // Differs only in case, and the next one in its missing last letter, so neither a case-blind
    // nor a prefix match would pass.
    EXPECT_EQ(-1, GetBlendShapeChannelIndex(data, "smile"));
    EXPECT_EQ(-1, GetBlendShapeChannelIndex(data, "Smil"));
    EXPECT_EQ(1, GetBlendShapeChannelIndexByHash(data, 0xCBF43926u));
    EXPECT_EQ(-1, GetBlendShapeChannelIndexByHash(data, 0));
}

TEST(BlendShapeOperationsTest, FramesKeepOnlyTheVerticesTheyMove)
{
    // Vertex 1 moves by 2e-5, over the 1e-5 threshold. Vertex 3 is about 8.7e-6 long and is
    // dropped, although its components add up to 1.5e-5.
    const Vector3f positions[4] = {{0, 0, 0}, {0, 2e-5f, 0}, {0, 0, 0}, {5e-6f, 5e-6f, 5e-6f}};
    const Vector3f normals[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    BlendShapeData data;
    data.vertices.resize_initialized(1, BlendShapeVertex());   // an earlier frame's vertex
    MeshBlendShape frame;
    AddBlendShapeFrameVertices(positions, normals, nullptr, data, frame, 4);

    EXPECT_EQ(1u, frame.firstVertex);
    ASSERT_EQ(2u, frame.vertexCount);
    EXPECT_TRUE(frame.hasNormals);
    EXPECT_FALSE(frame.hasTangents);
    ASSERT_EQ(3u, data.vertices.size());
    EXPECT_EQ(1u, data.vertices[1].index);
    EXPECT_FLOAT_EQ(2e-5f, data.vertices[1].vertex.y);
    // Mesh vertex 2 has no position delta and is kept for its normal alone; its tangent reads zero
    // because no tangents were passed.
    EXPECT_EQ(2u, data.vertices[2].index);
    EXPECT_EQ(0.0f, data.vertices[2].vertex.z);
    EXPECT_EQ(1.0f, data.vertices[2].normal.z);
    EXPECT_EQ(0.0f, data.vertices[2].tangent.x);
}

TEST(BlendShapeOperationsTest, FramesOfTinyDeltasStoreNothing)
{
    const Vector3f tiny[2] = {{1e-6f, 0, 0}, {0, 0, 9e-6f}};
    BlendShapeData data;
    MeshBlendShape frame;
    AddBlendShapeFrameVertices(tiny, tiny, tiny, data, frame, 2);
    EXPECT_EQ(0u, frame.vertexCount);
    EXPECT_FALSE(frame.hasNormals);
    EXPECT_FALSE(frame.hasTangents);
    EXPECT_TRUE(data.vertices.empty());
}

TEST(BlendShapeOperationsTest, FramesReadBackDense)
{
    const Vector3f positions[3] = {{1, 2, 3}, {0, 0, 0}, {0, -1, 0}};
    const Vector3f tangents[3] = {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}};
    BlendShapeData data;
    MeshBlendShape frame;
    AddBlendShapeFrameVertices(positions, nullptr, tangents, data, frame, 3);

    Vector3f outPositions[3], outNormals[3], outTangents[3];
    // The 7s show whether reading overwrites old contents: vertex 1 is not stored and the normals
    // were null, so their zeros can come only from the initial fill.
    for (int i = 0; i < 3; ++i)
        outPositions[i] = outNormals[i] = outTangents[i] = Vector3f(7, 7, 7);
    GetBlendShapeFrameVertices(outPositions, outNormals, outTangents, data, frame, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(positions[i], outPositions[i]) << i;
        EXPECT_EQ(Vector3f::zero, outNormals[i]) << i;
        EXPECT_EQ(tangents[i], outTangents[i]) << i;
    }
}

TEST(BlendShapeOperationsTest, ReadingSkipsVerticesBeyondTheMesh)
{
    BlendShapeData data;
    // Index 9 lies outside the two-vertex output, so writing it would run past the array.
    BlendShapeVertex far = {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 9};
    data.vertices.push_back(far);
    MeshBlendShape frame = {0, 1, false, false};
    Vector3f out[2];
    GetBlendShapeFrameVertices(out, nullptr, nullptr, data, frame, 2);
    EXPECT_EQ(Vector3f::zero, out[0]);
    EXPECT_EQ(Vector3f::zero, out[1]);
}

TEST(BlendShapeOperationsTest, ClearingEmptiesEverything)
{
    BlendShapeData data = TwoChannels();
    const Vector3f positions[1] = {{1, 0, 0}};
    // No values are needed here: the next call writes every field of the shape.
    data.shapes.resize_uninitialized(1);
    AddBlendShapeFrameVertices(positions, nullptr, nullptr, data, data.shapes[0], 1);
    data.fullWeights.push_back(100);
    ClearBlendShapes(data);
    EXPECT_TRUE(data.vertices.empty());
    EXPECT_TRUE(data.shapes.empty());
    EXPECT_TRUE(data.channels.empty());
    EXPECT_TRUE(data.fullWeights.empty());
}
