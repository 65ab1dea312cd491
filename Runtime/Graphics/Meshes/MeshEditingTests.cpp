/*
 * Tests editing a mesh through its public calls: vertices, colours, other channels, indices,
 * sub-meshes, bone weights, bounds and raw vertex streams. Most tests start from the same unit
 * square, change one thing and read the result back through the matching getter or the raw
 * storage. Refused edits are checked from several sides where it matters: the return value, the
 * logged error, and the old data still being in place. The expected numbers depend on the square's
 * four corners and six indices, so changing that helper changes many tests.
 */
#include "Runtime/Graphics/TestFixtures/MeshTestFixture.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

#include <gtest/gtest.h>

namespace
{
class MeshEditingTest : public MeshTest
{
protected:
    void TearDown() override
    {
        // The graphics caps outlive a single test, so the flag is put back here. Otherwise the
        // swizzling test would leave later tests storing their colours in swapped order.
        GetGraphicsCaps().needsToSwizzleVertexColors = false;
        MeshTest::TearDown();
    }
    // A unit square in the xy plane: four vertices, two triangles.
    Mesh& NewSquare()
    {
        Mesh& mesh = NewMesh();
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        EXPECT_TRUE(mesh.SetVertices(positions, 4));
        // Both triangles wind counter-clockwise seen from +z, so their normals are (0, 0, 1),
        // which the normals test relies on. The six indices take 12 bytes in the index buffer, a
        // number the sub-mesh tests use.
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh.SetIndices(triangles, 6, 0, kPrimitiveTriangles));
        return mesh;
    }
    bool ErrorLogged(const char* text)
    {
        // A substring match, so a test may give just the telling part of a longer message.
        for (const std::string& error : Errors())
            if (error.find(text) != std::string::npos)
                return true;
        return false;
    }
};
}

TEST_F(MeshEditingTest, VertexCountIsLimitedTo65535)
{
    Mesh& mesh = NewMesh();
    std::vector<Vector3f> positions(65536, Vector3f(1, 2, 3));
    // 65535 is the largest count accepted and 65536 the first refused. The refused call leaves the
    // earlier vertices in place, which the last check shows.
    EXPECT_TRUE(mesh.SetVertices(positions.data(), 65535));
    EXPECT_EQ(65535u, mesh.GetVertexCount());
    EXPECT_FALSE(mesh.SetVertices(positions.data(), 65536));
    EXPECT_TRUE(ErrorLogged("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(65535u, mesh.GetVertexCount());
}

TEST_F(MeshEditingTest, VerticesReferencedByIndicesCannotBeDropped)
{
    Mesh& mesh = NewSquare();
    // The square's second triangle uses vertex 3, so with three vertices that index would point
    // past the end. The call is refused as a whole and the count stays 4.
    const Vector3f three[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    EXPECT_FALSE(mesh.SetVertices(three, 3));
    EXPECT_TRUE(ErrorLogged("Mesh.vertices is too small."));
    EXPECT_EQ(4u, mesh.GetVertexCount());
}

TEST_F(MeshEditingTest, BoundsFollowANewVertexCountOnly)
{
    Mesh& mesh = NewSquare();
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0), mesh.GetLocalAABB().GetCenter());
    // Same count as before, so the bounds are left alone: the centre stays at (0.5, 0.5, 0)
    // although the corners now reach 3. A caller who moves vertices this way has to recalculate
    // the bounds.
    const Vector3f moved[4] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}};
    mesh.SetVertices(moved, 4);
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0), mesh.GetLocalAABB().GetCenter());
    // A fifth vertex changes the count and so brings new bounds. The box runs from (0, 0, -2) to
    // (3, 3, 0), giving the centre (1.5, 1.5, -1) and, as half its size, the extent (1.5, 1.5, 1).
    const Vector3f five[5] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {0, 0, -2}};
    mesh.SetVertices(five, 5);
    EXPECT_EQ(Vector3f(1.5f, 1.5f, -1), mesh.GetLocalAABB().GetCenter());
    EXPECT_EQ(Vector3f(1.5f, 1.5f, 1), mesh.GetLocalAABB().GetExtent());
}

