/*
 * Checks the billboard helpers by value and the batch manager by what reaches a recording device.
 * The plain tests cover camera vectors, group capacity and shape validation. The parameterised
 * ones fill a batch, flush it, then decode the vertex and index bytes of each recorded draw to see
 * how entries were grouped and ordered. Shapes come from one helper with a single reference, which
 * a test gives back only after its last flush or draw, because batch entries hold no reference of
 * their own.
 */
#include "Runtime/Graphics/Billboards/BillboardBatchManager.h"

#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// A quad shape (four corners, two triangles) or any other given.
SharedBillboardData* NewBillboardShape(std::vector<Vector2f> vertices = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)},
                              std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3})
{
    // The caller owns the one reference and must release it. The default indices reach vertex 3,
    // so a shape with fewer than four vertices needs its own index list to be valid.
    SharedBillboardData* data = CreateSharedBillboardData();
    data->width = 2;
    data->height = 4;
    data->bottom = 1;
    data->vertices = std::move(vertices);
    data->indices = std::move(indices);
    return data;
}

// The job queue lives inside the base fixture's lifetime: made after its SetUp and destroyed
// before its TearDown. The parameter is the worker count.
class BillboardBatchTest : public DrawTest, public testing::WithParamInterface<unsigned>
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
    }
    void TearDown() override
    {
        DestroyJobSystem();
        DrawTest::TearDown();
    }
    // Decodes the vertices of a draw's first range. baseVertex and firstVertex count vertices, so
    // their sum is scaled by the 36-byte vertex size: a range starting at vertex 8 begins at byte
    // 288. If the range runs past the captured bytes nothing is copied, and the result keeps its
    // full length with default elements.
    std::vector<BillboardVertex> DrawnBillboardVertices(const StorageGfxDevice::Draw& draw)
    {
        const DrawBuffersRange& range = draw.ranges[0];
        std::vector<BillboardVertex> vertices(range.vertexCount);
        const size_t first = (range.baseVertex + range.firstVertex) * sizeof(BillboardVertex);
        if (first + vertices.size() * sizeof(BillboardVertex) <= draw.vertexBytes.size())
            std::memcpy(vertices.data(), draw.vertexBytes.data() + first, vertices.size() * sizeof(BillboardVertex));
        return vertices;
    }
    BillboardBatchManager m_Manager;
};

TEST(BillboardData, CameraVectorsTurnAboutTheVerticalAxis)
{
    // The second case traced: depth row (0, 0, 1) gives tangent (-1, 0, 0), normal (0, 0, 1) and
    // atan2(1, 0) = π/2. The third gives atan2(-1, 0) = -π/2, which is lifted by 2π to 4.712389.
    // In the last, the tangent keeps its length of 2 while the normal is still unit length.
    const struct
    {
        Vector3f depthRow, firstRow;
        Vector3f tangent, normal;
        float angle;
    } cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(1, 0, 0), 0.0f},
        {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1), 1.5707964f},
        {Vector3f(0, 0, -1), Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1), 4.712389f},
        // straight down: the first row, as it is
        {Vector3f(0, -1, 0), Vector3f(2, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 0, -1), 4.712389f},
    };
    for (const auto& c : cases)
    {
        // Only rows 0 and 2 are filled in, since the calculation reads no others.
        Matrix4x4f m = Matrix4x4f::identity;
        for (int column = 0; column < 3; ++column)
        {
            m.Get(2, column) = c.depthRow[column];
            m.Get(0, column) = c.firstRow[column];
        }
        const BillboardCameraVectors v = CalculateBillboardCameraVectors(m);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(c.tangent[a], v.tangent[a], 1e-6f) << c.depthRow.x << c.depthRow.y << c.depthRow.z;
            EXPECT_NEAR(c.normal[a], v.normal[a], 1e-6f) << c.depthRow.x << c.depthRow.y << c.depthRow.z;
        }
        EXPECT_NEAR(c.angle, v.angle, 1e-5f) << c.depthRow.x << c.depthRow.y << c.depthRow.z;
    }
}

