/*
 * Keeps the crowd's agents and obstacles in growable slots addressed by integer handles, with
 * filters and link animations in parallel arrays under the agent's handle. Init makes the grid and
 * the slots; SetNavMesh must then supply the queries before an agent can be added. Free slots are
 * chained through their own fields, and a chain ends at the capacity. A new destination either
 * moves the corridor's target at once or puts the agent in the request queue. Cancelling the path
 * queue goes together with clearing the active request.
 */
#include "Runtime/AI/Internal/CrowdManager.h"

#include "Runtime/AI/HeightMeshQuery.h"
#include "Runtime/AI/Internal/CrowdStages.h"
#include "Runtime/AI/Internal/Obstacles/ObstacleShapes.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
const ObstacleAvoidanceParams kDefaultAvoidance = {0.7f, 0.2f, 0.1f, 2.0f, 7, 3, 3, 0};
// Sizes the proximity grid: each agent or obstacle slot, used or free, accounts for this many grid
// items.
const int kGridItemsPerSlot = 8;

void ResetAnimation(CrowdOffMeshLinkAnimation& animation)
{
    // Zeroes the connection with the rest, and a zero connection is how LeaveOffMeshLink and
    // SetPath tell that no link is being crossed.
    animation = CrowdOffMeshLinkAnimation{Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0, 0.0f, 0.0f};
}

// Runs the resizes of a growth; false, logged, when the memory cannot be had.
template<class Resize>
bool TryGrow(Resize resize, const char* failure)
{
    // Only std::bad_alloc is caught. A resize may fail halfway through its containers, so callers
    // must reckon with some having grown and others not.
    try
    {
        resize();
        return true;
    }
    catch (const std::bad_alloc&)
    {
        ErrorString(failure);
        return false;
    }
}
}

CrowdManager::CrowdManager()
    : m_AgentCapacity(0)
    , m_FirstFreeAgent(0)
    , m_ActiveAgentCount(0)
    , m_ActiveObstacleCount(0)
    , m_ObstacleCapacity(0)
    , m_FirstFreeObstacle(0)
    , m_QueryExtents(0, 0, 0)
    , m_PredictionTime(2.0f)
    , m_IterationsPerFrame(100)
    , m_ActiveRequest(0)
    , m_Mesh(nullptr)
    , m_HeightQuery(nullptr)
    , m_LastJobCount(0)
{
    std::fill(m_AvoidanceParams, m_AvoidanceParams + kAvoidanceSlots, kDefaultAvoidance);
}

CrowdManager::~CrowdManager() = default;

// Empties the crowd and restores the default filter and avoidance settings. The mesh, its queries,
// the prediction time and the iterations per frame are left as they are.
bool CrowdManager::Init(int capacity)
{
    m_Agents.clear();
    m_Animations.clear();
    m_Filters.clear();
    m_Obstacles.clear();
    m_ActiveAgents.clear();
    m_ActiveObstacles.clear();
    m_RequestQueue.clear();
    m_OccupiedLinks.clear();
    m_PathQueue.CancelRequests();
    // The capacities must be zero before the growth below, since GrowAgents and GrowObstacles
    // return at once when the capacity asked for is not larger.
    m_AgentCapacity = m_FirstFreeAgent = m_ObstacleCapacity = m_FirstFreeObstacle = 0;
    m_ActiveAgentCount = m_ActiveObstacleCount = 0;
    m_ActiveRequest = 0;
    // Has to come before GrowAgents, which copies this filter into the new slots.
    m_DefaultFilter = NavMeshQueryFilter();
    std::fill(m_AvoidanceParams, m_AvoidanceParams + kAvoidanceSlots, kDefaultAvoidance);
    // An empty grid is put in place first, because RebuildGrid keeps the old one when it fails and
    // m_Grid would otherwise stay null.
    m_Grid.reset(new (std::nothrow) ProximityGrid());
    if (m_Grid == nullptr)
        return false;
    m_PathResult.assign(kPathCapacityUnit, 0);
    return GrowAgents(std::max(capacity, 0)) && GrowObstacles(std::max(capacity, 0));
}

// Agents and obstacles keep their slots. The null m_Query is what later calls test: FindNearest
// finds nothing, and so AddAgent and RequestMoveTarget fail.
void CrowdManager::ClearNavMesh()
{
    m_PathQueue.CancelRequests();
    m_ActiveRequest = 0;
    m_Query.reset();
    for (std::unique_ptr<NavMeshQuery>& query : m_WorkerQueries)
        query.reset();
    m_Mesh = nullptr;
    m_HeightQuery = nullptr;
}

