// The internal calls of the managed Physics2D queries: hits cross as RaycastHit2D values (the
// collider as its wrapper) into the script's array or a new one; colliders as wrappers. Main
// thread only.

#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>

namespace
{
// Where the managed RaycastHit2D keeps each field, looked up once.
struct HitLayout
{
    ScriptingClassPtr klass = nullptr;
    size_t size = 0;
    size_t centroid = 0, point = 0, normal = 0, distance = 0, fraction = 0, collider = 0;
};

const HitLayout* GetHitLayout()
{
    static HitLayout layout;
    ScriptingClassPtr klass = scripting_class_from_fullname("TolvaEngine.dll", "TolvaEngine", "RaycastHit2D");
    if (klass == nullptr)
        return nullptr;
    if (klass != layout.klass)
    {
        HitLayout found;
        found.klass = klass;
        found.size = size_t(scripting_class_array_element_size(klass));
        using Scripting::GetValueFieldOffset;
        if (!GetValueFieldOffset(klass, "m_Centroid", found.centroid) || !GetValueFieldOffset(klass, "m_Point", found.point) ||
            !GetValueFieldOffset(klass, "m_Normal", found.normal) || !GetValueFieldOffset(klass, "m_Distance", found.distance) ||
            !GetValueFieldOffset(klass, "m_Fraction", found.fraction) || !GetValueFieldOffset(klass, "m_Collider", found.collider))
            return nullptr;
        layout = found;
    }
    return &layout;
}

void WriteHits(ScriptingArrayPtr array, const HitLayout& layout, const RaycastHit2D* hits, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        char* element = static_cast<char*>(scripting_array_element_ptr(array, i, layout.size));
        const RaycastHit2D& hit = hits[i];
        std::memcpy(element + layout.centroid, &hit.centroid, sizeof(Vector2f));
        std::memcpy(element + layout.point, &hit.point, sizeof(Vector2f));
        std::memcpy(element + layout.normal, &hit.normal, sizeof(Vector2f));
        std::memcpy(element + layout.distance, &hit.distance, sizeof(float));
        std::memcpy(element + layout.fraction, &hit.fraction, sizeof(float));
        ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(hit.collider);
        std::memcpy(element + layout.collider, &wrapper, sizeof(ScriptingObjectPtr));
    }
}

// A query of a fixed-array form into the script's array (its length the capacity).
template<class Query>
int HitsInto(ScriptingArrayPtr array, Query&& query)
{
    const HitLayout* layout = GetHitLayout();
    const int capacity = int(scripting_array_length_safe(array));
    if (layout == nullptr || capacity <= 0)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    hits.resize_uninitialized(size_t(capacity));
    const int count = query(hits.data(), capacity);
    WriteHits(array, *layout, hits.data(), size_t(count));
    return count;
}

// A query of an All form into a new array.
template<class Query>
ScriptingArrayPtr HitsArray(Query&& query)
{
    const HitLayout* layout = GetHitLayout();
    if (layout == nullptr)
        return nullptr;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    query(hits);
    ScriptingArrayPtr array = scripting_array_new(layout->klass, layout->size, hits.size());
    if (array != nullptr)
        WriteHits(array, *layout, hits.data(), hits.size());
    return array;
}

ScriptingArrayPtr ColliderArray(const dynamic_array<Collider2D*>& colliders)
{
    dynamic_array<ScriptingObjectPtr> wrappers(kMemTempAlloc);
    for (Collider2D* collider : colliders)
        wrappers.push_back(Scripting::ScriptingWrapperFor(collider));
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), ClassIDToScriptingClass(Collider2D::GetClassIDStatic()));
}

int CollidersInto(ScriptingArrayPtr array, const dynamic_array<Collider2D*>& colliders)
{
    const size_t count = std::min(colliders.size(), scripting_array_length_safe(array));
    for (size_t i = 0; i < count; ++i)
        Scripting::SetScriptingArrayElement(array, i, Scripting::ScriptingWrapperFor(colliders[i]));
    return int(count);
}

QueryFilter2D MakeFilter(int layerMask, float minDepth, float maxDepth)
{
    return QueryFilter2D{layerMask, minDepth, maxDepth};
}

int Physics2D_INTERNAL_Linecast(const Vector2f* start, const Vector2f* end, int layerMask, float minDepth, float maxDepth, ScriptingArrayPtr results)
{
    SCRIPTINGAPI_THREAD_CHECK("Linecast", 0);
    return HitsInto(results, [&](RaycastHit2D* hits, int capacity) {
        return Physics2DQueries::Linecast(*start, *end, MakeFilter(layerMask, minDepth, maxDepth), hits, capacity);
    });
}

