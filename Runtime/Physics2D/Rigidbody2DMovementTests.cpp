// The rigid body's one-step moves, teleports and the poses the world writes between steps.

#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <cmath>

class Rigidbody2DMovementTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        GetPhysics2DWorld()->SetGravity(b2Vec2(0.0f, 0.0f));
    }
    Rigidbody2D& NewBody(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        return Add<Rigidbody2D>(NewGameObject(name, position));
    }
    static Vector3f PositionOf(const Rigidbody2D& body)
    {
        return body.GetGameObject().QueryComponent<Transform>()->GetPosition();
    }
};

// MovePosition at the fixed step 0.02 (no time manager: 0.02): during the step the velocity is
// (target - position) x 50 with no damping; afterwards the velocity and drag come back.
TEST_F(Rigidbody2DMovementTest, MovePositionCarriesTheBodyInOneStep)
{
    Rigidbody2D& body = NewBody("Mover");
    body.SetDrag(0.5f);
    body.SetVelocity(Vector2f(1.0f, 0.0f));
    body.MovePosition(Vector2f(1.0f, 0.5f));
    EXPECT_NEAR(50.0f, body.GetBody()->GetLinearVelocity().x, 1e-4f);
    EXPECT_NEAR(25.0f, body.GetBody()->GetLinearVelocity().y, 1e-4f);
    EXPECT_FLOAT_EQ(0.0f, body.GetBody()->GetLinearDamping());
    EXPECT_EQ(Vector2f(1.0f, 0.0f), body.GetVelocity()) << "scripts see the velocity from before the move";
    body.SetVelocity(Vector2f(0.0f, 2.0f));
    EXPECT_NEAR(50.0f, body.GetBody()->GetLinearVelocity().x, 1e-4f) << "a velocity set now waits for the move's end";
    Step(1);
    EXPECT_NEAR(1.0f, body.GetPosition().x, 1e-5f);
    EXPECT_NEAR(0.5f, body.GetPosition().y, 1e-5f);
    EXPECT_NEAR(1.0f, PositionOf(body).x, 1e-5f) << "the transform follows at the step's end";
    EXPECT_EQ(Vector2f(0.0f, 2.0f), body.GetVelocity());
    EXPECT_FLOAT_EQ(0.5f, body.GetBody()->GetLinearDamping());
}

// A gravity scale set while a move is pending reaches the body when the move ends, not at some
// later settings push.
TEST_F(Rigidbody2DMovementTest, GravityScaleSetDuringAMoveReachesTheBodyWhenItEnds)
{
    Rigidbody2D& body = NewBody("Mover");
    body.MovePosition(Vector2f(0.5f, 0.0f));
    body.SetGravityScale(0.25f);
    EXPECT_FLOAT_EQ(1.0f, body.GetBody()->GetGravityScale());
    Step(1);
    EXPECT_FLOAT_EQ(0.25f, body.GetBody()->GetGravityScale());
}

// MoveRotation (350) from 10 degrees turns by -20 degrees (the short way), at -20 x 50 degrees a
// second during the step; the angular velocity set meanwhile (90) is what remains.
TEST_F(Rigidbody2DMovementTest, MoveRotationTurnsTheShortWay)
{
    Rigidbody2D& body = NewBody("Turner");
    body.SetAngularDrag(0.0f);
    body.SetRotation(10.0f);
    body.MoveRotation(350.0f);
    EXPECT_NEAR(-1000.0f, body.GetBody()->GetAngularVelocity() * 57.29578f, 1e-2f);
    body.SetAngularVelocity(90.0f);
    EXPECT_NEAR(90.0f, body.GetAngularVelocity(), 1e-4f);
    Step(1);
    EXPECT_NEAR(-10.0f, body.GetRotation(), 1e-3f);
    EXPECT_NEAR(90.0f, body.GetAngularVelocity(), 1e-3f);
    EXPECT_FLOAT_EQ(0.0f, body.GetBody()->GetAngularDamping()) << "the stored angular drag comes back";
}

TEST_F(Rigidbody2DMovementTest, TeleportsClampAndEndPendingMoves)
{
    Rigidbody2D& body = NewBody("Teleported");
    body.MovePosition(Vector2f(1.0f, 0.0f));
    body.SetPosition(Vector2f(3000000.0f, -2.0f));
    EXPECT_FLOAT_EQ(1000000.0f, body.GetPosition().x);
    EXPECT_FLOAT_EQ(-2.0f, body.GetPosition().y);
    EXPECT_FLOAT_EQ(0.0f, body.GetBody()->GetLinearVelocity().x) << "the move ended with the velocity from before it";
    body.SetRotation(-5000000.0f);
    EXPECT_NEAR(-1000000.0f, body.GetRotation(), 0.1f);
}

