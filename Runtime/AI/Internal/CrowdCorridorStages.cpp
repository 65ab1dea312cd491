// The crowd stages built on the agents' corridors: the next corners with their shortcuts, the
// corridor following the agent after it moved, heights from the height mesh, and the velocity
// measured over the whole update.

#include "Runtime/AI/HeightMeshQuery.h"
#include "Runtime/AI/Internal/CrowdStages.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>

namespace
{
const ProfilerInformation gCornersMarker("Crowd.Corners", kProfilerAI);
const ProfilerInformation gMovementMarker("Crowd.Movement", kProfilerAI);
const ProfilerInformation gHeightMeshMarker("Crowd.HeightMesh", kProfilerAI);

// The square of 0.01: a corner nearer than that counts as reached, and no shortcut to it is tried.
const float kMinCornerDistanceSqr = 0.0001f;

// Returns the ray's hit parameter; the polygons crossed are not wanted, hence the null buffer of
// size 0. The hit starts zeroed, so a ray that wrote nothing would read as blocked at its start.
float RaycastT(const NavMeshQuery& query, NavMeshPolyRef from, const Vector3f& start, const Vector3f& end, const NavMeshQueryFilter& filter)
{
    NavMeshRaycastHit hit{};
    int visited = 0;
    query.Raycast(from, start, end, &filter, &hit, nullptr, &visited, 0);
    return hit.t;
}

void UpdateCorners(CrowdAgent& agent, const NavMeshQueryFilter& filter, NavMeshQuery& query)
{
    PathCorridor& corridor = agent.corridor;
    const NavMeshStatus status = CrowdFindCorners(agent, query);
    if (agent.cornerCount == 0)
        return;
    const Vector3f& position = corridor.GetPosition();
    if (agent.cornerCount == 1)
    {
        // A single corner with a partial result marks the corridor invalid instead of shortening
        // it.
        if ((status & kNavMeshPartialResult) != 0)
            corridor.SetValid(false);
        else if (CrowdDistanceSqr2D(position, agent.corners[0]) >= kMinCornerDistanceSqr)
            corridor.OptimizePathVisibility(agent.corners[0], query, filter);
        return;
    }
    if (CrowdDistanceSqr2D(position, agent.corners[1]) < kMinCornerDistanceSqr)
        return;
    // Straight to the second corner when that is no longer than round the first.
    const float t1 = RaycastT(query, corridor.GetFirstPoly(), position, agent.corners[1], filter);
    // Below 1 the ray stopped short of the second corner, so there is no straight way and the
    // other two rays are not worth casting.
    if (t1 < 1.0f)
        return;
    const float t0 = RaycastT(query, corridor.GetFirstPoly(), position, agent.corners[0], filter);
    // This ray starts at the first corner, so it needs that corner's polygon and not the
    // corridor's first one.
    const float t2 = RaycastT(query, agent.cornerPolys[0], agent.corners[0], agent.corners[1], filter);
    // The ray parameters are compared, not lengths. If all three are 1, then 1 < 2 and the
    // shortcut is tried; if t0 is 0 and the others are 1, then 1 < 1 fails and the corridor stays
    // as it is.
    if (t1 < t0 + t2)
        corridor.OptimizePathVisibility(agent.corners[1], query, filter);
}
}

// Refreshes the corners and then the remaining distance, which is computed from them and so must
// follow. The status is passed on because UpdateCorners looks for a partial result in it.
NavMeshStatus CrowdFindCorners(CrowdAgent& agent, const NavMeshQuery& query)
{
    const NavMeshStatus status =
        agent.corridor.FindCorners(agent.corners, agent.cornerFlags, agent.cornerPolys, &agent.cornerCount, CrowdAgent::kMaxCorners, query);
    agent.remainingDistance = agent.corridor.RemainingDistance(agent.corners, agent.cornerFlags, agent.cornerCount);
    return status;
}

void CrowdUpdateCorners(const CrowdStageContext& context, int first, int count, NavMeshQuery& query)
{
    ProfilerAutoSample sample(&gCornersMarker);
    for (int i = first; i < first + count; ++i)
    {
        const int slot = context.activeAgents[i];
        // Agents and filters are indexed by slot, while i only counts through the active list.
        CrowdAgent& agent = (*context.agents)[size_t(slot)];
        if (agent.state == kCrowdAgentStateWalking)
            UpdateCorners(agent, context.filters[slot], query);
    }
}

void CrowdMoveAlongCorridors(const CrowdStageContext& context, int first, int count, NavMeshQuery& query)
{
    ProfilerAutoSample sample(&gMovementMarker);
    for (int i = first; i < first + count; ++i)
    {
        const int slot = context.activeAgents[i];
        CrowdAgent& agent = (*context.agents)[size_t(slot)];
        if (agent.state == kCrowdAgentStateOffMeshLink)
        {
            // The distance is unknown while crossing a link; GetRemainingDistance in the manager
            // gives the same answer.
            agent.remainingDistance = INFINITY;
            continue;
        }
        PathCorridor& corridor = agent.corridor;
        // The corridor follows the position the agent was moved to, and the agent then takes the
        // position the corridor reached, so the two agree afterwards.
        corridor.MovePosition(agent.position, query, context.filters[slot]);
        agent.position = corridor.GetPosition();
        // An agent without a valid path keeps only the polygon it now stands on; otherwise the
        // polygons it passes would pile up as a path.
        if (agent.state == kCrowdAgentStateInvalid)
            corridor.Reset(corridor.GetFirstPoly(), corridor.GetPosition());
        // The corners found before the move are out of date, and so is the distance measured from
        // them.
        CrowdFindCorners(agent, query);
    }
}

void CrowdPlaceOnHeightMesh(const CrowdStageContext& context, int first, int count, NavMeshQuery&)
{
    if (context.heightQuery == nullptr || !context.heightQuery->HasHeightData())
        return;
    ProfilerAutoSample sample(&gHeightMeshMarker);
    for (int i = first; i < first + count; ++i)
    {
        CrowdAgent& agent = (*context.agents)[size_t(context.activeAgents[i])];
        // Agents on a link are left out, so their height is not pulled to the mesh while they
        // cross.
        if (agent.state != kCrowdAgentStateOffMeshLink)
            context.heightQuery->GetHeight(agent.position);
    }
}

void CrowdMeasureVelocity(const CrowdStageContext& context, int first, int count, NavMeshQuery&)
{
    // A frame of no time measures no velocity rather than dividing by zero.
    const float inverse = context.deltaTime > 0.0f ? 1.0f / context.deltaTime : 0.0f;
    for (int i = first; i < first + count; ++i)
    {
        CrowdAgent& agent = (*context.agents)[size_t(context.activeAgents[i])];
        // Until this line measuredVelocity must hold the agent's position from the start of the
        // update; the result then replaces it. Moving 0.1 in 0.02 seconds gives 5. A second run
        // without storing the position again would subtract a velocity from a position.
        agent.measuredVelocity = (agent.position - agent.measuredVelocity) * inverse;
    }
}
