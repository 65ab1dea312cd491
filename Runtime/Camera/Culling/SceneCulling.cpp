#include "Runtime/Camera/Culling/SceneCulling.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culling/CullingBlocks.h"
#include "Runtime/Camera/Culling/CullingFilters.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Profiler/Profiler.h"

#include <cstring>

namespace
{
const ProfilerInformation gSceneCullingMarker("SceneCulling", kProfilerRender);
const ProfilerInformation gCullRangeMarker("CullSceneDynamicObjects", kProfilerRender);
const ProfilerInformation gCullCombineMarker("CullSceneDynamicObjectsCombineJob", kProfilerRender);
const ProfilerInformation gPrepareSceneNodesMarker("PrepareSceneNodesJob", kProfilerRender);
const ProfilerInformation gPrepareCombineMarker("PrepareSceneNodesCombineJob", kProfilerRender);
const ProfilerInformation gSendEventsMarker("CullSendEvents", kProfilerRender);
const ProfilerInformation gCacheTransformMarker("CacheTransformInfo.", kProfilerRender);

enum { kCullingBatchSize = 256, kPrepareBatchSize = 500, kMaxRangesPerArray = 16 };

// One renderer array's culling: blocks of kCullingBatchSize renderers, numbered after those of
// the arrays before it; each block's survivors sit at the block's start until combined.
struct ArrayCullJob
{
    const SceneCullingParameters* parameters;
    RendererCullData array;
    IndexList* visible;
    int count;                          // renderers culled: at most the list's capacity
    int firstBlock;
    int blockCount;
};

// Everything one camera's culling jobs share; freed with the cull results.
struct SceneCullJobData
{
    ArrayCullJob arrays[kRendererArrayCount];
    int32_t* blockSurvivors;            // per block of every array
    int blockTotal;
    CullResults* results;
    const SceneCullingParameters* parameters;
    bool typeHasCallbacks[kRendererTypeCount];
    bool anyTypeHasCallbacks;
    uint32_t nodeOffsets[kRendererArrayCount];  // each array's start in visibleNodes
    BlockRange prepareRanges[kRendererArrayCount * kMaxRangesPerArray];
    uint8_t prepareJobArray[kRendererArrayCount * kMaxRangesPerArray];
    int prepareJobCount;
};

// One block of one array: its renderers pass the layer and LOD, frustum, per-layer distance and
// custom tests into the block's part of the visible list.
void CullBlock(void* userData, int block, int, int)
{
    ProfilerAutoSample sample(&gCullRangeMarker);
    SceneCullJobData& data = *static_cast<SceneCullJobData*>(userData);
    int a = 0;
    while (block >= data.arrays[a].firstBlock + data.arrays[a].blockCount)
        ++a;
    const ArrayCullJob& job = data.arrays[a];
    const SceneCullingParameters& parameters = *job.parameters;
    const int first = (block - job.firstBlock) * kCullingBatchSize;
    const int end = first + kCullingBatchSize < job.count ? first + kCullingBatchSize : job.count;
    IndexList slice;
    slice.indices = job.visible->indices + first;
    slice.reservedSize = end - first;
    FilterNodesByLayerLODAndFrustum(job.array.nodes, job.array.bounds, first, end, parameters, slice);
    FilterNodesByLayerCullDistance(job.array.nodes, job.array.bounds, parameters, slice);
    if (parameters.customCullCallback != nullptr)
        parameters.customCullCallback(job.array.nodes, job.array.bounds, slice, parameters.customCullUserData);
    data.blockSurvivors[block] = slice.size;
}

// Moves every block's survivors behind those of the blocks before it, array by array.
void CombineBlocks(SceneCullJobData& data)
{
    ProfilerAutoSample sample(&gCullCombineMarker);
    for (ArrayCullJob& job : data.arrays)
    {
        int32_t total = 0;
        for (int b = 0; b < job.blockCount; ++b)
        {
            const int32_t survivors = data.blockSurvivors[job.firstBlock + b];
            const int32_t* source = job.visible->indices + b * kCullingBatchSize;
            if (source != job.visible->indices + total)
                std::memmove(job.visible->indices + total, source, sizeof(int32_t) * static_cast<size_t>(survivors));
            total += survivors;
        }
        job.visible->size = total;
    }
}

// For-each index: one range of visible indices of one array; writes its visible nodes at the
// array's start in visibleNodes.
void PrepareNodesRangeJob(void* userData, unsigned index)
{
    ProfilerAutoSample sample(&gPrepareSceneNodesMarker);
    SceneCullJobData& data = *static_cast<SceneCullJobData*>(userData);
    const ArrayCullJob& job = data.arrays[data.prepareJobArray[index]];
    const BlockRange& range = data.prepareRanges[index];
    VisibleNode* out = data.results->visibleNodes.data() + data.nodeOffsets[data.prepareJobArray[index]];
    for (uint32_t k = range.startIndex; k < range.startIndex + range.rangeSize; ++k)
    {
        VisibleNode& node = out[k];
        const SceneNode& scene = job.array.nodes[job.visible->indices[k]];
        node.renderer = scene.renderer;
        node.lodFade = RendererLODFade(scene, *data.parameters);
        node.hasSecondaryLights = false;
    }
}

// Fills the callback and per-type lists in array and index order.
void CombinePreparedNodesJob(void* userData)
{
    ProfilerAutoSample sample(&gPrepareCombineMarker);
    SceneCullJobData& data = *static_cast<SceneCullJobData*>(userData);
    CullResults& results = *data.results;
    for (int a = 0; a < kRendererArrayCount; ++a)
    {
        const ArrayCullJob& job = data.arrays[a];
        for (int k = 0; k < job.visible->size; ++k)
        {
            const SceneNode& node = job.array.nodes[job.visible->indices[k]];
            if (node.needsCullCallback)
                results.rendererCullCallbacks.push_back(node.renderer);
            // The renderer itself is read only when some kind has callbacks.
            if (!data.anyTypeHasCallbacks)
                continue;
            const int type = node.renderer->GetRendererType();
            if (type >= 0 && type < kRendererTypeCount && data.typeHasCallbacks[type])
                results.visibleRenderersByType[type].push_back(node.renderer);
        }
    }
}

void CullSendEvents(SceneCullingParameters& parameters, Camera* camera, CullResults& results)
{
    ProfilerAutoSample sample(&gSendEventsMarker);
    if (HasJobQueue())
        GetJobQueue().WaitForJobGroup(results.sceneCullingJob, false);
    GlobalCallbacks::Get().cullingFinished.Invoke(results.cullingOutput.visible[0], parameters.renderers);
    if (HasJobQueue())
        GetJobQueue().WaitForJobGroup(results.prepareSceneNodesJob, false);

    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    if (camera != nullptr)
        for (int type = 0; type < kRendererTypeCount; ++type)
            if (!results.visibleRenderersByType[type].empty())
                callbacks.rendererTypeCallbacks[type].Invoke(results.visibleRenderersByType[type].data(),
                                                             static_cast<int>(results.visibleRenderersByType[type].size()), *camera);

    RendererScene* scene = GetRendererScenePtr();
    if (!results.rendererCullCallbacks.empty())
    {
        if (scene != nullptr)
            scene->SetPreventAddRemoveRenderer(true);
        for (BaseRenderer* renderer : results.rendererCullCallbacks)
        {
            // A renderer an earlier script removed (or destroyed) is told nothing more.
            if (scene != nullptr && scene->IsPendingRemoval(renderer))
                continue;
            if (Renderer* component = dynamic_cast<Renderer*>(renderer))
                component->SendMessage(kOnWillRenderObject);
        }
        if (scene != nullptr)
            scene->SetPreventAddRemoveRenderer(false);
    }

    // Renderers removed by the scripts above leave the visible set: they are not drawn.
    if (scene != nullptr && scene->GetPendingRemovalCount() != 0)
    {
        size_t kept = 0;
        for (size_t i = 0; i < results.visibleNodes.size(); ++i)
            if (!scene->IsPendingRemoval(results.visibleNodes[i].renderer))
                results.visibleNodes[kept++] = results.visibleNodes[i];
        results.visibleNodes.resize_uninitialized(kept);
    }

    ProfilerAutoSample cacheSample(&gCacheTransformMarker);
    for (VisibleNode& node : results.visibleNodes)
    {
        node.renderer->RefreshTransformInfoForCulling();
        node.transformInfo = node.renderer->GetTransformInfoDoNotUpdate();
    }
}
}

