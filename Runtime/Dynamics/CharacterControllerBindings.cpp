// The internal calls of the managed CharacterController.
// Main thread only.

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// A move by the displacement; the collision flags of the move.
int CharacterController_INTERNAL_CALL_Move(ScriptingObjectPtr self, const Vector3f* motion)
{
    // SELF_BINDING has to come first, because it brings `controller` into scope from the managed
    // object.
    SELF_BINDING(CharacterController, controller, "INTERNAL_CALL_Move", 0);
    // `motion` is dereferenced here, so the managed side must hand over the address of a vector.
    // The cast only changes the type: the flag bits stay 1 for sides, 2 for above and 4 for below,
    // so a walker that stands on the floor and pushes against a wall returns 5.
    return int(controller->Move(*motion));
}

// A move at the horizontal speed with gravity; grounded after it.
uint8_t CharacterController_INTERNAL_CALL_SimpleMove(ScriptingObjectPtr self, const Vector3f* speed)
{
    // SimpleMove takes a speed where Move takes a displacement. The two are not interchangeable,
    // although both arrive as a Vector3f.
    SELF_BINDING(CharacterController, controller, "INTERNAL_CALL_SimpleMove", 0);
    // The bool crosses to managed code as one byte, written out as exactly 1 or 0.
    return controller->SimpleMove(*speed) ? 1 : 0;
}

// Each accessor needs two entries that agree: a macro line here, which gives a function named
// CharacterController_ plus the second argument, and a row in the table below that binds that
// function to its managed name. Vectors use the VALUE forms with INTERNAL_ names. Some setters do
// more than store: slope limit and centre rebuild a built controller, and the step offset is
// clamped, so with height 2 a step of 3 reads back as 2. isGrounded and collisionFlags read the
// same stored flags, so grounded is bit 4 of the other value.
SELF_GETTER(CharacterController, get_isGrounded, IsGrounded)
SELF_VALUE_GETTER(CharacterController, INTERNAL_get_velocity, GetVelocity)
SELF_GETTER(CharacterController, get_collisionFlags, GetCollisionFlags)
SELF_GETTER(CharacterController, get_radius, GetRadius)
SELF_SETTER(CharacterController, set_radius, SetRadius)
SELF_GETTER(CharacterController, get_height, GetHeight)
SELF_SETTER(CharacterController, set_height, SetHeight)
SELF_VALUE_GETTER(CharacterController, INTERNAL_get_center, GetCenter)
SELF_VALUE_SETTER(CharacterController, INTERNAL_set_center, SetCenter)
SELF_GETTER(CharacterController, get_slopeLimit, GetSlopeLimit)
SELF_SETTER(CharacterController, set_slopeLimit, SetSlopeLimit)
SELF_GETTER(CharacterController, get_stepOffset, GetStepOffset)
SELF_SETTER(CharacterController, set_stepOffset, SetStepOffset)
SELF_GETTER(CharacterController, get_skinWidth, GetSkinWidth)
SELF_SETTER(CharacterController, set_skinWidth, SetSkinWidth)
SELF_GETTER(CharacterController, get_detectCollisions, GetDetectCollisions)
SELF_SETTER(CharacterController, set_detectCollisions, SetDetectCollisions)

const ScriptingInternalCallRegistrar kCharacterControllerCalls[] = {
    {"TolvaEngine.CharacterController::INTERNAL_CALL_SimpleMove", SCRIPTING_ICALL(CharacterController_INTERNAL_CALL_SimpleMove)},
    {"TolvaEngine.CharacterController::INTERNAL_CALL_Move", SCRIPTING_ICALL(CharacterController_INTERNAL_CALL_Move)},
    {"TolvaEngine.CharacterController::get_isGrounded", SCRIPTING_ICALL(CharacterController_get_isGrounded)},
    {"TolvaEngine.CharacterController::INTERNAL_get_velocity", SCRIPTING_ICALL(CharacterController_INTERNAL_get_velocity)},
    {"TolvaEngine.CharacterController::get_collisionFlags", SCRIPTING_ICALL(CharacterController_get_collisionFlags)},
    {"TolvaEngine.CharacterController::get_radius", SCRIPTING_ICALL(CharacterController_get_radius)},
    {"TolvaEngine.CharacterController::set_radius", SCRIPTING_ICALL(CharacterController_set_radius)},
    {"TolvaEngine.CharacterController::get_height", SCRIPTING_ICALL(CharacterController_get_height)},
    {"TolvaEngine.CharacterController::set_height", SCRIPTING_ICALL(CharacterController_set_height)},
    {"TolvaEngine.CharacterController::INTERNAL_get_center", SCRIPTING_ICALL(CharacterController_INTERNAL_get_center)},
    {"TolvaEngine.CharacterController::INTERNAL_set_center", SCRIPTING_ICALL(CharacterController_INTERNAL_set_center)},
    {"TolvaEngine.CharacterController::get_slopeLimit", SCRIPTING_ICALL(CharacterController_get_slopeLimit)},
    {"TolvaEngine.CharacterController::set_slopeLimit", SCRIPTING_ICALL(CharacterController_set_slopeLimit)},
    {"TolvaEngine.CharacterController::get_stepOffset", SCRIPTING_ICALL(CharacterController_get_stepOffset)},
    {"TolvaEngine.CharacterController::set_stepOffset", SCRIPTING_ICALL(CharacterController_set_stepOffset)},
    {"TolvaEngine.CharacterController::get_skinWidth", SCRIPTING_ICALL(CharacterController_get_skinWidth)},
    {"TolvaEngine.CharacterController::set_skinWidth", SCRIPTING_ICALL(CharacterController_set_skinWidth)},
    {"TolvaEngine.CharacterController::get_detectCollisions", SCRIPTING_ICALL(CharacterController_get_detectCollisions)},
    {"TolvaEngine.CharacterController::set_detectCollisions", SCRIPTING_ICALL(CharacterController_set_detectCollisions)},
};
}
