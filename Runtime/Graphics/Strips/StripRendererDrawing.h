#pragma once

// What line and trail renderers share around their strips: culling's scheduling callback for a
// renderer kind, drawing one renderer (its geometry built first for the current camera when
// stale) and drawing a run of render nodes. T is the renderer class, a BaseRenderer and a
// StripSource.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/Strips/StripGeometryJobs.h"
#include "Runtime/Profiler/Profiler.h"

#include <vector>

// Draws one strip renderer: identity world matrix, the kind's callbacks run for it with the
// current camera (building its geometry when stale), its per-renderer sheet, then its recorded
// range. Fewer than 2
// points draw nothing.
void RenderStripRenderer(BaseRenderer& renderer, StripSource& source, RendererType type, const ChannelAssigns& channels,
                         const ProfilerInformation& marker, int instanceID);

template<class T>
void ScheduleStripRenderers(BaseRenderer** renderers, int count, const Matrix4x4f& worldToCamera, const Matrix4x4f& cameraToWorld,
                            const ProfilerInformation& scheduleMarker, const ProfilerInformation& jobMarker)
{
    ProfilerAutoSample sample(&scheduleMarker);
    std::vector<StripSource*> sources;
    sources.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        sources.push_back(static_cast<T*>(renderers[i]));
    ScheduleStripGeometryJobs(sources.data(), count, worldToCamera, cameraToWorld, jobMarker);
}

// Identity world matrix once, then every node's renderer that has 2 or more points, each with its
// per-renderer sheet when it has one.
template<class T>
void RenderStripNodes(RenderNodeQueue& queue, const uint32_t* nodeIndices, int count, const ChannelAssigns& channels,
                      const ProfilerInformation& marker)
{
    ProfilerAutoSample sample(&marker);
    GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kNoScaleTransform);
    for (int i = 0; i < count; ++i)
    {
        T* renderer = static_cast<T*>(queue.GetNode(nodeIndices[i]).renderer);
        if (renderer == nullptr || renderer->GetStripPointCount() < 2)
            continue;
        DrawUtil::SetCustomProperties(renderer->GetCustomProperties());
        DrawStripGeometry(renderer->GetStripCache(), channels);
    }
}
