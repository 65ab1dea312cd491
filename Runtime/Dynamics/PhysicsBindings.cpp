// The internal calls of the managed Physics class's settings and collision switches. Main thread
// only, but for reading the gravity.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// A null or destroyed collider raises the null-reference exception.
void Physics_IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, uint8_t ignore)
{
    SCRIPTINGAPI_THREAD_CHECK("IgnoreCollision");
    // Self lookup raises the exception for a null or destroyed collider, so returning is all that
    // is left to do here. When the first fails, the second is not looked up, and one call raises
    // at most one exception.
    Collider* a = Scripting::SelfOf<Collider>(collider1);
    if (a == nullptr)
        return;
    Collider* b = Scripting::SelfOf<Collider>(collider2);
    if (b == nullptr)
        return;
    // Managed bools arrive as bytes, and any non-zero byte counts as true. Passing false turns
    // collisions between the pair back on.
    GetPhysicsManager().IgnoreCollision(*a, *b, ignore != 0);
}

// Works on whole layers instead of a pair of colliders; the indices go to the manager as they
// come.
void Physics_IgnoreLayerCollision(int layer1, int layer2, uint8_t ignore)
{
    SCRIPTINGAPI_THREAD_CHECK("IgnoreLayerCollision");
    GetPhysicsManager().IgnoreLayerCollision(layer1, layer2, ignore != 0);
}

// Answers with exactly 1 or 0, so the managed side gets a well-formed bool. The 0 given to the
// thread check is its fallback result.
uint8_t Physics_GetIgnoreLayerCollision(int layer1, int layer2)
{
    SCRIPTINGAPI_THREAD_CHECK("GetIgnoreLayerCollision", 0);
    return GetPhysicsManager().GetIgnoreCollision(layer1, layer2) ? 1 : 0;
}

// Reads the manager's value on any thread.
void Physics_INTERNAL_get_gravity(Vector3f* value)
{
    *value = GetPhysicsManager().GetGravity();
}

// Its thread message names the getter, as the engine always has.
void Physics_INTERNAL_set_gravity(const Vector3f* value)
{
    SCRIPTINGAPI_THREAD_CHECK("get_gravity");
    // Only the manager is told here. The cloth scene picks the new gravity up at its next
    // UpdateCloth, which reads it from the manager again.
    GetPhysicsManager().SetGravity(*value);
}

