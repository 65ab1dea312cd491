// The internal calls of the managed Joint, HingeJoint, CharacterJoint and ConfigurableJoint.
// Main thread only.

#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
SELF_GETTER(Joint, get_connectedBody, GetConnectedBody)
SELF_SETTER(Joint, set_connectedBody, SetConnectedBody)
SELF_VALUE_GETTER(Joint, INTERNAL_get_axis, GetAxis)
SELF_VALUE_SETTER(Joint, INTERNAL_set_axis, SetAxis)
SELF_VALUE_GETTER(Joint, INTERNAL_get_anchor, GetAnchor)
SELF_VALUE_SETTER(Joint, INTERNAL_set_anchor, SetAnchor)
SELF_VALUE_GETTER(Joint, INTERNAL_get_connectedAnchor, GetConnectedAnchor)
SELF_VALUE_SETTER(Joint, INTERNAL_set_connectedAnchor, SetConnectedAnchor)
SELF_GETTER(Joint, get_autoConfigureConnectedAnchor, GetAutoConfigureConnectedAnchor)
SELF_SETTER(Joint, set_autoConfigureConnectedAnchor, SetAutoConfigureConnectedAnchor)
SELF_GETTER(Joint, get_breakForce, GetBreakForce)
SELF_SETTER(Joint, set_breakForce, SetBreakForce)
SELF_GETTER(Joint, get_breakTorque, GetBreakTorque)
SELF_SETTER(Joint, set_breakTorque, SetBreakTorque)
SELF_GETTER(Joint, get_enableCollision, GetEnableCollision)
SELF_SETTER(Joint, set_enableCollision, SetEnableCollision)
SELF_GETTER(Joint, get_enablePreprocessing, GetEnablePreprocessing)
SELF_SETTER(Joint, set_enablePreprocessing, SetEnablePreprocessing)

SELF_VALUE_GETTER(HingeJoint, INTERNAL_get_motor, GetMotor)
SELF_VALUE_SETTER(HingeJoint, INTERNAL_set_motor, SetMotor)
SELF_VALUE_GETTER(HingeJoint, INTERNAL_get_limits, GetLimits)
SELF_VALUE_SETTER(HingeJoint, INTERNAL_set_limits, SetLimits)
SELF_VALUE_GETTER(HingeJoint, INTERNAL_get_spring, GetSpring)
SELF_VALUE_SETTER(HingeJoint, INTERNAL_set_spring, SetSpring)
SELF_GETTER(HingeJoint, get_useMotor, GetUseMotor)
SELF_SETTER(HingeJoint, set_useMotor, SetUseMotor)
SELF_GETTER(HingeJoint, get_useLimits, GetUseLimits)
SELF_SETTER(HingeJoint, set_useLimits, SetUseLimits)
SELF_GETTER(HingeJoint, get_useSpring, GetUseSpring)
SELF_SETTER(HingeJoint, set_useSpring, SetUseSpring)
SELF_GETTER(HingeJoint, get_velocity, GetVelocity)
SELF_GETTER(HingeJoint, get_angle, GetAngle)

