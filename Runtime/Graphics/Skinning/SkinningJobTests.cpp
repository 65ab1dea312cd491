// CPU skinning of one description: blend shapes first, then one, two or four bones per vertex,
// checked against a plain computation written here; the last vertex through scratch space, the
// copy-and-scale path of cloth, and frame vertices that address no vertex.

#include "Runtime/Graphics/Skinning/SkinningJob.h"

#include "Runtime/Graphics/Meshes/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Meshes/Mesh/SkinningKernels.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

namespace
{
// deterministic values in [low, high)
class Numbers
{
public:
    // The generator starts from a fixed state and has no other input, so each new instance repeats
    // the same sequence and a failing case can be run again with the same values.
    float Next(float low, float high)
    {
        // Unsigned arithmetic wraps at 32 bits, which is well defined and keeps the state in
        // range.
        m_State = m_State * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the fraction runs
        // from 0 to just under 1.
        return low + (high - low) * float(m_State >> 8) / float(1u << 24);
    }

private:
    uint32_t m_State = 12345;
};

// Sixteen packed floats, copied byte for byte into the description's matrices, so the layout has
// to match Matrix4x4f: column c, row r at m[4 * c + r].
struct Bone
{
    alignas(16) float m[16];    // column-major
};

// Four slots whatever the bone count; with fewer bones the first bonesPerVertex slots are read and
// the rest ignored.
struct SkinInfluence
{
    float weight[4];
    int32_t index[4];
};

// p' = M (p, 1), n' = M3 n, t' = (M3 t.xyz, t.w), M the weighted sum of the bones
void ReferenceSkin(const std::vector<Bone>& bones, const SkinInfluence& influence, int bonesPerVertex, const float* in, float* out,
                   bool normals, bool tangents)
{
    // Starts at zero because the bones are summed into one matrix first, which then transforms the
    // vertex once.
    float m[16] = {};
    for (int k = 0; k < bonesPerVertex; ++k)
    {
        // A one-bone record carries no weight, so the bone counts fully even though weight[0]
        // holds some other number.
        const float w = bonesPerVertex == 1 ? 1.0f : influence.weight[k];
        for (int i = 0; i < 16; ++i)
            m[i] += w * bones[size_t(influence.index[k])].m[i];
    }
    // The column at 12 is the translation. Nothing is divided by the weight sum, so weights that
    // add up to less than 1 pull the position towards the origin.
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r];
    // Normals are directions: the translation column is left out, and the result is not normalised
    // again.
    if (normals)
        for (int r = 0; r < 3; ++r)
            out[3 + r] = m[r] * in[3] + m[4 + r] * in[4] + m[8 + r] * in[5];
    // The tangent is expected at float 6, behind position and normal, so this layout needs normals
    // whenever tangents are on.
    if (tangents)
    {
        for (int r = 0; r < 3; ++r)
            out[6 + r] = m[r] * in[6] + m[4 + r] * in[7] + m[8 + r] * in[8];
        // The fourth component is copied, not transformed.
        out[9] = in[9];
    }
}

// The influence records of a count, packed as the mesh hands them to skinning.
std::vector<uint8_t> PackInfluences(const std::vector<SkinInfluence>& influences, int bonesPerVertex)
{
    // Record sizes are 4 bytes for one bone, 16 for two and 32 for four, without padding between
    // vertices.
    std::vector<uint8_t> bytes;
    for (const SkinInfluence& influence : influences)
    {
        const size_t at = bytes.size();
        // One bone per vertex: the record is the bare bone index.
        if (bonesPerVertex == 1)
        {
            bytes.resize(at + 4);
            std::memcpy(&bytes[at], &influence.index[0], 4);
            continue;
        }
        const size_t n = size_t(bonesPerVertex);
        bytes.resize(at + 8 * n);
        // Weights come first, then the indices, each trimmed to n entries: for two bones, bytes 0
        // to 7 are weights and bytes 8 to 15 indices.
        std::memcpy(&bytes[at], influence.weight, 4 * n);
        std::memcpy(&bytes[at + 4 * n], influence.index, 4 * n);
    }
    return bytes;
}

