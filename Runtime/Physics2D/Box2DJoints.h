#pragma once

// What the joints need of Box2D that it no longer offers as such: the rope (a distance joint
// whose minimum is the linear slop), rigid and soft distance set-ups, frequency and damping ratio
// turned into stiffness and damping, the revolute joint's limit state, and the target joint made
// with a local anchor on its body.

#include <box2d/b2_distance_joint.h>
#include <box2d/b2_mouse_joint.h>

class b2Body;
class b2PrismaticJoint;
class b2RevoluteJoint;
class b2WeldJoint;
class b2WheelJoint;

namespace Box2DJoints
{
// The revolute joint's limit state as scripts see it.
enum LimitState
{
    kLimitInactive = 0,
    kLimitAtLower = 1,
    kLimitAtUpper = 2,
    kLimitEqual = 3,
};

// A rope keeps its anchors at most length apart: minimum the linear slop, maximum length, no spring.
void SetRope(b2DistanceJointDef& def, float length);
// A rigid distance: minimum = maximum = length, no spring.
void SetRigidDistance(b2DistanceJointDef& def, float length);
// A spring of rest length, frequency (Hz) and damping ratio between the two bodies, free of
// length limits; a frequency of 0 makes it a rigid distance.
void SetSpringDistance(b2DistanceJointDef& def, float length, float frequency, float dampingRatio, const b2Body* a, const b2Body* b);
// The live spring's length, frequency and damping ratio, as SetSpringDistance sets them.
void SetSpringDistance(b2DistanceJoint& joint, float length, float frequency, float dampingRatio);
// The live joint's length, keeping it a rope or a rigid distance.
void SetLength(b2DistanceJoint& joint, float length, bool rope);
bool IsRope(const b2DistanceJoint& joint);

// Box2D's stiffness and damping for a spring of frequency (Hz) and damping ratio between the two
// bodies; a frequency of 0 gives 0 and 0 (rigid).
void LinearSpring(float& stiffness, float& damping, float frequency, float dampingRatio, const b2Body* a, const b2Body* b);
void AngularSpring(float& stiffness, float& damping, float frequency, float dampingRatio, const b2Body* a, const b2Body* b);
// The live joint's spring: angular for a weld joint, linear for a target joint.
void SetSpring(b2WeldJoint& joint, float frequency, float dampingRatio);
void SetSpring(b2MouseJoint& joint, float frequency, float dampingRatio);
// A wheel's suspension: linear, between the wheel joint's bodies.
void SetSpring(b2WheelJoint& joint, float frequency, float dampingRatio);

// Inactive without an enabled limit; equal limits when lower and upper lie within twice the
// angular slop; at the lower (upper) limit when the joint angle is within the angular slop of
// it or beyond.
LimitState GetLimitState(const b2RevoluteJoint& joint);
// The same for the prismatic joint's translation, within the linear slop; limits that
// SetTranslationLimits widened count as equal.
LimitState GetLimitState(const b2PrismaticJoint& joint);
// The translation limits Box2D is given for [lower, upper]: Box2D's position solver drives a
// joint whose limits lie within twice the linear slop towards translation 0 rather than to the
// limit, so such limits are widened to twice the slop around their middle.
void SetTranslationLimits(float& lower, float& upper);

// Box2D's target joint takes the anchor on its body from the target it starts with: the
// definition starts at localAnchor's world point on body; the caller sets the real target on
// the joint once made.
void SetTargetJointAnchor(b2MouseJointDef& def, const b2Body& body, const b2Vec2& localAnchor);
}
