/*
 * Checks how small meshes are merged into one draw: first the free functions that renumber indices
 * and rewrite vertices, then the batcher as a whole. A batcher test calls Begin to reserve room,
 * AddMesh or AddWritten to fill it, and End to hand the draw to a device that keeps the bytes,
 * from which the helpers read indices and vertices back. The meshes there have x equal to the
 * vertex number, so a position read back tells which vertex it was. The vertex structs, layouts
 * and strides describe the same bytes and must change together.
 */
#include "Runtime/GfxDevice/BatchRendering.h"

#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// One row of the table. A strip's result depends on what the batch holds already, so before is
// laid down first and expected lists only what the call appends.
struct CopyCase
{
    const char* name;
    std::vector<uint16_t> before;       // indices already in the batch
    std::vector<uint16_t> source;
    // An index becomes index - firstVertex + baseVertex, so 7 with 4 and 10 turns into 13.
    int firstVertex;
    int baseVertex;
    bool strip;
    std::vector<uint16_t> expected;     // what follows the indices before
};

TEST(CopyBatchIndices, RenumbersJoinsAndPadsAsTabled)
{
    // Joining repeats the last index of the batch and the first of the new strip; padding makes an
    // odd strip even. Together they start every strip at an even position, which keeps its
    // winding: 6 indices and 2 to join put the second strip at position 8.
    const CopyCase cases[] = {
        {"triangles move behind the batch", {}, {4, 5, 6, 6, 5, 7}, 4, 10, false, {10, 11, 12, 12, 11, 13}},
        {"a first odd strip repeats its last index", {}, {0, 1, 2, 3, 4}, 0, 0, true, {0, 1, 2, 3, 4, 4}},
        {"a first even strip is copied as it is", {}, {0, 1, 2, 3}, 0, 0, true, {0, 1, 2, 3}},
        {"a second strip is joined by two indices", {0, 1, 2, 3, 4, 4}, {0, 1, 2, 3, 4}, 0, 5, true, {4, 5, 5, 6, 7, 8, 9, 9}},
        {"an even second strip", {0, 1, 2, 3}, {2, 3, 4, 5}, 2, 4, true, {3, 4, 4, 5, 6, 7}},
    };
    for (const CopyCase& c : cases)
    {
        std::vector<uint16_t> out(c.before);
        // A strip adds at most three indices, two to join and one to pad. The filler occurs in no
        // expected row, so an index that is counted but not written fails the comparison.
        out.resize(c.before.size() + c.source.size() + 3, 0xEEEE);
        const int written = CopyBatchIndices(out.data() + c.before.size(), c.source.data(), static_cast<int>(c.source.size()),
                                             c.firstVertex, c.baseVertex, c.strip);
        // Asserted before the comparison, because a wrong count could make the range below run
        // past the end of out.
        ASSERT_EQ(static_cast<int>(c.expected.size()), written) << c.name;
        EXPECT_EQ(c.expected, std::vector<uint16_t>(out.begin() + c.before.size(), out.begin() + c.before.size() + written)) << c.name;
    }
}

// A mesh vertex: position, normal, texture coordinate 1, 32 bytes.
struct SourceVertex
{
    float position[3];
    float normal[3];
    float uv1[2];
};

// Copies nothing: buffer points into the vector, which must outlive the description and not be
// resized. In each channel the second number is the byte offset in SourceVertex and the last the
// component count, so 24 and 2 select uv1. Channels 2 and 3, colour and texture coordinate 0, are
// not described here, so the batch has to fill them from defaults.
VertexBufferData Describe(const std::vector<SourceVertex>& vertices)
{
    VertexBufferData data;
    data.buffer = reinterpret_cast<const uint8_t*>(vertices.data());
    data.channels[0] = {0, 0, 0, 3};
    data.channels[1] = {0, 12, 0, 3};
    data.channels[4] = {0, 24, 0, 2};
    data.streamStrides[0] = sizeof(SourceVertex);
    data.vertexCount = static_cast<int>(vertices.size());
    return data;
}

// The batch vertex: position, normal, colour, texture coordinates 0 and 1; 44 bytes.
struct BatchVertex
{
    float position[3];
    float normal[3];
    uint8_t color[4];
    float uv0[2];
    float uv1[2];
};
// The tests read drawn bytes through this struct while the offsets in BatchLayout are written by
// hand, so padding would make the two disagree: 12 + 12 + 4 + 8 + 8 = 44.
static_assert(sizeof(BatchVertex) == 44, "packed batch vertex");

