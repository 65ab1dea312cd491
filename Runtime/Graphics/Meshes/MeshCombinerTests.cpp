// Combining meshes: vertex channels, defaults and lightmap coordinates, skins, triangles and
// their winding, the checks of CombineMeshes, the 16-bit limit, and dropping unused vertices.

#include "Runtime/Graphics/Meshes/MeshCombiner.h"

#include "Runtime/Graphics/TestFixtures/MeshTestFixture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Builders and readers shared by the tests. Quad's index list {0, 1, 2, 0, 2, 3} is the base for
// the expected values: a combined quad shows the same list raised by its first vertex, or reversed
// under a mirror.
class MeshCombinerTest : public MeshTest
{
protected:
    // A unit quad at the origin: 4 vertices (positions only), two triangles.
    Mesh& Quad(const char* name = "Quad")
    {
        Mesh& mesh = NewMesh();
        mesh.SetName(name);
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        EXPECT_TRUE(mesh.SetVertices(positions, 4));
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles));
        return mesh;
    }
    // Leaves the scale-offsets at identity and the vertex-streams mesh null; tests that need them
    // set the fields afterwards.
    static MeshCombineInstance Input(Mesh& mesh, const Matrix4x4f& transform = Matrix4x4f::identity, int subMesh = 0)
    {
        MeshCombineInstance input;
        input.mesh = &mesh;
        input.subMeshIndex = subMesh;
        input.transform = transform;
        return input;
    }
    // A negative factor makes a mirror, and unequal factors make the non-uniform case for normals.
    static Matrix4x4f Scale(float x, float y, float z)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 0) = x;
        m.Get(1, 1) = y;
        m.Get(2, 2) = z;
        return m;
    }
    static Matrix4x4f Translate(float x, float y, float z)
    {
        Matrix4x4f m;
        return m.SetTranslate(Vector3f(x, y, z));
    }
    static std::vector<uint32_t> Indices(const Mesh& mesh, int subMesh)
    {
        std::vector<uint32_t> indices;
        mesh.GetIndices(indices, subMesh);
        return indices;
    }
    // Takes the Mesh extract method as a member pointer, so one helper serves positions, normals
    // and tangents. The array is sized to the vertex count first because the extract call writes
    // into raw memory.
    template<typename T, typename Extract>
    static std::vector<T> Channel(const Mesh& mesh, Extract extract)
    {
        std::vector<T> values(mesh.GetVertexCount());
        (mesh.*extract)(values.data());
        return values;
    }
};

// The second quad's indices start at 4 because the first holds vertices 0 to 3. Its vertex 2 at
// (1, 1, 0) is combined vertex 6 and moves by 5 to (6, 1, 0). The joined box then runs from x = 0
// to 6 and y = 0 to 1, so its centre is (3, 0.5, 0).
TEST_F(MeshCombinerTest, TwoMergedQuadsGiveEightVerticesAndOneSubMeshWithTheSecondOffsetByFour)
{
    Mesh& a = Quad();
    Mesh& b = Quad();
    Mesh& combined = NewMesh();
    combined.SetName("Combined");
    ASSERT_TRUE(CombineMeshes({Input(a), Input(b, Translate(5, 0, 0))}, combined, true, true));
    EXPECT_EQ(8u, combined.GetVertexCount());
    ASSERT_EQ(1u, combined.GetSubMeshCount());
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), Indices(combined, 0));
    const std::vector<Vector3f> positions = Channel<Vector3f>(combined, &Mesh::ExtractVertexArray);
    EXPECT_EQ(Vector3f(6, 1, 0), positions[6]);
    EXPECT_EQ(Vector3f(1, 1, 0), positions[2]);
    EXPECT_STREQ("Combined", combined.GetName());
    EXPECT_EQ(Vector3f(3, 0.5f, 0), combined.GetLocalAABB().GetCenter()) << "bounds recalculated";
}

