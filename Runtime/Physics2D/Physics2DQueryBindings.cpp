// The internal calls of the managed Physics2D queries, each in three forms: one hit into the
// script's out record, every hit into a new array, or as many as fit into the script's array.
// The engine casts into a native buffer; each hit is then copied into the managed record, its
// collider stored as the collider's wrapper through the collector's write barrier. Main thread only.

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DBindingTables.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>
#include <cstring>

namespace
{
// Where the managed RaycastHit2D keeps each field, asked of the runtime for each class loaded.
struct ManagedHitLayout
{
    // Also the cache key: null until the first successful lookup, and compared with the current
    // class on each call to tell whether the offsets still apply.
    ScriptingClassPtr klass = nullptr;
    // Bytes from one element to the next in a managed array of this class, not the size of the
    // native RaycastHit2D.
    size_t size = 0;
    // Byte offsets from the start of a record, used as they stand to address both a lone out
    // record and an array element.
    size_t centroid = 0, point = 0, normal = 0, distance = 0, fraction = 0, collider = 0;
};

// Gives the cached layout, or works it out again when the class differs from the cached one. Null
// means that the class is missing or lacks one of the six named fields. Callers then do no query
// at all, so they must test the result before using it.
const ManagedHitLayout* GetManagedHitLayout()
{
    // One layout shared by all callers and without a lock, which works because the calls are
    // confined to one thread.
    static ManagedHitLayout layout;
    ScriptingClassPtr klass = GetPhysics2DScriptingClasses().raycastHit2D;
    if (klass == nullptr)
        return nullptr;
    if (klass != layout.klass)
    {
        // Filled on the side, so that a lookup failing halfway leaves the cached layout whole.
        // Since the cached class is then unchanged too, the next call tries the lookup again.
        ManagedHitLayout found;
        found.klass = klass;
        found.size = size_t(scripting_class_array_element_size(klass));
        using Scripting::GetValueFieldOffset;
        if (!GetValueFieldOffset(klass, "m_Centroid", found.centroid) || !GetValueFieldOffset(klass, "m_Point", found.point) ||
            !GetValueFieldOffset(klass, "m_Normal", found.normal) || !GetValueFieldOffset(klass, "m_Distance", found.distance) ||
            !GetValueFieldOffset(klass, "m_Fraction", found.fraction) || !GetValueFieldOffset(klass, "m_Collider", found.collider))
            return nullptr;
        layout = found;
    }
    // Points at the static, whose contents change when another class is loaded. Callers use it
    // within a single query and don't keep it.
    return &layout;
}

// One engine hit into one managed record; the collider goes in through the write barrier.
void CopyHitToManaged(char* record, const ManagedHitLayout& layout, const RaycastHit2D& hit)
{
    // The plain values are copied bytewise to offsets found at run time, so the managed field
    // order need not match the native one. The sizes must match, though: two floats for each
    // vector and one for each scalar.
    std::memcpy(record + layout.centroid, &hit.centroid, sizeof(Vector2f));
    std::memcpy(record + layout.point, &hit.point, sizeof(Vector2f));
    std::memcpy(record + layout.normal, &hit.normal, sizeof(Vector2f));
    std::memcpy(record + layout.distance, &hit.distance, sizeof(float));
    std::memcpy(record + layout.fraction, &hit.fraction, sizeof(float));
    // This is the one reference in the record, and a memcpy would store it unseen by a
    // generational collector, which could then miss that the record refers to the wrapper.
    mono_gc_wbarrier_generic_store(record + layout.collider, Scripting::ScriptingWrapperFor(hit.collider));
}

// Fills elements 0 to count - 1 and leaves later ones untouched. The array must hold at least
// count elements of the layout's class, as no length is checked here.
void CopyHitsToArray(ScriptingArrayPtr array, const ManagedHitLayout& layout, const RaycastHit2D* hits, size_t count)
{
    // The address is taken anew for each element with the managed stride. With a size of 40, for
    // example, hit 2 lands 80 bytes after the first element. A count of 0 writes nothing.
    for (size_t i = 0; i < count; ++i)
        CopyHitToManaged(static_cast<char*>(scripting_array_element_ptr(array, i, layout.size)), layout, hits[i]);
}

// The single form: a one-hit cast; the script's record is left as it was when nothing is hit.
template<class Query>
void HitIntoRecord(void* record, Query&& query)
{
    // Tested before the cast, so without a layout or a record the query is not run.
    const ManagedHitLayout* layout = GetManagedHitLayout();
    if (layout == nullptr || record == nullptr)
        return;
    // Read only after the query has reported that it filled it.
    RaycastHit2D hit;
    if (query(&hit, 1) == 1)
        CopyHitToManaged(static_cast<char*>(record), *layout, hit);
}

// The NonAlloc form: as many hits as the script's array holds (none for a null array).
template<class Query>
int HitsIntoArray(ScriptingArrayPtr array, Query&& query)
{
    const ManagedHitLayout* layout = GetManagedHitLayout();
    // Taken as the limit for both the native buffer and the cast, so the engine is asked for no
    // more hits than the script can receive.
    const size_t capacity = scripting_array_length_safe(array);
    if (layout == nullptr || capacity == 0)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // The elements hold no meaningful values until the query writes them, so only the first count
    // of them may be read afterwards.
    hits.resize_uninitialized(capacity);
    // The capacity is cut to the largest int before it is narrowed, so a huge length can't turn
    // negative. A negative result becomes 0, because converted to size_t it would be an enormous
    // loop count.
    const int count = std::max(0, query(hits.data(), int(std::min<size_t>(capacity, 0x7fffffff))));
    CopyHitsToArray(array, *layout, hits.data(), size_t(count));
    // Tells the script how many elements are fresh. With an array of 5 and 3 hits, elements 0 to 2
    // are written, 3 and 4 keep their old contents, and 3 is returned.
    return count;
}

// The All form: every hit into a new array, empty when nothing is hit.
template<class Query>
ScriptingArrayPtr HitsIntoNewArray(Query&& query)
{
    const ManagedHitLayout* layout = GetManagedHitLayout();
    // Without a layout the script gets null, which differs from the empty array it gets when
    // nothing is hit.
    if (layout == nullptr)
        return nullptr;
    // The query runs to its end on native memory first, because the managed array needs its final
    // length when it is created.
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    query(hits);
    ScriptingArrayPtr array = scripting_array_new(layout->klass, layout->size, hits.size());
    // An array that could not be created is passed on as null, and the hits are dropped.
    if (array != nullptr)
        CopyHitsToArray(array, *layout, hits.data(), hits.size());
    return array;
}

// Turns the colliders into wrappers first and then builds the managed array from the whole list in
// one call, keeping the engine's order. An empty list gives a length of 0.
ScriptingArrayPtr CollidersIntoNewArray(const dynamic_array<Collider2D*>& colliders)
{
    dynamic_array<ScriptingObjectPtr> wrappers(kMemTempAlloc);
    for (Collider2D* collider : colliders)
        wrappers.push_back(Scripting::ScriptingWrapperFor(collider));
    // The element class is that of Collider2D, whatever the concrete type of each collider found.
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), ClassIDToScriptingClass(Collider2D::GetClassIDStatic()));
}

