// Agents on a 10 x 10 floor of 5 x 5 squares: joining the crowd once data is there, the checks of
// their settings, the parameters the crowd receives, the refusals off the mesh, and the
// manager's write-back of their transforms, also for agents sharing a hierarchy.

#include "Runtime/AI/Internal/Components/NavMeshQueryRecords.h"
#include "Runtime/AI/TestFixtures/NavigationWorld.h"
#include "Runtime/Jobs/JobSystem.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

using NavMeshAgentTest = NavigationWorld;

// The agent exists before any mesh data, so it is registered with the manager (index 0) but not in
// the crowd. Loading the floor has to bring it in without a new call on the agent.
TEST_F(NavMeshAgentTest, AgentWithoutDataWarnsOnceAndJoinsWhenDataLoads)
{
    NavMeshAgent& agent = NewAgent(Vector3f(3, 0, 3));
    EXPECT_EQ(1u, ConsoleLinesContaining("Failed to create agent because there is no valid NavMesh"));
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(0, agent.GetManagerIndex());
    LoadFloor(5);
    ASSERT_TRUE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(Vector3f(3, 0, 3), CrowdRecord(agent).position);
    // Still one line: the join on loading must not repeat the warning.
    EXPECT_EQ(1u, ConsoleLinesContaining("Failed to create agent because there is no valid NavMesh"));
    manager->UnloadScene(1);
    EXPECT_FALSE(agent.IsOnNavMesh()) << "the agent leaves the crowd with the data";
    EXPECT_EQ(0, agent.GetManagerIndex()) << "and stays registered";
}

// Nine operations are called on an agent that stands off the mesh. Six of them log an error.
// GetDestination, GetPathStatus and GetCurrentOffMeshLinkData answer without one, so their names
// are missing from the expected list.
TEST_F(NavMeshAgentTest, OperationsOffTheMeshLogTheirNameAndAnswerNeutralValues)
{
    LoadFloor(5);
    NavMeshAgent& agent = NewAgent(Vector3f(30, 0, 30));
    EXPECT_EQ(1u, ConsoleLinesContaining("Failed to create agent because it is not close enough to the NavMesh"));
    // Empties the log so that the list compared at the end holds only what the calls below write.
    ClearErrors();
    EXPECT_FALSE(agent.SetDestination(Vector3f(1, 0, 1)));
    EXPECT_EQ(Vector3f(kInfinity, kInfinity, kInfinity), agent.GetDestination());
    EXPECT_EQ(kInfinity, agent.GetRemainingDistance());
    agent.Stop();
    agent.Resume();
    NavMeshQueryHit hit;
    EXPECT_FALSE(agent.Raycast(Vector3f(1, 0, 1), hit));
    EXPECT_EQ(kPathInvalid, agent.GetPathStatus());
    EXPECT_EQ(0.0f, agent.GetAreaCost(0));
    OffMeshLinkData data;
    // Filled with a pattern other than zero, so the zeros checked afterwards can only have been
    // written by the call.
    std::memset(&data, 0x5A, sizeof(data));
    EXPECT_FALSE(agent.GetCurrentOffMeshLinkData(data));
    EXPECT_EQ(0, data.valid);
    EXPECT_EQ(0.0f, data.end.z);
    const std::vector<std::string> expected = {
        "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.",
        "\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh.",
        "\"Stop\" can only be called on an active agent that has been placed on a NavMesh.",
        "\"Resume\" can only be called on an active agent that has been placed on a NavMesh.",
        "\"Raycast\" can only be called on an active agent that has been placed on a NavMesh.",
        "\"GetAreaCost\" can only be called on an active agent that has been placed on a NavMesh.",
    };
    // Comparing the whole list also checks the order of the messages and that none is logged
    // twice.
    EXPECT_EQ(expected, Errors());
}

TEST_F(NavMeshAgentTest, SettingsAreCheckedAndTheCrowdGetsThem)
{
    LoadFloor(5);
    NavMeshAgent& agent = NewAgent(Vector3f(3, 0, 3));
    ASSERT_TRUE(agent.IsOnNavMesh());
    // A negative radius is raised to the smallest one allowed, not refused.
    agent.SetRadius(-1.0f);
    EXPECT_EQ(0.00001f, agent.GetRadius());
    agent.SetSpeed(2e15f);
    // The upper limit is 1e15, and 999999986991104 is the float nearest to it.
    EXPECT_EQ(999999986991104.0f, agent.GetSpeed());
    // NaN fails every ordinary comparison, so a plain range check can let it through. Speed and
    // acceleration have to turn it into 0.
    agent.SetSpeed(std::nanf(""));
    EXPECT_EQ(0.0f, agent.GetSpeed());
    agent.SetAcceleration(std::nanf(""));
    EXPECT_EQ(0.0f, agent.GetAcceleration());
    agent.SetAvoidancePriority(150);
    EXPECT_EQ(99, agent.GetAvoidancePriority());
    agent.SetAvoidancePriority(30);
    // The crowd counts priorities the other way round: 99 - 30 = 69. The agent's own getter keeps
    // the value on the caller's scale.
    EXPECT_EQ(69, CrowdRecord(agent).params.avoidancePriority);
    // The type picks one of the crowd's five avoidance slots.
    struct Case { int given, kept; } types[] = {{7, 4}, {-3, 0}, {2, 2}};
    // 7 is cut to 4 and -3 to 0, while 2 stays. Both the agent and its crowd record must hold the
    // cut value.
    for (const Case& c : types)
    {
        agent.SetObstacleAvoidanceType(c.given);
        EXPECT_EQ(c.kept, agent.GetObstacleAvoidanceType()) << c.given;
        EXPECT_EQ(c.kept, CrowdRecord(agent).params.obstacleAvoidanceType) << c.given;
    }
    agent.SetAutoBraking(false);
    // The flags are compared as a whole: turning braking off must clear that one bit and leave the
    // other three set.
    EXPECT_EQ(kCrowdObstacleAvoidance | kCrowdAutoTraverseOffMeshLink | kCrowdAutoRepath, CrowdRecord(agent).params.updateFlags);
}

