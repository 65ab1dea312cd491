// The internal calls of the managed Joint, HingeJoint, SpringJoint, CharacterJoint and
// ConfigurableJoint.
// Main thread only.

#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// Forwards managed property reads and writes on the joint classes to the native components. Each
// macro line defines one free function named Class_method, and the two tables at the end pair
// those functions with their managed names, so a new property needs both a forwarder and a table
// row. Structs and vectors go through INTERNAL_ calls, which in the macros written out here pass
// the value by pointer, while plain numbers and flags are passed directly. The configurable
// joint's motions, limits, springs and drives share indexed accessors, so their macros also fix
// the index. No joint state is held here; checks and kit updates belong to the components.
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

SELF_VALUE_GETTER(CharacterJoint, INTERNAL_get_swingAxis, GetSwingAxis)
SELF_VALUE_SETTER(CharacterJoint, INTERNAL_set_swingAxis, SetSwingAxis)
SELF_VALUE_GETTER(CharacterJoint, INTERNAL_get_twistLimitSpring, GetTwistLimitSpring)
SELF_VALUE_SETTER(CharacterJoint, INTERNAL_set_twistLimitSpring, SetTwistLimitSpring)
SELF_VALUE_GETTER(CharacterJoint, INTERNAL_get_swingLimitSpring, GetSwingLimitSpring)
SELF_VALUE_SETTER(CharacterJoint, INTERNAL_set_swingLimitSpring, SetSwingLimitSpring)
SELF_VALUE_GETTER(CharacterJoint, INTERNAL_get_lowTwistLimit, GetLowTwistLimit)
SELF_VALUE_SETTER(CharacterJoint, INTERNAL_set_lowTwistLimit, SetLowTwistLimit)
SELF_VALUE_GETTER(CharacterJoint, INTERNAL_get_highTwistLimit, GetHighTwistLimit)
SELF_VALUE_SETTER(CharacterJoint, INTERNAL_set_highTwistLimit, SetHighTwistLimit)
SELF_VALUE_GETTER(CharacterJoint, INTERNAL_get_swing1Limit, GetSwing1Limit)
SELF_VALUE_SETTER(CharacterJoint, INTERNAL_set_swing1Limit, SetSwing1Limit)
SELF_VALUE_GETTER(CharacterJoint, INTERNAL_get_swing2Limit, GetSwing2Limit)
SELF_VALUE_SETTER(CharacterJoint, INTERNAL_set_swing2Limit, SetSwing2Limit)
SELF_GETTER(CharacterJoint, get_enableProjection, GetEnableProjection)
SELF_SETTER(CharacterJoint, set_enableProjection, SetEnableProjection)
SELF_GETTER(CharacterJoint, get_projectionDistance, GetProjectionDistance)
SELF_SETTER(CharacterJoint, set_projectionDistance, SetProjectionDistance)
SELF_GETTER(CharacterJoint, get_projectionAngle, GetProjectionAngle)
SELF_SETTER(CharacterJoint, set_projectionAngle, SetProjectionAngle)

SELF_VALUE_GETTER(ConfigurableJoint, INTERNAL_get_secondaryAxis, GetSecondaryAxis)
SELF_VALUE_SETTER(ConfigurableJoint, INTERNAL_set_secondaryAxis, SetSecondaryAxis)
SELF_VALUE_GETTER(ConfigurableJoint, INTERNAL_get_targetPosition, GetTargetPosition)
SELF_VALUE_SETTER(ConfigurableJoint, INTERNAL_set_targetPosition, SetTargetPosition)
SELF_VALUE_GETTER(ConfigurableJoint, INTERNAL_get_targetVelocity, GetTargetVelocity)
SELF_VALUE_SETTER(ConfigurableJoint, INTERNAL_set_targetVelocity, SetTargetVelocity)
SELF_VALUE_GETTER(ConfigurableJoint, INTERNAL_get_targetAngularVelocity, GetTargetAngularVelocity)
SELF_VALUE_SETTER(ConfigurableJoint, INTERNAL_set_targetAngularVelocity, SetTargetAngularVelocity)
SELF_VALUE_GETTER(ConfigurableJoint, INTERNAL_get_targetRotation, GetTargetRotation)
SELF_VALUE_SETTER(ConfigurableJoint, INTERNAL_set_targetRotation, SetTargetRotation)
SELF_GETTER(ConfigurableJoint, get_rotationDriveMode, GetRotationDriveMode)
SELF_SETTER(ConfigurableJoint, set_rotationDriveMode, SetRotationDriveMode)
SELF_GETTER(ConfigurableJoint, get_projectionMode, GetProjectionMode)
SELF_SETTER(ConfigurableJoint, set_projectionMode, SetProjectionMode)
SELF_GETTER(ConfigurableJoint, get_projectionDistance, GetProjectionDistance)
SELF_SETTER(ConfigurableJoint, set_projectionDistance, SetProjectionDistance)
SELF_GETTER(ConfigurableJoint, get_projectionAngle, GetProjectionAngle)
SELF_SETTER(ConfigurableJoint, set_projectionAngle, SetProjectionAngle)
SELF_GETTER(ConfigurableJoint, get_configuredInWorldSpace, GetConfiguredInWorldSpace)
SELF_SETTER(ConfigurableJoint, set_configuredInWorldSpace, SetConfiguredInWorldSpace)
SELF_GETTER(ConfigurableJoint, get_swapBodies, GetSwapBodies)
SELF_SETTER(ConfigurableJoint, set_swapBodies, SetSwapBodies)

