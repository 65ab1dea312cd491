// The internal calls of the managed Physics2D class that reach the 2D settings (gravity,
// iterations, the tuning values, the query and callback switches and the layer matrix) and the
// collision control: ignored pairs and touching tests. Main thread only, but for the velocity
// iterations' getter.

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DBindingTables.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Before the settings are loaded the answer is the manager's own constant, not zero. There is no
// thread check here, in contrast to the setter below.
int Physics2D_get_velocityIterations()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings != nullptr ? settings->GetVelocityIterations() : Physics2DManager::kVelocityIterations;
}

// The settings raise anything below 1, so a script that sets 0 or -3 reads back 1. With no
// settings loaded the value is dropped without a message.
void Physics2D_set_velocityIterations(int iterations)
{
    SCRIPTINGAPI_THREAD_CHECK("SetVelocityIterations");
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        settings->SetVelocityIterations(iterations);
}

// Each line makes a function that the table at the end finds as Physics2D_ plus the second
// argument, so a name changed here must be changed there too. Values pass in the settings' own
// units, degrees for the angular ones. A getter returns what the setter stored after clamping:
// timeToSleep set to 0 reads back 0.0001. Gravity is a Vector2f, not a plain number or flag, and
// goes through the VALUE variants.
MANAGER_GETTER(Physics2D, get_positionIterations, GetPhysics2DSettings(), GetPositionIterations)
MANAGER_SETTER(Physics2D, set_positionIterations, GetPhysics2DSettings(), SetPositionIterations)
MANAGER_VALUE_GETTER(Physics2D, INTERNAL_get_gravity, GetPhysics2DSettings(), GetGravity)
MANAGER_VALUE_SETTER(Physics2D, INTERNAL_set_gravity, GetPhysics2DSettings(), SetGravity)
MANAGER_GETTER(Physics2D, get_queriesHitTriggers, GetPhysics2DSettings(), GetQueriesHitTriggers)
MANAGER_SETTER(Physics2D, set_queriesHitTriggers, GetPhysics2DSettings(), SetQueriesHitTriggers)
MANAGER_GETTER(Physics2D, get_queriesStartInColliders, GetPhysics2DSettings(), GetQueriesStartInColliders)
MANAGER_SETTER(Physics2D, set_queriesStartInColliders, GetPhysics2DSettings(), SetQueriesStartInColliders)
MANAGER_GETTER(Physics2D, get_changeStopsCallbacks, GetPhysics2DSettings(), GetChangeStopsCallbacks)
MANAGER_SETTER(Physics2D, set_changeStopsCallbacks, GetPhysics2DSettings(), SetChangeStopsCallbacks)
MANAGER_GETTER(Physics2D, get_velocityThreshold, GetPhysics2DSettings(), GetVelocityThreshold)
MANAGER_SETTER(Physics2D, set_velocityThreshold, GetPhysics2DSettings(), SetVelocityThreshold)
MANAGER_GETTER(Physics2D, get_maxLinearCorrection, GetPhysics2DSettings(), GetMaxLinearCorrection)
MANAGER_SETTER(Physics2D, set_maxLinearCorrection, GetPhysics2DSettings(), SetMaxLinearCorrection)
MANAGER_GETTER(Physics2D, get_maxAngularCorrection, GetPhysics2DSettings(), GetMaxAngularCorrection)
MANAGER_SETTER(Physics2D, set_maxAngularCorrection, GetPhysics2DSettings(), SetMaxAngularCorrection)
MANAGER_GETTER(Physics2D, get_maxTranslationSpeed, GetPhysics2DSettings(), GetMaxTranslationSpeed)
MANAGER_SETTER(Physics2D, set_maxTranslationSpeed, GetPhysics2DSettings(), SetMaxTranslationSpeed)
MANAGER_GETTER(Physics2D, get_maxRotationSpeed, GetPhysics2DSettings(), GetMaxRotationSpeed)
MANAGER_SETTER(Physics2D, set_maxRotationSpeed, GetPhysics2DSettings(), SetMaxRotationSpeed)
MANAGER_GETTER(Physics2D, get_minPenetrationForPenalty, GetPhysics2DSettings(), GetMinPenetrationForPenalty)
MANAGER_SETTER(Physics2D, set_minPenetrationForPenalty, GetPhysics2DSettings(), SetMinPenetrationForPenalty)
MANAGER_GETTER(Physics2D, get_baumgarteScale, GetPhysics2DSettings(), GetBaumgarteScale)
MANAGER_SETTER(Physics2D, set_baumgarteScale, GetPhysics2DSettings(), SetBaumgarteScale)
MANAGER_GETTER(Physics2D, get_baumgarteTOIScale, GetPhysics2DSettings(), GetBaumgarteTOIScale)
MANAGER_SETTER(Physics2D, set_baumgarteTOIScale, GetPhysics2DSettings(), SetBaumgarteTOIScale)
MANAGER_GETTER(Physics2D, get_timeToSleep, GetPhysics2DSettings(), GetTimeToSleep)
MANAGER_SETTER(Physics2D, set_timeToSleep, GetPhysics2DSettings(), SetTimeToSleep)
MANAGER_GETTER(Physics2D, get_linearSleepTolerance, GetPhysics2DSettings(), GetLinearSleepTolerance)
MANAGER_SETTER(Physics2D, set_linearSleepTolerance, GetPhysics2DSettings(), SetLinearSleepTolerance)
MANAGER_GETTER(Physics2D, get_angularSleepTolerance, GetPhysics2DSettings(), GetAngularSleepTolerance)
MANAGER_SETTER(Physics2D, set_angularSleepTolerance, GetPhysics2DSettings(), SetAngularSleepTolerance)