TEST_F(MeshEditingTest, GrownVerticesGetDefaultColours)
{
    Mesh& mesh = NewSquare();
    // All-zero colours differ from the default of opaque white in every component, so a kept
    // colour can't be mistaken for a filled-in one.
    const ColorRGBA32 black[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    mesh.SetColors(black, 4);
    const Vector3f five[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 2}};
    mesh.SetVertices(five, 5);
    ColorRGBA32 colors[5];
    // Entry 3 is an old vertex and keeps its zeros, while entry 4 is the added vertex and gets 255
    // in all components.
    mesh.ExtractColorArray(colors);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), colors[3]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), colors[4]);
}

TEST_F(MeshEditingTest, ChannelArraysMustMatchTheVertexCount)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*set)(Mesh&);
        ShaderChannel channel;
    };
    // Each setter passes three elements to a mesh of four vertices. The uv names count from one
    // and the set index from zero, so set 1 reports as uv2 and set 3 as uv4. The uv4 row also
    // covers the overload taking loose floats: 3 components for 3 vertices make 9. Colours appear
    // twice, for the byte and the float overload.
    const Case cases[] = {
        {"normals", [](Mesh& m) { const Vector3f n[3] = {}; m.SetNormals(n, 3); }, kShaderChannelNormal},
        {"tangents", [](Mesh& m) { const Vector4f t[3] = {}; m.SetTangents(t, 3); }, kShaderChannelTangent},
        {"uv2", [](Mesh& m) { const Vector2f uv[3] = {}; m.SetUv(1, uv, 3); }, kShaderChannelTexCoord1},
        {"uv4", [](Mesh& m) { const float uv[9] = {}; m.SetUv(3, uv, 3, 3); }, kShaderChannelTexCoord3},
        {"colors", [](Mesh& m) { const ColorRGBA32 c[3] = {}; m.SetColors(c, 3); }, kShaderChannelColor},
        {"colors", [](Mesh& m) { const ColorRGBAf c[3] = {}; m.SetColors(c, 3); }, kShaderChannelColor},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = NewSquare();
        c.set(mesh);
        EXPECT_TRUE(ErrorLogged(("Mesh." + std::string(c.name) +
                                 " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.").c_str())) << c.name;
        // The refused array must not leave an empty channel behind either.
        EXPECT_FALSE(mesh.HasChannel(c.channel)) << c.name;
    }
}

TEST_F(MeshEditingTest, ChannelsAreStoredAndRemoved)
{
    Mesh& mesh = NewSquare();
    const Vector3f normals[4] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    mesh.SetNormals(normals, 4);
    // Three components for each of four vertices; running values show up a wrong stride or a
    // swapped component.
    const float uvs[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    mesh.SetUv(2, uvs, 3, 4);
    Vector3f outNormals[4];
    mesh.ExtractNormalArray(outNormals);
    float outUvs[12];
    mesh.ExtractUvArray(2, outUvs, 3);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(normals[v], outNormals[v]);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(uvs[i], outUvs[i]);
    // The set is stored with the three components it was given, not cut down to two.
    EXPECT_EQ(3, mesh.GetVertexData().GetChannel(kShaderChannelTexCoord2).dimension);

    // A null array with a count of zero removes the channel. The texture coordinates must survive
    // the change of layout, and the vertex buffers must be marked for another upload.
    mesh.SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh.HasChannel(kShaderChannelNormal));
    EXPECT_TRUE(mesh.HasChannel(kShaderChannelTexCoord2));
    EXPECT_NE(0u, mesh.GetStateFlags() & Mesh::kVertexBuffersDirty);
}

