// The internal calls of the managed Physics queries and of RaycastHit: directions are normalised
// and a direction not longer than 0.00001 runs no query (false, an empty array or 0); hits cross
// as managed RaycastHit values with their collider's script object. Main thread only.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastHitScripting.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>
#include <vector>

using namespace PhysicsScripting;

namespace
{
// An inclusive bound: a length of exactly 0.00001 is refused too. It keeps the zero vector, of
// length 0, away from the division in UnitDirection.
const float kMinDirection = 0.00001f;

// The unit direction; false for one too short to have one.
bool UnitDirection(const Vector3f& direction, Vector3f& unit)
{
    const float length = Magnitude(direction);
    if (length <= kMinDirection)
        return false;
    // The script's length drops out: (0, 0, 5) has length 5 and becomes (0, 0, 1), so both ask the
    // same query for the same maxDistance. On false the output is left unset, so a caller must
    // return without using it.
    unit = direction / length;
    return true;
}

PhysicsQueries& Queries()
{
    return GetPhysicsManager().GetQueries();
}

// A query of a single form: the managed hit's collider null first, the hit written on success.
template<class Query>
uint8_t SingleHit(const Vector3f& direction, void* managedHit, Query query)
{
    // Done ahead of both early returns: a struct reused from an earlier hit must not still show
    // that collider when the direction is too short or the query misses.
    ClearRaycastHitCollider(managedHit);
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return 0;
    RaycastHit hit;
    // The query fills a native hit on the stack, and the managed struct receives it on success
    // alone, so nothing a miss may have left there reaches the script.
    if (!query(unit, hit))
        return 0;
    WriteRaycastHit(managedHit, hit);
    return 1;
}

// An All form: the query's hits become a new managed array. The query must return a reference that
// outlives its own call, since the array is built after the lambda has returned.
template<class Query>
ScriptingArrayPtr AllHits(const Vector3f& direction, Query query)
{
    Vector3f unit;
    // A refused direction gives an array of length 0 and not null, so a script can loop over it
    // without a null test.
    if (!UnitDirection(direction, unit))
        return NewRaycastHitArray(nullptr, 0);
    return NewRaycastHitArray(query(unit));
}

// A NonAlloc form into the script's array (its length the capacity); elements past the count stay.
template<class Query>
int HitsInto(const Vector3f& direction, ScriptingArrayPtr array, Query query)
{
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return 0;
    const size_t capacity = RaycastHitArrayLength(array);
    // The query writes native hits, not the managed values of the array, so they pass through a
    // buffer of the same length. With an array of 8 and 3 hits, elements 0 to 2 are written, 3 to
    // 7 keep their old values and 3 is returned.
    std::vector<RaycastHit> hits(capacity);
    const int count = query(unit, hits.data(), int(capacity));
    // The buffer is indexed without a check, so the query must not return a count above the
    // capacity it was given.
    for (int i = 0; i < count; ++i)
        WriteRaycastHit(RaycastHitArrayElement(array, size_t(i)), hits[size_t(i)]);
    return count;
}

// The overlap counterpart of HitsInto, with no direction to refuse. The elements are object
// references and not structs, so each native collider is turned into its script wrapper and stored
// with SetScriptingArrayElement instead of being written in place. Elements past the returned
// count keep what they held, and the count must again stay within the capacity.
template<class Query>
int CollidersInto(ScriptingArrayPtr array, Query query)
{
    const size_t capacity = scripting_array_length_safe(array);
    std::vector<Collider*> colliders(capacity);
    const int count = query(colliders.data(), int(capacity));
    for (int i = 0; i < count; ++i)
        Scripting::SetScriptingArrayElement(array, size_t(i), Scripting::ScriptingWrapperFor(colliders[size_t(i)]));
    return count;
}

// The pattern of the entry points: vectors come by pointer, a yes or no leaves as a byte of 1 or
// 0, and a shared helper runs the lambda. Capturing by reference holds because the helper calls
// the lambda before it returns, while the arguments still exist.
uint8_t Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, void* hit, float maxDistance, int layerMask,
                                               int triggerInteraction)
{
    // The check stands before any argument is read or the physics manager is reached. Its second
    // argument has the type of the function's empty result: 0 here, nullptr where an array is
    // returned, and none in the void call.
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Internal_Raycast", 0);
    return SingleHit(*direction, hit, [&](const Vector3f& unit, RaycastHit& found) {
        // The mask matters for its bits and not its sign: -1 from the script converts to
        // 0xFFFFFFFF, with all 32 bits set.
        return Queries().Raycast(Ray(*origin, unit), maxDistance, found, uint32_t(layerMask), triggerInteraction);
    });
}

