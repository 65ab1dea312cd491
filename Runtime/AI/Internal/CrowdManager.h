#pragma once

#include "Runtime/AI/Internal/CrowdStages.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Runtime/AI/Internal/PathQueue.h"
#include "Runtime/AI/Internal/ProximityGrid.h"

#include <deque>
#include <memory>
#include <set>
#include <vector>


// Moves every navigation agent over the mesh: destination requests planned a budget of search
// iterations a frame, corridors followed, neighbours found through the proximity grid, velocities
// chosen, steered and integrated, overlaps pushed apart and heights kept on the height mesh. The
// per-agent stages run as jobs over contiguous ranges of the active agents; everything else, and
// every operation below, runs on the main thread.
class CrowdManager
{
public:
    static constexpr int kAvoidanceSlots = 5;
    static constexpr int kWorkerQueryNodes = 500;
    static constexpr int kMaxCrowdQueryNodes = 512;
    static constexpr int kPathCapacityUnit = 32;

    CrowdManager();
    ~CrowdManager();
    CrowdManager(const CrowdManager&) = delete;
    CrowdManager& operator=(const CrowdManager&) = delete;

    // Set-up.
    bool Init(int capacity);                                            // frees everything; slots for capacity agents and obstacles
    // The path queue, the crowd's query and the 16 worker queries over the mesh; the query extents
    // (2r, 1.5r, 2r) of the largest agent radius r. False when a query or the queue cannot be made.
    bool SetNavMesh(const NavMesh* mesh, const HeightMeshQuery* heightQuery, float maxAgentRadius, int maxNodes);
    // Lets go of the mesh before it goes: no query is left on it, agents are refused and the
    // update does nothing until the next SetNavMesh.
    void ClearNavMesh();
    const ObstacleAvoidanceParams& GetObstacleAvoidanceParams(int slot) const;  // slot clamped to 0..4
    void SetObstacleAvoidanceParams(int slot, const ObstacleAvoidanceParams& params);   // nothing outside 0..4
    void SetPredictionTime(float seconds)               { m_PredictionTime = seconds; }
    void SetIterationsPerFrame(int iterations)          { m_IterationsPerFrame = iterations; }
    void Update(float deltaTime);

    // Agents.
    CrowdAgentHandle AddAgent(const Vector3f& position, const CrowdAgentParams& params);    // -1 off the mesh
    void RemoveAgent(CrowdAgentHandle& handle);                                             // the handle becomes -1
    void UpdateAgentParameters(CrowdAgentHandle handle, const CrowdAgentParams& params);
    bool RequestMoveTarget(CrowdAgentHandle handle, const Vector3f& position);             // false without a polygon near it
    void ResetPath(CrowdAgentHandle handle);
    // A path a script made (source to target through polygons): accepted when it starts at, or
    // leads back to, the agent's polygon and every polygon from there is in the agent's mask.
    bool SetPath(CrowdAgentHandle handle, const Vector3f& source, const Vector3f& target, const NavMeshPolyRef* polygons, int count,
                 bool partial);
    void SetAgentPosition(CrowdAgentHandle handle, const Vector3f& position);
    bool MoveAgent(CrowdAgentHandle handle, const Vector3f& position);                     // whether the height mesh gave a height
    void SetAgentVelocity(CrowdAgentHandle handle, const Vector3f& velocity);
    void SetAgentStopped(CrowdAgentHandle handle, bool stopped);
    Vector3f GetDestination(CrowdAgentHandle handle) const;
    Vector3f GetSteeringTarget(CrowdAgentHandle handle) const;
    float GetRemainingDistance(CrowdAgentHandle handle) const;
    bool HasPath(CrowdAgentHandle handle) const;
    const CrowdAgent& GetAgent(CrowdAgentHandle handle) const           { return m_Agents[size_t(handle)]; }
    const CrowdOffMeshLinkAnimation& GetAgentAnimation(CrowdAgentHandle handle) const { return m_Animations[size_t(handle)]; }
    const NavMeshQueryFilter& GetAgentFilter(CrowdAgentHandle handle) const { return m_Filters[size_t(handle)]; }
    void SetAgentOffMeshLink(CrowdAgentHandle handle, NavMeshPolyRef connection) { m_Animations[size_t(handle)].connection = connection; }
    void CompleteOffMeshLink(CrowdAgentHandle handle, bool moveToEnd);  // walking again, the link freed
    void SetAgentAreaCost(CrowdAgentHandle handle, int area, float cost);          // a changed cost makes the path stale
    void SetAgentAreaCosts(CrowdAgentHandle handle, const float* costs, int count); // min(count, 32) costs, path kept
    void SetAreaCost(int area, float cost);                                         // the default and every differing agent
    bool IsOffMeshLinkOccupied(NavMeshPolyRef connection) const         { return m_OccupiedLinks.count(connection) != 0; }

