// Agents over off-mesh links: an agent whose next corner starts a link waits near it until no
// other agent is on it, takes it over and, with automatic traversal, is carried along it at twice
// its speed; the crowd keeps the links in use so that one agent at a time crosses each.

#include "Runtime/AI/Internal/CrowdManager.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>

namespace
{
const ProfilerInformation gLinkTriggerMarker("Crowd.OffMeshLinkTrigger", kProfilerAI);
const ProfilerInformation gLinkMovementMarker("Crowd.OffMeshLinkMovement", kProfilerAI);

const float kApproachRadii = 2.25f;             // radii from the link start at which an agent takes it
const float kStepOnShare = 0.15f;               // of the link's length, for stepping onto its start

// a + (b - a) x done / span, all of it when the span is empty.
Vector3f Along(const Vector3f& a, const Vector3f& b, float done, float span)
{
    return a + (b - a) * (span > 0.0f ? done / span : 1.0f);
}
}

void CrowdManager::CompleteOffMeshLink(CrowdAgentHandle handle, bool moveToEnd)
{
    CrowdOffMeshLinkAnimation& animation = m_Animations[size_t(handle)];
    if (animation.connection == 0)
        return;
    LeaveOffMeshLink(handle);
    CrowdAgent& agent = m_Agents[size_t(handle)];
    agent.state = kCrowdAgentStateWalking;
    agent.remainingDistance = -1.0f;
    if (moveToEnd)
        agent.position = animation.linkEnd;
}

void CrowdManager::TriggerOffMeshLinks(float deltaTime)
{
    ProfilerAutoSample sample(&gLinkTriggerMarker);
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int slot = m_ActiveAgents[size_t(i)];
        CrowdAgent& agent = m_Agents[size_t(slot)];
        if (agent.state == kCrowdAgentStateOffMeshLink)
            continue;
        const int n = agent.cornerCount;
        const float reach = kApproachRadii * agent.params.radius;
        bool nearLink = false;
        if (n > 0 && (agent.cornerFlags[n - 1] & kStraightPathOffMeshConnection) != 0)
        {
            const float distanceSqr = CrowdDistanceSqr2D(agent.position, agent.corners[n - 1]);
            nearLink = distanceSqr < reach * reach || distanceSqr < deltaTime * deltaTime * SqrMagnitude(agent.velocity);
        }
        if (nearLink)
            agent.state = kCrowdAgentStateApproachingLink;
        else if (agent.state == kCrowdAgentStateApproachingLink)
            agent.state = kCrowdAgentStateWalking;
        if (agent.state != kCrowdAgentStateApproachingLink)
            continue;
        const NavMeshPolyRef connection = agent.cornerPolys[n - 1];
        if (m_OccupiedLinks.count(connection) != 0)
            continue;                           // another agent is on it
        Vector3f start;
        Vector3f end;
        if (!agent.corridor.MoveOverOffMeshConnection(connection, *m_Query, start, end))
        {
            agent.corridor.SetValid(false);
            continue;
        }
        m_OccupiedLinks.insert(connection);
        m_Animations[size_t(slot)] = CrowdOffMeshLinkAnimation{agent.position, start, end, connection, 0.0f, CrowdDistance2D(start, end)};
        agent.state = kCrowdAgentStateOffMeshLink;
        agent.cornerCount = 0;
        agent.neighbourCount = 0;
    }
}

void CrowdManager::MoveAlongOffMeshLinks(float deltaTime)
{
    ProfilerAutoSample sample(&gLinkMovementMarker);
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        const int slot = m_ActiveAgents[size_t(i)];
        CrowdAgent& agent = m_Agents[size_t(slot)];
        CrowdOffMeshLinkAnimation& link = m_Animations[size_t(slot)];
        if ((agent.flags & kCrowdAgentStopped) != 0 || link.connection == 0 ||
            (agent.params.updateFlags & kCrowdAutoTraverseOffMeshLink) == 0)
            continue;
        link.elapsed += 2.0f * agent.params.maxSpeed * deltaTime;
        const float stepOn = std::min(link.length * kStepOnShare, agent.params.radius * kApproachRadii);
        Vector3f direction;
        if (link.elapsed < stepOn)
        {
            agent.position = Along(link.startPosition, link.linkStart, link.elapsed, stepOn);
            direction = link.linkStart - link.startPosition;
        }
        else if (link.elapsed < link.length)
        {
            agent.position = Along(link.linkStart, link.linkEnd, link.elapsed - stepOn, link.length - stepOn);
            direction = link.linkEnd - link.linkStart;
        }
        else
        {
            CompleteOffMeshLink(slot, false);
            const Vector3f past = Along(link.linkStart, link.linkEnd, link.elapsed - stepOn, link.length - stepOn);
            agent.corridor.MovePosition(past, *m_Query, m_Filters[size_t(slot)]);
            agent.position = agent.corridor.GetPosition();
            direction = agent.position - link.linkEnd;
        }
        direction.y = 0.0f;
        const float length = Magnitude(direction);
        agent.velocity = length > 0.0f ? direction * (agent.params.maxSpeed / length) : Vector3f(0, 0, 0);
        agent.newVelocity = agent.velocity;
    }
}