// Both quads are alike, so position in the result shows only through the offsets: the first
// sub-mesh starts at vertex 0 and the second at 4.
TEST_F(MeshCombinerTest, WithoutMergingEachJoinedInputHasItsSubMeshInInputOrder)
{
    Mesh& a = Quad();
    Mesh& b = Quad();
    Mesh& combined = NewMesh();
    ASSERT_TRUE(CombineMeshes({Input(b), Input(a)}, combined, false, false));
    ASSERT_EQ(2u, combined.GetSubMeshCount());
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3}), Indices(combined, 0));
    EXPECT_EQ((std::vector<uint32_t>{4, 5, 6, 4, 6, 7}), Indices(combined, 1));
}

// The sign of the determinant decides. The four scales give 8, -1, -1 and 1, so only the middle
// two reverse the list. The third case leaves the vertices untransformed and must still reverse.
TEST_F(MeshCombinerTest, AMirroringTransformReversesTheInputsTrianglesEvenWithoutMatrices)
{
    const struct
    {
        const char* what;
        Matrix4x4f transform;
        bool useMatrices;
        std::vector<uint32_t> indices;
    } cases[] = {
        {"no mirror", Scale(2, 2, 2), true, {0, 1, 2, 0, 2, 3}},
        {"mirror in x", Scale(-1, 1, 1), true, {3, 2, 0, 2, 1, 0}},
        {"mirror, vertices untransformed", Scale(1, -1, 1), false, {3, 2, 0, 2, 1, 0}},
        {"two mirrors", Scale(-1, -1, 1), true, {0, 1, 2, 0, 2, 3}},
    };
    for (const auto& c : cases)
    {
        Mesh& quad = Quad();
        Mesh& combined = NewMesh();
        ASSERT_TRUE(CombineMeshes({Input(quad, c.transform)}, combined, true, c.useMatrices)) << c.what;
        EXPECT_EQ(c.indices, Indices(combined, 0)) << c.what;
    }
}

// The plain quad fills vertices 0 to 3 and the full one 4 to 7, so low indices show the defaults
// and high ones the mesh's own values. The values in the full quad differ from each default, so a
// mix-up would be seen.
TEST_F(MeshCombinerTest, ChannelsAMeshLacksGetTheirDefaults)
{
    Mesh& plain = Quad();
    Mesh& full = Quad();
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const Vector4f tangents[4] = {{0, 1, 0, -1}, {0, 1, 0, -1}, {0, 1, 0, -1}, {0, 1, 0, -1}};
    const ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}};
    full.SetNormals(normals, 4);
    full.SetTangents(tangents, 4);
    full.SetColors(colors, 4);
    Mesh& combined = NewMesh();
    ASSERT_TRUE(CombineMeshes({Input(plain), Input(full)}, combined, true, true));
    const std::vector<Vector3f> n = Channel<Vector3f>(combined, &Mesh::ExtractNormalArray);
    const std::vector<Vector4f> t = Channel<Vector4f>(combined, &Mesh::ExtractTangentArray);
    std::vector<ColorRGBA32> c(8);
    combined.ExtractColorArray(c.data());
    EXPECT_EQ(Vector3f(0, 1, 0), n[0]);
    EXPECT_EQ(Vector3f(0, 0, 1), n[4]);
    EXPECT_EQ(Vector4f(1, 0, 0, 1), t[1]);
    EXPECT_EQ(Vector4f(0, 1, 0, -1), t[5]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255).GetPacked(), c[2].GetPacked());
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4).GetPacked(), c[6].GetPacked());
}

// In the uniform case 3 * s times 1/3 gives s back. In the other, (s, s, 0) becomes (s/2, s, 0),
// about (0.354, 0.707, 0) with length 0.791, and dividing by that gives (0.447, 0.894, 0). The
// plain matrix would have tilted it towards x instead.
TEST_F(MeshCombinerTest, NormalsFollowTheScaleOfTheTransform)
{
    const float s = 0.70710678f;
    const struct
    {
        const char* what;
        Matrix4x4f transform;
        Vector3f normal;
    } cases[] = {
        // uniform: the scale taken out, no normalising needed
        {"uniform scale 3", Scale(3, 3, 3), Vector3f(s, s, 0)},
        // non-uniform: inverse transpose diag(1/2, 1, 1) of (s, s, 0), normalised
        {"scale 2 in x", Scale(2, 1, 1), Vector3f(0.4472136f, 0.8944272f, 0)},
    };
    for (const auto& c : cases)
    {
        Mesh& quad = Quad();
        const Vector3f normals[4] = {{s, s, 0}, {s, s, 0}, {s, s, 0}, {s, s, 0}};
        quad.SetNormals(normals, 4);
        Mesh& combined = NewMesh();
        ASSERT_TRUE(CombineMeshes({Input(quad, c.transform)}, combined, true, true)) << c.what;
        const Vector3f got = Channel<Vector3f>(combined, &Mesh::ExtractNormalArray)[0];
        EXPECT_NEAR(c.normal.x, got.x, 1e-5f) << c.what;
        EXPECT_NEAR(c.normal.y, got.y, 1e-5f) << c.what;
        EXPECT_NEAR(c.normal.z, got.z, 1e-5f) << c.what;
    }
}

