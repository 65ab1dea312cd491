// The avoidance and collision stages run by hand over a few agents and crowd obstacles, with the
// neighbour lists set as the proximity stage would: who gives way to whom, which avoidance slot
// is read, obstacles sliced by the agent's height, and the pushes of the four collision passes.

#include "Runtime/AI/Internal/CrowdStages.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const Vector3f kStageAxes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
const ObstacleAvoidanceParams kStageSlot = {0.7f, 0.2f, 0.1f, 2.0f, 7, 3, 3, 0};

class CrowdStageTest : public testing::Test
{
protected:
    CrowdStageTest()
    {
        for (ObstacleAvoidanceParams& slot : slots)
            slot = kStageSlot;
    }

    // An avoiding, walking agent of radius 0.5 and height 2 wanting and having velocity.
    int AddAgent(const Vector3f& position, const Vector3f& velocity, uint8_t priority = 50, uint8_t type = 4)
    {
        agents.emplace_back();
        CrowdAgent& agent = agents.back();
        agent.params = CrowdAgentParams{0.5f, 2.0f, 8.0f, 3.5f, 0.0f, ~0u, priority, kCrowdObstacleAvoidance, type, 0};
        agent.neighbourCount = 0;
        agent.position = position;
        agent.displacement = agent.newVelocity = Vector3f(0, 0, 0);
        agent.velocity = agent.desiredVelocity = velocity;
        agent.desiredSpeed = Magnitude(velocity);
        agent.state = kCrowdAgentStateWalking;
        agent.flags = kCrowdAgentInUse;
        active.push_back(int(agents.size()) - 1);
        return int(agents.size()) - 1;
    }
    int AddObstacle(int shape, const Vector3f& position, const Vector3f& extents)
    {
        CrowdObstacle obstacle = {position, Vector3f(0, 0, 0), extents, extents, {kStageAxes[0], kStageAxes[1], kStageAxes[2]}, shape, -1};
        obstacles.push_back(obstacle);
        activeObstacles.push_back(int(obstacles.size()) - 1);
        return int(obstacles.size()) - 1;
    }
    // Neighbour indices are active agents first, then active obstacles.
    void See(int agent, int neighbour)
    {
        CrowdAgent& a = agents[size_t(agent)];
        a.neighbours[a.neighbourCount++] = CrowdNeighbour{neighbour, 0.0f};
    }
    int ObstacleIndex(int obstacle) const       { return int(active.size()) + obstacle; }

    CrowdStageContext Context()
    {
        snapshot.clear();
        for (int slot : active)
            snapshot.push_back(CrowdAgentSnapshot{agents[size_t(slot)].position, agents[size_t(slot)].velocity});
        CrowdStageContext context = {};
        context.agents = &agents;
        context.activeAgents = active.data();
        context.activeAgentCount = int(active.size());
        context.obstacles = obstacles.data();
        context.activeObstacles = activeObstacles.data();
        context.activeObstacleCount = int(activeObstacles.size());
        context.avoidanceParams = slots;
        context.snapshot = snapshot.data();
        context.predictionTime = 2.0f;
        context.deltaTime = 0.1f;
        return context;
    }
    Vector3f Avoid(int agent)
    {
        NavMeshQuery query;
        CrowdAvoid(Context(), 0, int(active.size()), query);
        return agents[size_t(agent)].newVelocity;
    }

    std::deque<CrowdAgent> agents;
    std::vector<int> active;
    std::vector<CrowdObstacle> obstacles;
    std::vector<int> activeObstacles;
    std::vector<CrowdAgentSnapshot> snapshot;
    ObstacleAvoidanceParams slots[5];
};

bool Swerves(const Vector3f& v)
{
    return std::fabs(v.z) > 0.1f;
}