float RendererLODFade(const SceneNode& node, const SceneCullingParameters& parameters)
{
    if (node.lodIndexMask == 0 || parameters.lodDataArray == nullptr || node.lodGroupSetIndex >= parameters.lodDataArrayCount)
        return 0.0f;
    const LODDataArray& set = parameters.lodDataArray[node.lodGroupSetIndex];
    if (set.masks == nullptr || node.lodGroupIndex >= set.count)
        return 0.0f;
    return CalculateRendererLODFade(node.lodGroupIndex, node.lodIndexMask, set.masks, set.fades);
}

int CalculateCullingJobCount(int count, int minimumPerJob, int workerCount)
{
    return CalculateBlockRangeJobCount(count, minimumPerJob, workerCount);
}

CullResults::CullResults()
    : visibleNodes(kMemCulling), rendererCullCallbacks(kMemCulling), lodDataSets(kMemCulling), perObjectLightIndices(kMemCulling), perObjectLightOffsets(kMemCulling)
{
    for (dynamic_array<BaseRenderer*>& list : visibleRenderersByType)
        list = dynamic_array<BaseRenderer*>(kMemCulling);
}

CullResults::~CullResults()
{
    SyncJobs();
    DestroyCullingOutput(cullingOutput);
}

void CullResults::InitRendererArrays()
{
    DestroyCullingOutput(cullingOutput);
    CreateCullingOutput(sceneCullParameters.renderers, cullingOutput);
}