// Stores as many colliders as the script's array has room for and returns that number, not the
// number found. With 7 colliders and an array of 4, the first 4 are stored and 4 is returned; with
// 2 colliders, elements 2 and 3 keep what they held.
int CollidersIntoArray(ScriptingArrayPtr array, const dynamic_array<Collider2D*>& colliders)
{
    // A null array counts as length 0 here, so the loop never touches it.
    const size_t count = std::min(colliders.size(), scripting_array_length_safe(array));
    for (size_t i = 0; i < count; ++i)
        Scripting::SetScriptingArrayElement(array, i, Scripting::ScriptingWrapperFor(colliders[i]));
    return int(count);
}

// Packs the three filter arguments by position, so their order must follow the member order of
// QueryFilter2D. The depths go in as given: they are neither swapped nor clamped here.
QueryFilter2D Filter(int layerMask, float minDepth, float maxDepth)
{
    return QueryFilter2D{layerMask, minDepth, maxDepth};
}

// Shows the pattern of the single casts: check the thread, copy the vectors, then hand
// HitIntoRecord a lambda that it calls with room for one hit. The script learns of a miss only by
// its record staying unchanged.
void Physics2D_INTERNAL_CALL_Internal_Linecast(const Vector2f* start, const Vector2f* end, int layerMask, float minDepth, float maxDepth, void* hit)
{
    // Stands first, before any script pointer is read. In calls that return something, the macro
    // also takes a value of the return type: nullptr for arrays and objects, 0 for counts.
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Internal_Linecast");
    // The pointers lead into the caller's memory and must not be null. The lambda works on these
    // copies; it may capture them by reference because it runs before this function returns.
    const Vector2f a = *start, b = *end;
    HitIntoRecord(hit, [&](RaycastHit2D* hits, int capacity) { return Physics2DQueries::Linecast(a, b, Filter(layerMask, minDepth, maxDepth), hits, capacity); });
}

