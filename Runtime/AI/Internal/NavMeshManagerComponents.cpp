// The navigation manager's side of the components: the registration lists of agents, obstacles
// and off-mesh links, the navigation update that moves the links, the crowd and the agents'
// transforms, and the obstacle update that makes each obstacle carve or be avoided.

#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/CrowdJobs.h"
#include "Runtime/AI/Internal/CrowdManager.h"
#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>

namespace
{
// Components enter and leave raw pointer lists here, each holding its own index, and the two
// per-frame updates run over those lists. UpdateNavigation puts finished carving into the mesh
// first, so that links and then the crowd work on the changed tiles, and ends by writing the
// crowd's movement to the agents' transforms. UpdateCarvingObstacles sorts obstacles between
// carving and crowd and starts the clipping that the following UpdateNavigation applies. Lists and
// handles use -1 for "none". The clean-up calls at the end cut components loose from a mesh or a
// manager that goes.
const ProfilerInformation gManagerMarker("NavMeshManager", kProfilerAI);
const ProfilerInformation gLinkPositionMarker("Components.OffMeshLink.Position", kProfilerAI);
const ProfilerInformation gAgentTransformMarker("Components.NavMeshAgent.Transform", kProfilerAI);
const ProfilerInformation gAgentMessageMarker("Components.NavMeshAgent.TransformChangedMessage", kProfilerAI);
const ProfilerInformation gObstacleMarker("Components.NavMeshObstacle.Transform", kProfilerAI);

const int kMaxTransformJobs = 16;
const int kAgentsPerTransformJob = 10;

// Removal takes constant time and does not keep the order: with A, B, C and index 0, C moves to
// slot 0 and is told its new index while B stays at 1. An index outside the list, such as the -1
// of an unregistered component, does nothing.
template<class T>
void Unregister(std::vector<T*>& list, int& index)
{
    if (index < 0 || index >= int(list.size()))
        return;
    list[size_t(index)] = list.back();
    list[size_t(index)]->SetManagerIndex(index);
    list.pop_back();
    // This comes last because, when the last element itself leaves, SetManagerIndex has just given
    // it its old index again.
    index = -1;
}

// What the write-back jobs share: each turns the headings of its range of agents; the transforms
// are written on the main thread afterwards, as transforms keep their world positions in a
// cache shared by all of them.
struct TransformJobs
{
    float deltaTime;
    std::vector<NavMeshAgent*> agents;          // in groups of a root
    // Parallel to agents: what TurnTowardsVelocity returned for each, 0 meaning that there is
    // nothing to write or announce. A job writes the elements of its own range, so the jobs need
    // no lock.
    std::vector<int> masks;
    std::vector<int> jobFirst;                  // jobCount + 1 bounds into agents
};

void RunTransformJob(void* userData, unsigned job)
{
    ProfilerAutoSample sample(&gAgentTransformMarker);
    TransformJobs& jobs = *static_cast<TransformJobs*>(userData);
    for (int i = jobs.jobFirst[job]; i < jobs.jobFirst[job + 1]; ++i)
        jobs.masks[size_t(i)] = jobs.agents[size_t(i)]->TurnTowardsVelocity(jobs.deltaTime);
}
}

void NavMeshManager::WarnOfAgentAndObstacle(const Tolva::Component& component, bool otherRegistered)
{
    if (otherRegistered)
        DebugStringToFile("NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to errorneous behavior.", 0,
                          __FILE__, __LINE__, kLogModeWarning, component.GetGameObject().GetInstanceID());
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index)
{
    index = int(m_Agents.size());
    m_Agents.push_back(&agent);
    // Both registrations make this check against the other component, so the warning comes from
    // whichever of the two is registered second.
    const NavMeshObstacle* obstacle = agent.GetGameObject().QueryComponent<NavMeshObstacle>();
    WarnOfAgentAndObstacle(agent, obstacle != nullptr && obstacle->GetManagerIndex() != -1);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    Unregister(m_Agents, index);
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& index)
{
    // The obstacle starts with neither a carving record nor a crowd obstacle; UpdateObstacle
    // decides between them at the next obstacle update.
    m_Obstacles.push_back(ObstacleEntry{&obstacle, -1, -1});
    index = int(m_Obstacles.size()) - 1;
    const NavMeshAgent* agent = obstacle.GetGameObject().QueryComponent<NavMeshAgent>();
    WarnOfAgentAndObstacle(obstacle, agent != nullptr && agent->GetManagerIndex() != -1);
}

