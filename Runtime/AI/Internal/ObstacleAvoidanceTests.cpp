// Velocity sampling worked from its rules: the desired velocity without anything to avoid, zero
// without a desired speed, the biased centre (velBias x v_d plus 0.04 sideways) without a level,
// and a neighbour's weight deciding whether the agent swerves.

#include "Runtime/AI/Internal/ObstacleAvoidance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const ObstacleAvoidanceParams kSlot4 = {0.7f, 0.2f, 0.1f, 2.0f, 7, 3, 3, 0};

TEST(ObstacleAvoidanceTest, SimpleCasesFollowTheRules)
{
    const Vector3f desired(2.0f, 0.0f, 1.0f);
    ObstacleAvoidanceParams noLevel = kSlot4;
    noLevel.adaptiveDepth = 0;
    struct Case
    {
        const char* name;
        bool circle;
        float speed;
        ObstacleAvoidanceParams params;
        float horizon;
        Vector3f expected;
    } cases[] = {
        {"nothing to avoid", false, 2.236068f, kSlot4, 2.0f, desired},
        {"no horizon", true, 2.236068f, kSlot4, 0.0f, desired},
        {"no desired speed", true, 0.0f, kSlot4, 2.0f, Vector3f(0, 0, 0)},
        // (0.7 x 2 + 0.04 x 1, 0.7 x 1 - 0.04 x 2)
        {"no level", true, 2.236068f, noLevel, 2.0f, Vector3f(1.44f, 0.0f, 0.62f)},
    };
    for (const Case& c : cases)
    {
        ObstacleAvoidanceQuery query;
        query.Reset(Vector3f(0, 0, 0));
        if (c.circle)
            query.AddCircle(Vector3f(10, 0, 10), Vector3f(0, 0, 0), 1.0f, 1.0f);
        const Vector3f got = query.SampleVelocity(c.params, c.horizon, desired, desired, c.speed);
        EXPECT_FLOAT_EQ(c.expected.x, got.x) << c.name;
        EXPECT_FLOAT_EQ(c.expected.z, got.z) << c.name;
    }
}

// A neighbour 3 ahead coming head-on. With weight 0 the relative velocity of the desired
// candidate is 0 against the agent's own velocity, so nothing is hit and the agent keeps going;
// with weight 1 the desired velocity runs into it within the horizon and the agent swerves.
TEST(ObstacleAvoidanceTest, TheWeightDecidesWhoSwerves)
{
    const Vector3f desired(2.0f, 0.0f, 0.0f);
    for (float weight : {0.0f, 1.0f})
    {
        ObstacleAvoidanceQuery query;
        query.Reset(Vector3f(0, 0, 0));
        ASSERT_TRUE(query.AddCircle(Vector3f(3, 0, 0), Vector3f(-2, 0, 0), 1.0f, weight));
        const Vector3f got = query.SampleVelocity(kSlot4, 2.0f, desired, desired, 2.0f);
        if (weight == 0.0f)
        {
            EXPECT_EQ(desired.x, got.x);
            EXPECT_EQ(desired.z, got.z);
        }
        else
        {
            EXPECT_GT(std::fabs(got.z), 0.5f) << "swerves sideways";
            EXPECT_LE(got.x * got.x + got.z * got.z, (2.0f + 0.001f) * (2.0f + 0.001f));
        }
    }
}

TEST(ObstacleAvoidanceTest, ListsRefuseMoreThanTheirRoom)
{
    ObstacleAvoidanceQuery query;
    query.Reset(Vector3f(0, 0, 0));
    for (int i = 0; i < ObstacleAvoidanceQuery::kMaxItems; ++i)
    {
        ASSERT_TRUE(query.AddCircle(Vector3f(float(i), 0, 0), Vector3f(0, 0, 0), 1.0f, 1.0f));
        ASSERT_TRUE(query.AddWall(Vector3f(0, 0, 0), Vector3f(1, 0, 0), false));
    }
    EXPECT_FALSE(query.AddCircle(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1.0f, 1.0f));
    EXPECT_FALSE(query.AddWall(Vector3f(0, 0, 0), Vector3f(1, 0, 0), false));
    EXPECT_EQ(ObstacleAvoidanceQuery::kMaxItems, query.GetCircleCount());
    EXPECT_EQ(ObstacleAvoidanceQuery::kMaxItems, query.GetWallCount());
}
}
