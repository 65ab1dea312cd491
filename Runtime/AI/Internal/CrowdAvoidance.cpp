// Each avoiding agent's new velocity, sampled against its neighbour agents, as they stood when
// the step began, the crowd obstacles among its neighbours, sliced by the agent's height, and the
// walls of its local boundary.

#include "Runtime/AI/Internal/CrowdStages.h"
#include "Runtime/AI/Internal/NavMeshGeometry.h"
#include "Runtime/AI/Internal/ObstacleAvoidance.h"
#include "Runtime/AI/Internal/Obstacles/ObstacleShapes.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>

namespace
{
const ProfilerInformation gAvoidanceMarker("Crowd.Avoidance", kProfilerAI);

const float kTouchingDistanceSqr = 0.0025f;   // within 0.05
const float kObstacleWeight = 1.0f;             // obstacles never give way

// The plan point's y holds world z, so slice results are lifted back into the world at the height
// given.
Vector3f FromXZ(const Vector2f& point, float y)
{
    return Vector3f(point.x, y, point.y);
}

// The capsule's slice by the agent's height: its ends as circles and, for two, the segment
// between them, widened by the agent's radius.
void AddCapsule(const CrowdObstacle& obstacle, ObstacleAvoidanceQuery& query)
{
    const Vector3f& p = query.GetPosition();
    Vector2f ends[2];
    float sliceRadius = 0.0f;
    // Depending on how the agent's height band cuts the capsule, this gives no, one or two ends;
    // with none, the loop and the segment below are both skipped and the obstacle adds nothing.
    const int count = CapsuleSlice(ends, sliceRadius, obstacle.position, obstacle.extents, obstacle.axes[1], p.y, p.y + query.GetHeight());
    // The query takes one combined radius per shape: an agent of 0.5 against a slice of 0.3 is
    // entered as 0.8.
    const float radius = query.GetRadius() + sliceRadius;
    for (int k = 0; k < count; ++k)
        query.AddCircle(FromXZ(ends[k], p.y), obstacle.velocity, radius, kObstacleWeight);
    if (count == 2)
        query.AddSegment(FromXZ(ends[0], p.y), FromXZ(ends[1], p.y), obstacle.velocity, radius, kObstacleWeight);
}

// The box's outline at the agent's height: the edges that face the agent, or that it touches,
// as segments and their vertices as circles, widened by the agent's radius.
void AddBox(const CrowdObstacle& obstacle, ObstacleAvoidanceQuery& query)
{
    const Vector3f& p = query.GetPosition();
    Vector3f corners[8];
    BoxCorners(corners, obstacle.position, obstacle.extents, obstacle.axes);
    Vector2f points[kBoxSliceMaxPoints];
    Vector2f outline[kBoxSliceMaxPoints + 1];
    // BoxSlicePoints runs first, as an argument: it fills points and its result tells ConvexHull2D
    // how many to read.
    const int count = ConvexHull2D(points, BoxSlicePoints(points, corners, 8, p.y, p.y + query.GetHeight()), outline);
    bool marked[kBoxSliceMaxPoints + 1] = {};
    for (int k = 0; k < count; ++k)
    {
        const Vector3f from = FromXZ(outline[k], p.y);
        // The modulo closes the outline: with four points, edge 3 runs from point 3 back to point
        // 0.
        const Vector3f to = FromXZ(outline[(k + 1) % count], p.y);
        float along = 0.0f;
        // An agent exactly on the edge's line gives zero and counts as facing it. The distance
        // test then also keeps an edge that faces away but lies within touching range.
        marked[k] = CrowdCross2D(p.x - from.x, p.z - from.z, to.x - from.x, to.z - from.z) <= 0.0f ||
                    DistancePtSegSqr2D(p, from, to, &along) < kTouchingDistanceSqr;
        if (marked[k])
            query.AddSegment(from, to, obstacle.velocity, query.GetRadius(), kObstacleWeight);
    }
    // This needs a second pass: vertex k joins edges k - 1 and k, and vertex 0 depends on the last
    // edge, which is marked only when the first loop ends.
    for (int k = 0; k < count; ++k)
    {
        if (marked[k] || marked[(k + count - 1) % count])
            query.AddCircle(FromXZ(outline[k], p.y), obstacle.velocity, query.GetRadius(), kObstacleWeight);
    }
}

// The index is a place among the active agents, not a slot, as in the neighbour lists themselves.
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
        // One index covers both kinds of neighbour: agents lie below activeAgentCount and
        // obstacles from there on. With 10 active agents, index 12 means activeObstacles[2].
        if (index >= context.activeAgentCount)
        {
            const CrowdObstacle& obstacle = context.obstacles[context.activeObstacles[index - context.activeAgentCount]];
            if (obstacle.shape == kCrowdObstacleBox)
                AddBox(obstacle, query);
            else
                AddCapsule(obstacle, query);
            continue;
        }
        // Only the parameters and the neighbour list are read from the live agent. Position and
        // velocity come from the snapshot, which is indexed by active index rather than by slot.
        const CrowdAgent& other = (*context.agents)[size_t(context.activeAgents[index])];
        // An agent that does not list this one will not avoid it, so this agent takes the full
        // weight, as it does for an obstacle. Otherwise the two priorities decide the share.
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
        // Worked out before the facing test, because a wall being touched is kept whichever way it
        // faces, and AddWall is told of the contact.
        const bool touching = DistancePtSegSqr2D(p, segment.start, segment.end, &along) < kTouchingDistanceSqr;
        // The sign kept here is the reverse of AddBox's: zero or more stays, where a box edge
        // stays at zero or less.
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
        // An agent crossing a link keeps the newVelocity it had.
        if (agent.state == kCrowdAgentStateOffMeshLink)
            continue;
        if ((agent.params.updateFlags & kCrowdObstacleAvoidance) == 0)
        {
            agent.newVelocity = agent.desiredVelocity;
            continue;
        }
        // One query serves the whole range, so each agent must clear the shapes of the one before.
        // Reset also has to precede the adding, since AddCapsule and AddBox read position, radius
        // and height back from the query.
        query.Reset(agent.position, agent.params.radius, agent.params.height);
        AddNeighbours(context, agent, i, query);
        AddWalls(agent, query);
        // Types past the five slots use the last one.
        const int slot = std::min(int(agent.params.obstacleAvoidanceType), 4);
        agent.newVelocity = query.SampleVelocity(context.avoidanceParams[slot], context.predictionTime, agent.velocity,
                                                 agent.desiredVelocity, agent.desiredSpeed);
    }
}
