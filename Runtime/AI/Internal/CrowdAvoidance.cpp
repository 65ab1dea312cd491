// Each avoiding agent's new velocity, sampled against its neighbour agents, as they stood when
// the step began, and the walls of its local boundary.

#include "Runtime/AI/Internal/CrowdStages.h"
#include "Runtime/AI/Internal/NavMeshGeometry.h"
#include "Runtime/AI/Internal/ObstacleAvoidance.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>

namespace
{
const ProfilerInformation gAvoidanceMarker("Crowd.Avoidance", kProfilerAI);

const float kTouchingDistanceSqr = 0.0025f;

bool ListsNeighbour(const CrowdAgent& agent, int index)
{
    for (int k = 0; k < agent.neighbourCount; ++k)
        if (agent.neighbours[k].index == index)
            return true;
    return false;
}

void AddNeighbours(const CrowdStageContext& context, const CrowdAgent& agent, int self, ObstacleAvoidanceQuery& query)
{
    for (int k = 0; k < agent.neighbourCount; ++k)
    {
        const int index = agent.neighbours[k].index;
        if (index >= context.activeAgentCount)
            continue;                           // crowd obstacles are sampled once their shapes are
        const CrowdAgent& other = (*context.agents)[size_t(context.activeAgents[index])];
        const float weight = ListsNeighbour(other, self) ? CrowdPriorityFactor(agent.params, other.params) : 1.0f;
        const CrowdAgentSnapshot& seen = context.snapshot[index];
        query.AddCircle(seen.position, seen.velocity, agent.params.radius + other.params.radius, weight);
    }
}

void AddWalls(const CrowdAgent& agent, ObstacleAvoidanceQuery& query)
{
    const Vector3f& p = agent.position;
    for (int k = 0; k < agent.boundary.GetSegmentCount(); ++k)
    {
        const LocalBoundary::Segment& segment = agent.boundary.GetSegment(k);
        float along = 0.0f;
        const bool touching = DistancePtSegSqr2D(p, segment.start, segment.end, &along) < kTouchingDistanceSqr;
        if (!touching && CrowdCross2D(p.x - segment.start.x, p.z - segment.start.z, segment.end.x - segment.start.x,
                                 segment.end.z - segment.start.z) < 0.0f)
            continue;                           // faces away
        query.AddWall(segment.start, segment.end, touching);
    }
}
}

void CrowdAvoid(const CrowdStageContext& context, int first, int count, NavMeshQuery&)
{
    ProfilerAutoSample sample(&gAvoidanceMarker);
    ObstacleAvoidanceQuery query;
    for (int i = first; i < first + count; ++i)
    {
        CrowdAgent& agent = (*context.agents)[size_t(context.activeAgents[i])];
        if (agent.state == kCrowdAgentStateOffMeshLink)
            continue;
        if ((agent.params.updateFlags & kCrowdObstacleAvoidance) == 0)
        {
            agent.newVelocity = agent.desiredVelocity;
            continue;
        }
        query.Reset(agent.position);
        AddNeighbours(context, agent, i, query);
        AddWalls(agent, query);
        // Types past the five slots use the last one.
        const int slot = std::min(int(agent.params.obstacleAvoidanceType), 4);
        agent.newVelocity = query.SampleVelocity(context.avoidanceParams[slot], context.predictionTime, agent.velocity,
                                                 agent.desiredVelocity, agent.desiredSpeed);
    }
}