VertexChannelsLayout BatchLayout()
{
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[1] = {0, 12, 0, 3};
    layout.channels[2] = {0, 24, 2, 4};
    layout.channels[3] = {0, 28, 0, 2};
    layout.channels[4] = {0, 36, 0, 2};
    return layout;
}

// Asks for the second vertex only, so the nines of the first must not show up. The position is 1 *
// 2 + 10 = 12, 2 + 20 = 22 and 3 + 30 = 33.
TEST(TransformBatchVertices, TransformsCopiesAndFillsDefaults)
{
    const std::vector<SourceVertex> vertices = {
        {{9, 9, 9}, {0, 0, 1}, {7, 7}},
        {{1, 2, 3}, {1, 1, 0}, {0.25f, 0.75f}},
    };
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2, 1, 1));
    matrix.SetPosition(Vector3f(10, 20, 30));
    const int cases[] = {0, kBatchNormalsInverseTranspose};
    for (int normalFlag : cases)
    {
        BatchVertex out[2];
        // A pattern that is neither the default colour nor zero, so bytes left alone can be told
        // from bytes written.
        std::memset(out, 0xCD, sizeof(out));
        EXPECT_EQ(1, TransformBatchVertices(out, matrix, Describe(vertices), 1, 1, BatchLayout(), sizeof(BatchVertex),
                                            kBatchDefaultColor | kBatchDefaultTexCoord0 | normalFlag));
        EXPECT_EQ(12.0f, out[0].position[0]);
        EXPECT_EQ(22.0f, out[0].position[1]);
        EXPECT_EQ(33.0f, out[0].position[2]);
        // the normal (1, 1, 0) scaled by x2 in x, or by its inverse, 0.5
        EXPECT_EQ(normalFlag != 0 ? 0.5f : 2.0f, out[0].normal[0]) << normalFlag;
        // y stays 1 and z stays 0: the translation does not reach a normal, nor is the result
        // brought to unit length.
        EXPECT_EQ(1.0f, out[0].normal[1]);
        EXPECT_EQ(0.0f, out[0].normal[2]);
        for (uint8_t byte : out[0].color)
            EXPECT_EQ(0xFF, byte);
        EXPECT_EQ(0.0f, out[0].uv0[0]);
        EXPECT_EQ(0.0f, out[0].uv0[1]);
        EXPECT_EQ(0.25f, out[0].uv1[0]);
        EXPECT_EQ(0.75f, out[0].uv1[1]);
        EXPECT_EQ(0xCD, out[1].color[0]) << "nothing is written past the vertices asked for";
    }
}

// The channel is neither copied in part nor skipped: all three floats become 0, where a partial
// copy would leave 0.5 in two of them. The mesh's normal, which this layout does not ask for, is
// dropped.
TEST(TransformBatchVertices, AChannelInAnotherDimensionThanTheLayoutsIsWrittenAsZeros)
{
    const std::vector<SourceVertex> vertices = {{{1, 2, 3}, {0, 1, 0}, {0.5f, 0.5f}}};
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[4] = {0, 12, 0, 3};     // the mesh's texture coordinate 1 has two components
    float out[6];
    std::memset(out, 0xCD, sizeof(out));
    TransformBatchVertices(out, Matrix4x4f::identity, Describe(vertices), 0, 1, layout, 24, 0);
    const float expected[6] = {1, 2, 3, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], out[i]) << i;
}

// The default normal flag wins over the normal the mesh does have: (0, 1, 0) goes in and (0, 0, 1)
// comes out. The stride of 40 is ten packed floats, 3 + 3 + 4.
TEST(TransformBatchVertices, DefaultNormalAndTangentHaveTheirValues)
{
    const std::vector<SourceVertex> vertices = {{{1, 2, 3}, {0, 1, 0}, {0, 0}}};
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[1] = {0, 12, 0, 3};
    layout.channels[7] = {0, 24, 0, 4};
    float out[10];
    TransformBatchVertices(out, Matrix4x4f::identity, Describe(vertices), 0, 1, layout, 40, kBatchDefaultNormal | kBatchDefaultTangent);
    const float expected[10] = {1, 2, 3, 0, 0, 1, 1, 0, 0, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], out[i]) << i;
}

// Keeps the world matrices and transform types it is given.
class WorldKeepingDevice : public StorageGfxDevice
{
public:
    // Records the call and does not pass it on to the base class. Both vectors grow together, so
    // the same position in each belongs to one call.
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, int type) override
    {
        worlds.push_back(matrix);
        types.push_back(type);
    }
    std::vector<Matrix4x4f> worlds;
    std::vector<int> types;
};