void Physics2D_IgnoreLayerCollision(int layer1, int layer2, uint8_t ignore)
{
    SCRIPTINGAPI_THREAD_CHECK("IgnoreLayerCollision");
    // The write goes through the manager, while the getter below reads the settings' matrix
    // directly. A crate at rest on a ground stops touching it one step after this manager call.
    // The flag arrives as a byte, and any value but zero means ignore.
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->IgnoreLayerCollision(layer1, layer2, ignore != 0);
}

// False has several meanings: the layers collide, a layer lies outside 0..31 (the settings log
// that), or no settings are loaded.
bool Physics2D_GetIgnoreLayerCollision(int layer1, int layer2)
{
    SCRIPTINGAPI_THREAD_CHECK("GetIgnoreLayerCollision", false);
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // The null test must stay on the left, as it keeps the call from running without settings.
    return settings != nullptr && settings->GetIgnoreLayerCollision(layer1, layer2);
}

// Colliders cross without a NullReferenceException: a null or destroyed one is none.
void Physics2D_IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, uint8_t ignore)
{
    SCRIPTINGAPI_THREAD_CHECK("IgnoreCollision");
    // Neither collider is tested here, so the manager can be handed null for one or both. Without
    // a manager the call does nothing.
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->IgnoreCollision(Scripting::NativeOf<Collider2D>(collider1), Scripting::NativeOf<Collider2D>(collider2), ignore != 0);
}

// Also false when there is no manager, so false alone does not prove that the pair was ever looked
// up.
bool Physics2D_GetIgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2)
{
    SCRIPTINGAPI_THREAD_CHECK("GetIgnoreCollision", false);
    const Physics2DManager* manager = GetPhysics2DManagerPtr();
    return manager != nullptr && manager->GetIgnoreCollision(Scripting::NativeOf<Collider2D>(collider1), Scripting::NativeOf<Collider2D>(collider2));
}

// The question is put to the first collider, with the second as its argument. A first collider
// that is null or destroyed gives false at once.
bool Physics2D_IsTouching(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2)
{
    SCRIPTINGAPI_THREAD_CHECK("IsTouching", false);
    const Collider2D* collider = Scripting::NativeOf<Collider2D>(collider1);
    // Only the first collider is tested, because the method is called on it; the second may still
    // be null when it is passed on.
    return collider != nullptr && collider->IsTouching(Scripting::NativeOf<Collider2D>(collider2));
}

