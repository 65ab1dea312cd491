// The internal calls of the managed Rigidbody, of Collider.attachedRigidbody and of the contact
// points of collision messages. Main thread only.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
SELF_GETTER(Rigidbody, get_mass, GetActorMass)
SELF_SETTER(Rigidbody, set_mass, SetMass)
SELF_GETTER(Rigidbody, get_drag, GetDrag)
SELF_SETTER(Rigidbody, set_drag, SetDrag)
SELF_GETTER(Rigidbody, get_angularDrag, GetAngularDrag)
SELF_SETTER(Rigidbody, set_angularDrag, SetAngularDrag)
SELF_GETTER(Rigidbody, get_useGravity, GetUseGravity)
SELF_SETTER(Rigidbody, set_useGravity, SetUseGravity)
SELF_GETTER(Rigidbody, get_isKinematic, GetIsKinematic)
SELF_SETTER(Rigidbody, set_isKinematic, SetIsKinematic)
SELF_GETTER(Rigidbody, get_freezeRotation, GetFreezeRotation)
SELF_SETTER(Rigidbody, set_freezeRotation, SetFreezeRotation)
SELF_GETTER(Rigidbody, get_constraints, GetConstraints)
SELF_SETTER(Rigidbody, set_constraints, SetConstraints)
SELF_GETTER(Rigidbody, get_collisionDetectionMode, GetCollisionDetectionMode)
SELF_SETTER(Rigidbody, set_collisionDetectionMode, SetCollisionDetectionMode)
SELF_GETTER(Rigidbody, get_detectCollisions, GetDetectCollisions)
SELF_SETTER(Rigidbody, set_detectCollisions, SetDetectCollisions)
SELF_GETTER(Rigidbody, get_interpolation, GetInterpolation)
SELF_SETTER(Rigidbody, set_interpolation, SetInterpolation)
SELF_VALUE_GETTER(Rigidbody, INTERNAL_get_velocity, GetVelocity)
SELF_VALUE_SETTER(Rigidbody, INTERNAL_set_velocity, SetVelocity)
SELF_VALUE_GETTER(Rigidbody, INTERNAL_get_angularVelocity, GetAngularVelocity)
SELF_VALUE_SETTER(Rigidbody, INTERNAL_set_angularVelocity, SetAngularVelocity)
SELF_VALUE_GETTER(Rigidbody, INTERNAL_get_centerOfMass, GetCenterOfMass)
SELF_VALUE_SETTER(Rigidbody, INTERNAL_set_centerOfMass, SetCenterOfMass)
SELF_VALUE_GETTER(Rigidbody, INTERNAL_get_inertiaTensor, GetInertiaTensor)
SELF_VALUE_SETTER(Rigidbody, INTERNAL_set_inertiaTensor, SetInertiaTensor)
SELF_GETTER(Rigidbody, IsSleeping, IsSleeping)
SELF_GETTER(Collider, get_attachedRigidbody, GetRigidbody)

void Rigidbody_WakeUp(ScriptingObjectPtr self)
{
    SELF_BINDING(Rigidbody, body, "WakeUp");
    body->WakeUp();
}

ScriptingObjectPtr ContactPoint_ColliderFromInstanceID(int instanceID)
{
    SCRIPTINGAPI_THREAD_CHECK("ColliderFromInstanceID", nullptr);
    return Scripting::ScriptingWrapperFor(dynamic_cast<Collider*>(Object::IDToPointer(instanceID)));
}

