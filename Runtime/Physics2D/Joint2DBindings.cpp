// The internal calls of the managed Joint2D, AnchoredJoint2D, SpringJoint2D, DistanceJoint2D,
// FrictionJoint2D, HingeJoint2D, RelativeJoint2D, SliderJoint2D, TargetJoint2D, FixedJoint2D and
// WheelJoint2D. Main thread only.

#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/FixedJoint2D.h"
#include "Runtime/Physics2D/FrictionJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DBindingTables.h"
#include "Runtime/Physics2D/RelativeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/TargetJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// Each entry names the class, the managed call and the C++ method behind it. The setters differ in
// cost and effect: connectedBody makes the joint again and forgets its state even when the same
// body is set, enableCollision makes it again but keeps the state, and the two break limits only
// clamp the value and update the break list, leaving the Box2D joint alone.
SELF_GETTER(Joint2D, get_connectedBody, GetConnectedBody)
SELF_SETTER(Joint2D, set_connectedBody, SetConnectedBody)
SELF_GETTER(Joint2D, get_enableCollision, GetEnableCollision)
SELF_SETTER(Joint2D, set_enableCollision, SetEnableCollision)
SELF_GETTER(Joint2D, get_breakForce, GetBreakForce)
SELF_SETTER(Joint2D, set_breakForce, SetBreakForce)
SELF_GETTER(Joint2D, get_breakTorque, GetBreakTorque)
SELF_SETTER(Joint2D, set_breakTorque, SetBreakTorque)

void Joint2D_Joint2D_CUSTOM_INTERNAL_GetReactionForce(ScriptingObjectPtr self, float timeStep, Vector2f* force)
{
    // Declares joint, the native object behind self, which the next line uses. The vector goes
    // back through the force pointer instead of a return value. The function name holds Joint2D_
    // twice because JOINT2D_CALL puts the class name in front of a call name that already begins
    // with it; dropping one of them would break the match with the table.
    SELF_BINDING(Joint2D, joint, "Joint2D_CUSTOM_INTERNAL_GetReactionForce");
    *force = joint->GetReactionForce(timeStep);
}

// Written out by hand because it takes an argument besides self, which the property macros have no
// place for. The same holds for the motor calls of the hinge, slider and wheel joints further
// down.
float Joint2D_INTERNAL_CALL_GetReactionTorque(ScriptingObjectPtr self, float timeStep)
{
    // The last argument has the function's return type; the void call above passes none. The
    // string is the call name without its class.
    SELF_BINDING(Joint2D, joint, "INTERNAL_CALL_GetReactionTorque", 0.0f);
    // The step goes on in seconds, unchanged; Joint2D inverts it, so that 0.02 reaches Box2D as
    // 50.
    return joint->GetReactionTorque(timeStep);
}

// Calls whose names begin with INTERNAL_get_ or INTERNAL_set_ use the VALUE macros; for the hinge
// these carry the JointMotor2D and JointAngleLimits2D structs, while its flags and numbers use the
// plain ones. The anchor entries serve HingeJoint2D too, as it derives from AnchoredJoint2D. Order
// matters to a script that sets the hinge: SetMotor and SetLimits also switch their feature on, so
// useMotor = false followed by a new motor leaves the motor running, and the flag has to be set
// last to keep it off.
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
SELF_GETTER(HingeJoint2D, get_limitState, GetLimitState)
SELF_GETTER(HingeJoint2D, get_referenceAngle, GetReferenceAngle)
SELF_GETTER(HingeJoint2D, get_jointAngle, GetJointAngle)
SELF_GETTER(HingeJoint2D, get_jointSpeed, GetJointSpeed)

float HingeJoint2D_INTERNAL_CALL_GetMotorTorque(ScriptingObjectPtr self, float timeStep)
{
    // Binds to HingeJoint2D, not Joint2D, because the method exists only from that class down.
    SELF_BINDING(HingeJoint2D, joint, "INTERNAL_CALL_GetMotorTorque", 0.0f);
    // Reads the live joint, so the result is 0 while the hinge is disabled, even with a motor
    // stored and switched on.
    return joint->GetMotorTorque(timeStep);
}

// SpringJoint2D shares call names such as get_distance with DistanceJoint2D; the class prefix
// keeps them apart, as SpringJoint2D_get_distance and DistanceJoint2D_get_distance. In the slider
// group, limitState, referenceAngle, jointTranslation and jointSpeed have getters only, so scripts
// can read but not assign them, just like limitState, referenceAngle, jointAngle and jointSpeed of
// the hinge.
SELF_GETTER(SpringJoint2D, get_autoConfigureDistance, GetAutoConfigureDistance)
SELF_SETTER(SpringJoint2D, set_autoConfigureDistance, SetAutoConfigureDistance)
SELF_GETTER(SpringJoint2D, get_distance, GetDistance)
SELF_SETTER(SpringJoint2D, set_distance, SetDistance)
SELF_GETTER(SpringJoint2D, get_dampingRatio, GetDampingRatio)
SELF_SETTER(SpringJoint2D, set_dampingRatio, SetDampingRatio)
SELF_GETTER(SpringJoint2D, get_frequency, GetFrequency)
SELF_SETTER(SpringJoint2D, set_frequency, SetFrequency)

