/*
 * Runs one portal query in the scope's constructor and turns its result into a visible flag for
 * each static renderer, which the Filter callback looks up during the cull. The query runs as six
 * jobs or as one call on the calling thread; both ways end in the same combine step, so the
 * constructor finds one visibility and one failure flag either way. That visibility and the copied
 * gate state are kept until the scope ends, because the light cull and the occlusion buffer read
 * them after the query.
 */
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

// Six is the number of parts the query is cut into, not a thread count: with three or more workers
// all six are scheduled, with fewer the query runs whole, as part 0 of 1.
enum { kPortalQueryJobs = 6, kPortalQueryMinimumWorkers = 3 };

// One camera's portal query, split over jobs: job 0 writes the camera's visibility, every other
// job one of its own, merged into the first by the combine step.
struct PortalQueryJobData
{
    IUmbra* umbra;
    const Umbra::Tome* tome;
    const std::vector<uint32_t>* gateState;
    const Umbra::QueryCamera* camera;
    Umbra::Visibility* visibilities[kPortalQueryJobs];
    int jobCount;
    // Each job writes its own element, so the jobs need no lock; after the combine step element 0
    // holds the result for all of them.
    bool failed[kPortalQueryJobs];
};

void PortalQueryJob(void* userData, unsigned job)
{
    ProfilerAutoSample sample(&gPortalQueryMarker);
    PortalQueryJobData& data = *static_cast<PortalQueryJobData*>(userData);
    data.failed[job] = data.umbra->QueryPortalVisibility(*data.visibilities[job], *data.tome, *data.gateState, *data.camera,
                                                         static_cast<int>(job), data.jobCount);
}

// Merges the jobs' visibilities into the first unless a job failed; frees the extra ones.
void PortalQueryCombineJob(void* userData)
{
    ProfilerAutoSample sample(&gPortalQueryCombineMarker);
    PortalQueryJobData& data = *static_cast<PortalQueryJobData*>(userData);
    bool failed = false;
    for (int job = 0; job < data.jobCount; ++job)
        failed = failed || data.failed[job];
    if (!failed && data.jobCount > 1)
        data.umbra->CombineVisibilities(*data.visibilities[0], data.visibilities + 1, data.jobCount - 1);
    // Runs after a failure too, since the extra visibilities were created for this query alone.
    // Element 0 belongs to the scope and stays.
    for (int job = 1; job < data.jobCount; ++job)
    {
        data.umbra->DestroyVisibility(data.visibilities[job]);
        data.visibilities[job] = nullptr;
    }
    data.failed[0] = failed;
}

// Whether the query failed; on success data.visibilities[0] holds the camera's visibility.
bool QueryPortalVisibility(PortalQueryJobData& data)
{
    const bool split = HasJobQueue() && GetJobWorkerThreadCount() >= kPortalQueryMinimumWorkers;
    data.jobCount = split ? kPortalQueryJobs : 1;
    for (int job = 1; job < data.jobCount; ++job)
        data.visibilities[job] = data.umbra->CreateVisibility(*data.tome);
    if (split)
    {
        JobQueue& queue = GetJobQueue();
        const JobGroupID fence = queue.ScheduleJobsForEach(PortalQueryJob, &data, kPortalQueryJobs, PortalQueryCombineJob, kNullJobGroupID,
                                                          JobQueue::kNormalJobPriority);
        // The job data and the camera it points to live on the constructor's stack, so the jobs
        // must be finished before this returns.
        queue.WaitForJobGroup(fence, false);
    }
    else
    {
        PortalQueryJob(&data, 0);
        PortalQueryCombineJob(&data);
    }
    return data.failed[0];
}
}