TEST_F(NavMeshAgentTest, RadiusAndHeightFollowTheLossyScale)
{
    LoadFloor(5);
    struct Case { Vector3f scale; float radius, height; } cases[] = {
        {Vector3f(2, 1, 3), 1.5f, 2.0f},
        {Vector3f(-4, 1, 3), 2.0f, 2.0f},
        {Vector3f(1, -0.5f, 1), 0.5f, 1.0f},
    };
    // An unscaled agent has radius 0.5 and height 2. The radius grows with the larger of |x| and
    // |z|: (-4, 1, 3) gives 0.5 * 4 = 2. The height takes |y|: -0.5 gives 2 * 0.5 = 1. Mirrored
    // scales must never give negative sizes.
    for (const Case& c : cases)
    {
        NavMeshAgent& agent = NewAgent(Vector3f(3, 0, 3));
        agent.GetComponentTransform().SetLocalScale(c.scale);
        const CrowdAgentParams params = agent.FillAgentParams();
        EXPECT_EQ(c.radius, params.radius);
        EXPECT_EQ(c.height, params.height);
    }
}

// No update runs here, so the setter itself has to move the transform. GetNextPosition must report
// the lifted point too, not the foot point on the floor.
TEST_F(NavMeshAgentTest, BaseOffsetLiftsTheTransformAboveTheFootPoint)
{
    LoadFloor(5);
    NavMeshAgent& agent = NewAgent(Vector3f(3, 0, 3));
    ASSERT_TRUE(agent.IsOnNavMesh());
    agent.SetBaseOffset(1.0f);
    EXPECT_EQ(Vector3f(3, 1, 3), agent.GetComponentTransform().GetPosition());
    EXPECT_EQ(Vector3f(3, 1, 3), agent.GetNextPosition());
}

TEST_F(NavMeshAgentTest, WarpAwayFromTheMeshLeavesTheTransformThere)
{
    LoadFloor(5);
    NavMeshAgent& agent = NewAgent(Vector3f(3, 0, 3));
    EXPECT_TRUE(agent.Warp(Vector3f(7, 0, 7)));
    EXPECT_EQ(Vector3f(7, 0, 7), CrowdRecord(agent).position);
    // The failed warp answers false but still moves the transform, so callers must not take false
    // to mean that nothing changed.
    EXPECT_FALSE(agent.Warp(Vector3f(30, 0, 30)));
    EXPECT_EQ(Vector3f(30, 0, 30), agent.GetComponentTransform().GetPosition());
    // One line in total, so neither creating the agent nor the first warp logged it.
    EXPECT_EQ(1u, ConsoleLinesContaining("Failed to create agent because it is not close enough to the NavMesh"));
}

TEST_F(NavMeshAgentTest, AreaCostsOutsideThe32AreRefused)
{
    LoadFloor(5);
    NavMeshAgent& agent = NewAgent(Vector3f(3, 0, 3));
    agent.SetAreaCost(4, 3.0f);
    EXPECT_EQ(3.0f, agent.GetAreaCost(4));
    ClearErrors();
    agent.SetAreaCost(32, 5.0f);
    // unsigned(-1) is 4294967295, the largest index there is. It must be refused like 32, the
    // first one past the valid 0 to 31.
    agent.SetAreaCost(unsigned(-1), 5.0f);
    EXPECT_EQ((std::vector<std::string>{"Area index out of bounds", "Area index out of bounds"}), Errors());
}

