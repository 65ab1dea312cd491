// The internal calls of the managed Random class: draws from the one generator that scripts
// share. Main thread only; value types leave through a trailing out address.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Random/RandomGeometry.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// The bindings below sit in an unnamed namespace, so other files reach them through the tables at
// the end and not by name.
int Random_get_seed()
{
    // The extra argument fits the binding's return type, here 0 for an int; the void bindings
    // leave it out.
    SCRIPTINGAPI_THREAD_CHECK("get_seed", 0);
    return static_cast<int>(GetScriptingRand().GetSeed());
}

void Random_set_seed(int seed)
{
    SCRIPTINGAPI_THREAD_CHECK("set_seed");
    // The cast keeps the bit pattern of a negative seed: -1 is handed on as 4294967295.
    GetScriptingRand().SetSeed(static_cast<uint32_t>(seed));
}

float Random_Range(float min, float max)
{
    SCRIPTINGAPI_THREAD_CHECK("Range", 0.0f);
    // The bounds go on as given; any treatment of equal or reversed bounds belongs to
    // RandomFloatInRange.
    return RandomFloatInRange(GetScriptingRand(), min, max);
}

int Random_RandomRangeInt(int min, int max)
{
    SCRIPTINGAPI_THREAD_CHECK("RandomRangeInt", 0);
    return RandomIntInRange(GetScriptingRand(), min, max);
}

float Random_get_value()
{
    SCRIPTINGAPI_THREAD_CHECK("get_value", 0.0f);
    return Random01(GetScriptingRand());
}

void Random_INTERNAL_get_insideUnitSphere(Vector3f* value)
{
    // The check stands before the draw because drawing touches the shared generator. The result is
    // then written without a null test, so value must point to writable storage.
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_get_insideUnitSphere");
    *value = RandomPointInsideUnitSphere(GetScriptingRand());
}

void Random_GetRandomUnitCircle(float* x, float* y)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRandomUnitCircle");
    // This point leaves as two separate floats instead of a vector, so both addresses must be
    // valid.
    RandomPointInsideUnitCircle(GetScriptingRand(), x, y);
}

void Random_INTERNAL_get_onUnitSphere(Vector3f* value)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_get_onUnitSphere");
    *value = RandomPointOnUnitSphere(GetScriptingRand());
}

void Random_INTERNAL_get_rotation(Quaternionf* value)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_get_rotation");
    *value = RandomQuaternion(GetScriptingRand());
}

void Random_INTERNAL_get_rotationUniform(Quaternionf* value)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_get_rotationUniform");
    *value = RandomQuaternionUniform(GetScriptingRand());
}

// Order matters: each name stands at the index of its function in kRandomFunctions, so index 3 is
// RandomRangeInt in both. Insert or remove entries in both lists together.
const char* const kRandomNames[] = {
    "TolvaEngine.Random::get_seed",
    "TolvaEngine.Random::set_seed",
    "TolvaEngine.Random::Range",
    "TolvaEngine.Random::RandomRangeInt",
    "TolvaEngine.Random::get_value",
    "TolvaEngine.Random::INTERNAL_get_insideUnitSphere",
    "TolvaEngine.Random::GetRandomUnitCircle",
    "TolvaEngine.Random::INTERNAL_get_onUnitSphere",
    "TolvaEngine.Random::INTERNAL_get_rotation",
    "TolvaEngine.Random::INTERNAL_get_rotationUniform",
    nullptr,
};

// Ten entries matching the ten names; the closing null exists only in the name list.
const void* const kRandomFunctions[] = {
    SCRIPTING_ICALL(Random_get_seed),
    SCRIPTING_ICALL(Random_set_seed),
    SCRIPTING_ICALL(Random_Range),
    SCRIPTING_ICALL(Random_RandomRangeInt),
    SCRIPTING_ICALL(Random_get_value),
    SCRIPTING_ICALL(Random_INTERNAL_get_insideUnitSphere),
    SCRIPTING_ICALL(Random_GetRandomUnitCircle),
    SCRIPTING_ICALL(Random_INTERNAL_get_onUnitSphere),
    SCRIPTING_ICALL(Random_INTERNAL_get_rotation),
    SCRIPTING_ICALL(Random_INTERNAL_get_rotationUniform),
};

SCRIPTING_BINDINGS_TABLE(kRandomBindings, RegisterRandomBindings, kRandomNames, kRandomFunctions);
}
