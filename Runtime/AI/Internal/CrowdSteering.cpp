// Corners turned into motion: the desired velocity with arrival braking and separation, the
// integration within the acceleration limit, and the pushes that part overlapping agents and
// move agents out of crowd obstacles.

#include "Runtime/AI/Internal/CrowdStages.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Runtime/AI/Internal/Obstacles/ObstacleShapes.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>

namespace
{
const ProfilerInformation gSteeringMarker("Crowd.Steering", kProfilerAI);
const ProfilerInformation gIntegrateMarker("Crowd.Integrate", kProfilerAI);
const ProfilerInformation gCollisionMarker("Crowd.Collision", kProfilerAI);

// An equal-priority agent gives way by 0.5 * 0.7 = 0.35 of the overlap in a pass, and so does its
// partner. A lone pair overlapping by 0.2 is therefore left with 0.06, 0.018, 0.0054 and about
// 0.0016 after the four passes.
const int kCollisionPasses = 4;
const float kSeparationRange = 2.5f;            // radii
const float kSeparationWeight = 0.7f;
const float kCollisionWeight = 0.7f;

// The horizontal distance to the path end; +infinity when the corners do not reach it.
float DistanceToPathEnd(const CrowdAgent& agent)
{
    if (agent.cornerCount == 0)
        return CrowdDistance2D(agent.position, agent.corridor.GetTarget());
    // The last corner is then only as far as the corner search got. With an infinite distance, e
    // in Steer becomes the full brakeRange and neither braking branch is taken.
    if ((agent.cornerFlags[agent.cornerCount - 1] & kStraightPathEnd) == 0)
        return INFINITY;
    return CrowdDistance2D(agent.position, agent.corners[agent.cornerCount - 1]);
}

// Moves velocity towards target by at most maxChange.
Vector3f Approach(const Vector3f& velocity, const Vector3f& target, float maxChange)
{
    const Vector3f change = target - velocity;
    const float length = Magnitude(change);
    // Only a change longer than maxChange is scaled, so with a limit of zero or more a zero length
    // never reaches the division. A shorter change lands exactly on the target instead of
    // overshooting it.
    if (length > maxChange)
        return velocity + change * (maxChange / length);
    return target;
}

// Writes nothing but its own agent and takes neighbour positions from the snapshot, because
// another job may be snapping that neighbour to its path end at the same moment. The braking flag
// it leaves behind decides which velocity Integrate follows later in the update.
void Steer(const CrowdStageContext& context, CrowdAgent& agent)
{
    agent.flags &= uint8_t(~kCrowdAgentBraking);
    if (agent.state != kCrowdAgentStateWalking)
    {
        agent.desiredSpeed = 0.0f;
        agent.desiredVelocity = Vector3f(0, 0, 0);
        return;
    }
    const CrowdAgentParams& params = agent.params;
    const float r = params.radius;
    const float dt = context.deltaTime;
    Vector3f direction(0, 0, 0);
    if (agent.cornerCount > 0)
        direction = agent.corners[0] - agent.position;
    else if (agent.corridor.GetPathCount() > 0)
        direction = agent.corridor.GetTarget() - agent.position;
    // Height is dropped before normalising, so a slope takes nothing away from the horizontal
    // speed. An agent exactly above or on its corner keeps a zero direction.
    direction.y = 0.0f;
    const float directionLength = Magnitude(direction);
    if (directionLength != 0.0f)
        direction = direction / directionLength;

    float speed = (agent.flags & kCrowdAgentStopped) != 0 ? 0.0f : params.maxSpeed;
    // Depends on the remaining distance, so the corners have to be updated before steering; the
    // update pairs the two stages in that order. An infinite remaining distance never stops the
    // agent.
    if (params.stoppingDistance > agent.remainingDistance && (agent.cornerCount > 0 || agent.corridor.GetPathCount() > 1))
        speed = 0.0f;

    if ((params.updateFlags & kCrowdAutoBraking) != 0)
    {
        const float brakeRange = 2.0f * r;
        const float endDistance = DistanceToPathEnd(agent);
        const float e = endDistance < brakeRange ? endDistance : brakeRange;
        const float v = Magnitude(agent.velocity);
        const float step = v * dt;
        // True when this step's travel would reach the path end. The second half covers an agent
        // so fast that one step is longer than the whole braking range, where e is capped and
        // can't tell.
        if ((e < step + 0.0001f && e < brakeRange) || (brakeRange < step && endDistance < step))
        {
            speed = 0.0f;
            // The corridor snaps first because the agent's position is then read back from it.
            // Zeroing the velocity keeps Integrate from carrying the agent past the end again.
            agent.corridor.SnapToTarget();
            agent.position = agent.corridor.GetPosition();
            agent.velocity = Vector3f(0, 0, 0);
            agent.boundary.Reset();
            agent.flags |= kCrowdAgentBraking;
        }
        else if (e < brakeRange && v * brakeRange > params.maxSpeed * e)
        {
            // Constant deceleration v * v / (2 * e) brings the agent to rest over the distance e.
            // With v = 2, e = 0.5 and dt = 0.1 the speed drops by 0.4 to 1.6. The branch above
            // took every e up to the step length, so e is above zero here and at most half of v is
            // lost.
            speed = v - v * v * dt / (2.0f * e);
            agent.boundary.Reset();
            agent.flags |= kCrowdAgentBraking;
        }
    }

    // Separation from the neighbour agents, as they stood when the step began.
    float sumX = 0.0f;
    float sumZ = 0.0f;
    float counter = 0.0f;
    const float range = kSeparationRange * r;
    for (int k = 0; k < agent.neighbourCount; ++k)
    {
        const int index = agent.neighbours[k].index;
        // Indices from activeAgentCount upwards are obstacles, which have no snapshot entry and
        // take no part in separation.
        if (index >= context.activeAgentCount)
            continue;
        const CrowdAgent& other = (*context.agents)[size_t(context.activeAgents[index])];
        const Vector3f& otherPosition = context.snapshot[index].position;
        const float dx = agent.position.x - otherPosition.x;
        const float dz = agent.position.z - otherPosition.z;
        const float distanceSqr = dx * dx + dz * dz;
        // Nearly coincident agents give no usable direction and would blow up the division by
        // distance; CollisionPush parts those instead.
        if (distanceSqr < 1e-5f || distanceSqr > range * range)
            continue;
        const float distance = std::sqrt(distanceSqr);
        const float k2 = (distance / range) * (distance / range);
        // The push fades with the square of the distance and is zero at the edge of the range. For
        // r = 0.5 the range is 1.25; an equal-priority neighbour at 0.625 gives k2 = 0.25 and a
        // push of 0.5 * 2 * 0.75 * 0.7 = 0.525. Dividing by distance turns dx and dz into a unit
        // direction.
        const float weight = CrowdPriorityFactor(params, other.params) * 2.0f * (1.0f - k2) * kSeparationWeight / distance;
        sumX += dx * weight;
        sumZ += dz * weight;
        // A neighbour of lower priority adds no push but still counts, which thins out the average
        // of the others.
        counter += 1.0f;
    }
    Vector3f desired = direction * speed;
    if (counter > 0.0001f)
    {
        desired.x += sumX / counter;
        desired.z += sumZ / counter;
        // At speed 0 this cap scales the whole sum to zero, so separation can't set a stopped or
        // arrived agent in motion.
        const float lengthSqr = SqrMagnitude(desired);
        if (lengthSqr > speed * speed)
            desired = desired * (speed * speed / lengthSqr);
    }
    agent.desiredVelocity = desired;
    agent.desiredSpeed = speed;
}

// Position advances with the velocity from before this step's change, so what avoidance chose
// shows in the position one update later.
void Integrate(const CrowdStageContext& context, CrowdAgent& agent)
{
    // Stored before the early return so that agents on a link also keep their previous position
    // for the velocity measurement at the end of the update.
    agent.measuredVelocity = agent.position;
    if (agent.state == kCrowdAgentStateOffMeshLink)
        return;
    const float maxChange = agent.params.maxAcceleration * context.deltaTime;
    agent.position = agent.position + agent.velocity * context.deltaTime;
    if ((agent.flags & kCrowdAgentBraking) == 0)
    {
        agent.velocity = Approach(agent.velocity, agent.newVelocity, maxChange);
        return;
    }
    // A braking agent ignores the avoidance result. Slowing down takes effect at once, without the
    // acceleration limit, so that the braking curve from Steer holds; only speeding up is limited.
    if (SqrMagnitude(agent.desiredVelocity) <= SqrMagnitude(agent.velocity))
        agent.velocity = agent.desiredVelocity;
    else
    {
        agent.velocity = Approach(agent.velocity, agent.desiredVelocity, maxChange);
        agent.desiredVelocity = agent.velocity;
    }
    agent.newVelocity = agent.velocity;
}

// How deep the agent's upright cylinder reaches into the obstacle's footprint at its height.
bool ObstaclePenetration(const CrowdObstacle& obstacle, const CrowdAgent& agent, float& depth)
{
    const float yMin = agent.position.y;
    const float yMax = agent.position.y + agent.params.height;
    if (obstacle.shape == kCrowdObstacleBox)
    {
        Vector3f corners[8];
        BoxCorners(corners, obstacle.position, obstacle.extents, obstacle.axes);
        return BoxOverlap(depth, corners, 8, agent.position, agent.params.radius, yMin, yMax);
    }
    return CapsuleOverlap(depth, obstacle.position, obstacle.extents, obstacle.axes[1], agent.position, agent.params.radius, yMin, yMax);
}

// Out of the obstacle, horizontally away from its centre (along x when on it).
Vector3f ObstaclePush(const CrowdObstacle& obstacle, const Vector3f& position, float depth)
{
    Vector3f away(position.x - obstacle.position.x, 0.0f, position.z - obstacle.position.z);
    const float distance = Magnitude(away);
    // On the centre there is no direction to normalise, so a fixed one is used.
    away = distance <= 0.0001f ? Vector3f(1, 0, 0) : away / distance;
    return away * (depth * kCollisionWeight);
}

// This pass's push of agent a (active index self) away from the agents and obstacles it overlaps.
Vector3f CollisionPush(const CrowdStageContext& context, const CrowdAgent& agent, int self)
{
    Vector3f push(0, 0, 0);
    float count = 0.0f;
    const int slot = context.activeAgents[self];
    for (int k = 0; k < agent.neighbourCount; ++k)
    {
        const int index = agent.neighbours[k].index;
        // Obstacles are numbered after the active agents, in the same way as their ids in the
        // proximity grid: with 10 active agents, index 12 is active obstacle 2.
        if (index >= context.activeAgentCount)
        {
            const CrowdObstacle& obstacle = context.obstacles[context.activeObstacles[index - context.activeAgentCount]];
            float depth = 0.0f;
            if (ObstaclePenetration(obstacle, agent, depth))
            {
                push = push + ObstaclePush(obstacle, agent.position, depth);
                count += 1.0f;
            }
            continue;
        }
        const int otherSlot = context.activeAgents[index];
        const CrowdAgent& other = (*context.agents)[size_t(otherSlot)];
        const float dx = agent.position.x - other.position.x;
        const float dz = agent.position.z - other.position.z;
        const float reach = agent.params.radius + other.params.radius;
        const float distanceSqr = dx * dx + dz * dz;
        if (distanceSqr > reach * reach)
            continue;
        const float distance = std::sqrt(distanceSqr);
        if (distance < 0.0001f)
        {
            // On top of each other: sideways to the desired velocity, opposite ways by slot order.
            const Vector3f& d = agent.desiredVelocity;
            Vector3f side = otherSlot < slot ? Vector3f(-d.z, 0, d.x) : Vector3f(d.z, 0, -d.x);
            const float sideLength = Magnitude(side);
            if (sideLength > 0.0f)
                push = push + side * (0.01f / sideLength);
        }
        else
        {
            // The share goes wholly to the agent with the smaller avoidancePriority value. Radii
            // of 0.5 at distance 0.8 overlap by 0.2, and with equal priorities each agent moves
            // 0.5 * 0.2 * 0.7 = 0.07.
            const float weight = CrowdPriorityFactor(agent.params, other.params) * (reach - distance) * kCollisionWeight / distance;
            push.x += dx * weight;
            push.z += dz * weight;
        }
        count += 1.0f;
    }
    return count > 0.0001f ? push / count : push;
}
}

