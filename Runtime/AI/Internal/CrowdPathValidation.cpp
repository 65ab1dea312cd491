// The crowd's per-frame check and local repair of every agent's path, and the decision to plan
// its destination again.

#include "Runtime/AI/Internal/CrowdStages.h"
#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <vector>

namespace
{
// Checks the next polygons of each path against the agent's filter and splices a local repair over
// blocked ones; a full replan is only requested, through kCrowdAgentRepath. CrowdValidatePaths
// runs ValidatePath for each agent, and on failure hands the polygon it found to ResetFailedAgent,
// which restarts the corridor there. CrowdTriggerRepath separately raises the flag for invalid
// corridors and for partial ones walked to their end. Both skip agents on off-mesh links.
const ProfilerInformation gValidatePathMarker("Crowd.ValidatePath", kProfilerAI);
const ProfilerInformation gRepathTriggerMarker("Crowd.RepathTrigger", kProfilerAI);

// A blocked polygon further along goes unnoticed until the agent's progress brings it within the
// first 8.
const int kCheckedPolygons = 8;
const int kRepairWindow = 21;
const int kRepairIterations = 128;
const int kRepairMaxPath = 128;
const int kReplanBelow = 8;

bool Passes(const NavMesh& mesh, const NavMeshQueryFilter& filter, NavMeshPolyRef ref)
{
    return filter.PassFilter(mesh.GetPolyFlags(ref));
}

// Puts the agent back on its start polygon (or nowhere) and asks for its destination again.
void ResetFailedAgent(CrowdAgent& agent, NavMeshPolyRef start)
{
    if (start != 0)
        agent.corridor.Reset(start, agent.position);
    else
        agent.corridor.Clear();
    // The request is made even without kCrowdAutoRepath, because the old path is given up here.
    agent.flags = uint8_t((agent.flags | kCrowdAgentRepath) & ~kCrowdAgentMoveRequest);
    agent.boundary.Reset();
    agent.remainingDistance = -1.0f;
    agent.cornerCount = 0;
    agent.neighbourCount = 0;
    agent.destinationPoly = 0;
    agent.state = kCrowdAgentStateInvalid;
    agent.desiredVelocity = Vector3f(0, 0, 0);
}

// True when the path is (or was made) followable; start is the polygon the agent was found on.
bool ValidatePath(const CrowdStageContext& context, CrowdAgent& agent, const NavMeshQueryFilter& filter, NavMeshQuery& query,
                  NavMeshPolyRef& start)
{
    const NavMesh& mesh = *context.mesh;
    PathCorridor& corridor = agent.corridor;
    const NavMeshPolyRef* path = corridor.GetPath();
    const int n = corridor.GetPathCount();
    Vector3f target = corridor.GetTarget();
    start = corridor.GetFirstPoly();
    // The agent is moved onto the nearest polygon that passes. path[0] is the one that failed, so
    // bad stays 0 below and the repair sets out from the new start. If none is near, start is 0
    // and the corridor gets cleared.
    if (!Passes(mesh, filter, start))
    {
        Vector3f nearest;
        query.FindNearestPoly(agent.position, context.queryExtents, &filter, &start, &nearest);
        if (start == 0)
            return false;
        agent.position = nearest;
    }

    int bad = 0;
    const int checked = std::min(n, kCheckedPolygons);
    while (bad < checked && Passes(mesh, filter, path[bad]))
        ++bad;
    if (bad == checked)
        return true;

    // With n 40 and bad 3, lastGood is 2 and polygons 3 to 23 are searched for one to rejoin. bad
    // 0 and bad 1 both give lastGood 0, and the repair then leaves from start.
    const int lastGood = std::max(bad - 1, 0);
    const int windowEnd = std::min(bad + kRepairWindow, n);
    int resume = bad;
    while (resume < windowEnd && !Passes(mesh, filter, path[resume]))
        ++resume;
    NavMeshPolyRef end = 0;
    if (resume < windowEnd)
        end = path[resume];
    else if (windowEnd < n)
        return lastGood > 0;                    // unchanged: followable up to the last good polygon
    else
    {
        Vector3f nearest;
        query.FindNearestPoly(target, context.queryExtents, &filter, &end, &nearest);
        if (end == 0)
            return lastGood > 0;
        target = nearest;
        // Leaves nothing of the old path to append, since the repair itself now ends at the new
        // target's polygon.
        resume = n - 1;
    }

    NavMeshPolyRef from = start;
    Vector3f fromPos = agent.position;
    if (lastGood > 0)
    {
        // The search starts from the point of the last good polygon closest to the agent, as the
        // agent itself still stands on an earlier one.
        from = path[lastGood];
        query.ClosestPointOnPoly(from, agent.position, &fromPos);
    }
    // The repair from the last good polygon to the resumed one; none needed when they are the same.
    NavMeshPolyRef repair[kRepairMaxPath];
    int found = 1;
    repair[0] = from;
    if (from != end)
    {
        // The sliced search is begun, run and finalized within this call, so the iteration limit
        // bounds what one agent's repair can cost.
        query.InitSlicedFindPath(from, end, fromPos, target, &filter);
        int done = 0;
        query.UpdateSlicedFindPath(kRepairIterations, &done);
        NavMeshStatus status = query.FinalizeSlicedFindPath(&found);
        if ((status & kNavMeshSuccess) != 0)
            status = query.GetPath(repair, &found, kRepairMaxPath);
        // A partial repair stops short of end, and path[resume + 1] would not connect to it.
        // Failure here resets the agent even when lastGood is above 0.
        if ((status & kNavMeshSuccess) == 0 || (status & kNavMeshPartialResult) != 0 || found < 1)
            return false;
    }

    // [start] + path[1..lastGood] + repair[1..] + path[resume + 1..]
    std::vector<NavMeshPolyRef> spliced;
    spliced.reserve(size_t(lastGood + found + n - resume));
    spliced.push_back(start);
    spliced.insert(spliced.end(), path + 1, path + lastGood + 1);
    // repair[0] is skipped because it is already in the list, as start or as path[lastGood]. With
    // n 12, lastGood 2, resume 5 and a repair of 4 polygons, the parts add up to 1 + 2 + 3 + 6 =
    // 12.
    spliced.insert(spliced.end(), repair + 1, repair + found);
    spliced.insert(spliced.end(), path + resume + 1, path + n);
    const int newCount = int(spliced.size());
    // A short path that no longer ends on its old last polygon stays in use, but the destination
    // is also planned again. The comparison reads the old path, so it has to come before SetPath.
    if (newCount < kReplanBelow && (agent.params.updateFlags & kCrowdAutoRepath) != 0 && spliced.back() != path[n - 1])
        agent.flags |= kCrowdAgentRepath;
    corridor.SetPath(target, query, spliced.data(), newCount, corridor.IsPartial());
    return true;
}

void TriggerRepath(CrowdAgent& agent)
{
    if ((agent.flags & kCrowdAgentHasDestination) == 0 || (agent.params.updateFlags & kCrowdAutoRepath) == 0)
        return;
    const PathCorridor& corridor = agent.corridor;
    if (!corridor.IsValid())
    {
        agent.flags |= kCrowdAgentRepath;
        return;
    }
    const float radius = agent.params.radius;
    // A partial path is still walked while it lasts: the flag waits until the next corner is the
    // path's end and the agent is within its radius of it, 0.5 being compared as 0.25 squared.
    if (corridor.IsPartial() && corridor.IsStale() && agent.cornerCount > 0 && (agent.cornerFlags[0] & kStraightPathEnd) != 0 &&
        CrowdDistanceSqr2D(agent.position, agent.corners[0]) < radius * radius)
        agent.flags |= kCrowdAgentRepath;
}
}

void CrowdValidatePaths(const CrowdStageContext& context, int first, int count, NavMeshQuery& query)
{
    ProfilerAutoSample sample(&gValidatePathMarker);
    for (int i = first; i < first + count; ++i)
    {
        const int slot = context.activeAgents[i];
        CrowdAgent& agent = (*context.agents)[size_t(slot)];
        if (agent.state == kCrowdAgentStateOffMeshLink)
            continue;
        NavMeshPolyRef start = 0;
        if (!ValidatePath(context, agent, context.filters[slot], query, start))
            ResetFailedAgent(agent, start);
    }
}

void CrowdTriggerRepath(const CrowdStageContext& context, int first, int count, NavMeshQuery&)
{
    ProfilerAutoSample sample(&gRepathTriggerMarker);
    for (int i = first; i < first + count; ++i)
    {
        CrowdAgent& agent = (*context.agents)[size_t(context.activeAgents[i])];
        if (agent.state != kCrowdAgentStateOffMeshLink)
            TriggerRepath(agent);
    }
}