// The mesh and height query are kept as plain pointers, so both must outlive their use here, until
// ClearNavMesh or another call replaces them.
bool CrowdManager::SetNavMesh(const NavMesh* mesh, const HeightMeshQuery* heightQuery, float maxAgentRadius, int maxNodes)
{
    m_Mesh = mesh;
    m_HeightQuery = heightQuery;
    // Half sizes of the box searched by FindNearest: a largest radius of 0.5 gives 1 sideways and
    // 0.75 up and down.
    m_QueryExtents = Vector3f(2.0f * maxAgentRadius, 1.5f * maxAgentRadius, 2.0f * maxAgentRadius);
    if (!m_PathQueue.Init(kPathCapacityUnit, maxNodes, mesh))
    {
        ErrorString("The crowd's path queue could not be made");
        return false;
    }
    m_Query.reset(new (std::nothrow) NavMeshQuery());
    if (m_Query == nullptr || (m_Query->Init(mesh, std::min(maxNodes, kMaxCrowdQueryNodes)) & kNavMeshSuccess) == 0)
    {
        m_Query.reset();
        ErrorString("The crowd's navigation query could not be made");
        return false;
    }
    // Every job slot a stage may use needs its query, so one missing fails the whole set-up.
    for (std::unique_ptr<NavMeshQuery>& query : m_WorkerQueries)
    {
        query.reset(new (std::nothrow) NavMeshQuery());
        if (query == nullptr || (query->Init(mesh, kWorkerQueryNodes) & kNavMeshSuccess) == 0)
        {
            // The main query is dropped as well, so methods that test m_Query act as if no mesh
            // were set, even though part of the set-up succeeded.
            m_Query.reset();
            ErrorString("The crowd's job queries could not be made");
            return false;
        }
    }
    return true;
}

// Reading clamps an out-of-range slot to the nearest valid one, whereas SetObstacleAvoidanceParams
// ignores such a slot.
const ObstacleAvoidanceParams& CrowdManager::GetObstacleAvoidanceParams(int slot) const
{
    return m_AvoidanceParams[std::clamp(slot, 0, kAvoidanceSlots - 1)];
}

void CrowdManager::SetObstacleAvoidanceParams(int slot, const ObstacleAvoidanceParams& params)
{
    if (slot >= 0 && slot < kAvoidanceSlots)
        m_AvoidanceParams[slot] = params;
}

// Grows only; an equal or smaller capacity counts as success. It must be called with the free
// chain used up, because the chain's head is overwritten with the first new slot.
bool CrowdManager::GrowAgents(int capacity)
{
    if (capacity <= m_AgentCapacity)
        return true;
    const int oldCapacity = m_AgentCapacity;
    const bool grown = TryGrow(
        [&] {
            m_Animations.resize(size_t(capacity));
            m_Filters.resize(size_t(capacity), m_DefaultFilter);
            m_ActiveAgents.resize(size_t(capacity));
            m_Snapshot.resize(size_t(capacity));
            while (int(m_Agents.size()) < capacity)
                m_Agents.emplace_back();
        },
        "The crowd's agent slots could not grow");
    if (!grown)
    {
        // Takes back the agents added before the failure. The parallel arrays may stay longer, but
        // m_AgentCapacity is unchanged and still bounds the handles.
        while (int(m_Agents.size()) > oldCapacity)
            m_Agents.pop_back();
        return false;
    }
    for (int i = oldCapacity; i < capacity; ++i)
    {
        CrowdAgent& agent = m_Agents[size_t(i)];
        agent.flags = 0;
        // While a slot is free, neighbourCount holds the next free slot. Growing from 4 to 8 links
        // slots 4 to 7 to 5, 6, 7 and 8, and 8, being the capacity, ends the chain.
        agent.neighbourCount = i + 1;
        agent.targetState = kCrowdTargetNone;
        agent.state = kCrowdAgentStateInvalid;
        ResetAnimation(m_Animations[size_t(i)]);
    }
    m_AgentCapacity = capacity;
    m_FirstFreeAgent = oldCapacity;
    // The grid is sized from both capacities, so the new one has to be stored first.
    RebuildGrid();
    return true;
}

