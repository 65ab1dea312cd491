// Each avoiding agent's neighbours (those that can reach it within the horizon, nearest in time
// first) through the proximity grid, and the walls of its local boundary.

#include "Runtime/AI/Internal/CrowdStages.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Runtime/AI/Internal/ProximityGrid.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>

namespace
{
// Fills the neighbour list of each avoiding agent in a range of the active list, then refreshes
// the walls around it. CollectNeighbours asks the grid for nearby ids, GetCandidate turns each
// into an upright cylinder with a velocity, and InsertNeighbour sorts those that pass the tests;
// UpdateBoundary queries the mesh in a second pass. Grid ids and stored neighbour indices share
// one numbering, active agents first and active obstacles after them. Results go to the agent's
// own lists, while other agents are only read.
const ProfilerInformation gCollectMarker("Crowd.Proximity.Collect", kProfilerAI);

const int kMaxCandidates = 64;

struct Candidate
{
    Vector3f position;
    Vector3f velocity;
    float radius;
    float bottom;
    float top;
};

bool AgentAvoids(const CrowdAgent& agent)
{
    return agent.state != kCrowdAgentStateOffMeshLink && (agent.params.updateFlags & kCrowdObstacleAvoidance) != 0;
}

// The candidate with that grid id, false for the agent itself and for agents less important than it.
bool GetCandidate(const CrowdStageContext& context, const CrowdAgent& agent, int self, int id, Candidate& out)
{
    // With 10 active agents, id 12 is entry 2 of activeObstacles. self is a place in the active
    // list as well, not an agent slot.
    if (id < context.activeAgentCount)
    {
        if (id == self)
            return false;
        const CrowdAgent& other = (*context.agents)[size_t(context.activeAgents[id])];
        // The larger number is the more important: an agent of 60 leaves out one of 40, while two
        // of 50 list each other.
        if (other.params.avoidancePriority < agent.params.avoidancePriority)
            return false;
        out = Candidate{other.position, other.velocity, other.params.radius, other.position.y, other.position.y + other.params.height};
        return true;
    }
    const CrowdObstacle& obstacle = context.obstacles[context.activeObstacles[id - context.activeAgentCount]];
    const Vector3f& half = obstacle.worldHalfExtents;
    // The circle reaches the corners of the footprint: half extents 3 and 4 give a radius of 5.
    out = Candidate{obstacle.position, obstacle.velocity, std::sqrt(half.x * half.x + half.z * half.z), obstacle.position.y - half.y,
                    obstacle.position.y + half.y};
    return true;
}

// Keeps the neighbours in ascending time to contact, later ones after equal ones, at most 8.
void InsertNeighbour(CrowdAgent& agent, int index, float timeToContact)
{
    // 0.5 put into 0.2, 0.5, 0.9 stops at place 2 and moves 0.9 to place 3. In a full list, a time
    // no smaller than the last stays at place 8 and is dropped; a smaller one pushes the last out.
    int at = agent.neighbourCount;
    while (at > 0 && agent.neighbours[at - 1].timeToContact > timeToContact)
        --at;
    if (at >= CrowdAgent::kMaxNeighbours)
        return;
    const int last = agent.neighbourCount < CrowdAgent::kMaxNeighbours ? agent.neighbourCount : CrowdAgent::kMaxNeighbours - 1;
    for (int k = last; k > at; --k)
        agent.neighbours[k] = agent.neighbours[k - 1];
    agent.neighbours[at] = CrowdNeighbour{index, timeToContact};
    if (agent.neighbourCount < CrowdAgent::kMaxNeighbours)
        ++agent.neighbourCount;
}

void CollectNeighbours(const CrowdStageContext& context, CrowdAgent& agent, int self)
{
    agent.neighbourCount = 0;
    const Vector3f& p = agent.position;
    // The agent's own reach within the horizon: max speed 3.5, horizon 2 and radius 0.5 give 7.5
    // to each side.
    const float range = agent.params.maxSpeed * context.predictionTime + agent.params.radius;
    uint16_t ids[kMaxCandidates];
    const int idCount = context.grid->QueryItems(p.x - range, p.z - range, p.x + range, p.z + range, ids, kMaxCandidates);

    const Vector3f& desired = agent.desiredVelocity;
    const float desiredLength = std::sqrt(desired.x * desired.x + desired.y * desired.y + desired.z * desired.z);
    const bool hasDirection = desiredLength > 0.01f;
    const float dirX = hasDirection ? desired.x / desiredLength : 0.0f;
    const float dirZ = hasDirection ? desired.z / desiredLength : 0.0f;
    for (int k = 0; k < idCount; ++k)
    {
        Candidate c;
        if (!GetCandidate(context, agent, self, ids[k], c))
            continue;
        const float dx = c.position.x - p.x;
        const float dz = c.position.z - p.z;
        // With radii of 0.5, a centre 1.2 back is left out and one 0.9 back stays. An agent with
        // no desired direction keeps candidates on all sides.
        if (hasDirection && dx * dirX + dz * dirZ < -(c.radius + agent.params.radius))
            continue;                           // behind
        if (c.bottom > p.y + agent.params.height || p.y > c.top)
            continue;
        // Overlapping circles give a negative gap and so a negative time, which sorts first. For
        // centres 4 apart and radii of 0.5 the gap is 3; at speeds 2 and 3.5 the time is 3 / 5.5,
        // about 0.55. Speeds are added whatever their direction, as if the two were heading
        // straight at each other.
        const float gap = std::sqrt(dx * dx + dz * dz) - c.radius - agent.params.radius;
        const float closing = std::sqrt(c.velocity.x * c.velocity.x + c.velocity.y * c.velocity.y + c.velocity.z * c.velocity.z) +
                              agent.params.maxSpeed;
        // Neither moving: in contact now, or never.
        const float timeToContact = closing > 0.0f ? gap / closing : (gap > 0.0f ? INFINITY : 0.0f);
        if (timeToContact > context.predictionTime)
            continue;
        InsertNeighbour(agent, ids[k], timeToContact);
    }
}

void UpdateBoundary(const CrowdStageContext& context, CrowdAgent& agent, const NavMeshQueryFilter& filter, NavMeshQuery& query)
{
    const PathCorridor& corridor = agent.corridor;
    if (corridor.GetFirstPoly() == corridor.GetLastPoly() ||
        (agent.cornerCount > 0 && (agent.cornerFlags[0] & (kStraightPathEnd | kStraightPathOffMeshConnection)) != 0))
    {
        agent.boundary.Reset();
        return;
    }
    const float range = Magnitude(agent.velocity) * context.predictionTime + agent.params.radius;
    // The stored walls serve until the agent is more than a quarter of the range from their
    // centre: speed 2, horizon 2 and radius 0.5 give a range of 4.5 and a limit of 1.125.
    if (CrowdDistance2D(agent.boundary.GetCentre(), agent.position) <= range * 0.25f)
        return;
    agent.boundary.Update(corridor.GetFirstPoly(), agent.position, range, query, filter);
}
}

void CrowdCollectNeighbours(const CrowdStageContext& context, int first, int count, NavMeshQuery& query)
{
    ProfilerAutoSample sample(&gCollectMarker);
    // Agents that do not avoid get a count of 0, so a list from an earlier call does not linger.
    for (int i = first; i < first + count; ++i)
    {
        CrowdAgent& agent = (*context.agents)[size_t(context.activeAgents[i])];
        if (AgentAvoids(agent))
            CollectNeighbours(context, agent, i);
        else
            agent.neighbourCount = 0;
    }
    for (int i = first; i < first + count; ++i)
    {
        const int slot = context.activeAgents[i];
        CrowdAgent& agent = (*context.agents)[size_t(slot)];
        if (AgentAvoids(agent))
            UpdateBoundary(context, agent, context.filters[slot], query);
    }
}