// Two agents 4 apart walking head-on at 2 (each 1 wide with the other's radius) would meet within
// the horizon of 2 s. Who swerves follows the weight: equal ones share the avoiding and mirror
// each other; a more important one keeps its way for a less important one that lists it, and
// swerves for one that does not (it will not give way).
TEST_F(CrowdStageTest, AvoidanceWeightsFollowPriorities)
{
    struct Case
    {
        const char* name;
        uint8_t priorityA, priorityB;
        bool bSeesA;
        bool aSwerves;
    } cases[] = {
        {"equal", 50, 50, true, true},
        {"A more important, seen", 60, 40, true, false},
        {"A more important, unseen", 60, 40, false, true},
        {"A less important", 40, 60, true, true},
    };
    for (const Case& c : cases)
    {
        agents.clear(), active.clear();
        const int a = AddAgent(Vector3f(0, 0, 0), Vector3f(2, 0, 0), c.priorityA);
        const int b = AddAgent(Vector3f(4, 0, 0), Vector3f(-2, 0, 0), c.priorityB);
        See(a, 1);
        if (c.bSeesA)
            See(b, 0);
        const Vector3f va = Avoid(a);
        EXPECT_EQ(c.aSwerves, Swerves(va)) << c.name << ": " << va.x << ", " << va.z;
        if (!c.aSwerves)
        {
            EXPECT_EQ(Vector3f(2, 0, 0), va) << c.name;
        }
        if (c.priorityA == c.priorityB)
        {
            const Vector3f vb = agents[size_t(b)].newVelocity;
            EXPECT_NEAR(va.x, -vb.x, 1e-4f) << c.name;
            EXPECT_NEAR(va.z, -vb.z, 1e-4f) << c.name;
        }
    }
}

// Without the avoidance flag (type 0) and without anything to avoid the desired velocity stands;
// without a desired speed the new velocity is 0. A type past the five slots reads slot 4: given
// no refinement level there, the result is its biased centre (0.7 x 2, 0, -0.04 x 2).
TEST_F(CrowdStageTest, AvoidanceCasesAndSlots)
{
    slots[4].adaptiveDepth = 0;
    struct Case
    {
        const char* name;
        bool avoids;
        bool neighbour;
        Vector3f desired;
        uint8_t type;
        Vector3f expected;
    } cases[] = {
        {"type 0", false, true, Vector3f(2, 0, 0), 0, Vector3f(2, 0, 0)},
        {"no neighbour", true, false, Vector3f(2, 0, 0), 3, Vector3f(2, 0, 0)},
        {"no desired speed", true, true, Vector3f(0, 0, 0), 3, Vector3f(0, 0, 0)},
        {"slot 4", true, true, Vector3f(2, 0, 0), 4, Vector3f(1.4f, 0, -0.08f)},
        {"type 9", true, true, Vector3f(2, 0, 0), 9, Vector3f(1.4f, 0, -0.08f)},
    };
    for (const Case& c : cases)
    {
        agents.clear(), active.clear();
        const int a = AddAgent(Vector3f(0, 0, 0), c.desired, 50, c.type);
        AddAgent(Vector3f(4, 0, 0), Vector3f(-2, 0, 0));
        if (!c.avoids)
            agents[size_t(a)].params.updateFlags = 0;
        if (c.neighbour)
            See(a, 1);
        const Vector3f got = Avoid(a);
        EXPECT_NEAR(c.expected.x, got.x, 1e-6f) << c.name;
        EXPECT_NEAR(c.expected.z, got.z, 1e-6f) << c.name;
    }
}

// An upright capsule (radius 0.5, axis y -1 to 1 about its centre) and a box 3 ahead: each is
// avoided when it reaches the agent's height (y 0 to 2) and not when it stands above it.
TEST_F(CrowdStageTest, ObstaclesAreAvoidedAtTheAgentsHeight)
{
    struct Case { const char* name; int shape; float y; bool swerves; } cases[] = {
        {"capsule", kCrowdObstacleCapsule, 0.5f, true},
        {"capsule above", kCrowdObstacleCapsule, 4.0f, false},
        {"box", kCrowdObstacleBox, 0.5f, true},
        {"box above", kCrowdObstacleBox, 4.0f, false},
    };
    for (const Case& c : cases)
    {
        agents.clear(), active.clear(), obstacles.clear(), activeObstacles.clear();
        const int a = AddAgent(Vector3f(0, 0, 0), Vector3f(2, 0, 0));
        const int o = AddObstacle(c.shape, Vector3f(3, c.y, 0), c.shape == kCrowdObstacleBox ? Vector3f(0.5f, 1, 1) : Vector3f(0.5f, 1.5f, 0.5f));
        See(a, ObstacleIndex(o));
        const Vector3f got = Avoid(a);
        EXPECT_EQ(c.swerves, Swerves(got)) << c.name << ": " << got.x << ", " << got.z;
        if (!c.swerves)
        {
            EXPECT_EQ(Vector3f(2, 0, 0), got) << c.name;
        }
    }
}