// A channel with frames at full weights 50 and 100, each moving every vertex by its own deltas.
BlendShapeData TwoFrameChannel(uint32_t vertexCount, Numbers& numbers, bool normals, bool tangents)
{
    BlendShapeData shapes;
    for (int frame = 0; frame < 2; ++frame)
    {
        // The first vertex is taken before this frame's vertices are appended, so with 9 vertices
        // frame 0 starts at 0 and frame 1 at 9.
        MeshBlendShape shape = {uint32_t(shapes.vertices.size()), vertexCount, normals, tangents};
        shapes.shapes.push_back(shape);
        // fullWeights runs parallel to shapes: entry i is the full weight of frame i, so both grow
        // together.
        shapes.fullWeights.push_back(frame == 0 ? 50.0f : 100.0f);
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            BlendShapeVertex moved;
            // C++ leaves the order in which arguments are evaluated open, so which axis gets which
            // number may differ between compilers. The expected values are computed from these
            // stored deltas, so that does not matter.
            moved.vertex = Vector3f(numbers.Next(-1, 1), numbers.Next(-1, 1), numbers.Next(-1, 1));
            moved.normal = Vector3f(numbers.Next(-1, 1), numbers.Next(-1, 1), numbers.Next(-1, 1));
            moved.tangent = Vector3f(numbers.Next(-1, 1), numbers.Next(-1, 1), numbers.Next(-1, 1));
            moved.index = v;
            shapes.vertices.push_back(moved);
        }
    }
    // A channel names a run of frames by its first index and its length, here both frames.
    MeshBlendShapeChannel channel;
    channel.frameIndex = 0;
    channel.frameCount = 2;
    shapes.channels.push_back(channel);
    return shapes;
}

// A new description has freeAfterSkinning set, as the job test below checks. It is cleared here
// because the callers run SkinMeshBody themselves and then free the description with
// FreeSkinMeshJobInfo.
SkinMeshJobInfo* NewInfo(int boneCount, int weightCount)
{
    SkinMeshJobInfo* info = AllocateSkinMeshJobInfo(boneCount, weightCount);
    info->freeAfterSkinning = false;
    return info;
}

// bones per vertex, content, vertex count
class SkinningAgainstReference : public testing::TestWithParam<std::tuple<int, int, int>>
{
};