// The configurable joint's per-axis values, by the index the engine keeps them at.
#define CONFIGURABLE_MOTION(name, index)                                                           \
    int ConfigurableJoint_get_##name(ScriptingObjectPtr self)                                      \
    {                                                                                              \
        SELF_BINDING(ConfigurableJoint, joint, "get_" #name, 0);                                   \
        return joint->GetMotion(ConfigurableJoint::index);                                         \
    }                                                                                              \
    void ConfigurableJoint_set_##name(ScriptingObjectPtr self, int value)                          \
    {                                                                                              \
        SELF_BINDING(ConfigurableJoint, joint, "set_" #name);                                      \
        joint->SetMotion(ConfigurableJoint::index, value);                                         \
    }
#define CONFIGURABLE_VALUE(Type, name, getter, setter, index)                                      \
    void ConfigurableJoint_INTERNAL_get_##name(ScriptingObjectPtr self, Type* value)               \
    {                                                                                              \
        SELF_BINDING(ConfigurableJoint, joint, "INTERNAL_get_" #name);                             \
        *value = joint->getter(ConfigurableJoint::index);                                          \
    }                                                                                              \
    void ConfigurableJoint_INTERNAL_set_##name(ScriptingObjectPtr self, const Type* value)         \
    {                                                                                              \
        SELF_BINDING(ConfigurableJoint, joint, "INTERNAL_set_" #name);                             \
        joint->setter(ConfigurableJoint::index, *value);                                           \
    }
CONFIGURABLE_MOTION(xMotion, kX)
CONFIGURABLE_MOTION(yMotion, kY)
CONFIGURABLE_MOTION(zMotion, kZ)
CONFIGURABLE_MOTION(angularXMotion, kAngularX)
CONFIGURABLE_MOTION(angularYMotion, kAngularY)
CONFIGURABLE_MOTION(angularZMotion, kAngularZ)
CONFIGURABLE_VALUE(SoftJointLimit, linearLimit, GetLimit, SetLimit, kLinearLimit)
CONFIGURABLE_VALUE(SoftJointLimit, lowAngularXLimit, GetLimit, SetLimit, kLowAngularXLimit)
CONFIGURABLE_VALUE(SoftJointLimit, highAngularXLimit, GetLimit, SetLimit, kHighAngularXLimit)
CONFIGURABLE_VALUE(SoftJointLimit, angularYLimit, GetLimit, SetLimit, kAngularYLimit)
CONFIGURABLE_VALUE(SoftJointLimit, angularZLimit, GetLimit, SetLimit, kAngularZLimit)
CONFIGURABLE_VALUE(SoftJointLimitSpring, linearLimitSpring, GetSpring, SetSpring, kLinearLimitSpring)
CONFIGURABLE_VALUE(SoftJointLimitSpring, angularXLimitSpring, GetSpring, SetSpring, kAngularXLimitSpring)
CONFIGURABLE_VALUE(SoftJointLimitSpring, angularYZLimitSpring, GetSpring, SetSpring, kAngularYZLimitSpring)
CONFIGURABLE_VALUE(JointDrive, xDrive, GetDrive, SetDrive, kXDrive)
CONFIGURABLE_VALUE(JointDrive, yDrive, GetDrive, SetDrive, kYDrive)
CONFIGURABLE_VALUE(JointDrive, zDrive, GetDrive, SetDrive, kZDrive)
CONFIGURABLE_VALUE(JointDrive, angularXDrive, GetDrive, SetDrive, kAngularXDrive)
CONFIGURABLE_VALUE(JointDrive, angularYZDrive, GetDrive, SetDrive, kAngularYZDrive)
CONFIGURABLE_VALUE(JointDrive, slerpDrive, GetDrive, SetDrive, kSlerpDrive)
#undef CONFIGURABLE_MOTION
#undef CONFIGURABLE_VALUE

SELF_GETTER(SpringJoint, get_spring, GetSpring)
SELF_SETTER(SpringJoint, set_spring, SetSpring)
SELF_GETTER(SpringJoint, get_damper, GetDamper)
SELF_SETTER(SpringJoint, set_damper, SetDamper)
SELF_GETTER(SpringJoint, get_minDistance, GetMinDistance)
SELF_SETTER(SpringJoint, set_minDistance, SetMinDistance)
SELF_GETTER(SpringJoint, get_maxDistance, GetMaxDistance)
SELF_SETTER(SpringJoint, set_maxDistance, SetMaxDistance)
SELF_GETTER(SpringJoint, get_tolerance, GetTolerance)
SELF_SETTER(SpringJoint, set_tolerance, SetTolerance)

const ScriptingInternalCallRegistrar kSpringJointCalls[] = {
    {"TolvaEngine.SpringJoint::get_spring", SCRIPTING_ICALL(SpringJoint_get_spring)},
    {"TolvaEngine.SpringJoint::set_spring", SCRIPTING_ICALL(SpringJoint_set_spring)},
    {"TolvaEngine.SpringJoint::get_damper", SCRIPTING_ICALL(SpringJoint_get_damper)},
    {"TolvaEngine.SpringJoint::set_damper", SCRIPTING_ICALL(SpringJoint_set_damper)},
    {"TolvaEngine.SpringJoint::get_minDistance", SCRIPTING_ICALL(SpringJoint_get_minDistance)},
    {"TolvaEngine.SpringJoint::set_minDistance", SCRIPTING_ICALL(SpringJoint_set_minDistance)},
    {"TolvaEngine.SpringJoint::get_maxDistance", SCRIPTING_ICALL(SpringJoint_get_maxDistance)},
    {"TolvaEngine.SpringJoint::set_maxDistance", SCRIPTING_ICALL(SpringJoint_set_maxDistance)},
    {"TolvaEngine.SpringJoint::get_tolerance", SCRIPTING_ICALL(SpringJoint_get_tolerance)},
    {"TolvaEngine.SpringJoint::set_tolerance", SCRIPTING_ICALL(SpringJoint_set_tolerance)},
};

// Covers the base joint and the hinge, character and configurable joints; the spring joint has its
// own table above. The left side is plain text, so the compiler can't notice a misspelt name or
// one paired with another property's function: both sides must be changed together. For example,
// "TolvaEngine.ConfigurableJoint::get_xMotion" leads to ConfigurableJoint_get_xMotion, which
// CONFIGURABLE_MOTION(xMotion, kX) defines and which returns GetMotion(ConfigurableJoint::kX).
// Settings common to all joints, such as the anchor and break force, are listed once under Joint
// and not repeated per subclass. The hinge's velocity and angle have getters only, being read-only
// here.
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
    {"TolvaEngine.CharacterJoint::INTERNAL_get_swingAxis", SCRIPTING_ICALL(CharacterJoint_INTERNAL_get_swingAxis)},
    {"TolvaEngine.CharacterJoint::INTERNAL_set_swingAxis", SCRIPTING_ICALL(CharacterJoint_INTERNAL_set_swingAxis)},
    {"TolvaEngine.CharacterJoint::INTERNAL_get_twistLimitSpring", SCRIPTING_ICALL(CharacterJoint_INTERNAL_get_twistLimitSpring)},
    {"TolvaEngine.CharacterJoint::INTERNAL_set_twistLimitSpring", SCRIPTING_ICALL(CharacterJoint_INTERNAL_set_twistLimitSpring)},
    {"TolvaEngine.CharacterJoint::INTERNAL_get_swingLimitSpring", SCRIPTING_ICALL(CharacterJoint_INTERNAL_get_swingLimitSpring)},
    {"TolvaEngine.CharacterJoint::INTERNAL_set_swingLimitSpring", SCRIPTING_ICALL(CharacterJoint_INTERNAL_set_swingLimitSpring)},
    {"TolvaEngine.CharacterJoint::INTERNAL_get_lowTwistLimit", SCRIPTING_ICALL(CharacterJoint_INTERNAL_get_lowTwistLimit)},
    {"TolvaEngine.CharacterJoint::INTERNAL_set_lowTwistLimit", SCRIPTING_ICALL(CharacterJoint_INTERNAL_set_lowTwistLimit)},
    {"TolvaEngine.CharacterJoint::INTERNAL_get_highTwistLimit", SCRIPTING_ICALL(CharacterJoint_INTERNAL_get_highTwistLimit)},
    {"TolvaEngine.CharacterJoint::INTERNAL_set_highTwistLimit", SCRIPTING_ICALL(CharacterJoint_INTERNAL_set_highTwistLimit)},
    {"TolvaEngine.CharacterJoint::INTERNAL_get_swing1Limit", SCRIPTING_ICALL(CharacterJoint_INTERNAL_get_swing1Limit)},
    {"TolvaEngine.CharacterJoint::INTERNAL_set_swing1Limit", SCRIPTING_ICALL(CharacterJoint_INTERNAL_set_swing1Limit)},
    {"TolvaEngine.CharacterJoint::INTERNAL_get_swing2Limit", SCRIPTING_ICALL(CharacterJoint_INTERNAL_get_swing2Limit)},
    {"TolvaEngine.CharacterJoint::INTERNAL_set_swing2Limit", SCRIPTING_ICALL(CharacterJoint_INTERNAL_set_swing2Limit)},
    {"TolvaEngine.CharacterJoint::get_enableProjection", SCRIPTING_ICALL(CharacterJoint_get_enableProjection)},
    {"TolvaEngine.CharacterJoint::set_enableProjection", SCRIPTING_ICALL(CharacterJoint_set_enableProjection)},
    {"TolvaEngine.CharacterJoint::get_projectionDistance", SCRIPTING_ICALL(CharacterJoint_get_projectionDistance)},
    {"TolvaEngine.CharacterJoint::set_projectionDistance", SCRIPTING_ICALL(CharacterJoint_set_projectionDistance)},
    {"TolvaEngine.CharacterJoint::get_projectionAngle", SCRIPTING_ICALL(CharacterJoint_get_projectionAngle)},
    {"TolvaEngine.CharacterJoint::set_projectionAngle", SCRIPTING_ICALL(CharacterJoint_set_projectionAngle)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_secondaryAxis", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_secondaryAxis)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_secondaryAxis", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_secondaryAxis)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_targetPosition", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_targetPosition)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_targetPosition", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_targetPosition)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_targetVelocity", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_targetVelocity)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_targetVelocity", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_targetVelocity)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_targetAngularVelocity", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_targetAngularVelocity)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_targetAngularVelocity", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_targetAngularVelocity)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_targetRotation", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_targetRotation)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_targetRotation", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_targetRotation)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_linearLimit", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_linearLimit)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_linearLimit", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_linearLimit)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_lowAngularXLimit", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_lowAngularXLimit)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_lowAngularXLimit", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_lowAngularXLimit)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_highAngularXLimit", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_highAngularXLimit)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_highAngularXLimit", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_highAngularXLimit)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_angularYLimit", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_angularYLimit)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_angularYLimit", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_angularYLimit)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_angularZLimit", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_angularZLimit)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_angularZLimit", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_angularZLimit)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_linearLimitSpring", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_linearLimitSpring)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_linearLimitSpring", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_linearLimitSpring)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_angularXLimitSpring", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_angularXLimitSpring)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_angularXLimitSpring", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_angularXLimitSpring)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_angularYZLimitSpring", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_angularYZLimitSpring)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_angularYZLimitSpring", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_angularYZLimitSpring)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_xDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_xDrive)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_xDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_xDrive)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_yDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_yDrive)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_yDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_yDrive)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_zDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_zDrive)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_zDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_zDrive)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_angularXDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_angularXDrive)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_angularXDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_angularXDrive)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_angularYZDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_angularYZDrive)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_angularYZDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_angularYZDrive)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_get_slerpDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_get_slerpDrive)},
    {"TolvaEngine.ConfigurableJoint::INTERNAL_set_slerpDrive", SCRIPTING_ICALL(ConfigurableJoint_INTERNAL_set_slerpDrive)},
    {"TolvaEngine.ConfigurableJoint::get_rotationDriveMode", SCRIPTING_ICALL(ConfigurableJoint_get_rotationDriveMode)},
    {"TolvaEngine.ConfigurableJoint::set_rotationDriveMode", SCRIPTING_ICALL(ConfigurableJoint_set_rotationDriveMode)},
    {"TolvaEngine.ConfigurableJoint::get_projectionMode", SCRIPTING_ICALL(ConfigurableJoint_get_projectionMode)},
    {"TolvaEngine.ConfigurableJoint::set_projectionMode", SCRIPTING_ICALL(ConfigurableJoint_set_projectionMode)},
    {"TolvaEngine.ConfigurableJoint::get_projectionDistance", SCRIPTING_ICALL(ConfigurableJoint_get_projectionDistance)},
    {"TolvaEngine.ConfigurableJoint::set_projectionDistance", SCRIPTING_ICALL(ConfigurableJoint_set_projectionDistance)},
    {"TolvaEngine.ConfigurableJoint::get_projectionAngle", SCRIPTING_ICALL(ConfigurableJoint_get_projectionAngle)},
    {"TolvaEngine.ConfigurableJoint::set_projectionAngle", SCRIPTING_ICALL(ConfigurableJoint_set_projectionAngle)},
    {"TolvaEngine.ConfigurableJoint::get_configuredInWorldSpace", SCRIPTING_ICALL(ConfigurableJoint_get_configuredInWorldSpace)},
    {"TolvaEngine.ConfigurableJoint::set_configuredInWorldSpace", SCRIPTING_ICALL(ConfigurableJoint_set_configuredInWorldSpace)},
    {"TolvaEngine.ConfigurableJoint::get_swapBodies", SCRIPTING_ICALL(ConfigurableJoint_get_swapBodies)},
    {"TolvaEngine.ConfigurableJoint::set_swapBodies", SCRIPTING_ICALL(ConfigurableJoint_set_swapBodies)},
    {"TolvaEngine.ConfigurableJoint::get_xMotion", SCRIPTING_ICALL(ConfigurableJoint_get_xMotion)},
    {"TolvaEngine.ConfigurableJoint::set_xMotion", SCRIPTING_ICALL(ConfigurableJoint_set_xMotion)},
    {"TolvaEngine.ConfigurableJoint::get_yMotion", SCRIPTING_ICALL(ConfigurableJoint_get_yMotion)},
    {"TolvaEngine.ConfigurableJoint::set_yMotion", SCRIPTING_ICALL(ConfigurableJoint_set_yMotion)},
    {"TolvaEngine.ConfigurableJoint::get_zMotion", SCRIPTING_ICALL(ConfigurableJoint_get_zMotion)},
    {"TolvaEngine.ConfigurableJoint::set_zMotion", SCRIPTING_ICALL(ConfigurableJoint_set_zMotion)},
    {"TolvaEngine.ConfigurableJoint::get_angularXMotion", SCRIPTING_ICALL(ConfigurableJoint_get_angularXMotion)},
    {"TolvaEngine.ConfigurableJoint::set_angularXMotion", SCRIPTING_ICALL(ConfigurableJoint_set_angularXMotion)},
    {"TolvaEngine.ConfigurableJoint::get_angularYMotion", SCRIPTING_ICALL(ConfigurableJoint_get_angularYMotion)},
    {"TolvaEngine.ConfigurableJoint::set_angularYMotion", SCRIPTING_ICALL(ConfigurableJoint_set_angularYMotion)},
    {"TolvaEngine.ConfigurableJoint::get_angularZMotion", SCRIPTING_ICALL(ConfigurableJoint_get_angularZMotion)},
    {"TolvaEngine.ConfigurableJoint::set_angularZMotion", SCRIPTING_ICALL(ConfigurableJoint_set_angularZMotion)},
};
}