const ScriptingInternalCallRegistrar kJointCalls[] = {
    {"TolvaEngine.Joint::get_connectedBody", SCRIPTING_ICALL(Joint_get_connectedBody)},
    {"TolvaEngine.Joint::set_connectedBody", SCRIPTING_ICALL(Joint_set_connectedBody)},
    {"TolvaEngine.Joint::INTERNAL_get_axis", SCRIPTING_ICALL(Joint_INTERNAL_get_axis)},
    {"TolvaEngine.Joint::INTERNAL_set_axis", SCRIPTING_ICALL(Joint_INTERNAL_set_axis)},
    {"TolvaEngine.Joint::INTERNAL_get_anchor", SCRIPTING_ICALL(Joint_INTERNAL_get_anchor)},
    {"TolvaEngine.Joint::INTERNAL_set_anchor", SCRIPTING_ICALL(Joint_INTERNAL_set_anchor)},
    {"TolvaEngine.Joint::INTERNAL_get_connectedAnchor", SCRIPTING_ICALL(Joint_INTERNAL_get_connectedAnchor)},
    {"TolvaEngine.Joint::INTERNAL_set_connectedAnchor", SCRIPTING_ICALL(Joint_INTERNAL_set_connectedAnchor)},
    {"TolvaEngine.Joint::get_autoConfigureConnectedAnchor", SCRIPTING_ICALL(Joint_get_autoConfigureConnectedAnchor)},
    {"TolvaEngine.Joint::set_autoConfigureConnectedAnchor", SCRIPTING_ICALL(Joint_set_autoConfigureConnectedAnchor)},
    {"TolvaEngine.Joint::get_breakForce", SCRIPTING_ICALL(Joint_get_breakForce)},
    {"TolvaEngine.Joint::set_breakForce", SCRIPTING_ICALL(Joint_set_breakForce)},
    {"TolvaEngine.Joint::get_breakTorque", SCRIPTING_ICALL(Joint_get_breakTorque)},
    {"TolvaEngine.Joint::set_breakTorque", SCRIPTING_ICALL(Joint_set_breakTorque)},
    {"TolvaEngine.Joint::get_enableCollision", SCRIPTING_ICALL(Joint_get_enableCollision)},
    {"TolvaEngine.Joint::set_enableCollision", SCRIPTING_ICALL(Joint_set_enableCollision)},
    {"TolvaEngine.Joint::get_enablePreprocessing", SCRIPTING_ICALL(Joint_get_enablePreprocessing)},
    {"TolvaEngine.Joint::set_enablePreprocessing", SCRIPTING_ICALL(Joint_set_enablePreprocessing)},
    {"TolvaEngine.HingeJoint::INTERNAL_get_motor", SCRIPTING_ICALL(HingeJoint_INTERNAL_get_motor)},
    {"TolvaEngine.HingeJoint::INTERNAL_set_motor", SCRIPTING_ICALL(HingeJoint_INTERNAL_set_motor)},
    {"TolvaEngine.HingeJoint::INTERNAL_get_limits", SCRIPTING_ICALL(HingeJoint_INTERNAL_get_limits)},
    {"TolvaEngine.HingeJoint::INTERNAL_set_limits", SCRIPTING_ICALL(HingeJoint_INTERNAL_set_limits)},
    {"TolvaEngine.HingeJoint::INTERNAL_get_spring", SCRIPTING_ICALL(HingeJoint_INTERNAL_get_spring)},
    {"TolvaEngine.HingeJoint::INTERNAL_set_spring", SCRIPTING_ICALL(HingeJoint_INTERNAL_set_spring)},
    {"TolvaEngine.HingeJoint::get_useMotor", SCRIPTING_ICALL(HingeJoint_get_useMotor)},
    {"TolvaEngine.HingeJoint::set_useMotor", SCRIPTING_ICALL(HingeJoint_set_useMotor)},
    {"TolvaEngine.HingeJoint::get_useLimits", SCRIPTING_ICALL(HingeJoint_get_useLimits)},
    {"TolvaEngine.HingeJoint::set_useLimits", SCRIPTING_ICALL(HingeJoint_set_useLimits)},
    {"TolvaEngine.HingeJoint::get_useSpring", SCRIPTING_ICALL(HingeJoint_get_useSpring)},
    {"TolvaEngine.HingeJoint::set_useSpring", SCRIPTING_ICALL(HingeJoint_set_useSpring)},
    {"TolvaEngine.HingeJoint::get_velocity", SCRIPTING_ICALL(HingeJoint_get_velocity)},
    {"TolvaEngine.HingeJoint::get_angle", SCRIPTING_ICALL(HingeJoint_get_angle)},
};
}