bool CrowdManager::GrowObstacles(int capacity)
{
    if (capacity <= m_ObstacleCapacity)
        return true;
    const int oldCapacity = m_ObstacleCapacity;
    // A failure here needs no undoing: the capacity stays as it was, and a later growth sets up
    // all slots from the old capacity on.
    if (!TryGrow(
            [&] {
                m_Obstacles.resize(size_t(capacity));
                m_ActiveObstacles.resize(size_t(capacity));
            },
            "The crowd's obstacle slots could not grow"))
        return false;
    for (int i = oldCapacity; i < capacity; ++i)
    {
        m_Obstacles[size_t(i)] = CrowdObstacle{};
        // Free is a shape of its own, so the shape also tells whether a slot is in use.
        m_Obstacles[size_t(i)].shape = kCrowdObstacleFree;
        m_Obstacles[size_t(i)].nextFree = i + 1;
    }
    m_ObstacleCapacity = capacity;
    m_FirstFreeObstacle = oldCapacity;
    RebuildGrid();
    return true;
}

void CrowdManager::RebuildGrid()
{
    // 100 agent slots and 100 obstacle slots ask for 8 x 200 = 1600 items. The product is taken in
    // 64 bits so that a large one meets the cap instead of overflowing.
    const int items = int(std::min<int64_t>(int64_t(kGridItemsPerSlot) * (m_AgentCapacity + m_ObstacleCapacity), ProximityGrid::kMaxItems));
    std::unique_ptr<ProximityGrid> grid(new (std::nothrow) ProximityGrid());
    if (grid == nullptr || !grid->Init(items))
    {
        ErrorString("The crowd's proximity grid could not grow; the old one is kept");
        return;
    }
    // Swapped in only once initialised. A failed rebuild does not fail the growth that called it;
    // the crowd goes on with the smaller grid.
    m_Grid = std::move(grid);
}

// Polygon 0 stands for none. It is cleared before the query is tested, so callers get 0 without a
// mesh too, and success is judged by the polygon rather than by the search's status.
bool CrowdManager::FindNearest(const Vector3f& position, const NavMeshQueryFilter& filter, NavMeshPolyRef* polygon, Vector3f* point) const
{
    *polygon = 0;
    if (m_Query == nullptr)
        return false;
    m_Query->FindNearestPoly(position, m_QueryExtents, &filter, polygon, point);
    return *polygon != 0;
}

CrowdAgentHandle CrowdManager::AddAgent(const Vector3f& position, const CrowdAgentParams& params)
{
    NavMeshQueryFilter filter = m_DefaultFilter;
    // Set before the search, so the agent is placed on a polygon its own area mask admits.
    filter.SetIncludeFlags(params.areaMask);
    NavMeshPolyRef polygon = 0;
    Vector3f point;
    if (!FindNearest(position, filter, &polygon, &point))
        return -1;
    if (m_HeightQuery != nullptr)
        m_HeightQuery->GetHeight(point);
    // Doubles the slots, or makes the first one, when the free chain has run out. The reference to
    // the agent is taken only after this.
    if (m_FirstFreeAgent >= m_AgentCapacity && !GrowAgents(m_AgentCapacity == 0 ? 1 : m_AgentCapacity * 2))
        return -1;

    const CrowdAgentHandle handle = m_FirstFreeAgent;
    CrowdAgent& agent = m_Agents[size_t(handle)];
    // The slot is still at the head of the free chain here, so a failure can return without giving
    // anything back.
    if (!agent.corridor.Init(m_Mesh, kPathCapacityUnit))
    {
        ErrorString("The crowd agent's path could not be allocated");
        return -1;
    }
    // The next free slot must be read before neighbourCount is set to 0 below, or the rest of the
    // chain would be lost.
    m_FirstFreeAgent = agent.neighbourCount;
    // Stored before UpdateAgentParameters runs, which then finds the mask unchanged and does not
    // call MarkPathStale on fields left by the slot's previous agent.
    m_Filters[size_t(handle)] = filter;
    agent.corridor.Reset(polygon, point);
    agent.boundary.Reset();
    UpdateAgentParameters(handle, params);
    agent.neighbourCount = 0;
    agent.cornerCount = 0;
    agent.position = point;
    agent.displacement = agent.desiredVelocity = agent.velocity = agent.newVelocity = agent.measuredVelocity = Vector3f(0, 0, 0);
    agent.topologyTime = 0.0f;
    agent.desiredSpeed = 0.0f;
    agent.destinationPoly = 0;
    agent.targetState = kCrowdTargetNone;
    agent.state = kCrowdAgentStateInvalid;
    // A negative distance means not known; GetRemainingDistance then works it out when asked.
    agent.remainingDistance = -1.0f;
    // RemoveAgent clears only two flags, so whatever else the last agent left is dropped here,
    // apart from the top two bits, which carry over.
    agent.flags = uint8_t(kCrowdAgentInUse | (agent.flags & 0xC0));
    agent.requestedDestination = point;
    agent.destination = point;
    return handle;
}

