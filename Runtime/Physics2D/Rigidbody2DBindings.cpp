// The internal calls of the managed Rigidbody2D. Main thread only.

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DBindingTables.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Forwards managed calls to the native Rigidbody2D methods, one free function for each call.
// Simple accessors come from the SELF_ macros, the six space conversions from a local macro, and
// the rest are written out. Finite checks, clamping and unit conversion are left to the methods
// called. The functions sit in an unnamed namespace and are handed out through the table at the
// end, so a new call needs both a function and a table entry. The fixedAngle and freezeRotation
// properties reach the same pair of methods and so cannot disagree.
SELF_VALUE_GETTER(Rigidbody2D, INTERNAL_get_position, GetPosition)
SELF_VALUE_SETTER(Rigidbody2D, INTERNAL_set_position, SetPosition)
SELF_GETTER(Rigidbody2D, get_rotation, GetRotation)
SELF_SETTER(Rigidbody2D, set_rotation, SetRotation)
SELF_VALUE_SETTER(Rigidbody2D, INTERNAL_CALL_MovePosition, MovePosition)
SELF_SETTER(Rigidbody2D, INTERNAL_CALL_MoveRotation, MoveRotation)
SELF_VALUE_GETTER(Rigidbody2D, INTERNAL_get_velocity, GetVelocity)
SELF_VALUE_SETTER(Rigidbody2D, INTERNAL_set_velocity, SetVelocity)
SELF_GETTER(Rigidbody2D, get_angularVelocity, GetAngularVelocity)
SELF_SETTER(Rigidbody2D, set_angularVelocity, SetAngularVelocity)
SELF_GETTER(Rigidbody2D, get_useAutoMass, GetUseAutoMass)
SELF_SETTER(Rigidbody2D, set_useAutoMass, SetUseAutoMass)
SELF_GETTER(Rigidbody2D, get_mass, GetMass)
SELF_SETTER(Rigidbody2D, set_mass, SetMass)
SELF_VALUE_GETTER(Rigidbody2D, INTERNAL_get_centerOfMass, GetCenterOfMass)
SELF_VALUE_SETTER(Rigidbody2D, INTERNAL_set_centerOfMass, SetCenterOfMass)
SELF_VALUE_GETTER(Rigidbody2D, INTERNAL_get_worldCenterOfMass, GetWorldCenterOfMass)
SELF_GETTER(Rigidbody2D, get_inertia, GetInertia)
SELF_SETTER(Rigidbody2D, set_inertia, SetInertia)
SELF_GETTER(Rigidbody2D, get_drag, GetDrag)
SELF_SETTER(Rigidbody2D, set_drag, SetDrag)
SELF_GETTER(Rigidbody2D, get_angularDrag, GetAngularDrag)
SELF_SETTER(Rigidbody2D, set_angularDrag, SetAngularDrag)
SELF_GETTER(Rigidbody2D, get_gravityScale, GetGravityScale)
SELF_SETTER(Rigidbody2D, set_gravityScale, SetGravityScale)
SELF_GETTER(Rigidbody2D, get_isKinematic, GetIsKinematic)
SELF_SETTER(Rigidbody2D, set_isKinematic, SetIsKinematic)
SELF_GETTER(Rigidbody2D, get_fixedAngle, GetFreezeRotation)
SELF_SETTER(Rigidbody2D, set_fixedAngle, SetFreezeRotation)
SELF_GETTER(Rigidbody2D, get_freezeRotation, GetFreezeRotation)
SELF_SETTER(Rigidbody2D, set_freezeRotation, SetFreezeRotation)
SELF_GETTER(Rigidbody2D, get_constraints, GetConstraints)
SELF_SETTER(Rigidbody2D, set_constraints, SetConstraints)
SELF_GETTER(Rigidbody2D, get_simulated, IsSimulated)
SELF_SETTER(Rigidbody2D, set_simulated, SetSimulated)
SELF_GETTER(Rigidbody2D, get_interpolation, GetInterpolation)
SELF_SETTER(Rigidbody2D, set_interpolation, SetInterpolation)
SELF_GETTER(Rigidbody2D, get_sleepMode, GetSleepMode)
SELF_SETTER(Rigidbody2D, set_sleepMode, SetSleepMode)
SELF_GETTER(Rigidbody2D, get_collisionDetectionMode, GetCollisionDetectionMode)
SELF_SETTER(Rigidbody2D, set_collisionDetectionMode, SetCollisionDetectionMode)
SELF_GETTER(Rigidbody2D, IsSleeping, IsSleeping)