// GoogleTest builds a new fixture for each test, so the device starts without draws. Within one
// test the draws pile up in the order of the End calls.
class DynamicBatcherTest : public LogCapture
{
protected:
    // A triangle mesh of n vertices at x = 0 .. n - 1, indices as given.
    std::vector<SourceVertex> Vertices(int n)
    {
        std::vector<SourceVertex> vertices(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            vertices[i] = {{float(i), 0, 0}, {0, 0, 1}, {float(i), 1}};
        return vertices;
    }
    // Reads the first range only. firstByte is an offset in bytes, not in indices, and each index
    // takes 2 bytes. The numbers come back as stored, relative to the range's baseVertex.
    std::vector<uint16_t> DrawnIndices(const StorageGfxDevice::Draw& draw)
    {
        const DrawBuffersRange& range = draw.ranges[0];
        std::vector<uint16_t> indices(range.indexCount);
        std::memcpy(indices.data(), draw.indexBytes.data() + range.firstByte, indices.size() * 2);
        return indices;
    }
    // index counts from the range's baseVertex, so a number from DrawnIndices can be passed
    // straight in. The reference points into the draw's own bytes and lasts only as long as they
    // do.
    const BatchVertex& DrawnVertex(const StorageGfxDevice::Draw& draw, int index)
    {
        return reinterpret_cast<const BatchVertex*>(draw.vertexBytes.data() + draw.ranges[0].baseVertex * sizeof(BatchVertex))[index];
    }

    // Looks at the newest error alone. If a refusal logged nothing, the error before it would
    // still be last, and its different text would fail the match.
    void ExpectLastError(const char* text)
    {
        const std::vector<std::string> errors = Errors();
        // Keeps back() from being called on an empty list. A failure here leaves only this helper;
        // the calling test goes on.
        ASSERT_FALSE(errors.empty()) << text;
        EXPECT_NE(std::string::npos, errors.back().find(text)) << errors.back();
    }

    GraphicsCapsRestorer m_Caps;
    WorldKeepingDevice m_Device;
    ChannelAssigns m_Channels;
};

TEST_F(DynamicBatcherTest, TwoStripsDrawAsOneStripWithDegenerateJoins)
{
    const std::vector<SourceVertex> vertices = Vertices(5);
    const uint16_t strip[5] = {0, 1, 2, 3, 4};
    DynamicBatcher batch(m_Device);
    // Ten vertices and 14 indices: the first strip takes 5 and 1 to pad, the second 2 to join, 5
    // and 1 to pad. The two meshes fill this room exactly.
    ASSERT_TRUE(batch.Begin(m_Channels, BatchLayout(), sizeof(BatchVertex), nullptr, 10, 5 + 1 + 5 + 3, kPrimitiveTriangleStrip));
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(100, 0, 0));
    EXPECT_TRUE(batch.AddMesh(Matrix4x4f::identity, Describe(vertices), 0, 5, strip, 5, 0));
    EXPECT_TRUE(batch.AddMesh(moved, Describe(vertices), 0, 5, strip, 5, 0));
    batch.End(2);

    ASSERT_EQ(1u, m_Device.draws.size());
    const StorageGfxDevice::Draw& draw = m_Device.draws[0];
    EXPECT_EQ(kPrimitiveTriangleStrip, draw.ranges[0].topology);
    // The run 4, 4, 4, 5, 5 yields only triangles with a repeated vertex, which cover no area. The
    // first real triangle of the second strip, 5, 6, 7, starts at position 8, even like that of
    // the first strip, so both face the same way.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 4, 4, 5, 5, 6, 7, 8, 9, 9}), DrawnIndices(draw));
    EXPECT_EQ(4.0f, DrawnVertex(draw, 4).position[0]);
    // Vertex 8 is number 3 of the second mesh, 3 + 100 = 103.
    EXPECT_EQ(103.0f, DrawnVertex(draw, 8).position[0]);
    ASSERT_EQ(1u, m_Device.worlds.size());
    // The mesh matrices are already applied to the vertices, so the draw needs the identity; any
    // other matrix would move them a second time. The argument of End arrives as the type.
    EXPECT_TRUE(m_Device.worlds[0].IsIdentity(0.0f));
    EXPECT_EQ(2, m_Device.types[0]);
}