// There is no managed hit to clear or fill, so the direction check is made here instead of through
// SingleHit.
uint8_t Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction, float maxDistance, int layerMask,
                                                   int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Internal_RaycastTest", 0);
    Vector3f unit;
    if (!UnitDirection(*direction, unit))
        return 0;
    return Queries().RaycastTest(Ray(*origin, unit), maxDistance, uint32_t(layerMask), triggerInteraction) ? 1 : 0;
}

ScriptingArrayPtr Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction, float maxDistance, int layerMask,
                                                   int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_RaycastAll", nullptr);
    // The return type is spelled out because a lambda without it would deduce a value and copy the
    // whole vector of hits.
    return AllHits(*direction, [&](const Vector3f& unit) -> const std::vector<RaycastHit>& {
        return Queries().RaycastAll(Ray(*origin, unit), maxDistance, uint32_t(layerMask), triggerInteraction);
    });
}

int Physics_INTERNAL_CALL_RaycastNonAlloc(const Vector3f* origin, const Vector3f* direction, ScriptingArrayPtr results, float maxDistance,
                                          int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_RaycastNonAlloc", 0);
    // The pointer and capacity here are those of the native buffer in HitsInto, so the query never
    // sees the script's array.
    return HitsInto(*direction, results, [&](const Vector3f& unit, RaycastHit* hits, int capacity) {
        return Queries().RaycastNonAlloc(Ray(*origin, unit), hits, capacity, maxDistance, uint32_t(layerMask), triggerInteraction);
    });
}

// The two end points and the radius go to the query as they came; the direction alone is
// normalised.
uint8_t Physics_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction,
                                                   void* hit, float maxDistance, int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Internal_CapsuleCast", 0);
    return SingleHit(*direction, hit, [&](const Vector3f& unit, RaycastHit& found) {
        return Queries().CapsuleCast(*point1, *point2, radius, unit, maxDistance, found, uint32_t(layerMask), triggerInteraction);
    });
}

ScriptingArrayPtr Physics_INTERNAL_CALL_CapsuleCastAll(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction,
                                                       float maxDistance, int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CapsuleCastAll", nullptr);
    return AllHits(*direction, [&](const Vector3f& unit) -> const std::vector<RaycastHit>& {
        return Queries().CapsuleCastAll(*point1, *point2, radius, unit, maxDistance, uint32_t(layerMask), triggerInteraction);
    });
}

int Physics_INTERNAL_CALL_CapsuleCastNonAlloc(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction,
                                              ScriptingArrayPtr results, float maxDistance, int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CapsuleCastNonAlloc", 0);
    return HitsInto(*direction, results, [&](const Vector3f& unit, RaycastHit* hits, int capacity) {
        return Queries().CapsuleCastNonAlloc(*point1, *point2, radius, unit, hits, capacity, maxDistance, uint32_t(layerMask),
                                             triggerInteraction);
    });
}

// The three box casts take their arguments in different orders: orientation then direction here,
// direction then orientation in BoxCastAll, and direction, results, orientation in
// BoxCastNonAlloc. The managed declarations must follow the same orders, since arguments are
// passed by position.
uint8_t Physics_INTERNAL_CALL_Internal_BoxCast(const Vector3f* centre, const Vector3f* halfExtents, const Quaternionf* orientation,
                                               const Vector3f* direction, void* hit, float maxDistance, int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Internal_BoxCast", 0);
    return SingleHit(*direction, hit, [&](const Vector3f& unit, RaycastHit& found) {
        // The native call wants the unit direction before the orientation, so the two change
        // places here.
        return Queries().BoxCast(*centre, *halfExtents, unit, *orientation, maxDistance, found, uint32_t(layerMask), triggerInteraction);
    });
}

