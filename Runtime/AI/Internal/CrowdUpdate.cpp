// The crowd's update: its stages in order, the per-agent ones as jobs over contiguous ranges of
// the active agents, and the main-thread stages of path requests, topology shortcuts and the
// proximity grid.

#include "Runtime/AI/Internal/CrowdJobs.h"
#include "Runtime/AI/Internal/CrowdManager.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const ProfilerInformation gPathfindingMarker("Crowd.Pathfinding", kProfilerAI);
const ProfilerInformation gPathOptimizationMarker("Crowd.PathOptimization", kProfilerAI);
const ProfilerInformation gProximityInsertMarker("Crowd.Proximity.Insert", kProfilerAI);

const float kTopologyInterval = 0.5f;
const int kHighPriorityJobs = 1;

// Shared read-only by the jobs of one step. It lives on the stack of RunJobStep, which must not
// return before the jobs are done. There must be a query for each job index.
struct JobStepData
{
    const CrowdStageContext* context;
    CrowdStage first;
    CrowdStage second;
    int jobCount;
    const std::unique_ptr<NavMeshQuery>* queries;
};

// A job goes on to its second stage without waiting for the others, so two stages may be paired
// only if the second needs nothing the first writes for agents outside the job's range.
void RunCrowdJob(void* userData, unsigned index)
{
    const JobStepData& data = *static_cast<const JobStepData*>(userData);
    int first = 0;
    int count = 0;
    GetCrowdJobRange(data.context->activeAgentCount, data.jobCount, int(index), &first, &count);
    NavMeshQuery& query = *data.queries[index];
    data.first(*data.context, first, count, query);
    if (data.second != nullptr)
        data.second(*data.context, first, count, query);
}

int RoundUpToUnit(int count, int unit)
{
    // Counts below 1 are treated as 1, so the result is at least one unit. With unit 4, a count of
    // 5 gives (5 + 3) / 4 * 4 = 8.
    return (std::max(count, 1) + unit - 1) / unit * unit;
}
}

// Job steps alternate with main-thread work, and each step is finished before the next line runs.
// The main-thread stages can therefore change agents, queues and the grid without locking.
void CrowdManager::Update(float deltaTime)
{
    m_ActiveAgentCount = 0;
    m_OccupiedLinks.clear();
    for (int slot = 0; slot < m_AgentCapacity; ++slot)
    {
        if ((m_Agents[size_t(slot)].flags & kCrowdAgentInUse) == 0)
            continue;
        // Slots are gathered in ascending order. The place in this list, not the slot, is the
        // index used by the snapshot, the neighbours and the job ranges.
        m_ActiveAgents[size_t(m_ActiveAgentCount++)] = slot;
        if (m_Animations[size_t(slot)].connection != 0)
            m_OccupiedLinks.insert(m_Animations[size_t(slot)].connection);
    }
    // Comes after the lists are rebuilt, so the active count and the occupied links are up to date
    // even when nothing else runs.
    if (m_ActiveAgentCount == 0 || m_Query == nullptr)
        return;
    m_ActiveObstacleCount = 0;
    for (int slot = 0; slot < m_ObstacleCapacity; ++slot)
        if (m_Obstacles[size_t(slot)].shape != kCrowdObstacleFree)
            m_ActiveObstacles[size_t(m_ActiveObstacleCount++)] = slot;

    CrowdStageContext context;
    context.agents = &m_Agents;
    context.filters = m_Filters.data();
    context.activeAgents = m_ActiveAgents.data();
    context.activeAgentCount = m_ActiveAgentCount;
    context.obstacles = m_Obstacles.data();
    context.activeObstacles = m_ActiveObstacles.data();
    context.activeObstacleCount = m_ActiveObstacleCount;
    context.avoidanceParams = m_AvoidanceParams;
    context.grid = m_Grid.get();
    context.heightQuery = m_HeightQuery;
    context.mesh = m_Mesh;
    context.snapshot = m_Snapshot.data();
    context.queryExtents = m_QueryExtents;
    context.predictionTime = m_PredictionTime;
    context.deltaTime = deltaTime;
    const int workers = HasJobQueue() ? int(GetJobWorkerThreadCount()) : 0;
    // Set once before the first step, because every RunJobStep of this update reads it. Without a
    // job queue the worker count is passed as 0.
    m_LastJobCount = CalculateCrowdJobCount(m_ActiveAgentCount, workers);

    RunJobStep(context, CrowdValidatePaths, CrowdTriggerRepath);
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int slot = m_ActiveAgents[size_t(i)];
        CrowdAgent& agent = m_Agents[size_t(slot)];
        if ((agent.flags & kCrowdAgentRepath) == 0)
            continue;
        // Done here rather than in the jobs because the request queue is shared by all agents.
        // Clearing the flag afterwards makes one repath wish lead to one request.
        RequestMoveTarget(slot, agent.requestedDestination);
        agent.flags &= uint8_t(~kCrowdAgentRepath);
    }
    UpdatePathRequests();
    UpdateTopologyOptimization(deltaTime);
    // The grid has to be filled before neighbours are collected from it, and its ids refer to this
    // update's active lists.
    InsertIntoGrid();
    RunJobStep(context, CrowdCollectNeighbours, nullptr);
    // Steering and integration move agents that other jobs of their step read as neighbours.
    TakeSnapshot();
    RunJobStep(context, CrowdUpdateCorners, CrowdSteer);
    // Steer may have snapped an agent to its path end and zeroed its velocity, so the earlier
    // snapshot no longer fits for avoidance.
    TakeSnapshot();
    RunJobStep(context, CrowdAvoid, CrowdIntegrate);
    CrowdResolveCollisions(context);
    RunJobStep(context, CrowdMoveAlongCorridors, CrowdPlaceOnHeightMesh);
    TriggerOffMeshLinks(deltaTime);
    MoveAlongOffMeshLinks(deltaTime);
    // Comes last, when collisions, corridors and links have finished moving the agents, since the
    // measure spans the whole update.
    RunJobStep(context, CrowdMeasureVelocity, nullptr);
}

