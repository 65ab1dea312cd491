/*
 * Turns rope, rigid and spring settings into the lengths, stiffness and damping of Box2D joints,
 * and reads limit states back from live joints. The overloads taking a definition fill it before
 * the joint is made; those taking a joint change it through its setters, where the order of the
 * calls matters. Spring values come from LinearSpring or AngularSpring, so a frequency of 0 or
 * below ends as zero stiffness and damping. Nothing is remembered between calls.
 */
#include "Runtime/Physics2D/Box2DJoints.h"

#include <box2d/b2_body.h>
#include <box2d/b2_common.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_weld_joint.h>
#include <box2d/b2_wheel_joint.h>

#include <cmath>

namespace
{
// Box2D works the values out from the masses or inertias of the joint's two bodies, so they fit
// the bodies as they are at the call and don't follow a later change of mass.
template<class Joint, class Spring>
void SetJointSpring(Joint& joint, float frequency, float dampingRatio, Spring spring)
{
    float stiffness, damping;
    spring(stiffness, damping, frequency, dampingRatio, joint.GetBodyA(), joint.GetBodyB());
    joint.SetStiffness(stiffness);
    joint.SetDamping(damping);
}

Box2DJoints::LimitState LimitStateOf(bool enabled, float lower, float upper, float value, float slop)
{
    if (!enabled)
        return Box2DJoints::kLimitInactive;
    // Tested before the two sides: between limits this close a value can lie within the slop of
    // both, and the lower test would claim it.
    if (std::fabs(upper - lower) < 2.0f * slop)
        return Box2DJoints::kLimitEqual;
    if (value <= lower + slop)
        return Box2DJoints::kLimitAtLower;
    if (value >= upper - slop)
        return Box2DJoints::kLimitAtUpper;
    return Box2DJoints::kLimitInactive;
}
}

namespace Box2DJoints
{
void SetRope(b2DistanceJointDef& def, float length)
{
    def.length = length;
    def.minLength = b2_linearSlop;
    def.maxLength = length;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
}

void SetRigidDistance(b2DistanceJointDef& def, float length)
{
    def.length = length;
    def.minLength = length;
    def.maxLength = length;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
}

void SetSpringDistance(b2DistanceJointDef& def, float length, float frequency, float dampingRatio, const b2Body* a, const b2Body* b)
{
    if (frequency <= 0.0f)
    {
        SetRigidDistance(def, length);
        return;
    }
    def.length = length;
    def.minLength = 0.0f;
    def.maxLength = b2_maxFloat;
    LinearSpring(def.stiffness, def.damping, frequency, dampingRatio, a, b);
}

void SetSpringDistance(b2DistanceJoint& joint, float length, float frequency, float dampingRatio)
{
    float stiffness, damping;
    LinearSpring(stiffness, damping, frequency, dampingRatio, joint.GetBodyA(), joint.GetBodyB());
    // At a frequency of 0 both values are 0, which removes an earlier spring before SetLength
    // makes the joint rigid.
    joint.SetStiffness(stiffness);
    joint.SetDamping(damping);
    if (frequency <= 0.0f)
    {
        SetLength(joint, length, false);
        return;
    }
    joint.SetLength(length);
    joint.SetMinLength(0.0f);
    joint.SetMaxLength(b2_maxFloat);
}

void SetLength(b2DistanceJoint& joint, float length, bool rope)
{
    joint.SetLength(length);
    // Box2D clamps the minimum to the maximum: a longer joint takes its maximum first.
    if (rope)
    {
        // The minimum stays at the slop that SetRope gave it.
        joint.SetMaxLength(length);
        return;
    }
    if (length > joint.GetMaxLength())
    {
        joint.SetMaxLength(length);
        joint.SetMinLength(length);
    }
    else
    {
        // Going from 3 to 1.5, a maximum set first would be held up at the old minimum of 3.
        joint.SetMinLength(length);
        joint.SetMaxLength(length);
    }
}

bool IsRope(const b2DistanceJoint& joint)
{
    // A spring from SetSpringDistance passes too, as its limits lie far apart.
    return joint.GetMinLength() < joint.GetMaxLength();
}

void LinearSpring(float& stiffness, float& damping, float frequency, float dampingRatio, const b2Body* a, const b2Body* b)
{
    stiffness = 0.0f;
    damping = 0.0f;
    if (frequency > 0.0f)
        b2LinearStiffness(stiffness, damping, frequency, dampingRatio, a, b);
}

void AngularSpring(float& stiffness, float& damping, float frequency, float dampingRatio, const b2Body* a, const b2Body* b)
{
    stiffness = 0.0f;
    damping = 0.0f;
    if (frequency > 0.0f)
        b2AngularStiffness(stiffness, damping, frequency, dampingRatio, a, b);
}

void SetSpring(b2WeldJoint& joint, float frequency, float dampingRatio)
{
    SetJointSpring(joint, frequency, dampingRatio, AngularSpring);
}

void SetSpring(b2MouseJoint& joint, float frequency, float dampingRatio)
{
    SetJointSpring(joint, frequency, dampingRatio, LinearSpring);
}

void SetSpring(b2WheelJoint& joint, float frequency, float dampingRatio)
{
    SetJointSpring(joint, frequency, dampingRatio, LinearSpring);
}

LimitState GetLimitState(const b2RevoluteJoint& joint)
{
    return LimitStateOf(joint.IsLimitEnabled(), joint.GetLowerLimit(), joint.GetUpperLimit(), joint.GetJointAngle(), b2_angularSlop);
}

LimitState GetLimitState(const b2PrismaticJoint& joint)
{
    // Widened limits span exactly twice the slop, give or take the rounding of their middle.
    const float slop = b2_linearSlop * 1.001f;
    return LimitStateOf(joint.IsLimitEnabled(), joint.GetLowerLimit(), joint.GetUpperLimit(), joint.GetJointTranslation(), slop);
}

void SetTranslationLimits(float& lower, float& upper)
{
    // With a slop of 0.005, limits 1 and 1.004 are 0.004 apart, under 0.01, and become 0.997 and
    // 1.007 around the middle 1.002.
    if (upper - lower >= 2.0f * b2_linearSlop)
        return;
    const float middle = 0.5f * (lower + upper);
    lower = middle - b2_linearSlop;
    upper = middle + b2_linearSlop;
}

void SetTargetJointAnchor(b2MouseJointDef& def, const b2Body& body, const b2Vec2& localAnchor)
{
    // The body mustn't move between this call and the making of the joint, or the anchor lands
    // elsewhere on it.
    def.target = body.GetWorldPoint(localAnchor);
}
}