TEST_F(MeshCombinerTest, LightmapCoordinatesComeFromSetZeroUnderTheScaleOffset)
{
    Mesh& quad = Quad();
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad.SetUv(0, uv, 4);
    MeshCombineInstance input = Input(quad);
    input.lightmapScaleOffset = Vector4f(0.5f, 0.5f, 0.25f, 0.25f);
    Mesh& combined = NewMesh();
    ASSERT_TRUE(CombineMeshes({input}, combined, true, true));
    std::vector<float> set1(8);
    combined.ExtractUvArray(1, set1.data(), 2);
    EXPECT_EQ((std::vector<float>{0.25f, 0.25f, 0.75f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f}), set1);
    EXPECT_FALSE(combined.HasChannel(kShaderChannelTexCoord2)) << "the real-time scale-offset is the identity";
}

// With the set three floats wide, the wide quad's four vertices take floats 0 to 11, and the
// narrow quad's first vertex starts at float 12.
TEST_F(MeshCombinerTest, TheWidestSetWinsAndNarrowerInputsArePaddedWithZero)
{
    Mesh& wide = Quad();
    Mesh& narrow = Quad();
    const float three[12] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3};
    const float two[8] = {7, 8, 7, 8, 7, 8, 7, 8};
    wide.SetUv(0, three, 3, 4);
    narrow.SetUv(0, two, 2, 4);
    Mesh& combined = NewMesh();
    ASSERT_TRUE(CombineMeshes({Input(wide), Input(narrow)}, combined, true, true));
    EXPECT_EQ(3, combined.GetVertexData().GetChannel(kShaderChannelTexCoord0).dimension);
    std::vector<float> set0(24);
    combined.ExtractUvArray(0, set0.data(), 3);
    EXPECT_EQ((std::vector<float>{1, 2, 3}), std::vector<float>(set0.begin(), set0.begin() + 3));
    EXPECT_EQ((std::vector<float>{7, 8, 0}), std::vector<float>(set0.begin() + 12, set0.begin() + 15));
}