TEST_P(SkinningAgainstReference, BlendShapesThenBonesMatchThePlainComputation)
{
    const int bonesPerVertex = std::get<0>(GetParam());
    const SkinningContent content = SkinningContent(std::get<1>(GetParam()));
    const int vertexCount = std::get<2>(GetParam());
    const bool normals = content != kSkinPosition;
    const bool tangents = content == kSkinPositionNormalTangent;
    // Position, normal and a four-float tangent give 3, 6 or 10 floats, so strides of 12, 24 or 40
    // bytes.
    const int floatsPerVertex = content == kSkinPosition ? 3 : content == kSkinPositionNormal ? 6 : 10;
    const int stride = floatsPerVertex * 4;
    const int boneCount = 5;
    Numbers numbers;

    std::vector<Bone> bones(boneCount);
    for (Bone& bone : bones)
    {
        // This also fills elements 3, 7 and 11 of the bottom row, which are overwritten below.
        for (int i = 0; i < 12; ++i)
            bone.m[i] = numbers.Next(-1, 1);
        for (int r = 0; r < 3; ++r)
            bone.m[12 + r] = numbers.Next(-5, 5);
        // A bottom row of 0, 0, 0, 1 makes the matrix affine, which is what the reference assumes
        // by computing just three rows.
        bone.m[3] = bone.m[7] = bone.m[11] = 0;
        bone.m[15] = 1;
    }
    std::vector<SkinInfluence> influences(static_cast<size_t>(vertexCount));
    for (SkinInfluence& influence : influences)
    {
        float sum = 0;
        for (int k = 0; k < 4; ++k)
        {
            // The lower bound of 0.1 keeps the sum well above zero for the division below.
            influence.weight[k] = numbers.Next(0.1f, 1);
            sum += influence.weight[k];
            // The cast cuts off the fraction, giving indices 0 to 4 for five bones.
            influence.index[k] = int32_t(numbers.Next(0, float(boneCount)));
        }
        // All four weights together add up to 1. A two-bone run uses just the first two, whose sum
        // is below 1, so the skinning has to apply weights as given to match the reference.
        for (float& w : influence.weight)
            w /= sum;
    }
    std::vector<float> source(size_t(vertexCount * floatsPerVertex));
    for (float& value : source)
        value = numbers.Next(-2, 2);
    BlendShapeData shapes = TwoFrameChannel(uint32_t(vertexCount), numbers, normals, tangents);

    // weight 75 lies halfway between the frames: each applies with 0.5
    std::vector<float> blended = source;
    // The share follows from (75 - 50) / (100 - 50) = 0.5. Blending has to come before the bones,
    // since the deltas are in the space of the unskinned mesh.
    for (int v = 0; v < vertexCount; ++v)
        for (int frame = 0; frame < 2; ++frame)
        {
            // Frames lie one after the other and vertex v is entry v of its frame, so the position
            // in the array is enough and moved.index need not be read.
            const BlendShapeVertex& moved = shapes.vertices[size_t(frame * vertexCount + v)];
            float* vertex = &blended[size_t(v * floatsPerVertex)];
            const Vector3f* deltas[3] = {&moved.vertex, &moved.normal, &moved.tangent};
            // Deltas have three components and attribute a starts at float 3 * a, so the tangent's
            // fourth component at float 9 keeps its source value.
            for (int a = 0; a < (tangents ? 3 : normals ? 2 : 1); ++a)
            {
                vertex[3 * a + 0] += 0.5f * deltas[a]->x;
                vertex[3 * a + 1] += 0.5f * deltas[a]->y;
                vertex[3 * a + 2] += 0.5f * deltas[a]->z;
            }
        }
    std::vector<float> expected(source.size());
    for (int v = 0; v < vertexCount; ++v)
        ReferenceSkin(bones, influences[size_t(v)], bonesPerVertex, &blended[size_t(v * floatsPerVertex)],
                      &expected[size_t(v * floatsPerVertex)], normals, tangents);

    const std::vector<uint8_t> records = PackInfluences(influences, bonesPerVertex);
    // Room for five matrices and one weight; the arrays belong to the description, while vertices,
    // influences and shapes stay in the local vectors, which must live until SkinMeshBody returns.
    SkinMeshJobInfo* info = NewInfo(boneCount, 1);
    std::memcpy(info->matrices, bones.data(), sizeof(Bone) * bones.size());
    info->boneCount = boneCount;
    info->bonesPerVertex = bonesPerVertex;
    info->influences = records.data();
    info->weights[0] = 75.0f;
    info->weightCount = 1;
    info->blendShapes = &shapes;
    info->inVertices = reinterpret_cast<const uint8_t*>(source.data());
    info->inStride = info->outStride = stride;
    info->normalOffset = 12;
    info->tangentOffset = 24;
    info->hasNormals = normals;
    info->hasTangents = tangents;
    info->vertexCount = vertexCount;
    // exactly the stream's size, as mapped device memory is
    std::vector<uint8_t> output(size_t(stride * vertexCount), 0xCD);
    // There is no slack behind the last vertex: for positions alone, a 16-byte store at the last
    // 12-byte vertex would run 4 bytes past the buffer.
    info->outVertices = output.data();
    SkinMeshBody(*info);
    FreeSkinMeshJobInfo(info);

    std::vector<float> got(expected.size());
    std::memcpy(got.data(), output.data(), output.size());
    // The tolerance leaves room for rounding, as the kernels may add and multiply in another order
    // than the reference.
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(expected[i], got[i], 1e-4f) << "float " << i;
}

// The 27 combinations cross bone counts, contents and vertex counts. With one vertex, the last
// vertex is also the first.
INSTANTIATE_TEST_SUITE_P(BonesContentsCounts, SkinningAgainstReference,
                         testing::Combine(testing::Values(1, 2, 4), testing::Values(0, 1, 2), testing::Values(1, 2, 9)));