// Frees the link by taking it out of the occupied set; does nothing when no link is being crossed.
// The agent's state is left to the caller.
void CrowdManager::LeaveOffMeshLink(CrowdAgentHandle handle)
{
    CrowdOffMeshLinkAnimation& animation = m_Animations[size_t(handle)];
    if (animation.connection == 0)
        return;
    m_OccupiedLinks.erase(animation.connection);
    animation.connection = 0;
}

void CrowdManager::Dequeue(CrowdAgentHandle handle)
{
    // Removes all entries for the handle and keeps the order of the others; a handle that is not
    // queued changes nothing.
    m_RequestQueue.erase(std::remove(m_RequestQueue.begin(), m_RequestQueue.end(), handle), m_RequestQueue.end());
}

// The caller's handle is -1 on return, whether or not it named a live agent.
void CrowdManager::RemoveAgent(CrowdAgentHandle& handle)
{
    if (handle < 0 || handle >= m_AgentCapacity || (m_Agents[size_t(handle)].flags & kCrowdAgentInUse) == 0)
    {
        handle = -1;                            // a slot on the free list must not be pushed twice
        return;
    }
    CrowdAgent& agent = m_Agents[size_t(handle)];
    LeaveOffMeshLink(handle);
    agent.flags &= uint8_t(~(kCrowdAgentInUse | kCrowdAgentMoveRequest));
    agent.corridor.Destroy();
    // The slot goes to the head of the chain, so the last one removed is the next handed out.
    agent.neighbourCount = m_FirstFreeAgent;
    m_FirstFreeAgent = handle;
    // The request in progress belongs to this agent. Left running, its result would arrive for a
    // freed slot, or for the next agent to get it.
    if (agent.targetState == kCrowdTargetWaitingForPath)
    {
        m_PathQueue.CancelRequests();
        m_ActiveRequest = 0;
    }
    // A handle left in the queue would pass the old request on to the slot's next agent.
    Dequeue(handle);
    agent.targetState = kCrowdTargetNone;
    handle = -1;
}

void CrowdManager::UpdateAgentParameters(CrowdAgentHandle handle, const CrowdAgentParams& params)
{
    m_Agents[size_t(handle)].params = params;
    NavMeshQueryFilter& filter = m_Filters[size_t(handle)];
    // Only a changed area mask makes the path stale; other parameters do not affect which polygons
    // may be crossed.
    if (filter.GetIncludeFlags() != params.areaMask)
    {
        filter.SetIncludeFlags(params.areaMask);
        MarkPathStale(handle);
    }
}

void CrowdManager::MarkPathStale(CrowdAgentHandle handle)
{
    CrowdAgent& agent = m_Agents[size_t(handle)];
    // An agent with no corners, a single polygon and no partial path is just standing, so it has
    // nothing to mark stale.
    if (agent.cornerCount > 0 || agent.corridor.GetPathCount() > 1 || agent.corridor.IsPartial())
        agent.corridor.SetStale(true);
    // A path still being searched was begun under the old filter, so the request is marked as
    // well.
    if (agent.targetState == kCrowdTargetWaitingForPath && m_ActiveRequest != 0)
        m_PathQueue.MarkRequestStale(m_ActiveRequest);
}

