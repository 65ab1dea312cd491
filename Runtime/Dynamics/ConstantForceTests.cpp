// Constant forces on the recording kit: what reaches the body's actor each fixed step, in order.
// (Adding one adds its Rigidbody; the error without one is a loaded game's: the ConstantForces
// scenario.)

#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> ForceCalls(const RecordingPhysicsKit& kit)
{
    std::vector<std::string> calls;
    for (const std::string& call : kit.Calls())
        if (call.rfind("AddForce ", 0) == 0 || call.rfind("AddTorque ", 0) == 0)
            calls.push_back(call);
    return calls;
}

TEST_F(RecordedColliderTest, EachFixedStepPushesAndTurnsInOrder)
{
    Tolva::GameObject& object = NewGameObject("Pushed");
    Rigidbody& body = Add<Rigidbody>(object);
    body.SetMass(1.0f);
    ConstantForce& force = Add<ConstantForce>(object);
    force.SetForce(Vector3f(0.0f, 9.75f, 0.0f));
    force.SetTorque(Vector3f(0.0f, 0.0f, 2.0f));
    m_Kit->ClearCalls();
    force.FixedUpdate();
    // the zero relative force and torque reach nothing
    const std::vector<std::string> expected = {"AddForce actor#1 (0 9.75 0) mode 0 wake 1", "AddTorque actor#1 (0 0 2) mode 0 wake 1"};
    EXPECT_EQ(expected, ForceCalls(*m_Kit));
}

TEST_F(RecordedColliderTest, ARelativeForceFollowsTheBodysTurn)
{
    // turned 90° about y, the body's z axis is the world's x axis
    Tolva::GameObject& object = NewGameObject("Turned");
    const float half = 0.25f * 3.14159265f;
    object.QueryComponent<Transform>()->SetRotation(Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
    Add<Rigidbody>(object).SetMass(1.0f);
    ConstantForce& force = Add<ConstantForce>(object);
    force.SetRelativeForce(Vector3f(0.0f, 0.0f, 1.0f));
    m_Kit->ClearCalls();
    force.FixedUpdate();
    const std::vector<std::string> calls = ForceCalls(*m_Kit);
    ASSERT_EQ(1u, calls.size());
    float x = 0.0f, y = 0.0f, z = 0.0f;
    ASSERT_EQ(3, std::sscanf(calls[0].c_str(), "AddForce actor#1 (%f %f %f)", &x, &y, &z)) << calls[0];
    EXPECT_NEAR(1.0f, x, 1e-6f);
    EXPECT_NEAR(0.0f, y, 1e-6f);
    EXPECT_NEAR(0.0f, z, 1e-6f);
}
}
