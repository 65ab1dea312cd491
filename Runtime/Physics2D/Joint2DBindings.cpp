// The internal calls of the managed Joint2D, AnchoredJoint2D, DistanceJoint2D, HingeJoint2D,
// FrictionJoint2D, FixedJoint2D, RelativeJoint2D and TargetJoint2D. Main thread only.

#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/FixedJoint2D.h"
#include "Runtime/Physics2D/FrictionJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/RelativeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/TargetJoint2D.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
SELF_GETTER(Joint2D, get_connectedBody, GetConnectedBody)
SELF_SETTER(Joint2D, set_connectedBody, SetConnectedBody)
SELF_GETTER(Joint2D, get_enableCollision, GetEnableCollision)
SELF_SETTER(Joint2D, set_enableCollision, SetEnableCollision)
SELF_GETTER(Joint2D, get_breakForce, GetBreakForce)
SELF_SETTER(Joint2D, set_breakForce, SetBreakForce)
SELF_GETTER(Joint2D, get_breakTorque, GetBreakTorque)
SELF_SETTER(Joint2D, set_breakTorque, SetBreakTorque)

void Joint2D_INTERNAL_GetReactionForce(ScriptingObjectPtr self, float timeStep, Vector2f* force)
{
    SELF_BINDING(Joint2D, joint, "GetReactionForce");
    *force = joint->GetReactionForce(timeStep);
}

float Joint2D_GetReactionTorque(ScriptingObjectPtr self, float timeStep)
{
    SELF_BINDING(Joint2D, joint, "GetReactionTorque", 0.0f);
    return joint->GetReactionTorque(timeStep);
}

SELF_VALUE_GETTER(AnchoredJoint2D, INTERNAL_get_anchor, GetAnchor)
SELF_VALUE_SETTER(AnchoredJoint2D, INTERNAL_set_anchor, SetAnchor)
SELF_VALUE_GETTER(AnchoredJoint2D, INTERNAL_get_connectedAnchor, GetConnectedAnchor)
SELF_VALUE_SETTER(AnchoredJoint2D, INTERNAL_set_connectedAnchor, SetConnectedAnchor)
SELF_GETTER(AnchoredJoint2D, get_autoConfigureConnectedAnchor, GetAutoConfigureConnectedAnchor)
SELF_SETTER(AnchoredJoint2D, set_autoConfigureConnectedAnchor, SetAutoConfigureConnectedAnchor)

SELF_GETTER(DistanceJoint2D, get_distance, GetDistance)
SELF_SETTER(DistanceJoint2D, set_distance, SetDistance)
SELF_GETTER(DistanceJoint2D, get_maxDistanceOnly, GetMaxDistanceOnly)
SELF_SETTER(DistanceJoint2D, set_maxDistanceOnly, SetMaxDistanceOnly)
SELF_GETTER(DistanceJoint2D, get_autoConfigureDistance, GetAutoConfigureDistance)
SELF_SETTER(DistanceJoint2D, set_autoConfigureDistance, SetAutoConfigureDistance)

SELF_GETTER(HingeJoint2D, get_useMotor, GetUseMotor)
SELF_SETTER(HingeJoint2D, set_useMotor, SetUseMotor)
SELF_GETTER(HingeJoint2D, get_useLimits, GetUseLimits)
SELF_SETTER(HingeJoint2D, set_useLimits, SetUseLimits)
SELF_VALUE_GETTER(HingeJoint2D, INTERNAL_get_motor, GetMotor)
SELF_VALUE_SETTER(HingeJoint2D, INTERNAL_set_motor, SetMotor)
SELF_VALUE_GETTER(HingeJoint2D, INTERNAL_get_limits, GetLimits)
SELF_VALUE_SETTER(HingeJoint2D, INTERNAL_set_limits, SetLimits)
SELF_GETTER(HingeJoint2D, INTERNAL_get_limitState, GetLimitState)
SELF_GETTER(HingeJoint2D, get_referenceAngle, GetReferenceAngle)
SELF_GETTER(HingeJoint2D, get_jointAngle, GetJointAngle)
SELF_GETTER(HingeJoint2D, get_jointSpeed, GetJointSpeed)

float HingeJoint2D_GetMotorTorque(ScriptingObjectPtr self, float timeStep)
{
    SELF_BINDING(HingeJoint2D, joint, "GetMotorTorque", 0.0f);
    return joint->GetMotorTorque(timeStep);
}

