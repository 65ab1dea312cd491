// The constant force and the effectors in a stepped world: what each adds to the bodies that touch
// it, the contacts an effector records, the collider mask, the platform's one-way and side rules,
// the stored ranges and the older stored layouts. Expected values are worked by hand from the
// fixed step h = 0.02 and unit masses (v += h F / m per step).

#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();
}

class Effector2DTest : public Physics2DTest
{
protected:
    // A dynamic body without gravity and drag, with a circle of the radius.
    Rigidbody2D& NewBall(const char* name, const Vector3f& position, float radius = 0.5f, int layer = 0)
    {
        Tolva::GameObject& object = NewGameObject(name, position);
        object.SetLayer(layer);
        Rigidbody2D& body = Add<Rigidbody2D>(object);
        body.SetGravityScale(0.0f);
        body.SetAngularDrag(0.0f);
        Add<CircleCollider2D>(object).SetRadius(radius);
        return body;
    }
    // An effector of kind T on a static game object, acting through a collider of kind C.
    template<class T, class C>
    T& NewEffector(const char* name, C*& collider, bool trigger, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Tolva::GameObject& object = NewGameObject(name, position);
        collider = &Add<C>(object);
        collider->SetIsTrigger(trigger);
        collider->SetUsedByEffector(true);
        return Add<T>(object);
    }
    template<class T>
    T& NewBoxEffector(const char* name, const Vector2f& size, bool trigger, const Vector3f& position = Vector3f(0, 0, 0))
    {
        BoxCollider2D* box;
        T& effector = NewEffector<T>(name, box, trigger, position);
        box->SetSize(size);
        return effector;
    }
    static Vector2f Velocity(const Rigidbody2D& body)   { return body.GetVelocity(); }
    // The first contact of the body's Box2D body.
    static b2Contact* FirstContact(const Rigidbody2D& body)
    {
        const b2ContactEdge* edge = body.GetBody()->GetContactList();
        return edge != nullptr ? edge->contact : nullptr;
    }
};

// Torque 90 degrees is pi/2 in single precision, 1.5707964, each step: a unit box of mass 1 turns
// about its centre with I = 1/6, so one step adds h T / I = 0.02 x 1.5707964 x 6 = 0.18849557
// radians per second.
TEST_F(Effector2DTest, ConstantTorqueAddsItsRadiansEveryStep)
{
    Tolva::GameObject& object = NewGameObject("Spinner");
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    body.SetGravityScale(0.0f);
    body.SetAngularDrag(0.0f);
    Add<BoxCollider2D>(object);
    ConstantForce2D& force = Add<ConstantForce2D>(object);
    force.SetTorque(90.0f);
    for (int step = 1; step <= 3; ++step)
    {
        GetFixedBehaviourManager().Update();
        Step(1);
        EXPECT_NEAR(0.18849557f * float(step), body.GetBody()->GetAngularVelocity(), 1e-5f) << step;
    }
}

// Force (1, 0) and relative force (0, 2) on a body turned by 90 degrees: the relative one acts
// along -x in the world, so the sum is (-1, 0) and a step adds (-0.02, 0).
TEST_F(Effector2DTest, ConstantForcesActInTheWorldAndTheBodysFrame)
{
    Tolva::GameObject& object = NewGameObject("Pushed");
    object.QueryComponent<Transform>()->SetRotation(Quaternionf(0.0f, 0.0f, std::sin(0.7853982f), std::cos(0.7853982f)));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    body.SetGravityScale(0.0f);
    ConstantForce2D& force = Add<ConstantForce2D>(object);
    force.SetForce(Vector2f(1.0f, 0.0f));
    force.SetRelativeForce(Vector2f(0.0f, 2.0f));
    GetFixedBehaviourManager().Update();
    Step(1);
    EXPECT_NEAR(-0.02f, Velocity(body).x, 1e-6f);
    EXPECT_NEAR(0.0f, Velocity(body).y, 1e-6f);
}

TEST_F(Effector2DTest, ConstantForceActsOnlyWhileEnabledAndActive)
{
    Tolva::GameObject& object = NewGameObject("Pushed");
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    body.SetGravityScale(0.0f);
    ConstantForce2D& force = Add<ConstantForce2D>(object);
    force.SetForce(Vector2f(1.0f, 0.0f));
    EXPECT_TRUE(force.IsInFixedUpdateList());
    force.SetEnabled(false);
    EXPECT_FALSE(force.IsInFixedUpdateList());
    GetFixedBehaviourManager().Update();
    Step(1);
    EXPECT_EQ(0.0f, Velocity(body).x);
    force.SetEnabled(true);
    GetFixedBehaviourManager().Update();
    Step(1);
    EXPECT_NEAR(0.02f, Velocity(body).x, 1e-6f);
    object.Deactivate(Tolva::kNormalDeactivate);
    EXPECT_FALSE(force.IsInFixedUpdateList());
}

