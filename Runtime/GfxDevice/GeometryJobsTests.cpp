/*
 * Runs real jobs that write into a storage-backed device, then checks the bytes, the chunk records
 * and the draws. Each test follows the order callers need: create a fence, fill the instructions,
 * schedule, put the fence, and only then read. The outputs live in the test body, so they outlast
 * the jobs that use them.
 */
#include "Runtime/GfxDevice/GeometryJobs.h"

#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"
#include "Runtime/Jobs/TestFixtures/JobTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Each job fills as many vertex bytes as its vertex amount says with that amount, and writes its index
// amount into every index.
void FillJob(void* userData)
{
    GeometryJobData* data = static_cast<GeometryJobData*>(userData);
    // memset stores a single byte, so the amount is masked to its low 8 bits. For dynamic-buffer
    // jobs the amount is a vertex count, so just that many bytes are filled and not whole
    // vertices.
    if (data->vertexData != nullptr)
        std::memset(data->vertexData, static_cast<int>(data->vertexAmount & 0xFF), data->vertexAmount);
    for (uint32_t i = 0; data->indexData != nullptr && i < data->indexAmount; ++i)
        data->indexData[i] = static_cast<uint16_t>(data->indexAmount);
}

// The jobs write with no, one and several workers.
class GeometryJobsTest : public JobSystemTest
{
protected:
    StorageGfxDevice m_Device;
};

TEST(GeometryJobHelpers, DivisorsAndMultiples)
{
    // The arguments come smaller first, so the first step of the algorithm merely swaps them.
    EXPECT_EQ(4u, GreatestCommonDivisor(12, 16));
    EXPECT_EQ(48u, LeastCommonMultiple(12, 16));
    EXPECT_EQ(12u, LeastCommonMultiple(12, 12));
    EXPECT_EQ(0u, LeastCommonMultiple(0, 16));
    EXPECT_EQ(0u, LeastCommonMultiple(16, 0));
}

TEST_P(GeometryJobsTest, BufferJobsWriteTheirMappedRangesWhichThePutUnmaps)
{
    VertexBuffer* vertices = m_Device.CreateVertexBuffer();
    IndexBuffer* indices = m_Device.CreateIndexBuffer();
    m_Device.UpdateBuffer(vertices, kGfxBufferModeDynamic, 0, 256, nullptr, 0);
    m_Device.UpdateBuffer(indices, kGfxBufferModeDynamic, 0, 64, nullptr, 0);
    GeometryJobData outputs[2];
    GeometryJobInstruction instructions[2];
    for (int i = 0; i < 2; ++i)
    {
        instructions[i].fence = m_Device.CreateGeometryJobFence();
        instructions[i].output = &outputs[i];
        instructions[i].vertexBuffer = vertices;
        // The jobs get bytes 0 to 39 and 100 to 149. The gap between them shows whether a job
        // wrote outside its range.
        instructions[i].vertexOffset = 100 * i;
        instructions[i].vertexSize = 40 + 10 * i;
        instructions[i].indexBuffer = indices;
        instructions[i].indexOffset = 16 * i;
        instructions[i].indexSize = 8;
    }
    m_Device.ScheduleGeometryJobs(FillJob, instructions, 2);
    // Each job has its own fence, and the bytes are reliable only after both are put.
    m_Device.PutGeometryJobFence(instructions[0].fence);
    m_Device.PutGeometryJobFence(instructions[1].fence);
    const std::vector<uint8_t>& bytes = m_Device.Bytes(vertices);
    EXPECT_EQ(40, bytes[0]);
    EXPECT_EQ(40, bytes[39]);
    EXPECT_EQ(0, bytes[40]);
    EXPECT_EQ(50, bytes[100]);
    EXPECT_EQ(50, bytes[149]);
    EXPECT_EQ(8u, m_Device.Read<uint16_t>(indices, 16, 1)[0]);
    m_Device.DeleteBuffer(vertices);
    m_Device.DeleteBuffer(indices);
}

