/*
 * Checks SkinVertices against an independent per-element computation, against cases worked out by
 * hand and against bad input. The random test builds a skeleton, vertices and influence records
 * from one generator, skins them through Skin and compares the bytes with ReferenceSkin. Running
 * the same cases with and without the SSE2 feature covers both the vector kernels and the plain
 * path. Further tests pin down which kernels are selected and that a refused call reports an error
 * and writes nothing.
 */
#include "Runtime/Graphics/Meshes/Mesh/MeshSkinning.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/ProcessorFeatures.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
class MeshSkinningTest : public LogCapture
{
};

// The first choice lets a vector kernel be selected; 0 forces the plain path.
const uint32_t kFeatureChoices[] = {kProcessorFeatureSSE | kProcessorFeatureSSE2, 0};
const SkinningContent kContents[] = {kSkinPosition, kSkinPositionNormal, kSkinPositionNormalTangent};
const int kBoneCounts[] = {1, 2, 4};

// The steps written out per element: the weighted sum of the matrices, then rows times (x, y, z, 1)
// for the position and times (x, y, z, 0) for the normal and the tangent, whose w is copied.
std::vector<float> ReferenceSkin(const std::vector<float>& in, const Matrix4x4f* bones, const std::vector<uint8_t>& influences,
                                 int count, int bonesPerVertex, int floatsPerVertex)
{
    std::vector<float> out(in.size());
    const int recordSize = GetSkinningInfluenceSize(bonesPerVertex);
    for (int v = 0; v < count; ++v)
    {
        const uint8_t* record = influences.data() + v * recordSize;
        float blended[4][4];        // [row][column]
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                // A one-bone record carries no weight, so the matrix is taken as it is.
                if (bonesPerVertex == 1)
                {
                    int32_t index;
                    std::memcpy(&index, record, 4);
                    blended[r][c] = bones[index].Get(r, c);
                    continue;
                }
                float sum = 0;
                for (int b = 0; b < bonesPerVertex; ++b)
                {
                    float weight;
                    int32_t index;
                    std::memcpy(&weight, record + 4 * b, 4);
                    // The indices follow all the weights: with 2 bones, weights lie at bytes 0 and
                    // 4 and indices at 8 and 12.
                    std::memcpy(&index, record + 4 * bonesPerVertex + 4 * b, 4);
                    const float term = bones[index].Get(r, c) * weight;
                    // The first term is assigned, not added to the initial 0: 0 + -0 gives +0,
                    // which would lose a sign bit that the byte comparison sees.
                    sum = b == 0 ? term : sum + term;
                }
                blended[r][c] = sum;
            }
        const float* p = &in[v * floatsPerVertex];
        float* o = &out[v * floatsPerVertex];
        for (int group = 0; group * 3 < floatsPerVertex && group < 3; ++group)
            for (int r = 0; r < 3; ++r)
            {
                // C++ adds these from left to right, which is the grouping the plain path spells
                // out with parentheses. Regrouping could change the last bits and fail the
                // comparison.
                float value = blended[r][0] * p[3 * group] + blended[r][1] * p[3 * group + 1] + blended[r][2] * p[3 * group + 2];
                if (group == 0)
                    value = value + blended[r][3];
                o[3 * group + r] = value;
            }
        if (floatsPerVertex == 10)
            o[9] = p[9];
    }
    return out;
}

// Bones with all 16 elements random in [-2, 2), so they are general matrices and not just
// rotations with translations. A swapped row and column or a missed element then shows up in the
// results.
struct Skeleton
{
    dynamic_array<Matrix4x4f, 16> bones;
    explicit Skeleton(int count, std::mt19937& random)
    {
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        for (int i = 0; i < count; ++i)
        {
            Matrix4x4f m;
            for (float& element : m.m_Data)
                element = value(random);
            bones.push_back(m);
        }
    }
};

