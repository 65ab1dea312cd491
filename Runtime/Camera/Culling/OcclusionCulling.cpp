#include "Runtime/Camera/Culling/OcclusionCulling.h"

#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Camera/Culling/SceneSettings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
const ProfilerInformation gPortalQueryMarker("CullQueryPortalVisibilityUmbra", kProfilerRender);
const ProfilerInformation gPortalQueryCombineMarker("CullQueryPortalVisibilityCombineJob", kProfilerRender);

enum { kPortalQueryJobs = 6, kPortalQueryMinimumWorkers = 3 };

// One camera's portal query, split over jobs that each write their own slice of the visibility.
struct PortalQueryJobData
{
    IUmbra* umbra;
    const Umbra::Tome* tome;
    const std::vector<uint32_t>* gateState;
    const Umbra::QueryCamera* camera;
    Umbra::Visibility* visibility;
    int jobCount;
    bool failed[kPortalQueryJobs];
};

void PortalQueryJob(void* userData, unsigned job)
{
    ProfilerAutoSample sample(&gPortalQueryMarker);
    PortalQueryJobData& data = *static_cast<PortalQueryJobData*>(userData);
    data.failed[job] = data.umbra->QueryPortalVisibility(*data.visibility, *data.tome, *data.gateState, *data.camera, static_cast<int>(job),
                                                         data.jobCount);
}

void PortalQueryCombineJob(void*)
{
    ProfilerAutoSample sample(&gPortalQueryCombineMarker);
}

// Whether any job of the query failed.
bool QueryPortalVisibility(PortalQueryJobData& data)
{
    const bool split = HasJobQueue() && GetJobWorkerThreadCount() >= kPortalQueryMinimumWorkers;
    data.jobCount = split ? kPortalQueryJobs : 1;
    if (split)
    {
        JobQueue& queue = GetJobQueue();
        const JobGroupID fence = queue.ScheduleJobsForEach(PortalQueryJob, &data, kPortalQueryJobs, PortalQueryCombineJob, kNullJobGroupID,
                                                          JobQueue::kNormalJobPriority);
        queue.WaitForJobGroup(fence, false);
    }
    else
        PortalQueryJob(&data, 0);
    bool failed = false;
    for (int job = 0; job < data.jobCount; ++job)
        failed = failed || data.failed[job];
    return failed;
}
}

OcclusionCullScope::OcclusionCullScope(bool occlusionCull, SceneCullingParameters& parameters)
    : m_Parameters(parameters), m_PreviousCallback(parameters.customCullCallback), m_PreviousUserData(parameters.customCullUserData),
      m_Used(false)
{
    IUmbra* umbra = SceneSettings::GetUmbra();
    const SceneSettings* settings = GetSceneSettingsPtr();
    if (!occlusionCull || umbra == nullptr || settings == nullptr || !settings->HasOcclusionData())
        return;
    const Umbra::Tome& tome = *settings->GetUmbraTome();
    Umbra::QueryCamera camera;
    camera.planeCount = parameters.cullingPlaneCount < Umbra::kMaxOcclusionPlanes ? parameters.cullingPlaneCount : Umbra::kMaxOcclusionPlanes;
    for (int i = 0; i < camera.planeCount; ++i)
        camera.planes[i] = parameters.cullingPlanes[i];
    camera.position = parameters.position;
    Umbra::Visibility* visibility = umbra->CreateVisibility(tome);
    PortalQueryJobData query = {umbra, &tome, &settings->GetGateState(), &camera, visibility, 1, {}};
    const bool failed = QueryPortalVisibility(query);
    if (!failed)
    {
        const dynamic_array<PPtr<Renderer>>& renderers = settings->GetPVSObjects();
        for (int object = 0; object < umbra->GetStaticObjectCount(tome); ++object)
        {
            const int user = umbra->GetObjectUserID(tome, object);
            if (user < 0 || static_cast<size_t>(user) >= renderers.size())
                continue;
            Renderer* renderer = renderers[size_t(user)];
            if (renderer != nullptr)
                m_StaticVisible[static_cast<const BaseRenderer*>(renderer)] = visibility->objectVisible[size_t(object)] != 0;
        }
        m_OcclusionBuffer = umbra->GetOcclusionBuffer(*visibility);
        parameters.customCullCallback = Filter;
        parameters.customCullUserData = this;
        m_Used = true;
    }
    umbra->DestroyVisibility(visibility);
}

OcclusionCullScope::~OcclusionCullScope()
{
    m_Parameters.customCullCallback = m_PreviousCallback;
    m_Parameters.customCullUserData = m_PreviousUserData;
}

void OcclusionCullScope::Filter(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData)
{
    const OcclusionCullScope& scope = *static_cast<const OcclusionCullScope*>(userData);
    if (scope.m_PreviousCallback != nullptr)
        scope.m_PreviousCallback(nodes, bounds, list, scope.m_PreviousUserData);
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const std::unordered_map<const BaseRenderer*, bool>::const_iterator found = scope.m_StaticVisible.find(nodes[list.indices[i]].renderer);
        if (found == scope.m_StaticVisible.end() || found->second)
            list.indices[kept++] = list.indices[i];
    }
    list.size = kept;
}
