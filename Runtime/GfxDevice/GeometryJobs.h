#pragma once

// Geometry written by jobs: the device maps the target memory (ranges of device buffers, or one
// chunk of the dynamic vertex buffer), schedules one job per instruction and records what to
// finish under the caller's fence. Putting the fence waits for the job and unmaps the buffers or
// releases the chunk.

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"
#include "Runtime/Utilities/dynamic_array.h"

class GfxBuffer;
class GfxDevice;

typedef UniqueSmallID GeometryJobFence;

// Where a job writes: null pointers when it has nothing to write there. Buffer jobs get the
// mapped sizes in bytes, dynamic-buffer jobs the vertex and index counts.
struct GeometryJobData
{
    void*     vertexData;
    uint16_t* indexData;
    uint32_t  vertexAmount;
    uint32_t  indexAmount;
};

struct GeometryJobInstruction
{
    GeometryJobFence fence = {0};
    GeometryJobData* output = nullptr;
    JobFence         dependsOn = kNullJobGroupID;
    uint32_t   vertexStride = 0;        // dynamic-buffer jobs
    uint32_t   vertexCount = 0;
    uint32_t   indexCount = 0;
    GfxBuffer* vertexBuffer = nullptr;  // buffer jobs
    uint32_t   vertexOffset = 0;
    uint32_t   vertexSize = 0;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t   indexOffset = 0;
    uint32_t   indexSize = 0;
};

uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b);
// 0 when either is 0.
uint32_t LeastCommonMultiple(uint32_t a, uint32_t b);

class GeometryJobTasks
{
public:
    GeometryJobTasks();

    void ScheduleGeometryJobs(GfxDevice& device, JobFunc function, const GeometryJobInstruction* instructions, int count);
    // All jobs of the call write into one chunk, handed to the caller in chunk; the first
    // instruction's fence stands for them all.
    void ScheduleDynamicVBOGeometryJobs(GfxDevice& device, JobFunc function, const GeometryJobInstruction* instructions, int count,
                                        GfxPrimitiveType topology, DynamicVBOChunkHandle* chunk);
    void PutGeometryJobFence(GfxDevice& device, uint32_t index);
    void PutAllGeometryJobFence(GfxDevice& device);

private:
    // What a fence's put finishes. Each record keeps the handle of its own chunk, so putting the
    // fences of two scheduling calls in any order releases each call's chunk.
    struct Record
    {
        GfxBuffer* vertexBuffer;
        GfxBuffer* indexBuffer;
        uint32_t   vertexBytes;
        uint32_t   indexBytes;
        JobFence   jobFence;
        uint32_t   dynamicVertices;
        uint32_t   dynamicIndices;
        DynamicVBOChunkHandle chunk;
    };
    Record& RecordAt(uint32_t index);

    dynamic_array<Record> m_Records;
};