const ScriptingInternalCallRegistrar kRigidbodyCalls[] = {
    {"TolvaEngine.Rigidbody::get_mass", SCRIPTING_ICALL(Rigidbody_get_mass)},
    {"TolvaEngine.Rigidbody::set_mass", SCRIPTING_ICALL(Rigidbody_set_mass)},
    {"TolvaEngine.Rigidbody::get_drag", SCRIPTING_ICALL(Rigidbody_get_drag)},
    {"TolvaEngine.Rigidbody::set_drag", SCRIPTING_ICALL(Rigidbody_set_drag)},
    {"TolvaEngine.Rigidbody::get_angularDrag", SCRIPTING_ICALL(Rigidbody_get_angularDrag)},
    {"TolvaEngine.Rigidbody::set_angularDrag", SCRIPTING_ICALL(Rigidbody_set_angularDrag)},
    {"TolvaEngine.Rigidbody::get_useGravity", SCRIPTING_ICALL(Rigidbody_get_useGravity)},
    {"TolvaEngine.Rigidbody::set_useGravity", SCRIPTING_ICALL(Rigidbody_set_useGravity)},
    {"TolvaEngine.Rigidbody::get_isKinematic", SCRIPTING_ICALL(Rigidbody_get_isKinematic)},
    {"TolvaEngine.Rigidbody::set_isKinematic", SCRIPTING_ICALL(Rigidbody_set_isKinematic)},
    {"TolvaEngine.Rigidbody::get_freezeRotation", SCRIPTING_ICALL(Rigidbody_get_freezeRotation)},
    {"TolvaEngine.Rigidbody::set_freezeRotation", SCRIPTING_ICALL(Rigidbody_set_freezeRotation)},
    {"TolvaEngine.Rigidbody::get_constraints", SCRIPTING_ICALL(Rigidbody_get_constraints)},
    {"TolvaEngine.Rigidbody::set_constraints", SCRIPTING_ICALL(Rigidbody_set_constraints)},
    {"TolvaEngine.Rigidbody::get_collisionDetectionMode", SCRIPTING_ICALL(Rigidbody_get_collisionDetectionMode)},
    {"TolvaEngine.Rigidbody::set_collisionDetectionMode", SCRIPTING_ICALL(Rigidbody_set_collisionDetectionMode)},
    {"TolvaEngine.Rigidbody::get_detectCollisions", SCRIPTING_ICALL(Rigidbody_get_detectCollisions)},
    {"TolvaEngine.Rigidbody::set_detectCollisions", SCRIPTING_ICALL(Rigidbody_set_detectCollisions)},
    {"TolvaEngine.Rigidbody::get_interpolation", SCRIPTING_ICALL(Rigidbody_get_interpolation)},
    {"TolvaEngine.Rigidbody::set_interpolation", SCRIPTING_ICALL(Rigidbody_set_interpolation)},
    {"TolvaEngine.Rigidbody::INTERNAL_get_velocity", SCRIPTING_ICALL(Rigidbody_INTERNAL_get_velocity)},
    {"TolvaEngine.Rigidbody::INTERNAL_set_velocity", SCRIPTING_ICALL(Rigidbody_INTERNAL_set_velocity)},
    {"TolvaEngine.Rigidbody::INTERNAL_get_angularVelocity", SCRIPTING_ICALL(Rigidbody_INTERNAL_get_angularVelocity)},
    {"TolvaEngine.Rigidbody::INTERNAL_set_angularVelocity", SCRIPTING_ICALL(Rigidbody_INTERNAL_set_angularVelocity)},
    {"TolvaEngine.Rigidbody::INTERNAL_get_centerOfMass", SCRIPTING_ICALL(Rigidbody_INTERNAL_get_centerOfMass)},
    {"TolvaEngine.Rigidbody::INTERNAL_set_centerOfMass", SCRIPTING_ICALL(Rigidbody_INTERNAL_set_centerOfMass)},
    {"TolvaEngine.Rigidbody::INTERNAL_get_inertiaTensor", SCRIPTING_ICALL(Rigidbody_INTERNAL_get_inertiaTensor)},
    {"TolvaEngine.Rigidbody::INTERNAL_set_inertiaTensor", SCRIPTING_ICALL(Rigidbody_INTERNAL_set_inertiaTensor)},
    {"TolvaEngine.Rigidbody::IsSleeping", SCRIPTING_ICALL(Rigidbody_IsSleeping)},
    {"TolvaEngine.Rigidbody::WakeUp", SCRIPTING_ICALL(Rigidbody_WakeUp)},
    {"TolvaEngine.Collider::get_attachedRigidbody", SCRIPTING_ICALL(Collider_get_attachedRigidbody)},
    {"TolvaEngine.ContactPoint::ColliderFromInstanceID", SCRIPTING_ICALL(ContactPoint_ColliderFromInstanceID)},
};
}
