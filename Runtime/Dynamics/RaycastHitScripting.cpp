/*
 * Copies native raycast hits into the managed value type, one at a time or as whole arrays. The
 * functions that deal with hits share one cached layout holding the class, its element size and
 * its field offsets, found by name and renewed when the class pointer changes. Plain fields are
 * copied as bytes, while the collider goes through the collector's write barrier. When there is no
 * layout, writes do nothing, lengths are zero, and new arrays and element addresses are null.
 */
#include "Runtime/Dynamics/RaycastHitScripting.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>

namespace
{
// Where the managed RaycastHit keeps each field, looked up again when the class changes (after
// an assembly reload).
struct RaycastHitLayout
{
    ScriptingClassPtr klass = nullptr;
    size_t size = 0;
    size_t point = 0, normal = 0, faceID = 0, distance = 0, uv = 0, collider = 0;
};

const RaycastHitLayout* GetRaycastHitLayout()
{
    static RaycastHitLayout layout;
    ScriptingClassPtr klass = scripting_class_from_fullname("TolvaEngine.dll", "TolvaEngine", "RaycastHit");
    if (klass == nullptr)
        return nullptr;
    if (klass != layout.klass)
    {
        // The offsets are gathered in a local and cached only once all six are found. A
        // half-filled cache would pass the class check on the next call and send writes to offset
        // 0.
        RaycastHitLayout found;
        found.klass = klass;
        found.size = size_t(scripting_class_array_element_size(klass));
        using Scripting::GetValueFieldOffset;
        if (!GetValueFieldOffset(klass, "m_Point", found.point) || !GetValueFieldOffset(klass, "m_Normal", found.normal) ||
            !GetValueFieldOffset(klass, "m_FaceID", found.faceID) || !GetValueFieldOffset(klass, "m_Distance", found.distance) ||
            !GetValueFieldOffset(klass, "m_UV", found.uv) || !GetValueFieldOffset(klass, "m_Collider", found.collider))
            return nullptr;
        layout = found;
    }
    return &layout;
}

void StoreCollider(char* hit, const RaycastHitLayout& layout, Collider* collider)
{
    ScriptingObjectPtr wrapper = collider != nullptr ? Scripting::ScriptingWrapperFor(collider) : nullptr;
    // The slot may lie in an object on the managed heap, where a bare pointer write could go
    // unnoticed by the collector. Clearing takes the same path with null.
    mono_gc_wbarrier_generic_store(hit + layout.collider, reinterpret_cast<MonoObject*>(wrapper));
}
}

namespace PhysicsScripting
{
void WriteRaycastHit(void* managedHit, const RaycastHit& hit)
{
    const RaycastHitLayout* layout = GetRaycastHitLayout();
    if (layout == nullptr || managedHit == nullptr)
        return;
    char* element = static_cast<char*>(managedHit);
    std::memcpy(element + layout->point, &hit.point, sizeof(Vector3f));
    std::memcpy(element + layout->normal, &hit.normal, sizeof(Vector3f));
    std::memcpy(element + layout->faceID, &hit.faceID, sizeof(int));
    std::memcpy(element + layout->distance, &hit.distance, sizeof(float));
    // The barycentric coordinate is what the managed m_UV field holds.
    std::memcpy(element + layout->uv, &hit.barycentricCoordinate, sizeof(Vector2f));
    StoreCollider(element, *layout, hit.collider);
}

void ClearRaycastHitCollider(void* managedHit)
{
    const RaycastHitLayout* layout = GetRaycastHitLayout();
    if (layout != nullptr && managedHit != nullptr)
        StoreCollider(static_cast<char*>(managedHit), *layout, nullptr);
}

ScriptingArrayPtr NewRaycastHitArray(const RaycastHit* hits, size_t count)
{
    const RaycastHitLayout* layout = GetRaycastHitLayout();
    if (layout == nullptr)
        return nullptr;
    ScriptingArrayPtr array = scripting_array_new(layout->klass, layout->size, count);
    // A failed allocation skips the loop and is returned as null. With a count of 0, hits is not
    // read, so the null data pointer of an empty vector is fine.
    for (size_t i = 0; array != nullptr && i < count; ++i)
        WriteRaycastHit(scripting_array_element_ptr(array, i, layout->size), hits[i]);
    return array;
}

ScriptingArrayPtr NewRaycastHitArray(const std::vector<RaycastHit>& hits)
{
    return NewRaycastHitArray(hits.data(), hits.size());
}

size_t RaycastHitArrayLength(ScriptingArrayPtr array)
{
    // Without a layout the length is 0 even for a filled array, so a loop bounded by it does not
    // reach the null addresses RaycastHitArrayElement would give.
    return GetRaycastHitLayout() != nullptr ? scripting_array_length_safe(array) : 0;
}

void* RaycastHitArrayElement(ScriptingArrayPtr array, size_t index)
{
    const RaycastHitLayout* layout = GetRaycastHitLayout();
    // The index is not checked here; the caller keeps it below RaycastHitArrayLength.
    return layout != nullptr ? scripting_array_element_ptr(array, index, layout->size) : nullptr;
}

ScriptingArrayPtr NewColliderArray(const std::vector<Collider*>& colliders)
{
    std::vector<ScriptingObjectPtr> wrappers;
    wrappers.reserve(colliders.size());
    for (Collider* collider : colliders)
        wrappers.push_back(Scripting::ScriptingWrapperFor(collider));
    // Order is kept, and the array is typed by the Collider base class, so different kinds of
    // collider can share it.
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), ClassIDToScriptingClass(Collider::GetClassIDStatic()));
}
}