void CullResults::SyncJobs()
{
    if (!HasJobQueue())
        return;
    GetJobQueue().WaitForJobGroup(sceneCullingJob, false);
    GetJobQueue().WaitForJobGroup(prepareSceneNodesJob, false);
    GetJobQueue().WaitForJobGroup(perObjectLightCullingJob, false);
}

namespace
{
// Lays out the culling blocks of the parameters' arrays into the results' visible lists.
void SetUpSceneCulling(SceneCullingParameters& parameters, CullResults& results, SceneCullJobData& data)
{
    data.results = &results;
    data.blockTotal = 0;
    for (int a = 0; a < kRendererArrayCount; ++a)
    {
        ArrayCullJob& job = data.arrays[a];
        job.parameters = &parameters;
        job.array = parameters.renderers[a];
        job.visible = &results.cullingOutput.visible[a];
        job.visible->size = 0;
        job.count = job.array.rendererCount < job.visible->reservedSize ? job.array.rendererCount : job.visible->reservedSize;
        job.count = job.count > 0 ? job.count : 0;
        job.firstBlock = data.blockTotal;
        job.blockCount = (job.count + kCullingBatchSize - 1) / kCullingBatchSize;
        data.blockTotal += job.blockCount;
    }
}

// Runs the culling blocks to their end, the calling thread taking blocks too, then compacts.
void RunSceneCulling(SceneCullJobData& data)
{
    int renderers = 0;
    for (const ArrayCullJob& job : data.arrays)
        renderers += job.count;
    const int workers = HasJobQueue() ? static_cast<int>(GetJobWorkerThreadCount()) : 0;
    CullingBlocks blocks(data.blockTotal, 1, CullBlock, &data);
    blocks.Run(CalculateCullingJobCount(renderers, kCullingBatchSize, workers));
    CombineBlocks(data);
}

// Splits the visible lists into preparation ranges and schedules them (inline without a queue).
void PrepareSceneNodes(CullResults& results, SceneCullJobData& data)
{
    const GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    data.anyTypeHasCallbacks = false;
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        data.typeHasCallbacks[type] = callbacks.rendererTypeCallbacks[type].AnyRegistered();
        data.anyTypeHasCallbacks |= data.typeHasCallbacks[type];
    }
    const int workers = HasJobQueue() ? static_cast<int>(GetJobWorkerThreadCount()) : 0;
    uint32_t total = 0;
    for (int a = 0; a < kRendererArrayCount; ++a)
    {
        const int size = data.arrays[a].visible->size;
        data.nodeOffsets[a] = total;
        total += static_cast<uint32_t>(size);
        if (size == 0)
            continue;
        BlockRange* ranges = data.prepareRanges + data.prepareJobCount;
        const int count = SplitIntoBlockRanges(ranges, size, CalculateCullingJobCount(size, kPrepareBatchSize, workers));
        for (int r = 0; r < count; ++r)
            data.prepareJobArray[data.prepareJobCount++] = static_cast<uint8_t>(a);
    }
    results.visibleNodes.resize_uninitialized(total);
    results.rendererCullCallbacks.clear();
    for (dynamic_array<BaseRenderer*>& list : results.visibleRenderersByType)
        list.clear();