ScriptingArrayPtr Physics2D_INTERNAL_LinecastAll(const Vector2f* start, const Vector2f* end, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("LinecastAll", nullptr);
    return HitsArray([&](dynamic_array<RaycastHit2D>& hits) {
        Physics2DQueries::LinecastAll(*start, *end, MakeFilter(layerMask, minDepth, maxDepth), hits);
    });
}

int Physics2D_INTERNAL_Raycast(const Vector2f* origin, const Vector2f* direction, float distance, int layerMask, float minDepth, float maxDepth,
                               ScriptingArrayPtr results)
{
    SCRIPTINGAPI_THREAD_CHECK("Raycast", 0);
    return HitsInto(results, [&](RaycastHit2D* hits, int capacity) {
        return Physics2DQueries::Raycast(*origin, *direction, distance, MakeFilter(layerMask, minDepth, maxDepth), hits, capacity);
    });
}

ScriptingArrayPtr Physics2D_INTERNAL_RaycastAll(const Vector2f* origin, const Vector2f* direction, float distance, int layerMask, float minDepth,
                                                float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("RaycastAll", nullptr);
    return HitsArray([&](dynamic_array<RaycastHit2D>& hits) {
        Physics2DQueries::RaycastAll(*origin, *direction, distance, MakeFilter(layerMask, minDepth, maxDepth), hits);
    });
}

int Physics2D_INTERNAL_CircleCast(const Vector2f* origin, float radius, const Vector2f* direction, float distance, int layerMask, float minDepth,
                                  float maxDepth, ScriptingArrayPtr results)
{
    SCRIPTINGAPI_THREAD_CHECK("CircleCast", 0);
    return HitsInto(results, [&](RaycastHit2D* hits, int capacity) {
        return Physics2DQueries::CircleCast(*origin, radius, *direction, distance, MakeFilter(layerMask, minDepth, maxDepth), hits, capacity);
    });
}

ScriptingArrayPtr Physics2D_INTERNAL_CircleCastAll(const Vector2f* origin, float radius, const Vector2f* direction, float distance, int layerMask,
                                                   float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("CircleCastAll", nullptr);
    return HitsArray([&](dynamic_array<RaycastHit2D>& hits) {
        Physics2DQueries::CircleCastAll(*origin, radius, *direction, distance, MakeFilter(layerMask, minDepth, maxDepth), hits);
    });
}

int Physics2D_INTERNAL_BoxCast(const Vector2f* origin, const Vector2f* size, float angle, const Vector2f* direction, float distance, int layerMask,
                               float minDepth, float maxDepth, ScriptingArrayPtr results)
{
    SCRIPTINGAPI_THREAD_CHECK("BoxCast", 0);
    return HitsInto(results, [&](RaycastHit2D* hits, int capacity) {
        return Physics2DQueries::BoxCast(*origin, *size, angle, *direction, distance, MakeFilter(layerMask, minDepth, maxDepth), hits, capacity);
    });
}

ScriptingArrayPtr Physics2D_INTERNAL_BoxCastAll(const Vector2f* origin, const Vector2f* size, float angle, const Vector2f* direction, float distance,
                                                int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("BoxCastAll", nullptr);
    return HitsArray([&](dynamic_array<RaycastHit2D>& hits) {
        Physics2DQueries::BoxCastAll(*origin, *size, angle, *direction, distance, MakeFilter(layerMask, minDepth, maxDepth), hits);
    });
}

int Physics2D_INTERNAL_GetRayIntersection(const Ray* ray, float distance, int layerMask, ScriptingArrayPtr results)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRayIntersection", 0);
    return HitsInto(results, [&](RaycastHit2D* hits, int capacity) {
        return Physics2DQueries::GetRayIntersection(ray->GetOrigin(), ray->GetDirection(), distance, layerMask, hits, capacity);
    });
}

ScriptingArrayPtr Physics2D_INTERNAL_GetRayIntersectionAll(const Ray* ray, float distance, int layerMask)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRayIntersectionAll", nullptr);
    return HitsArray([&](dynamic_array<RaycastHit2D>& hits) {
        Physics2DQueries::GetRayIntersectionAll(ray->GetOrigin(), ray->GetDirection(), distance, layerMask, hits);
    });
}

ScriptingObjectPtr Physics2D_INTERNAL_OverlapPoint(const Vector2f* point, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("OverlapPoint", nullptr);
    return Scripting::ScriptingWrapperFor(Physics2DQueries::OverlapPoint(*point, MakeFilter(layerMask, minDepth, maxDepth)));
}

ScriptingArrayPtr Physics2D_INTERNAL_OverlapPointAll(const Vector2f* point, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("OverlapPointAll", nullptr);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapPointAll(*point, MakeFilter(layerMask, minDepth, maxDepth), colliders);
    return ColliderArray(colliders);
}