SELF_GETTER(SliderJoint2D, get_autoConfigureAngle, GetAutoConfigureAngle)
SELF_SETTER(SliderJoint2D, set_autoConfigureAngle, SetAutoConfigureAngle)
SELF_GETTER(SliderJoint2D, get_angle, GetAngle)
SELF_SETTER(SliderJoint2D, set_angle, SetAngle)
SELF_GETTER(SliderJoint2D, get_useMotor, GetUseMotor)
SELF_SETTER(SliderJoint2D, set_useMotor, SetUseMotor)
SELF_GETTER(SliderJoint2D, get_useLimits, GetUseLimits)
SELF_SETTER(SliderJoint2D, set_useLimits, SetUseLimits)
SELF_VALUE_GETTER(SliderJoint2D, INTERNAL_get_motor, GetMotor)
SELF_VALUE_SETTER(SliderJoint2D, INTERNAL_set_motor, SetMotor)
SELF_VALUE_GETTER(SliderJoint2D, INTERNAL_get_limits, GetLimits)
SELF_VALUE_SETTER(SliderJoint2D, INTERNAL_set_limits, SetLimits)
SELF_GETTER(SliderJoint2D, get_limitState, GetLimitState)
SELF_GETTER(SliderJoint2D, get_referenceAngle, GetReferenceAngle)
SELF_GETTER(SliderJoint2D, get_jointTranslation, GetJointTranslation)
SELF_GETTER(SliderJoint2D, get_jointSpeed, GetJointSpeed)

float SliderJoint2D_INTERNAL_CALL_GetMotorForce(ScriptingObjectPtr self, float timeStep)
{
    // The slider's counterpart of the hinge's motor call, under the name GetMotorForce; the table
    // row has to use that name as well.
    SELF_BINDING(SliderJoint2D, joint, "INTERNAL_CALL_GetMotorForce", 0.0f);
    return joint->GetMotorForce(timeStep);
}

// The wheel has a suspension where the hinge and the slider have limits, so it has no entries for
// useLimits, limits or limitState. Its translation and speed are read-only.
SELF_VALUE_GETTER(WheelJoint2D, INTERNAL_get_suspension, GetSuspension)
SELF_VALUE_SETTER(WheelJoint2D, INTERNAL_set_suspension, SetSuspension)
SELF_GETTER(WheelJoint2D, get_useMotor, GetUseMotor)
SELF_SETTER(WheelJoint2D, set_useMotor, SetUseMotor)
SELF_VALUE_GETTER(WheelJoint2D, INTERNAL_get_motor, GetMotor)
SELF_VALUE_SETTER(WheelJoint2D, INTERNAL_set_motor, SetMotor)
SELF_GETTER(WheelJoint2D, get_jointTranslation, GetJointTranslation)
SELF_GETTER(WheelJoint2D, get_jointSpeed, GetJointSpeed)

float WheelJoint2D_INTERNAL_CALL_GetMotorTorque(ScriptingObjectPtr self, float timeStep)
{
    // The call name is the same as the hinge's, down to the string; only the class argument and
    // the function's prefix tell the two apart, so both need changing when this is copied for
    // another kind.
    SELF_BINDING(WheelJoint2D, joint, "INTERNAL_CALL_GetMotorTorque", 0.0f);
    return joint->GetMotorTorque(timeStep);
}

// FrictionJoint2D, RelativeJoint2D and TargetJoint2D each bind their own maxForce rather than
// sharing one from Joint2D. The name target occurs twice with different access: read-only on
// RelativeJoint2D, readable and writable on TargetJoint2D. The latter also binds its own anchor,
// separate from the AnchoredJoint2D entries. The reference angle of FixedJoint2D has no setter.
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

}

