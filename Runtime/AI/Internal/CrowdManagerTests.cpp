// The crowd as the navigation manager drives it: agents added and removed, destinations planned
// through the one path search in flight within the iteration budget, corridors kept, repaired and
// replanned, neighbours gathered by priority, and job steps whose results do not depend on how
// many workers run them.

#include "Runtime/AI/HeightMeshQuery.h"
#include "Runtime/AI/Internal/TestFixtures/CrowdWorld.h"
#include "Runtime/Jobs/JobSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
class CrowdManagerTest : public CrowdWorld
{
protected:
    void TearDown() override
    {
        if (HasJobQueue())
            DestroyJobSystem();
    }

    void AddGrid(int count, uint8_t flags)
    {
        for (int k = 0; k < count; ++k)
            ASSERT_GE(crowd.AddAgent(Vector3f(1.0f + float(k % 19) * 2.0f, 0, 1.0f + float(k / 19) * 2.0f), Params(flags)), 0) << k;
    }

    bool InCorridor(CrowdAgentHandle h, NavMeshPolyRef ref) const
    {
        const PathCorridor& corridor = crowd.GetAgent(h).corridor;
        return std::find(corridor.GetPath(), corridor.GetPath() + corridor.GetPathCount(), ref) != corridor.GetPath() + corridor.GetPathCount();
    }
};

TEST_F(CrowdManagerTest, FortyNineAgentsRunInOneJobAndAHundredInTwo)
{
    Build();
    struct Case { int agents; unsigned workers; int jobs; } cases[] = {{49, 8, 1}, {100, 1, 2}, {100, 8, 2}, {100, 0, 1}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(crowd.Init(4));
        ASSERT_TRUE(crowd.SetNavMesh(&mesh, nullptr, 5.0f, 4096));
        if (c.workers > 0)
            CreateJobQueue("Tolva Job System", "Worker Thread", c.workers);
        AddGrid(c.agents, 0);
        crowd.Update(0.1f);
        EXPECT_EQ(c.agents, crowd.GetActiveAgentCount());
        EXPECT_EQ(c.jobs, crowd.GetLastJobCount()) << c.agents << " agents, " << c.workers << " workers";
        if (HasJobQueue())
            DestroyJobSystem();
    }
}

// Two groups cross the tile towards each other, avoiding, separating, braking and colliding, so
// every job step reads neighbours that other jobs of the step move.
std::vector<uint32_t> CrossTheTile(NavMesh& mesh, unsigned workers)
{
    if (workers > 0)
        CreateJobQueue("Tolva Job System", "Worker Thread", workers);
    std::vector<uint32_t> bits;
    {
        CrowdManager crowd;
        EXPECT_TRUE(crowd.Init(4));
        EXPECT_TRUE(crowd.SetNavMesh(&mesh, nullptr, 5.0f, 4096));
        crowd.SetIterationsPerFrame(100000);
        const uint8_t flags = kCrowdObstacleAvoidance | kCrowdAutoBraking | kCrowdAutoRepath;
        std::vector<CrowdAgentHandle> handles;
        for (int k = 0; k < 150; ++k)
        {
            const bool left = k % 2 == 0;
            const float x = left ? 2.0f + float(k % 6) : 38.0f - float(k % 6);
            const float z = 1.0f + float(k / 6) * 1.5f;
            CrowdAgentParams params = CrowdWorld::Params(flags, uint8_t(40 + k % 3 * 10));
            params.obstacleAvoidanceType = uint8_t(1 + k % 4);
            const CrowdAgentHandle h = crowd.AddAgent(Vector3f(x, 0, z), params);
            EXPECT_GE(h, 0);
            EXPECT_TRUE(crowd.RequestMoveTarget(h, Vector3f(40.0f - x, 0, 39.0f - z)));
            handles.push_back(h);
        }
        for (int frame = 0; frame < 60; ++frame)
            crowd.Update(0.1f);
        float travelled = 0.0f;
        for (CrowdAgentHandle h : handles)
        {
            const CrowdAgent& agent = crowd.GetAgent(h);
            const float values[] = {agent.position.x, agent.position.y, agent.position.z, agent.velocity.x, agent.velocity.z,
                                    agent.measuredVelocity.x, agent.measuredVelocity.z, agent.desiredVelocity.x, agent.desiredVelocity.z};
            for (float v : values)
            {
                uint32_t u = 0;
                std::memcpy(&u, &v, sizeof(u));
                bits.push_back(u);
            }
            travelled += std::fabs(agent.position.x - agent.requestedDestination.x);
        }
        EXPECT_EQ(crowd.GetLastJobCount(), workers == 0 ? 1 : 3);
        // They started 26 to 36 units from their destinations in x; under 20 left shows they walked.
        EXPECT_LT(travelled / 150.0f, 20.0f);
    }
    if (workers > 0)
        DestroyJobSystem();
    return bits;
}

TEST_F(CrowdManagerTest, ResultsAreTheSameOnNoneOneAndEightWorkers)
{
    Build();
    const std::vector<uint32_t> alone = CrossTheTile(mesh, 0);
    EXPECT_EQ(alone, CrossTheTile(mesh, 1));
    EXPECT_EQ(alone, CrossTheTile(mesh, 8));
}