SELF_GETTER(FrictionJoint2D, get_maxForce, GetMaxForce)
SELF_SETTER(FrictionJoint2D, set_maxForce, SetMaxForce)
SELF_GETTER(FrictionJoint2D, get_maxTorque, GetMaxTorque)
SELF_SETTER(FrictionJoint2D, set_maxTorque, SetMaxTorque)

SELF_GETTER(FixedJoint2D, get_dampingRatio, GetDampingRatio)
SELF_SETTER(FixedJoint2D, set_dampingRatio, SetDampingRatio)
SELF_GETTER(FixedJoint2D, get_frequency, GetFrequency)
SELF_SETTER(FixedJoint2D, set_frequency, SetFrequency)
SELF_GETTER(FixedJoint2D, get_referenceAngle, GetReferenceAngle)

SELF_GETTER(RelativeJoint2D, get_maxForce, GetMaxForce)
SELF_SETTER(RelativeJoint2D, set_maxForce, SetMaxForce)
SELF_GETTER(RelativeJoint2D, get_maxTorque, GetMaxTorque)
SELF_SETTER(RelativeJoint2D, set_maxTorque, SetMaxTorque)
SELF_GETTER(RelativeJoint2D, get_correctionScale, GetCorrectionScale)
SELF_SETTER(RelativeJoint2D, set_correctionScale, SetCorrectionScale)
SELF_GETTER(RelativeJoint2D, get_autoConfigureOffset, GetAutoConfigureOffset)
SELF_SETTER(RelativeJoint2D, set_autoConfigureOffset, SetAutoConfigureOffset)
SELF_VALUE_GETTER(RelativeJoint2D, INTERNAL_get_linearOffset, GetLinearOffset)
SELF_VALUE_SETTER(RelativeJoint2D, INTERNAL_set_linearOffset, SetLinearOffset)
SELF_GETTER(RelativeJoint2D, get_angularOffset, GetAngularOffset)
SELF_SETTER(RelativeJoint2D, set_angularOffset, SetAngularOffset)
SELF_VALUE_GETTER(RelativeJoint2D, INTERNAL_get_target, GetTarget)

SELF_VALUE_GETTER(TargetJoint2D, INTERNAL_get_anchor, GetAnchor)
SELF_VALUE_SETTER(TargetJoint2D, INTERNAL_set_anchor, SetAnchor)
SELF_VALUE_GETTER(TargetJoint2D, INTERNAL_get_target, GetTarget)
SELF_VALUE_SETTER(TargetJoint2D, INTERNAL_set_target, SetTarget)
SELF_GETTER(TargetJoint2D, get_autoConfigureTarget, GetAutoConfigureTarget)
SELF_SETTER(TargetJoint2D, set_autoConfigureTarget, SetAutoConfigureTarget)
SELF_GETTER(TargetJoint2D, get_maxForce, GetMaxForce)
SELF_SETTER(TargetJoint2D, set_maxForce, SetMaxForce)
SELF_GETTER(TargetJoint2D, get_dampingRatio, GetDampingRatio)
SELF_SETTER(TargetJoint2D, set_dampingRatio, SetDampingRatio)
SELF_GETTER(TargetJoint2D, get_frequency, GetFrequency)
SELF_SETTER(TargetJoint2D, set_frequency, SetFrequency)

#define JOINT2D_CALL(Class, name) {"TolvaEngine." #Class "::" #name, SCRIPTING_ICALL(Class##_##name)}