    const unsigned count = static_cast<unsigned>(data.prepareJobCount);
    // One range is prepared on this thread: handing it to a worker and waiting for it costs more
    // than the range itself.
    if (HasJobQueue() && count > 1)
    {
        results.prepareSceneNodesJob = GetJobQueue().ScheduleJobsForEach(PrepareNodesRangeJob, &data, count, CombinePreparedNodesJob,
                                                                         kNullJobGroupID, JobQueue::kNormalJobPriority);
        return;
    }
    for (unsigned i = 0; i < count; ++i)
        PrepareNodesRangeJob(&data, i);
    CombinePreparedNodesJob(&data);
}
}

void CullSceneObjects(SceneCullingParameters& parameters, CullResults& results)
{
    SceneCullJobData data = {};
    SetUpSceneCulling(parameters, results, data);
    dynamic_array<int32_t> survivors(static_cast<size_t>(data.blockTotal), kMemTempJobAlloc);
    data.blockSurvivors = survivors.data();
    RunSceneCulling(data);
}

void CullScene(SceneCullingParameters& parameters, Camera* camera, CullResults& results, const OcclusionCullScope* occlusion)
{
    ProfilerAutoSample sample(&gSceneCullingMarker);
    // One block per culling: no allocation per renderer or per range.
    CullSceneObjects(parameters, results);
    SceneCullJobData data = {};
    data.results = &results;
    data.parameters = &parameters;
    for (int a = 0; a < kRendererArrayCount; ++a)
    {
        data.arrays[a].array = parameters.renderers[a];
        data.arrays[a].visible = &results.cullingOutput.visible[a];
    }
    PrepareSceneNodes(results, data);
    // The lights are culled while the nodes are prepared, before the scripts hear of the renderers.
    if (parameters.cullLights)
        CullAllVisibleLights(parameters, results.lightCullingView, results.activeLights, occlusion);
    // The job data lives on this frame: the events step waits for every job that reads it.
    CullSendEvents(parameters, camera, results);
    // Per-object lights of the renderers that are still visible after the scripts ran.
    if (parameters.cullLights)
        CullPerObjectLights(results.perObjectLightCullingJob, parameters.renderPath, results.visibleNodes.data(),
                            static_cast<int>(results.visibleNodes.size()), results.activeLights, results.perObjectLightIndices,
                            results.perObjectLightOffsets);
}