void CrowdManager::RunJobStep(const CrowdStageContext& context, CrowdStage first, CrowdStage second)
{
    JobStepData data = {&context, first, second, m_LastJobCount, m_WorkerQueries};
    // A single job runs directly on the calling thread and spares the scheduling.
    if (m_LastJobCount == 1)
    {
        RunCrowdJob(&data, 0);
        return;
    }
    JobFence fence = {};
    ScheduleForEachJobWithFence(fence, RunCrowdJob, &data, m_LastJobCount, nullptr, kHighPriorityJobs);
    // The wait keeps the stack-held data alive for the jobs and gives the update its strict order
    // of steps.
    SyncJobFence(fence);
}

void CrowdManager::TakeSnapshot()
{
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const CrowdAgent& agent = m_Agents[size_t(m_ActiveAgents[size_t(i)])];
        m_Snapshot[size_t(i)] = CrowdAgentSnapshot{agent.position, agent.velocity};
    }
}

void CrowdManager::UpdatePathRequests()
{
    ProfilerAutoSample sample(&gPathfindingMarker);
    int budget = m_IterationsPerFrame;
    // Requests are served strictly one at a time from the front. An unfinished one ends the loop
    // and stays in front, to be continued with the next update's budget.
    while (budget > 0 && !m_RequestQueue.empty())
        if (!ServePathRequest(m_RequestQueue.front(), budget))
            break;
}