// A one-vertex stream with the given deltas and one channel of the frames' full weights.
struct OneVertexShapes
{
    BlendShapeData shapes;
    float position[3] = {0, 0, 0};

    explicit OneVertexShapes(const std::vector<float>& fullWeights)
    {
        // Each frame holds a single vertex, so frame f starts at entry f, and its delta of f + 1
        // on x tells the frames apart in the result.
        for (size_t f = 0; f < fullWeights.size(); ++f)
        {
            shapes.shapes.push_back(MeshBlendShape{uint32_t(f), 1, false, false});
            shapes.fullWeights.push_back(fullWeights[f]);
            BlendShapeVertex moved = {Vector3f(float(f + 1), 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0};
            shapes.vertices.push_back(moved);
        }
        MeshBlendShapeChannel channel;
        channel.frameCount = int32_t(fullWeights.size());
        shapes.channels.push_back(channel);
    }
    // x after blending with the weight: frame f moves x by f + 1 at its full weight
    float BlendedX(float weight)
    {
        // No bones are asked for, so with a weight present the description has no matrix and the
        // output is the blended position alone.
        SkinMeshJobInfo* info = NewInfo(0, 1);
        info->weights[0] = weight;
        info->weightCount = 1;
        info->blendShapes = &shapes;
        info->inVertices = reinterpret_cast<const uint8_t*>(position);
        info->inStride = info->outStride = 12;
        info->vertexCount = 1;
        // The output starts at -1, so a vertex that was never written cannot pass for an unmoved
        // one at 0.
        float out[3] = {-1, -1, -1};
        info->outVertices = reinterpret_cast<uint8_t*>(out);
        SkinMeshBody(*info);
        FreeSkinMeshJobInfo(info);
        return out[0];
    }
};

TEST(BlendShapeFrames, AWeightBlendsTheFramesAroundIt)
{
    struct Case
    {
        std::vector<float> fullWeights;
        float weight;
        // Expected x: the first frame moves it by 1, the second by 2, the third by 3, each times
        // its share.
        float x;
    };
    // In the last case 70 lies between the second and third frame: (70 - 40) / (100 - 40) = 0.5,
    // so x is 2.5 and the first frame adds nothing.
    const Case cases[] = {
        {{50, 100}, 75, 0.5f * 1 + 0.5f * 2},   // halfway: each frame with 0.5
        {{50, 100}, 25, 0.5f},                  // below the first: the first with 25 / 50
        {{50, 100}, 50, 1},                     // at the first frame's full weight
        {{50, 100}, 100, 2},                    // at the last: the last whole
        {{50, 100}, 150, 2},                    // past the last: the last whole, nothing beyond the channel
        {{100}, 50, 0.5f},                      // one frame: its share of the weight
        {{100}, 300, 1},                        // a frame's weight is limited to 1
        {{100}, 0.0001f, 0},                    // at the threshold: nothing
        {{20, 40, 100}, 70, 0.5f * 2 + 0.5f * 3},
    };
    for (const Case& c : cases)
    {
        OneVertexShapes shapes(c.fullWeights);
        EXPECT_NEAR(c.x, shapes.BlendedX(c.weight), 1e-6f) << "weight " << c.weight << " over " << c.fullWeights.size() << " frames";
    }
}

TEST(BlendShapeFrames, FrameVerticesAddressingNoVertexAreSkipped)
{
    // a frame read from a file may name vertices the one-vertex mesh does not have
    OneVertexShapes shapes({100});
    // Index 1 is the first one past the mesh.
    shapes.shapes.vertices.push_back(BlendShapeVertex{Vector3f(7, 7, 7), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1});
    // In 32 bits this index times the stride of 12 wraps to -192, which would land before the
    // stream, so the index has to be compared before an offset is made from it.
    shapes.shapes.vertices.push_back(BlendShapeVertex{Vector3f(7, 7, 7), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0xFFFFFFF0u});
    // The frame now spans the real vertex and both strays; x stays at 1, where an applied stray
    // would have brought in its 7.
    shapes.shapes.shapes[0].vertexCount = 3;
    EXPECT_NEAR(1.0f, shapes.BlendedX(100), 1e-6f);

    // frames and channels outside the shape arrays apply nothing
    OneVertexShapes broken({100});
    broken.shapes.channels[0].frameIndex = 5;
    EXPECT_EQ(0.0f, broken.BlendedX(100));
    // The frame index is put back first, so that the next check fails for the vertex range alone:
    // 9 vertices claimed, one stored.
    broken.shapes.channels[0].frameIndex = 0;
    broken.shapes.shapes[0].vertexCount = 9;
    EXPECT_EQ(0.0f, broken.BlendedX(100));
}

// The weights add up to 1, so the identity parts keep (1, 1, 1), and the translations add 0.25 * 4
// = 1 to x and 0.75 * 8 = 6 to y: (2, 7, 1).
TEST(SkinningJob, TwoBonesMoveAPositionByTheirWeightedTranslations)
{
    Matrix4x4f bones[2];
    bones[0].SetIdentity();
    bones[1].SetIdentity();
    // Get takes row, then column, so column 3 is the translation.
    bones[0].Get(0, 3) = 4;
    bones[1].Get(1, 3) = 8;
    const SkinInfluence influence = {{0.25f, 0.75f, 0, 0}, {0, 1, 0, 0}};
    const std::vector<uint8_t> record = PackInfluences({influence}, 2);
    SkinMeshJobInfo* info = NewInfo(2, 0);
    std::memcpy(info->matrices, bones, sizeof(bones));
    info->boneCount = 2;
    info->bonesPerVertex = 2;
    info->influences = record.data();
    const float position[3] = {1, 1, 1};
    float out[3] = {};
    info->inVertices = reinterpret_cast<const uint8_t*>(position);
    info->outVertices = reinterpret_cast<uint8_t*>(out);
    info->inStride = info->outStride = 12;
    info->vertexCount = 1;
    SkinMeshBody(*info);
    FreeSkinMeshJobInfo(info);
    EXPECT_FLOAT_EQ(2, out[0]);
    EXPECT_FLOAT_EQ(7, out[1]);
    EXPECT_FLOAT_EQ(1, out[2]);
}

TEST(SkinningJob, TangentsWithoutNormalsAreCopiedByThePositionSkinning)
{
    // position then tangent: 28 bytes a vertex, skinned as positions only
    Matrix4x4f bone;
    bone.SetScale(Vector3f(2, 2, 2));
    // One-bone records are bare 32-bit indices, so this array serves as the influences without
    // packing.
    const int32_t indices[3] = {0, 0, 0};
    const float source[3][7] = {{1, 2, 3, 0.1f, 0.2f, 0.3f, -1}, {4, 5, 6, 0.4f, 0.5f, 0.6f, 1}, {7, 8, 9, 0.7f, 0.8f, 0.9f, -1}};
    float out[3][7] = {};
    SkinMeshJobInfo* info = NewInfo(1, 0);
    *info->matrices = bone;
    info->boneCount = 1;
    info->bonesPerVertex = 1;
    info->influences = indices;
    info->inVertices = reinterpret_cast<const uint8_t*>(source);
    info->outVertices = reinterpret_cast<uint8_t*>(out);
    info->inStride = info->outStride = 28;
    // The tangent directly follows the position; hasNormals is not set.
    info->tangentOffset = 12;
    info->hasTangents = true;
    info->vertexCount = 3;
    SkinMeshBody(*info);
    FreeSkinMeshJobInfo(info);
    for (int v = 0; v < 3; ++v)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(2 * source[v][i], out[v][i]) << v;
        // The 16 tangent bytes must be identical to the source. Had the bone been applied, 0.1
        // would have become 0.2.
        EXPECT_EQ(0, std::memcmp(&source[v][3], &out[v][3], 16)) << v;
    }
}