void CrowdSteer(const CrowdStageContext& context, int first, int count, NavMeshQuery&)
{
    ProfilerAutoSample sample(&gSteeringMarker);
    for (int i = first; i < first + count; ++i)
        Steer(context, (*context.agents)[size_t(context.activeAgents[i])]);
}

void CrowdIntegrate(const CrowdStageContext& context, int first, int count, NavMeshQuery&)
{
    ProfilerAutoSample sample(&gIntegrateMarker);
    for (int i = first; i < first + count; ++i)
        Integrate(context, (*context.agents)[size_t(context.activeAgents[i])]);
}

// Reads the live positions of neighbours rather than the snapshot, so it must not run while a job
// step is moving agents.
void CrowdResolveCollisions(const CrowdStageContext& context)
{
    ProfilerAutoSample sample(&gCollisionMarker);
    std::deque<CrowdAgent>& agents = *context.agents;
    for (int pass = 0; pass < kCollisionPasses; ++pass)
    {
        // All pushes are computed before any is applied, so the result of a pass doesn't depend on
        // agent order and both agents of a pair see the same overlap.
        for (int i = 0; i < context.activeAgentCount; ++i)
        {
            CrowdAgent& agent = agents[size_t(context.activeAgents[i])];
            if (agent.state != kCrowdAgentStateOffMeshLink)
                agent.displacement = CollisionPush(context, agent, i);
        }
        for (int i = 0; i < context.activeAgentCount; ++i)
        {
            CrowdAgent& agent = agents[size_t(context.activeAgents[i])];
            if (agent.state != kCrowdAgentStateOffMeshLink)
                agent.position = agent.position + agent.displacement;
        }
    }
}