// Returns true once the front request is settled, whether it succeeded, failed or was dropped, and
// has been popped; false while its path is still being searched. The target state and
// m_ActiveRequest carry the search over to later updates.
bool CrowdManager::ServePathRequest(CrowdAgentHandle handle, int& budget)
{
    CrowdAgent& agent = m_Agents[size_t(handle)];
    const NavMeshQueryFilter& filter = m_Filters[size_t(handle)];
    // The slot may have been freed or its move withdrawn while it was queued. With no target state
    // both blocks below are skipped and the entry is just removed.
    if ((agent.flags & kCrowdAgentInUse) == 0 || (agent.flags & kCrowdAgentMoveRequest) == 0)
        agent.targetState = kCrowdTargetNone;
    if (agent.targetState == kCrowdTargetRequesting)
    {
        NavMeshPolyRef polygon = 0;
        Vector3f point;
        FindNearest(agent.requestedDestination, filter, &polygon, &point);
        agent.destinationPoly = polygon;
        const NavMeshPolyRef start = agent.corridor.GetFirstPoly();
        // Without a polygon at either end no request is made; 0 then leaves the corridor as it is
        // and the entry is removed below.
        const int request = polygon != 0 && start != 0 ? m_PathQueue.Request(start, polygon, agent.corridor.GetPosition(), point, filter) : 0;
        agent.targetState = kCrowdTargetNone;
        if (request != 0)
        {
            // The agent holds still on its polygon while it waits.
            m_ActiveRequest = request;
            agent.targetState = kCrowdTargetWaitingForPath;
            agent.corridor.SetPath(agent.corridor.GetPosition(), *m_Query, &start, 1, false);
        }
    }
    // Not an else branch: a request made just above starts using the budget in the same call.
    if (agent.targetState == kCrowdTargetWaitingForPath)
    {
        budget -= m_PathQueue.Update(budget);
        const NavMeshStatus status = m_PathQueue.GetRequestStatus(m_ActiveRequest);
        if ((status & kNavMeshFailure) != 0)
            agent.corridor.SetValid(false);
        else if ((status & kNavMeshSuccess) != 0)
            TakePathResult(agent);
        else
            return false;
        agent.targetState = kCrowdTargetNone;
    }
    agent.flags &= uint8_t(~kCrowdAgentMoveRequest);
    m_PathQueue.CancelRequests();
    m_RequestQueue.pop_front();
    m_ActiveRequest = 0;
    return true;
}

void CrowdManager::TakePathResult(CrowdAgent& agent)
{
    PathCorridor& corridor = agent.corridor;
    // The corridor was cut to one polygon when the search began, so anything beyond one was added
    // by the agent moving since, in front of the polygon the search started from.
    const int walked = corridor.GetPathCount() - 1;
    // Room for the result behind the polygons the agent walked onto while it waited.
    const int needed = RoundUpToUnit(m_PathQueue.GetPathSize(m_ActiveRequest) + std::max(walked, 0), kPathCapacityUnit);
    if (int(m_PathResult.size()) < needed)
        m_PathResult.resize(size_t(needed));
    NavMeshPolyRef* result = m_PathResult.data();
    int count = 0;
    Vector3f end;
    uint32_t stamp = 0;
    const NavMeshStatus status = m_PathQueue.GetPathResult(m_ActiveRequest, result, &count, &end, &stamp, int(m_PathResult.size()));
    corridor.SetMeshStamp(stamp);
    // The result can only be joined on if the corridor still ends at the polygon where the search
    // began. Otherwise the agent keeps its present corridor. The count is tested before result[0]
    // is read.
    if ((status & kNavMeshSuccess) == 0 || count < 1 || corridor.GetLastPoly() != result[0])
        return;
    if (walked > 0)
    {
        // The result is shifted before the walked polygons are copied in front, and the ranges may
        // overlap, hence memmove. Corridor N, S and result S, T, U have walked = 1 and become N,
        // S, T, U with a count of 4.
        std::memmove(result + walked, result, sizeof(NavMeshPolyRef) * size_t(count));
        std::memcpy(result, corridor.GetPath(), sizeof(NavMeshPolyRef) * size_t(walked));
        count += walked;
    }
    Vector3f target = end;
    // A path that stops short of the destination polygon needs its target moved onto the last
    // polygon it did reach.
    if (result[count - 1] != agent.destinationPoly)
        m_Query->ClosestPointOnPoly(result[count - 1], end, &target);
    corridor.SetPath(target, *m_Query, result, count, (status & kNavMeshPartialResult) != 0);
}