// Until the query has succeeded, each return leaves m_Used false and the parameters' callback as
// it was.
OcclusionCullScope::OcclusionCullScope(bool occlusionCull, SceneCullingParameters& parameters)
    : m_Parameters(parameters), m_PreviousCallback(parameters.customCullCallback), m_PreviousUserData(parameters.customCullUserData),
      m_Used(false), m_Umbra(SceneSettings::GetUmbra()), m_Tome(nullptr), m_Visibility(nullptr)
{
    const SceneSettings* settings = GetSceneSettingsPtr();
    if (!occlusionCull || m_Umbra == nullptr || settings == nullptr || !settings->HasOcclusionData())
        return;
    m_Tome = settings->GetUmbraTome();
    m_GateState = settings->GetGateState();
    Umbra::QueryCamera camera;
    camera.planeCount = parameters.cullingPlaneCount < Umbra::kMaxOcclusionPlanes ? parameters.cullingPlaneCount : Umbra::kMaxOcclusionPlanes;
    for (int i = 0; i < camera.planeCount; ++i)
        camera.planes[i] = parameters.cullingPlanes[i];
    camera.position = parameters.position;
    m_Visibility = m_Umbra->CreateVisibility(*m_Tome);
    PortalQueryJobData query = {m_Umbra, m_Tome, &m_GateState, &camera, {m_Visibility}, 1, {}};
    if (QueryPortalVisibility(query))
    {
        // Cleared as well as destroyed, or the destructor would destroy it a second time.
        m_Umbra->DestroyVisibility(m_Visibility);
        m_Visibility = nullptr;
        return;
    }
    const dynamic_array<PPtr<Renderer>>& renderers = settings->GetPVSObjects();
    // An object whose user ID lies outside the renderer list, or whose renderer resolves to null,
    // gets no entry in the map, and Filter keeps whatever has no entry.
    for (int object = 0; object < m_Umbra->GetStaticObjectCount(*m_Tome); ++object)
    {
        const int user = m_Umbra->GetObjectUserID(*m_Tome, object);
        if (user < 0 || static_cast<size_t>(user) >= renderers.size())
            continue;
        Renderer* renderer = renderers[size_t(user)];
        if (renderer != nullptr)
            m_StaticVisible[static_cast<const BaseRenderer*>(renderer)] = m_Visibility->objectVisible[size_t(object)] != 0;
    }
    parameters.customCullCallback = Filter;
    // The callback gets this scope by address, so the cull must run while the scope is alive.
    parameters.customCullUserData = this;
    m_Used = true;
}

// Scopes nested on the same parameters must end in reverse order, because each one restores the
// callback it found when it began.
OcclusionCullScope::~OcclusionCullScope()
{
    m_Parameters.customCullCallback = m_PreviousCallback;
    m_Parameters.customCullUserData = m_PreviousUserData;
    if (m_Visibility != nullptr)
        m_Umbra->DestroyVisibility(m_Visibility);
}

const Umbra::OcclusionBuffer* OcclusionCullScope::GetOcclusionBuffer() const
{
    return m_Used ? &m_Umbra->GetOcclusionBuffer(*m_Visibility) : nullptr;
}

void OcclusionCullScope::CullLights(const Sphere* spheres, const uint8_t* castsShadows, int32_t* indices, int32_t& size) const
{
    // Scripts run between the query and the lights: the data must still be the scene's.
    const SceneSettings* settings = GetSceneSettingsPtr();
    if (m_Used && settings != nullptr && settings->GetUmbraTome() == m_Tome)
        m_Umbra->OcclusionCullLights(*m_Tome, m_GateState, *m_Visibility, spheres, castsShadows, indices, size);
}

// Removes the hidden static renderers from the list in place. The earlier callback goes first,
// with its own user data, so only what it kept is looked up here.
void OcclusionCullScope::Filter(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData)
{
    const OcclusionCullScope& scope = *static_cast<const OcclusionCullScope*>(userData);
    if (scope.m_PreviousCallback != nullptr)
        scope.m_PreviousCallback(nodes, bounds, list, scope.m_PreviousUserData);
    // kept never passes i, so no index is overwritten before it is read. With indices {4, 7, 9}
    // and node 7 hidden, 9 moves to the second slot and the size becomes 2.
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const std::unordered_map<const BaseRenderer*, bool>::const_iterator found = scope.m_StaticVisible.find(nodes[list.indices[i]].renderer);
        if (found == scope.m_StaticVisible.end() || found->second)
            list.indices[kept++] = list.indices[i];
    }
    list.size = kept;
}
