#include "Runtime/UI/UIGeometryJobs.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/UI/TestFixtures/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Printed by TestData/CanvasGeometryExpected.py: element C's four vertices and the canvas's twelve
// indices for the scene of ThreeElementsWriteTheBytesWorkedOutApart.
const uint8_t kElementCVertices[240] = {
    0x00, 0x00, 0x30, 0x41, 0x00, 0x00, 0xa0, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xbf, 0xff, 0x40, 0x00, 0x80, 0x00, 0x00, 0x80, 0x3f,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xbf, 0x00, 0x00, 0x50, 0x41,
    0x00, 0x00, 0xc0, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x80, 0xbf, 0xff, 0x40, 0x00, 0x80, 0x00, 0x00, 0xa0, 0x3f, 0x00, 0x00, 0x80, 0xbe,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xbf, 0x00, 0x00, 0x70, 0x41, 0x00, 0x00, 0xe0, 0x41,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xbf,
    0xff, 0x40, 0x00, 0x80, 0x00, 0x00, 0xc0, 0x3f, 0x00, 0x00, 0x00, 0xbf, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x80, 0xbf, 0x00, 0x00, 0x88, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xbf, 0xff, 0x40, 0x00, 0x80,
    0x00, 0x00, 0xe0, 0x3f, 0x00, 0x00, 0x40, 0xbf, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xbf,
};
const uint8_t kIndices[24] = {
    0x00, 0x00, 0x32, 0x00, 0x63, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x13, 0x00, 0x14, 0x00, 0x15, 0x00,
    0x16, 0x00, 0x14, 0x00, 0x16, 0x00, 0x17, 0x00,
};

// The canvas chain on the storage device, with the job queue's worker count as the parameter:
// with none the chain runs when the geometry fence is put, its job waiting for the batch fence
// on the putting thread; with workers the geometry job may start first and wait on a worker.
class UIGeometryJobsTest : public UITest, public ::testing::WithParamInterface<unsigned>
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
    }
    void TearDown() override
    {
        DestroyJobSystem();
        UITest::TearDown();
    }
    void Build(Canvas& canvas)
    {
        PrepareCanvas(canvas);
        CanvasData& data = canvas.GetCanvasData();
        ScheduleCanvasJobs(canvas.GetBatchData(), int(data.instructions.size()), data.instructions.data(), 1, data.totalVertexCount,
                           data.totalIndexCount, canvas.GetRenderMode() != kRenderModeWorld);
        canvas.GetBatchData().Sync();
    }
    // Vertices 0..7 at (i, 2i, 0) coloured (255, 128, 0, 255) with uv0 (0.25 i, 1 - 0.25 i),
    // one sub-mesh drawing 4, 5, 6, 4, 6, 7.
    Mesh& NewElementCMesh()
    {
        Mesh& mesh = NewMesh();
        std::vector<Vector3f> positions;
        std::vector<ColorRGBA32> colors(8, ColorRGBA32(255, 128, 0, 255));
        std::vector<Vector2f> uvs;
        for (int i = 0; i < 8; ++i)
        {
            positions.push_back(Vector3f(float(i), float(2 * i), 0));
            uvs.push_back(Vector2f(0.25f * float(i), 1 - 0.25f * float(i)));
        }
        EXPECT_TRUE(mesh.SetVertices(positions.data(), 8));
        mesh.SetColors(colors.data(), 8);
        mesh.SetUv(0, uvs.data(), 8);
        const uint16_t indices[6] = {4, 5, 6, 4, 6, 7};
        EXPECT_TRUE(mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles));
        return mesh;
    }
};