int Physics2D_INTERNAL_OverlapPointNonAlloc(const Vector2f* point, int layerMask, float minDepth, float maxDepth, ScriptingArrayPtr results)
{
    SCRIPTINGAPI_THREAD_CHECK("OverlapPointNonAlloc", 0);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapPointAll(*point, MakeFilter(layerMask, minDepth, maxDepth), colliders);
    return CollidersInto(results, colliders);
}

ScriptingObjectPtr Physics2D_INTERNAL_OverlapCircle(const Vector2f* centre, float radius, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("OverlapCircle", nullptr);
    return Scripting::ScriptingWrapperFor(Physics2DQueries::OverlapCircle(*centre, radius, MakeFilter(layerMask, minDepth, maxDepth)));
}

ScriptingArrayPtr Physics2D_INTERNAL_OverlapCircleAll(const Vector2f* centre, float radius, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("OverlapCircleAll", nullptr);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapCircleAll(*centre, radius, MakeFilter(layerMask, minDepth, maxDepth), colliders);
    return ColliderArray(colliders);
}

int Physics2D_INTERNAL_OverlapCircleNonAlloc(const Vector2f* centre, float radius, int layerMask, float minDepth, float maxDepth,
                                             ScriptingArrayPtr results)
{
    SCRIPTINGAPI_THREAD_CHECK("OverlapCircleNonAlloc", 0);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapCircleAll(*centre, radius, MakeFilter(layerMask, minDepth, maxDepth), colliders);
    return CollidersInto(results, colliders);
}

ScriptingObjectPtr Physics2D_INTERNAL_OverlapArea(const Vector2f* a, const Vector2f* b, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("OverlapArea", nullptr);
    return Scripting::ScriptingWrapperFor(Physics2DQueries::OverlapArea(*a, *b, MakeFilter(layerMask, minDepth, maxDepth)));
}

ScriptingArrayPtr Physics2D_INTERNAL_OverlapAreaAll(const Vector2f* a, const Vector2f* b, int layerMask, float minDepth, float maxDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("OverlapAreaAll", nullptr);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapAreaAll(*a, *b, MakeFilter(layerMask, minDepth, maxDepth), colliders);
    return ColliderArray(colliders);
}

int Physics2D_INTERNAL_OverlapAreaNonAlloc(const Vector2f* a, const Vector2f* b, int layerMask, float minDepth, float maxDepth,
                                           ScriptingArrayPtr results)
{
    SCRIPTINGAPI_THREAD_CHECK("OverlapAreaNonAlloc", 0);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    Physics2DQueries::OverlapAreaAll(*a, *b, MakeFilter(layerMask, minDepth, maxDepth), colliders);
    return CollidersInto(results, colliders);
}

#define PHYSICS2D_QUERY_CALL(name) {"TolvaEngine.Physics2D::" #name, SCRIPTING_ICALL(Physics2D_##name)}

const ScriptingInternalCallRegistrar kPhysics2DQueryCalls[] = {
    PHYSICS2D_QUERY_CALL(INTERNAL_Linecast),
    PHYSICS2D_QUERY_CALL(INTERNAL_LinecastAll),
    PHYSICS2D_QUERY_CALL(INTERNAL_Raycast),
    PHYSICS2D_QUERY_CALL(INTERNAL_RaycastAll),
    PHYSICS2D_QUERY_CALL(INTERNAL_CircleCast),
    PHYSICS2D_QUERY_CALL(INTERNAL_CircleCastAll),
    PHYSICS2D_QUERY_CALL(INTERNAL_BoxCast),
    PHYSICS2D_QUERY_CALL(INTERNAL_BoxCastAll),
    PHYSICS2D_QUERY_CALL(INTERNAL_GetRayIntersection),
    PHYSICS2D_QUERY_CALL(INTERNAL_GetRayIntersectionAll),
    PHYSICS2D_QUERY_CALL(INTERNAL_OverlapPoint),
    PHYSICS2D_QUERY_CALL(INTERNAL_OverlapPointAll),
    PHYSICS2D_QUERY_CALL(INTERNAL_OverlapPointNonAlloc),
    PHYSICS2D_QUERY_CALL(INTERNAL_OverlapCircle),
    PHYSICS2D_QUERY_CALL(INTERNAL_OverlapCircleAll),
    PHYSICS2D_QUERY_CALL(INTERNAL_OverlapCircleNonAlloc),
    PHYSICS2D_QUERY_CALL(INTERNAL_OverlapArea),
    PHYSICS2D_QUERY_CALL(INTERNAL_OverlapAreaAll),
    PHYSICS2D_QUERY_CALL(INTERNAL_OverlapAreaNonAlloc),
};
}