// The first input brings two bind poses, so the second's bones 2, 1, 0, 2 become 4, 3, 2, 4, and
// its scale-2 and scale-3 poses land at places 3 and 4. Only the first input is given a root hash
// here, and the result must take it.
TEST_F(MeshCombinerTest, SkinsConcatenateWithBoneIndicesRaisedByTheBindPosesBefore)
{
    Mesh& first = NewQuad();          // skinned, 2 bind poses
    Mesh& second = NewQuad();
    const Matrix4x4f poses[3] = {Scale(1, 1, 1), Scale(2, 2, 2), Scale(3, 3, 3)};
    second.SetBindposes(poses, 3);
    const BoneInfluence influences[4] = {{{1, 0, 0, 0}, {2, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {2, 0, 0, 0}}};
    ASSERT_TRUE(second.SetBoneWeights(influences, 4));
    first.SetRootBonePathHash(77);
    Mesh& combined = NewMesh();
    ASSERT_TRUE(CombineMeshes({Input(first), Input(second)}, combined, true, true));
    EXPECT_EQ(5u, combined.GetBindposes().size());
    EXPECT_FLOAT_EQ(3.0f, combined.GetBindposes()[4].Get(1, 1));
    EXPECT_FLOAT_EQ(2.0f, combined.GetBindposes()[3].Get(1, 1)) << "the second input's poses follow the first's two";
    ASSERT_EQ(8u, combined.GetSkin().size());
    EXPECT_EQ(1, combined.GetSkin()[1].boneIndex[0]) << "the first input's indices stay";
    EXPECT_EQ(4, combined.GetSkin()[4].boneIndex[0]);
    EXPECT_EQ(2, combined.GetSkin()[6].boneIndex[0]);
    EXPECT_EQ(77u, combined.GetRootBonePathHash());
}

// Three calls cover the three outcomes: inputs skipped with warnings, a destination found among
// the inputs, and a destination that is not readable. The null input's number in the warning is
// its place in the original list, 1, although the input before it was skipped.
TEST_F(MeshCombinerTest, CombineMeshesChecksItsInputs)
{
    Mesh& quad = Quad("Good");
    Mesh& locked = Quad("Locked");
    locked.SetIsReadable(false);
    Mesh& destination = Quad("Destination");
    MeshCombineInstance none;
    // A bad sub-mesh, a null and an unreadable input are left out with warnings.
    ASSERT_TRUE(CombineMeshes({Input(quad, Matrix4x4f::identity, 5), none, Input(locked), Input(quad)}, destination, true, true));
    // Four vertices mean that only the last of the four inputs was joined.
    EXPECT_EQ(4u, destination.GetVertexCount());
    EXPECT_LT(0u, ConsoleLinesContaining("Submesh index 5 is invalid for mesh Good."));
    EXPECT_LT(0u, ConsoleLinesContaining("Combine mesh instance 1 is null."));
    EXPECT_LT(0u, ConsoleLinesContaining("Cannot combine mesh that does not allow access: Locked"));

    // The destination among the inputs stops everything.
    Mesh& other = Quad();
    // The positions at 9 act as a marker. The usable input comes first in the list, so finding
    // them unchanged shows that nothing was written before the destination was recognised.
    const Vector3f far[4] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    destination.SetVertices(far, 4);
    EXPECT_FALSE(CombineMeshes({Input(other), Input(destination)}, destination, true, true));
    EXPECT_LT(0u, ConsoleLinesContaining("Cannot combine into a mesh that is also in the CombineInstances input: Destination"));
    EXPECT_EQ(Vector3f(9, 9, 9), Channel<Vector3f>(destination, &Mesh::ExtractVertexArray)[0]);

    EXPECT_FALSE(CombineMeshes({Input(quad)}, locked, true, true));
    EXPECT_LT(0u, ConsoleLinesContaining("Cannot combine into mesh that does not allow access: Locked"));
    EXPECT_EQ(4u, locked.GetVertexCount());
}

// The cases build on each other: the first leaves 60000 vertices in the destination, and the
// refused second must leave that count and those indices. Each input uses only three indices, so
// it is the vertex count that trips the limit.
TEST_F(MeshCombinerTest, MoreThan65535VerticesAreRefusedAndTheDestinationKept)
{
    const uint32_t count = 30000;
    std::vector<Vector3f> positions(count, Vector3f(1, 2, 3));
    std::vector<uint16_t> indices{0, 1, 2};
    Mesh& big = NewMesh();
    ASSERT_TRUE(big.SetVertices(positions.data(), count));
    big.SetIndices(indices.data(), 3, 0, kPrimitiveTriangles);
    Mesh& destination = Quad();
    const struct
    {
        int inputs;
        bool combined;
    } cases[] = {{2, true}, {3, false}};       // 60000 vertices fit, 90000 do not
    for (const auto& c : cases)
    {
        const MeshCombineInstances inputs(static_cast<size_t>(c.inputs), Input(big));
        EXPECT_EQ(c.combined, CombineMeshes(inputs, destination, true, true)) << c.inputs << " inputs";
        // The refused case expects 30000 * 2, the result of the case before it.
        EXPECT_EQ(c.combined ? count * c.inputs : count * 2, destination.GetVertexCount()) << c.inputs << " inputs";
    }
    EXPECT_LT(0u, ConsoleLinesContaining("a mesh holds at most 65535 vertices"));
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 30000, 30001, 30002}), Indices(destination, 0)) << "the two-input result kept";
}

