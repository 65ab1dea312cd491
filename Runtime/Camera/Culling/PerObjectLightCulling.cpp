/*
 * Builds, for each visible node, a list of the active lights that reach it, sorted by importance.
 * The calling thread first decides which nodes need lights and cuts the nodes into ranges; each
 * range job then fills a private list, and the combine step joins the lists in range order and
 * turns the offsets into global ones. One heap block carries all the shared state from the
 * scheduling call to the combine step, which frees it. Without a job queue, or with a single
 * range, the same two functions run directly on the calling thread.
 */
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"

#include "Runtime/Camera/Culling/CullingFilters.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <new>

namespace
{
const ProfilerInformation gCullPerObjectLightsMarker("CullPerObjectLights", kProfilerRender);
const ProfilerInformation gCullPerObjectLightsCombineMarker("CullPerObjectLightsCombine", kProfilerRender);
const ProfilerInformation gComputeNeedsMarker("ComputeNeedsPerObjectLights", kProfilerRender);

// The pair count sets the batch size; the reserve of five lights per node is only a starting
// capacity, and a list grows past it when more lights reach its nodes.
enum { kMaxPerObjectLightJobs = 16, kNodeLightPairsPerJob = 500, kReservedLightsPerNode = 5 };

// The bias is added to an importance that is usually far smaller, so lights sort by mode first and
// by brightness and distance within a mode.
float RenderModeBias(int renderMode)
{
    return renderMode == kLightRenderImportant ? 1000.0f : renderMode == kLightRenderNotImportant ? -1000.0f : 0.0f;
}

bool HasLightmap(const BaseRenderer& renderer, LightmapType type)
{
    return renderer.GetLightmapIndex(type) < kFirstReservedLightmapIndex;
}

// A light must share at least one layer bit with the object. Lights of bake kind 1 drop out only
// when the caller asks to skip baked ones.
bool IsEligible(const ActiveLight& light, uint32_t layerMask, bool skipBaked)
{
    return (!skipBaked || light.bakeKind != 1) && (light.cullingMask & layerMask) != 0;
}

// The box overlap is the cheaper test and runs first; the spot test then rejects boxes that touch
// the light's bounds but lie outside its cone.
bool SpotLightReaches(const ActiveLight& light, const VisibleNode& node)
{
    if (!IntersectAABBAABB(light.bounds, node.transformInfo.worldAABB))
        return false;
    return !IsBoxOutsideSpotLight(light.worldToLight, light.spotProjection, node.transformInfo);
}

// The world box is looser than the object's own transformed box, so a sphere that passes the first
// test can still miss in the second.
bool PointLightReaches(const ActiveLight& light, const VisibleNode& node)
{
    const TransformInfo& info = node.transformInfo;
    return IntersectAABBSphere(info.worldAABB, light.boundingSphere) &&
           IntersectTransformedAABBSphere(info.localAABB, info.worldMatrix, info.transformType, light.boundingSphere);
}

// Local lights fall off with squared distance over squared range: at range 10 and distance 5,
// luminance 1 gives 1 / (1 + 25 * 0.25), about 0.14, and at the full range 1 / 26. A directional
// light has no falloff, and casting shadows multiplies its value by 16.
float Importance(const ActiveLight& light, const Vector3f& center)
{
    float value;
    if (light.type == kLightDirectional)
        value = light.luminance * (light.shadowType != kShadowsNone ? 16.0f : 1.0f);
    else
    {
        const float squaredDistance = SqrMagnitude(center - light.position);
        const float squaredRange = light.range * light.range;
        value = light.luminance * (1.0f / (1.0f + 25.0f * squaredDistance / squaredRange));
    }
    return value + RenderModeBias(light.renderMode);
}

// Appends the lights of one group that reach the node. The recorded index is the position in the
// whole active light array, not within the group.
void AddLocalGroup(const ActiveLights& lights, int group, const VisibleNode& node, uint32_t layerMask, bool skipBaked,
                   dynamic_array<PerObjectLight>& out)
{
    const int first = lights.GroupStart(group);
    const int end = first + lights.groupSizes[group];
    const Vector3f center = node.transformInfo.worldAABB.GetCenter();
    const bool spot = group == kActiveOnScreenSpot || group == kActiveFadedSpot;
    for (int i = first; i < end; ++i)
    {
        const ActiveLight& light = lights.lights[i];
        if (!IsEligible(light, layerMask, skipBaked))
            continue;
        if (spot ? SpotLightReaches(light, node) : PointLightReaches(light, node))
            out.push_back(PerObjectLight{i, Importance(light, center)});
    }
}

// Allocated by CullPerObjectLights and freed by the combine step, so it outlives the call that
// schedules the jobs. The node, light and result pointers belong to the caller.
struct PerObjectLightJobData
{
    int renderPath;
    bool hasProbeTetrahedra;                // the active light probes', read once on the main thread
    bool hasProbePositions;
    VisibleNode* nodes;
    const ActiveLights* lights;
    dynamic_array<PerObjectLight>* indices;
    dynamic_array<int32_t>* offsets;
    dynamic_array<uint8_t> needs{kMemTempJobAlloc};
    dynamic_array<int32_t> jobOffsets{kMemTempJobAlloc};        // one per node: the offset in its job's list
    dynamic_array<PerObjectLight> jobLights[kMaxPerObjectLightJobs];
    BlockRange ranges[kMaxPerObjectLightJobs];
    int rangeCount;
};

// Ranges do not overlap, so each job writes only its own nodes, its own stretch of jobOffsets and
// its own light list.
void PerObjectLightRangeJob(void* userData, unsigned index)
{
    ProfilerAutoSample sample(&gCullPerObjectLightsMarker);
    PerObjectLightJobData& data = *static_cast<PerObjectLightJobData*>(userData);
    const BlockRange& range = data.ranges[index];
    dynamic_array<PerObjectLight>& out = data.jobLights[index];
    for (uint32_t k = range.startIndex; k < range.startIndex + range.rangeSize; ++k)
    {
        // Stored before the needs check, so a skipped node gets the same offset as the next one
        // and ends up with an empty range.
        data.jobOffsets[k] = static_cast<int32_t>(out.size());
        VisibleNode& node = data.nodes[k];
        node.hasSecondaryLights = false;
        if (data.needs[k] == 0)
            continue;
        const BaseRenderer& renderer = *node.renderer;
        // Baked lights are skipped for an object with a static lightmap and, on any path but 0,
        // for one lit by light probes.
        const bool skipBaked = HasLightmap(renderer, kStaticLightmap) ||
                               (data.renderPath != 0 && IsLightProbeLit(renderer, data.hasProbeTetrahedra, data.hasProbePositions));
        node.hasSecondaryLights = CullLightsForObject(*data.lights, node, renderer.GetLayerMask(), skipBaked, out);
    }
}

void PerObjectLightCombineJob(void* userData)
{
    ProfilerAutoSample sample(&gCullPerObjectLightsCombineMarker);
    PerObjectLightJobData* data = static_cast<PerObjectLightJobData*>(userData);
    size_t total = 0;
    for (int j = 0; j < data->rangeCount; ++j)
        total += data->jobLights[j].size();
    data->indices->clear();
    data->indices->reserve(total);
    // One entry more than there are nodes: the last holds the total, so that the final node's
    // range has an end too.
    data->offsets->resize_uninitialized(data->needs.size() + 1);
    for (int j = 0; j < data->rangeCount; ++j)
    {
        const BlockRange& range = data->ranges[j];
        // The list's size before this job's lights are added. If job 0 wrote 3 lights and job 1's
        // nodes have local offsets 0 and 2, their final offsets are 3 and 5.
        const int32_t base = static_cast<int32_t>(data->indices->size());
        for (uint32_t k = range.startIndex; k < range.startIndex + range.rangeSize; ++k)
            (*data->offsets)[k] = data->jobOffsets[k] + base;
        data->indices->insert(data->indices->end(), data->jobLights[j].begin(), data->jobLights[j].end());
    }
    (*data->offsets)[data->needs.size()] = static_cast<int32_t>(data->indices->size());
    // The block came from placement new, so the destructor must run by hand to release the arrays
    // inside before the memory goes. Nothing may touch data after this.
    data->~PerObjectLightJobData();
    TOLVA_FREE(kMemTempJobAlloc, data);
}
}