TEST(SkinningJob, WithoutBonesAndWeightsTheWorldScaleMovesOnlyPositions)
{
    // the cloth path: a scale matrix, every other byte copied
    struct Vertex
    {
        float position[3];
        float normal[3];
    };
    const Vertex source[2] = {{{1, 1, 1}, {0, 0, 1}}, {{-2, 3, 0.5f}, {1, 0, 0}}};
    Vertex out[2] = {};
    SkinMeshJobInfo* info = NewInfo(0, 0);
    // With neither bones nor weights asked for, the description still provides one matrix to hold
    // the world scale.
    ASSERT_NE(nullptr, info->matrices);
    info->matrices->SetScale(Vector3f(2, 3, 4));
    info->inVertices = reinterpret_cast<const uint8_t*>(source);
    info->outVertices = reinterpret_cast<uint8_t*>(out);
    info->inStride = info->outStride = sizeof(Vertex);
    info->normalOffset = 12;
    info->hasNormals = true;
    info->vertexCount = 2;
    SkinMeshBody(*info);
    FreeSkinMeshJobInfo(info);
    EXPECT_FLOAT_EQ(2, out[0].position[0]);
    EXPECT_FLOAT_EQ(3, out[0].position[1]);
    EXPECT_FLOAT_EQ(4, out[0].position[2]);
    EXPECT_FLOAT_EQ(-4, out[1].position[0]);
    EXPECT_FLOAT_EQ(9, out[1].position[1]);
    EXPECT_FLOAT_EQ(2, out[1].position[2]);
    // The scale of 4 on z would turn the normal (0, 0, 1) into (0, 0, 4) if it were applied here.
    EXPECT_EQ(0, std::memcmp(source[0].normal, out[0].normal, 12));
    EXPECT_EQ(0, std::memcmp(source[1].normal, out[1].normal, 12));
}