TEST_P(GeometryJobsTest, DynamicJobsShareOneChunkAtStrideAlignedOffsets)
{
    GeometryJobData outputs[3];
    GeometryJobInstruction instructions[3];
    // The least common multiple of 12 and 16 is 48, which becomes the chunk's stride.
    const uint32_t strides[3] = {12, 16, 12};
    const uint32_t counts[3] = {10, 5, 0};
    for (int i = 0; i < 3; ++i)
    {
        // One fence covers the whole call and only the first instruction's is read, so the others
        // can stay 0.
        instructions[i].fence = i == 0 ? m_Device.CreateGeometryJobFence() : GeometryJobFence{0};
        instructions[i].output = &outputs[i];
        instructions[i].vertexStride = strides[i];
        instructions[i].vertexCount = counts[i];
        instructions[i].indexCount = 3;
    }
    DynamicVBOChunkHandle chunk;
    m_Device.ScheduleDynamicVBOGeometryJobs(FillJob, instructions, 3, kPrimitiveTriangles, &chunk);
    ASSERT_NE(nullptr, chunk.vertexData);
    uint8_t* base = static_cast<uint8_t*>(chunk.vertexData);
    EXPECT_EQ(base, outputs[0].vertexData);
    // The first job ends at 10 * 12 = 120, and the next multiple of 16 is 128.
    EXPECT_EQ(base + 128, outputs[1].vertexData);
    // A job without vertices gets no vertex pointer but still receives its indices, which start
    // after the 3 + 3 of the jobs before it.
    EXPECT_EQ(nullptr, outputs[2].vertexData);
    EXPECT_EQ(chunk.indexData + 6, outputs[2].indexData);
    m_Device.PutGeometryJobFence(instructions[0].fence);
    const DynamicVBOChunk* record = m_Device.GetDynamicVBO().FindChunk(chunk);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(48, record->stride);
    EXPECT_EQ(5, record->vertexCount);     // 216 bytes in 48-byte vertices
    EXPECT_EQ(9, record->indexCount);
    // a put fence is put once only
    m_Device.PutGeometryJobFence(instructions[0].fence);
    // A fence that nothing was scheduled under must be ignored.
    m_Device.PutGeometryJobFence(GeometryJobFence{0x00FFFFFFu});
}

TEST_P(GeometryJobsTest, EachCallsChunkIsReleasedByItsOwnFence)
{
    GeometryJobData outputs[2];
    GeometryJobInstruction first, second;
    first.fence = m_Device.CreateGeometryJobFence();
    first.output = &outputs[0];
    first.vertexStride = 4;
    first.vertexCount = 3;
    // Copies the stride; the fence, output and count are then replaced so that the two calls share
    // nothing.
    second = first;
    second.fence = m_Device.CreateGeometryJobFence();
    second.output = &outputs[1];
    second.vertexCount = 7;
    DynamicVBOChunkHandle firstChunk, secondChunk;
    m_Device.ScheduleDynamicVBOGeometryJobs(FillJob, &first, 1, kPrimitivePoints, &firstChunk);
    m_Device.ScheduleDynamicVBOGeometryJobs(FillJob, &second, 1, kPrimitivePoints, &secondChunk);
    m_Device.PutGeometryJobFence(first.fence);
    // Reaches the first fence again after its own put, which must not release its chunk a second
    // time.
    m_Device.PutAllGeometryJobFence();
    DynamicVBO& vbo = m_Device.GetDynamicVBO();
    // The counts 3 and 7 would be mixed up if both fences referred to the latest chunk.
    EXPECT_EQ(3, vbo.FindChunk(firstChunk)->vertexCount);
    EXPECT_EQ(7, vbo.FindChunk(secondChunk)->vertexCount);
    EXPECT_EQ(3, static_cast<uint8_t*>(firstChunk.vertexData)[0]);
    // Byte 6 is the last of the 7 that the second job fills.
    EXPECT_EQ(7, static_cast<uint8_t*>(secondChunk.vertexData)[6]);
    vbo.DrawChunk(firstChunk, ChannelAssigns(), 1, nullptr);
    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_EQ(3u, m_Device.draws[0].ranges[0].vertexCount);
}

TEST_P(GeometryJobsTest, ExecuteAsyncRunsTheCallbackAfterTheGroup)
{
    static int calls;
    // The variable is static and the test runs once per worker count, so it has to be reset each
    // time.
    calls = 0;
    m_Device.ExecuteAsync([](void* data) { ++*static_cast<int*>(data); }, &calls, kNullJobGroupID);
    // Checked with no wait in between: with no group to wait for, the callback has run by the time
    // the call returns.
    EXPECT_EQ(1, calls);
}

// With 0 workers no other thread can run the jobs, so that case shows that waiting on a fence
// still gets them done.
INSTANTIATE_TEST_SUITE_P(Workers, GeometryJobsTest, testing::Values(0u, 1u, 4u));
}
