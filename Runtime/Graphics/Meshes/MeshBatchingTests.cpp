/*
 * Each test builds small meshes, draws them through the batching entry points and compares what
 * the recording device kept (draws with their ranges and bytes, world matrices, frame counters)
 * with values worked out by hand. The fixture supplies the device, the pass's channels and the
 * mesh builders, and Instance and Render turn meshes into a run. The device's records pile up from
 * one Render to the next, so a test that renders several cases clears them in between. Two tests
 * call the mask and limit functions directly and draw nothing.
 */
#include "Runtime/Graphics/Meshes/MeshBatching.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"
#include "Runtime/Math/Color.h"

#include <gtest/gtest.h>

namespace
{
TEST(WidenDynamicBatchChannels, FillsTheHolesBetweenColourAndTextureCoordinates)
{
    // Channel masks have position in bit 0, normal in bit 1, colour in bit 2, texture coordinates
    // 0 to 3 in bits 3 to 6 and the tangent in bit 7. So 0x29 is bits 0, 3 and 5, and filling bit
    // 4 gives 0x39. Bits outside 2 to 6 neither cause filling nor get filled.
    const struct
    {
        uint32_t read;
        uint32_t widened;
    } cases[] = {
        {0x03, 0x03},           // position and normal only
        {0x29, 0x39},           // texture coordinates 0 and 2 carry 1 too
        {0x45, 0x7D},           // colour and texture coordinate 3: everything between
        {0x91, 0x91},           // one texture coordinate, the tangent stays itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.widened, WidenDynamicBatchChannels(c.read)) << std::hex << c.read;
}

class MeshBatchingTest : public DrawTest
{
protected:
    // The transform type is stored as given and not derived from the matrix, which is a plain
    // translation along x: a "mirrored" entry here is mirrored by its type alone. The entry keeps
    // a pointer to the mesh, so the mesh must outlive the Render call.
    BatchInstance Instance(Mesh& mesh, float x, int transformType = 0, int subMesh = 0, int staticKey = 0)
    {
        BatchInstance instance;
        instance.worldMatrix.SetTranslate(Vector3f(x, 0, 0));
        instance.mesh = &mesh;
        instance.subMeshIndex = subMesh;
        instance.transformType = transformType;
        instance.staticBatchKey = staticKey;
        return instance;
    }
    // The data only points into the vector, which is enough because the draw finishes within this
    // call. The pass's channels come from m_Channels, so a test that needs other channels must
    // change them before rendering.
    void Render(const std::vector<BatchInstance>& instances, bool allowDynamic = true)
    {
        RenderMultipleMeshData data;
        data.instances = instances.data();
        data.count = static_cast<int>(instances.size());
        data.allowDynamicBatching = allowDynamic;
        RenderMultipleMeshes(data, m_Channels);
    }
};

TEST_F(MeshBatchingTest, VertexAndAttributeLimitsDecideDynamicBatching)
{
    Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    // The limits are inclusive and work on the count passed in, not on the mesh's own three
    // vertices. Three channels at 300 vertices make exactly 900 attributes and pass; four channels
    // at 226 make 904 and fail, while 225 make 900 and pass. With one channel the 300-vertex limit
    // is the one that counts.
    const struct
    {
        uint32_t channels;
        int vertices;
        bool batched;
    } cases[] = {
        {0x07, 300, true}, {0x07, 301, false}, {0x0F, 226, false}, {0x0F, 225, true}, {0x01, 300, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.batched, CanDynamicBatch(c.channels, c.vertices, mesh)) << c.vertices << " x " << c.channels;
    EXPECT_FALSE(CanDynamicBatch(0x01, 3, NewMesh())) << "a mesh without vertex data";
}

TEST_F(MeshBatchingTest, SmallMeshesDrawAsOneTransformedBatch)
{
    Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    m_Device.BeginFrameStats();
    Render({Instance(mesh, 10), Instance(mesh, 20), Instance(mesh, 30)});

    ASSERT_EQ(1u, m_Device.draws.size());
    const StorageGfxDevice::Draw& draw = m_Device.draws[0];
    // Each mesh's indices 0, 1, 2 are shifted by the vertices already in the batch: by 0, 3 and 6.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}), DrawnIndices(draw));
    EXPECT_EQ(12u, draw.streams[0].stride) << "the batch carries the positions the pass reads";
    // A vertex's own x equals its index, so the second mesh, moved by 20, gives 20, 21, 22.
    const float expectedX[9] = {10, 11, 12, 20, 21, 22, 30, 31, 32};
    for (int v = 0; v < 9; ++v)
        EXPECT_EQ(expectedX[v], DrawnFloat(draw, v, 0)) << v;
    // The vertices are already in world space, so the batch must draw under the identity; an
    // entry's own matrix would move them a second time.
    ASSERT_EQ(1u, m_Device.worlds.size());
    EXPECT_TRUE(m_Device.worlds[0].IsIdentity(0.0f));
    const GfxDeviceStats& stats = m_Device.GetFrameStats();
    EXPECT_EQ(1, stats.dynamicBatches);
    EXPECT_EQ(3, stats.dynamicBatchedDrawCalls);
    EXPECT_EQ(9, stats.dynamicBatchedVertices);
}

TEST_F(MeshBatchingTest, RunsSplitAtMirroredEntriesAndLoneEntriesDrawByThemselves)
{
    Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    const int mirrored = 4;
    const struct
    {
        const char* name;
        std::vector<int> types;
        bool allowDynamic;
        // Vertex counts tell batches from lone draws: 6 is two meshes joined, 3 is one. In {0,
        // mirrored, 0} the two plain entries are not neighbours, and since only consecutive
        // entries are joined, all three draw alone.
        std::vector<size_t> rangesVertices;     // each draw's vertex count, in order
    } cases[] = {
        {"one entry is never batched", {0}, true, {3}},
        {"a mirrored entry ends the run", {0, 0, mirrored}, true, {6, 3}},
        {"a mirrored entry between leaves two lone entries", {0, mirrored, 0}, true, {3, 3, 3}},
        {"without dynamic batching every entry draws alone", {0, 0}, false, {3, 3}},
    };
    for (const auto& c : cases)
    {
        m_Device.draws.clear();
        // Cleared for each case, so the check after the loop sees only the types of the last one,
        // the two lone draws.
        m_Device.types.clear();
        std::vector<BatchInstance> instances;
        for (size_t i = 0; i < c.types.size(); ++i)
            instances.push_back(Instance(mesh, float(i), c.types[i]));
        Render(instances, c.allowDynamic);
        std::vector<size_t> drawn;
        for (const StorageGfxDevice::Draw& draw : m_Device.draws)
            drawn.push_back(draw.ranges[0].vertexCount);
        EXPECT_EQ(c.rangesVertices, drawn) << c.name;
    }
    // the lone draws keep their own transform type, a batch draws under type 0
    EXPECT_EQ((std::vector<int>{0, 0}), m_Device.types);
}

TEST_F(MeshBatchingTest, StripsAndQuadsBatchIntoJoinedStripsAndTriangles)
{
    Mesh& strip = NewMeshWithSubMeshes(5, kPrimitiveTriangleStrip, {{0, 1, 2, 3, 4}});
    m_Device.BeginFrameStats();
    Render({Instance(strip, 0), Instance(strip, 100)});
    ASSERT_EQ(1u, m_Device.draws.size());
    // Strips are joined by repeating indices, which makes triangles without area. The first strip
    // has five indices, so its last is repeated once to make the length even, then 4 and 5 are
    // repeated as the link. The second strip thus starts at position 8, an even one, which keeps
    // its winding; at an odd position its triangles would face the other way. Its own odd length
    // is padded by the final 9.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 4, 4, 5, 5, 6, 7, 8, 9, 9}), DrawnIndices(m_Device.draws[0]));

    Mesh& quads = NewMeshWithSubMeshes(8, kPrimitiveQuads, {{0, 1, 2, 3, 4, 5, 6, 7}});
    m_Device.draws.clear();
    // The strip batch has already been counted, so the counters start over before the quads are
    // measured.
    m_Device.ResetFrameStats();
    m_Device.BeginFrameStats();
    Render({Instance(quads, 0), Instance(quads, 100)});
    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_EQ(kPrimitiveTriangles, m_Device.draws[0].ranges[0].topology);
    // Two meshes of two quads each, and six indices per quad as two triangles: 2 * 2 * 6 = 24
    // indices, or 8 triangles.
    EXPECT_EQ(24u, m_Device.draws[0].ranges[0].indexCount);
    EXPECT_EQ(8, m_Device.GetFrameStats().dynamicBatchedPrimitives);
}

TEST_F(MeshBatchingTest, TheBatchCarriesTheWidenedChannelsAndTheRequiredDefaults)
{
    Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    const float uvs[6] = {0.5f, 0.25f, 1, 1, 0, 0};
    // All three sets hold the same values, so the same 0.5 is expected at the start of each set in
    // the batch.
    for (int set : {0, 1, 2})
        mesh.SetUv(set, uvs, 2, 3);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelColor, 1);
    channels.Bind(kShaderChannelTexCoord0, 2);
    channels.Bind(kShaderChannelTexCoord2, 3);
    m_Channels = channels;
    // The mesh has no colours, so the colour in the batch has to come from the default that the
    // device's requirement asks for.
    GetGraphicsCaps().requiredShaderChannels = 1u << kShaderChannelColor;
    Render({Instance(mesh, 0), Instance(mesh, 1)});
    ASSERT_EQ(1u, m_Device.draws.size());
    // position 12, colour 4 (white, the default), three texture coordinates 8 each
    const StorageGfxDevice::Draw& draw = m_Device.draws[0];
    EXPECT_EQ(40u, draw.streams[0].stride);
    uint32_t color = 0;
    std::memcpy(&color, draw.vertexBytes.data() + 12, 4);
    EXPECT_EQ(0xFFFFFFFFu, color);
    EXPECT_EQ(0.5f, DrawnFloat(draw, 0, 16));
    EXPECT_EQ(0.5f, DrawnFloat(draw, 0, 24)) << "texture coordinate 1 is carried between 0 and 2";
    // Texture coordinate 2 starts at byte 32, after 12 + 4 + 8 + 8, so byte 36 is its second
    // component.
    EXPECT_EQ(0.25f, DrawnFloat(draw, 0, 36));
}

TEST_F(MeshBatchingTest, DynamicRunsCloseAtTheIndexLimitAndWhereFormatsOrChannelsDiffer)
{
    std::vector<uint16_t> many;
    // The remainder keeps every index within the mesh's 300 vertices while the index count grows
    // to 9000, so the index limit is reached with few vertices.
    for (int i = 0; i < 9000; ++i)
        many.push_back(static_cast<uint16_t>(i % 300));
    Mesh& heavy = NewMeshWithSubMeshes(300, kPrimitiveTriangles, {many});
    Mesh& plain = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    Mesh& colored = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    const ColorRGBA32 red[3] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255)};
    colored.SetColors(red, 3);
    Mesh& floatColored = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    ChannelFormatDimension floatColor[kShaderChannelCount];
    // Starting from the default formats leaves colour as the one difference between this mesh and
    // the byte-coloured one.
    for (int c = 0; c < kShaderChannelCount; ++c)
        floatColor[c] = kDefaultChannelFormats[c];
    floatColor[kShaderChannelColor] = {kChannelFormatFloat, 4};
    floatColored.ResizeVertices(3, floatColored.GetAvailableChannels() | (1u << kShaderChannelColor), 1u << kShaderChannelColor, floatColor);
    // Formats are compared only for channels in the mask, so the pass has to read colour for the
    // colour cases to split.
    m_Channels.Bind(kShaderChannelColor, 1);