// A search expands one polygon an iteration and reaches only neighbours of expanded ones, so a
// destination three cells away needs at least three iterations: with a budget of one it stays in
// progress for at least two updates, with the agent holding still on its polygon.
TEST_F(CrowdManagerTest, RequestsQueueAndSearchWithinTheBudget)
{
    Build();
    crowd.SetIterationsPerFrame(1);
    const CrowdAgentHandle a = crowd.AddAgent(Cell(0, 0), Params());
    const CrowdAgentHandle b = crowd.AddAgent(Cell(0, 5), Params());
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(3, 0)));
    ASSERT_TRUE(crowd.RequestMoveTarget(b, Cell(3, 5)));
    EXPECT_EQ(2, crowd.GetRequestQueueLength());
    for (int frame = 0; frame < 2; ++frame)
    {
        crowd.Update(0.1f);
        EXPECT_EQ(kCrowdTargetWaitingForPath, crowd.GetAgent(a).targetState) << frame;
        EXPECT_EQ(kCrowdTargetRequesting, crowd.GetAgent(b).targetState) << frame;
        EXPECT_EQ(1, crowd.GetAgent(a).corridor.GetPathCount());
        EXPECT_EQ(Poly(0, 0), crowd.GetAgent(a).corridor.GetFirstPoly());
    }
    int frames = 2;
    while (crowd.GetAgent(a).targetState != kCrowdTargetNone && frames < 50)
    {
        crowd.Update(0.1f);
        ++frames;
    }
    EXPECT_EQ(Poly(3, 0), crowd.GetAgent(a).corridor.GetLastPoly());
    EXPECT_EQ(4, crowd.GetAgent(a).corridor.GetPathCount());
    EXPECT_EQ(1, crowd.GetRequestQueueLength());
    EXPECT_NE(kCrowdTargetNone, crowd.GetAgent(b).targetState);

    // With budget to spare both searches finish in one update, the second after the first.
    crowd.SetIterationsPerFrame(100);
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(0, 3)));
    crowd.Update(0.1f);
    EXPECT_EQ(0, crowd.GetRequestQueueLength());
    EXPECT_EQ(0, crowd.GetActiveRequest());
    EXPECT_EQ(Poly(3, 5), crowd.GetAgent(b).corridor.GetLastPoly());
    EXPECT_TRUE(InCorridor(a, Poly(0, 3)));
}

TEST_F(CrowdManagerTest, RemovingTheSearchingAgentFreesTheQueueForTheNext)
{
    Build();
    crowd.SetIterationsPerFrame(1);
    CrowdAgentHandle a = crowd.AddAgent(Cell(0, 0), Params());
    const CrowdAgentHandle b = crowd.AddAgent(Cell(0, 5), Params());
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(10, 10)));
    ASSERT_TRUE(crowd.RequestMoveTarget(b, Cell(1, 5)));
    crowd.Update(0.1f);
    ASSERT_EQ(kCrowdTargetWaitingForPath, crowd.GetAgent(a).targetState);
    crowd.RemoveAgent(a);
    EXPECT_EQ(-1, a);
    EXPECT_EQ(0, crowd.GetActiveRequest());
    crowd.SetIterationsPerFrame(100);
    crowd.Update(0.1f);
    EXPECT_EQ(0, crowd.GetRequestQueueLength());
    EXPECT_EQ(Poly(1, 5), crowd.GetAgent(b).corridor.GetLastPoly());
    EXPECT_EQ(1, crowd.GetActiveAgentCount());
}

TEST_F(CrowdManagerTest, ATargetOnTheCorridorsLastPolygonOnlyMovesTheTarget)
{
    Build();
    const CrowdAgentHandle a = crowd.AddAgent(Cell(4, 4), Params());
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Vector3f(9.5f, 0, 9.5f)));
    EXPECT_EQ(0, crowd.GetRequestQueueLength());
    EXPECT_EQ(kCrowdTargetNone, crowd.GetAgent(a).targetState);
    EXPECT_EQ(kCrowdAgentStateWalking, crowd.GetAgent(a).state);
    EXPECT_EQ(9.5f, crowd.GetAgent(a).corridor.GetTarget().x);
    EXPECT_EQ(9.5f, crowd.GetDestination(a).z);
}

TEST_F(CrowdManagerTest, AgentsOffTheMeshAreRefusedAndSlotsGrowAndComeBack)
{
    Build();
    // Extents (10, 7.5, 10): 9 above the surface is out of reach, 7 is within it.
    EXPECT_EQ(-1, crowd.AddAgent(Vector3f(5, 9, 5), Params()));
    EXPECT_EQ(-1, crowd.AddAgent(Vector3f(-11, 0, 5), Params()));
    std::vector<CrowdAgentHandle> handles;
    for (int k = 0; k < 5; ++k)
        handles.push_back(crowd.AddAgent(Vector3f(1.0f + float(k), 7.0f, 1.0f), Params()));
    EXPECT_EQ((std::vector<CrowdAgentHandle>{0, 1, 2, 3, 4}), handles);
    EXPECT_EQ(8, crowd.GetAgentCapacity());
    EXPECT_EQ(0.0f, crowd.GetAgent(4).position.y);
    crowd.RemoveAgent(handles[2]);
    EXPECT_EQ(2, crowd.AddAgent(Cell(1, 1), Params()));
    EXPECT_EQ(5, crowd.AddAgent(Cell(1, 1), Params()));
}

