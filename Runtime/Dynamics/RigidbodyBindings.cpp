// The internal calls of the managed Rigidbody, of Collider.attachedRigidbody and of the contact
// points of collision messages. Main thread only.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/RaycastHitScripting.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// The first two arguments join with an underscore to form the function name that kRigidbodyCalls
// refers to: (Rigidbody, get_mass, GetActorMass) gives Rigidbody_get_mass. The third argument is
// the native method that is called. Its name can differ from the managed one, as GetActorMass does
// here, so check this argument before renaming a native method. The VALUE variants serve vectors
// and quaternions, under INTERNAL_ names; plain numbers, flags and the attached body use the other
// forms.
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
SELF_GETTER(Rigidbody, INTERNAL_CALL_IsSleeping, IsSleeping)
SELF_GETTER(Collider, get_attachedRigidbody, GetRigidbody)
SELF_CALL(Rigidbody, INTERNAL_CALL_WakeUp, WakeUp)
SELF_CALL(Rigidbody, INTERNAL_CALL_ResetCenterOfMass, ResetCenterOfMass)
SELF_CALL(Rigidbody, INTERNAL_CALL_ResetInertiaTensor, ResetInertiaTensor)
SELF_VALUE_GETTER(Rigidbody, INTERNAL_get_inertiaTensorRotation, GetInertiaTensorRotation)
SELF_VALUE_SETTER(Rigidbody, INTERNAL_set_inertiaTensorRotation, SetInertiaTensorRotation)
SELF_GETTER(Rigidbody, get_maxAngularVelocity, GetMaxAngularVelocity)
SELF_SETTER(Rigidbody, set_maxAngularVelocity, SetMaxAngularVelocity)
SELF_GETTER(Rigidbody, get_maxDepenetrationVelocity, GetMaxDepenetrationVelocity)
SELF_SETTER(Rigidbody, set_maxDepenetrationVelocity, SetMaxDepenetrationVelocity)
SELF_GETTER(Rigidbody, get_solverIterationCount, GetSolverIterationCount)
SELF_SETTER(Rigidbody, set_solverIterationCount, SetSolverIterationCount)
SELF_GETTER(Rigidbody, get_sleepThreshold, GetSleepThreshold)
SELF_SETTER(Rigidbody, set_sleepThreshold, SetSleepThreshold)

// Retired members: the getters answer false or 0, the setters ignore the value.
uint8_t Rigidbody_get_useConeFriction(ScriptingObjectPtr self)
{
    // Nothing is read from body afterwards, so the property stays callable from scripts with no
    // native state behind it. The last macro argument is a value of this function's return type;
    // the void functions leave it out.
    SELF_BINDING(Rigidbody, body, "get_useConeFriction", 0);
    return 0;
}

// The value parameter has no name because it is dropped, but it must stay in the signature: the
// managed setter still passes one.
void Rigidbody_set_useConeFriction(ScriptingObjectPtr self, uint8_t)
{
    SELF_BINDING(Rigidbody, body, "set_useConeFriction");
}

// One function serves two managed getters. The table binds both get_sleepVelocity and
// get_sleepAngularVelocity to it, so a change to the answer here changes both properties.
float Rigidbody_get_retiredSpeed(ScriptingObjectPtr self)
{
    // The name given to the macro is fixed, so whatever the macro does with it says
    // get_sleepVelocity even when the script asked for get_sleepAngularVelocity.
    SELF_BINDING(Rigidbody, body, "get_sleepVelocity", 0.0f);
    return 0.0f;
}

// Shared in the same way by set_sleepVelocity and set_sleepAngularVelocity. Giving one of them a
// behaviour of its own would need a separate function and a changed table entry.
void Rigidbody_set_retiredSpeed(ScriptingObjectPtr self, float)
{
    SELF_BINDING(Rigidbody, body, "set_sleepVelocity");
}

// Setting position or rotation ends in Rigidbody::Teleport, which changes the actor's pose at once
// even for a kinematic body. MovePosition and MoveRotation further down take the other route,
// through Rigidbody::MoveTo. The world centre of mass has a getter only, because it is computed
// from the actor's pose and its local mass pose.
SELF_VALUE_GETTER(Rigidbody, INTERNAL_get_position, GetPosition)
SELF_VALUE_SETTER(Rigidbody, INTERNAL_set_position, SetPosition)
SELF_VALUE_GETTER(Rigidbody, INTERNAL_get_rotation, GetRotation)
SELF_VALUE_SETTER(Rigidbody, INTERNAL_set_rotation, SetRotation)
SELF_VALUE_GETTER(Rigidbody, INTERNAL_get_worldCenterOfMass, GetWorldCenterOfMass)