// A world canvas of three elements of one material, apart: A (100 vertices, clipped) in the
// first sub-batch, B (20 vertices) and C in the second, whose base vertex is 100. C's index 5
// (its sub-mesh's first vertex is 4) written at vertex cursor 120 becomes 120 - 100 - 4 + 5 = 21;
// its vertices are placed, normalised and coloured as the script works out.
TEST_P(UIGeometryJobsTest, ThreeElementsWriteTheBytesWorkedOutApart)
{
    Tolva::GameObject& root = NewUIObject("Canvas");
    Canvas& canvas = Add<Canvas>(root);
    Tolva::Material& material = NewMaterial();
    CanvasRenderer& a = NewElement("A", root, &NewMeshWithSubMeshes(100, kPrimitiveTriangles, {{0, 50, 99}}), &material);
    a.EnableRectClipping(Rectf(0, 0, 500, 500));
    NewElement("B", root, &NewMeshWithSubMeshes(20, kPrimitiveTriangles, {{0, 10, 19}}), &material);
    CanvasRenderer& c = NewElement("C", root, &NewElementCMesh(), &material);
    c.SetColor(ColorRGBAf(1, 0.5f, 1, 1));
    Transform& placed = *c.GetGameObject().QueryComponentTransform();
    placed.SetLocalPosition(Vector3f(3, 4, 0));
    placed.SetLocalScale(Vector3f(2, 2, 2));
    Add<CanvasGroup>(c.GetGameObject()).SetAlpha(0.5f);

    Build(canvas);
    CanvasBatchData& batches = canvas.GetBatchData();
    ASSERT_EQ(124u, canvas.GetCanvasData().totalVertexCount);
    ASSERT_EQ(1u, batches.batches.size());
    ASSERT_EQ(2u, batches.usedSubBatches);
    EXPECT_EQ(100u, batches.subBatches[1].range.baseVertex);
    EXPECT_EQ(24u, batches.subBatches[1].range.vertexCount);
    EXPECT_EQ(6u, batches.subBatches[1].range.firstByte);
    EXPECT_EQ(9u, batches.subBatches[1].range.indexCount);

    const std::vector<uint8_t>& vertices = m_Device.Bytes(batches.vertexBuffer);
    ASSERT_EQ(124u * 60u, vertices.size());
    EXPECT_EQ(0, std::memcmp(kElementCVertices, vertices.data() + 120 * 60, sizeof(kElementCVertices)));
    const std::vector<uint8_t>& indices = m_Device.Bytes(batches.indexBuffer);
    ASSERT_EQ(sizeof(kIndices), indices.size());
    EXPECT_EQ(0, std::memcmp(kIndices, indices.data(), sizeof(kIndices)));
    // A's last vertex at x = 99, untransformed, white
    float x = 0;
    std::memcpy(&x, vertices.data() + 99 * 60, 4);
    EXPECT_EQ(99.0f, x);
    EXPECT_EQ(0xFF, vertices[99 * 60 + 24]);
}

// 3,000 instructions of one shared quad, 10 units apart, split over the workers' ranges and
// combined in order: one sub-batch of 12,000 vertices, the last quad's first vertex at x = 29,990,
// and every reference the jobs took on the mesh given back.
TEST_P(UIGeometryJobsTest, ManyInstructionsAreSplitCombinedAndReleased)
{
    Mesh& quad = NewRectMesh(0, 0, 5, 5);
    Tolva::Material& material = NewMaterial();
    SharedMeshData* shared = quad.AcquireSharedMeshData();
    const int held = shared->refCount.load();
    std::vector<UIInstruction> instructions(3000);
    uint32_t vertexTotal = 0, indexTotal = 0;
    for (int i = 0; i < 3000; ++i)
    {
        UIInstruction& instruction = instructions[size_t(i)];
        instruction.SetDefault();
        instruction.drawCount = 1;
        instruction.materials[0] = material.GetInstanceID();
        instruction.subMeshs[0] = shared->subMeshes[0];
        instruction.meshData = shared;
        instruction.instructionIndex = i;
        instruction.transform.SetTranslate(Vector3f(float(i) * 10, 0, 0));
        instruction.worldBounds = MinMaxAABB(Vector3f(float(i) * 10, 0, 0), Vector3f(float(i) * 10 + 5, 5, 0));
        const float low[4] = {float(i) * 10, 0, -(float(i) * 10 + 5), -5};
        const float high[4] = {float(i) * 10 + 5, 5, -float(i) * 10, 0};
        std::memcpy(instruction.overlapLow, low, sizeof(low));
        std::memcpy(instruction.overlapHigh, high, sizeof(high));
        vertexTotal += 4;
        indexTotal += 6;
    }
    CanvasBatchData data;
    ScheduleCanvasJobs(data, 3000, instructions.data(), 1, vertexTotal, indexTotal, true);
    data.Sync();
    EXPECT_EQ(held, shared->refCount.load());
    ASSERT_EQ(1u, data.usedSubBatches);
    EXPECT_EQ(12000u, data.subBatches[0].range.vertexCount);
    EXPECT_EQ(18000u, data.subBatches[0].range.indexCount);
    const std::vector<float> position = m_Device.Read<float>(data.vertexBuffer, size_t(2999 * 4) * 60, 1);
    EXPECT_EQ(29990.0f, position[0]);
    const std::vector<uint16_t> last = m_Device.Read<uint16_t>(data.indexBuffer, size_t(17994) * 2, 6);
    EXPECT_EQ((std::vector<uint16_t>{11996, 11997, 11998, 11996, 11998, 11999}), last);
    data.Clear();
    shared->Release();
}