const ScriptingInternalCallRegistrar kJoint2DCalls[] = {
    JOINT2D_CALL(Joint2D, get_connectedBody),
    JOINT2D_CALL(Joint2D, set_connectedBody),
    JOINT2D_CALL(Joint2D, get_enableCollision),
    JOINT2D_CALL(Joint2D, set_enableCollision),
    JOINT2D_CALL(Joint2D, get_breakForce),
    JOINT2D_CALL(Joint2D, set_breakForce),
    JOINT2D_CALL(Joint2D, get_breakTorque),
    JOINT2D_CALL(Joint2D, set_breakTorque),
    JOINT2D_CALL(Joint2D, INTERNAL_GetReactionForce),
    JOINT2D_CALL(Joint2D, GetReactionTorque),
    JOINT2D_CALL(AnchoredJoint2D, INTERNAL_get_anchor),
    JOINT2D_CALL(AnchoredJoint2D, INTERNAL_set_anchor),
    JOINT2D_CALL(AnchoredJoint2D, INTERNAL_get_connectedAnchor),
    JOINT2D_CALL(AnchoredJoint2D, INTERNAL_set_connectedAnchor),
    JOINT2D_CALL(AnchoredJoint2D, get_autoConfigureConnectedAnchor),
    JOINT2D_CALL(AnchoredJoint2D, set_autoConfigureConnectedAnchor),
    JOINT2D_CALL(DistanceJoint2D, get_distance),
    JOINT2D_CALL(DistanceJoint2D, set_distance),
    JOINT2D_CALL(DistanceJoint2D, get_maxDistanceOnly),
    JOINT2D_CALL(DistanceJoint2D, set_maxDistanceOnly),
    JOINT2D_CALL(DistanceJoint2D, get_autoConfigureDistance),
    JOINT2D_CALL(DistanceJoint2D, set_autoConfigureDistance),
    JOINT2D_CALL(HingeJoint2D, get_useMotor),
    JOINT2D_CALL(HingeJoint2D, set_useMotor),
    JOINT2D_CALL(HingeJoint2D, get_useLimits),
    JOINT2D_CALL(HingeJoint2D, set_useLimits),
    JOINT2D_CALL(HingeJoint2D, INTERNAL_get_motor),
    JOINT2D_CALL(HingeJoint2D, INTERNAL_set_motor),
    JOINT2D_CALL(HingeJoint2D, INTERNAL_get_limits),
    JOINT2D_CALL(HingeJoint2D, INTERNAL_set_limits),
    JOINT2D_CALL(HingeJoint2D, INTERNAL_get_limitState),
    JOINT2D_CALL(HingeJoint2D, get_referenceAngle),
    JOINT2D_CALL(HingeJoint2D, get_jointAngle),
    JOINT2D_CALL(HingeJoint2D, get_jointSpeed),
    JOINT2D_CALL(HingeJoint2D, GetMotorTorque),
    JOINT2D_CALL(FrictionJoint2D, get_maxForce),
    JOINT2D_CALL(FrictionJoint2D, set_maxForce),
    JOINT2D_CALL(FrictionJoint2D, get_maxTorque),
    JOINT2D_CALL(FrictionJoint2D, set_maxTorque),
    JOINT2D_CALL(FixedJoint2D, get_dampingRatio),
    JOINT2D_CALL(FixedJoint2D, set_dampingRatio),
    JOINT2D_CALL(FixedJoint2D, get_frequency),
    JOINT2D_CALL(FixedJoint2D, set_frequency),
    JOINT2D_CALL(FixedJoint2D, get_referenceAngle),
    JOINT2D_CALL(RelativeJoint2D, get_maxForce),
    JOINT2D_CALL(RelativeJoint2D, set_maxForce),
    JOINT2D_CALL(RelativeJoint2D, get_maxTorque),
    JOINT2D_CALL(RelativeJoint2D, set_maxTorque),
    JOINT2D_CALL(RelativeJoint2D, get_correctionScale),
    JOINT2D_CALL(RelativeJoint2D, set_correctionScale),
    JOINT2D_CALL(RelativeJoint2D, get_autoConfigureOffset),
    JOINT2D_CALL(RelativeJoint2D, set_autoConfigureOffset),
    JOINT2D_CALL(RelativeJoint2D, INTERNAL_get_linearOffset),
    JOINT2D_CALL(RelativeJoint2D, INTERNAL_set_linearOffset),
    JOINT2D_CALL(RelativeJoint2D, get_angularOffset),
    JOINT2D_CALL(RelativeJoint2D, set_angularOffset),
    JOINT2D_CALL(RelativeJoint2D, INTERNAL_get_target),
    JOINT2D_CALL(TargetJoint2D, INTERNAL_get_anchor),
    JOINT2D_CALL(TargetJoint2D, INTERNAL_set_anchor),
    JOINT2D_CALL(TargetJoint2D, INTERNAL_get_target),
    JOINT2D_CALL(TargetJoint2D, INTERNAL_set_target),
    JOINT2D_CALL(TargetJoint2D, get_autoConfigureTarget),
    JOINT2D_CALL(TargetJoint2D, set_autoConfigureTarget),
    JOINT2D_CALL(TargetJoint2D, get_maxForce),
    JOINT2D_CALL(TargetJoint2D, set_maxForce),
    JOINT2D_CALL(TargetJoint2D, get_dampingRatio),
    JOINT2D_CALL(TargetJoint2D, set_dampingRatio),
    JOINT2D_CALL(TargetJoint2D, get_frequency),
    JOINT2D_CALL(TargetJoint2D, set_frequency),
};
}