// Interpolation and extrapolation of a body moving at (2, 0) from x 0: after two steps the step
// start is at 0.04 and the step end at 0.08. A frame at t of the step shows
// end x t + start x (1 - t); extrapolated, the end plus 2 x the time since the step.
TEST_F(Rigidbody2DMovementTest, FramesBetweenStepsShowInterpolatedAndExtrapolatedPoses)
{
    struct Case { int mode; float sinceStep; float x; };
    const Case cases[] = {
        {Rigidbody2D::kInterpolate, 0.0f, 0.04f},       // exactly at the step: its start
        {Rigidbody2D::kInterpolate, 0.005f, 0.05f},     // t 0.25: 0.08 x 0.25 + 0.04 x 0.75
        {Rigidbody2D::kInterpolate, 0.05f, 0.08f},      // t clamped to 1
        {Rigidbody2D::kExtrapolate, 0.01f, 0.10f},      // 0.08 + 2 x 0.01
        {Rigidbody2D::kNoInterpolation, 0.01f, 0.08f},  // the step's own pose
    };
    for (const Case& c : cases)
    {
        Rigidbody2D& body = NewBody("Drawn", Vector3f(0.0f, 0.0f, 5.0f));
        body.SetInterpolation(c.mode);
        body.SetVelocity(Vector2f(2.0f, 0.0f));
        Step(2);
        m_Manager->DynamicUpdate(1.0f + c.sinceStep, 1.0f, 0.02f);
        EXPECT_NEAR(c.x, PositionOf(body).x, 1e-5f) << c.mode << " " << c.sinceStep;
        EXPECT_FLOAT_EQ(5.0f, PositionOf(body).z) << "z stays the transform's";
        EXPECT_NEAR(0.08f, body.GetPosition().x, 1e-5f) << "the body itself is not moved";
        DestroyObjectHighLevel(&body.GetGameObject(), true);
    }
}

// An extrapolated body turning at 90 degrees a second (no drag) ends two steps at 3.6 degrees; a
// frame 0.01 s later shows it turned on by 0.9, at 4.5 degrees about z, while the body stays at
// 3.6. A body that does not turn is shown at its step's angle.
TEST_F(Rigidbody2DMovementTest, ExtrapolatedFramesTurnByTheAngularVelocity)
{
    struct Case { float degreesPerSecond; float drawn; };
    const Case cases[] = {{90.0f, 4.5f}, {-90.0f, -4.5f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        Rigidbody2D& body = NewBody("Spinner");
        body.SetGravityScale(0.0f);
        body.SetAngularDrag(0.0f);
        body.SetInterpolation(Rigidbody2D::kExtrapolate);
        body.SetAngularVelocity(c.degreesPerSecond);
        Step(2);
        m_Manager->DynamicUpdate(1.01f, 1.0f, 0.02f);
        const Quaternionf drawn = body.GetGameObject().QueryComponent<Transform>()->GetRotation();
        const float half = c.drawn * 0.0174532924f * 0.5f;
        EXPECT_NEAR(std::sin(half), drawn.z, 1e-5f) << c.degreesPerSecond;
        EXPECT_NEAR(std::cos(half), drawn.w, 1e-5f) << c.degreesPerSecond;
        EXPECT_NEAR(c.drawn * 0.8f, body.GetRotation(), 1e-3f) << "the body itself is not turned";
        DestroyObjectHighLevel(&body.GetGameObject(), true);
    }
}

// A teleported body is shown where it went until a step has ended; a sleeping one is not drawn.
TEST_F(Rigidbody2DMovementTest, TeleportedAndSleepingBodiesAreNotInterpolated)
{
    Rigidbody2D& body = NewBody("Drawn");
    body.SetInterpolation(Rigidbody2D::kInterpolate);
    body.SetVelocity(Vector2f(2.0f, 0.0f));
    Step(2);
    body.SetPosition(Vector2f(5.0f, 0.0f));
    m_Manager->DynamicUpdate(1.01f, 1.0f, 0.02f);
    EXPECT_NEAR(0.08f, PositionOf(body).x, 1e-5f) << "poses invalid: nothing is written";
    Step(2);
    m_Manager->DynamicUpdate(1.01f, 1.0f, 0.02f);
    EXPECT_NEAR(5.06f, PositionOf(body).x, 1e-4f) << "halfway from 5.04 to 5.08";
    body.SetSleeping(true);
    Step(1);
    body.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(-1.0f, 0.0f, 0.0f));
    m_Manager->DynamicUpdate(1.01f, 1.0f, 0.02f);
    EXPECT_NEAR(-1.0f, PositionOf(body).x, 1e-5f);
}