// Builds the managed name and the function name from the same two words, so they cannot drift
// apart: (Joint2D, get_breakForce) gives "TolvaEngine.Joint2D::get_breakForce" and the function
// Joint2D_get_breakForce. A misspelt word therefore fails to compile instead of leaving a call
// unbound. The macro is undefined again after the table.
#define JOINT2D_CALL(Class, name) {"TolvaEngine." #Class "::" #name, SCRIPTING_ICALL(Class##_##name)}
// Returns the table that pairs each managed call name with its native function. A new call needs
// two things, a definition above and a row here; a definition without a row still compiles but
// never reaches the table. Rows are matched by name, so their order is free and already differs
// from that of the definitions. The array is static and stays valid after the function returns.
Physics2DBindingsPart GetJoint2DBindings()
{
    // Made on first use, whatever the order of the start-up initialisers.
    static const Physics2DInternalCall calls[] = {
        JOINT2D_CALL(Joint2D, get_connectedBody),
        JOINT2D_CALL(Joint2D, set_connectedBody),
        JOINT2D_CALL(Joint2D, get_enableCollision),
        JOINT2D_CALL(Joint2D, set_enableCollision),
        JOINT2D_CALL(Joint2D, get_breakForce),
        JOINT2D_CALL(Joint2D, set_breakForce),
        JOINT2D_CALL(Joint2D, get_breakTorque),
        JOINT2D_CALL(Joint2D, set_breakTorque),
        JOINT2D_CALL(Joint2D, Joint2D_CUSTOM_INTERNAL_GetReactionForce),
        JOINT2D_CALL(Joint2D, INTERNAL_CALL_GetReactionTorque),
        JOINT2D_CALL(AnchoredJoint2D, INTERNAL_get_anchor),
        JOINT2D_CALL(AnchoredJoint2D, INTERNAL_set_anchor),
        JOINT2D_CALL(AnchoredJoint2D, INTERNAL_get_connectedAnchor),
        JOINT2D_CALL(AnchoredJoint2D, INTERNAL_set_connectedAnchor),
        JOINT2D_CALL(AnchoredJoint2D, get_autoConfigureConnectedAnchor),
        JOINT2D_CALL(AnchoredJoint2D, set_autoConfigureConnectedAnchor),
        JOINT2D_CALL(SpringJoint2D, get_autoConfigureDistance),
        JOINT2D_CALL(SpringJoint2D, set_autoConfigureDistance),
        JOINT2D_CALL(SpringJoint2D, get_distance),
        JOINT2D_CALL(SpringJoint2D, set_distance),
        JOINT2D_CALL(SpringJoint2D, get_dampingRatio),
        JOINT2D_CALL(SpringJoint2D, set_dampingRatio),
        JOINT2D_CALL(SpringJoint2D, get_frequency),
        JOINT2D_CALL(SpringJoint2D, set_frequency),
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
        JOINT2D_CALL(HingeJoint2D, get_limitState),
        JOINT2D_CALL(HingeJoint2D, get_referenceAngle),
        JOINT2D_CALL(HingeJoint2D, get_jointAngle),
        JOINT2D_CALL(HingeJoint2D, get_jointSpeed),
        JOINT2D_CALL(HingeJoint2D, INTERNAL_CALL_GetMotorTorque),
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
        JOINT2D_CALL(SliderJoint2D, get_autoConfigureAngle),
        JOINT2D_CALL(SliderJoint2D, set_autoConfigureAngle),
        JOINT2D_CALL(SliderJoint2D, get_angle),
        JOINT2D_CALL(SliderJoint2D, set_angle),
        JOINT2D_CALL(SliderJoint2D, get_useMotor),
        JOINT2D_CALL(SliderJoint2D, set_useMotor),
        JOINT2D_CALL(SliderJoint2D, get_useLimits),
        JOINT2D_CALL(SliderJoint2D, set_useLimits),
        JOINT2D_CALL(SliderJoint2D, INTERNAL_get_motor),
        JOINT2D_CALL(SliderJoint2D, INTERNAL_set_motor),
        JOINT2D_CALL(SliderJoint2D, INTERNAL_get_limits),
        JOINT2D_CALL(SliderJoint2D, INTERNAL_set_limits),
        JOINT2D_CALL(SliderJoint2D, get_limitState),
        JOINT2D_CALL(SliderJoint2D, get_referenceAngle),
        JOINT2D_CALL(SliderJoint2D, get_jointTranslation),
        JOINT2D_CALL(SliderJoint2D, get_jointSpeed),
        JOINT2D_CALL(SliderJoint2D, INTERNAL_CALL_GetMotorForce),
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
        JOINT2D_CALL(WheelJoint2D, INTERNAL_get_suspension),
        JOINT2D_CALL(WheelJoint2D, INTERNAL_set_suspension),
        JOINT2D_CALL(WheelJoint2D, get_useMotor),
        JOINT2D_CALL(WheelJoint2D, set_useMotor),
        JOINT2D_CALL(WheelJoint2D, INTERNAL_get_motor),
        JOINT2D_CALL(WheelJoint2D, INTERNAL_set_motor),
        JOINT2D_CALL(WheelJoint2D, get_jointTranslation),
        JOINT2D_CALL(WheelJoint2D, get_jointSpeed),
        JOINT2D_CALL(WheelJoint2D, INTERNAL_CALL_GetMotorTorque),
    };
    // Passes the array without a separate count, so adding or removing a row needs no other change
    // here.
    return MakePhysics2DBindingsPart(calls);
}
#undef JOINT2D_CALL
