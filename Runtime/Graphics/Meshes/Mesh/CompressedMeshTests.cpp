/*
 * Builds a small triangle mesh, compresses it and checks both the packed vectors and the geometry
 * that comes back. MakeTriangle fills a Geometry, and its View hands the same buffers to
 * Decompress as the destination. The tests cover the round trip through the binary streams, the
 * skin weight coding, records without texture-coordinate set information and colours above 1. The
 * last test damages a good record in one way at a time and expects one error and an unchanged
 * destination.
 */
#include "Runtime/Graphics/Meshes/Mesh/CompressedMesh.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Captures the log, so that tests can require either no errors or exactly one.
class CompressedMeshTest : public LogCapture
{
};

// Owns the three buffers of a mesh. View returns pointers into this object, so it must outlive the
// view, and a successful Decompress through the view changes the members directly.
struct Geometry
{
    VertexData data;
    dynamic_array<uint8_t> indices;
    dynamic_array<BoneInfluence> skin;

    CompressedMeshGeometry View()
    {
        return CompressedMeshGeometry{&data, &indices, &skin, kDefaultStreamsLayout};
    }
};

// Copies the bytes out, because channel data is addressed as raw bytes at a stride and not as an
// array of floats.
float FloatAt(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

void PutFloats(uint8_t* p, std::initializer_list<float> values)
{
    for (float v : values)
    {
        std::memcpy(p, &v, 4);
        p += 4;
    }
}

// Three vertices with positions, normals, colours, two texture-coordinate sets and tangents.
void MakeTriangle(Geometry& g)
{
    ChannelFormatDimension formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    // Three components instead of the default, so that the two sets differ in size and a wrong
    // offset between them would show.
    formats[kShaderChannelTexCoord1] = {kChannelFormatFloat, 3};
    // Bits 0 to 4 and bit 7: position, normal, colour, two texture-coordinate sets and tangent,
    // the channel numbers that the strides below use.
    const uint32_t mask = 0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x80;
    g.data.Resize(3, mask, 0, kDefaultStreamsLayout, formats);
    // The second and third vertices differ from the first in sign and size, so the shared range
    // runs from -1 to 2.
    const float positions[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, -1}};
    const float normals[3][3] = {{0, 0, 1}, {0.6f, 0, -0.8f}, {0, 1, 0}};
    const float tangents[3][4] = {{1, 0, 0, 1}, {0, 0.6f, 0.8f, -1}, {0, 0, -1, 1}};
    for (int v = 0; v < 3; ++v)
    {
        std::memcpy(g.data.GetChannelDataPtr(kShaderChannelVertex) + v * g.data.GetChannelStride(0), positions[v], 12);
        std::memcpy(g.data.GetChannelDataPtr(kShaderChannelNormal) + v * g.data.GetChannelStride(1), normals[v], 12);
        std::memcpy(g.data.GetChannelDataPtr(kShaderChannelTangent) + v * g.data.GetChannelStride(7), tangents[v], 16);
        uint8_t* color = g.data.GetChannelDataPtr(kShaderChannelColor) + v * g.data.GetChannelStride(2);
        // The components cover both ends of the byte range and values between them: green is 0,
        // 100 and 200, and alpha 51 is 0.2.
        color[0] = 255; color[1] = uint8_t(100 * v); color[2] = 0; color[3] = 51;
        PutFloats(g.data.GetChannelDataPtr(kShaderChannelTexCoord0) + v * g.data.GetChannelStride(3), {0.25f * v, 1.0f - 0.25f * v});
        PutFloats(g.data.GetChannelDataPtr(kShaderChannelTexCoord1) + v * g.data.GetChannelStride(4), {float(v), 2.0f, -float(v)});
    }
    const uint16_t indices[3] = {0, 1, 2};
    g.indices.resize_uninitialized(6);
    std::memcpy(g.indices.data(), indices, 6);
}

// Values that are left out stay 0. Each list may have at most four entries, the size of the arrays
// in BoneInfluence.
BoneInfluence Influence(std::initializer_list<float> weights, std::initializer_list<int> bones)
{
    BoneInfluence influence = {};
    int i = 0;
    for (float w : weights)
        influence.weight[i++] = w;
    i = 0;
    for (int b : bones)
        influence.boneIndex[i++] = b;
    return influence;
}
}