TEST(BillboardData, GroupsStopWhereSixteenBitIndicesWouldWrap)
{
    const struct
    {
        // Three vertices give 65536 / 3 = 21845, rounded down; a single vertex would give 65536
        // and is held at 65535.
        size_t vertices;
        int capacity;
    } cases[] = {{1, 65535}, {2, 32768}, {3, 21845}, {4, 16384}, {65536, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.capacity, GetBillboardGroupCapacity(c.vertices)) << c.vertices;
        // The highest index in a full group is this product minus one, so 65536 is the largest
        // product that still fits 16 bits.
        EXPECT_LE(static_cast<size_t>(c.capacity) * c.vertices, 65536u) << c.vertices;
    }
}

using BillboardDataTest = LogCapture;

TEST_F(BillboardDataTest, UnsafeShapesAndAtlasesAreRefused)
{
    // Index 3 is the first one past three vertices, so this pins the bound itself.
    SharedBillboardData* outside = NewBillboardShape({Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1)}, {0, 1, 3});
    SharedBillboardData* partial = NewBillboardShape({Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1)}, {0, 1});
    SharedBillboardData* images = NewBillboardShape();
    images->imageTexCoords.assign(17, Vector4f(0, 0, 1, 1));
    SharedBillboardData* sixteen = NewBillboardShape();
    sixteen->imageTexCoords.assign(16, Vector4f(0, 0, 1, 1));
    EXPECT_FALSE(ValidateBillboardData(*outside, 0));
    EXPECT_FALSE(ValidateBillboardData(*partial, 0));
    EXPECT_FALSE(ValidateBillboardData(*images, 0));
    EXPECT_TRUE(ValidateBillboardData(*sixteen, 0));
    // Validation stops at the first problem, so each refused shape logs one error and the one with
    // exactly 16 images logs none.
    EXPECT_EQ(3u, Errors().size());
    for (SharedBillboardData* data : {outside, partial, images, sixteen})
        data->Release();
}

TEST_P(BillboardBatchTest, SeventyThousandQuadsAreDrawnInGroupsTheirIndicesCanAddress)
{
    SharedBillboardData* quad = NewBillboardShape();
    m_Manager.BeginBatch(70000);
    for (int i = 0; i < 70000; ++i)
        ASSERT_TRUE(m_Manager.AddBillboard(quad, Vector3f(float(i), 0, 0), 1, 1, 0, 0));
    EXPECT_EQ(5, m_Manager.FlushBatch(m_Channels));
    ASSERT_EQ(5u, m_Device.draws.size());
    // 65536 / 4 vertices allows 16384 quads a group; four full groups hold 65536 quads and leave
    // 4464 of the 70000.
    const uint32_t groupSizes[5] = {16384, 16384, 16384, 16384, 4464};
    float nextPosition = 0;
    for (int d = 0; d < 5; ++d)
    {
        const StorageGfxDevice::Draw& draw = m_Device.draws[static_cast<size_t>(d)];
        EXPECT_EQ(groupSizes[d] * 6, draw.ranges[0].indexCount) << d;
        EXPECT_EQ(groupSizes[d] * 4, draw.ranges[0].vertexCount) << d;
        const std::vector<uint16_t> indices = DrawnIndices(draw);
        // In a full group this is 16384 × 4 - 1 = 65535, the last value a 16-bit index can take.
        EXPECT_EQ(groupSizes[d] * 4 - 1, *std::max_element(indices.begin(), indices.end())) << d;
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}), std::vector<uint16_t>(indices.begin(), indices.begin() + 9)) << d;
        const std::vector<BillboardVertex> vertices = DrawnBillboardVertices(draw);
        // Each position is its entry's number, so the first and last vertex show that groups
        // follow on without a gap or overlap. Whole numbers this small are exact in a float, which
        // allows EXPECT_EQ.
        EXPECT_EQ(nextPosition, vertices.front().position.x) << d;
        EXPECT_EQ(nextPosition + float(groupSizes[d] - 1), vertices.back().position.x) << d;
        nextPosition += float(groupSizes[d]);
    }
    EXPECT_EQ(1, quad->GetRefCount());
    quad->Release();
}