// Generates a getter and setter pair for a setting whose managed and native types are the same.
// For bounceThreshold it makes Physics_get_bounceThreshold and Physics_set_bounceThreshold, with
// "get_bounceThreshold" and "set_bounceThreshold" as their thread-check names. Type() is a zero of
// the setting's type, the getter's fallback for the thread check. The setter adds no range check,
// so any limits are up to the manager.
#define PHYSICS_SETTING(Type, name, Getter, Setter)                                 \
    Type Physics_get_##name()                                                       \
    {                                                                               \
        SCRIPTINGAPI_THREAD_CHECK("get_" #name, Type());                            \
        return GetPhysicsManager().Getter();                                        \
    }                                                                               \
    void Physics_set_##name(Type value)                                             \
    {                                                                               \
        SCRIPTINGAPI_THREAD_CHECK("set_" #name);                                    \
        GetPhysicsManager().Setter(value);                                          \
    }

// The third and fourth arguments are PhysicsManager members. Each name here also needs a
// PHYSICS_PROPERTY_CALLS row in the table below, which pastes the same function names together; a
// row without its pair does not compile, while a pair without a row is never registered.
PHYSICS_SETTING(float, defaultContactOffset, GetDefaultContactOffset, SetDefaultContactOffset)
PHYSICS_SETTING(float, bounceThreshold, GetBounceThreshold, SetBounceThreshold)
PHYSICS_SETTING(float, sleepThreshold, GetSleepThreshold, SetSleepThreshold)
PHYSICS_SETTING(int, solverIterationCount, GetSolverIterationCount, SetSolverIterationCount)
#undef PHYSICS_SETTING

uint8_t Physics_get_queriesHitTriggers()
{
    // Written out by hand because the manager deals in bool while the call passes a byte, a
    // conversion that PHYSICS_SETTING does not make.
    SCRIPTINGAPI_THREAD_CHECK("get_queriesHitTriggers", 0);
    return GetPhysicsManager().GetQueriesHitTriggers() ? 1 : 0;
}

void Physics_set_queriesHitTriggers(uint8_t hit)
{
    SCRIPTINGAPI_THREAD_CHECK("set_queriesHitTriggers");
    // Any non-zero byte turns it on, so reading back after setting 2 gives 1.
    GetPhysicsManager().SetQueriesHitTriggers(hit != 0);
}

// Retired settings: read as 0, written to no effect.
#define RETIRED_PHYSICS_SETTING(name)                                               \
    float Physics_get_##name()                                                      \
    {                                                                               \
        SCRIPTINGAPI_THREAD_CHECK("get_" #name, 0.0f);                              \
        return 0.0f;                                                                \
    }                                                                               \
    void Physics_set_##name(float)                                                  \
    {                                                                               \
        SCRIPTINGAPI_THREAD_CHECK("set_" #name);                                    \
    }

// These keep managed code that still uses the properties working: the calls resolve and the thread
// check runs, but the manager is not touched. Setting sleepVelocity to 5 and reading it gives 0.
// They need rows in the table just like the live settings.
RETIRED_PHYSICS_SETTING(minPenetrationForPenalty)
RETIRED_PHYSICS_SETTING(maxAngularVelocity)
RETIRED_PHYSICS_SETTING(penetrationPenaltyForce)
RETIRED_PHYSICS_SETTING(sleepVelocity)
RETIRED_PHYSICS_SETTING(sleepAngularVelocity)
#undef RETIRED_PHYSICS_SETTING

#define PHYSICS_PROPERTY_CALLS(name)                                                                        \
    {"TolvaEngine.Physics::get_" #name, SCRIPTING_ICALL(Physics_get_##name)},                               \
    {"TolvaEngine.Physics::set_" #name, SCRIPTING_ICALL(Physics_set_##name)}

const ScriptingInternalCallRegistrar kPhysicsCalls[] = {
    {"TolvaEngine.Physics::INTERNAL_get_gravity", SCRIPTING_ICALL(Physics_INTERNAL_get_gravity)},
    {"TolvaEngine.Physics::INTERNAL_set_gravity", SCRIPTING_ICALL(Physics_INTERNAL_set_gravity)},
    PHYSICS_PROPERTY_CALLS(minPenetrationForPenalty),
    PHYSICS_PROPERTY_CALLS(defaultContactOffset),
    PHYSICS_PROPERTY_CALLS(bounceThreshold),
    PHYSICS_PROPERTY_CALLS(maxAngularVelocity),
    PHYSICS_PROPERTY_CALLS(penetrationPenaltyForce),
    PHYSICS_PROPERTY_CALLS(sleepVelocity),
    PHYSICS_PROPERTY_CALLS(sleepAngularVelocity),
    PHYSICS_PROPERTY_CALLS(sleepThreshold),
    PHYSICS_PROPERTY_CALLS(solverIterationCount),
    PHYSICS_PROPERTY_CALLS(queriesHitTriggers),
    {"TolvaEngine.Physics::IgnoreCollision", SCRIPTING_ICALL(Physics_IgnoreCollision)},
    {"TolvaEngine.Physics::IgnoreLayerCollision", SCRIPTING_ICALL(Physics_IgnoreLayerCollision)},
    {"TolvaEngine.Physics::GetIgnoreLayerCollision", SCRIPTING_ICALL(Physics_GetIgnoreLayerCollision)},
};
#undef PHYSICS_PROPERTY_CALLS
}