    // Crowd obstacles.
    void AddObstacle(int& handle);                                      // a zeroed capsule slot
    void RemoveObstacle(int& handle);                                   // the handle becomes -1
    void SetObstaclePositionVelocity(int handle, const Vector3f& position, const Vector3f& velocity);
    void SetObstacleCapsule(int handle, const Vector3f& extents, const Vector3f* axes);
    void SetObstacleBox(int handle, const Vector3f& extents, const Vector3f* axes);
    const CrowdObstacle& GetObstacle(int handle) const                  { return m_Obstacles[size_t(handle)]; }

    // What the last update saw, for the profiler and the tests.
    int GetAgentCapacity() const                        { return m_AgentCapacity; }
    int GetActiveAgentCount() const                     { return m_ActiveAgentCount; }
    const int* GetActiveAgents() const                  { return m_ActiveAgents.data(); }
    int GetLastJobCount() const                         { return m_LastJobCount; }
    int GetRequestQueueLength() const                   { return int(m_RequestQueue.size()); }
    int GetActiveRequest() const                        { return m_ActiveRequest; }
    const ProximityGrid& GetProximityGrid() const       { return *m_Grid; }
    const Vector3f& GetQueryExtents() const             { return m_QueryExtents; }

private:
    bool GrowAgents(int capacity);                      // the old slots kept when it fails
    bool GrowObstacles(int capacity);
    void RebuildGrid();                                 // the old grid kept when it fails
    void MarkPathStale(CrowdAgentHandle handle);
    void LeaveOffMeshLink(CrowdAgentHandle handle);
    void Dequeue(CrowdAgentHandle handle);
    bool FindNearest(const Vector3f& position, const NavMeshQueryFilter& filter, NavMeshPolyRef* polygon, Vector3f* point) const;

    // The main-thread stages and the job steps of the update.
    void UpdatePathRequests();
    bool ServePathRequest(CrowdAgentHandle handle, int& budget);        // false: the agent stays first in the queue
    void TakePathResult(CrowdAgent& agent);
    void UpdateTopologyOptimization(float deltaTime);
    void InsertIntoGrid();
    void TakeSnapshot();
    void TriggerOffMeshLinks(float deltaTime);
    void MoveAlongOffMeshLinks(float deltaTime);
    void RunJobStep(const CrowdStageContext& context, CrowdStage first, CrowdStage second);

    int m_AgentCapacity;
    int m_FirstFreeAgent;
    NavMeshQueryFilter m_DefaultFilter;
    std::deque<CrowdAgent> m_Agents;                    // grows without moving the corridors
    std::vector<CrowdOffMeshLinkAnimation> m_Animations;
    std::vector<NavMeshQueryFilter> m_Filters;
    PathQueue m_PathQueue;
    ObstacleAvoidanceParams m_AvoidanceParams[kAvoidanceSlots];
    std::unique_ptr<ProximityGrid> m_Grid;
    std::vector<NavMeshPolyRef> m_PathResult;
    std::set<NavMeshPolyRef> m_OccupiedLinks;
    std::vector<int> m_ActiveAgents;
    std::vector<int> m_ActiveObstacles;
    int m_ActiveAgentCount;
    int m_ActiveObstacleCount;
    int m_ObstacleCapacity;
    int m_FirstFreeObstacle;
    std::vector<CrowdObstacle> m_Obstacles;
    Vector3f m_QueryExtents;
    float m_PredictionTime;
    int m_IterationsPerFrame;
    int m_ActiveRequest;                                // the path queue handle in flight; 0 none
    std::deque<int> m_RequestQueue;                     // agents with a pending request, in arrival order
    std::unique_ptr<NavMeshQuery> m_Query;
    std::unique_ptr<NavMeshQuery> m_WorkerQueries[16];
    const NavMesh* m_Mesh;
    const HeightMeshQuery* m_HeightQuery;
    std::vector<CrowdAgentSnapshot> m_Snapshot;         // by active index
    int m_LastJobCount;
};