TEST_F(Effector2DTest, ConstantForceCheckReplacesNonFiniteValues)
{
    struct Case { Vector2f force, relative; float torque; Vector2f expectedForce, expectedRelative; float expectedTorque; };
    const Case cases[] = {
        {Vector2f(1, kNaN), Vector2f(2, 3), 4, Vector2f(0, 0), Vector2f(2, 3), 4},
        {Vector2f(1, 2), Vector2f(kInfinity, 3), kNaN, Vector2f(1, 2), Vector2f(0, 0), 0},
        {Vector2f(-kInfinity, 0), Vector2f(0, 0), kInfinity, Vector2f(0, 0), Vector2f(0, 0), 0},
    };
    Tolva::GameObject& object = NewGameObject("Checked");
    ConstantForce2D& force = Add<ConstantForce2D>(object);
    for (const Case& c : cases)
    {
        force.SetForce(c.force);
        force.SetRelativeForce(c.relative);
        force.SetTorque(c.torque);
        force.CheckConsistency();
        EXPECT_EQ(c.expectedForce.x, force.GetForce().x);
        EXPECT_EQ(c.expectedForce.y, force.GetForce().y);
        EXPECT_EQ(c.expectedRelative.x, force.GetRelativeForce().x);
        EXPECT_EQ(c.expectedRelative.y, force.GetRelativeForce().y);
        EXPECT_EQ(c.expectedTorque, force.GetTorque());
    }
}

// A ball on layer 8 inside a static trigger area: whether the pair touches, by the effector's mask.
TEST_F(Effector2DTest, ColliderMaskDecidesWhatTheEffectorsCollidersTouch)
{
    struct Case { bool useMask; uint32_t mask; size_t contacts; };
    const Case cases[] = {
        {true, 0xFFFFFFFFu, 1}, {true, 0u, 0}, {true, 1u << 8, 1}, {true, 1u << 9, 0}, {false, 0u, 1},
    };
    for (const Case& c : cases)
    {
        AreaEffector2D& area = NewBoxEffector<AreaEffector2D>("Area", Vector2f(10, 10), true);
        area.SetUseColliderMask(c.useMask);
        area.SetColliderMask(c.mask);
        Rigidbody2D& ball = NewBall("Ball", Vector3f(0, 0, 0), 0.5f, 8);
        Step(1);
        EXPECT_EQ(c.contacts, area.GetContacts().size()) << c.useMask << " " << c.mask;
        DestroyObjectHighLevel(&area.GetGameObject(), true);
        DestroyObjectHighLevel(&ball.GetGameObject(), true);
    }
}

// Through the mask the effector's colliders never touch a static body, whatever its layer.
TEST_F(Effector2DTest, ColliderMaskNeverLetsStaticBodiesTouch)
{
    for (bool useMask : {true, false})
    {
        Tolva::GameObject& object = NewGameObject("Carrier");
        Rigidbody2D& body = Add<Rigidbody2D>(object);
        body.SetGravityScale(0.0f);
        BoxCollider2D& box = Add<BoxCollider2D>(object);
        box.SetIsTrigger(true);
        box.SetUsedByEffector(true);
        AreaEffector2D& area = Add<AreaEffector2D>(object);
        area.SetUseColliderMask(useMask);
        Tolva::GameObject& wall = NewGameObject("Wall");
        Add<BoxCollider2D>(wall);
        Step(1);
        EXPECT_EQ(useMask ? 0u : 1u, area.GetContacts().size()) << useMask;
        DestroyObjectHighLevel(&object, true);
        DestroyObjectHighLevel(&wall, true);
    }
}

// A mask changed through the setter filters the existing contacts again in the next step: one that
// no longer passes ends and leaves the list. One that passes again is found as a new pair at the
// end of the next step and begins in the step after.
TEST_F(Effector2DTest, ChangedMaskEndsContactsThatNoLongerPass)
{
    AreaEffector2D& area = NewBoxEffector<AreaEffector2D>("Area", Vector2f(10, 10), true);
    area.SetForceMagnitude(0.0f);
    NewBall("Ball", Vector3f(0, 0, 0), 0.5f, 8);
    Step(1);
    ASSERT_EQ(1u, area.GetContacts().size());
    area.SetColliderMask(1u << 9);
    Step(1);
    EXPECT_EQ(0u, area.GetContacts().size());
    area.SetColliderMask(1u << 8);
    Step(1);
    EXPECT_EQ(0u, area.GetContacts().size());
    Step(1);
    EXPECT_EQ(1u, area.GetContacts().size());
}

// Two effectors meeting through their colliders each record the contact from their own side.
TEST_F(Effector2DTest, ContactsAreRecordedFromBothSides)
{
    AreaEffector2D* effectors[2];
    for (int i = 0; i < 2; ++i)
    {
        Tolva::GameObject& object = NewGameObject(i == 0 ? "First" : "Second", Vector3f(0.5f * float(i), 0, 0));
        Add<Rigidbody2D>(object).SetGravityScale(0.0f);
        CircleCollider2D& circle = Add<CircleCollider2D>(object);
        circle.SetIsTrigger(true);
        circle.SetUsedByEffector(true);
        effectors[i] = &Add<AreaEffector2D>(object);
        effectors[i]->SetForceMagnitude(0.0f);
    }
    Step(1);
    ASSERT_EQ(1u, effectors[0]->GetContacts().size());
    ASSERT_EQ(1u, effectors[1]->GetContacts().size());
    const EffectorContact& first = effectors[0]->GetContacts()[0];
    const EffectorContact& second = effectors[1]->GetContacts()[0];
    EXPECT_EQ(first.contact, second.contact);
    EXPECT_NE(first.ownSideIsA, second.ownSideIsA);
    EXPECT_EQ(first.ownCollider, second.otherCollider);
    EXPECT_EQ(first.otherBody, second.ownBody);
}

