#pragma once

#include "Runtime/AI/Internal/CrowdTypes.h"

#include <deque>

class HeightMeshQuery;
class NavMesh;
class NavMeshQuery;
class NavMeshQueryFilter;
class ProximityGrid;

// The agent fields other agents read while a job step runs, copied on the main thread before
// the steering and avoidance steps: jobs of those steps move their own agents, so a neighbour is
// read as it stood when the step began whatever the jobs' timing.
struct CrowdAgentSnapshot
{
    Vector3f position;
    Vector3f velocity;
};

// What every job of an update shares. Jobs write only the agents of their own range.
struct CrowdStageContext
{
    std::deque<CrowdAgent>* agents;
    NavMeshQueryFilter* filters;
    const int* activeAgents;
    int activeAgentCount;
    const CrowdObstacle* obstacles;
    const int* activeObstacles;
    int activeObstacleCount;
    const ObstacleAvoidanceParams* avoidanceParams;     // five slots
    const ProximityGrid* grid;
    const HeightMeshQuery* heightQuery;                 // null or without data: no height placement
    const NavMesh* mesh;
    const CrowdAgentSnapshot* snapshot;                 // by active index; steps 4 and 5
    Vector3f queryExtents;
    float predictionTime;
    float deltaTime;
};

// One stage over the active agents first .. first + count - 1 with the job's own query. A job
// step runs one or two of them, in the order of the update.
typedef void (*CrowdStage)(const CrowdStageContext& context, int first, int count, NavMeshQuery& query);

void CrowdValidatePaths(const CrowdStageContext& context, int first, int count, NavMeshQuery& query);
void CrowdTriggerRepath(const CrowdStageContext& context, int first, int count, NavMeshQuery& query);
void CrowdCollectNeighbours(const CrowdStageContext& context, int first, int count, NavMeshQuery& query);   // and local boundaries
void CrowdUpdateCorners(const CrowdStageContext& context, int first, int count, NavMeshQuery& query);
void CrowdSteer(const CrowdStageContext& context, int first, int count, NavMeshQuery& query);
void CrowdAvoid(const CrowdStageContext& context, int first, int count, NavMeshQuery& query);
void CrowdIntegrate(const CrowdStageContext& context, int first, int count, NavMeshQuery& query);
void CrowdMoveAlongCorridors(const CrowdStageContext& context, int first, int count, NavMeshQuery& query);
void CrowdPlaceOnHeightMesh(const CrowdStageContext& context, int first, int count, NavMeshQuery& query);
void CrowdMeasureVelocity(const CrowdStageContext& context, int first, int count, NavMeshQuery& query);
// Main thread: four passes, each pushing every active agent out of the agents it overlaps.
void CrowdResolveCollisions(const CrowdStageContext& context);

// The agent's next corners (at most 4) with the crowd's query and its remaining distance from them;
// the corner search's status.
NavMeshStatus CrowdFindCorners(CrowdAgent& agent, const NavMeshQuery& query);

// The priority factor of steering and collision: A's share of keeping apart from B.
inline float CrowdPriorityFactor(const CrowdAgentParams& a, const CrowdAgentParams& b)
{
    if (a.avoidancePriority == b.avoidancePriority)
        return 0.5f;
    return a.avoidancePriority < b.avoidancePriority ? 1.0f : 0.0f;
}