// Builds one record per vertex in the layout the skinning reads. The weights are independent draws
// that need not add up to 1, so a path that normalised them would differ from the reference.
std::vector<uint8_t> MakeInfluences(int count, int bonesPerVertex, int boneCount, std::mt19937& random)
{
    std::vector<uint8_t> records(size_t(count) * GetSkinningInfluenceSize(bonesPerVertex));
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    // Both bounds are inclusive, hence boneCount - 1 to stay within the bones.
    std::uniform_int_distribution<int32_t> bone(0, boneCount - 1);
    for (int v = 0; v < count; ++v)
    {
        uint8_t* record = records.data() + v * GetSkinningInfluenceSize(bonesPerVertex);
        for (int b = 0; b < bonesPerVertex; ++b)
        {
            const int32_t index = bone(random);
            // Drawn for one bone too, although the record then has no place for it.
            const float w = weight(random);
            if (bonesPerVertex == 1)
                std::memcpy(record, &index, 4);
            else
            {
                std::memcpy(record + 4 * b, &w, 4);
                std::memcpy(record + 4 * bonesPerVertex + 4 * b, &index, 4);
            }
        }
    }
    return records;
}

// Output bytes as written: a sentinel behind the last vertex shows nothing is written past it.
std::vector<float> Skin(const std::vector<float>& in, const Skeleton& skeleton, const std::vector<uint8_t>& influences,
                        int count, int bonesPerVertex, SkinningContent content, uint32_t features, bool& sentinelKept)
{
    // Four floats more than the vertices need, all preset to the sentinel value. A kernel that
    // stored a full four-float vector past the last vertex would overwrite at least the first of
    // them.
    std::vector<float> out(in.size() + 4, 12345.0f);
    const SkinMeshInfo info = {in.data(), out.data(), skeleton.bones.data(), int32_t(skeleton.bones.size()), influences.data(),
                               count, bonesPerVertex, content};
    EXPECT_TRUE(SkinVertices(info, features));
    sentinelKept = out[in.size()] == 12345.0f && out[in.size() + 3] == 12345.0f;
    // The extra floats are dropped so that the result has the input's size and can be compared
    // with the reference directly.
    out.resize(in.size());
    return out;
}
}

// The fixed seed makes each run use the same data. The counts cover a single vertex, a pair and a
// longer odd-sized array, so the end of the array is reached after different numbers of vertices.
TEST_F(MeshSkinningTest, EveryKernelEqualsTheScalarSteps)
{
    std::mt19937 random(64);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    const Skeleton skeleton(7, random);
    for (uint32_t features : kFeatureChoices)
        for (SkinningContent content : kContents)
            for (int bonesPerVertex : kBoneCounts)
                for (int count : {1, 2, 37})
                {
                    const int floats = GetSkinningVertexStride(content) / 4;
                    std::vector<float> in(size_t(count) * floats);
                    for (float& f : in)
                        f = coordinate(random);
                    const std::vector<uint8_t> influences = MakeInfluences(count, bonesPerVertex, 7, random);
                    bool sentinelKept = false;
                    const std::vector<float> out = Skin(in, skeleton, influences, count, bonesPerVertex, content, features, sentinelKept);
                    const std::vector<float> expected = ReferenceSkin(in, skeleton.bones.data(), influences, count, bonesPerVertex, floats);
                    // Comparing bytes is stricter than comparing floats: +0 and -0 count as
                    // different, and no rounding tolerance is allowed between the paths.
                    EXPECT_EQ(0, std::memcmp(expected.data(), out.data(), expected.size() * 4))
                        << "features " << features << " content " << content << " bones " << bonesPerVertex << " count " << count;
                    EXPECT_TRUE(sentinelKept) << content << " " << bonesPerVertex << " " << count;
                }
}

// SSE without SSE2 selects nothing, and neither does a count of 3 bones even with SSE2.
// SkinVertices relies on the null answer to take the plain path.
TEST_F(MeshSkinningTest, KernelsAreChosenOnlyWithSSE2)
{
    for (SkinningContent content : kContents)
    {
        EXPECT_NE(nullptr, SelectSkinningKernel(kProcessorFeatureSSE2, 4, content));
        EXPECT_EQ(nullptr, SelectSkinningKernel(kProcessorFeatureSSE, 4, content));
        EXPECT_EQ(nullptr, SelectSkinningKernel(kProcessorFeatureSSE2, 3, content));
    }
    EXPECT_NE(SelectSkinningKernel(kProcessorFeatureSSE2, 1, kSkinPosition), SelectSkinningKernel(kProcessorFeatureSSE2, 2, kSkinPosition));
}