// Setting the transform of an interpolating body to the pose last written does not teleport it;
// another position does.
TEST_F(Rigidbody2DMovementTest, TransformAtTheWrittenPoseIsNoTeleport)
{
    Rigidbody2D& body = NewBody("Drawn");
    body.SetInterpolation(Rigidbody2D::kInterpolate);
    body.SetVelocity(Vector2f(2.0f, 0.0f));
    Step(2);
    m_Manager->DynamicUpdate(1.01f, 1.0f, 0.02f);
    Transform& transform = *body.GetGameObject().QueryComponent<Transform>();
    const Vector3f shown = transform.GetPosition();
    transform.SetPosition(Vector3f(shown.x + 0.00005f, shown.y, shown.z));
    EXPECT_NEAR(0.08f, body.GetPosition().x, 1e-5f);
    transform.SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_NEAR(3.0f, body.GetPosition().x, 1e-5f);
}

// A kinematic child body follows its dynamic parent as the world writes the parent; the world
// writes parents before children.
TEST_F(Rigidbody2DMovementTest, KinematicChildFollowsItsWrittenParent)
{
    Tolva::GameObject& parent = NewGameObject("Parent");
    Rigidbody2D& parentBody = Add<Rigidbody2D>(parent);
    Tolva::GameObject& child = NewGameObject("Child", Vector3f(1.0f, 0.0f, 0.0f));
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    Rigidbody2D& childBody = Add<Rigidbody2D>(child);
    childBody.SetIsKinematic(true);
    parentBody.SetVelocity(Vector2f(0.0f, 5.0f));
    Step(1);
    EXPECT_NEAR(0.1f, parentBody.GetPosition().y, 1e-5f);
    EXPECT_NEAR(0.1f, childBody.GetPosition().y, 1e-5f);
    EXPECT_NEAR(1.0f, childBody.GetPosition().x, 1e-5f);
}

TEST_F(Rigidbody2DMovementTest, NonFinitePoseIsResetToTheOrigin)
{
    Rigidbody2D& body = NewBody("Lost", Vector3f(2.0f, 2.0f, 0.0f));
    // The body's setters refuse such a value, so it goes to the Box2D body itself.
    body.GetBody()->SetLinearVelocity(b2Vec2(NAN, 0.0f));
    Step(1);
    EXPECT_EQ(Vector2f(0.0f, 0.0f), body.GetPosition());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), body.GetVelocity());
    EXPECT_FLOAT_EQ(0.0f, PositionOf(body).x);
}

// The fixed step's markers nest as one: effectors, movement state, simulation, transforms,
// callbacks; the frame's update opens the movement state inside its own.
TEST_F(Rigidbody2DMovementTest, MarkersNestInsideTheirUpdates)
{
    NewBody("Measured").SetInterpolation(Rigidbody2D::kInterpolate);
    Step(1);
    BeginFrame();
    Step(1);
    m_Manager->DynamicUpdate(1.01f, 1.0f, 0.02f);
    const char* const fixedOrder[] = {"Physics2D.FixedUpdate", "Physics2D.EffectorFixedUpdate", "Physics2D.MovementState",
                                      "Physics2D.Simulate", "Physics2D.UpdateTransforms", "Physics2D.Callbacks",
                                      "Physics2D.DynamicUpdate", "Physics2D.MovementState"};
    std::vector<std::string> seen;
    int fixedUpdate = -1, dynamicUpdate = -1;
    for (int i = 0; i < m_Recorder->GetUsedSampleCount(); ++i)
    {
        const ProfilerInformation* information = Sample(i).information;
        if (information == nullptr)
            continue;
        const std::string name = information->name;
        for (const char* wanted : fixedOrder)
            if (name == wanted)
            {
                seen.push_back(name);
                break;
            }
        if (name == "Physics2D.FixedUpdate")
            fixedUpdate = i;
        if (name == "Physics2D.DynamicUpdate")
            dynamicUpdate = i;
    }
    EXPECT_EQ(std::vector<std::string>(std::begin(fixedOrder), std::end(fixedOrder)), seen);
    ASSERT_GE(fixedUpdate, 0);
    ASSERT_GE(dynamicUpdate, 0);
    EXPECT_EQ(5u, Sample(fixedUpdate).childCount) << "the five passes of the step, each directly inside";
    EXPECT_EQ(1u, Sample(dynamicUpdate).childCount);
}