// Defaults push (10, 0): a unit mass gains 0.2 along x a step, from the step after the contact began.
// Turned by 90 degrees the push follows the transform, unless the angle is global.
TEST_F(Effector2DTest, AreaEffectorPushesAlongItsAngle)
{
    struct Case { float turn; bool global; Vector2f velocity; };
    const Case cases[] = {
        {0.0f, false, Vector2f(0.2f, 0.0f)}, {90.0f, false, Vector2f(0.0f, 0.2f)}, {90.0f, true, Vector2f(0.2f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        AreaEffector2D& area = NewBoxEffector<AreaEffector2D>("Area", Vector2f(10, 10), true);
        const float half = c.turn * 0.5f * 0.0174532924f;
        area.GetGameObject().QueryComponent<Transform>()->SetRotation(Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)));
        area.SetUseGlobalAngle(c.global);
        Rigidbody2D& ball = NewBall("Ball", Vector3f(0, 0, 0));
        Step(1);
        EXPECT_EQ(0.0f, Velocity(ball).x);
        Step(1);
        EXPECT_NEAR(c.velocity.x, Velocity(ball).x, 1e-6f) << c.turn << " " << c.global;
        EXPECT_NEAR(c.velocity.y, Velocity(ball).y, 1e-6f) << c.turn << " " << c.global;
        DestroyObjectHighLevel(&area.GetGameObject(), true);
        DestroyObjectHighLevel(&ball.GetGameObject(), true);
    }
}

// A body whose circles lie at (0, 0) and (0, 1.5) has its centre of mass at (0, 0.75); the area
// (10, 3) centred at (0, 3) holds only the upper circle. Aimed at the collider, the push (10, 0)
// acts at that circle's centre, 0.75 above the centre of mass, and turns the body clockwise;
// aimed at the body it acts at the centre of mass and turns nothing.
TEST_F(Effector2DTest, AreaForceOnTheColliderTurnsAnOffCentreBody)
{
    for (int target : {AreaEffector2D::kTargetBody, AreaEffector2D::kTargetCollider})
    {
        AreaEffector2D& area = NewBoxEffector<AreaEffector2D>("Area", Vector2f(10, 3), true, Vector3f(0, 3, 0));
        area.SetForceTarget(target);
        Rigidbody2D& body = NewBall("Pair", Vector3f(0, 0, 0));
        CircleCollider2D& upper = Add<CircleCollider2D>(body.GetGameObject());
        upper.SetOffset(Vector2f(0.0f, 1.5f));
        EXPECT_NEAR(0.75f, body.GetWorldCenterOfMass().y, 1e-5f);
        Step(2);
        ASSERT_EQ(1u, area.GetContacts().size());
        const float spin = body.GetBody()->GetAngularVelocity();
        if (target == AreaEffector2D::kTargetBody)
            EXPECT_NEAR(0.0f, spin, 1e-6f);
        else
            EXPECT_LT(spin, -1e-3f);
        DestroyObjectHighLevel(&area.GetGameObject(), true);
        DestroyObjectHighLevel(&body.GetGameObject(), true);
    }
}

// Drag 1 at a step of 0.02 multiplies the velocity by 1 / 1.02 each step.
TEST_F(Effector2DTest, AreaDragDividesTheVelocityEachStep)
{
    AreaEffector2D& area = NewBoxEffector<AreaEffector2D>("Area", Vector2f(10, 10), true);
    area.SetForceMagnitude(0.0f);
    area.SetDrag(1.0f);
    area.SetAngularDrag(1.0f);
    Rigidbody2D& ball = NewBall("Ball", Vector3f(0, 0, 0));
    ball.SetVelocity(Vector2f(0.01f, 0.0f));
    ball.SetAngularVelocity(1.0f);
    Step(1);
    float expected = 0.01f;
    float expectedSpin = 1.0f * 0.0174532924f;
    for (int step = 0; step < 3; ++step)
    {
        Step(1);
        expected /= 1.02f;
        expectedSpin /= 1.02f;
        EXPECT_NEAR(expected, Velocity(ball).x, 1e-7f) << step;
        EXPECT_NEAR(expectedSpin, ball.GetBody()->GetAngularVelocity(), 1e-6f) << step;
    }
}

// A disabled effector keeps recording; enabled again it acts on the contacts it recorded.
TEST_F(Effector2DTest, DisabledEffectorRecordsAndResumes)
{
    AreaEffector2D& area = NewBoxEffector<AreaEffector2D>("Area", Vector2f(10, 10), true);
    area.SetEnabled(false);
    Rigidbody2D& ball = NewBall("Ball", Vector3f(0, 0, 0));
    Step(2);
    EXPECT_EQ(1u, area.GetContacts().size());
    EXPECT_EQ(0.0f, Velocity(ball).x);
    area.SetEnabled(true);
    Step(1);
    EXPECT_NEAR(0.2f, Velocity(ball).x, 1e-6f);
}

