/*
 * Checks mesh particles end to end: a test builds a small mesh and hand-placed particles, lets
 * BuildAndDraw run the renderer, and reads the recorded draws back as raw bytes. The expected
 * offsets therefore pin the written vertex layout as well as the values. Two tests look at the
 * renderer's mesh slots instead, which decide what reaches the draw. Every test runs once for each
 * parameter value at the end.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleDrawTestSupport.h"

#include <cmath>

namespace
{
// The mesh helper sets no vertex colours, which the test of the exact particle colour depends on;
// a test that wants tinting adds them itself.
class ParticleMeshTest : public ParticleDrawTest
{
protected:
    // One triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) with normals +z and uv (0, 0), (1, 0), (0, 1).
    Mesh& NewTriangle()
    {
        Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        EXPECT_TRUE(mesh.SetVertices(positions, 3));
        const Vector2f uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
        mesh.SetUv(0, uvs, 3);
        return mesh;
    }
    ParticleSystemRenderer& MakeMeshRenderer(const std::vector<HandParticle>& particles, Mesh& mesh)
    {
        ParticleSystemRenderer& renderer = MakeRenderer(particles);
        renderer.SetRenderMode(kRenderModeMesh);
        renderer.SetMesh(0, PPtr<Mesh>(&mesh));
        // Comes after the render mode and the mesh are set, as the tests read the slots or draw
        // right afterwards.
        renderer.UpdateMeshes();
        return renderer;
    }
    // Reads one field of one vertex, counted from the draw's first vertex. With a stride of 36 and
    // base vertex 0, the colour of vertex 1 (offset 24) lies at byte 60. A position beyond the
    // recorded bytes gives a value-initialised T instead of a read past the buffer.
    template<class T>
    static T At(const StorageGfxDevice::Draw& draw, uint32_t vertex, uint32_t offset)
    {
        T value{};
        const size_t at = size_t(draw.ranges[0].baseVertex + vertex) * draw.streams[0].stride + offset;
        if (at + sizeof(T) <= draw.vertexBytes.size())
            std::memcpy(&value, draw.vertexBytes.data() + at, sizeof(T));
        return value;
    }
};

TEST_P(ParticleMeshTest, EachParticleCopiesItsMeshPlacedSizedAndTinted)
{
    Mesh& mesh = NewTriangle();
    // At size 2 and position (1, 2, 5) the mesh corner (1, 0, 0) lands on (1 + 2, 2, 5) = (3, 2,
    // 5), and (0, 1, 0) on (1, 4, 5).
    ParticleSystemRenderer& renderer = MakeMeshRenderer({{Vector3f(1, 2, 5), 2.0f, ColorRGBA32(255, 128, 0, 255)}}, mesh);
    const std::vector<StorageGfxDevice::Draw> draws = BuildAndDraw({&renderer});
    ASSERT_EQ(draws.size(), 1u);
    // position, normal, colour, uv: 12 + 12 + 4 + 8 bytes
    EXPECT_EQ(draws[0].streams[0].stride, 36u);
    EXPECT_EQ(draws[0].ranges[0].vertexCount, 3u);
    EXPECT_EQ(DrawnIndices(draws[0]), (std::vector<uint16_t>{0, 1, 2}));
    const Vector3f positions[3] = {{1, 2, 5}, {3, 2, 5}, {1, 4, 5}};
    const float uvs[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (uint32_t j = 0; j < 3; ++j)
    {
        ExpectNear(At<Vector3f>(draws[0], j, 0), positions[j]);
        // Still of length 1 although the particle has size 2: the normals go through the matrix
        // without the size.
        ExpectNear(At<Vector3f>(draws[0], j, 12), Vector3f(0, 0, 1));
        const ColorRGBA32 color = At<ColorRGBA32>(draws[0], j, 24);
        // no mesh colours: the particle's exactly
        EXPECT_EQ(color.r, 255);
        EXPECT_EQ(color.g, 128);
        EXPECT_EQ(color.b, 0);
        EXPECT_EQ(color.a, 255);
        // The texture coordinates follow the 4 colour bytes at 24, so u is at 28 and v at 32.
        EXPECT_EQ(At<float>(draws[0], j, 28), uvs[j][0]);
        EXPECT_EQ(At<float>(draws[0], j, 32), uvs[j][1]);
    }
    // drawn with the simulation's matrix: the identity for a world-space system
    ASSERT_FALSE(m_Device.worlds.empty());
    EXPECT_EQ(std::memcmp(m_Device.worlds.back().m_Data, Matrix4x4f::identity.m_Data, sizeof(Matrix4x4f)), 0);
}

TEST_P(ParticleMeshTest, MeshColoursTintTheParticleColour)
{
    Mesh& mesh = NewTriangle();
    // 127 is chosen because the tint adds 1 to it, which makes the factor exactly one half; the
    // alpha of 255 has to leave the particle's alpha as it is.
    const ColorRGBA32 grey[3] = {{127, 127, 127, 255}, {127, 127, 127, 255}, {127, 127, 127, 255}};
    mesh.SetColors(grey, 3);
    ParticleSystemRenderer& renderer = MakeMeshRenderer({{Vector3f(0, 0, 5), 1.0f, ColorRGBA32(255, 128, 0, 255)}}, mesh);
    const std::vector<StorageGfxDevice::Draw> draws = BuildAndDraw({&renderer});
    ASSERT_EQ(draws.size(), 1u);
    // (127 + 1) x 255 / 256 = 127, (127 + 1) x 128 / 256 = 64
    const ColorRGBA32 color = At<ColorRGBA32>(draws[0], 1, 24);
    EXPECT_EQ(color.r, 127);
    EXPECT_EQ(color.g, 64);
    EXPECT_EQ(color.b, 0);
    EXPECT_EQ(color.a, 255);
}

TEST_P(ParticleMeshTest, RotationAboutTheAxisAndThePivotInUnitsOfSize)
{
    // second is where the mesh's vertex 1, at (1, 0, 0), ends up relative to the particle's
    // position.
    struct Case { float rotation; Vector3f pivot; Vector3f second; };
    const Case cases[] = {
        // a quarter turn about +z takes the mesh's (1, 0, 0) to (0, 2, 0) at size 2
        {1.5707964f, Vector3f(0, 0, 0), Vector3f(0, 2, 0)},
        // a pivot of one size along x moves the mesh by 2 units (the size acts once)
        {0.0f, Vector3f(1, 0, 0), Vector3f(4, 0, 0)},
        // the pivot's z runs along the mesh's -y
        {0.0f, Vector3f(0, 0, 0.5f), Vector3f(2, -1, 0)},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = NewTriangle();
        HandParticle particle{Vector3f(0, 0, 5), 2.0f};
        particle.rotation = c.rotation;
        ParticleSystemRenderer& renderer = MakeMeshRenderer({particle}, mesh);
        renderer.SetPivot(c.pivot);
        ParticleArrays& particles = renderer.GetParticleSystem()->GetParticles();
        particles.SetUsesAxisOfRotation();
        // An axis of length 3 shows that it is normalised before use. If the axis were ignored in
        // favour of the default +y, the quarter turn would take the vertex to (0, 0, -2) instead
        // of (0, 2, 0).
        particles.axisOfRotation[0] = Vector3f(0, 0, 3);
        const std::vector<StorageGfxDevice::Draw> draws = BuildAndDraw({&renderer});
        ASSERT_EQ(draws.size(), 1u);
        // For the third case: (1, 0, 0) plus the pivot (0, -0.5, 0) is (1, -0.5, 0), and size 2
        // makes it (2, -1, 0).
        ExpectNear(At<Vector3f>(draws[0], 1, 0), Vector3f(0, 0, 5) + c.second);
    }
}

TEST_P(ParticleMeshTest, TwentySixCopiesOfATenThousandVertexMeshDrawTwentyFourInEightChunks)
{
    Mesh& mesh = NewMeshWithSubMeshes(10000, kPrimitiveTriangles, {{0, 1, 2}});
    // Eight chunks of three copies hold 24 particles. The 25th would need a ninth chunk, so it and
    // the 26th are dropped with a single warning.
    ParticleSystemRenderer& renderer = MakeMeshRenderer(std::vector<HandParticle>(26, {Vector3f(0, 0, 5)}), mesh);
    const std::vector<StorageGfxDevice::Draw> draws = BuildAndDraw({&renderer});
    EXPECT_EQ(ConsoleLinesContaining("Mesh particle system has too many vertices - some particles will be ignored"), 1u);
    ASSERT_EQ(draws.size(), 8u);
    for (uint32_t c = 0; c < 8; ++c)
    {
        SCOPED_TRACE(c);
        // three copies a chunk: the fourth would make 40000 vertices
        EXPECT_EQ(draws[c].ranges[0].vertexCount, 30000u);
        // The chunks share one vertex buffer without gaps: the third one starts at vertex 60000,
        // and base vertices bring the 16-bit indices there.
        EXPECT_EQ(draws[c].ranges[0].baseVertex, 30000u * c);
        // Each copy brings the mesh's single triangle, so three copies make 9 indices however many
        // vertices the mesh has.
        EXPECT_EQ(draws[c].ranges[0].indexCount, 9u);
        // indices count from the chunk's first vertex
        EXPECT_EQ(DrawnIndices(draws[c]), (std::vector<uint16_t>{0, 1, 2, 10000, 10001, 10002, 20000, 20001, 20002}));
    }
}

TEST_P(ParticleMeshTest, OnlyMeshesOfOneTriangleSubMeshFromTheFirstSlotOnAreUsed)
{
    Mesh& first = NewTriangle();
    Mesh& twoSubMeshes = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}, {2, 1, 0}});
    Mesh& strip = NewMeshWithSubMeshes(4, kPrimitiveTriangleStrip, {{0, 1, 2, 3}});
    // No particles are needed, since this test reads only the slots.
    ParticleSystemRenderer& renderer = MakeRenderer({});
    renderer.SetMesh(0, PPtr<Mesh>(&first));
    renderer.SetMesh(1, PPtr<Mesh>(&twoSubMeshes));
    renderer.SetMesh(2, PPtr<Mesh>(&strip));
    renderer.UpdateMeshes();
    // slot 1 is unusable, so slot 2 is not reached
    const ParticleMeshSlots slots = renderer.GetMeshSlots();
    ASSERT_EQ(slots.count, 1);
    EXPECT_EQ(slots.meshes[0], &first);
    // a strip 0 1 2 3 becomes the triangles (0 1 2) and (2 1 3)
    renderer.SetMesh(0, PPtr<Mesh>(&strip));
    // Slot 1 still holds the mesh with two submeshes, so the count stays at 1 after the change of
    // slot 0.
    renderer.UpdateMeshes();
    const ParticleMeshSlots stripSlots = renderer.GetMeshSlots();
    ASSERT_EQ(stripSlots.count, 1);
    ASSERT_EQ(stripSlots.indexCounts[0], 6u);
    // The second triangle swaps its first two vertices because every other triangle of a strip
    // winds the opposite way; the swap keeps both facing the same side.
    EXPECT_EQ(std::vector<uint16_t>(stripSlots.indices[0], stripSlots.indices[0] + 6), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
}

TEST_P(ParticleMeshTest, ADeletedMeshLeavesItsSlotAndNothingIsDrawn)
{
    Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    ParticleSystemRenderer& renderer = MakeMeshRenderer({{Vector3f(0, 0, 5)}}, mesh);
    ASSERT_EQ(renderer.GetMeshSlots().count, 1);
    // The mesh object itself stays alive here. The notice alone has to empty the slot, with no
    // further call to UpdateMeshes.
    mesh.NotifyObjectUsers(kDidDeleteMesh);
    EXPECT_EQ(renderer.GetMeshSlots().count, 0);
    EXPECT_TRUE(BuildAndDraw({&renderer}).empty());
}

TEST_P(ParticleMeshTest, HalfFloatPositionsAreConvertedNotReadAsFloats)
{
    Mesh& mesh = NewTriangle();
    ChannelFormatDimension formats[kShaderChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    // Four halves take 8 bytes where three floats take 12, so reading them as floats would give
    // wrong numbers and run into the next data.
    formats[kShaderChannelVertex] = {kChannelFormatFloat16, 4};
    mesh.ResizeVertices(3, mesh.GetAvailableChannels(), 1u << kShaderChannelVertex, formats);
    VertexData& vertices = mesh.GetWritableSharedData().vertexData;
    // halves of (0.5, 0.25, 2, 1) for each vertex
    const uint16_t halves[4] = {0x3800, 0x3400, 0x4000, 0x3C00};
    // Steps by the channel's stride and not by 8, as the vertex may hold other channels in
    // between.
    for (uint32_t j = 0; j < 3; ++j)
        std::memcpy(vertices.GetChannelDataPtr(kShaderChannelVertex) + j * vertices.GetChannelStride(kShaderChannelVertex), halves, 8);
    ParticleSystemRenderer& renderer = MakeMeshRenderer({{Vector3f(0, 0, 5), 2.0f}}, mesh);
    const std::vector<StorageGfxDevice::Draw> draws = BuildAndDraw({&renderer});
    ASSERT_EQ(draws.size(), 1u);
    // (0.5, 0.25, 2) times size 2 is (1, 0.5, 4), and the particle's z of 5 makes it (1, 0.5, 9).
    // Taking the last vertex also tests the stride; the fourth half is not used.
    ExpectNear(At<Vector3f>(draws[0], 2, 0), Vector3f(1.0f, 0.5f, 9.0f));
}

// Each value is a separate run of the whole suite, so the results have to be the same for 0 and
// for 2.
INSTANTIATE_TEST_SUITE_P(Workers, ParticleMeshTest, testing::Values(0u, 2u));
}