// Obstacle half sizes in the world: a box's |axis| x extent summed per axis, a capsule's |up axis|
// x half height (extents y - radius) + radius, radius the larger of extents x and z. A box
// obstacle beside an avoiding agent becomes its neighbour past the agents' ids with time to
// contact (2 - sqrt(1 + 4) - 0.5) / 3.5 = -0.210305 (python3), until it is removed.
TEST_F(CrowdManagerTest, ObstaclesHaveWorldExtentsAndAreNeighbours)
{
    Build();
    const Vector3f identity[] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const Vector3f turned[] = {Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(-1, 0, 0)};
    int box = -1;
    int capsule = -1;
    crowd.AddObstacle(box);
    crowd.AddObstacle(capsule);
    ASSERT_EQ(0, box);
    ASSERT_EQ(1, capsule);
    EXPECT_EQ(kCrowdObstacleCapsule, crowd.GetObstacle(box).shape);
    crowd.SetObstacleBox(box, Vector3f(2, 1, 1), turned);
    EXPECT_EQ(Vector3f(1, 1, 2), crowd.GetObstacle(box).worldHalfExtents);
    crowd.SetObstacleCapsule(capsule, Vector3f(0.5f, 1.5f, 0.3f), identity);
    EXPECT_EQ(Vector3f(0.5f, 1.5f, 0.5f), crowd.GetObstacle(capsule).worldHalfExtents);
    crowd.SetObstaclePositionVelocity(box, Vector3f(12, 1, 10), Vector3f(0, 0, 0));
    crowd.SetObstaclePositionVelocity(capsule, Vector3f(30, 1, 30), Vector3f(0, 0, 0));

    const CrowdAgentHandle a = crowd.AddAgent(Vector3f(10, 0, 10), Params(kCrowdObstacleAvoidance));
    crowd.Update(0.1f);
    const CrowdAgent& agent = crowd.GetAgent(a);
    ASSERT_EQ(1, agent.neighbourCount);
    EXPECT_EQ(1, agent.neighbours[0].index);
    EXPECT_NEAR(-0.210305f, agent.neighbours[0].timeToContact, 1e-5f);
    crowd.RemoveObstacle(box);
    EXPECT_EQ(-1, box);
    crowd.Update(0.1f);
    EXPECT_EQ(0, crowd.GetAgent(a).neighbourCount);
}

// A stopped agent keeps its path but wants no speed.
TEST_F(CrowdManagerTest, AStoppedAgentStandsStill)
{
    Build();
    const CrowdAgentHandle a = crowd.AddAgent(Cell(0, 0), Params(0));
    EXPECT_FALSE(crowd.HasPath(a));
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(9, 0)));
    crowd.SetAgentStopped(a, true);
    for (int frame = 0; frame < 5; ++frame)
        crowd.Update(0.1f);
    EXPECT_TRUE(crowd.HasPath(a));
    EXPECT_EQ(0.0f, crowd.GetAgent(a).desiredSpeed);
    EXPECT_EQ(Cell(0, 0).x, crowd.GetAgent(a).position.x);
    crowd.SetAgentStopped(a, false);
    crowd.Update(0.1f);
    EXPECT_EQ(3.5f, crowd.GetAgent(a).desiredSpeed);
}

// Walking agents on corridors of 3 or more polygons gather topology time; once above 0.5 s the
// one with the most (the first in active order on a tie) gets the shortcut search and starts
// again from 0, one agent an update. Steps of 0.125 s add up exactly.
TEST_F(CrowdManagerTest, OneAgentAnUpdateGetsItsTopologyOptimized)
{
    Build();
    const CrowdAgentHandle a = crowd.AddAgent(Cell(0, 0), Params(0));
    const CrowdAgentHandle b = crowd.AddAgent(Cell(0, 10), Params(0));
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(19, 0)));
    ASSERT_TRUE(crowd.RequestMoveTarget(b, Cell(19, 10)));
    const float expected[][2] = {{0.125f, 0.125f}, {0.25f, 0.25f}, {0.375f, 0.375f}, {0.5f, 0.5f}, {0.0f, 0.625f}, {0.125f, 0.0f}};
    for (const auto& times : expected)
    {
        crowd.Update(0.125f);
        EXPECT_EQ(times[0], crowd.GetAgent(a).topologyTime);
        EXPECT_EQ(times[1], crowd.GetAgent(b).topologyTime);
    }
}

// A stale copy of a removed handle removes nothing: the slot is on the free list once, so the next
// two agents get two slots.
TEST_F(CrowdManagerTest, RemovingAFreeSlotAgainChangesNothing)
{
    Build();
    CrowdAgentHandle a = crowd.AddAgent(Cell(1, 1), Params());
    CrowdAgentHandle copy = a;
    crowd.RemoveAgent(a);
    crowd.RemoveAgent(copy);
    EXPECT_EQ(-1, copy);
    const CrowdAgentHandle first = crowd.AddAgent(Cell(1, 1), Params());
    const CrowdAgentHandle second = crowd.AddAgent(Cell(2, 1), Params());
    EXPECT_NE(first, second);
    crowd.Update(0.1f);
    EXPECT_EQ(2, crowd.GetActiveAgentCount());
}