void NavMeshManager::UnregisterObstacle(int& index)
{
    if (index < 0 || index >= int(m_Obstacles.size()))
        return;
    // The handles must be given back before the last entry is copied over this one, as the entry
    // is where the manager keeps them.
    ObstacleEntry& entry = m_Obstacles[size_t(index)];
    if (entry.carveHandle != -1 && m_Carving != nullptr)
        m_Carving->RemoveObstacle(entry.carveHandle);
    if (entry.crowdHandle != -1 && m_CrowdManager != nullptr)
        m_CrowdManager->RemoveObstacle(entry.crowdHandle);
    entry = m_Obstacles.back();
    entry.obstacle->SetManagerIndex(index);
    m_Obstacles.pop_back();
    index = -1;
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& index)
{
    index = int(m_OffMeshLinks.size());
    m_OffMeshLinks.push_back(&link);
}

void NavMeshManager::UnregisterOffMeshLink(int& index)
{
    Unregister(m_OffMeshLinks, index);
}

void NavMeshManager::UpdateNavigation(float deltaTime)
{
    // The query is the test for loaded data, not the crowd, because the crowd object outlives the
    // last surface. With a query present the crowd exists too, which is why it is used below
    // without a check.
    if (m_NavMeshQuery == nullptr)
        return;
    ProfilerAutoSample sample(&gManagerMarker);
    if (m_Carving != nullptr)
        m_Carving->ApplyResults();
    if (!m_OffMeshLinks.empty())
        UpdateOffMeshLinks();
    // With no time passing, carved tiles and moved links have still been handled above; just the
    // crowd and the transforms stand still.
    if (deltaTime != 0.0f && !m_Agents.empty())
    {
        m_CrowdManager->Update(deltaTime);
        UpdateAgentTransforms(deltaTime);
    }
}

void NavMeshManager::UpdateCarvingObstacles(float deltaTime)
{
    ProfilerAutoSample sample(&gManagerMarker);
    if (!m_Obstacles.empty())
    {
        ProfilerAutoSample obstacles(&gObstacleMarker);
        for (ObstacleEntry& entry : m_Obstacles)
            UpdateObstacle(entry, deltaTime);
    }
    // Obstacles have had their state updated even when no data was ever loaded, so their movement
    // is already known when the first data arrives.
    if (m_Carving == nullptr)
        return;
    // This follows the obstacle loop because the loop adds and removes the carving records.
    m_Carving->Prepare();
    m_Carving->ScheduleClipping();
    if (!IsWorldPlaying())
        m_Carving->ApplyResults();
}