TEST_F(CompressedMeshTest, BitSizesPerLevel)
{
    // One row per level, in the order positions, normals, texture coordinates, colours; level 0
    // has no compression and gives -1 throughout.
    const int expected[4][4] = {{-1, -1, -1, -1}, {20, 8, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};
    for (int level = 0; level < 4; ++level)
    {
        const MeshCompressionBits bits = GetMeshCompressionBits(level);
        EXPECT_EQ(expected[level][0], bits.positions);
        EXPECT_EQ(expected[level][1], bits.normals);
        EXPECT_EQ(expected[level][2], bits.texCoords);
        EXPECT_EQ(expected[level][3], bits.colors);
    }
}

TEST_F(CompressedMeshTest, AMeshWithoutIndicesCompressesToNoTriangles)
{
    Geometry source;
    MakeTriangle(source);
    // An empty index buffer must pass through Compress and Decompress without affecting the
    // vertices.
    source.indices.clear();
    CompressedMesh compressed;
    compressed.Compress(source.data, source.indices, source.skin, GetMeshCompressionBits(1));
    EXPECT_EQ(0u, compressed.m_Triangles.m_NumItems);
    EXPECT_EQ(9u, compressed.m_Vertices.m_NumItems) << "the vertices are kept";

    Geometry decoded;
    CompressedMeshGeometry view = decoded.View();
    ASSERT_TRUE(compressed.Decompress(view));
    EXPECT_EQ(3u, decoded.data.GetVertexCount());
    EXPECT_TRUE(decoded.indices.empty());
}

TEST_F(CompressedMeshTest, GeometryRoundTrips)
{
    Geometry source;
    MakeTriangle(source);
    CompressedMesh compressed;
    compressed.Compress(source.data, source.indices, source.skin, GetMeshCompressionBits(1));
    EXPECT_EQ(0x65u, compressed.m_UVInfo);       // set 0: dimension 2 (1 | 4), set 1: dimension 3 (2 | 4)
    EXPECT_EQ(9u, compressed.m_Vertices.m_NumItems);
    // Three vertices with 2 + 3 texture coordinates each.
    EXPECT_EQ(15u, compressed.m_UV.m_NumItems);
    // Two signs per vertex, one for z and one for w.
    EXPECT_EQ(6u, compressed.m_TangentSigns.m_NumItems);

    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(compressed);
    CompressedMesh read;
    // Reading must consume exactly the bytes that were written. The record that was read, not the
    // one in memory, is decoded below, so the stored form is tested too.
    EXPECT_EQ(bytes.size(), ReadStreamed<0>(bytes, read));

    Geometry decoded;
    CompressedMeshGeometry view = decoded.View();
    ASSERT_TRUE(read.Decompress(view));
    EXPECT_TRUE(Errors().empty());
    ASSERT_EQ(3u, decoded.data.GetVertexCount());
    EXPECT_EQ(source.data.GetChannelMask(), decoded.data.GetChannelMask());
    EXPECT_EQ(3, decoded.data.GetChannel(kShaderChannelTexCoord1).dimension);
    EXPECT_EQ(0, std::memcmp(source.indices.data(), decoded.indices.data(), 6));
    for (int v = 0; v < 3; ++v)
        for (int channel : {0, 1, 3, 4, 7})
        {
            const int floats = source.data.GetChannel(channel).dimension;
            const uint8_t* a = source.data.GetChannelDataPtr(channel) + v * source.data.GetChannelStride(channel);
            const uint8_t* b = decoded.data.GetChannelDataPtr(channel) + v * decoded.data.GetChannelStride(channel);
            for (int c = 0; c < floats; ++c)
                EXPECT_NEAR(FloatAt(a + 4 * c), FloatAt(b + 4 * c), 0.02f) << "vertex " << v << " channel " << channel << " component " << c;
        }
    const uint8_t* color = decoded.data.GetChannelDataPtr(kShaderChannelColor) + 2 * decoded.data.GetChannelStride(2);
    // All colours lie within 0 to 1, so they return in the byte format and not as floats.
    EXPECT_EQ(kChannelFormatColor, decoded.data.GetChannel(kShaderChannelColor).format);
    EXPECT_EQ(255, color[0]);
    EXPECT_NEAR(200, color[1], 1);
    EXPECT_NEAR(51, color[3], 8);
    const uint8_t* tangent = decoded.data.GetChannelDataPtr(kShaderChannelTangent) + decoded.data.GetChannelStride(7);
    // The second vertex is the one with a negative w, which survives only through its sign flag.
    EXPECT_EQ(-1.0f, FloatAt(tangent + 12));
}

TEST_F(CompressedMeshTest, SkinWeightsInThirtyFirsts)
{
    Geometry source;
    MakeTriangle(source);
    // The three influences cover one full weight, four weights in use, and no weight at all.
    source.skin.push_back(Influence({1, 0, 0, 0}, {5}));
    source.skin.push_back(Influence({0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}));
    source.skin.push_back(Influence({0, 0, 0, 0}, {9, 0, 0, 0}));
    CompressedMesh compressed;
    compressed.Compress(source.data, source.indices, source.skin, GetMeshCompressionBits(2));
    std::vector<uint32_t> weights(compressed.m_Weights.m_NumItems), bones(compressed.m_BoneIndices.m_NumItems);
    ASSERT_TRUE(compressed.m_Weights.UnpackInts(weights.data()));
    ASSERT_TRUE(compressed.m_BoneIndices.UnpackInts(bones.data()));
    // 0.25 * 31 = 7.75 is cut to 7, three times, and the fourth weight is not stored. The
    // influence without weights becomes a full 31 on its first bone.
    EXPECT_EQ((std::vector<uint32_t>{31, 7, 7, 7, 31}), weights);
    // The second vertex has four bone indices for its three weights, so this list is one longer
    // than the weights.
    EXPECT_EQ((std::vector<uint32_t>{5, 1, 2, 3, 4, 9}), bones);

    Geometry decoded;
    CompressedMeshGeometry view = decoded.View();
    ASSERT_TRUE(compressed.Decompress(view));
    ASSERT_EQ(3u, decoded.skin.size());
    EXPECT_EQ(1.0f, decoded.skin[0].weight[0]);
    EXPECT_EQ(0.0f, decoded.skin[0].weight[1]);
    EXPECT_EQ(5, decoded.skin[0].boneIndex[0]);
    EXPECT_EQ(0, decoded.skin[0].boneIndex[1]);
    EXPECT_EQ(7.0f / 31.0f, decoded.skin[1].weight[2]);
    // The rest after three sevens, 31 - 21 = 10, and not the 7 that truncating 0.25 would give.
    EXPECT_EQ(float(10.0 / 31.0), decoded.skin[1].weight[3]);
    EXPECT_EQ(4, decoded.skin[1].boneIndex[3]);
    // The weights were all 0 before, so this vertex does not come back as it went in: bone 9 now
    // carries all of it.
    EXPECT_EQ(1.0f, decoded.skin[2].weight[0]);
    EXPECT_EQ(9, decoded.skin[2].boneIndex[0]);
}

TEST_F(CompressedMeshTest, OlderRecordsAndFloatColours)
{
    CompressedMesh compressed;
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    // Packed by hand, without Compress, so that m_UVInfo stays 0 and the layout has to come from
    // the item counts.
    compressed.m_Vertices.PackFloats(positions, 3, 12, 2, 16, false);
    const float uvs[8] = {0, 0.5f, 1, 0.5f, 0.25f, 0.75f, 0.5f, 1};
    // Two vertices and 8 floats are 4 per vertex, read as two sets of two components.
    compressed.m_UV.PackFloats(uvs, 8, 4, 1, 10, false);            // 4n items, no set information
    // The 1.5 lifts the range above 1, which makes the decoder choose float colours.
    const float colors[8] = {1.5f, 0, 0, 1, 0, 0.5f, 0, 1};
    compressed.m_FloatColors.PackFloats(colors, 4, 16, 2, 8, false);
    Geometry decoded;
    CompressedMeshGeometry view = decoded.View();
    ASSERT_TRUE(compressed.Decompress(view));
    EXPECT_TRUE(decoded.data.HasChannel(kShaderChannelTexCoord0));
    EXPECT_TRUE(decoded.data.HasChannel(kShaderChannelTexCoord1));
    // The second set starts at item 4, whose value is 0.25.
    EXPECT_NEAR(0.25f, FloatAt(decoded.data.GetChannelDataPtr(kShaderChannelTexCoord1)), 0.002f);
    EXPECT_EQ(kChannelFormatFloat, decoded.data.GetChannel(kShaderChannelColor).format);
    EXPECT_EQ(1.5f, FloatAt(decoded.data.GetChannelDataPtr(kShaderChannelColor)));
}

TEST_F(CompressedMeshTest, CorruptRecordsAreRefusedAndLeaveTheGeometry)
{
    Geometry source;
    MakeTriangle(source);
    // This skin packs to the weights 15, 16, 31, 31 with the bone indices 0, 1, 0, 0; the two skin
    // cases below damage one of these lists.
    source.skin.push_back(Influence({0.5f, 0.5f}, {0, 1}));
    source.skin.push_back(Influence({1}, {0}));
    source.skin.push_back(Influence({1}, {0}));
    CompressedMesh good;
    good.Compress(source.data, source.indices, source.skin, GetMeshCompressionBits(1));

    struct Case
    {
        const char* name;
        void (*damage)(CompressedMesh&);
    };
    // Each entry damages one property. The flag 4u << 8 announces a third set of one component,
    // which needs 18 floats where 15 are stored. Two bone indices run out at the third weight. The
    // last entry needs no data at all, since its bit size is 0, and must be stopped by the limit
    // on vertices.
    const Case cases[] = {
        {"positions not a multiple of 3", [](CompressedMesh& m) { m.m_Vertices.m_NumItems = 8; }},
        {"one normal sign short", [](CompressedMesh& m) { const uint32_t s[2] = {1, 1}; m.m_NormalSigns.PackInts(s, 2); }},
        {"tangent signs short", [](CompressedMesh& m) { const uint32_t s[3] = {1, 1, 1}; m.m_TangentSigns.PackInts(s, 3); }},
        {"colours short", [](CompressedMesh& m) { m.m_FloatColors.m_NumItems = 8; }},
        {"bit size above 32", [](CompressedMesh& m) { m.m_Triangles.m_BitSize = 40; }},
        {"data too short", [](CompressedMesh& m) { m.m_Vertices.m_Data.resize_uninitialized(3); }},
        {"index past the vertices", [](CompressedMesh& m) { const uint32_t t[3] = {0, 1, 3}; m.m_Triangles.PackInts(t, 3); }},
        {"texture coordinates short", [](CompressedMesh& m) { m.m_UVInfo |= 4u << 8; }},
        {"bone indices run out", [](CompressedMesh& m) { const uint32_t b[2] = {0, 1}; m.m_BoneIndices.PackInts(b, 2); }},
        {"weights beyond the vertices", [](CompressedMesh& m) { const uint32_t w[5] = {31, 31, 31, 31, 31}; m.m_Weights.PackInts(w, 5); }},
        {"constant stream of a billion vertices", [](CompressedMesh& m) { m.m_Vertices.m_BitSize = 0; m.m_Vertices.m_Data.clear(); m.m_Vertices.m_NumItems = 3000000000u; }},
    };
    for (const Case& c : cases)
    {
        // Drops the error of the previous case; otherwise the count of one below would fail from
        // the second case on.
        s_Callbacks.clear();
        // Works on a copy, so the damage of one case does not reach the next.
        CompressedMesh damaged = good;
        c.damage(damaged);
        Geometry kept;
        MakeTriangle(kept);
        // Bone 7 occurs nowhere in the good record, so finding it afterwards shows that the skin
        // was not replaced.
        kept.skin.push_back(Influence({1}, {7}));
        CompressedMeshGeometry view = kept.View();
        EXPECT_FALSE(damaged.Decompress(view)) << c.name;
        ASSERT_EQ(1u, Errors().size()) << c.name;
        EXPECT_EQ("Corrupt compressed mesh", Errors()[0]) << c.name;
        EXPECT_EQ(3u, kept.data.GetVertexCount()) << c.name;
        EXPECT_EQ(6u, kept.indices.size()) << c.name;
        ASSERT_EQ(1u, kept.skin.size()) << c.name;
        EXPECT_EQ(7, kept.skin[0].boneIndex[0]) << c.name;
    }
}