// Point effector at the origin (static: it measures from its collider's transform), a unit mass at
// (x, 0); one step adds h F along x: -0.02 |F| toward the source.
TEST_F(Effector2DTest, PointEffectorForceFallsOffWithDistance)
{
    struct Case { int mode; float scale; float x; float force; };
    const Case cases[] = {
        {0, 1.0f, 4.0f, 10.0f}, {2, 1.0f, 4.0f, 0.625f}, {1, 0.5f, 6.0f, 10.0f / 3.0f}, {2, 1.0f, 0.5f, 10.0f},
    };
    for (const Case& c : cases)
    {
        CircleCollider2D* circle;
        PointEffector2D& point = NewEffector<PointEffector2D>("Point", circle, true);
        circle->SetRadius(10.0f);
        point.SetForceMode(c.mode);
        point.SetDistanceScale(c.scale);
        Rigidbody2D& ball = NewBall("Ball", Vector3f(c.x, 0, 0), 0.25f);
        Step(2);
        EXPECT_NEAR(-0.02f * c.force, Velocity(ball).x, 1e-6f) << c.mode << " " << c.x;
        DestroyObjectHighLevel(&point.GetGameObject(), true);
        DestroyObjectHighLevel(&ball.GetGameObject(), true);
    }
}

// A unit circle whose centre lies on the surface: half under, area pi/2 = 1.5707964, centroid
// 4 / (3 pi) = 0.42441317 below the centre; all under: pi; above: nothing.
TEST_F(Effector2DTest, SubmergedAreaOfACircle)
{
    Rigidbody2D& ball = NewBall("Ball", Vector3f(0, 0, 0), 1.0f);
    const b2Fixture& fixture = *ball.GetBody()->GetFixtureList();
    struct Case { float surface; float area; float centroidY; };
    const Case cases[] = {{0.0f, 1.5707964f, -0.42441317f}, {5.0f, 3.1415927f, 0.0f}, {-5.0f, 0.0f, 7.0f}};
    for (const Case& c : cases)
    {
        b2Vec2 centroid(0.0f, 7.0f);
        EXPECT_NEAR(c.area, BuoyancyEffector2D::ComputeCircleSubmergedArea(ball.GetBody()->GetTransform(), fixture, c.surface, centroid), 1e-6f);
        EXPECT_NEAR(c.centroidY, centroid.y, 1e-6f) << c.surface;
    }
}

// A 2 x 2 box centred on the origin: below a surface at 0 half its area, 2, centred at (0, -0.5);
// below 5 all of it; below -5 nothing.
TEST_F(Effector2DTest, SubmergedAreaOfABox)
{
    Tolva::GameObject& object = NewGameObject("Box");
    Add<Rigidbody2D>(object);
    BoxCollider2D& box = Add<BoxCollider2D>(object);
    box.SetSize(Vector2f(2, 2));
    const b2Fixture& fixture = *box.GetBody()->GetFixtureList();
    const b2MassData& unit = *box.GetShapeMassData(&fixture);
    EXPECT_NEAR(4.0f, unit.mass, 1e-5f);
    struct Case { float surface; float area; float centroidY; };
    const Case cases[] = {{0.0f, 2.0f, -0.5f}, {5.0f, 4.0f, 0.0f}, {-5.0f, 0.0f, 7.0f}};
    for (const Case& c : cases)
    {
        b2Vec2 centroid(0.0f, 7.0f);
        EXPECT_NEAR(c.area, BuoyancyEffector2D::ComputePolygonSubmergedArea(box.GetBody()->GetTransform(), fixture, unit, c.surface, centroid), 1e-5f);
        EXPECT_NEAR(c.centroidY, centroid.y, 1e-5f) << c.surface;
        if (c.area != 0.0f)
        {
            EXPECT_NEAR(0.0f, centroid.x, 1e-5f) << c.surface;
        }
    }
}

// The half-submerged unit circle of mass 1 under gravity (0, -9.81) and density 2 is lifted by
// (0, 30.819027); without drags one step gives v.y = 0.02 (30.819027 - 9.81) = 0.42018054.
TEST_F(Effector2DTest, BuoyancyLiftsByTheDisplacedArea)
{
    BuoyancyEffector2D& fluid = NewBoxEffector<BuoyancyEffector2D>("Fluid", Vector2f(20, 20), true);
    fluid.SetLinearDrag(0.0f);
    fluid.SetAngularDrag(0.0f);
    Rigidbody2D& ball = NewBall("Ball", Vector3f(0, 0, 0), 1.0f);
    ball.SetGravityScale(1.0f);
    Step(1);
    ball.SetPosition(Vector2f(0.0f, 0.0f));
    ball.SetVelocity(Vector2f(0.0f, 0.0f));
    Step(1);
    EXPECT_NEAR(0.42018054f, Velocity(ball).y, 1e-5f);
    EXPECT_NEAR(0.0f, Velocity(ball).x, 1e-6f);
}

