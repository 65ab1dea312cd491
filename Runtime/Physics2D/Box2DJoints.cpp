#include "Runtime/Physics2D/Box2DJoints.h"

#include <box2d/b2_body.h>
#include <box2d/b2_common.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_weld_joint.h>

#include <cmath>

namespace
{
template<class Joint, class Spring>
void SetJointSpring(Joint& joint, float frequency, float dampingRatio, Spring spring)
{
    float stiffness, damping;
    spring(stiffness, damping, frequency, dampingRatio, joint.GetBodyA(), joint.GetBodyB());
    joint.SetStiffness(stiffness);
    joint.SetDamping(damping);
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

void SetLength(b2DistanceJoint& joint, float length, bool rope)
{
    joint.SetLength(length);
    // Box2D clamps the minimum to the maximum: a longer joint takes its maximum first.
    if (rope)
    {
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
        joint.SetMinLength(length);
        joint.SetMaxLength(length);
    }
}

bool IsRope(const b2DistanceJoint& joint)
{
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

LimitState GetLimitState(const b2RevoluteJoint& joint)
{
    if (!joint.IsLimitEnabled())
        return kLimitInactive;
    const float lower = joint.GetLowerLimit();
    const float upper = joint.GetUpperLimit();
    if (std::fabs(upper - lower) < 2.0f * b2_angularSlop)
        return kLimitEqual;
    const float angle = joint.GetJointAngle();
    if (angle <= lower + b2_angularSlop)
        return kLimitAtLower;
    if (angle >= upper - b2_angularSlop)
        return kLimitAtUpper;
    return kLimitInactive;
}

void SetTargetJointAnchor(b2MouseJointDef& def, const b2Body& body, const b2Vec2& localAnchor)
{
    def.target = body.GetWorldPoint(localAnchor);
}
}