#define RIGIDBODY_VECTOR_MODE_CALL(name)                                                  \
    void Rigidbody_INTERNAL_CALL_##name(ScriptingObjectPtr self, const Vector3f* vector, int mode) \
    {                                                                                     \
        SELF_BINDING(Rigidbody, body, "INTERNAL_CALL_" #name);                            \
        body->name(*vector, mode);                                                        \
    }

RIGIDBODY_VECTOR_MODE_CALL(AddForce)
RIGIDBODY_VECTOR_MODE_CALL(AddRelativeForce)
RIGIDBODY_VECTOR_MODE_CALL(AddTorque)
RIGIDBODY_VECTOR_MODE_CALL(AddRelativeTorque)
#undef RIGIDBODY_VECTOR_MODE_CALL

void Rigidbody_INTERNAL_CALL_AddForceAtPosition(ScriptingObjectPtr self, const Vector3f* force, const Vector3f* position, int mode)
{
    // Force and position arrive as addresses of vectors, while the mode is a plain int that is not
    // checked here. A number that KitModeOf does not list is treated as an ordinary force.
    SELF_BINDING(Rigidbody, body, "INTERNAL_CALL_AddForceAtPosition");
    // The position is in world space: the native method subtracts the world centre of mass from it
    // to get the lever arm.
    body->AddForceAtPosition(*force, *position, mode);
}

void Rigidbody_INTERNAL_CALL_AddExplosionForce(ScriptingObjectPtr self, float force, const Vector3f* position, float radius, float upwards,
                                               int mode)
{
    // The scalars go by value and only the centre by address. The parameter order must stay in
    // step with the managed declaration, since force, radius and upwards are all floats and a swap
    // would still compile.
    SELF_BINDING(Rigidbody, body, "INTERNAL_CALL_AddExplosionForce");
    // Non-finite arguments are refused in the native method with one warning for the whole call. A
    // body that is outside the scene ignores the call silently.
    body->AddExplosionForce(force, *position, radius, upwards, mode);
}

void Rigidbody_INTERNAL_CALL_ClosestPointOnBounds(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    // The answer goes out through result, which is written only after the native call. The native
    // method can also report a squared distance; that is left out here and used by
    // AddExplosionForce alone.
    SELF_BINDING(Rigidbody, body, "INTERNAL_CALL_ClosestPointOnBounds");
    *result = body->ClosestPointOnBounds(*position);
}

void Rigidbody_INTERNAL_CALL_GetPointVelocity(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result)
{
    // The point is in world space. A body without an actor answers the zero vector, so result is
    // written in that case too.
    SELF_BINDING(Rigidbody, body, "INTERNAL_CALL_GetPointVelocity");
    *result = body->GetPointVelocity(*point);
}

void Rigidbody_INTERNAL_CALL_GetRelativePointVelocity(ScriptingObjectPtr self, const Vector3f* offset, Vector3f* result)
{
    // The offset is added to the body's position along world axes and is not turned with the body.
    // With the body at (10, 0, 0), an offset of (0, 0, 1) asks for the velocity at (10, 0, 1),
    // whatever the rotation.
    SELF_BINDING(Rigidbody, body, "INTERNAL_CALL_GetRelativePointVelocity");
    *result = body->GetRelativePointVelocity(*offset);
}

void Rigidbody_INTERNAL_CALL_MovePosition(ScriptingObjectPtr self, const Vector3f* position)
{
    // Position and rotation have separate calls, yet a script may use both before one simulation
    // step. SetKinematicTarget merges them, so the second call does not undo the first.
    SELF_BINDING(Rigidbody, body, "INTERNAL_CALL_MovePosition");
    // What happens depends on the body: a kinematic one receives a target and keeps its present
    // pose for now, any other one is placed at the position immediately. A non-finite position is
    // refused.
    body->MovePosition(*position);
}

void Rigidbody_INTERNAL_CALL_MoveRotation(ScriptingObjectPtr self, const Quaternionf* rotation)
{
    // The rotation is not normalised on the way. It must already have a length within 0.01 of 1,
    // or the native method logs an error and leaves the body as it was: a length of 1.005 passes,
    // 1.02 does not.
    SELF_BINDING(Rigidbody, body, "INTERNAL_CALL_MoveRotation");
    body->MoveRotation(*rotation);
}

void Rigidbody_INTERNAL_CALL_Sleep(ScriptingObjectPtr self)
{
    // Without an actor there is nothing to put to sleep, and the native call does nothing.
    SELF_BINDING(Rigidbody, body, "INTERNAL_CALL_Sleep");
    body->Sleep();
}

void Rigidbody_INTERNAL_CALL_SetDensity(ScriptingObjectPtr self, float density)
{
    SELF_BINDING(Rigidbody, body, "INTERNAL_CALL_SetDensity");
    // The density is not stored by the native method. It is handed to the physics kit, which
    // updates mass and inertia from it, so the call has no effect on a body that has no actor yet.
    body->SetDensity(density);
}

// A direction too short to have one answers false before self is looked at.
uint8_t Rigidbody_INTERNAL_CALL_SweepTest(ScriptingObjectPtr self, const Vector3f* direction, void* hit, float maxDistance, int triggerInteraction)
{
    // The thread check comes before everything else, so nothing is written to hit and no object is
    // looked up when it fails. Its second argument is the answer for that case.
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SweepTest", 0);
    // This must come before the early returns below. A script may pass a hit that still holds the
    // collider of an earlier sweep, and a false answer would otherwise leave that collider in it.
    PhysicsScripting::ClearRaycastHitCollider(hit);
    // The length is kept because it serves twice: for the test on the next line and to normalise
    // the direction for the sweep.
    const float length = Magnitude(*direction);
    // Stops the division below from running on a zero or nearly zero length. The vector (0, 0, 0)
    // has no direction, so it counts as a miss and not as an error.
    if (length <= 0.00001f)
        return 0;
    // The lookup of self is a step of its own here, apart from the thread check, so that the
    // direction test can stand between the two. Using SELF_BINDING at the top would change which
    // check answers first.
    Rigidbody* body = Scripting::SelfOf<Rigidbody>(self);
    if (body == nullptr)
        return 0;
    // The sweep fills a native hit, and the managed struct is written from it only on success.
    // After a miss, hit has had its collider cleared and nothing else done to it by this function.
    RaycastHit found;
    // Only the direction is scaled; maxDistance stays in world units. A direction of (3, 0, 4) has
    // length 5 and is swept as (0.6, 0, 0.8), over the same distance as before.
    if (!body->SweepTest(*direction / length, maxDistance, found, triggerInteraction))
        return 0;
    PhysicsScripting::WriteRaycastHit(hit, found);
    return 1;
}

// The failures answer differently: a direction that is too short gives an empty array, while a
// failed thread check or a self without a native body gives null. Managed code can loop over the
// first but not over the second.
ScriptingArrayPtr Rigidbody_INTERNAL_CALL_SweepTestAll(ScriptingObjectPtr self, const Vector3f* direction, float maxDistance, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SweepTestAll", nullptr);
    const float length = Magnitude(*direction);
    // The same limit as in SweepTest, so both calls agree on which directions are too short. It is
    // also tested before self, so a zero direction gives the empty array even when self has no
    // body.
    if (length <= 0.00001f)
        return PhysicsScripting::NewRaycastHitArray(nullptr, 0);
    Rigidbody* body = Scripting::SelfOf<Rigidbody>(self);
    if (body == nullptr)
        return nullptr;
    // SweepTestAll returns a reference to a vector that this function does not own. The managed
    // array is built from it in the same expression, and no reference is kept for later. No hits,
    // or no actor, gives an array of length 0.
    return PhysicsScripting::NewRaycastHitArray(body->SweepTestAll(*direction / length, maxDistance, triggerInteraction));
}

// Takes an instance ID in place of self, because a contact point identifies its collider by number
// and the wrapper is looked up only when a script asks for it.
ScriptingObjectPtr ContactPoint_ColliderFromInstanceID(int instanceID)
{
    SCRIPTINGAPI_THREAD_CHECK("ColliderFromInstanceID", nullptr);
    // The cast guards against an ID that belongs to some other kind of object: dynamic_cast turns
    // that into null, and null stays null. ScriptingWrapperFor therefore receives either a real
    // Collider or null.
    return Scripting::ScriptingWrapperFor(dynamic_cast<Collider*>(Object::IDToPointer(instanceID)));
}

// Ties each managed method name to its native function. The functions sit in an unnamed namespace,
// so other source files cannot call them by name and this table is what makes them reachable. The
// string must match the managed type and method exactly, and the compiler cannot check that. A new
// binding needs both its function above and an entry here. Two names may share a function, as the
// sleepVelocity and sleepAngularVelocity pairs do.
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
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_IsSleeping", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_IsSleeping)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_WakeUp", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_WakeUp)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_ResetCenterOfMass", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_ResetCenterOfMass)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_ResetInertiaTensor", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_ResetInertiaTensor)},
    {"TolvaEngine.Rigidbody::INTERNAL_get_inertiaTensorRotation", SCRIPTING_ICALL(Rigidbody_INTERNAL_get_inertiaTensorRotation)},
    {"TolvaEngine.Rigidbody::INTERNAL_set_inertiaTensorRotation", SCRIPTING_ICALL(Rigidbody_INTERNAL_set_inertiaTensorRotation)},
    {"TolvaEngine.Rigidbody::get_maxAngularVelocity", SCRIPTING_ICALL(Rigidbody_get_maxAngularVelocity)},
    {"TolvaEngine.Rigidbody::set_maxAngularVelocity", SCRIPTING_ICALL(Rigidbody_set_maxAngularVelocity)},
    {"TolvaEngine.Rigidbody::get_maxDepenetrationVelocity", SCRIPTING_ICALL(Rigidbody_get_maxDepenetrationVelocity)},
    {"TolvaEngine.Rigidbody::set_maxDepenetrationVelocity", SCRIPTING_ICALL(Rigidbody_set_maxDepenetrationVelocity)},
    {"TolvaEngine.Rigidbody::get_solverIterationCount", SCRIPTING_ICALL(Rigidbody_get_solverIterationCount)},
    {"TolvaEngine.Rigidbody::set_solverIterationCount", SCRIPTING_ICALL(Rigidbody_set_solverIterationCount)},
    {"TolvaEngine.Rigidbody::get_sleepThreshold", SCRIPTING_ICALL(Rigidbody_get_sleepThreshold)},
    {"TolvaEngine.Rigidbody::set_sleepThreshold", SCRIPTING_ICALL(Rigidbody_set_sleepThreshold)},
    {"TolvaEngine.Rigidbody::get_useConeFriction", SCRIPTING_ICALL(Rigidbody_get_useConeFriction)},
    {"TolvaEngine.Rigidbody::set_useConeFriction", SCRIPTING_ICALL(Rigidbody_set_useConeFriction)},
    {"TolvaEngine.Rigidbody::get_sleepVelocity", SCRIPTING_ICALL(Rigidbody_get_retiredSpeed)},
    {"TolvaEngine.Rigidbody::set_sleepVelocity", SCRIPTING_ICALL(Rigidbody_set_retiredSpeed)},
    {"TolvaEngine.Rigidbody::get_sleepAngularVelocity", SCRIPTING_ICALL(Rigidbody_get_retiredSpeed)},
    {"TolvaEngine.Rigidbody::set_sleepAngularVelocity", SCRIPTING_ICALL(Rigidbody_set_retiredSpeed)},
    {"TolvaEngine.Rigidbody::INTERNAL_get_position", SCRIPTING_ICALL(Rigidbody_INTERNAL_get_position)},
    {"TolvaEngine.Rigidbody::INTERNAL_set_position", SCRIPTING_ICALL(Rigidbody_INTERNAL_set_position)},
    {"TolvaEngine.Rigidbody::INTERNAL_get_rotation", SCRIPTING_ICALL(Rigidbody_INTERNAL_get_rotation)},
    {"TolvaEngine.Rigidbody::INTERNAL_set_rotation", SCRIPTING_ICALL(Rigidbody_INTERNAL_set_rotation)},
    {"TolvaEngine.Rigidbody::INTERNAL_get_worldCenterOfMass", SCRIPTING_ICALL(Rigidbody_INTERNAL_get_worldCenterOfMass)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_AddForce", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_AddForce)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_AddRelativeForce)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_AddTorque", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_AddTorque)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_AddRelativeTorque", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_AddRelativeTorque)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_AddForceAtPosition)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_AddExplosionForce)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_ClosestPointOnBounds", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_ClosestPointOnBounds)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_GetPointVelocity)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_GetRelativePointVelocity", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_GetRelativePointVelocity)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_MovePosition", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_MovePosition)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_MoveRotation", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_MoveRotation)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_Sleep", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_Sleep)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_SetDensity", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_SetDensity)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_SweepTest", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_SweepTest)},
    {"TolvaEngine.Rigidbody::INTERNAL_CALL_SweepTestAll", SCRIPTING_ICALL(Rigidbody_INTERNAL_CALL_SweepTestAll)},
    {"TolvaEngine.Collider::get_attachedRigidbody", SCRIPTING_ICALL(Collider_get_attachedRigidbody)},
    {"TolvaEngine.ContactPoint::ColliderFromInstanceID", SCRIPTING_ICALL(ContactPoint_ColliderFromInstanceID)},
};
}