// Two agents at one spot are pushed 0.01 sideways of their desired velocity in the first pass,
// opposite ways by slot order (the lower slot to the right of its way); then, 0.02 apart and
// sharing the push, the gap grows by (1 - gap) x 0.7 a pass: 0.706, 0.9118, 0.97354 (python3).
TEST_F(CrowdStageTest, AgentsOnOneSpotPartSideways)
{
    struct Case { Vector3f desired; Vector3f firstSide; } cases[] = {
        {Vector3f(2, 0, 0), Vector3f(0, 0, -1)},
        {Vector3f(0, 0, 3), Vector3f(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        agents.clear(), active.clear();
        const int a = AddAgent(Vector3f(10, 0, 10), c.desired);
        const int b = AddAgent(Vector3f(10, 0, 10), c.desired);
        See(a, 1);
        See(b, 0);
        const CrowdStageContext context = Context();
        CrowdResolveCollisions(context);
        const Vector3f half = c.firstSide * (0.97354f / 2.0f);
        EXPECT_NEAR(10.0f + half.x, agents[size_t(a)].position.x, 1e-5f);
        EXPECT_NEAR(10.0f + half.z, agents[size_t(a)].position.z, 1e-5f);
        EXPECT_NEAR(10.0f - half.x, agents[size_t(b)].position.x, 1e-5f);
        EXPECT_NEAR(10.0f - half.z, agents[size_t(b)].position.z, 1e-5f);
    }
}

// An agent of radius 0.5 overlapping an obstacle is pushed out from its centre by 0.7 of its
// depth a pass: 0.2 deep in the capsule (0.8 from its axis), then 0.06, 0.018, 0.0054, leaving
// it 0.99838 from the axis; 0.2 into the box's side at x 10.5 likewise, 0.49838 from it. An agent
// on a link is not pushed.
TEST_F(CrowdStageTest, ObstaclesPushAgentsOut)
{
    struct Case { const char* name; int shape; Vector3f centre, extents, agent; float expectedX; bool onLink; } cases[] = {
        {"capsule", kCrowdObstacleCapsule, Vector3f(10.8f, 0, 10), Vector3f(0.5f, 1.5f, 0.5f), Vector3f(10, 0, 10), 10.8f - 0.99838f, false},
        {"box", kCrowdObstacleBox, Vector3f(11, 1, 10), Vector3f(0.5f, 1, 0.5f), Vector3f(10.2f, 0.5f, 10), 10.5f - 0.49838f, false},
        {"on a link", kCrowdObstacleBox, Vector3f(11, 1, 10), Vector3f(0.5f, 1, 0.5f), Vector3f(10.2f, 0.5f, 10), 10.2f, true},
    };
    for (const Case& c : cases)
    {
        agents.clear(), active.clear(), obstacles.clear(), activeObstacles.clear();
        const int a = AddAgent(c.agent, Vector3f(0, 0, 0));
        if (c.onLink)
            agents[size_t(a)].state = kCrowdAgentStateOffMeshLink;
        See(a, ObstacleIndex(AddObstacle(c.shape, c.centre, c.extents)));
        CrowdResolveCollisions(Context());
        EXPECT_NEAR(c.expectedX, agents[size_t(a)].position.x, 1e-5f) << c.name;
        EXPECT_EQ(c.agent.z, agents[size_t(a)].position.z) << c.name;
    }
}
}