// Uses the engine's LinecastAll, which takes a growing array, where the other two forms share
// Linecast with a fixed buffer and capacity.
ScriptingArrayPtr Physics2D_INTERNAL_CALL_LinecastAll(const Vector2f* start, const Vector2f* end, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_LinecastAll", nullptr);
    const Vector2f a = *start, b = *end;
    return HitsIntoNewArray([&](dynamic_array<RaycastHit2D>& hits) { Physics2DQueries::LinecastAll(a, b, Filter(layerMask, minDepth, maxDepth), hits); });
}

// Calls the same engine function as the single form; only the capacity differs, being the length
// of the results array instead of 1.
int Physics2D_INTERNAL_CALL_LinecastNonAlloc(const Vector2f* start, const Vector2f* end, ScriptingArrayPtr results, int layerMask, float minDepth,
                                             float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_LinecastNonAlloc", 0);
    const Vector2f a = *start, b = *end;
    return HitsIntoArray(results, [&](RaycastHit2D* hits, int capacity) { return Physics2DQueries::Linecast(a, b, Filter(layerMask, minDepth, maxDepth), hits, capacity); });
}

// The direction and distance reach the engine as the script gave them; no normalising or range
// check happens at this level.
void Physics2D_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction, float distance, int layerMask, float minDepth,
                                              float maxDepth, void* hit)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Internal_Raycast");
    const Vector2f o = *origin, d = *direction;
    HitIntoRecord(hit, [&](RaycastHit2D* hits, int capacity) { return Physics2DQueries::Raycast(o, d, distance, Filter(layerMask, minDepth, maxDepth), hits, capacity); });
}

ScriptingArrayPtr Physics2D_INTERNAL_CALL_RaycastAll(const Vector2f* origin, const Vector2f* direction, float distance, int layerMask, float minDepth,
                                                     float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_RaycastAll", nullptr);
    const Vector2f o = *origin, d = *direction;
    return HitsIntoNewArray([&](dynamic_array<RaycastHit2D>& hits) { Physics2DQueries::RaycastAll(o, d, distance, Filter(layerMask, minDepth, maxDepth), hits); });
}

// The results array comes before the distance here. An internal call is bound by name alone, so
// the parameter order and types must match the managed declaration exactly, or arguments arrive in
// the wrong places without an error.
int Physics2D_INTERNAL_CALL_RaycastNonAlloc(const Vector2f* origin, const Vector2f* direction, ScriptingArrayPtr results, float distance, int layerMask,
                                            float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_RaycastNonAlloc", 0);
    const Vector2f o = *origin, d = *direction;
    return HitsIntoArray(results, [&](RaycastHit2D* hits, int capacity) {
        return Physics2DQueries::Raycast(o, d, distance, Filter(layerMask, minDepth, maxDepth), hits, capacity);
    });
}

// The radius stands between origin and direction, both here and in the engine call. It is passed
// by value, while the vectors come by pointer.
void Physics2D_INTERNAL_CALL_Internal_CircleCast(const Vector2f* origin, float radius, const Vector2f* direction, float distance, int layerMask,
                                                 float minDepth, float maxDepth, void* hit)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Internal_CircleCast");
    const Vector2f o = *origin, d = *direction;
    HitIntoRecord(hit, [&](RaycastHit2D* hits, int capacity) {
        return Physics2DQueries::CircleCast(o, radius, d, distance, Filter(layerMask, minDepth, maxDepth), hits, capacity);
    });
}

// Takes the radius straight from the parameter and copies just the two vectors, since only those
// come by pointer.
ScriptingArrayPtr Physics2D_INTERNAL_CALL_CircleCastAll(const Vector2f* origin, float radius, const Vector2f* direction, float distance, int layerMask,
                                                        float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CircleCastAll", nullptr);
    const Vector2f o = *origin, d = *direction;
    return HitsIntoNewArray([&](dynamic_array<RaycastHit2D>& hits) {
        Physics2DQueries::CircleCastAll(o, radius, d, distance, Filter(layerMask, minDepth, maxDepth), hits);
    });
}

int Physics2D_INTERNAL_CALL_CircleCastNonAlloc(const Vector2f* origin, float radius, const Vector2f* direction, ScriptingArrayPtr results, float distance,
                                               int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CircleCastNonAlloc", 0);
    const Vector2f o = *origin, d = *direction;
    return HitsIntoArray(results, [&](RaycastHit2D* hits, int capacity) {
        return Physics2DQueries::CircleCast(o, radius, d, distance, Filter(layerMask, minDepth, maxDepth), hits, capacity);
    });
}