    const struct
    {
        const char* name;
        std::vector<Mesh*> meshes;
        // Each kind of mesh comes in a pair, so both sides of a split still batch: {6, 6} differs
        // from one batch of 12 and from four lone draws of 3. For the heavy meshes a fourth would
        // bring 27000 to 36000, so the last two form a batch of 18000.
        std::vector<uint32_t> drawnIndices;     // each draw's index count, in order
    } cases[] = {
        {"three heavy meshes fill 27000 indices, the fourth opens a batch", {&heavy, &heavy, &heavy, &heavy, &heavy}, {27000, 18000}},
        {"a mesh with colours ends a run of meshes without", {&plain, &plain, &colored, &colored}, {6, 6}},
        {"float colours do not join byte colours", {&colored, &colored, &floatColored, &floatColored}, {6, 6}},
    };
    for (const auto& c : cases)
    {
        m_Device.draws.clear();
        std::vector<BatchInstance> instances;
        for (Mesh* mesh : c.meshes)
            instances.push_back(Instance(*mesh, 0));
        Render(instances);
        std::vector<uint32_t> drawn;
        for (const StorageGfxDevice::Draw& draw : m_Device.draws)
            drawn.push_back(draw.ranges[0].indexCount);
        EXPECT_EQ(c.drawnIndices, drawn) << c.name;
    }
}