bool Rigidbody2D_IsAwake(ScriptingObjectPtr self)
{
    // The macro supplies `body` for the line below; functions with a result also give it a value,
    // false here, which the void ones leave out.
    SELF_BINDING(Rigidbody2D, body, "IsAwake", false);
    // Without a Box2D body IsSleeping is false, so this answers true: awake means no more than not
    // asleep.
    return !body->IsSleeping();
}

// Sleeping also clears the velocities and the accumulated force, and a later WakeUp does not bring
// them back.
void Rigidbody2D_Sleep(ScriptingObjectPtr self)
{
    SELF_BINDING(Rigidbody2D, body, "Sleep");
    body->SetSleeping(true);
}

void Rigidbody2D_WakeUp(ScriptingObjectPtr self)
{
    SELF_BINDING(Rigidbody2D, body, "WakeUp");
    body->SetSleeping(false);
}

// The mode is passed on as the plain integer received, with no range check here: 0 is a force, and
// 1 or 7 alike is an impulse.
void Rigidbody2D_INTERNAL_CALL_AddForce(ScriptingObjectPtr self, const Vector2f* force, int mode)
{
    SELF_BINDING(Rigidbody2D, body, "INTERNAL_CALL_AddForce");
    body->AddForce(*force, mode);
}

// The vector is in the body's own axes: on a body turned by 90 degrees, (1, 0) pushes along world
// (0, 1).
void Rigidbody2D_INTERNAL_CALL_AddRelativeForce(ScriptingObjectPtr self, const Vector2f* force, int mode)
{
    SELF_BINDING(Rigidbody2D, body, "INTERNAL_CALL_AddRelativeForce");
    body->AddRelativeForce(*force, mode);
}

// Both vectors are read through their pointers, so the caller must pass two that exist, the force
// first and then the point.
void Rigidbody2D_INTERNAL_CALL_AddForceAtPosition(ScriptingObjectPtr self, const Vector2f* force, const Vector2f* position, int mode)
{
    SELF_BINDING(Rigidbody2D, body, "INTERNAL_CALL_AddForceAtPosition");
    body->AddForceAtPosition(*force, *position, mode);
}

void Rigidbody2D_AddTorque(ScriptingObjectPtr self, float torque, int mode)
{
    SELF_BINDING(Rigidbody2D, body, "AddTorque");
    body->AddTorque(torque, mode);
}

// The six conversions: one vector in, one out, zero without a body.
#define RIGIDBODY2D_CONVERSION(Name, method)                                                       \
    void Rigidbody2D_INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_##Name(ScriptingObjectPtr self,    \
                                                                     const Vector2f* in, Vector2f* out) \
    {                                                                                              \
        SELF_BINDING(Rigidbody2D, body, "INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_" #Name);       \
        *out = body->method(*in);                                                                  \
    }
// The first argument becomes the end of the function's name, the second is the method called. The
// table below spells the same long names, so renaming one side alone stops the build. The result
// is returned by value before it is stored, so `in` and `out` may point to the same vector.
RIGIDBODY2D_CONVERSION(GetPoint, GetPoint)
RIGIDBODY2D_CONVERSION(GetRelativePoint, GetRelativePoint)
RIGIDBODY2D_CONVERSION(GetVector, GetVector)
RIGIDBODY2D_CONVERSION(GetRelativeVector, GetRelativeVector)
RIGIDBODY2D_CONVERSION(GetPointVelocity, GetPointVelocity)
RIGIDBODY2D_CONVERSION(GetRelativePointVelocity, GetRelativePointVelocity)
#undef RIGIDBODY2D_CONVERSION

bool Rigidbody2D_IsTouching(ScriptingObjectPtr self, ScriptingObjectPtr collider)
{
    SELF_BINDING(Rigidbody2D, body, "IsTouching", false);
    // The collider does not go through SELF_BINDING as self does; what NativeOf gives is passed on
    // with no test here.
    return body->IsTouching(Scripting::NativeOf<Collider2D>(collider));
}

bool Rigidbody2D_IsTouchingLayers(ScriptingObjectPtr self, int layerMask)
{
    SELF_BINDING(Rigidbody2D, body, "IsTouchingLayers", false);
    // The cast keeps all 32 bits, so a mask that is negative as an int still works: -1 becomes
    // 0xFFFFFFFF, with every layer bit set.
    return body->IsTouchingLayers(uint32_t(layerMask));
}
}