// Agents walking, some of them children of others: after each update every transform stands at
// its crowd position, with the headings turned in one job or in three (24 agents) on workers.
TEST_F(NavMeshAgentTest, WriteBackPutsEveryTransformOnItsCrowdPositionAlsoInAHierarchy)
{
    LoadFloor(5);
    for (unsigned workers : {0u, 3u})
    {
        if (workers > 0)
            CreateJobQueue("Tolva Job System", "Worker Thread", workers);
        std::vector<NavMeshAgent*> agents;
        // Twelve pairs make 24 agents, with the parents 0.7 apart from x = 0.5 to x = 8.2.
        for (int i = 0; i < 12; ++i)
        {
            NavMeshAgent& parent = NewAgent(Vector3f(0.5f + 0.7f * i, 0, 1));
            NavMeshAgent& child = NewAgent(Vector3f(0.5f + 0.7f * i, 0, 3), &parent.GetComponentTransform());
            agents.push_back(&parent);
            agents.push_back(&child);
        }
        for (NavMeshAgent* agent : agents)
        {
            ASSERT_TRUE(agent->IsOnNavMesh());
            agent->SetUpdateRotation(false);
            agent->SetDestination(agent->GetComponentTransform().GetPosition() + Vector3f(0, 0, 5));
        }
        for (int frame = 0; frame < 10; ++frame)
        {
            manager->UpdateNavigation(0.05f);
            // Moving a parent carries its children along, so a child written before its parent
            // would end up beside its own crowd position. Height is not compared.
            for (NavMeshAgent* agent : agents)
            {
                const Vector3f expected = CrowdRecord(*agent).position;
                const Vector3f got = agent->GetComponentTransform().GetPosition();
                EXPECT_NEAR(expected.x, got.x, 1e-4f) << frame << ", " << workers << " workers";
                EXPECT_NEAR(expected.z, got.z, 1e-4f) << frame << ", " << workers << " workers";
            }
        }
        // Without this the comparisons above would also pass for agents that never moved. The
        // first parent starts at z = 1 and has 10 * 0.05 = 0.5 s to get past 1.5.
        EXPECT_GT(CrowdRecord(*agents[0]).position.z, 1.5f) << "the agents walked";
        // Disabled here so that the second pass does not run with the first pass's agents still
        // walking among its own.
        for (NavMeshAgent* agent : agents)
            agent->SetEnabled(false);
        // The pass without workers created no queue, so it has none to destroy.
        if (HasJobQueue())
            DestroyJobSystem();
    }
}

TEST_F(NavMeshAgentTest, RotationTurnsTowardsTheVelocityWithinTheAngularSpeed)
{
    LoadFloor(5);
    NavMeshAgent& agent = NewAgent(Vector3f(3, 0, 3));
    // The velocity is set by hand below and no crowd update runs, so only UpdateTransform's
    // turning is measured.
    agent.SetSpeed(0.0f);
    manager->GetCrowdManager()->SetAgentVelocity(agent.GetAgentHandle(), Vector3f(1, 0, 0));
    // From heading 0, towards +x (pi / 2) at 120 degrees a second: 2.094 rad/s over 0.1 s.
    EXPECT_EQ(2, agent.UpdateTransform(0.1f) & 2);
    // The full turn would be 1.571, so the limit applies: 2.0944 * 0.1 = 0.20944.
    EXPECT_NEAR(0.20944f, agent.GetYaw(), 1e-4f);
    // This velocity points to heading pi / 4 (0.785), so an agent that did follow it would visibly
    // turn on from 0.209. Its length is only about 0.014.
    manager->GetCrowdManager()->SetAgentVelocity(agent.GetAgentHandle(), Vector3f(0.01f, 0, 0.01f));
    agent.UpdateTransform(0.1f);
    EXPECT_NEAR(0.20944f, agent.GetYaw(), 1e-4f) << "too slow to turn";
}
}

namespace
{
TEST_F(NavMeshAgentTest, FrameOfNoTimeMovesNoAgentAndARegisteredAgentWalks)
{
    LoadFloor(5);
    NavMeshAgent& agent = NewAgent(Vector3f(1, 0, 1));
    ASSERT_TRUE(agent.SetDestination(Vector3f(9, 0, 1)));
    // The destination is already set, so only the zero time step keeps the agent where it is.
    manager->UpdateNavigation(0.0f);
    EXPECT_EQ(Vector3f(1, 0, 1), CrowdRecord(agent).position);
    // 100 frames of 0.1 s give 10 s for the 8 units to the goal.
    for (int frame = 0; frame < 100; ++frame)
        manager->UpdateNavigation(0.1f);
    EXPECT_NEAR(9.0f, agent.GetComponentTransform().GetPosition().x, 1e-3f);
    EXPECT_TRUE(agent.GetRemainingDistance() <= agent.GetStoppingDistance() + 1e-3f);
}
}

namespace
{
// A manager going lets its components go: enabled again they register with the next one.
TEST_F(NavMeshAgentTest, ComponentsOfAManagerThatWentRegisterWithTheNextOne)
{
    // No floor is loaded: registering with the manager does not depend on mesh data.
    NavMeshAgent& agent = NewAgent(Vector3f(3, 0, 3));
    ASSERT_EQ(0, agent.GetManagerIndex());
    DestroyNavMeshManager();
    // The index must go back to -1 with the old manager, or it would point into the next one's
    // list.
    EXPECT_EQ(-1, agent.GetManagerIndex());
    CreateNavMeshManager();
    // The fixture's pointer still refers to the destroyed manager until it is renewed here.
    manager = GetNavMeshManagerPtr();
    agent.SetEnabled(false);
    agent.SetEnabled(true);
    EXPECT_EQ(0, agent.GetManagerIndex());
    EXPECT_EQ(1, manager->GetAgentCount());
}
}