// Agents react only to neighbours at least as important as themselves, nearest in time first:
// time to contact = (distance - both radii) / (neighbour's speed + own maximum speed).
TEST_F(CrowdManagerTest, NeighboursFollowPriorityAndTimeToContact)
{
    Build();
    const uint8_t avoid = kCrowdObstacleAvoidance;
    const CrowdAgentHandle a = crowd.AddAgent(Vector3f(10, 0, 10), Params(avoid, 50));
    const CrowdAgentHandle b = crowd.AddAgent(Vector3f(12, 0, 10), Params(avoid, 60));
    const CrowdAgentHandle c = crowd.AddAgent(Vector3f(10, 0, 13), Params(avoid, 40));
    const CrowdAgentHandle d = crowd.AddAgent(Vector3f(11, 0, 12), Params(0, 40));
    crowd.Update(0.1f);

    const CrowdAgent& agentA = crowd.GetAgent(a);
    ASSERT_EQ(1, agentA.neighbourCount);                   // B; C and D are less important
    EXPECT_EQ(1, agentA.neighbours[0].index);
    EXPECT_NEAR(0.285714f, agentA.neighbours[0].timeToContact, 1e-5f);    // (2 - 1) / 3.5
    EXPECT_EQ(0, crowd.GetAgent(b).neighbourCount);
    const CrowdAgent& agentC = crowd.GetAgent(c);
    ASSERT_EQ(3, agentC.neighbourCount);
    // D at sqrt(2): (1.414214 - 1) / 3.5 = 0.118347; A at 3: 2 / 3.5 = 0.571429; B at sqrt(13):
    // (3.605551 - 1) / 3.5 = 0.744443.
    EXPECT_EQ(3, agentC.neighbours[0].index);
    EXPECT_NEAR(0.118347f, agentC.neighbours[0].timeToContact, 1e-5f);
    EXPECT_EQ(0, agentC.neighbours[1].index);
    EXPECT_NEAR(0.571429f, agentC.neighbours[1].timeToContact, 1e-5f);
    EXPECT_EQ(1, agentC.neighbours[2].index);
    EXPECT_NEAR(0.744443f, agentC.neighbours[2].timeToContact, 1e-5f);
    EXPECT_EQ(0, crowd.GetAgent(d).neighbourCount);        // without avoidance it gathers none
}

// The corridor of an agent that walked onto another polygon while its search ran keeps that
// polygon in front of the result.
TEST_F(CrowdManagerTest, AResultKeepsThePolygonsWalkedOntoWhileWaiting)
{
    Build();
    crowd.SetIterationsPerFrame(1);
    CrowdAgentParams params = Params();
    params.maxSpeed = 0.0f;
    const CrowdAgentHandle a = crowd.AddAgent(Cell(1, 1), params);
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(1, 8)));
    crowd.Update(0.1f);
    ASSERT_EQ(kCrowdTargetWaitingForPath, crowd.GetAgent(a).targetState);
    crowd.MoveAgent(a, Cell(1, 0));
    ASSERT_EQ(2, crowd.GetAgent(a).corridor.GetPathCount());
    crowd.SetIterationsPerFrame(100);
    crowd.Update(0.1f);
    const PathCorridor& corridor = crowd.GetAgent(a).corridor;
    ASSERT_EQ(kCrowdTargetNone, crowd.GetAgent(a).targetState);
    ASSERT_EQ(9, corridor.GetPathCount());                 // (1, 0), then (1, 1) .. (1, 8)
    EXPECT_EQ(Poly(1, 0), corridor.GetPath()[0]);
    EXPECT_EQ(Poly(1, 1), corridor.GetPath()[1]);
    EXPECT_EQ(Poly(1, 8), corridor.GetLastPoly());
}

// Cells (3, 0) .. (3, 4) are area 1; the path along row 2 crosses (3, 2). When the agent stops
// walking area 1, validation repairs round it and keeps the rest.
TEST_F(CrowdManagerTest, APathIntoAnExcludedAreaIsRepairedRoundIt)
{
    Build({3, 23, 43, 63, 83});
    CrowdAgentParams params = Params();
    params.maxSpeed = 0.0f;
    const CrowdAgentHandle a = crowd.AddAgent(Cell(0, 2), params);
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(6, 2)));
    crowd.Update(0.1f);
    ASSERT_TRUE(InCorridor(a, Poly(3, 2)));
    params.areaMask = ~2u;
    crowd.UpdateAgentParameters(a, params);
    crowd.Update(0.1f);
    const CrowdAgent& agent = crowd.GetAgent(a);
    const PathCorridor& corridor = agent.corridor;
    EXPECT_TRUE(corridor.IsValid());
    EXPECT_EQ(Poly(0, 2), corridor.GetFirstPoly());
    EXPECT_EQ(Poly(6, 2), corridor.GetLastPoly());
    EXPECT_TRUE(InCorridor(a, Poly(3, 5)));
    for (int k = 0; k < corridor.GetPathCount(); ++k)
        EXPECT_EQ(1u, mesh.GetPolyFlags(corridor.GetPath()[k])) << k;
    EXPECT_EQ(kCrowdAgentStateWalking, agent.state);
}

// The destination polygon itself leaves the mask: the repair ends on the nearest allowed polygon,
// a path of fewer than 8 polygons with another end, so the destination is planned again.
TEST_F(CrowdManagerTest, AShortRepairWithAnotherEndIsPlannedAgain)
{
    Build({4 + 2 * 20});
    CrowdAgentParams params = Params();
    params.maxSpeed = 0.0f;
    const CrowdAgentHandle a = crowd.AddAgent(Cell(0, 2), params);
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(4, 2)));
    crowd.Update(0.1f);
    ASSERT_EQ(Poly(4, 2), crowd.GetAgent(a).corridor.GetLastPoly());
    params.areaMask = ~2u;
    crowd.UpdateAgentParameters(a, params);
    crowd.Update(0.1f);
    const PathCorridor& corridor = crowd.GetAgent(a).corridor;
    EXPECT_TRUE(corridor.IsValid());
    EXPECT_FALSE(InCorridor(a, Poly(4, 2)));
    EXPECT_EQ(0, crowd.GetAgent(a).flags & kCrowdAgentRepath);  // asked for and served in the same update
    EXPECT_EQ(Cell(4, 2).x, crowd.GetAgent(a).requestedDestination.x);
    EXPECT_EQ(kCrowdAgentStateWalking, crowd.GetAgent(a).state);
}