// Density 0 leaves the flow and the drag, on the half-submerged unit circle of mass 1 (A = pi/2)
// without gravity: a flow of 3 at 90 degrees pushes (0, 3 A), one step adds 0.02 x 4.712389 =
// 0.09424778 to v.y, also with the fluid turned (the flow never turns with the transform); a
// linear drag of 5 on v (1, 0) takes 0.02 x 5 A = 0.15707964; a drag of 1000 is held to
// mass / step = 50, which takes all of v.
TEST_F(Effector2DTest, BuoyancyFlowAndDragActWithoutDensity)
{
    struct Case { float turn, flowMagnitude, linearDrag; Vector2f start, after; };
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f, Vector2f(0, 0), Vector2f(0.0f, 0.09424778f)},
        {90.0f, 3.0f, 0.0f, Vector2f(0, 0), Vector2f(0.0f, 0.09424778f)},
        {0.0f, 0.0f, 5.0f, Vector2f(1, 0), Vector2f(0.84292036f, 0.0f)},
        {0.0f, 0.0f, 1000.0f, Vector2f(1, 0), Vector2f(0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        BuoyancyEffector2D& fluid = NewBoxEffector<BuoyancyEffector2D>("Fluid", Vector2f(20, 20), true);
        const float half = c.turn * 0.5f * 0.0174532924f;
        fluid.GetGameObject().QueryComponent<Transform>()->SetRotation(Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)));
        fluid.SetDensity(0.0f);
        fluid.SetFlowAngle(90.0f);
        fluid.SetFlowMagnitude(c.flowMagnitude);
        fluid.SetLinearDrag(c.linearDrag);
        fluid.SetAngularDrag(0.0f);
        Rigidbody2D& ball = NewBall("Ball", Vector3f(0, 0, 0), 1.0f);
        Step(1);
        ASSERT_EQ(1u, fluid.GetContacts().size());
        ball.SetPosition(Vector2f(0.0f, 0.0f));
        ball.SetVelocity(c.start);
        Step(1);
        EXPECT_NEAR(c.after.x, Velocity(ball).x, 1e-5f) << c.turn << " " << c.flowMagnitude << " " << c.linearDrag;
        EXPECT_NEAR(c.after.y, Velocity(ball).y, 1e-5f) << c.turn << " " << c.flowMagnitude << " " << c.linearDrag;
        DestroyObjectHighLevel(&fluid.GetGameObject(), true);
        DestroyObjectHighLevel(&ball.GetGameObject(), true);
    }
}

// A unit circle of mass 1 off its body's origin by 2 (I = 0.5 about its centre, 4.5 about the
// origin), fully under and spinning at pi/2: an angular drag of 1000000 is held to the inertia
// about the centre over the step, which takes all of the spin in one step and never turns it
// the other way.
TEST_F(Effector2DTest, BuoyancyAngularDragStopsTheSpinAtMost)
{
    BuoyancyEffector2D& fluid = NewBoxEffector<BuoyancyEffector2D>("Fluid", Vector2f(20, 20), true);
    fluid.SetSurfaceLevel(5.0f);
    fluid.SetDensity(0.0f);
    fluid.SetLinearDrag(0.0f);
    fluid.SetAngularDrag(1000000.0f);
    Rigidbody2D& ball = NewBall("Ball", Vector3f(-2, 0, 0), 1.0f);
    ball.GetGameObject().QueryComponent<CircleCollider2D>()->SetOffset(Vector2f(2.0f, 0.0f));
    Step(1);
    ASSERT_EQ(1u, fluid.GetContacts().size());
    ASSERT_NEAR(0.5f, ball.GetBody()->GetInertia() - 4.0f, 1e-5f);
    ball.GetBody()->SetAngularVelocity(1.5707964f);
    Step(1);
    EXPECT_NEAR(0.0f, ball.GetBody()->GetAngularVelocity(), 1e-5f);
}

// The density setter wakes the bodies in the fluid; the surface level's does not.
TEST_F(Effector2DTest, DensitySetterWakesTheBodiesInTheFluid)
{
    BuoyancyEffector2D& fluid = NewBoxEffector<BuoyancyEffector2D>("Fluid", Vector2f(20, 20), true);
    Rigidbody2D& ball = NewBall("Ball", Vector3f(0, 0, 0), 1.0f);
    Step(1);
    ASSERT_EQ(1u, fluid.GetContacts().size());
    ball.SetSleeping(true);
    fluid.SetSurfaceLevel(1.0f);
    EXPECT_TRUE(ball.IsSleeping());
    fluid.SetDensity(3.0f);
    EXPECT_FALSE(ball.IsSleeping());
}

// A surface level of 1 on an effector scaled by 2 along y puts the surface 2 above the effector:
// a unit circle centred at y 2 is half under, a circle centred at 3.5 is not touched.
TEST_F(Effector2DTest, BuoyancySurfaceFollowsTheScale)
{
    BuoyancyEffector2D& fluid = NewBoxEffector<BuoyancyEffector2D>("Fluid", Vector2f(20, 10), true);
    fluid.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 2, 1));
    fluid.SetSurfaceLevel(1.0f);
    fluid.SetLinearDrag(0.0f);
    fluid.SetAngularDrag(0.0f);
    Rigidbody2D& half = NewBall("Half", Vector3f(0, 2, 0), 1.0f);
    Rigidbody2D& above = NewBall("Above", Vector3f(5, 3.5f, 0), 1.0f);
    Step(2);
    // Gravity scale 0: only the buoyancy of the half-submerged circle, 0 (density 2) x ... x 0.
    EXPECT_EQ(0.0f, Velocity(half).y);
    half.SetGravityScale(1.0f);
    above.SetGravityScale(1.0f);
    half.SetPosition(Vector2f(0.0f, 2.0f));
    half.SetVelocity(Vector2f(0.0f, 0.0f));
    above.SetVelocity(Vector2f(0.0f, 0.0f));
    Step(1);
    EXPECT_NEAR(0.42018054f, Velocity(half).y, 1e-5f);
    EXPECT_NEAR(-0.1962f, Velocity(above).y, 1e-6f);
}