TEST_P(BillboardBatchTest, EntriesAreGroupedByShapeInOrderWithTheirValuesInEveryVertex)
{
    SharedBillboardData* quad = NewBillboardShape();
    SharedBillboardData* triangle = NewBillboardShape({Vector2f(0, 0), Vector2f(1, 0), Vector2f(0.5f, 1)}, {0, 1, 2});
    m_Manager.BeginBatch(4);
    EXPECT_TRUE(m_Manager.AddBillboard(quad, Vector3f(1, 0, 0), 2, 3, 0.5f, 7));
    EXPECT_TRUE(m_Manager.AddBillboard(triangle, Vector3f(2, 0, 0), 1, 1, 0, 0));
    // The two refused entries sit at x = 9 and must leave no trace: the quad group below has 8
    // vertices, not 16.
    EXPECT_FALSE(m_Manager.AddBillboard(quad, Vector3f(9, 0, 0), 0, 1, 0, 0));
    EXPECT_FALSE(m_Manager.AddBillboard(quad, Vector3f(9, 0, 0), 1, -1, 0, 0));
    EXPECT_TRUE(m_Manager.AddBillboard(quad, Vector3f(3, 0, 0), 1, 1, 0, 0));
    EXPECT_TRUE(m_Manager.AddBillboard(triangle, Vector3f(4, 0, 0), 1, 1, 0, 0));
    // Quads and triangles were added in turn, yet each shape takes one draw, with its entries in
    // the order they were added.
    EXPECT_EQ(2, m_Manager.FlushBatch(m_Channels));
    ASSERT_EQ(2u, m_Device.draws.size());
    const std::vector<BillboardVertex> quads = DrawnBillboardVertices(m_Device.draws[0]);
    ASSERT_EQ(8u, quads.size());
    // Vertex 3 is the last corner of the first quad, with uv (0, 1); vertex 4 already belongs to
    // the second accepted quad.
    EXPECT_EQ(Vector3f(1, 0, 0), quads[3].position);
    EXPECT_EQ(0.0f, quads[3].uv.x);
    EXPECT_EQ(1.0f, quads[3].uv.y);
    EXPECT_EQ(Vector4f(2, 3, 0.5f, 7), quads[3].params);
    EXPECT_EQ(Vector3f(3, 0, 0), quads[4].position);
    const std::vector<BillboardVertex> triangles = DrawnBillboardVertices(m_Device.draws[1]);
    ASSERT_EQ(6u, triangles.size());
    EXPECT_EQ(Vector3f(4, 0, 0), triangles[5].position);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5}), DrawnIndices(m_Device.draws[1]));
    EXPECT_TRUE(m_Device.worlds.back().IsIdentity(0));
    quad->Release();
    triangle->Release();
}

TEST_P(BillboardBatchTest, AShapeThatIndexesOutsideItselfIsNotDrawn)
{
    SharedBillboardData* broken = NewBillboardShape({Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1)}, {0, 1, 5});
    SharedBillboardData* quad = NewBillboardShape();
    m_Manager.BeginBatch(2);
    m_Manager.AddBillboard(broken, Vector3f::zero, 1, 1, 0, 0);
    m_Manager.AddBillboard(quad, Vector3f::zero, 1, 1, 0, 0);
    // The broken shape costs only its own group; the quad in the same batch is still drawn.
    EXPECT_EQ(1, m_Manager.FlushBatch(m_Channels));
    EXPECT_FALSE(m_Manager.DrawBillboard(m_Channels, *broken, 1, 1, 0, 0, 0));
    EXPECT_FALSE(m_Manager.DrawBillboard(m_Channels, *quad, 0, 1, 0, 0, 0));
    EXPECT_TRUE(m_Manager.DrawBillboard(m_Channels, *quad, 1, 2, 0.25f, 0, 0));
    ASSERT_EQ(2u, m_Device.draws.size());
    // The second recorded draw is the single billboard, the first being the flush. Any corner
    // would do, as all four carry the same params.
    EXPECT_EQ(Vector4f(1, 2, 0.25f, 0), DrawnBillboardVertices(m_Device.draws[1])[2].params);
    // The broken shape is reported once by the flush and once by DrawBillboard; the zero scale is
    // turned down without a log entry.
    EXPECT_EQ(2u, Errors().size());
    broken->Release();
    quad->Release();
}

// Every batch test runs with no worker threads and with four, so the results may not depend on
// which thread writes the geometry.
INSTANTIATE_TEST_SUITE_P(Workers, BillboardBatchTest, testing::Values(0u, 4u));
}