// The destination (4, 2) and the cells round it but (3, 2) leave the mask, so the nearest allowed
// polygon to the target is the last good one of the path: the corridor keeps the way there from
// the agent's own polygon rather than shrinking to that one polygon.
TEST_F(CrowdManagerTest, ARepairEndingOnTheLastGoodPolygonKeepsTheWayThere)
{
    Build({24, 44, 45, 64});
    CrowdAgentParams params = Params();
    params.maxSpeed = 0.0f;
    const CrowdAgentHandle a = crowd.AddAgent(Cell(0, 2), params);
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(4, 2)));
    crowd.Update(0.1f);
    ASSERT_EQ(5, crowd.GetAgent(a).corridor.GetPathCount());
    params.areaMask = ~2u;
    crowd.UpdateAgentParameters(a, params);
    crowd.Update(0.1f);
    const PathCorridor& corridor = crowd.GetAgent(a).corridor;
    EXPECT_TRUE(corridor.IsValid());
    ASSERT_EQ(4, corridor.GetPathCount());
    EXPECT_EQ(Poly(0, 2), corridor.GetFirstPoly());
    EXPECT_EQ(Poly(3, 2), corridor.GetLastPoly());
    EXPECT_EQ(8.0f, corridor.GetTarget().x);                // the nearest point of (3, 2) to (9, 5)
}

// An agent standing on a polygon that leaves its mask, with none allowed within reach, becomes
// invalid and asks for its destination again.
TEST_F(CrowdManagerTest, AnAgentWithNoAllowedPolygonNearBecomesInvalid)
{
    Build();
    CrowdAgentParams params = Params();
    const CrowdAgentHandle a = crowd.AddAgent(Cell(2, 2), params);
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(6, 2)));
    crowd.Update(0.1f);
    params.areaMask = 0;
    crowd.UpdateAgentParameters(a, params);
    crowd.Update(0.1f);
    const CrowdAgent& agent = crowd.GetAgent(a);
    EXPECT_EQ(kCrowdAgentStateInvalid, agent.state);
    EXPECT_FALSE(agent.corridor.IsValid());
    EXPECT_EQ(0u, agent.corridor.GetFirstPoly());
    EXPECT_EQ(0, agent.cornerCount);
}

TEST_F(CrowdManagerTest, OnlyAChangedSingleAreaCostMakesThePathStale)
{
    Build();
    const CrowdAgentHandle a = crowd.AddAgent(Cell(0, 0), Params());
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(5, 0)));
    crowd.Update(0.1f);
    ASSERT_FALSE(crowd.GetAgent(a).corridor.IsStale());
    const float costs[32] = {3.0f};
    crowd.SetAgentAreaCosts(a, costs, 32);
    EXPECT_FALSE(crowd.GetAgent(a).corridor.IsStale());
    EXPECT_EQ(3.0f, crowd.GetAgentFilter(a).GetAreaCost(0));
    crowd.SetAgentAreaCost(a, 0, 3.0f);
    EXPECT_FALSE(crowd.GetAgent(a).corridor.IsStale());
    crowd.SetAgentAreaCost(a, 0, 2.0f);
    EXPECT_TRUE(crowd.GetAgent(a).corridor.IsStale());
}

// Auto braking: an agent that would overshoot its path end within one step stops on its target.
TEST_F(CrowdManagerTest, ABrakingAgentStopsExactlyOnItsTarget)
{
    Build();
    const CrowdAgentHandle a = crowd.AddAgent(Cell(0, 0), Params());
    const Vector3f target(4.3f, 0, 1.0f);
    ASSERT_TRUE(crowd.RequestMoveTarget(a, target));
    for (int frame = 0; frame < 100; ++frame)
        crowd.Update(0.1f);
    const CrowdAgent& agent = crowd.GetAgent(a);
    EXPECT_EQ(target.x, agent.position.x);
    EXPECT_EQ(target.z, agent.position.z);
    EXPECT_EQ(0.0f, SqrMagnitude(agent.velocity));
    EXPECT_EQ(0.0f, crowd.GetRemainingDistance(a));
}

