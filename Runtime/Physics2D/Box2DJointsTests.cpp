#include "Runtime/Physics2D/Box2DJoints.h"

#include <box2d/b2_body.h>
#include <box2d/b2_common.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
b2Body* MakeJointTestBody(b2World& world, b2BodyType type, float angle)
{
    b2BodyDef def;
    def.type = type;
    def.angle = angle;
    b2Body* body = world.CreateBody(&def);
    if (type == b2_dynamicBody)
    {
        // Box2D gives a body without fixtures no mass: 1, with the inertia of a unit disc.
        b2MassData mass;
        mass.mass = 1.0f;
        mass.center = b2Vec2(0.0f, 0.0f);
        mass.I = 0.5f;
        body->SetMassData(&mass);
    }
    return body;
}
}

// The limit state from the joint angle (B's angle minus A's, no reference angle): within the
// angular slop of a limit or beyond counts as at it; limits closer than twice the slop are equal.
TEST(Box2DJoints, LimitStateFollowsTheAngleAndTheLimits)
{
    struct Case
    {
        float angleB, lower, upper;
        bool enabled;
        Box2DJoints::LimitState expected;
    };
    const float slop = b2_angularSlop;
    const Case cases[] = {
        {0.0f, -1.0f, 1.0f, true, Box2DJoints::kLimitInactive},
        {-1.0f, -1.0f, 1.0f, true, Box2DJoints::kLimitAtLower},
        {-1.0f + 0.5f * slop, -1.0f, 1.0f, true, Box2DJoints::kLimitAtLower},
        {-1.0f + 2.0f * slop, -1.0f, 1.0f, true, Box2DJoints::kLimitInactive},
        {1.2f, -1.0f, 1.0f, true, Box2DJoints::kLimitAtUpper},
        {0.3f, 0.3f, 0.3f + slop, true, Box2DJoints::kLimitEqual},
        {-1.2f, -1.0f, 1.0f, false, Box2DJoints::kLimitInactive},
    };
    for (const Case& c : cases)
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        b2RevoluteJointDef def;
        def.bodyA = MakeJointTestBody(world, b2_staticBody, 0.0f);
        def.bodyB = MakeJointTestBody(world, b2_dynamicBody, c.angleB);
        def.enableLimit = c.enabled;
        def.lowerAngle = c.lower;
        def.upperAngle = c.upper;
        const b2RevoluteJoint& joint = *static_cast<b2RevoluteJoint*>(world.CreateJoint(&def));
        EXPECT_EQ(c.expected, Box2DJoints::GetLimitState(joint)) << "angle " << c.angleB << " limits " << c.lower << ", " << c.upper;
    }
}

// A rope of length 2 lets a weight come closer and holds it at 2; a rigid distance holds 2 both ways.
TEST(Box2DJoints, RopeOnlyStopsSeparation)
{
    for (const bool rope : {true, false})
    {
        b2World world(b2Vec2(0.0f, 0.0f));
        b2Body* ground = MakeJointTestBody(world, b2_staticBody, 0.0f);
        b2Body* weight = MakeJointTestBody(world, b2_dynamicBody, 0.0f);
        weight->SetTransform(b2Vec2(0.0f, -1.0f), 0.0f);
        b2DistanceJointDef def;
        def.bodyA = weight;
        def.bodyB = ground;
        if (rope)
            Box2DJoints::SetRope(def, 2.0f);
        else
            Box2DJoints::SetRigidDistance(def, 2.0f);
        b2DistanceJoint& joint = *static_cast<b2DistanceJoint*>(world.CreateJoint(&def));
        EXPECT_EQ(rope, Box2DJoints::IsRope(joint));
        // Moving up at 1 unit a second for a step of 0.02 the weight goes 0.02 closer, unless held.
        weight->SetLinearVelocity(b2Vec2(0.0f, 1.0f));
        world.Step(0.02f, 8, 3);
        const float separation = -weight->GetPosition().y;
        if (rope)
            EXPECT_NEAR(0.98f, separation, 1e-4f);
        else
            EXPECT_GT(separation, 1.0f);
        Box2DJoints::SetLength(joint, 3.0f, rope);
        EXPECT_FLOAT_EQ(3.0f, joint.GetMaxLength());
        EXPECT_FLOAT_EQ(rope ? b2_linearSlop : 3.0f, joint.GetMinLength());
        Box2DJoints::SetLength(joint, 1.5f, rope);
        EXPECT_FLOAT_EQ(1.5f, joint.GetMaxLength());
        EXPECT_FLOAT_EQ(rope ? b2_linearSlop : 1.5f, joint.GetMinLength());
    }
}

// Frequency 0 is rigid (no stiffness); otherwise Box2D's helper: k = m w^2, c = 2 m zeta w for
// the one dynamic body of mass 1 (w = 2 pi 5 = 31.4159).
TEST(Box2DJoints, SpringsFromFrequencyAndDampingRatio)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* ground = MakeJointTestBody(world, b2_staticBody, 0.0f);
    b2Body* weight = MakeJointTestBody(world, b2_dynamicBody, 0.0f);
    float stiffness = -1.0f, damping = -1.0f;
    Box2DJoints::LinearSpring(stiffness, damping, 0.0f, 1.0f, ground, weight);
    EXPECT_EQ(0.0f, stiffness);
    EXPECT_EQ(0.0f, damping);
    Box2DJoints::LinearSpring(stiffness, damping, 5.0f, 1.0f, ground, weight);
    EXPECT_NEAR(986.96f, stiffness, 0.01f);
    EXPECT_NEAR(62.832f, damping, 0.001f);
}