// Static batching passes every input with its own vertex offset and no pre-check.
TEST_F(MeshCombinerTest, StoredOffsetsPlaceEachInputAndUnusableInputsAreNeitherCountedNorWritten)
{
    Mesh& quad = Quad();
    Mesh& empty = NewMesh();               // no vertex data
    // The sub-mesh makes index 0 valid, so the lack of vertex data is the only thing that rules
    // this input out.
    empty.SetSubMeshCount(1, false);
    Mesh& streams = NewMesh();             // a vertex-streams mesh of another vertex count
    const Vector3f three[3] = {};
    streams.SetVertices(three, 3);
    // Offsets are deliberately out of input order, 8 before 0, so a running count would give other
    // indices. Had the last input been written, 100 to 103 would show up.
    MeshCombineInstances inputs = {Input(quad), Input(empty), Input(quad), Input(quad)};
    inputs[0].vertexOffset = 8;
    inputs[2].vertexOffset = 0;
    inputs[3].vertexOffset = 100;
    inputs[3].vertexStreamsMesh = &streams;
    Mesh& combined = NewMesh();
    // CombineIndices does not create vertices, so the destination needs enough of them beforehand
    // for the offsets used here.
    const std::vector<Vector3f> positions(200);
    combined.SetVertices(positions.data(), 200);
    ASSERT_TRUE(CombineIndices(inputs, combined, false, true));
    ASSERT_EQ(4u, combined.GetSubMeshCount());
    EXPECT_EQ((std::vector<uint32_t>{8, 9, 10, 8, 10, 11}), Indices(combined, 0));
    EXPECT_TRUE(Indices(combined, 1).empty());
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3}), Indices(combined, 2));
    EXPECT_TRUE(Indices(combined, 3).empty()) << "not usable: not written";

    // An offset that puts an index past 16 bits is refused, the sub-meshes kept.
    inputs = {Input(quad)};
    // The quad's highest index is 3, and 65533 + 3 = 65536 no longer fits. The call asks for
    // merging, so a sub-mesh count still at 4 shows it stopped before changing anything.
    inputs[0].vertexOffset = 65533;
    EXPECT_FALSE(CombineIndices(inputs, combined, true, true));
    EXPECT_EQ(4u, combined.GetSubMeshCount());
}

// The triangle meets vertices 2, 0, 1 in that order, so they become 0, 1, 2 and vertex 3 is
// dropped. Positions, colours, weights and blend shapes must all follow that same mapping.
TEST_F(MeshCombinerTest, ReorderingKeepsUsedVerticesInOrderOfFirstUse)
{
    Mesh& mesh = NewQuad();             // skinned; colour red channel 0, 60, 120, 180
    const uint16_t triangle[3] = {2, 0, 1};
    mesh.SetIndices(triangle, 3, 0, kPrimitiveTriangles);
    BlendShapeData shapes;
    shapes.vertices.push_back(BlendShapeVertex{Vector3f(1, 0, 0), Vector3f::zero, Vector3f::zero, 0});
    shapes.vertices.push_back(BlendShapeVertex{Vector3f(2, 0, 0), Vector3f::zero, Vector3f::zero, 3});
    shapes.vertices.push_back(BlendShapeVertex{Vector3f(3, 0, 0), Vector3f::zero, Vector3f::zero, 3});
    // The first shape owns entries 0 and 1, the second entry 2. Losing vertex 3 takes one entry
    // from each, which tests both the shrinking of a range and the shift of the range after it.
    shapes.shapes.push_back(MeshBlendShape{0, 2, false, false});   // vertices 0 and 3
    shapes.shapes.push_back(MeshBlendShape{2, 1, false, false});   // vertex 3 only
    mesh.SwapBlendShapeData(shapes);

    OptimizeReorderVertexBuffer(mesh);
    EXPECT_EQ(3u, mesh.GetVertexCount());
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), Indices(mesh, 0));
    const std::vector<Vector3f> positions = Channel<Vector3f>(mesh, &Mesh::ExtractVertexArray);
    EXPECT_EQ(Vector3f(1, 1, 0), positions[0]) << "old vertex 2 first";
    EXPECT_EQ(Vector3f(0, 0, 0), positions[1]);
    std::vector<ColorRGBA32> colors(3);
    mesh.ExtractColorArray(colors.data());
    EXPECT_EQ(120, colors[0].r);
    ASSERT_EQ(3u, mesh.GetSkin().size());
    EXPECT_EQ(0, mesh.GetSkin()[0].boneIndex[0]) << "old vertex 2's bone";
    EXPECT_EQ(1, mesh.GetSkin()[2].boneIndex[0]) << "old vertex 1's bone";
    const BlendShapeData& after = mesh.GetBlendShapeData();
    ASSERT_EQ(1u, after.vertices.size());
    // The surviving entry referred to old vertex 0, which is now vertex 1.
    EXPECT_EQ(1u, after.vertices[0].index);
    EXPECT_EQ(1u, after.shapes[0].vertexCount);
    EXPECT_EQ(0u, after.shapes[1].vertexCount) << "a shape touching only vertex 3 is left empty";
    // The second shape's start moved from 2 to 1 when the first lost an entry, even though nothing
    // of its own remains.
    EXPECT_EQ(1u, after.shapes[1].firstVertex);
}