// Optimises at most one corridor per update, which bounds the cost: the agent whose timer is
// furthest past the interval, the first of them on a tie.
void CrowdManager::UpdateTopologyOptimization(float deltaTime)
{
    ProfilerAutoSample sample(&gPathOptimizationMarker);
    int chosen = -1;
    float longest = kTopologyInterval;
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int slot = m_ActiveAgents[size_t(i)];
        CrowdAgent& agent = m_Agents[size_t(slot)];
        // Paths under three polygons and agents that aren't walking don't advance the timer, but
        // keep the time they have gathered.
        if (agent.state == kCrowdAgentStateWalking && agent.corridor.GetPathCount() >= 3)
            agent.topologyTime += deltaTime;
        if (agent.topologyTime > longest)
        {
            longest = agent.topologyTime;
            chosen = slot;
        }
    }
    if (chosen < 0)
        return;
    CrowdAgent& agent = m_Agents[size_t(chosen)];
    agent.corridor.OptimizePathTopology(*m_Query, m_Filters[size_t(chosen)]);
    agent.topologyTime = 0.0f;
}

void CrowdManager::InsertIntoGrid()
{
    ProfilerAutoSample sample(&gProximityInsertMarker);
    const int agents = std::min(m_ActiveAgentCount, ProximityGrid::kMaxItems);
    // Agents take the places first. Obstacles get a place only when every active agent has one, so
    // the id agents + i always equals activeAgentCount + i, as the neighbour code expects. Items
    // beyond the limit are left out of the grid.
    const int obstacles = std::min(m_ActiveObstacleCount, ProximityGrid::kMaxItems - agents);
    const float t = m_PredictionTime;
    float sizeX = 0.0f;
    float sizeZ = 0.0f;
    for (int i = 0; i < agents; ++i)
    {
        const CrowdAgent& agent = m_Agents[size_t(m_ActiveAgents[size_t(i)])];
        // Sums the widths of the swept boxes, whose mean becomes the cell size, at least 1. Radius
        // 0.5 at speed 2 along x with a horizon of 2 gives 2 * 2 + 1 = 5.
        sizeX += std::fabs(agent.velocity.x) * t + 2.0f * agent.params.radius;
        sizeZ += std::fabs(agent.velocity.z) * t + 2.0f * agent.params.radius;
    }
    for (int i = 0; i < obstacles; ++i)
    {
        const CrowdObstacle& obstacle = m_Obstacles[size_t(m_ActiveObstacles[size_t(i)])];
        sizeX += std::fabs(obstacle.velocity.x) * t + 2.0f * obstacle.worldHalfExtents.x;
        sizeZ += std::fabs(obstacle.velocity.z) * t + 2.0f * obstacle.worldHalfExtents.z;
    }
    const int items = agents + obstacles;
    if (items == 0)
    {
        m_Grid->Clear(1.0f, 1.0f);
        return;
    }
    m_Grid->Clear(std::max(1.0f, sizeX / float(items)), std::max(1.0f, sizeZ / float(items)));
    // Swept boxes: where the item is and where it will be within the horizon, widened by its size.
    auto add = [&](int id, const Vector3f& p, const Vector3f& v, float halfX, float halfZ) {
        const float endX = p.x + v.x * t;
        const float endZ = p.z + v.z * t;
        // Min and max keep the box in order when the velocity is negative. Ids are narrowed to 16
        // bits, which limits how large kMaxItems may be.
        m_Grid->AddItem(uint16_t(id), std::min(p.x, endX) - halfX, std::min(p.z, endZ) - halfZ, std::max(p.x, endX) + halfX,
                        std::max(p.z, endZ) + halfZ);
    };
    for (int i = 0; i < agents; ++i)
    {
        const CrowdAgent& agent = m_Agents[size_t(m_ActiveAgents[size_t(i)])];
        add(i, agent.position, agent.velocity, agent.params.radius, agent.params.radius);
    }
    for (int i = 0; i < obstacles; ++i)
    {
        const CrowdObstacle& obstacle = m_Obstacles[size_t(m_ActiveObstacles[size_t(i)])];
        add(agents + i, obstacle.position, obstacle.velocity, obstacle.worldHalfExtents.x, obstacle.worldHalfExtents.z);
    }
}