// A crate on a belt (friction off, so only the belt drives it) gains 0.1 of the missing speed per
// step: v' = v + 0.1 (1 - v), from the step after the contact began.
TEST_F(Effector2DTest, SurfaceEffectorMakesUpATenthOfTheMissingSpeed)
{
    SurfaceEffector2D& belt = NewBoxEffector<SurfaceEffector2D>("Belt", Vector2f(10, 1), false);
    belt.SetUseFriction(false);
    Tolva::GameObject& crate = NewGameObject("Crate", Vector3f(0, 1, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(crate);
    Add<BoxCollider2D>(crate);
    Step(1);
    float expected = 0.0f;
    for (int step = 0; step < 5; ++step)
    {
        Step(1);
        expected += 0.1f * (1.0f - expected);
        EXPECT_NEAR(expected, Velocity(body).x, 1e-5f) << step;
    }
}

// One push on a unit crate (mass 1, I = 1/6) touching a frictionless belt of speed 1 without
// gravity: impulse k (t s - v t) with k = the force scale, t = (1, 0) on top and (-1, 0) below
// (the normal points from the belt into the crate). At the centre of mass it turns nothing; at
// the contact point, 0.5 below the centre, it turns the crate counter-clockwise.
TEST_F(Effector2DTest, SurfaceEffectorPushesAlongItsTangent)
{
    struct Case { float y, scale, startX; bool contactForce; float afterX; };
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, false, 1.0f},  {1.0f, 0.0f, 0.0f, false, 0.0f},   {1.0f, 0.1f, 3.0f, false, 2.8f},
        {-1.0f, 0.1f, 0.0f, false, -0.1f}, {1.0f, 0.1f, 0.0f, true, 0.1f},
    };
    for (const Case& c : cases)
    {
        SurfaceEffector2D& belt = NewBoxEffector<SurfaceEffector2D>("Belt", Vector2f(10, 1), false);
        belt.SetUseFriction(false);
        belt.SetForceScale(c.scale);
        belt.SetUseContactForce(c.contactForce);
        Tolva::GameObject& crate = NewGameObject("Crate", Vector3f(0, c.y, 0));
        Rigidbody2D& body = Add<Rigidbody2D>(crate);
        body.SetGravityScale(0.0f);
        body.SetAngularDrag(0.0f);
        Add<BoxCollider2D>(crate);
        Step(1);
        ASSERT_EQ(1u, belt.GetContacts().size()) << c.y;
        body.SetVelocity(Vector2f(c.startX, 0.0f));
        Step(1);
        EXPECT_NEAR(c.afterX, Velocity(body).x, 1e-5f) << c.y << " " << c.scale << " " << c.startX;
        if (c.contactForce)
            EXPECT_GT(body.GetBody()->GetAngularVelocity(), 1e-3f);
        else
            EXPECT_NEAR(0.0f, body.GetBody()->GetAngularVelocity(), 1e-6f) << c.y << " " << c.scale;
        DestroyObjectHighLevel(&belt.GetGameObject(), true);
        DestroyObjectHighLevel(&crate, true);
    }
}