// The streams mesh has other positions and colours than the quad, so blue and x = 6 can only have
// come from it.
TEST_F(MeshCombinerTest, AVertexStreamsMeshSuppliesTheChannelsItHas)
{
    Mesh& quad = Quad();
    const ColorRGBA32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    const ColorRGBA32 blue[4] = {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    quad.SetColors(red, 4);
    Mesh& streams = Quad();
    const Vector3f moved[4] = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    streams.SetVertices(moved, 4);
    streams.SetColors(blue, 4);
    MeshCombineInstance input = Input(quad);
    input.vertexStreamsMesh = &streams;
    Mesh& combined = NewMesh();
    ASSERT_TRUE(CombineMeshes({input}, combined, true, true));
    std::vector<ColorRGBA32> colors(4);
    combined.ExtractColorArray(colors.data());
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255).GetPacked(), colors[1].GetPacked());
    EXPECT_EQ(Vector3f(6, 1, 0), Channel<Vector3f>(combined, &Mesh::ExtractVertexArray)[2]);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3}), Indices(combined, 0)) << "the triangles are the mesh's";
}

// Positions in stream 0 and colours in stream 1: both streams follow the new order.
TEST_F(MeshCombinerTest, ReorderingMovesEveryStream)
{
    Mesh& mesh = NewMesh();
    SharedMeshData& shared = mesh.GetWritableSharedData();
    // Mask 0x05 selects channels 0 and 2, and the layout puts bit 0 in the first stream and bit 2
    // in the second.
    shared.vertexData.Resize(3, 0x05, 0, VertexStreamsLayout{{0x01, 0x04, 0, 0}}, kDefaultChannelFormats);
    for (uint32_t v = 0; v < 3; ++v)
    {
        // Each vertex gets x = v and a red byte of 10 * (v + 1), so both streams identify it.
        // Writes step by the channel's own stride, since the two streams may differ in theirs.
        const float position[3] = {float(v), 0, 0};
        std::memcpy(shared.vertexData.GetChannelDataPtr(0) + v * shared.vertexData.GetChannelStride(0), position, 12);
        shared.vertexData.GetChannelDataPtr(2)[v * shared.vertexData.GetChannelStride(2)] = uint8_t(10 * (v + 1));
    }
    // The triangle {2, 1, 0} reverses the buffer: red 10, 20, 30 must read 30, 20, 10, and the
    // first position must have x = 2. If only one stream were moved, one of the two checks would
    // fail.
    const uint16_t triangle[3] = {2, 1, 0};
    ASSERT_TRUE(mesh.SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    OptimizeReorderVertexBuffer(mesh);
    // Colours must still sit in the second stream, or the check below would no longer test two
    // streams.
    ASSERT_EQ(1, mesh.GetVertexData().GetChannel(kShaderChannelColor).stream);
    std::vector<ColorRGBA32> colors(3);
    mesh.ExtractColorArray(colors.data());
    EXPECT_EQ((std::vector<int>{30, 20, 10}), (std::vector<int>{colors[0].r, colors[1].r, colors[2].r}));
    EXPECT_EQ(Vector3f(2, 0, 0), Channel<Vector3f>(mesh, &Mesh::ExtractVertexArray)[0]);
}
}
