/*
 * Hands jobs pointers into device memory and keeps, under each fence's index, what has to be
 * finished once they are done. Scheduling maps the memory on the calling thread, fills each
 * instruction's output and starts the jobs; putting the fence waits for them before it unmaps or
 * releases anything. The output structures are passed to the jobs by pointer, so the caller has to
 * keep them alive until the fence is put. A record is cleared when put, which makes a second put
 * only wait.
 */
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"

#include <cstring>

namespace
{
const ProfilerInformation gScheduleGeometryJobsMarker("ScheduleGeometryJobs", kProfilerRender);
const ProfilerInformation gPutGeometryJobFenceMarker("PutGeometryJobFence", kProfilerRender);
const ProfilerInformation gPutAllGeometryJobFenceMarker("PutAllGeometryJobFence", kProfilerRender);

// Rounds up to the next multiple: 120 with 16 gives 128, while 128 stays as it is. A multiple of 0
// leaves the value alone and avoids a division by zero.
uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    return multiple != 0 ? (value + multiple - 1) / multiple * multiple : value;
}
}

// Euclid's algorithm: 12 and 16 become 16 and 12, then 12 and 4, then 4 and 0, giving 4. If one
// argument is 0, the other is returned.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b)
{
    while (b != 0)
    {
        const uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

uint32_t LeastCommonMultiple(uint32_t a, uint32_t b)
{
    if (a == 0 || b == 0)
        return 0;
    // Dividing first is exact and keeps the intermediate value small: 12 / 4 * 16 = 48.
    return a / GreatestCommonDivisor(a, b) * b;
}

GeometryJobTasks::GeometryJobTasks() : m_Records(kMemGfxDevice) {}

// Growing the array can move it, so a reference returned earlier may not survive a call with a
// higher index.
GeometryJobTasks::Record& GeometryJobTasks::RecordAt(uint32_t index)
{
    if (index >= m_Records.size())
    {
        const Record empty = Record();      // zeroed, then the chunk handle's own empty value
        m_Records.resize_initialized(index + 1, empty);
    }
    return m_Records[index];
}

void GeometryJobTasks::ScheduleGeometryJobs(GfxDevice& device, JobFunc function, const GeometryJobInstruction* instructions, int count)
{
    ProfilerAutoSample sample(&gScheduleGeometryJobsMarker);
    // Records are held by reference in the loop while RecordAt may grow the array; the room
    // reserved here lets it grow by 128 records in place.
    m_Records.reserve(m_Records.size() + 128);
    JobBatchDispatcher dispatcher(0, 64);
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        Record& record = RecordAt(instruction.fence.GetIndex());
        GeometryJobData& output = *instruction.output;
        output.vertexData = nullptr;
        output.indexData = nullptr;
        if (instruction.vertexBuffer != nullptr)
        {
            output.vertexData = device.BeginBufferWrite(instruction.vertexBuffer, instruction.vertexOffset, instruction.vertexSize);
            // Recorded only when the mapping succeeded, so that the put never ends a write that
            // was not begun.
            if (output.vertexData != nullptr)
            {
                record.vertexBuffer = instruction.vertexBuffer;
                record.vertexBytes = instruction.vertexSize;
            }
        }
        // Set even when the mapping failed, so a job has to test the pointer and not the amount.
        output.vertexAmount = instruction.vertexSize;
        if (instruction.indexBuffer != nullptr)
        {
            output.indexData = static_cast<uint16_t*>(device.BeginBufferWrite(instruction.indexBuffer, instruction.indexOffset, instruction.indexSize));
            if (output.indexData != nullptr)
            {
                record.indexBuffer = instruction.indexBuffer;
                record.indexBytes = instruction.indexSize;
            }
        }
        output.indexAmount = instruction.indexSize;
        dispatcher.ScheduleJobDepends(record.jobFence, function, instruction.output, instruction.dependsOn);
    }
    dispatcher.Schedule();
}

void GeometryJobTasks::ScheduleDynamicVBOGeometryJobs(GfxDevice& device, JobFunc function, const GeometryJobInstruction* instructions,
                                                      int count, GfxPrimitiveType topology, DynamicVBOChunkHandle* chunk)
{
    if (count <= 0 || chunk == nullptr)
        return;
    ProfilerAutoSample sample(&gScheduleGeometryJobsMarker);
    // The chunk gets one stride that is a multiple of every job's stride. As chunks start at a
    // multiple of their stride, each job's vertices then also lie at whole multiples of its own
    // stride within the buffer.
    uint32_t common = instructions[0].vertexStride;
    uint32_t bytes = 0;
    uint32_t indexTotal = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t stride = instructions[i].vertexStride;
        // Checked before anything is allocated or scheduled, so on this return the chunk and the
        // outputs are untouched.
        if (stride == 0)
        {
            ErrorString("ScheduleDynamicVBOGeometryJobs: a geometry job without a vertex stride");
            return;
        }
        if (stride != common)
            common = LeastCommonMultiple(common, stride);
        // Strides 12, 16, 12 with counts 10, 5, 0: the first job ends at 120, the second runs from
        // 128 to 208, and the empty third still rounds the total up to 216.
        bytes = RoundUp(bytes, stride) + stride * instructions[i].vertexCount;
        indexTotal += instructions[i].indexCount;
    }
    // Rounded up to whole vertices of the common stride: 216 bytes at 48 take 5.
    const uint32_t chunkVertices = (bytes + common - 1) / common;
    *chunk = DynamicVBOChunkHandle();
    bool hasMemory = false;
    if (chunkVertices != 0 || indexTotal != 0)
    {
        hasMemory = device.GetDynamicVBO().GetChunk(static_cast<int>(common), static_cast<int>(chunkVertices), static_cast<int>(indexTotal),
                                                    topology, *chunk) && (chunk->vertexData != nullptr || chunk->indexData != nullptr);
    }
    Record& record = RecordAt(instructions[0].fence.GetIndex());
    // Without memory the record keeps its zero counts. The jobs are scheduled all the same, with
    // null pointers, and the put then only waits for them.
    if (hasMemory)
    {
        record.dynamicVertices = chunkVertices;
        record.dynamicIndices = indexTotal;
        record.chunk = *chunk;
    }

    dynamic_array<JobBatchItem> items(static_cast<size_t>(count), kMemTempAlloc);
    uint32_t offset = 0;
    uint32_t indices = 0;
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        // Must round exactly as the sizing loop above does, or the last job would write past the
        // chunk.
        offset = RoundUp(offset, instruction.vertexStride);
        GeometryJobData& output = *instruction.output;
        output.vertexData = hasMemory && instruction.vertexCount != 0 && chunk->vertexData != nullptr
                                ? static_cast<uint8_t*>(chunk->vertexData) + offset : nullptr;
        output.indexData = hasMemory && instruction.indexCount != 0 && chunk->indexData != nullptr ? chunk->indexData + indices : nullptr;
        output.vertexAmount = instruction.vertexCount;
        output.indexAmount = instruction.indexCount;
        offset += instruction.vertexStride * instruction.vertexCount;
        indices += instruction.indexCount;
        items[i] = {function, instruction.output};
    }
    ScheduleJobBatch(record.jobFence, items.data(), count);
}