// Script-given paths: from the agent's polygon, leading back to it, through an area outside its
// mask, and empty.
TEST_F(CrowdManagerTest, AScriptsPathIsTakenOnlyWhenItLeadsFromTheAgent)
{
    Build({2});
    CrowdAgentParams params = Params();
    params.areaMask = ~2u;
    const CrowdAgentHandle a = crowd.AddAgent(Cell(0, 1), params);
    const NavMeshPolyRef up[] = {Poly(1, 0), Poly(0, 1), Poly(0, 2), Poly(0, 3)};
    ASSERT_TRUE(crowd.SetPath(a, Cell(0, 1), Cell(0, 3), up, 4, false));
    EXPECT_EQ(3, crowd.GetAgent(a).corridor.GetPathCount());     // from the agent's own polygon on
    EXPECT_EQ(Poly(0, 1), crowd.GetAgent(a).corridor.GetFirstPoly());
    EXPECT_EQ(kCrowdAgentStateWalking, crowd.GetAgent(a).state);
    EXPECT_GT(crowd.GetAgent(a).cornerCount, 0);
    EXPECT_EQ(Cell(0, 3).z, crowd.GetDestination(a).z);

    // Starts next door: the corridor walks back from the source onto the agent's polygon.
    const NavMeshPolyRef along[] = {Poly(1, 1), Poly(2, 1), Poly(3, 1)};
    ASSERT_TRUE(crowd.SetPath(a, Cell(1, 1), Cell(3, 1), along, 3, false));
    EXPECT_EQ(Poly(0, 1), crowd.GetAgent(a).corridor.GetFirstPoly());
    EXPECT_EQ(Poly(3, 1), crowd.GetAgent(a).corridor.GetLastPoly());
    EXPECT_EQ(Cell(0, 1).x, crowd.GetAgent(a).corridor.GetPosition().x);

    struct Refused { const char* name; std::vector<NavMeshPolyRef> path; } refused[] = {
        {"through area 1", {Poly(0, 1), Poly(1, 1), Poly(1, 0), Poly(2, 0)}},
        {"empty", {}},
        {"not reaching the agent", {Poly(5, 5), Poly(6, 5)}}};
    for (const Refused& r : refused)
    {
        EXPECT_FALSE(crowd.SetPath(a, Cell(0, 1), Cell(2, 0), r.path.data(), int(r.path.size()), false)) << r.name;
        const CrowdAgent& agent = crowd.GetAgent(a);
        EXPECT_EQ(1, agent.corridor.GetPathCount()) << r.name;
        EXPECT_EQ(Poly(0, 1), agent.corridor.GetFirstPoly()) << r.name;
        EXPECT_FALSE(agent.corridor.IsValid()) << r.name;
        EXPECT_EQ(kCrowdAgentStateInvalid, agent.state) << r.name;
    }
}

// Without avoidance the new velocity is the desired one, reached at maxAcceleration x dt = 0.8 a
// frame; the position moves by the velocity the frame began with, and the measured velocity is
// that move over dt.
TEST_F(CrowdManagerTest, AnAgentSpeedsUpWithinItsAccelerationAndMeasuresItsMove)
{
    Build();
    const CrowdAgentHandle a = crowd.AddAgent(Cell(0, 0), Params(0));
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(19, 0)));
    const float speeds[] = {0.8f, 1.6f, 2.4f, 3.2f, 3.5f, 3.5f};
    float previousSpeed = 0.0f;
    for (float speed : speeds)
    {
        const float x = crowd.GetAgent(a).position.x;
        crowd.Update(0.1f);
        const CrowdAgent& agent = crowd.GetAgent(a);
        EXPECT_NEAR(speed, agent.velocity.x, 1e-5f);
        EXPECT_NEAR(0.0f, agent.velocity.z, 1e-5f);
        EXPECT_NEAR(x + previousSpeed * 0.1f, agent.position.x, 1e-5f);
        EXPECT_NEAR(previousSpeed, agent.measuredVelocity.x, 1e-4f);
        previousSpeed = speed;
    }
}

// A floor at height 0.3 over x and z 0..10 above the mesh at 0: agents on it are placed on it
// when added and after every update; one beside it keeps the mesh's height.
TEST_F(CrowdManagerTest, AgentsStandOnTheHeightMesh)
{
    HeightMeshQuery query;
    query.Init(0.5f, 0.2f);
    std::vector<HeightMeshData> floors(1);
    HeightMeshData& floor = floors[0];
    const float xs[] = {0, 10, 10, 0};
    const float zs[] = {0, 0, 10, 10};
    for (int i = 0; i < 4; ++i)
        floor.m_Vertices.push_back(Vector3f(xs[i], 0.3f, zs[i]));
    for (int32_t index : {0, 1, 2, 0, 2, 3})
        floor.m_Indices.push_back(index);
    floor.m_Bounds = AABB(Vector3f(5, 0.3f, 5), Vector3f(5, 0, 5));
    dynamic_array<HeightmapData> none;
    query.AddHeightData(1, floors, none);
    heights = &query;
    Build();
    const CrowdAgentHandle on = crowd.AddAgent(Cell(1, 1), Params());
    const CrowdAgentHandle beside = crowd.AddAgent(Cell(8, 1), Params());
    EXPECT_FLOAT_EQ(0.3f, crowd.GetAgent(on).position.y);
    EXPECT_EQ(0.0f, crowd.GetAgent(beside).position.y);
    ASSERT_TRUE(crowd.RequestMoveTarget(on, Cell(3, 3)));
    for (int frame = 0; frame < 5; ++frame)
    {
        crowd.Update(0.1f);
        EXPECT_FLOAT_EQ(0.3f, crowd.GetAgent(on).position.y) << frame;
        EXPECT_EQ(0.0f, crowd.GetAgent(beside).position.y) << frame;
    }
    EXPECT_GT(crowd.GetAgent(on).position.x, Cell(1, 1).x);
}