// Builds the managed name and the function from one token, so the two cannot drift apart: get_mass
// gives "TolvaEngine.Rigidbody2D::get_mass" and Rigidbody2D_get_mass. A misspelt name fails to
// compile instead of registering a wrong call.
#define RIGIDBODY2D_CALL(name) {"TolvaEngine.Rigidbody2D::" #name, SCRIPTING_ICALL(Rigidbody2D_##name)}
// The table has static storage, so it is filled once and stays valid after the function returns. A
// function left out of it still compiles but is not handed to the scripting side.
Physics2DBindingsPart GetRigidbody2DBindings()
{
    // Made on first use, whatever the order of the start-up initialisers.
    static const Physics2DInternalCall calls[] = {
        RIGIDBODY2D_CALL(INTERNAL_get_position), RIGIDBODY2D_CALL(INTERNAL_set_position),
        RIGIDBODY2D_CALL(get_rotation), RIGIDBODY2D_CALL(set_rotation),
        RIGIDBODY2D_CALL(INTERNAL_CALL_MovePosition), RIGIDBODY2D_CALL(INTERNAL_CALL_MoveRotation),
        RIGIDBODY2D_CALL(INTERNAL_get_velocity), RIGIDBODY2D_CALL(INTERNAL_set_velocity),
        RIGIDBODY2D_CALL(get_angularVelocity), RIGIDBODY2D_CALL(set_angularVelocity),
        RIGIDBODY2D_CALL(get_useAutoMass), RIGIDBODY2D_CALL(set_useAutoMass),
        RIGIDBODY2D_CALL(get_mass), RIGIDBODY2D_CALL(set_mass),
        RIGIDBODY2D_CALL(INTERNAL_get_centerOfMass), RIGIDBODY2D_CALL(INTERNAL_set_centerOfMass),
        RIGIDBODY2D_CALL(INTERNAL_get_worldCenterOfMass),
        RIGIDBODY2D_CALL(get_inertia), RIGIDBODY2D_CALL(set_inertia),
        RIGIDBODY2D_CALL(get_drag), RIGIDBODY2D_CALL(set_drag),
        RIGIDBODY2D_CALL(get_angularDrag), RIGIDBODY2D_CALL(set_angularDrag),
        RIGIDBODY2D_CALL(get_gravityScale), RIGIDBODY2D_CALL(set_gravityScale),
        RIGIDBODY2D_CALL(get_isKinematic), RIGIDBODY2D_CALL(set_isKinematic),
        RIGIDBODY2D_CALL(get_fixedAngle), RIGIDBODY2D_CALL(set_fixedAngle),
        RIGIDBODY2D_CALL(get_freezeRotation), RIGIDBODY2D_CALL(set_freezeRotation),
        RIGIDBODY2D_CALL(get_constraints), RIGIDBODY2D_CALL(set_constraints),
        RIGIDBODY2D_CALL(get_simulated), RIGIDBODY2D_CALL(set_simulated),
        RIGIDBODY2D_CALL(get_interpolation), RIGIDBODY2D_CALL(set_interpolation),
        RIGIDBODY2D_CALL(get_sleepMode), RIGIDBODY2D_CALL(set_sleepMode),
        RIGIDBODY2D_CALL(get_collisionDetectionMode), RIGIDBODY2D_CALL(set_collisionDetectionMode),
        RIGIDBODY2D_CALL(IsSleeping), RIGIDBODY2D_CALL(IsAwake), RIGIDBODY2D_CALL(Sleep), RIGIDBODY2D_CALL(WakeUp),
        RIGIDBODY2D_CALL(INTERNAL_CALL_AddForce), RIGIDBODY2D_CALL(INTERNAL_CALL_AddRelativeForce),
        RIGIDBODY2D_CALL(INTERNAL_CALL_AddForceAtPosition), RIGIDBODY2D_CALL(AddTorque),
        RIGIDBODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint),
        RIGIDBODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint),
        RIGIDBODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector),
        RIGIDBODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector),
        RIGIDBODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity),
        RIGIDBODY2D_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity),
        RIGIDBODY2D_CALL(IsTouching), RIGIDBODY2D_CALL(IsTouchingLayers),
    };
    // The array is declared without a size and passed without a count, so a new entry needs no
    // number changed.
    return MakePhysics2DBindingsPart(calls);
}
#undef RIGIDBODY2D_CALL