// A device that maps nothing: no byte is written, the batches still describe the draws, and the
// jobs' references on the mesh are given back.
TEST_P(UIGeometryJobsTest, AnUnmappedBufferGetsNothingButReferencesAreReleased)
{
    Tolva::GameObject& root = NewUIObject("Canvas");
    Canvas& canvas = Add<Canvas>(root);
    Mesh& quad = NewRectMesh(0, 0, 5, 5);
    NewElement("A", root, &quad, &NewMaterial());
    m_Device.refuseWrites = true;
    PrepareCanvas(canvas);
    SharedMeshData* shared = quad.AcquireSharedMeshData();
    const int held = shared->refCount.load();
    CanvasData& data = canvas.GetCanvasData();
    ScheduleCanvasJobs(canvas.GetBatchData(), int(data.instructions.size()), data.instructions.data(), 1, data.totalVertexCount,
                       data.totalIndexCount, false);
    canvas.GetBatchData().Sync();
    EXPECT_EQ(held, shared->refCount.load());
    EXPECT_EQ(1u, canvas.GetBatchData().usedSubBatches);
    const std::vector<uint8_t>& vertices = m_Device.Bytes(canvas.GetBatchData().vertexBuffer);
    EXPECT_TRUE(std::all_of(vertices.begin(), vertices.end(), [](uint8_t b) { return b == 0; }));
    shared->Release();
}

// An element whose sub-mesh claims 65,536 vertices fits no 16-bit draw: it is left out with a
// warning (its mesh never read), and the element beside it draws.
TEST_P(UIGeometryJobsTest, AnElementOverOneDrawsVerticesIsSkippedWithAWarning)
{
    Mesh& quad = NewRectMesh(0, 0, 5, 5);
    Tolva::Material& material = NewMaterial();
    SharedMeshData* shared = quad.AcquireSharedMeshData();
    const int held = shared->refCount.load();
    UIInstruction instructions[2];
    for (int i = 0; i < 2; ++i)
    {
        instructions[i].SetDefault();
        instructions[i].drawCount = 1;
        instructions[i].materials[0] = material.GetInstanceID();
        instructions[i].subMeshs[0] = shared->subMeshes[0];
        instructions[i].meshData = shared;
        instructions[i].instructionIndex = i;
    }
    instructions[0].subMeshs[0].vertexCount = 65536;
    CanvasBatchData data;
    ScheduleCanvasJobs(data, 2, instructions, 1, 65540, 12, false);
    data.Sync();
    EXPECT_EQ(1u, CallbacksOf(LogType_Warning, "A canvas element of 65536 vertices is not drawn: one draw reaches 65535 vertices at most."));
    ASSERT_EQ(1u, data.usedSubBatches);
    EXPECT_EQ(4u, data.subBatches[0].range.vertexCount);
    EXPECT_EQ(held, shared->refCount.load());
    data.Clear();
    shared->Release();
}