bool IsLightProbeLit(const BaseRenderer& renderer, bool hasTetrahedra, bool hasPositions)
{
    const int mode = renderer.GetLightProbeMode();
    const bool probes = (mode == kLightProbeModeBlend && hasTetrahedra) || (mode == kLightProbeModeSpecified && hasPositions);
    return probes && !HasLightmap(renderer, kStaticLightmap) && renderer.GetLightmapIndex(kDynamicLightmap) == kNoLightmap;
}

void ComputeNeedsPerObjectLights(int renderPath, const VisibleNode* nodes, int count, uint8_t* needs)
{
    ProfilerAutoSample sample(&gComputeNeedsMarker);
    // Only paths 2 and 3 inspect materials; any other value marks every node as needing lights.
    if (renderPath != 2 && renderPath != 3)
    {
        std::fill(needs, needs + count, uint8_t(1));
        return;
    }
    const int passPath = renderPath == 2 ? kRenderPathPrePass : kRenderPathDeferred;
    for (int k = 0; k < count; ++k)
    {
        const BaseRenderer& renderer = *nodes[k].renderer;
        bool need = false;
        // Stops at the first material that needs lights: with one at queue 2000 that has the pass
        // and a second at queue 3000, the second decides. A renderer without materials needs none.
        for (int m = 0; m < renderer.GetMaterialCount() && !need; ++m)
        {
            Tolva::Material* material = renderer.GetMaterial(m);
            // An empty material slot is judged by the default material; if there is none either,
            // the slot is ignored.
            if (material == nullptr)
                material = Tolva::Material::GetDefault();
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            const Tintforge::ShaderImpl* parsed = shader != nullptr ? shader->GetShaderImpl() : nullptr;
            // Only the active subshader counts. A missing shader, or one without subshaders, is
            // treated as lacking the pass, so the node needs lights.
            const bool hasPass = parsed != nullptr && parsed->GetSubShaderCount() > 0 &&
                                 (parsed->GetSubShader(parsed->GetActiveSubShaderIndex()).GetRenderPathMask() & (1u << passPath)) != 0;
            need = material->GetActualRenderQueue() > 2500 || !hasPass;
        }
        needs[k] = need ? 1 : 0;
    }
}