// A quad a, b, c, d is split into a, b, c and a, c, d, so 8 indices become 12. The room asked for
// in Begin is counted in quad indices, before the split, which is why 8 is enough.
TEST_F(DynamicBatcherTest, QuadsBecomeTrianglesAndCountTwoPrimitivesEach)
{
    const std::vector<SourceVertex> vertices = Vertices(8);
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    m_Device.BeginFrameStats();
    DynamicBatcher batch(m_Device);
    ASSERT_TRUE(batch.Begin(m_Channels, BatchLayout(), sizeof(BatchVertex), nullptr, 8, 8, kPrimitiveQuads));
    EXPECT_TRUE(batch.AddMesh(Matrix4x4f::identity, Describe(vertices), 0, 8, quads, 8, 0));
    batch.End(0);

    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_EQ(kPrimitiveTriangles, m_Device.draws[0].ranges[0].topology);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), DrawnIndices(m_Device.draws[0]));
    EXPECT_EQ(4, m_Device.GetFrameStats().dynamicBatchedPrimitives);
}

TEST_F(DynamicBatcherTest, StatisticsCountTheBatchOnlyWhileRecording)
{
    const std::vector<SourceVertex> vertices = Vertices(3);
    const uint16_t triangle[3] = {0, 1, 2};
    // The pass without recording comes first, since nothing in the loop calls for recording to
    // stop once BeginFrameStats has run.
    for (bool recording : {false, true})
    {
        m_Device.ResetFrameStats();
        if (recording)
            m_Device.BeginFrameStats();
        DynamicBatcher batch(m_Device);
        ASSERT_TRUE(batch.Begin(m_Channels, BatchLayout(), sizeof(BatchVertex), nullptr, 6, 6, kPrimitiveTriangles));
        EXPECT_TRUE(batch.AddMesh(Matrix4x4f::identity, Describe(vertices), 0, 3, triangle, 3, 0));
        EXPECT_TRUE(batch.AddMesh(Matrix4x4f::identity, Describe(vertices), 0, 3, triangle, 3, 0));
        batch.End(0);
        const GfxDeviceStats& stats = m_Device.GetFrameStats();
        EXPECT_EQ(recording ? 1 : 0, stats.dynamicBatches);
        EXPECT_EQ(recording ? 2 : 0, stats.dynamicBatchedDrawCalls);
        EXPECT_EQ(recording ? 2 : 0, stats.dynamicBatchedPrimitives);
        EXPECT_EQ(recording ? 6 : 0, stats.dynamicBatchedVertices);
    }
    // The last draw is that of the recorded pass. The second mesh's indices move up by the 3
    // vertices before it.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5}), DrawnIndices(m_Device.draws.back()));
}

// A refused mesh must take up no room and leave the batch usable: a good mesh still fits after two
// refusals, and the final draw holds that one alone.
TEST_F(DynamicBatcherTest, MeshesThatOverrunTheChunkOrTheirDataAreRefused)
{
    const std::vector<SourceVertex> vertices = Vertices(4);
    const uint16_t triangle[3] = {0, 1, 2};
    const uint16_t outside[3] = {0, 1, 3};
    DynamicBatcher batch(m_Device);
    ASSERT_TRUE(batch.Begin(m_Channels, BatchLayout(), sizeof(BatchVertex), nullptr, 4, 6, kPrimitiveTriangles));
    // Starts at vertex 2 and asks for 3, which needs 5 vertices where the data has 4.
    EXPECT_FALSE(batch.AddMesh(Matrix4x4f::identity, Describe(vertices), 2, 3, triangle, 3, 0));
    ExpectLastError("a mesh's vertex range lies outside its vertex data");
    // Vertex 3 exists in the data, but the range given is 0 to 2. An index is held against the
    // range, not against the whole mesh.
    EXPECT_FALSE(batch.AddMesh(Matrix4x4f::identity, Describe(vertices), 0, 3, outside, 3, 0));
    ExpectLastError("a mesh's index lies outside its vertex range");
    EXPECT_TRUE(batch.AddMesh(Matrix4x4f::identity, Describe(vertices), 0, 3, triangle, 3, 0));
    // The indices would just fit, 3 + 3 = 6, but the vertices would come to 6 where the chunk has
    // room for 4.
    EXPECT_FALSE(batch.AddMesh(Matrix4x4f::identity, Describe(vertices), 0, 3, triangle, 3, 0));
    ExpectLastError("a mesh does not fit the batch's chunk");
    batch.End(0);
    EXPECT_EQ(3, batch.GetVertexCount());
    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_EQ(3u, m_Device.draws[0].ranges[0].indexCount);
}