TEST_F(MeshEditingTest, BadTextureCoordinateSetsAreIgnored)
{
    Mesh& mesh = NewSquare();
    // Twenty floats cover the larger request below, five components for four vertices.
    const float uvs[20] = {};
    // Set 4 lies past the last set, 3, and five components exceed the limit of four. Both calls
    // are dropped without an error, so only the position bit, 0x01, remains in the channel mask.
    mesh.SetUv(4, uvs, 2, 4);
    mesh.SetUv(0, uvs, 5, 4);
    EXPECT_EQ(0x01u, mesh.GetAvailableChannels());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MeshEditingTest, ColoursAreSwizzledForDevicesThatReadBgra)
{
    // Has to be set before SetColors, because the byte order is chosen when the colours are
    // stored.
    GetGraphicsCaps().needsToSwizzleVertexColors = true;
    Mesh& mesh = NewSquare();
    const ColorRGBA32 colors[4] = {{10, 20, 30, 40}, {1, 2, 3, 4}, {255, 0, 0, 255}, {0, 0, 255, 0}};
    mesh.SetColors(colors, 4);
    EXPECT_TRUE(mesh.GetVertexColorsSwizzled());
    // Reads the raw storage, where red and blue have changed places: (10, 20, 30, 40) is held as
    // 30, 20, 10, 40.
    const uint8_t* stored = mesh.GetVertexData().GetChannelDataPtr(kShaderChannelColor);
    EXPECT_EQ(30, stored[0]);
    EXPECT_EQ(10, stored[2]);
    ColorRGBA32 out[4];
    // Extraction swaps red and blue back, so callers see the order they passed in, whatever the
    // device reads.
    mesh.ExtractColorArray(out);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(colors[v], out[v]) << v;
    ColorRGBAf outFloat[4];
    // The float overload must undo the swap too: the third colour, (255, 0, 0, 255), comes out as
    // pure red and not blue.
    mesh.ExtractColorArray(outFloat);
    EXPECT_EQ(ColorRGBAf(1, 0, 0, 1), outFloat[2]);

    // Storing the colours again with the flag off clears the mesh's own swizzled mark, and the
    // first byte is red again.
    GetGraphicsCaps().needsToSwizzleVertexColors = false;
    mesh.SetColors(colors, 4);
    EXPECT_FALSE(mesh.GetVertexColorsSwizzled());
    EXPECT_EQ(10, mesh.GetVertexData().GetChannelDataPtr(kShaderChannelColor)[0]);
}

TEST_F(MeshEditingTest, IndicesAreCheckedBeforeTheyAreStored)
{
    struct Case
    {
        GfxPrimitiveType topology;
        std::vector<uint32_t> indices;
        const char* error;     // null: accepted
    };
    // Seven indices fail as triangles, since 7 is not a multiple of 3, yet the same seven are
    // accepted as lines. With four vertices the highest usable index is 3, so 4 is the first one
    // out of bounds.
    const Case cases[] = {
        {kPrimitiveTriangles, {0, 1, 2, 0, 2, 3, 1}, "The number of supplied triangle indices must be a multiple of 3."},
        {kPrimitiveLines, {0, 1, 2, 0, 2, 3, 1}, nullptr},
        {kPrimitiveTriangles, {0, 1, 4}, "Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 4"},
        {kPrimitiveQuads, {0, 1, 2, 3}, nullptr},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = NewSquare();
        const bool accepted = mesh.SetIndices(c.indices.data(), c.indices.size(), 0, c.topology);
        EXPECT_EQ(c.error == nullptr, accepted);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(ErrorLogged(c.error)) << c.error;
            // The square's own six indices are still there, so a refused call has stored nothing.
            EXPECT_EQ(6u, mesh.GetSubMeshes()[0].indexCount);
        }
        else
        {
            std::vector<uint32_t> stored;
            mesh.GetIndices(stored, 0);
            EXPECT_EQ(c.indices, stored);
        }
    }
    Mesh& mesh = NewSquare();
    const uint32_t one[3] = {0, 1, 2};
    // The square has only sub-mesh 0, and setting indices does not add a sub-mesh.
    EXPECT_FALSE(mesh.SetIndices(one, 3, 1, kPrimitiveTriangles));
    EXPECT_TRUE(ErrorLogged("Failed setting triangles. Submesh index is out of bounds."));
    // The cast picks the 32-bit overload; a bare nullptr would fit the 16-bit one equally well and
    // not compile.
    EXPECT_FALSE(mesh.SetIndices(static_cast<const uint32_t*>(nullptr), 3, 0, kPrimitiveTriangles));
    EXPECT_TRUE(ErrorLogged("failed setting triangles. triangles is NULL"));
}