bool CrowdManager::RequestMoveTarget(CrowdAgentHandle handle, const Vector3f& position)
{
    CrowdAgent& agent = m_Agents[size_t(handle)];
    // Recorded before the search, so the requested point and the flag stand even when no polygon
    // is found and false is returned.
    agent.requestedDestination = position;
    agent.flags |= kCrowdAgentHasDestination;
    NavMeshPolyRef polygon = 0;
    Vector3f point;
    if (!FindNearest(position, m_Filters[size_t(handle)], &polygon, &point))
    {
        agent.destinationPoly = 0;
        return false;
    }

    // Set only when the handle must join m_RequestQueue. An agent in the requesting state was
    // pushed when it entered that state, so pushing again would list it twice.
    bool queue = false;
    if (agent.targetState == kCrowdTargetRequesting)
        agent.destinationPoly = polygon;
    else if (agent.targetState == kCrowdTargetWaitingForPath)
    {
        // A search already heading for the same polygon is left to finish. A different polygon
        // makes it useless, so it is cancelled and the agent goes to the back of the queue.
        if (polygon != agent.destinationPoly)
        {
            m_PathQueue.CancelRequests();
            m_ActiveRequest = 0;
            Dequeue(handle);
            queue = true;
        }
    }
    else
        queue = !agent.corridor.TryMoveTarget(polygon, point);

    if (queue)
    {
        m_RequestQueue.push_back(handle);
        agent.flags |= kCrowdAgentMoveRequest;
        agent.destinationPoly = polygon;
        agent.destination = point;
        agent.targetState = kCrowdTargetRequesting;
    }
    // An agent on a link keeps that state until it has crossed; any other one starts walking at
    // once, even while its path is still queued.
    if (agent.state != kCrowdAgentStateOffMeshLink)
        agent.state = kCrowdAgentStateWalking;
    return true;
}

void CrowdManager::ResetPath(CrowdAgentHandle handle)
{
    CrowdAgent& agent = m_Agents[size_t(handle)];
    LeaveOffMeshLink(handle);
    agent.cornerCount = 0;
    // Cuts the corridor down to its first polygon, which drops the path but keeps the agent placed
    // on the mesh.
    agent.corridor.Reset(agent.corridor.GetFirstPoly(), agent.position);
    agent.remainingDistance = -1.0f;
    agent.state = kCrowdAgentStateInvalid;
    agent.desiredVelocity = Vector3f(0, 0, 0);
    agent.flags &= uint8_t(~(kCrowdAgentMoveRequest | kCrowdAgentStopped | kCrowdAgentHasDestination | kCrowdAgentRepath));
    agent.destinationPoly = 0;
    agent.requestedDestination = agent.position;
}

bool CrowdManager::SetPath(CrowdAgentHandle handle, const Vector3f& source, const Vector3f& target, const NavMeshPolyRef* polygons,
                           int count, bool partial)
{
    CrowdAgent& agent = m_Agents[size_t(handle)];
    PathCorridor& corridor = agent.corridor;
    const NavMeshQueryFilter& filter = m_Filters[size_t(handle)];
    // An agent on a link is taken off it first. Its corridor is restarted from the polygon nearest
    // to where it is now, which may be 0 if none is found.
    if (m_Animations[size_t(handle)].connection != 0)
    {
        LeaveOffMeshLink(handle);
        NavMeshPolyRef polygon = 0;
        Vector3f point;
        FindNearest(agent.position, filter, &polygon, &point);
        corridor.Reset(polygon, agent.position);
        corridor.SetValid(false);
        agent.state = kCrowdAgentStateInvalid;
        agent.remainingDistance = -1.0f;
    }
    agent.cornerCount = 0;
    const NavMeshPolyRef start = corridor.GetFirstPoly();
    bool accepted = false;
    if (count > 0 && polygons != nullptr && m_Query != nullptr)
    {
        const NavMeshPolyRef* end = polygons + count;
        // The path may begin behind the agent, so the part before its own polygon is skipped. With
        // start 7 and polygons 3, 5, 7, 9, from points at 7 and a count of 2 is passed on. A start
        // of 0 takes the whole path.
        const NavMeshPolyRef* from = start == 0 ? polygons : std::find(polygons, end, start);
        if (from != end)
        {
            accepted = std::all_of(from, end, [&](NavMeshPolyRef ref) { return filter.PassFilter(m_Mesh->GetPolyFlags(ref)); }) &&
                       corridor.SetPath(target, *m_Query, from, int(end - from), partial);
        }
        else if (corridor.SetPath(target, *m_Query, polygons, count, partial))
        {
            // Brought back along the surface from where the script's path starts.
            corridor.SetPosition(source);
            corridor.MovePosition(agent.position, *m_Query, filter);
            // Holds only if the walk back along the surface ends on the polygon the agent began
            // on.
            accepted = corridor.GetFirstPoly() == start;
        }
    }
    agent.remainingDistance = -1.0f;
    if (!accepted)
    {
        // A refused path may already have altered the corridor, so it is rebuilt from the
        // remembered polygon and marked invalid.
        corridor.Reset(start, agent.position);
        corridor.SetValid(false);
        agent.state = kCrowdAgentStateInvalid;
        return false;
    }
    CrowdFindCorners(agent, *m_Query);
    // CrowdFindCorners has just written a distance; it is set back to unknown, so the next reader
    // computes it afresh.
    agent.remainingDistance = -1.0f;
    agent.state = kCrowdAgentStateWalking;
    agent.requestedDestination = agent.destination = target;
    return true;
}