TEST_F(MeshSkinningTest, HandComputedCases)
{
    dynamic_array<Matrix4x4f, 16> bones;
    Matrix4x4f a = Matrix4x4f::identity, b = Matrix4x4f::identity, rotation = Matrix4x4f::identity;
    // Get takes row and column and column 3 is the translation, so a moves by 2 along x and b by 2
    // along y.
    a.Get(0, 3) = 2.0f;
    b.Get(1, 3) = 2.0f;
    rotation.Get(0, 0) = 0; rotation.Get(0, 1) = -1; rotation.Get(1, 0) = 1; rotation.Get(1, 1) = 0;   // 90 degrees about z
    bones.push_back(Matrix4x4f::identity);
    bones.push_back(a);
    bones.push_back(b);
    bones.push_back(rotation);
    for (uint32_t features : kFeatureChoices)
    {
        // identity, one bone: unchanged
        const float identityIn[6] = {1.5f, -2, 3, 0, 1, 0};
        float out[6] = {};
        const int32_t boneZero = 0;
        EXPECT_TRUE(SkinVertices({identityIn, out, bones.data(), 4, &boneZero, 1, 1, kSkinPositionNormal}, features));
        EXPECT_EQ(0, std::memcmp(identityIn, out, sizeof(out)));

        // two translations, half each: the origin goes to (1, 1, 0), the normal stays
        const float origin[6] = {0, 0, 0, 0, 0, 1};
        // The struct matches a two-bone record, two weights and then two indices. Half of each
        // matrix adds up to the identity with translation (0.5 * 2, 0.5 * 2, 0) = (1, 1, 0).
        struct { float w[2]; int32_t i[2]; } halves = {{0.5f, 0.5f}, {1, 2}};
        EXPECT_TRUE(SkinVertices({origin, out, bones.data(), 4, &halves, 1, 2, kSkinPositionNormal}, features));
        const float moved[6] = {1, 1, 0, 0, 0, 1};
        EXPECT_EQ(0, std::memcmp(moved, out, sizeof(out)));

        // the tangent turns, its w stays
        const float tangentIn[10] = {0, 0, 0, 0, 0, 1, 1, 0, 0, -1};
        float tangentOut[10] = {};
        const int32_t boneRotation = 3;
        EXPECT_TRUE(SkinVertices({tangentIn, tangentOut, bones.data(), 4, &boneRotation, 1, 1, kSkinPositionNormalTangent}, features));
        EXPECT_EQ(0.0f, tangentOut[6]);
        EXPECT_EQ(1.0f, tangentOut[7]);
        EXPECT_EQ(0.0f, tangentOut[8]);
        EXPECT_EQ(-1.0f, tangentOut[9]);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MeshSkinningTest, BadBoneIndicesAreRefused)
{
    dynamic_array<Matrix4x4f, 16> bones;
    bones.push_back(Matrix4x4f::identity);
    const float in[6] = {1, 2, 3, 4, 5, 6};
    float out[6] = {9, 9, 9, 9, 9, 9};
    // The first vertex is valid and the second names bone 1 of a one-bone array. That out[0] keeps
    // its 9 shows that the indices are checked for the whole array before the first vertex is
    // written.
    const int32_t indices[2] = {0, 1};
    EXPECT_FALSE(SkinVertices({in, out, bones.data(), 1, indices, 2, 1, kSkinPosition}, kProcessorFeatureSSE2));
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("Skinned mesh has a bone index outside its bones", Errors()[0]);
    EXPECT_EQ(9.0f, out[0]);
    // Three bones per vertex are refused by the count test, before the records are read, and add
    // the second error.
    EXPECT_FALSE(SkinVertices({in, out, bones.data(), 1, indices, 2, 3, kSkinPosition}, kProcessorFeatureSSE2));
    EXPECT_EQ(2u, Errors().size());
}
