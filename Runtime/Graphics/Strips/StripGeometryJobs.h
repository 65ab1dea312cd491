#pragma once

// Per-camera strip geometry of line and trail renderers: the renderers handed over by culling
// are built in geometry jobs, up to 128 a job group sharing one chunk of the device's dynamic
// vertex buffer; each renderer keeps where its vertices went and for which camera.

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Strips/StripGeometry.h"

#include <cstdint>

class ChannelAssigns;
struct ProfilerInformation;

enum { kStripRenderersPerBatch = 128 };

// Where a renderer's last strip went: its chunk, its byte offset there, the vertex count built and
// the camera it faces.
struct StripGeometryCache
{
    DynamicVBOChunkHandle chunk;        // empty: nothing built
    int32_t    vertexByteOffset = 0;
    int32_t    vertexCount = 0;
    int32_t    chunkVertexCount = 0;    // every renderer's vertices in the chunk
    Matrix4x4f worldToCamera = Matrix4x4f::CreateIdentity();

    void Invalidate()                   { chunk = DynamicVBOChunkHandle(); }
    // built into a chunk still valid, for a camera whose matrix is bit for bit this one
    bool IsCurrentFor(const Matrix4x4f& cameraWorldToCamera) const;
};

// A renderer whose strip the jobs build.
class StripSource
{
public:
    virtual ~StripSource() {}
    virtual StripGeometryCache& GetStripCache() = 0;
    virtual int  GetStripPointCount() const = 0;
    // on the main thread, before a job of it is made
    virtual void PrepareStripJob() {}
    // fills the colours, widths and mode of the job's parameters and writes the
    // GetStripPointCount() world-space points in strip order
    virtual void FillStripJob(LineParameters& params, Vector3f* points) const = 0;
};

// Builds the strips of the sources that have no current geometry for the camera and 2 or more
// points; jobMarker names the jobs' profiler samples.
void ScheduleStripGeometryJobs(StripSource* const* sources, int count, const Matrix4x4f& worldToCamera,
                               const Matrix4x4f& cameraToWorld, const ProfilerInformation& jobMarker);
// Draws the vertices the cache records as a triangle strip with the default layout for the
// channels; false (nothing drawn) when the cache's chunk is not valid.
bool DrawStripGeometry(const StripGeometryCache& cache, const ChannelAssigns& channels);
