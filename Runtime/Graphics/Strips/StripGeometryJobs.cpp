/*
 * Builds the strips of many renderers in geometry jobs and draws them later from the dynamic
 * vertex buffer. ScheduleStripGeometryJobs skips caches that are still current, packs the inputs
 * of each remaining strip into one heap block and hands the batch to the device, then records
 * chunk and range in each cache. StripGeometryJob fills the output and frees its block.
 * DrawStripGeometry works from the cache alone, so scheduling has to come first.
 */
#include "Runtime/Graphics/Strips/StripGeometryJobs.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Profiler/Profiler.h"

#include <cstring>
#include <new>

namespace
{
// One strip's job: the device's output first (the job's data pointer), then the parameters, then
// pointCount points.
struct StripJobRecord
{
    // Has to stay the first member: the job receives the address of output and casts it back to
    // the whole record.
    GeometryJobData output;
    const ProfilerInformation* marker;
    LineParameters params;
    int pointCount;

    // Valid only for a record allocated with room for its points directly behind it.
    Vector3f* Points() { return reinterpret_cast<Vector3f*>(this + 1); }
};
static_assert(sizeof(StripJobRecord) % alignof(Vector3f) == 0, "points follow the record");

void StripGeometryJob(void* userData)
{
    StripJobRecord* record = static_cast<StripJobRecord*>(userData);
    {
        // The inner scope ends this sample before the record is destroyed.
        ProfilerAutoSample sample(record->marker);
        // Without vertex memory nothing is built, but the record is still freed below.
        if (record->output.vertexData != nullptr)
        {
            // The builder's bounds go to a local that is dropped; nothing outside the job reads
            // them.
            MinMaxAABB discarded;
            record->params.outVertices = static_cast<StripVertex*>(record->output.vertexData);
            record->params.outAABB = &discarded;
            BuildStripGeometry(record->params, record->Points(), record->pointCount);
        }
    }
    // The record was made with placement new, so it is destroyed by hand and its memory returned
    // under the label it was allocated with.
    record->~StripJobRecord();
    TOLVA_FREE(kMemTempJobAlloc, record);
}
}

bool StripGeometryCache::IsCurrentFor(const Matrix4x4f& cameraWorldToCamera) const
{
    // A bytewise comparison: even 0 against -0 counts as another camera and leads to a rebuild.
    return GetGfxDevice().GetDynamicVBO().IsHandleValid(chunk) &&
           std::memcmp(worldToCamera.m_Data, cameraWorldToCamera.m_Data, sizeof(worldToCamera.m_Data)) == 0;
}

void ScheduleStripGeometryJobs(StripSource* const* sources, int count, const Matrix4x4f& worldToCamera,
                               const Matrix4x4f& cameraToWorld, const ProfilerInformation& jobMarker)
{
    GfxDevice& device = GetGfxDevice();
    GeometryJobInstruction instructions[kStripRenderersPerBatch];
    StripGeometryCache* built[kStripRenderersPerBatch];
    for (int first = 0; first < count; first += kStripRenderersPerBatch)
    {
        // 300 sources run as 0..127, 128..255 and 256..299; the fixed arrays above hold one such
        // batch.
        const int end = count - first < kStripRenderersPerBatch ? count : first + kStripRenderersPerBatch;
        int jobs = 0;
        int32_t byteOffset = 0;
        for (int i = first; i < end; ++i)
        {
            StripSource& source = *sources[i];
            StripGeometryCache& cache = source.GetStripCache();
            if (cache.IsCurrentFor(worldToCamera))
                continue;
            const int points = source.GetStripPointCount();
            if (points < 2)
                continue;
            // The block below is sized from the count already read, so neither this call nor
            // FillStripJob may change the number of points.
            source.PrepareStripJob();
            void* memory = TOLVA_MALLOC(kMemTempJobAlloc, sizeof(StripJobRecord) + sizeof(Vector3f) * static_cast<size_t>(points));
            StripJobRecord* record = new (memory) StripJobRecord();
            record->marker = &jobMarker;
            record->pointCount = points;
            source.FillStripJob(record->params, record->Points());
            // Set after FillStripJob, so the matrices of this call replace whatever the source
            // left there.
            record->params.worldToCamera = worldToCamera;
            record->params.cameraToWorld = cameraToWorld;

            GeometryJobInstruction& instruction = instructions[jobs];
            instruction = GeometryJobInstruction();
            // One fence serves the whole batch; the first instruction carries it.
            instruction.fence = jobs == 0 ? device.CreateGeometryJobFence() : GeometryJobFence{0};
            instruction.output = &record->output;
            instruction.vertexStride = sizeof(StripVertex);
            instruction.vertexCount = static_cast<uint32_t>(2 * points);
            cache.worldToCamera = worldToCamera;
            // Offsets assume the strips lie back to back in instruction order: strips of 3 and 2
            // points start at bytes 0 and 144, 10 vertices in total.
            cache.vertexByteOffset = byteOffset;
            cache.vertexCount = 2 * points;
            byteOffset += static_cast<int32_t>(sizeof(StripVertex)) * 2 * points;
            built[jobs++] = &cache;
        }
        if (jobs == 0)
            continue;
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicVBOGeometryJobs(StripGeometryJob, instructions, jobs, kPrimitiveTriangleStrip, &chunk);
        for (int j = 0; j < jobs; ++j)
        {
            // The chunk handle exists only after scheduling, which is why the caches were
            // collected in built.
            built[j]->chunk = chunk;
            built[j]->chunkVertexCount = byteOffset / static_cast<int32_t>(sizeof(StripVertex));
        }
        device.PutGeometryJobFence(instructions[0].fence);
    }
}

bool DrawStripGeometry(const StripGeometryCache& cache, const ChannelAssigns& channels)
{
    // A device with a render thread keeps no chunk records on this side: the range is checked
    // against what the chunk was built with.
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    if (!vbo.IsHandleValid(cache.chunk) || cache.vertexCount < 2)
        return false;
    DynamicVBODrawParams params;
    params.stride = sizeof(StripVertex);
    // The cache stores bytes and the draw takes vertices: offset 144 becomes vertex 6.
    params.firstVertex = cache.vertexByteOffset / static_cast<int>(sizeof(StripVertex));
    params.vertexCount = cache.vertexCount;
    // the range recorded at build time, never past what the chunk holds
    if (params.firstVertex + params.vertexCount > cache.chunkVertexCount)
        return false;
    VertexDeclaration* declaration = GetDefaultMeshVertexFormat(kStripVertexChannels)->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
    vbo.DrawChunk(cache.chunk, channels, kStripVertexChannels, declaration, &params);
    return true;
}