// An avoiding agent walking round a block of cells outside its mask (column 5, rows 0 to 4: x 10
// to 12, z 0 to 10) keeps the walls nearest it, each with its squared distance from the centre,
// nearest first; one without avoidance keeps no boundary.
TEST_F(CrowdManagerTest, AvoidingAgentsKeepTheirNearestWalls)
{
    Build({5, 25, 45, 65, 85});
    CrowdAgentParams params = Params(kCrowdObstacleAvoidance);
    params.areaMask = ~2u;
    const CrowdAgentHandle a = crowd.AddAgent(Cell(2, 2), params);
    const CrowdAgentHandle b = crowd.AddAgent(Cell(2, 15), Params(0));
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Cell(8, 2)));
    ASSERT_TRUE(crowd.RequestMoveTarget(b, Cell(8, 15)));
    // The boundary is rebuilt once the agent is a quarter of its range from where it was built.
    for (int frame = 0; frame < 14; ++frame)
        crowd.Update(0.1f);
    const LocalBoundary& boundary = crowd.GetAgent(a).boundary;
    ASSERT_GT(boundary.GetSegmentCount(), 0);
    const Vector3f& c = boundary.GetCentre();
    for (int k = 0; k < boundary.GetSegmentCount(); ++k)
    {
        const LocalBoundary::Segment& s = boundary.GetSegment(k);
        const bool onBlock = (s.start.x == 10.0f && s.end.x == 10.0f) || (s.start.x == 12.0f && s.end.x == 12.0f) ||
                             (s.start.z == 10.0f && s.end.z == 10.0f && s.start.x >= 10.0f && s.end.x <= 12.0f + 1e-6f);
        const bool onEdge = (s.start.z == 0.0f && s.end.z == 0.0f) || (s.start.x == 0.0f && s.end.x == 0.0f);
        EXPECT_TRUE(onBlock || onEdge) << k;
        const float dx = s.end.x - s.start.x, dz = s.end.z - s.start.z;
        const float t = std::clamp(((c.x - s.start.x) * dx + (c.z - s.start.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
        const float ex = s.start.x + dx * t - c.x, ez = s.start.z + dz * t - c.z;
        EXPECT_NEAR(ex * ex + ez * ez, s.distanceSqr, 1e-4f) << k;
        if (k > 0)
        {
            EXPECT_LE(boundary.GetSegment(k - 1).distanceSqr, s.distanceSqr);
        }
    }
    EXPECT_EQ(0, crowd.GetAgent(b).boundary.GetSegmentCount());
    EXPECT_EQ(FLT_MAX, crowd.GetAgent(b).boundary.GetCentre().x);
}

// Two agents 0.6 apart overlap by 0.4 (radii 0.5). Each of four passes pushes by F x overlap x
// 0.7: equal priorities share it (F = 0.5 each), a less important agent takes all of it (F = 1)
// and the more important one none. Either way the gap after four passes is, by python3,
// d = 0.6; d += (1 - d) x 0.7 four times: 0.99676.
TEST_F(CrowdManagerTest, OverlappingAgentsArePushedApartByPriority)
{
    Build();
    struct Case { uint8_t priorityA, priorityB; float expectedA, expectedB; } cases[] = {
        {50, 50, 10.3f - 0.99676f / 2, 10.3f + 0.99676f / 2}, {40, 60, 10.6f - 0.99676f, 10.6f}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(crowd.Init(4));
        ASSERT_TRUE(crowd.SetNavMesh(&mesh, nullptr, 5.0f, 4096));
        const CrowdAgentHandle a = crowd.AddAgent(Vector3f(10.0f, 0, 10), Params(kCrowdObstacleAvoidance, c.priorityA));
        const CrowdAgentHandle b = crowd.AddAgent(Vector3f(10.6f, 0, 10), Params(kCrowdObstacleAvoidance, c.priorityB));
        crowd.Update(0.1f);
        EXPECT_NEAR(c.expectedA, crowd.GetAgent(a).position.x, 1e-5f) << int(c.priorityA);
        EXPECT_NEAR(c.expectedB, crowd.GetAgent(b).position.x, 1e-5f) << int(c.priorityA);
        EXPECT_EQ(10.0f, crowd.GetAgent(a).position.z);
    }
}

// The tile cut in two by column 10 (x 20 to 22) of holes and joined by a link from (19, 0, 5) to
// (23, 0, 5): 4 long, crossed at twice the agent's speed of 3.5, 0.7 an update of 0.1 s, so the
// agent is on it for the updates that bring it to 0.7, 1.4 .. 3.5, and leaves it at 4.2.
class CrowdLinkTest : public CrowdManagerTest
{
protected:
    void BuildWithLink()
    {
        std::vector<int> holes;
        for (int j = 0; j < kCells; ++j)
            holes.push_back(j * kCells + 10);
        Build({}, holes);
        link = mesh.AddOffMeshConnection(OffMeshConnectionParams{Vector3f(19, 0, 5), Vector3f(23, 0, 5), 0.5f, -1.0f, 1, 1, 0, 0, 0});
        ASSERT_NE(0u, link);
    }
    static CrowdAgentParams Walker(bool autoTraverse)
    {
        return Params(uint8_t(kCrowdAutoBraking | kCrowdAutoRepath | (autoTraverse ? kCrowdAutoTraverseOffMeshLink : 0)));
    }

    NavMeshPolyRef link = 0;
};

TEST_F(CrowdLinkTest, AnAgentIsCarriedOverALinkAndWalksOn)
{
    BuildWithLink();
    const CrowdAgentHandle a = crowd.AddAgent(Vector3f(5, 0, 5), Walker(true));
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Vector3f(30, 0, 5)));
    int onLink = 0;
    bool approached = false;
    for (int frame = 0; frame < 200; ++frame)
    {
        crowd.Update(0.1f);
        const CrowdAgent& agent = crowd.GetAgent(a);
        approached |= agent.state == kCrowdAgentStateApproachingLink;
        if (agent.state == kCrowdAgentStateOffMeshLink)
        {
            ++onLink;
            EXPECT_TRUE(crowd.IsOffMeshLinkOccupied(link));
            EXPECT_EQ(INFINITY, crowd.GetRemainingDistance(a));
            EXPECT_EQ(Vector3f(23, 0, 5), crowd.GetSteeringTarget(a));
        }
    }
    EXPECT_EQ(5, onLink);
    EXPECT_FALSE(approached) << "the link was free, so it was taken in the update that reached it";
    EXPECT_FALSE(crowd.IsOffMeshLinkOccupied(link));
    EXPECT_NEAR(30.0f, crowd.GetAgent(a).position.x, 1e-4f);
    EXPECT_NEAR(5.0f, crowd.GetAgent(a).position.z, 1e-4f);
}