TEST_F(DynamicBatcherTest, WithoutAChunkNothingIsDrawnOrCounted)
{
    const std::vector<SourceVertex> vertices = Vertices(3);
    const uint16_t triangle[3] = {0, 1, 2};
    // Has to be set before Begin, which asks for the chunk. The failure carries through: AddMesh
    // refuses as well, and End can still be called but neither draws nor counts.
    m_Device.refuseWrites = true;
    m_Device.BeginFrameStats();
    DynamicBatcher batch(m_Device);
    EXPECT_FALSE(batch.Begin(m_Channels, BatchLayout(), sizeof(BatchVertex), nullptr, 3, 3, kPrimitiveTriangles));
    EXPECT_FALSE(batch.AddMesh(Matrix4x4f::identity, Describe(vertices), 0, 3, triangle, 3, 0));
    batch.End(0);
    EXPECT_TRUE(m_Device.draws.empty());
    EXPECT_EQ(0, m_Device.GetFrameStats().dynamicBatches);
}

// Quads written into memory, then copied into a chunk as they are: the draw and the statistics
// are those of the same quads added to the chunk directly.
TEST_F(DynamicBatcherTest, WrittenGeometryAddsAsTheMeshesItWasMadeOf)
{
    const std::vector<SourceVertex> vertices = Vertices(8);
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(100, 0, 0));
    std::vector<uint8_t> written(16 * sizeof(BatchVertex));
    // 16 quad indices become 16 / 4 * 6 = 24 triangle indices, so this array is longer than the 16
    // passed to BeginWrite.
    std::vector<uint16_t> writtenIndices(24);
    DynamicBatcher writer(m_Device);
    ASSERT_TRUE(writer.BeginWrite(BatchLayout(), sizeof(BatchVertex), 16, 16, kPrimitiveQuads, written.data(), writtenIndices.data()));
    EXPECT_TRUE(writer.AddMesh(Matrix4x4f::identity, Describe(vertices), 0, 8, quads, 8, 0));
    EXPECT_TRUE(writer.AddMesh(moved, Describe(vertices), 0, 8, quads, 8, 0));
    writer.End(0);
    EXPECT_TRUE(m_Device.draws.empty()) << "a batch written into memory draws nothing";
    EXPECT_EQ(16, writer.GetVertexCount());
    EXPECT_EQ(24, writer.GetIndexCount());

    for (bool copied : {false, true})
    {
        m_Device.ResetFrameStats();
        m_Device.BeginFrameStats();
        DynamicBatcher batch(m_Device);
        ASSERT_TRUE(batch.Begin(m_Channels, BatchLayout(), sizeof(BatchVertex), nullptr, 16, 16, kPrimitiveQuads));
        if (copied)
        {
            // One vertex over the 16 reserved; the refusal leaves the chunk empty, so the call
            // after it fits. The indices are already triangles, hence 24. The last argument is the
            // number of meshes the geometry was made of and shows up as the draw call count.
            EXPECT_FALSE(batch.AddWritten(written.data(), 17, writtenIndices.data(), 24, 2)) << "more than the chunk holds";
            EXPECT_TRUE(batch.AddWritten(written.data(), 16, writtenIndices.data(), 24, 2));
        }
        else
        {
            EXPECT_TRUE(batch.AddMesh(Matrix4x4f::identity, Describe(vertices), 0, 8, quads, 8, 0));
            EXPECT_TRUE(batch.AddMesh(moved, Describe(vertices), 0, 8, quads, 8, 0));
        }
        batch.End(0);
        const GfxDeviceStats& stats = m_Device.GetFrameStats();
        EXPECT_EQ(1, stats.dynamicBatches) << copied;
        EXPECT_EQ(2, stats.dynamicBatchedDrawCalls) << copied;
        EXPECT_EQ(8, stats.dynamicBatchedPrimitives) << copied;
        EXPECT_EQ(16, stats.dynamicBatchedVertices) << copied;
    }
    // Draw 0 was built directly and draw 1 from the copy; resetting the statistics between the
    // passes leaves the draws in place.
    ASSERT_EQ(2u, m_Device.draws.size());
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15};
    EXPECT_EQ(expected, DrawnIndices(m_Device.draws[0]));
    EXPECT_EQ(expected, DrawnIndices(m_Device.draws[1]));
    // Vertex 13 is number 5 of the moved mesh, 5 + 100. The translation was applied while writing
    // and is not applied again by the copy.
    EXPECT_EQ(105.0f, DrawnVertex(m_Device.draws[1], 13).position[0]);
    EXPECT_EQ(m_Device.draws[0].vertexBytes, m_Device.draws[1].vertexBytes);
}
}
