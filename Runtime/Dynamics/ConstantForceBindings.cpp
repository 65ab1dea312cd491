// The internal calls of the managed ConstantForce: the four vectors, stored as given.
// Main thread only.

#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
SELF_VALUE_GETTER(ConstantForce, INTERNAL_get_force, GetForce)
SELF_VALUE_SETTER(ConstantForce, INTERNAL_set_force, SetForce)
SELF_VALUE_GETTER(ConstantForce, INTERNAL_get_relativeForce, GetRelativeForce)
SELF_VALUE_SETTER(ConstantForce, INTERNAL_set_relativeForce, SetRelativeForce)
SELF_VALUE_GETTER(ConstantForce, INTERNAL_get_torque, GetTorque)
SELF_VALUE_SETTER(ConstantForce, INTERNAL_set_torque, SetTorque)
SELF_VALUE_GETTER(ConstantForce, INTERNAL_get_relativeTorque, GetRelativeTorque)
SELF_VALUE_SETTER(ConstantForce, INTERNAL_set_relativeTorque, SetRelativeTorque)

const ScriptingInternalCallRegistrar kConstantForceCalls[] = {
    {"TolvaEngine.ConstantForce::INTERNAL_get_force", SCRIPTING_ICALL(ConstantForce_INTERNAL_get_force)},
    {"TolvaEngine.ConstantForce::INTERNAL_set_force", SCRIPTING_ICALL(ConstantForce_INTERNAL_set_force)},
    {"TolvaEngine.ConstantForce::INTERNAL_get_relativeForce", SCRIPTING_ICALL(ConstantForce_INTERNAL_get_relativeForce)},
    {"TolvaEngine.ConstantForce::INTERNAL_set_relativeForce", SCRIPTING_ICALL(ConstantForce_INTERNAL_set_relativeForce)},
    {"TolvaEngine.ConstantForce::INTERNAL_get_torque", SCRIPTING_ICALL(ConstantForce_INTERNAL_get_torque)},
    {"TolvaEngine.ConstantForce::INTERNAL_set_torque", SCRIPTING_ICALL(ConstantForce_INTERNAL_set_torque)},
    {"TolvaEngine.ConstantForce::INTERNAL_get_relativeTorque", SCRIPTING_ICALL(ConstantForce_INTERNAL_get_relativeTorque)},
    {"TolvaEngine.ConstantForce::INTERNAL_set_relativeTorque", SCRIPTING_ICALL(ConstantForce_INTERNAL_set_relativeTorque)},
};
}