void CrowdManager::SetAgentPosition(CrowdAgentHandle handle, const Vector3f& position)
{
    CrowdAgent& agent = m_Agents[size_t(handle)];
    agent.position = position;
    agent.remainingDistance = -1.0f;
    // With a path, only the position changes here and the corridor catches up in
    // CrowdMoveAlongCorridors. Without one, the corridor is moved at once and cut to the polygon
    // it reaches, and the agent takes its position.
    if (agent.state != kCrowdAgentStateInvalid || m_Query == nullptr)
        return;
    agent.corridor.MovePosition(position, *m_Query, m_Filters[size_t(handle)]);
    agent.corridor.Reset(agent.corridor.GetFirstPoly(), agent.corridor.GetPosition());
    agent.position = agent.corridor.GetPosition();
    agent.cornerCount = 0;
}

// The agent ends where the corridor could follow, which may differ from the position asked for.
// The result reports whether the height mesh supplied a height, not whether the target was
// reached.
bool CrowdManager::MoveAgent(CrowdAgentHandle handle, const Vector3f& position)
{
    CrowdAgent& agent = m_Agents[size_t(handle)];
    if (m_Query != nullptr)
        agent.corridor.MovePosition(position, *m_Query, m_Filters[size_t(handle)]);
    agent.position = agent.corridor.GetPosition();
    agent.remainingDistance = -1.0f;
    return m_HeightQuery != nullptr && m_HeightQuery->GetHeight(agent.position);
}

void CrowdManager::SetAgentVelocity(CrowdAgentHandle handle, const Vector3f& velocity)
{
    m_Agents[size_t(handle)].velocity = velocity;
}

void CrowdManager::SetAgentStopped(CrowdAgentHandle handle, bool stopped)
{
    CrowdAgent& agent = m_Agents[size_t(handle)];
    agent.flags = stopped ? uint8_t(agent.flags | kCrowdAgentStopped) : uint8_t(agent.flags & ~kCrowdAgentStopped);
}

Vector3f CrowdManager::GetDestination(CrowdAgentHandle handle) const
{
    const CrowdAgent& agent = m_Agents[size_t(handle)];
    // While a request is pending the corridor still ends at the old target, so the new destination
    // is read from the agent.
    return (agent.flags & kCrowdAgentMoveRequest) != 0 ? agent.destination : agent.corridor.GetTarget();
}

Vector3f CrowdManager::GetSteeringTarget(CrowdAgentHandle handle) const
{
    const CrowdAgent& agent = m_Agents[size_t(handle)];
    if (agent.state == kCrowdAgentStateOffMeshLink)
        return m_Animations[size_t(handle)].linkEnd;
    return agent.cornerCount == 0 ? agent.corridor.GetTarget() : agent.corners[0];
}

// Uses the stored distance if it is known. Otherwise corners are found into local arrays, so the
// agent's own corners and stored distance stay untouched.
float CrowdManager::GetRemainingDistance(CrowdAgentHandle handle) const
{
    const CrowdAgent& agent = m_Agents[size_t(handle)];
    if (agent.remainingDistance >= 0.0f)
        return agent.remainingDistance;
    if (agent.state == kCrowdAgentStateOffMeshLink || m_Query == nullptr)
        return INFINITY;
    Vector3f corners[CrowdAgent::kMaxCorners];
    uint8_t flags[CrowdAgent::kMaxCorners];
    NavMeshPolyRef polygons[CrowdAgent::kMaxCorners];
    int count = 0;
    agent.corridor.FindCorners(corners, flags, polygons, &count, CrowdAgent::kMaxCorners, *m_Query);
    return agent.corridor.RemainingDistance(corners, flags, count);
}