TEST_F(MeshBatchingTest, StaticRunsDrawTheirSubMeshesInOneCallUpToTheIndexLimit)
{
    std::vector<uint16_t> big(16000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint16_t>(i % 4);
    Mesh& combined = NewMeshWithSubMeshes(4, kPrimitivePoints, {big, big, {1, 2}});
    // Entries carrying the same key, the combined mesh's instance ID, belong to one static run.
    const int key = combined.GetInstanceID();
    m_Device.BeginFrameStats();
    Render({Instance(combined, 0, 0, 0, key), Instance(combined, 0, 0, 1, key), Instance(combined, 0, 0, 2, key)});

    ASSERT_EQ(2u, m_Device.draws.size()) << "exactly 32000 indices fit, the next sub-mesh opens a batch";
    ASSERT_EQ(2u, m_Device.draws[0].ranges.size());
    // A byte offset, not an index count: the second sub-mesh starts after 16000 indices of two
    // bytes each.
    EXPECT_EQ(32000u, m_Device.draws[0].ranges[1].firstByte);
    ASSERT_EQ(1u, m_Device.draws[1].ranges.size());
    EXPECT_EQ(2u, m_Device.draws[1].ranges[0].indexCount);
    const GfxDeviceStats& stats = m_Device.GetFrameStats();
    // The last sub-mesh, alone in its batch, still counts as a static one. Points use one index
    // each, so the primitives are 16000 + 16000 + 2.
    EXPECT_EQ(2, stats.staticBatches);
    EXPECT_EQ(3, stats.staticBatchedDrawCalls);
    EXPECT_EQ(32002, stats.staticBatchedPrimitives);
}

// A static run's quads draw from their triangle copy, unless a hull or domain program is bound:
// then quads stay patches and strips draw from their copy.
TEST_F(MeshBatchingTest, StaticRunsChooseEachSubMeshsRangeByTessellation)
{
    Mesh& combined = NewMeshWithSubMeshes(8, kPrimitiveQuads, {{0, 1, 2, 3}});
    Mesh& strips = NewMeshWithSubMeshes(4, kPrimitiveTriangleStrip, {{0, 1, 2, 3}});
    struct Case { bool hull; int quadsTopology; int stripTopology; };
    for (const Case c : {Case{false, kPrimitiveTriangles, kPrimitiveTriangleStrip}, Case{true, kPrimitiveQuads, kPrimitiveTriangles}})
    {
        m_Device.draws.clear();
        // Setting the flag stands in for binding a hull program, and it must happen before Render,
        // where the ranges are chosen.
        m_Device.activeStages[kShaderHull] = c.hull;
        // The two combined meshes are rendered separately, so draw 0 is always the quads and draw
        // 1 the strips.
        Render({Instance(combined, 0, 0, 0, combined.GetInstanceID())});
        Render({Instance(strips, 0, 0, 0, strips.GetInstanceID())});
        ASSERT_EQ(2u, m_Device.draws.size()) << c.hull;
        EXPECT_EQ(c.quadsTopology, m_Device.draws[0].ranges[0].topology) << c.hull;
        EXPECT_EQ(c.stripTopology, m_Device.draws[1].ranges[0].topology) << c.hull;
    }
}

TEST_F(MeshBatchingTest, EntriesWithoutMeshesOrBuffersAreSkipped)
{
    Mesh& mesh = NewMeshWithSubMeshes(3, kPrimitiveTriangles, {{0, 1, 2}});
    BatchInstance none;
    Render({none, Instance(NewMesh(), 0), Instance(mesh, 5)});
    ASSERT_EQ(1u, m_Device.draws.size());
    // One drawable entry remains, so it draws alone under its own matrix; x = 5 shows that the
    // matrix is taken from the third entry and not from a skipped one.
    EXPECT_EQ(5.0f, m_Device.worlds.back().GetPosition().x);
}
}