TEST(SkinningJob, TheJobWritesIntoTheMappedRangeAndFreesItsDescription)
{
    SharedMeshData* shared = new SharedMeshData();
    // This second reference is the one the job gives up; the test keeps its own so that it can
    // read the count afterwards.
    shared->AddRef();
    const float source[3] = {1, 2, 3};
    float mapped[3] = {};
    SkinMeshJobInfo* info = AllocateSkinMeshJobInfo(0, 0);
    EXPECT_TRUE(info->freeAfterSkinning);
    // Without bones, weights or a matrix nothing changes the vertex, so the output must equal the
    // source byte for byte.
    info->matrices = nullptr;
    info->inVertices = reinterpret_cast<const uint8_t*>(source);
    info->inStride = info->outStride = 12;
    info->vertexCount = 1;
    info->meshData = shared;
    // outVertices is left unset: the job has to take its destination from the mapped range.
    info->mapped.vertexData = mapped;
    // The job frees the description, so info must not be used after this call.
    SkinMeshJob(info);
    EXPECT_EQ(0, std::memcmp(source, mapped, sizeof(source)));
    // The job's reference is gone and the test's remains, dropped by the Release below.
    EXPECT_EQ(1, shared->refCount.load());
    shared->Release();
}

TEST(SkinningJob, TheDescriptionHoldsItsMatricesAlignedAndItsWeightsBehindThem)
{
    SkinMeshJobInfo* info = AllocateSkinMeshJobInfo(3, 2);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(info) % 64);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(info->matrices) % 64);
    // The weights start directly behind the third matrix, in the same block, with no gap.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(info->matrices) + 3 * sizeof(Matrix4x4f), reinterpret_cast<uint8_t*>(info->weights));
    EXPECT_EQ(nullptr, info->outVertices);
    EXPECT_TRUE(info->matrixFence.IsNull());
    FreeSkinMeshJobInfo(info);
    // Weights without bones give no matrix at all, unlike a description with neither.
    SkinMeshJobInfo* weightsOnly = AllocateSkinMeshJobInfo(0, 2);
    EXPECT_EQ(nullptr, weightsOnly->matrices);
    EXPECT_NE(nullptr, weightsOnly->weights);
    FreeSkinMeshJobInfo(weightsOnly);
}
}