TEST_F(MeshEditingTest, SubMeshRangesMoveWhenAnEarlierOneChanges)
{
    Mesh& mesh = NewSquare();
    mesh.SetSubMeshCount(2, false);
    // The later sub-mesh is filled first, while sub-mesh 0 still holds the square's 12 bytes, so
    // its indices start at byte 12.
    const uint16_t second[3] = {3, 2, 1};
    ASSERT_TRUE(mesh.SetIndices(second, 3, 1, kPrimitiveTriangles));
    const uint16_t first[3] = {0, 1, 3};
    ASSERT_TRUE(mesh.SetIndices(first, 3, 0, kPrimitiveTriangles));
    // Sub-mesh 0 shrank from six indices to three, 12 bytes to 6, so sub-mesh 1 moved down to byte
    // 6. Two ranges of 6 bytes make the 12 in the buffer, and the moved indices must still read 3,
    // 2, 1.
    EXPECT_EQ(6u, mesh.GetSubMeshes()[1].firstByte);
    EXPECT_EQ(12u, mesh.GetIndexBuffer().size());
    std::vector<uint32_t> indices;
    mesh.GetIndices(indices, 1);
    EXPECT_EQ((std::vector<uint32_t>{3, 2, 1}), indices);
    // A vertex range spans the lowest to the highest index used. Indices 0, 1, 3 give four
    // vertices from 0, counting the unused vertex 2; indices 3, 2, 1 give three from 1.
    EXPECT_EQ(0u, mesh.GetSubMeshes()[0].firstVertex);
    EXPECT_EQ(4u, mesh.GetSubMeshes()[0].vertexCount);
    EXPECT_EQ(1u, mesh.GetSubMeshes()[1].firstVertex);
    EXPECT_EQ(3u, mesh.GetSubMeshes()[1].vertexCount);
}

TEST_F(MeshEditingTest, SubMeshCountGrowsAtTheEndAndZeroEmptiesAll)
{
    Mesh& mesh = NewSquare();
    mesh.SetSubMeshCount(3, true);
    ASSERT_EQ(3u, mesh.GetSubMeshCount());
    // New sub-meshes are empty and start where the index data ends, after the square's six
    // two-byte indices, so the buffer does not grow.
    EXPECT_EQ(12u, mesh.GetSubMeshes()[2].firstByte);
    EXPECT_EQ(0u, mesh.GetSubMeshes()[2].indexCount);
    EXPECT_EQ(12u, mesh.GetIndexBuffer().size());
    mesh.SetSubMeshCount(0, false);
    EXPECT_EQ(0u, mesh.GetSubMeshCount());
    EXPECT_TRUE(mesh.GetIndexBuffer().empty());
}

TEST_F(MeshEditingTest, TrianglesComeFromEveryTopology)
{
    Mesh& mesh = NewSquare();
    mesh.SetSubMeshCount(4, false);
    const uint16_t quad[4] = {0, 1, 2, 3};
    mesh.SetIndices(quad, 4, 1, kPrimitiveQuads);
    // The repeated 2 makes two of the strip's three triangles degenerate: (0, 1, 2) is real, while
    // (1, 2, 2) and (2, 2, 3) have no area.
    const uint16_t strip[5] = {0, 1, 2, 2, 3};
    mesh.SetIndices(strip, 5, 2, kPrimitiveTriangleStrip);
    const uint16_t lines[2] = {0, 1};
    mesh.SetIndices(lines, 2, 3, kPrimitiveLines);

    std::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    // In sub-mesh order: two triangles from the square, two from splitting the quad, one from the
    // strip with its degenerate ones dropped. The line sub-mesh adds nothing and logs an error,
    // but the others are still returned.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3, 0, 1, 2}), triangles);
    EXPECT_TRUE(ErrorLogged("Failed getting triangles. Submesh topology is lines or points."));
    EXPECT_FALSE(mesh.GetTriangles(triangles, 4));
    EXPECT_TRUE(ErrorLogged("Failed getting triangles. Submesh index is out of bounds."));

    uint32_t triangle[3];
    // Triangles are numbered from zero across the sub-meshes, so 4 is the strip's only real one
    // and 5 is past the end.
    EXPECT_TRUE(mesh.ExtractTriangle(4, triangle));
    EXPECT_EQ(0u, triangle[0]);
    EXPECT_EQ(1u, triangle[1]);
    EXPECT_EQ(2u, triangle[2]);
    EXPECT_FALSE(mesh.ExtractTriangle(5, triangle));
    // 2 triangles + 2 from the quad + 3 strip primitives + 1 line; the strip has 1 real triangle
    EXPECT_EQ(8u, mesh.GetPrimitiveCount());
    // Smaller than the five triangles returned by GetTriangles above, so this count can't be used
    // to size that list.
    EXPECT_EQ(3u, mesh.CalculateTriangleCount());
    // One bit for each topology in use; four different ones fill the low four bits.
    EXPECT_EQ(0x0Fu, mesh.GetTopologyMask());
}