// Switches one obstacle between its two roles. When a carving obstacle starts to move, carves
// turns false, so this one call drops its carving record, adds a crowd obstacle and passes on its
// position; when it stands still again the reverse happens.
void NavMeshManager::UpdateObstacle(ObstacleEntry& entry, float deltaTime)
{
    NavMeshObstacle& obstacle = *entry.obstacle;
    // The state is brought up to date first because the choice below reads IsMoving.
    obstacle.UpdateState(deltaTime);
    const bool carves = obstacle.GetCarving() && !obstacle.IsMoving();
    if (m_Carving != nullptr)
    {
        if (carves && entry.carveHandle == -1)
            m_Carving->AddObstacle(obstacle, entry.carveHandle);
        else if (!carves && entry.carveHandle != -1)
            m_Carving->RemoveObstacle(entry.carveHandle);
    }
    if (m_CrowdManager == nullptr)
        return;
    if (carves)
    {
        if (entry.crowdHandle != -1)
            m_CrowdManager->RemoveObstacle(entry.crowdHandle);
        return;
    }
    if (entry.crowdHandle == -1)
    {
        m_CrowdManager->AddObstacle(entry.crowdHandle);
        // The crowd gave no handle. The entry stays at -1, so the next update tries again.
        if (entry.crowdHandle == -1)
            return;
    }
    Vector3f centre, axes[3];
    obstacle.GetWorldTransform(centre, axes);
    // Position, velocity and shape are passed on at each update, not just when the crowd obstacle
    // is made, so changes of transform or size reach the crowd.
    m_CrowdManager->SetObstaclePositionVelocity(entry.crowdHandle, centre, obstacle.GetVelocity());
    if (obstacle.GetShape() != NavMeshObstacle::kCapsule)
        m_CrowdManager->SetObstacleBox(entry.crowdHandle, obstacle.GetScaledDimensions(), axes);
    else
        m_CrowdManager->SetObstacleCapsule(entry.crowdHandle, obstacle.GetScaledDimensions(), axes);
}

// Runs in three steps: note which agents are on a component's link, update the links, then give
// those agents the new references. The owner's instance ID connects the steps, since a link made
// again can have another reference.
void NavMeshManager::UpdateOffMeshLinks()
{
    // Agents crossing a component's link follow it when the link is made again.
    std::vector<std::pair<NavMeshAgent*, int>> crossing;
    for (NavMeshAgent* agent : m_Agents)
    {
        uint32_t owner = 0;
        const NavMeshPolyRef ref = agent->GetCurrentOffMeshLinkRef();
        // An owner of 0 means that no component stands behind the connection, so there is nothing
        // to follow.
        if (ref != 0 && NavMeshStatusSucceeded(m_NavMesh->GetOffMeshConnectionUserID(ref, &owner)) && owner != 0)
            crossing.emplace_back(agent, int(owner));
    }
    {
        ProfilerAutoSample sample(&gLinkPositionMarker);
        const std::vector<OffMeshLink*> links = m_OffMeshLinks;   // an update may make a link go
        for (OffMeshLink* link : links)
        {
            if (IsWorldPlaying())
                link->UpdateMovedPositions();
            else
                link->UpdatePositions();
        }
    }
    for (const auto& pair : crossing)
    {
        // The owner is looked up again by ID because it may have gone during the updates; the type
        // check makes the cast below valid.
        Object* owner = PPtr<Object>(pair.second);
        if (owner == nullptr || !owner->IsDerivedFrom(OffMeshLink::GetClassIDStatic()))
            continue;
        const NavMeshPolyRef ref = static_cast<OffMeshLink*>(owner)->GetLinkRef();
        if (ref != 0)
            pair.first->SetCurrentOffMeshLinkRef(ref);
    }
}

