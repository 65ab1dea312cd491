// The internal calls of the managed NavMeshPath, which owns one engine path through its first
// field. Main thread only, but for the freeing, which the finalizer thread may run.

#include "Runtime/AI/AIBindingTables.h"
#include "Runtime/AI/Internal/Components/NavMeshQueryRecords.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/NavMeshPathWrapper.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <atomic>
#include <cstring>

namespace
{
// Element size of the managed arrays and also the unit of the block copies out of Vector3f
// buffers, so those copies hold only while Vector3f is exactly 12 bytes.
const size_t kCornerSize = 12;
const size_t kStackCornerBytes = 2000;

std::atomic<uint32_t> gPointerOffset{0};   // 0 until looked up; an object's fields never start at 0

// Returns a reference into the managed object, so one helper serves reading, replacing and
// clearing the pointer. The object must not be null, because its class and memory are used at
// once.
NavMeshPath*& PointerField(ScriptingObjectPtr path)
{
    uint32_t offset = gPointerOffset.load(std::memory_order_relaxed);
    // Two threads may both find 0 and look the offset up; they store the same number, and no other
    // data depends on it, so relaxed order is enough. The cached value serves all later objects,
    // which must therefore have m_Ptr at the same place.
    if (offset == 0)
    {
        offset = scripting_field_get_offset(scripting_class_get_field_from_name(scripting_object_get_class(path), "m_Ptr"));
        gPointerOffset.store(offset, std::memory_order_relaxed);
    }
    return *reinterpret_cast<NavMeshPath**>(reinterpret_cast<char*>(path) + offset);
}

ScriptingArrayPtr CornerArray(const Vector3f* corners, int count)
{
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().vector3, kCornerSize, size_t(count));
    // An empty array has no element 0 to point at, and corners may be null when count is 0.
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, kCornerSize), corners, size_t(count) * kCornerSize);
    return array;
}

void NavMeshPath_ctor(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK(".ctor");
    // From here the managed object owns the record, until DestroyNavMeshPath frees it.
    SetNavMeshPathOf(self, TOLVA_NEW(NavMeshPath, kMemAI)());
}

// The one call here without a thread check. Afterwards NavMeshPathOf gives null for this object,
// so the other calls answer with 0, an empty array or kPathInvalid.
void NavMeshPath_DestroyNavMeshPath(ScriptingObjectPtr self)
{
    NavMeshPath*& record = PointerField(self);
    // Cleared at once, so that a dispose and the finalizer free it once between them.
    NavMeshPath* freed = record;
    record = nullptr;
    TOLVA_DELETE(freed, kMemAI);
}

int NavMeshPath_GetCornersNonAlloc(ScriptingObjectPtr self, ScriptingArrayPtr results)
{
    SCRIPTINGAPI_THREAD_CHECK("GetCornersNonAlloc", 0);
    const NavMeshPath* record = NavMeshPathOf(self);
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    const size_t length = mono_array_length_safe_wrapper(results);
    if (record == nullptr || manager == nullptr || length < 2)
        return 0;
    // Corners are worked out in native memory and then copied over. With 8 elements and 3 corners,
    // 36 bytes are copied and elements 3 to 7 keep their old contents; the caller must go by the
    // returned count.
    std::vector<Vector3f> corners(length);
    const int count = manager->CalculatePathCorners(corners.data(), int(length), *record);
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(results, 0, kCornerSize), corners.data(), size_t(count) * kCornerSize);
    return count;
}

ScriptingArrayPtr NavMeshPath_CalculateCornersInternal(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("CalculateCornersInternal", nullptr);
    const NavMeshPath* record = NavMeshPathOf(self);
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    if (record == nullptr || manager == nullptr)
        return CornerArray(nullptr, 0);
    // The room grows with the path: 10 polygons give 12 corners, and an empty path still gets 2.
    const int capacity = int(record->polygons.size()) + 2;
    const size_t bytes = sizeof(Vector3f) * size_t(capacity);
    alignas(16) Vector3f stack[kStackCornerBytes / sizeof(Vector3f)];
    std::vector<Vector3f> heap;
    Vector3f* corners = stack;
    // At 12 bytes a corner, 165 corners take 1980 + 15 = 1995 bytes and stay on the stack; 166
    // give 2007 and go to the heap. The stack array holds 2000 / 12 = 166, so the capacity passed
    // on never exceeds it.
    if (bytes + 15 >= kStackCornerBytes)
    {
        heap.resize(size_t(capacity));
        corners = heap.data();
    }
    const int count = manager->CalculatePathCorners(corners, capacity, *record);
    return CornerArray(corners, count);
}

void NavMeshPath_ClearCornersInternal(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("ClearCornersInternal");
    // Only the polygon list is emptied. The record stays owned by the object, and its status is
    // left as it was.
    if (NavMeshPath* record = NavMeshPathOf(self))
        record->polygons.clear();
}

int NavMeshPath_get_status(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_status", kPathInvalid);
    const NavMeshPath* record = NavMeshPathOf(self);
    return record != nullptr ? record->status : kPathInvalid;
}

// Takes the function separately from the name, since ".ctor" cannot be part of a C++ identifier.
#define NAVMESHPATH_CALL(name, function) {"TolvaEngine.NavMeshPath::" name, SCRIPTING_ICALL(function)}
const AIInternalCall kNavMeshPathCalls[] = {
    NAVMESHPATH_CALL(".ctor", NavMeshPath_ctor),
    NAVMESHPATH_CALL("DestroyNavMeshPath", NavMeshPath_DestroyNavMeshPath),
    NAVMESHPATH_CALL("GetCornersNonAlloc", NavMeshPath_GetCornersNonAlloc),
    NAVMESHPATH_CALL("CalculateCornersInternal", NavMeshPath_CalculateCornersInternal),
    NAVMESHPATH_CALL("ClearCornersInternal", NavMeshPath_ClearCornersInternal),
    NAVMESHPATH_CALL("get_status", NavMeshPath_get_status),
};
#undef NAVMESHPATH_CALL
}

AIBindingsPart GetNavMeshPathBindings()
{
    return MakeAIBindingsPart(kNavMeshPathCalls);
}

NavMeshPath* NavMeshPathOf(ScriptingObjectPtr path)
{
    return path != nullptr ? PointerField(path) : nullptr;
}

// Overwrites the pointer without freeing an earlier record, so it suits an object that holds none
// yet, as in the constructor call.
void SetNavMeshPathOf(ScriptingObjectPtr path, NavMeshPath* record)
{
    PointerField(path) = record;
}