INSTANTIATE_TEST_SUITE_P(Workers, UIGeometryJobsTest, ::testing::Values(0u, 1u, 8u));

// How many ranges the split uses: min(2 x workers + 2, ceil(count / 1024), 16), 1 without workers.
struct RangeCase
{
    unsigned workers;
    int count;
    int ranges;
};

TEST(UISplitRanges, FollowTheWorkersAndTheCount)
{
    const RangeCase cases[] = {{3, 3000, 3}, {0, 3000, 1}, {1, 5000, 4}, {8, 20000, 16}, {8, 1024, 1}, {2, 1025, 2}};
    for (const RangeCase& c : cases)
    {
        CreateJobQueue("Tolva Job System", "Worker Thread", c.workers);
        EXPECT_EQ(c.ranges, GetCanvasSplitRangeCount(c.count)) << c.workers << " workers, " << c.count;
        DestroyJobSystem();
    }
}

// The vertex kernels on one vertex without normal or tangent: colour (255, 128, 0, 255) times
// (1, 1, 0.5, 0.5) gives (255, 128, 0, 128) read as r, g, b, a; read as b, g, r, a the first
// byte is blue and takes the 0.5, giving (128, 128, 0, 128). A uniform scale of 2 leaves the
// default normal and tangent unit length.
class UIVertexKernelTest : public MeshTest
{
};

TEST_F(UIVertexKernelTest, ColourOrderAndScaleFollowTheKernel)
{
    Mesh& mesh = NewMesh();
    const Vector3f position(1, 2, 3);
    const ColorRGBA32 color(255, 128, 0, 255);
    EXPECT_TRUE(mesh.SetVertices(&position, 1));
    mesh.SetColors(&color, 1);
    TransformInstruction instruction;
    std::memset(static_cast<void*>(&instruction), 0, sizeof(instruction));
    instruction.meshData = mesh.AcquireSharedMeshData();
    instruction.vertexCount = 1;
    instruction.transform.SetScale(Vector3f(2, 2, 2));
    instruction.colorMultiply = ColorRGBAf(1, 1, 0.5f, 0.5f);
    const struct
    {
        UIVertexKernel kernel;
        uint8_t expected[4];
    } cases[] = {{kUIVertexGamma, {255, 128, 0, 128}}, {kUIVertexBGRA, {128, 128, 0, 128}}};
    for (const auto& c : cases)
    {
        UIVertex vertex;
        ASSERT_TRUE(TransformUIVertices(instruction, &vertex, c.kernel));
        EXPECT_EQ(0, std::memcmp(c.expected, vertex.color, 4)) << int(c.kernel);
        EXPECT_EQ(Vector3f(2, 4, 6), vertex.position);
        EXPECT_FLOAT_EQ(1.0f, std::sqrt(vertex.normal.x * vertex.normal.x + vertex.normal.y * vertex.normal.y + vertex.normal.z * vertex.normal.z));
        EXPECT_FLOAT_EQ(-1.0f, vertex.normal.z);
        EXPECT_FLOAT_EQ(1.0f, vertex.tangent.x);
        EXPECT_FLOAT_EQ(-1.0f, vertex.tangent.w);
    }
    // linear: the source's r, g, b pass the sRGB curve; 128 / 255 becomes 0.2158605, times 255
    // plus a half truncates to 55
    UIVertex vertex;
    ASSERT_TRUE(TransformUIVertices(instruction, &vertex, kUIVertexLinear));
    EXPECT_EQ(255, vertex.color[0]);
    EXPECT_EQ(55, vertex.color[1]);
    EXPECT_EQ(128, vertex.color[3]);
    // a vertex range past the mesh's vertices is refused, nothing read
    instruction.firstVertex = 1;
    EXPECT_FALSE(TransformUIVertices(instruction, &vertex, kUIVertexGamma));
    instruction.meshData->Release();
}
}