// The main thread sorts and prepares the agents, jobs work out the headings, and the main thread
// then writes the transforms and sends the messages. The agents, their masks and byRoot share one
// order throughout.
void NavMeshManager::UpdateAgentTransforms(float deltaTime)
{
    TransformJobs jobs;
    jobs.deltaTime = deltaTime;
    // By root, parents before their children: a child placed after its parent moved keeps its
    // own world position. A root's agents stay in one job.
    struct Placed
    {
        Transform* root;
        int depth;
        NavMeshAgent* agent;
    };
    std::vector<Placed> byRoot;
    byRoot.reserve(m_Agents.size());
    for (NavMeshAgent* agent : m_Agents)
    {
        Transform* transform = &agent->GetComponentTransform();
        int depth = 0;
        // Climbs to the root and counts the steps: an agent without a parent has depth 0, one two
        // levels below its root has 2.
        for (; transform->GetParent() != nullptr; transform = transform->GetParent())
            ++depth;
        byRoot.push_back(Placed{transform, depth, agent});
    }
    std::stable_sort(byRoot.begin(), byRoot.end(),
                     [](const Placed& a, const Placed& b) { return a.root != b.root ? a.root < b.root : a.depth < b.depth; });
    for (const Placed& placed : byRoot)
    {
        placed.agent->PrepareTransformUpdate();
        jobs.agents.push_back(placed.agent);
    }
    jobs.masks.assign(jobs.agents.size(), 0);

    const int count = int(jobs.agents.size());
    // One job for each ten agents begun, up to the limit: 9 agents make 1 job, 25 make 3, and 150
    // or more make 16.
    const int jobCount = std::min(count / kAgentsPerTransformJob + 1, kMaxTransformJobs);
    jobs.jobFirst.push_back(0);
    for (int job = 0; job < jobCount; ++job)
    {
        int first = 0, length = 0;
        GetCrowdJobRange(count, jobCount, job, &first, &length);
        // A job's end moves forward until it no longer splits a root's agents. If three ranges
        // would end at 9, 17 and 25 and agents 5 to 19 share a root, the first job ends at 20. The
        // maximum then lifts the second end to 20 as well, leaving that job empty instead of
        // letting its range run backwards.
        int end = std::max(first + length, jobs.jobFirst.back());
        while (end > 0 && end < count && byRoot[size_t(end)].root == byRoot[size_t(end - 1)].root)
            ++end;
        jobs.jobFirst.push_back(end);
    }
    if (jobCount == 1 || !HasJobQueue())
    {
        for (int job = 0; job < jobCount; ++job)
            RunTransformJob(&jobs, unsigned(job));
    }
    else
    {
        JobFence fence = {};
        ScheduleForEachJobWithFence(fence, RunTransformJob, &jobs, jobCount, nullptr);
        // The wait is needed because the jobs use the local jobs structure, whose masks are read
        // next.
        SyncJobFence(fence);
    }

    for (size_t i = 0; i < jobs.agents.size(); ++i)
    {
        if (jobs.masks[i] != 0)
            jobs.agents[i]->WriteTransform(jobs.masks[i]);
    }

    ProfilerAutoSample sample(&gAgentMessageMarker);
    MessageHandler& handler = Tolva::GameObject::GetMessageHandler();
    // Agents do not get the change message for movement that came from their own crowd; other
    // components still do. The messages go out after the last write, so a receiver sees the final
    // positions of all agents.
    handler.SetMessageCallbackEnabled(NavMeshAgent::GetClassIDStatic(), kTransformChanged.messageID, false);
    for (size_t i = 0; i < jobs.agents.size(); ++i)
    {
        if (jobs.masks[i] != 0)
            jobs.agents[i]->GetComponentTransform().SendTransformChanged(jobs.masks[i]);
    }
    handler.SetMessageCallbackEnabled(NavMeshAgent::GetClassIDStatic(), kTransformChanged.messageID, true);
}

void NavMeshManager::AnnounceNavMeshAdded()
{
    // Walks a copy, so the loop holds even if the list changes during a call.
    const std::vector<NavMeshAgent*> agents = m_Agents;
    for (NavMeshAgent* agent : agents)
        agent->OnNavMeshAdded();
}

// The components stay registered here and lose just their ties to the mesh. The lists are walked
// directly, so neither call may register or unregister a component.
void NavMeshManager::CleanupComponents()
{
    for (NavMeshAgent* agent : m_Agents)
        agent->OnNavMeshCleanup();
    for (OffMeshLink* link : m_OffMeshLinks)
        link->RemoveConnection();
}

// An index of -1 makes a later unregister call return at once, so a component that outlives the
// manager does not reach into an emptied list.
void NavMeshManager::ForgetComponents()
{
    for (NavMeshAgent* agent : m_Agents)
        agent->SetManagerIndex(-1);
    for (ObstacleEntry& entry : m_Obstacles)
        entry.obstacle->SetManagerIndex(-1);
    m_Obstacles.clear();
    for (OffMeshLink* link : m_OffMeshLinks)
        link->SetManagerIndex(-1);
    m_Agents.clear();
    m_OffMeshLinks.clear();
}