TEST_F(Effector2DTest, SurfaceFrictionSetterReachesCurrentContacts)
{
    SurfaceEffector2D& belt = NewBoxEffector<SurfaceEffector2D>("Belt", Vector2f(10, 1), false);
    Tolva::GameObject& crate = NewGameObject("Crate", Vector3f(0, 1, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(crate);
    Add<BoxCollider2D>(crate).SetMaterial(PPtr<PhysicsMaterial2D>(&NewMaterial(0.9f, 0.5f)));
    Step(1);
    b2Contact* contact = FirstContact(body);
    ASSERT_NE(nullptr, contact);
    // sqrt(0.4 x 0.9) = 0.6 and the larger bounciness, 0.5.
    EXPECT_NEAR(0.6f, contact->GetFriction(), 1e-6f);
    belt.SetUseFriction(false);
    belt.SetUseBounce(false);
    EXPECT_EQ(0.0f, contact->GetFriction());
    EXPECT_EQ(0.0f, contact->GetRestitution());
    belt.SetUseFriction(true);
    belt.SetUseBounce(true);
    EXPECT_NEAR(0.6f, contact->GetFriction(), 1e-6f);
    EXPECT_EQ(0.5f, contact->GetRestitution());
}

// A ball moving at 5 toward a 4 x 0.5 platform at the origin for 60 steps (1.2 s, 6 units): from
// below it passes (ends above), from above it lands (ends on top, y 0.25 + 0.25 + skins).
TEST_F(Effector2DTest, PlatformArcsDecideWhichContactsStay)
{
    struct Case { bool oneWay; float arc; float fromY; bool passes; };
    const Case cases[] = {
        {true, 180.0f, -2.0f, true}, {true, 180.0f, 2.0f, false}, {true, 0.0f, 2.0f, true},
        {true, 360.0f, -2.0f, false}, {false, 180.0f, -2.0f, false},
    };
    for (const Case& c : cases)
    {
        PlatformEffector2D& platform = NewBoxEffector<PlatformEffector2D>("Platform", Vector2f(4, 0.5f), false);
        platform.SetUseOneWay(c.oneWay);
        platform.SetSurfaceArc(c.arc);
        Rigidbody2D& ball = NewBall("Ball", Vector3f(0, c.fromY, 0), 0.25f);
        ball.SetVelocity(Vector2f(0.0f, c.fromY < 0.0f ? 5.0f : -5.0f));
        Step(60);
        const float y = ball.GetPosition().y;
        const bool passed = c.fromY < 0.0f ? y > 1.0f : y < -1.0f;
        EXPECT_EQ(c.passes, passed) << c.oneWay << " " << c.arc << " " << c.fromY << " y " << y;
        DestroyObjectHighLevel(&platform.GetGameObject(), true);
        DestroyObjectHighLevel(&ball.GetGameObject(), true);
    }
}

// A ball (friction 0.4, bounciness 0.5) against the platform's right face or its top: the side
// rules give its contact friction and restitution; the top gets the usual mixing (0.4, 0.5).
TEST_F(Effector2DTest, PlatformSidesLoseFrictionAndBounce)
{
    struct Case { bool sideFriction, sideBounce; Vector3f at; Vector2f velocity; float friction, restitution; };
    const Case cases[] = {
        {false, false, Vector3f(2.24f, 0, 0), Vector2f(-1, 0), 0.0f, 0.0f},
        {true, false, Vector3f(2.24f, 0, 0), Vector2f(-1, 0), 0.4f, 0.0f},
        {false, true, Vector3f(2.24f, 0, 0), Vector2f(-1, 0), 0.0f, 0.5f},
        {false, false, Vector3f(0, 0.49f, 0), Vector2f(0, -1), 0.4f, 0.5f},
    };
    for (const Case& c : cases)
    {
        PlatformEffector2D& platform = NewBoxEffector<PlatformEffector2D>("Platform", Vector2f(4, 0.5f), false);
        platform.SetUseSideFriction(c.sideFriction);
        platform.SetUseSideBounce(c.sideBounce);
        Rigidbody2D& ball = NewBall("Ball", c.at, 0.25f);
        ball.GetGameObject().QueryComponent<CircleCollider2D>()->SetMaterial(PPtr<PhysicsMaterial2D>(&NewMaterial(0.4f, 0.5f)));
        ball.SetVelocity(c.velocity);
        Step(1);
        const b2Contact* contact = FirstContact(ball);
        ASSERT_NE(nullptr, contact);
        EXPECT_TRUE(contact->IsTouching());
        // An exactly sideways normal stays within the default arc of 180: cos 90 degrees in single
        // precision is -4.371139e-08, not above 0.
        EXPECT_TRUE(contact->IsEnabled());
        EXPECT_NEAR(c.friction, contact->GetFriction(), 1e-6f) << c.sideFriction << c.sideBounce << " " << c.at.x;
        EXPECT_NEAR(c.restitution, contact->GetRestitution(), 1e-6f) << c.sideFriction << c.sideBounce << " " << c.at.x;
        DestroyObjectHighLevel(&platform.GetGameObject(), true);
        DestroyObjectHighLevel(&ball.GetGameObject(), true);
    }
}

// A body of two circles, its rotation frozen, falling under gravity: its lower circle starts inside
// the 4 x 0.2 platform from below (that contact is disabled), its upper circle 0.05 above the top
// and reaches it some steps later. With grouping the upper circle passes too and the body falls
// through; without, it lands on the upper circle.
TEST_F(Effector2DTest, PlatformGroupingLetsTheWholeBodyPass)
{
    for (bool grouping : {false, true})
    {
        PlatformEffector2D& platform = NewBoxEffector<PlatformEffector2D>("Platform", Vector2f(4, 0.2f), false);
        platform.SetUseOneWayGrouping(grouping);
        Rigidbody2D& body = NewBall("Pair", Vector3f(0, 0, 0), 0.25f);
        body.GetGameObject().QueryComponent<CircleCollider2D>()->SetOffset(Vector2f(0.0f, -0.2f));
        CircleCollider2D& upper = Add<CircleCollider2D>(body.GetGameObject());
        upper.SetRadius(0.25f);
        upper.SetOffset(Vector2f(1.0f, 0.4f));
        body.SetFreezeRotation(true);
        body.SetGravityScale(1.0f);
        Step(60);
        const float y = body.GetPosition().y;
        if (grouping)
            EXPECT_LT(y, -0.5f);
        else
            EXPECT_GT(y, -0.2f);
        DestroyObjectHighLevel(&platform.GetGameObject(), true);
        DestroyObjectHighLevel(&body.GetGameObject(), true);
    }
}

// A platform turned by 180 degrees is one-way downwards: a ball from above passes.
TEST_F(Effector2DTest, TurnedPlatformIsOneWayDownwards)
{
    PlatformEffector2D& platform = NewBoxEffector<PlatformEffector2D>("Platform", Vector2f(4, 0.5f), false);
    platform.GetGameObject().QueryComponent<Transform>()->SetRotation(Quaternionf(0.0f, 0.0f, 1.0f, 0.0f));
    Rigidbody2D& ball = NewBall("Ball", Vector3f(0, 2, 0), 0.25f);
    ball.SetVelocity(Vector2f(0.0f, -5.0f));
    Step(60);
    EXPECT_LT(ball.GetPosition().y, -1.0f);
}

// The setters clamp silently; the 8-bit selections keep their low 8 bits until the next check.
TEST_F(Effector2DTest, SettersClampAndSelectionsWaitForTheCheck)
{
    Tolva::GameObject& object = NewGameObject("Effectors");
    PlatformEffector2D& platform = Add<PlatformEffector2D>(object);
    platform.SetSurfaceArc(400.0f);
    platform.SetSideArc(-5.0f);
    EXPECT_EQ(360.0f, platform.GetSurfaceArc());
    EXPECT_EQ(0.0f, platform.GetSideArc());
    platform.SetSurfaceArc(kNaN);
    EXPECT_EQ(0.0f, platform.GetSurfaceArc());

    PointEffector2D& point = Add<PointEffector2D>(NewGameObject("Point"));
    point.SetForceMode(7);
    point.SetForceSource(258);
    EXPECT_EQ(7, point.GetForceMode());
    EXPECT_EQ(2, point.GetForceSource());
    point.CheckConsistency();
    EXPECT_EQ(2, point.GetForceMode());
    EXPECT_EQ(0, point.GetForceSource());
    point.SetDistanceScale(0.0f);
    EXPECT_EQ(0.0001f, point.GetDistanceScale());

    AreaEffector2D& area = Add<AreaEffector2D>(NewGameObject("Area"));
    area.SetForceTarget(257);
    EXPECT_EQ(1, area.GetForceTarget());
    area.SetForceAngle(400.0f);
    EXPECT_EQ(359.9999f, area.GetForceAngle());
    area.SetDrag(-1.0f);
    EXPECT_EQ(0.0f, area.GetDrag());

    BuoyancyEffector2D& fluid = Add<BuoyancyEffector2D>(NewGameObject("Fluid"));
    fluid.SetDensity(-1.0f);
    EXPECT_EQ(0.0f, fluid.GetDensity());
    fluid.SetFlowMagnitude(2e6f);
    EXPECT_EQ(1000000.0f, fluid.GetFlowMagnitude());

    SurfaceEffector2D& belt = Add<SurfaceEffector2D>(NewGameObject("Belt"));
    belt.SetForceScale(2.0f);
    EXPECT_EQ(1.0f, belt.GetForceScale());
}

TEST_F(Effector2DTest, DesignedForAnswersFollowTheKind)
{
    struct Case { Effector2D* effector; bool trigger, tracks; };
    const Case cases[] = {
        {&Add<AreaEffector2D>(NewGameObject("Area")), true, true},
        {&Add<BuoyancyEffector2D>(NewGameObject("Fluid")), true, true},
        {&Add<PointEffector2D>(NewGameObject("Point")), true, true},
        {&Add<PlatformEffector2D>(NewGameObject("Platform")), false, false},
        {&Add<SurfaceEffector2D>(NewGameObject("Belt")), false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.trigger, c.effector->GetDesignedForTrigger()) << c.effector->GetClassNameA();
        EXPECT_EQ(!c.trigger, c.effector->GetDesignedForNonTrigger()) << c.effector->GetClassNameA();
        EXPECT_EQ(c.tracks, c.effector->TracksContacts()) << c.effector->GetClassNameA();
        EXPECT_TRUE(c.effector->GetRequiresCollider());
    }
}

// Older layouts: the area's angle was "m_ForceDirection" and always global before version 2; the
// platform's flags had shorter names.
TEST_F(Effector2DTest, OlderStoredLayoutsRead)
{
    AreaEffector2D::InitializeClass();
    PlatformEffector2D::InitializeClass();
    Tolva::GameObject& object = NewGameObject("Stored");
    AreaEffector2D& area = Add<AreaEffector2D>(object);
    {
        JSONRead reader("{\"a\":{\"serializedVersion\":1,\"m_ForceDirection\":45}}", kCopyTransfer, kMemDefault);
        reader.Transfer(area, "a");
    }
    EXPECT_EQ(45.0f, area.GetForceAngle());
    EXPECT_TRUE(area.GetUseGlobalAngle());
    {
        JSONRead reader("{\"a\":{\"serializedVersion\":2,\"m_UseGlobalAngle\":false}}", kCopyTransfer, kMemDefault);
        reader.Transfer(area, "a");
    }
    EXPECT_FALSE(area.GetUseGlobalAngle());

    PlatformEffector2D& platform = Add<PlatformEffector2D>(NewGameObject("Platform"));
    JSONRead reader("{\"p\":{\"m_OneWay\":false,\"m_SideFriction\":true,\"m_SideBounce\":true,\"m_SideAngleVariance\":30}}", kCopyTransfer,
                    kMemDefault);
    reader.Transfer(platform, "p");
    EXPECT_FALSE(platform.GetUseOneWay());
    EXPECT_TRUE(platform.GetUseSideFriction());
    EXPECT_TRUE(platform.GetUseSideBounce());
    EXPECT_EQ(30.0f, platform.GetSideArc());
}
