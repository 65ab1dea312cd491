#pragma once

// One camera's scene culling: the renderer arrays are tested in jobs (layer and LOD, frustum,
// per-layer distance, then the caller's own test), each job writing only its own slice of a
// preallocated index list and a combine step compacting the slices; the visible renderers are
// then gathered into visible nodes, the culling-output callbacks run, OnWillRenderObject goes to
// the renderers that want it and the visible renderers' transforms are copied for the render loops.

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class OcclusionCullScope;
class Shader;

// One visible renderer as the render loops read it.
struct VisibleNode
{
    TransformInfo transformInfo;
    BaseRenderer* renderer;
    float lodFade;              // 0 outside LOD groups
    bool hasSecondaryLights;
};

struct CullResults
{
    JobGroupID sceneCullingJob = {nullptr, 0};
    CullingOutput cullingOutput;
    JobGroupID prepareSceneNodesJob = {nullptr, 0};
    dynamic_array<VisibleNode> visibleNodes;                    // array 0 first, each in list order
    dynamic_array<BaseRenderer*> rendererCullCallbacks;         // visible, with needsCullCallback
    dynamic_array<BaseRenderer*> visibleRenderersByType[kRendererTypeCount]; // only types with callbacks
    SceneCullingParameters sceneCullParameters;
    dynamic_array<LODDataArray> lodDataSets;                    // one per LOD manager; the parameters point here
    // the lights of a lit cull: the active lights and, per visible node, its lights by importance
    ActiveLights activeLights;
    LightCullingView lightCullingView;          // the camera as its lights are culled
    JobGroupID perObjectLightCullingJob = {nullptr, 0};
    dynamic_array<PerObjectLight> perObjectLightIndices;
    dynamic_array<int32_t> perObjectLightOffsets;
    const Shader* replacementShader = nullptr;                  // the cull's shader replacement, or none
    int replacementTag = -1;                                    // its tag's ID; -1 for none
    bool isValid = false;

    CullResults();
    ~CullResults();                                             // waits for its jobs first
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // allocates the five visible lists with the renderer arrays' counts as capacities
    void InitRendererArrays();
    // waits for the culling jobs still running
    void SyncJobs();
};

// The renderer's LOD cross-fade for the culling's LOD data: 0 outside LOD groups.
float RendererLODFade(const SceneNode& node, const SceneCullingParameters& parameters);

// Jobs for culling count items of at least minimum each: min(2w + 2, ceil(count / minimum), 16),
// 1 without workers.
int CalculateCullingJobCount(int count, int minimumPerJob, int workerCount);

// The node and bounds tests alone: fills the visible lists (which must be allocated) in jobs and
// returns when they are compacted.
void CullSceneObjects(SceneCullingParameters& parameters, CullResults& results);

// Culls the scene culling parameters' arrays (visible lists must be allocated) and prepares the
// visible nodes; with cullLights culls the lights (through occlusion when given) before the
// culling callbacks and scripts run, and the per-object lights of what is visible after them.
// camera may be null (then no per-type renderer callbacks run). Uses the main job queue when
// there is one, else runs every step on the calling thread.
void CullScene(SceneCullingParameters& parameters, Camera* camera, CullResults& results, const OcclusionCullScope* occlusion = nullptr);