TEST_F(MeshEditingTest, ClearKeepsTheLayoutOnlyWhenAsked)
{
    Mesh& kept = NewSquare();
    const Vector3f normals[4] = {};
    kept.SetNormals(normals, 4);
    kept.Clear(true);
    EXPECT_EQ(0u, kept.GetVertexCount());
    // The position and normal bits stay set although no vertices are left. One empty sub-mesh
    // stays as well.
    EXPECT_EQ(0x03u, kept.GetAvailableChannels());
    EXPECT_EQ(1u, kept.GetSubMeshCount());
    EXPECT_TRUE(kept.GetIndexBuffer().empty());

    Mesh& dropped = NewSquare();
    dropped.Clear(false);
    EXPECT_EQ(0u, dropped.GetAvailableChannels());
    EXPECT_EQ(0u, dropped.GetVertexCount());
}

TEST_F(MeshEditingTest, BoneWeightsNeedOneInfluencePerVertex)
{
    Mesh& mesh = NewSquare();
    const BoneInfluence influences[4] = {};
    // Three influences for four vertices are refused, and the skin stays empty rather than partly
    // filled.
    EXPECT_FALSE(mesh.SetBoneWeights(influences, 3));
    EXPECT_TRUE(ErrorLogged("Mesh.boneWeights is out of bounds."));
    EXPECT_TRUE(mesh.GetSkin().empty());
    EXPECT_TRUE(mesh.SetBoneWeights(influences, 4));
    EXPECT_EQ(4u, mesh.GetSkin().size());
    // Null with a count of zero is the way to remove the skin, so it succeeds despite not matching
    // the vertex count.
    EXPECT_TRUE(mesh.SetBoneWeights(nullptr, 0));
    EXPECT_TRUE(mesh.GetSkin().empty());
}

TEST_F(MeshEditingTest, NormalsAreRecalculatedFromTheTriangles)
{
    Mesh& mesh = NewSquare();
    // Both triangles have the cross product (0, 0, 1). Vertices 0 and 2 belong to both and sum to
    // (0, 0, 2), which normalising brings back to (0, 0, 1).
    mesh.RecalculateNormals();
    Vector3f normals[4];
    mesh.ExtractNormalArray(normals);
    for (const Vector3f& n : normals)
        EXPECT_EQ(Vector3f(0, 0, 1), n);
}

TEST_F(MeshEditingTest, TransformedCopiesHaveUnitNormalsAndTheirOwnBounds)
{
    Mesh& source = NewSquare();
    // The square starts without normals. An absent channel is extracted as zeros, so the unit
    // length check below needs these.
    source.RecalculateNormals();
    Mesh& copy = NewMesh();
    Matrix4x4f scale;
    // Stretching x by 2 moves the corner (1, 1, 0) to (2, 1, 0). The box becomes 2 by 1, with
    // centre and extent both (1, 0.5, 0), while the source keeps its own.
    scale.SetScale(Vector3f(2, 1, 1));
    copy.CopyTransformed(source, scale);

    Vector3f positions[4], normals[4];
    copy.ExtractVertexArray(positions);
    copy.ExtractNormalArray(normals);
    EXPECT_EQ(Vector3f(2, 1, 0), positions[2]);
    for (const Vector3f& n : normals)
        EXPECT_FLOAT_EQ(1.0f, Magnitude(n));
    EXPECT_EQ(Vector3f(1, 0.5f, 0), copy.GetLocalAABB().GetCenter());
    EXPECT_EQ(Vector3f(1, 0.5f, 0), copy.GetLocalAABB().GetExtent());
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0), source.GetLocalAABB().GetCenter());
    std::vector<uint32_t> triangles;
    copy.GetTriangles(triangles);
    EXPECT_EQ(6u, triangles.size());
}