// The mask arrives as a signed int, and the cast to uint32_t keeps its bits. So -1 becomes
// 0xFFFFFFFF, with all 32 bits set, and -2147483648 becomes 0x80000000, bit 31 alone.
bool Physics2D_IsTouchingLayers(ScriptingObjectPtr collider, int layerMask)
{
    SCRIPTINGAPI_THREAD_CHECK("IsTouchingLayers", false);
    const Collider2D* native = Scripting::NativeOf<Collider2D>(collider);
    return native != nullptr && native->IsTouchingLayers(uint32_t(layerMask));
}
}

// Builds one table row from a bare name: IsTouching gives the text
// TolvaEngine.Physics2D::IsTouching and the function Physics2D_IsTouching. A row whose function
// does not exist fails to compile, but a function left out of the table still compiles and is
// simply not listed. The text must match the managed class and method exactly.
#define PHYSICS2D_CALL(name) {"TolvaEngine.Physics2D::" #name, SCRIPTING_ICALL(Physics2D_##name)}
// Hands this group of calls to the code that gathers the module's bindings. The table is static,
// so it outlives the call and the returned part may refer to it. A new call needs both its
// function above and a row here.
Physics2DBindingsPart GetPhysics2DSettingsBindings()
{
    // Made on first use, whatever the order of the start-up initialisers.
    static const Physics2DInternalCall calls[] = {
        PHYSICS2D_CALL(get_velocityIterations), PHYSICS2D_CALL(set_velocityIterations),
        PHYSICS2D_CALL(get_positionIterations), PHYSICS2D_CALL(set_positionIterations),
        PHYSICS2D_CALL(INTERNAL_get_gravity), PHYSICS2D_CALL(INTERNAL_set_gravity),
        PHYSICS2D_CALL(get_queriesHitTriggers), PHYSICS2D_CALL(set_queriesHitTriggers),
        PHYSICS2D_CALL(get_queriesStartInColliders), PHYSICS2D_CALL(set_queriesStartInColliders),
        PHYSICS2D_CALL(get_changeStopsCallbacks), PHYSICS2D_CALL(set_changeStopsCallbacks),
        PHYSICS2D_CALL(get_velocityThreshold), PHYSICS2D_CALL(set_velocityThreshold),
        PHYSICS2D_CALL(get_maxLinearCorrection), PHYSICS2D_CALL(set_maxLinearCorrection),
        PHYSICS2D_CALL(get_maxAngularCorrection), PHYSICS2D_CALL(set_maxAngularCorrection),
        PHYSICS2D_CALL(get_maxTranslationSpeed), PHYSICS2D_CALL(set_maxTranslationSpeed),
        PHYSICS2D_CALL(get_maxRotationSpeed), PHYSICS2D_CALL(set_maxRotationSpeed),
        PHYSICS2D_CALL(get_minPenetrationForPenalty), PHYSICS2D_CALL(set_minPenetrationForPenalty),
        PHYSICS2D_CALL(get_baumgarteScale), PHYSICS2D_CALL(set_baumgarteScale),
        PHYSICS2D_CALL(get_baumgarteTOIScale), PHYSICS2D_CALL(set_baumgarteTOIScale),
        PHYSICS2D_CALL(get_timeToSleep), PHYSICS2D_CALL(set_timeToSleep),
        PHYSICS2D_CALL(get_linearSleepTolerance), PHYSICS2D_CALL(set_linearSleepTolerance),
        PHYSICS2D_CALL(get_angularSleepTolerance), PHYSICS2D_CALL(set_angularSleepTolerance),
        PHYSICS2D_CALL(IgnoreCollision), PHYSICS2D_CALL(GetIgnoreCollision),
        PHYSICS2D_CALL(IgnoreLayerCollision), PHYSICS2D_CALL(GetIgnoreLayerCollision),
        PHYSICS2D_CALL(IsTouching), PHYSICS2D_CALL(IsTouchingLayers),
    };
    // The array is passed without a count, so a row can be added or removed with no other edit
    // here.
    return MakePhysics2DBindingsPart(calls);
}
#undef PHYSICS2D_CALL