ScriptingArrayPtr Physics_INTERNAL_CALL_BoxCastAll(const Vector3f* centre, const Vector3f* halfExtents, const Vector3f* direction,
                                                   const Quaternionf* orientation, float maxDistance, int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_BoxCastAll", nullptr);
    return AllHits(*direction, [&](const Vector3f& unit) -> const std::vector<RaycastHit>& {
        return Queries().BoxCastAll(*centre, *halfExtents, unit, *orientation, maxDistance, uint32_t(layerMask), triggerInteraction);
    });
}

int Physics_INTERNAL_CALL_BoxCastNonAlloc(const Vector3f* centre, const Vector3f* halfExtents, const Vector3f* direction, ScriptingArrayPtr results,
                                          const Quaternionf* orientation, float maxDistance, int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_BoxCastNonAlloc", 0);
    return HitsInto(*direction, results, [&](const Vector3f& unit, RaycastHit* hits, int capacity) {
        return Queries().BoxCastNonAlloc(*centre, *halfExtents, unit, hits, capacity, *orientation, maxDistance, uint32_t(layerMask),
                                         triggerInteraction);
    });
}

// The Check forms have no direction, so no input is refused before the query, and they report just
// whether something was found.
uint8_t Physics_INTERNAL_CALL_CheckSphere(const Vector3f* position, float radius, int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CheckSphere", 0);
    return Queries().CheckSphere(*position, radius, uint32_t(layerMask), triggerInteraction) ? 1 : 0;
}

uint8_t Physics_INTERNAL_CALL_CheckCapsule(const Vector3f* start, const Vector3f* end, float radius, int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CheckCapsule", 0);
    return Queries().CheckCapsule(*start, *end, radius, uint32_t(layerMask), triggerInteraction) ? 1 : 0;
}

uint8_t Physics_INTERNAL_CALL_CheckBox(const Vector3f* centre, const Vector3f* halfExtents, const Quaternionf* orientation, int layerMask,
                                       int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CheckBox", 0);
    return Queries().CheckBox(*centre, *halfExtents, *orientation, uint32_t(layerMask), triggerInteraction) ? 1 : 0;
}

// The overlap forms return colliders and not hits: there is no cast, so no point, normal or
// distance to report.
ScriptingArrayPtr Physics_INTERNAL_CALL_OverlapSphere(const Vector3f* position, float radius, int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapSphere", nullptr);
    return NewColliderArray(Queries().OverlapSphere(*position, radius, uint32_t(layerMask), triggerInteraction));
}

int Physics_INTERNAL_CALL_OverlapSphereNonAlloc(const Vector3f* position, float radius, ScriptingArrayPtr results, int layerMask,
                                                int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapSphereNonAlloc", 0);
    return CollidersInto(results, [&](Collider** colliders, int capacity) {
        return Queries().OverlapSphereNonAlloc(*position, radius, colliders, capacity, uint32_t(layerMask), triggerInteraction);
    });
}

ScriptingArrayPtr Physics_INTERNAL_CALL_OverlapBox(const Vector3f* centre, const Vector3f* halfExtents, const Quaternionf* orientation,
                                                   int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapBox", nullptr);
    return NewColliderArray(Queries().OverlapBox(*centre, *halfExtents, *orientation, uint32_t(layerMask), triggerInteraction));
}

// The results array comes before the orientation here, while OverlapBox has the orientation
// straight after the half extents.
int Physics_INTERNAL_CALL_OverlapBoxNonAlloc(const Vector3f* centre, const Vector3f* halfExtents, ScriptingArrayPtr results,
                                             const Quaternionf* orientation, int layerMask, int triggerInteraction)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapBoxNonAlloc", 0);
    return CollidersInto(results, [&](Collider** colliders, int capacity) {
        return Queries().OverlapBoxNonAlloc(*centre, *halfExtents, colliders, capacity, *orientation, uint32_t(layerMask), triggerInteraction);
    });
}