bool CullLightsForObject(const ActiveLights& lights, const VisibleNode& node, uint32_t layerMask, bool skipBaked,
                         dynamic_array<PerObjectLight>& out)
{
    const size_t start = out.size();
    const Vector3f center = node.transformInfo.worldAABB.GetCenter();
    // The directional group sits at the start of the light array, so i is already the global
    // index. These lights get no reach test.
    for (int i = 0; i < lights.groupSizes[kActiveDirectional]; ++i)
        if (IsEligible(lights.lights[i], layerMask, skipBaked))
            out.push_back(PerObjectLight{i, Importance(lights.lights[i], center)});
    AddLocalGroup(lights, kActiveOnScreenSpot, node, layerMask, skipBaked, out);
    AddLocalGroup(lights, kActiveOnScreenPoint, node, layerMask, skipBaked, out);
    // Taken before the sort mixes the groups. Only the sizes are compared at the end, so the
    // answer still holds after sorting.
    const size_t onScreenEnd = out.size();
    AddLocalGroup(lights, kActiveFadedSpot, node, layerMask, skipBaked, out);
    AddLocalGroup(lights, kActiveFadedPoint, node, layerMask, skipBaked, out);
    // Starts at this node's first record, since out already holds the lists of the job's earlier
    // nodes. Lights of equal importance come in no fixed order.
    std::sort(out.begin() + start, out.end(),
              [](const PerObjectLight& a, const PerObjectLight& b) { return a.importance > b.importance; });
    return out.size() > onScreenEnd;
}

