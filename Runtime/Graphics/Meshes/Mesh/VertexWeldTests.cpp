/*
 * Runs WeldVertexArray on small hand-made meshes and checks the return value, the compacted arrays
 * and the rewritten indices. The helpers build the engine arrays from lists and turn them back
 * into std::vector, which gtest can compare and print.
 */
#include "Runtime/Graphics/Meshes/Mesh/VertexWeld.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
dynamic_array<Vector3f> Positions(std::initializer_list<Vector3f> values)
{
    dynamic_array<Vector3f> positions;
    for (const Vector3f& v : values)
        positions.push_back(v);
    return positions;
}

dynamic_array<uint16_t> Indices(std::initializer_list<uint16_t> values)
{
    dynamic_array<uint16_t> indices;
    for (uint16_t v : values)
        indices.push_back(v);
    return indices;
}

std::vector<uint16_t> AsVector(const dynamic_array<uint16_t>& values)
{
    return std::vector<uint16_t>(values.begin(), values.end());
}

// The first two weights add up to 1, so a change of w0 shifts both of them by the same amount.
BoneInfluence Influence(float w0, int bone0)
{
    return BoneInfluence{{w0, 1.0f - w0, 0, 0}, {bone0, 1, 0, 0}};
}
}

TEST(VertexWeld, DuplicatePositionsMerge)
{
    const Vector3f a(1, 2, 3), b(4, 5, 6);
    dynamic_array<Vector3f> positions = Positions({a, b, a});
    dynamic_array<uint16_t> indices = Indices({0, 1, 2});
    dynamic_array<uint16_t> remap;
    EXPECT_TRUE(WeldVertexArray(positions, indices, remap));
    ASSERT_EQ(2u, positions.size());
    EXPECT_EQ(a, positions[0]);
    EXPECT_EQ(b, positions[1]);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 0}), AsVector(remap));
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 0}), AsVector(indices));
}

// The kept vertices are a, b and c at 0, 1 and 2, in order of first appearance. Old index 5 is the
// second b, so it becomes 1.
TEST(VertexWeld, KeptVerticesAreCompactedInOrder)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    dynamic_array<Vector3f> positions = Positions({a, a, b, a, c, b});
    dynamic_array<uint16_t> indices = Indices({5, 4, 3, 2, 1, 0});
    dynamic_array<uint16_t> remap;
    EXPECT_TRUE(WeldVertexArray(positions, indices, remap));
    ASSERT_EQ(3u, positions.size());
    EXPECT_EQ(c, positions[2]);
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 1, 0, 2, 1}), AsVector(remap));
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 0, 1, 0, 0}), AsVector(indices));
}

// The first and third positions share two coordinates and must still stay apart. The remap is
// filled in even though the call returns false.
TEST(VertexWeld, NothingMergedKeepsArrays)
{
    dynamic_array<Vector3f> positions = Positions({Vector3f(1, 1, 1), Vector3f(2, 2, 2), Vector3f(1, 1, 2), Vector3f(0, 0, 0)});
    dynamic_array<uint16_t> indices = Indices({3, 2, 1});
    dynamic_array<uint16_t> remap;
    EXPECT_FALSE(WeldVertexArray(positions, indices, remap));
    EXPECT_EQ(4u, positions.size());
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3}), AsVector(remap));
    EXPECT_EQ((std::vector<uint16_t>{3, 2, 1}), AsVector(indices));
}

TEST(VertexWeld, SignedZerosCompareEqual)
{
    // the sign bit is masked out of the hash, and -0 == +0 as floats
    dynamic_array<Vector3f> positions = Positions({Vector3f(0, 0, 0), Vector3f(-0.0f, 0, 0)});
    dynamic_array<uint16_t> indices = Indices({1, 0});
    dynamic_array<uint16_t> remap;
    EXPECT_TRUE(WeldVertexArray(positions, indices, remap));
    EXPECT_EQ(1u, positions.size());
    EXPECT_EQ((std::vector<uint16_t>{0, 0}), AsVector(indices));
}

// Four vertices at one position leave only the influences to tell them apart. The third merges
// into vertex 0, so the fourth moves down to slot 2 and its influence has to move with it.
TEST(VertexWeld, InfluencesMustMatch)
{
    const Vector3f a(1, 2, 3);
    dynamic_array<Vector3f> positions = Positions({a, a, a, a});
    dynamic_array<BoneInfluence> influences;
    influences.push_back(Influence(0.5f, 3));
    influences.push_back(Influence(0.5f, 4));           // other bone: kept
    influences.push_back(Influence(0.5000005f, 3));     // within 0.000001: merged
    influences.push_back(Influence(0.50001f, 3));       // beyond: kept
    dynamic_array<uint16_t> indices = Indices({0, 1, 2, 3});
    dynamic_array<uint16_t> remap;
    EXPECT_TRUE(WeldVertexArray(positions, &influences, indices, remap));
    ASSERT_EQ(3u, positions.size());
    ASSERT_EQ(3u, influences.size());
    EXPECT_EQ(4, influences[1].boneIndex[0]);
    EXPECT_EQ(0.50001f, influences[2].weight[0]);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 0, 2}), AsVector(indices));
}