bool CrowdManager::HasPath(CrowdAgentHandle handle) const
{
    const CrowdAgent& agent = m_Agents[size_t(handle)];
    // A single polygon without corners is only the ground the agent stands on, so it is not a
    // path.
    return agent.cornerCount > 0 || agent.corridor.GetPathCount() > 1 || agent.state == kCrowdAgentStateOffMeshLink;
}

void CrowdManager::SetAgentAreaCost(CrowdAgentHandle handle, int area, float cost)
{
    NavMeshQueryFilter& filter = m_Filters[size_t(handle)];
    // Setting the same cost again returns here, which spares the agent a stale path.
    if (filter.GetAreaCost(area) == cost)
        return;
    filter.SetAreaCost(area, cost);
    MarkPathStale(handle);
}

void CrowdManager::SetAgentAreaCosts(CrowdAgentHandle handle, const float* costs, int count)
{
    NavMeshQueryFilter& filter = m_Filters[size_t(handle)];
    // A shorter array leaves the remaining areas' costs unchanged; entries past kNavMeshAreaCount
    // are ignored.
    for (int area = 0; area < std::min(count, kNavMeshAreaCount); ++area)
        filter.SetAreaCost(area, costs[area]);
}

void CrowdManager::SetAreaCost(int area, float cost)
{
    // The default filter serves agents added later, which is why free slots are skipped in the
    // loop.
    m_DefaultFilter.SetAreaCost(area, cost);
    for (int handle = 0; handle < m_AgentCapacity; ++handle)
        if ((m_Agents[size_t(handle)].flags & kCrowdAgentInUse) != 0)
            SetAgentAreaCost(handle, area, cost);
}

void CrowdManager::AddObstacle(int& handle)
{
    // Stays -1 if the slots cannot grow, which is how the caller learns of the failure.
    handle = -1;
    if (m_FirstFreeObstacle >= m_ObstacleCapacity && !GrowObstacles(m_ObstacleCapacity == 0 ? 1 : m_ObstacleCapacity * 2))
        return;
    handle = m_FirstFreeObstacle;
    CrowdObstacle& obstacle = m_Obstacles[size_t(handle)];
    // Must be read before the slot is cleared on the next line, which would wipe the link.
    m_FirstFreeObstacle = obstacle.nextFree;
    obstacle = CrowdObstacle{};
    // Any shape but free marks the slot as taken; this one holds until the caller sets the real
    // shape.
    obstacle.shape = kCrowdObstacleCapsule;
}

void CrowdManager::RemoveObstacle(int& handle)
{
    // The free shape stops a second removal from pushing the slot onto the chain twice, which
    // would hand it out to two owners.
    if (handle < 0 || handle >= m_ObstacleCapacity || m_Obstacles[size_t(handle)].shape == kCrowdObstacleFree)
    {
        handle = -1;
        return;
    }
    CrowdObstacle& obstacle = m_Obstacles[size_t(handle)];
    obstacle.shape = kCrowdObstacleFree;
    obstacle.nextFree = m_FirstFreeObstacle;
    m_FirstFreeObstacle = handle;
    handle = -1;
}

void CrowdManager::SetObstaclePositionVelocity(int handle, const Vector3f& position, const Vector3f& velocity)
{
    m_Obstacles[size_t(handle)].position = position;
    m_Obstacles[size_t(handle)].velocity = velocity;
}

// Axes must point to three vectors. Position and velocity are left alone, so they can be set
// before or after; the world extents follow from the size and axes alone.
void CrowdManager::SetObstacleCapsule(int handle, const Vector3f& extents, const Vector3f* axes)
{
    CrowdObstacle& obstacle = m_Obstacles[size_t(handle)];
    obstacle.extents = extents;
    std::copy(axes, axes + 3, obstacle.axes);
    obstacle.shape = kCrowdObstacleCapsule;
    obstacle.worldHalfExtents = CapsuleExtents(extents, axes[0], axes[1], axes[2]);
}

void CrowdManager::SetObstacleBox(int handle, const Vector3f& extents, const Vector3f* axes)
{
    CrowdObstacle& obstacle = m_Obstacles[size_t(handle)];
    obstacle.extents = extents;
    std::copy(axes, axes + 3, obstacle.axes);
    // The shape decides whether avoidance slices this obstacle as a box or as a capsule, so it is
    // set together with the extents that belong to it.
    obstacle.shape = kCrowdObstacleBox;
    obstacle.worldHalfExtents = RotatedExtents(extents, axes[0], axes[1], axes[2]);
}