// Three vectors come by pointer and all are copied before the cast. The angle is handed on without
// a unit conversion, so it must already be in the unit that Physics2DQueries::BoxCast takes.
void Physics2D_INTERNAL_CALL_Internal_BoxCast(const Vector2f* origin, const Vector2f* size, float angle, const Vector2f* direction, float distance,
                                              int layerMask, float minDepth, float maxDepth, void* hit)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Internal_BoxCast");
    const Vector2f o = *origin, s = *size, d = *direction;
    HitIntoRecord(hit, [&](RaycastHit2D* hits, int capacity) {
        return Physics2DQueries::BoxCast(o, s, angle, d, distance, Filter(layerMask, minDepth, maxDepth), hits, capacity);
    });
}

ScriptingArrayPtr Physics2D_INTERNAL_CALL_BoxCastAll(const Vector2f* origin, const Vector2f* size, float angle, const Vector2f* direction, float distance,
                                                     int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_BoxCastAll", nullptr);
    const Vector2f o = *origin, s = *size, d = *direction;
    return HitsIntoNewArray([&](dynamic_array<RaycastHit2D>& hits) {
        Physics2DQueries::BoxCastAll(o, s, angle, d, distance, Filter(layerMask, minDepth, maxDepth), hits);
    });
}

// Has two vectors ahead of the angle and one after it, then the results. Keep this order in step
// with the managed side when a parameter is added.
int Physics2D_INTERNAL_CALL_BoxCastNonAlloc(const Vector2f* origin, const Vector2f* size, float angle, const Vector2f* direction, ScriptingArrayPtr results,
                                            float distance, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_BoxCastNonAlloc", 0);
    const Vector2f o = *origin, s = *size, d = *direction;
    return HitsIntoArray(results, [&](RaycastHit2D* hits, int capacity) {
        return Physics2DQueries::BoxCast(o, s, angle, d, distance, Filter(layerMask, minDepth, maxDepth), hits, capacity);
    });
}

// The managed Ray: origin, then direction.
struct ManagedRay
{
    // Script memory is read directly through this type, so the order and the types of both fields
    // must equal the managed ones. Swapping them would still compile, but cast from the direction.
    Vector3f origin;
    Vector3f direction;
};

// Works with a 3D ray, unlike the other casts. It has no depth range, so the layer mask goes to
// the engine on its own and not through Filter.
void Physics2D_INTERNAL_CALL_Internal_GetRayIntersection(const ManagedRay* ray, float distance, int layerMask, void* hit)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Internal_GetRayIntersection");
    // One copy takes both vectors out of script memory before the query starts.
    const ManagedRay r = *ray;
    HitIntoRecord(hit, [&](RaycastHit2D* hits, int capacity) { return Physics2DQueries::GetRayIntersection(r.origin, r.direction, distance, layerMask, hits, capacity); });
}

ScriptingArrayPtr Physics2D_INTERNAL_CALL_GetRayIntersectionAll(const ManagedRay* ray, float distance, int layerMask)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetRayIntersectionAll", nullptr);
    const ManagedRay r = *ray;
    return HitsIntoNewArray([&](dynamic_array<RaycastHit2D>& hits) { Physics2DQueries::GetRayIntersectionAll(r.origin, r.direction, distance, layerMask, hits); });
}

// Shares GetRayIntersection with the single form and differs in the capacity it is given, as the
// other casts do.
int Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(const ManagedRay* ray, ScriptingArrayPtr results, float distance, int layerMask)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetRayIntersectionNonAlloc", 0);
    const ManagedRay r = *ray;
    return HitsIntoArray(results, [&](RaycastHit2D* hits, int capacity) {
        return Physics2DQueries::GetRayIntersection(r.origin, r.direction, distance, layerMask, hits, capacity);
    });
}

// The overlap queries yield colliders and not hit records. They need no RaycastHit2D layout, and
// so still work when that optional class is missing.
ScriptingObjectPtr Physics2D_INTERNAL_CALL_OverlapPoint(const Vector2f* point, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapPoint", nullptr);
    return Scripting::ScriptingWrapperFor(Physics2DQueries::OverlapPoint(*point, Filter(layerMask, minDepth, maxDepth)));
}

// Gathers native collider pointers in a temporary list and only then creates wrappers, so the
// engine query itself deals with no managed objects.
ScriptingArrayPtr Physics2D_INTERNAL_CALL_OverlapPointAll(const Vector2f* point, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapPointAll", nullptr);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapPointAll(*point, Filter(layerMask, minDepth, maxDepth), colliders);
    return CollidersIntoNewArray(colliders);
}