TEST_F(CrowdLinkTest, OneAgentAtATimeCrossesALink)
{
    BuildWithLink();
    const CrowdAgentHandle a = crowd.AddAgent(Vector3f(5, 0, 5), Walker(true));
    const CrowdAgentHandle b = crowd.AddAgent(Vector3f(5, 0, 6.5f), Walker(true));
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Vector3f(30, 0, 5)));
    ASSERT_TRUE(crowd.RequestMoveTarget(b, Vector3f(30, 0, 8)));
    bool waited = false;
    for (int frame = 0; frame < 300; ++frame)
    {
        crowd.Update(0.1f);
        const uint8_t states[] = {crowd.GetAgent(a).state, crowd.GetAgent(b).state};
        EXPECT_FALSE(states[0] == kCrowdAgentStateOffMeshLink && states[1] == kCrowdAgentStateOffMeshLink) << frame;
        waited |= (states[0] == kCrowdAgentStateOffMeshLink && states[1] == kCrowdAgentStateApproachingLink) ||
                  (states[1] == kCrowdAgentStateOffMeshLink && states[0] == kCrowdAgentStateApproachingLink);
    }
    EXPECT_TRUE(waited);
    EXPECT_NEAR(30.0f, crowd.GetAgent(a).position.x, 1e-3f);
    EXPECT_NEAR(30.0f, crowd.GetAgent(b).position.x, 1e-3f);
}

// Without automatic traversal the agent stays on the link until the game completes it.
TEST_F(CrowdLinkTest, WithoutAutomaticTraversalTheGameCompletesTheLink)
{
    BuildWithLink();
    const CrowdAgentHandle a = crowd.AddAgent(Vector3f(5, 0, 5), Walker(false));
    ASSERT_TRUE(crowd.RequestMoveTarget(a, Vector3f(30, 0, 5)));
    int frame = 0;
    while (crowd.GetAgent(a).state != kCrowdAgentStateOffMeshLink && frame < 100)
    {
        crowd.Update(0.1f);
        ++frame;
    }
    ASSERT_EQ(kCrowdAgentStateOffMeshLink, crowd.GetAgent(a).state);
    const Vector3f waiting = crowd.GetAgent(a).position;
    for (int k = 0; k < 20; ++k)
        crowd.Update(0.1f);
    EXPECT_EQ(kCrowdAgentStateOffMeshLink, crowd.GetAgent(a).state);
    EXPECT_EQ(waiting, crowd.GetAgent(a).position);
    crowd.CompleteOffMeshLink(a, true);
    EXPECT_EQ(Vector3f(23, 0, 5), crowd.GetAgent(a).position);
    EXPECT_EQ(kCrowdAgentStateWalking, crowd.GetAgent(a).state);
    EXPECT_FALSE(crowd.IsOffMeshLinkOccupied(link));
    for (int k = 0; k < 100; ++k)
        crowd.Update(0.1f);
    EXPECT_NEAR(30.0f, crowd.GetAgent(a).position.x, 1e-4f);
}

// Automatic traversal covers the 4-long link at twice the agent's speed: it stays on the link
// for floor(4 / (2 x speed x 0.1)) updates of 0.1 s and leaves it in the next, so the crossing
// takes length / (2 x maxSpeed) seconds rounded up to an update.
TEST_F(CrowdLinkTest, CrossingTakesTheLengthOverTwiceTheSpeed)
{
    BuildWithLink();
    for (float speed : {3.5f, 3.0f, 1.5f})
    {
        ASSERT_TRUE(crowd.Init(4));
        ASSERT_TRUE(crowd.SetNavMesh(&mesh, nullptr, 5.0f, 4096));
        CrowdAgentParams params = Walker(true);
        params.maxSpeed = speed;
        const CrowdAgentHandle a = crowd.AddAgent(Vector3f(5, 0, 5), params);
        ASSERT_TRUE(crowd.RequestMoveTarget(a, Vector3f(30, 0, 5)));
        int onLink = 0;
        for (int frame = 0; frame < 400; ++frame)
        {
            crowd.Update(0.1f);
            onLink += crowd.GetAgent(a).state == kCrowdAgentStateOffMeshLink ? 1 : 0;
        }
        EXPECT_EQ(int(std::floor(4.0f / (2.0f * speed * 0.1f))), onLink) << speed;
        EXPECT_NEAR(30.0f, crowd.GetAgent(a).position.x, 1e-3f) << speed;
    }
}
}