// The collider may be null: no exception, (0, 0).
void RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord(ScriptingObjectPtr collider, const Vector2f* barycentric, const Vector3f* point,
                                                       int triangle, int channel, Vector2f* result)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CalculateRaycastTexCoord");
    // The native pointer is looked up for a non-null script object alone; null is passed on as
    // null, so the result is written in that case too.
    const Collider* native = collider != nullptr ? Scripting::NativeOf<Collider>(collider) : nullptr;
    *result = CalculateRaycastTexCoord(native, *barycentric, *point, triangle, channel);
}

// Ties each managed method, named as namespace, type and method, to its function. The functions
// sit in an unnamed namespace, so this table is what exposes them: a new call needs a row as well
// as a function, and a renamed managed method needs its string changed to match.
const ScriptingInternalCallRegistrar kPhysicsQueryCalls[] = {
    {"TolvaEngine.Physics::INTERNAL_CALL_Internal_Raycast", SCRIPTING_ICALL(Physics_INTERNAL_CALL_Internal_Raycast)},
    {"TolvaEngine.Physics::INTERNAL_CALL_Internal_RaycastTest", SCRIPTING_ICALL(Physics_INTERNAL_CALL_Internal_RaycastTest)},
    {"TolvaEngine.Physics::INTERNAL_CALL_RaycastAll", SCRIPTING_ICALL(Physics_INTERNAL_CALL_RaycastAll)},
    {"TolvaEngine.Physics::INTERNAL_CALL_RaycastNonAlloc", SCRIPTING_ICALL(Physics_INTERNAL_CALL_RaycastNonAlloc)},
    {"TolvaEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast", SCRIPTING_ICALL(Physics_INTERNAL_CALL_Internal_CapsuleCast)},
    {"TolvaEngine.Physics::INTERNAL_CALL_CapsuleCastAll", SCRIPTING_ICALL(Physics_INTERNAL_CALL_CapsuleCastAll)},
    {"TolvaEngine.Physics::INTERNAL_CALL_CapsuleCastNonAlloc", SCRIPTING_ICALL(Physics_INTERNAL_CALL_CapsuleCastNonAlloc)},
    {"TolvaEngine.Physics::INTERNAL_CALL_Internal_BoxCast", SCRIPTING_ICALL(Physics_INTERNAL_CALL_Internal_BoxCast)},
    {"TolvaEngine.Physics::INTERNAL_CALL_BoxCastAll", SCRIPTING_ICALL(Physics_INTERNAL_CALL_BoxCastAll)},
    {"TolvaEngine.Physics::INTERNAL_CALL_BoxCastNonAlloc", SCRIPTING_ICALL(Physics_INTERNAL_CALL_BoxCastNonAlloc)},
    {"TolvaEngine.Physics::INTERNAL_CALL_CheckSphere", SCRIPTING_ICALL(Physics_INTERNAL_CALL_CheckSphere)},
    {"TolvaEngine.Physics::INTERNAL_CALL_CheckCapsule", SCRIPTING_ICALL(Physics_INTERNAL_CALL_CheckCapsule)},
    {"TolvaEngine.Physics::INTERNAL_CALL_CheckBox", SCRIPTING_ICALL(Physics_INTERNAL_CALL_CheckBox)},
    {"TolvaEngine.Physics::INTERNAL_CALL_OverlapSphere", SCRIPTING_ICALL(Physics_INTERNAL_CALL_OverlapSphere)},
    {"TolvaEngine.Physics::INTERNAL_CALL_OverlapSphereNonAlloc", SCRIPTING_ICALL(Physics_INTERNAL_CALL_OverlapSphereNonAlloc)},
    {"TolvaEngine.Physics::INTERNAL_CALL_OverlapBox", SCRIPTING_ICALL(Physics_INTERNAL_CALL_OverlapBox)},
    {"TolvaEngine.Physics::INTERNAL_CALL_OverlapBoxNonAlloc", SCRIPTING_ICALL(Physics_INTERNAL_CALL_OverlapBoxNonAlloc)},
    {"TolvaEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord", SCRIPTING_ICALL(RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord)},
};
}