void CullPerObjectLights(JobGroupID& group, int renderPath, VisibleNode* nodes, int nodeCount, const ActiveLights& lights,
                         dynamic_array<PerObjectLight>& indices, dynamic_array<int32_t>& offsets)
{
    // Set before the early returns, so the caller gets the null group whenever nothing is
    // scheduled.
    group = JobGroupID{nullptr, 0};
    const int lightCount = static_cast<int>(lights.lights.size());
    if (nodeCount == 0 || lightCount == 0)
        return;
    ProfilerAutoSample sample(&gCullPerObjectLightsMarker);
    void* memory = TOLVA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(PerObjectLightJobData), 16);
    if (memory == nullptr)
        return;
    PerObjectLightJobData* data = new (memory) PerObjectLightJobData();
    data->renderPath = renderPath;
    // Both probe flags are read here, before any job starts, so every job sees the same values.
    data->hasProbeTetrahedra = HasLightProbeTetrahedra();
    data->hasProbePositions = HasLightProbes();
    data->nodes = nodes;
    data->lights = &lights;
    data->indices = &indices;
    data->offsets = &offsets;
    data->needs.resize_uninitialized(static_cast<size_t>(nodeCount));
    data->jobOffsets.resize_uninitialized(static_cast<size_t>(nodeCount));
    // Has to finish before the range jobs start, as they read needs without waiting for it.
    ComputeNeedsPerObjectLights(renderPath, nodes, nodeCount, data->needs.data());

    // Jobs of about 500 node-light pairs each.
    const int64_t pairs = int64_t(lightCount) * nodeCount;
    // With 100 nodes and 20 lights there are 2000 pairs, hence 4 batches of at least 25 nodes.
    // With 10 nodes and 1000 lights the division gives 0, so the minimum of one node applies.
    const int minimumBatch = std::max(1, static_cast<int>(nodeCount / ((pairs + kNodeLightPairsPerJob - 1) / kNodeLightPairsPerJob)));
    const int workers = HasJobQueue() ? static_cast<int>(GetJobWorkerThreadCount()) : 0;
    // Capped at 16, the size of the fixed range and list arrays in the job data.
    const int jobs = std::min(CalculateBlockRangeJobCount(nodeCount, minimumBatch, workers), int(kMaxPerObjectLightJobs));
    data->rangeCount = SplitIntoBlockRanges(data->ranges, nodeCount, jobs);
    for (int j = 0; j < data->rangeCount; ++j)
    {
        // Gives each list the job allocator before its job appends to it.
        data->jobLights[j] = dynamic_array<PerObjectLight>(kMemTempJobAlloc);
        data->jobLights[j].reserve(size_t(data->ranges[j].rangeSize) * kReservedLightsPerNode);
    }
    // One range is culled on this thread, as in SetUpSceneCulling's preparation.
    if (!HasJobQueue() || data->rangeCount <= 1)
    {
        for (int j = 0; j < data->rangeCount; ++j)
            PerObjectLightRangeJob(data, static_cast<unsigned>(j));
        // Frees data, so this must be the last use of it on this path.
        PerObjectLightCombineJob(data);
        return;
    }
    // From here on the jobs own data. The combine step writes indices and offsets, so the caller
    // may read them only once the group has completed.
    group = GetJobQueue().ScheduleJobsForEach(PerObjectLightRangeJob, data, static_cast<unsigned>(data->rangeCount),
                                              PerObjectLightCombineJob, kNullJobGroupID, JobQueue::kNormalJobPriority);
}