TEST_F(MeshEditingTest, MeshBoundsIncludeBlendShapesAndSubMeshBoundsDoNot)
{
    Mesh& mesh = NewSquare();
    BlendShapeData shapes;
    // Moves vertex 2, the corner (1, 1, 0), up by 10, so the shape reaches y = 11.
    shapes.vertices.push_back(BlendShapeVertex{{0, 10, 0}, {0, 0, 0}, {0, 0, 0}, 2});
    shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
    shapes.fullWeights.push_back(100);
    mesh.SwapBlendShapeData(shapes);
    // The mesh box takes in the moved corner, 1 + 10 = 11. The sub-mesh box is built from the
    // indexed base positions alone and stops at 1.
    mesh.RecalculateBounds();
    EXPECT_EQ(11.0f, mesh.GetLocalAABB().GetMax().y);
    EXPECT_EQ(1.0f, mesh.GetSubMeshes()[0].localAABB.GetMax().y);
}

TEST_F(MeshEditingTest, UsersAreListedOnce)
{
    Mesh& mesh = NewMesh();
    Mesh& other = NewMesh();
    Mesh& user = NewMesh();
    // A node sits in one list at a time, so adding it to the second mesh takes it out of the
    // first. The user can be any object; a mesh is simply at hand.
    ListNode<Object> node(&user);
    mesh.AddObjectUser(node);
    other.AddObjectUser(node);
    EXPECT_FALSE(mesh.HasObjectUser(&user));
    EXPECT_TRUE(other.HasObjectUser(&user));
    // The node is a local variable, so it is unlinked before the test ends.
    node.RemoveFromList();
}

TEST_F(MeshEditingTest, RawStreamsAreWrittenAndReadByTheirStride)
{
    Mesh& mesh = NewSquare();
    const Vector3f moved[2] = {{5, 5, 5}, {6, 6, 6}};
    // Writes two elements from vertex 2 on, so vertices 2 and 3 change and vertex 1 keeps (1, 0,
    // 0).
    EXPECT_TRUE(mesh.SetVertexData(moved, sizeof(Vector3f), 2, 2, 0));
    Vector3f read[4];
    EXPECT_TRUE(mesh.GetVertexData(read, sizeof(Vector3f), 4, 0));
    EXPECT_EQ(Vector3f(1, 0, 0), read[1]);
    EXPECT_EQ(Vector3f(5, 5, 5), read[2]);
    EXPECT_EQ(Vector3f(6, 6, 6), read[3]);

    struct Case
    {
        size_t elementSize, count, offset;
        int stream;
        const char* error;
    };
    // Each row breaks one rule for a mesh of four vertices with a 12-byte stride. Offset 5 lies
    // past the end even with nothing to write, and three elements from offset 2 would end at 5.
    const Case cases[] = {
        {12, 1, 0, 4, "Invalid stream index in SetVertexData"},
        {16, 1, 0, 0, "Array in SetVertexData() has wrong element size. Got 16 but expected 12."},
        {12, 0, 5, 0, "Invalid destOffset in SetVertexDataRange()"},
        {12, 3, 2, 0, "Invalid count in SetVertexDataRange()"},
    };
    const uint8_t bytes[64] = {};
    for (const Case& c : cases)
    {
        EXPECT_FALSE(mesh.SetVertexData(bytes, c.elementSize, c.count, c.offset, c.stream)) << c.error;
        EXPECT_TRUE(ErrorLogged(c.error)) << c.error;
    }
    // Reading takes the whole stream, so room for three of four vertices is refused.
    EXPECT_FALSE(mesh.GetVertexData(read, sizeof(Vector3f), 3, 0));
    EXPECT_TRUE(ErrorLogged("Array in GetVertexData() has wrong size. Got 3 but expected 4."));
    // The refused writes carried zero bytes, so finding (6, 6, 6) still at vertex 3 shows that
    // none was carried out in part.
    mesh.GetVertexData(read, sizeof(Vector3f), 4, 0);
    EXPECT_EQ(Vector3f(6, 6, 6), read[3]);
}