void GeometryJobTasks::PutGeometryJobFence(GfxDevice& device, uint32_t index)
{
    // A fence that never had anything scheduled under its index may lie past the array; there is
    // nothing to wait for.
    if (index >= m_Records.size())
        return;
    ProfilerAutoSample sample(&gPutGeometryJobFenceMarker);
    Record& record = m_Records[index];
    if (record.vertexBuffer != nullptr || record.indexBuffer != nullptr)
    {
        // The job may still be writing into the mapped memory, so the wait comes before the
        // unmapping.
        SyncJobFence(record.jobFence);
        if (record.vertexBuffer != nullptr)
            device.EndBufferWrite(record.vertexBuffer, record.vertexBytes);
        if (record.indexBuffer != nullptr)
            device.EndBufferWrite(record.indexBuffer, record.indexBytes);
        record.vertexBuffer = record.indexBuffer = nullptr;
        record.vertexBytes = record.indexBytes = 0;
    }
    else if (record.dynamicVertices != 0 || record.dynamicIndices != 0)
    {
        SyncJobFence(record.jobFence);
        DynamicVBO& vbo = device.GetDynamicVBO();
        // A chunk of an earlier frame is no longer the buffer's to release, so a fence put late
        // only waits and clears its record.
        if (vbo.IsHandleValid(record.chunk))
            vbo.ReleaseChunk(record.chunk, static_cast<int>(record.dynamicVertices), static_cast<int>(record.dynamicIndices));
        record.chunk = DynamicVBOChunkHandle();
        record.dynamicVertices = record.dynamicIndices = 0;
    }
    else
        SyncJobFence(record.jobFence);
}

void GeometryJobTasks::PutAllGeometryJobFence(GfxDevice& device)
{
    ProfilerAutoSample sample(&gPutAllGeometryJobFenceMarker);
    // Includes records that were already put; they hold nothing more to finish.
    for (uint32_t index = 0; index < m_Records.size(); ++index)
        PutGeometryJobFence(device, index);
}