// Unlike the NonAlloc casts, this collects every match natively and cuts the list afterwards. The
// array length limits what is stored, not the work of the search, which runs even for a null or
// empty array.
int Physics2D_INTERNAL_CALL_OverlapPointNonAlloc(const Vector2f* point, ScriptingArrayPtr results, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapPointNonAlloc", 0);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapPointAll(*point, Filter(layerMask, minDepth, maxDepth), colliders);
    return CollidersIntoArray(results, colliders);
}

// Returns the wrapper directly instead of filling an out record, so there is no hit data such as a
// point or a normal.
ScriptingObjectPtr Physics2D_INTERNAL_CALL_OverlapCircle(const Vector2f* point, float radius, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapCircle", nullptr);
    return Scripting::ScriptingWrapperFor(Physics2DQueries::OverlapCircle(*point, radius, Filter(layerMask, minDepth, maxDepth)));
}

ScriptingArrayPtr Physics2D_INTERNAL_CALL_OverlapCircleAll(const Vector2f* point, float radius, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapCircleAll", nullptr);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapCircleAll(*point, radius, Filter(layerMask, minDepth, maxDepth), colliders);
    return CollidersIntoNewArray(colliders);
}

// Also runs the full OverlapCircleAll search first; a count equal to the array length can
// therefore mean that more colliders matched.
int Physics2D_INTERNAL_CALL_OverlapCircleNonAlloc(const Vector2f* point, float radius, ScriptingArrayPtr results, int layerMask, float minDepth,
                                                  float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapCircleNonAlloc", 0);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapCircleAll(*point, radius, Filter(layerMask, minDepth, maxDepth), colliders);
    return CollidersIntoArray(results, colliders);
}

// Takes two corner points and passes them on in the order given, without sorting them into a
// minimum and a maximum here.
ScriptingObjectPtr Physics2D_INTERNAL_CALL_OverlapArea(const Vector2f* pointA, const Vector2f* pointB, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapArea", nullptr);
    return Scripting::ScriptingWrapperFor(Physics2DQueries::OverlapArea(*pointA, *pointB, Filter(layerMask, minDepth, maxDepth)));
}

ScriptingArrayPtr Physics2D_INTERNAL_CALL_OverlapAreaAll(const Vector2f* pointA, const Vector2f* pointB, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapAreaAll", nullptr);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapAreaAll(*pointA, *pointB, Filter(layerMask, minDepth, maxDepth), colliders);
    return CollidersIntoNewArray(colliders);
}

// Same path as the other overlap NonAlloc calls: the complete list, then as much of it as the
// array holds.
int Physics2D_INTERNAL_CALL_OverlapAreaNonAlloc(const Vector2f* pointA, const Vector2f* pointB, ScriptingArrayPtr results, int layerMask, float minDepth,
                                                float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_OverlapAreaNonAlloc", 0);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapAreaAll(*pointA, *pointB, Filter(layerMask, minDepth, maxDepth), colliders);
    return CollidersIntoArray(results, colliders);
}
}

// Builds the managed name and the native function from one token, so the two can't drift apart.
// INTERNAL_CALL_OverlapPoint, for example, pairs
// "TolvaEngine.Physics2D::INTERNAL_CALL_OverlapPoint" with Physics2D_INTERNAL_CALL_OverlapPoint.
#define PHYSICS2D_QUERY_CALL(name) {"TolvaEngine.Physics2D::" #name, SCRIPTING_ICALL(Physics2D_##name)}
// Hands out the table that ties each managed name to its function above. A new query needs a line
// here as well as its function, since nothing else in this code refers to the functions.
Physics2DBindingsPart GetPhysics2DQueryBindings()
{
    // Made on first use, whatever the order of the start-up initialisers.
    static const Physics2DInternalCall calls[] = {
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_Internal_Linecast),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_LinecastAll),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_LinecastNonAlloc),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_Internal_Raycast),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_RaycastAll),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_RaycastNonAlloc),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_Internal_CircleCast),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_CircleCastAll),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_CircleCastNonAlloc),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_Internal_BoxCast),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_BoxCastAll),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_BoxCastNonAlloc),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_Internal_GetRayIntersection),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_GetRayIntersectionAll),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_GetRayIntersectionNonAlloc),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_OverlapPoint),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_OverlapPointAll),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_OverlapPointNonAlloc),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_OverlapCircle),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_OverlapCircleAll),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_OverlapCircleNonAlloc),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_OverlapArea),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_OverlapAreaAll),
        PHYSICS2D_QUERY_CALL(INTERNAL_CALL_OverlapAreaNonAlloc),
    };
    // The table is static, so it outlives this call and whatever the returned part refers to in it
    // stays valid.
    return MakePhysics2DBindingsPart(calls);
}
#undef PHYSICS2D_QUERY_CALL
