// The internal calls of the managed CullingGroup: a native-record wrapper ("m_Ptr") of the
// engine's culling group, which the managed object keeps alive through a pinned handle until
// Dispose. Every call but FinalizerFailure runs on the main thread only. The events of a cull
// reach the managed static SendEvents (group, events address, count).

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
typedef uint8_t ManagedBool;

static_assert(sizeof(Sphere) == 16, "the managed BoundingSphere is a position and a radius");

// Must open a binding, since it declares group for the lines after it. The arguments after the
// name are the value returned when the object has no native group; void bindings pass none.
#define CULLINGGROUP_BINDING(name, ...)                                                        \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                                            \
    CullingGroup* group = static_cast<CullingGroup*>(Scripting::GetNativeRecordOrRaise(self)); \
    if (group == nullptr)                                                                      \
        return __VA_ARGS__

// The event sink for both batches of a cull. When it returns early the events are lost, as
// SendBatch has already marked them as reported.
void SendEventsToScript(CullingGroup& group, const CullingGroupEvent* events, int count)
{
    if (GetScriptingManagerPtr() == nullptr)
        return;
    const ScriptingMethodMono method = GetCoreScriptingClasses().cullingGroupSendEvents;
    ScriptingObjectPtr target = scripting_gchandle_get_target(group.GetScriptHandle());
    if (method.monoMethod == nullptr || target == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(target);
    // The script gets the bare address of the batch array, which is reused for the next batch, so
    // the events must be read during the call.
    invocation.arguments.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    invocation.arguments.AddInt(count);
    invocation.logExceptions = true;
    invocation.Invoke();
}

// Until this has run, culls send no events and ReleaseHandle does nothing, because both function
// pointers start as null.
void InstallScriptSide(void*)
{
    CullingGroupManager::SetEventSink(SendEventsToScript);
    CullingGroupManager::SetHandleRelease(scripting_gchandle_free);
}

InitCleanupRegistration gCullingGroupScriptSide(InstallScriptSide, nullptr);

void CullingGroup_Init(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Init");
    // The constructor already enables the group, so it is listed before the script sets any
    // spheres. Without spheres its record has count 0.
    CullingGroup* group = new CullingGroup();
    // Owned by the group, whose destructor releases it; SendEventsToScript finds the managed
    // object through it.
    group->SetScriptHandle(scripting_gchandle_new(self));
    Scripting::SetNativeRecordPointer(self, group);
}

void CullingGroup_Dispose(ScriptingObjectPtr self)
{
    CULLINGGROUP_BINDING("Dispose");
    // Cleared before the delete so that no later call on the managed object reaches the freed
    // group; such a call gets a null record and takes the raise path.
    Scripting::SetNativeRecordPointer(self, nullptr);
    delete group;
}

// The collector's thread: the group is taken out of the culling lists on the main thread.
void CullingGroup_FinalizerFailure(ScriptingObjectPtr self)
{
    // Reads the pointer with neither the thread check nor the raise of the other bindings. Null
    // means Dispose has already run, and nothing is left to do.
    CullingGroup* group = static_cast<CullingGroup*>(Scripting::GetNativeRecordPointer(self));
    if (group == nullptr)
        return;
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash.");
    Scripting::SetNativeRecordPointer(self, nullptr);
    // Deleting here would change the manager's group list, which has no lock, from this thread.
    // The queue has one, and the next cull empties it.
    GetCullingGroupManager().QueueDestroy(group);
}

ManagedBool CullingGroup_get_enabled(ScriptingObjectPtr self)
{
    CULLINGGROUP_BINDING("get_enabled", false);
    return group->IsEnabled();
}

void CullingGroup_set_enabled(ScriptingObjectPtr self, ManagedBool enabled)
{
    CULLINGGROUP_BINDING("set_enabled");
    group->SetEnabled(enabled != 0);
}

ScriptingObjectPtr CullingGroup_get_targetCamera(ScriptingObjectPtr self)
{
    CULLINGGROUP_BINDING("get_targetCamera", nullptr);
    // An ID of 0 stands for no camera and becomes null.
    return group->GetTargetCamera() != 0 ? Scripting::GetScriptingWrapperOfInstanceID(group->GetTargetCamera()) : nullptr;
}

void CullingGroup_set_targetCamera(ScriptingObjectPtr self, ScriptingObjectPtr camera)
{
    CULLINGGROUP_BINDING("set_targetCamera");
    Camera* native = camera != nullptr ? Scripting::NativeOf<Camera>(camera) : nullptr;
    // Only the instance ID is kept, not a pointer, and null stores 0, which no cull treats as its
    // target. Visibility and events then stop, while bands are still computed.
    group->SetTargetCamera(native != nullptr ? native->GetInstanceID() : 0);
}

void CullingGroup_SetBoundingSpheres(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    CULLINGGROUP_BINDING("SetBoundingSpheres");
    // A null array detaches the group: the old handle is released and the sphere count falls to 0.
    if (array == nullptr)
    {
        group->SetBoundingSpheres(nullptr, 0, 0);
        return;
    }
    const int length = static_cast<int>(mono_array_length_safe_wrapper(array));
    // An empty array has no element to point at, so it is treated like null and no handle is made.
    Sphere* spheres = length > 0 ? static_cast<Sphere*>(scripting_array_element_ptr(array, 0, sizeof(Sphere))) : nullptr;
    // A handle is made on each call, even for the array already in use; the group takes it over
    // and frees it if it is redundant.
    group->SetBoundingSpheres(spheres, length, spheres != nullptr ? scripting_gchandle_new(reinterpret_cast<ScriptingObjectPtr>(array)) : 0);
}

void CullingGroup_SetBoundingSphereCount(ScriptingObjectPtr self, int count)
{
    CULLINGGROUP_BINDING("SetBoundingSphereCount");
    group->SetBoundingSphereCount(count);
}

void CullingGroup_EraseSwapBack(ScriptingObjectPtr self, int index)
{
    CULLINGGROUP_BINDING("EraseSwapBack");
    group->EraseSwapBack(index);
}

int CullingGroup_QueryIndices(ScriptingObjectPtr self, ManagedBool visible, int band, int options, ScriptingArrayPtr result, int first)
{
    CULLINGGROUP_BINDING("QueryIndices", 0);
    // The native query would quietly start at 0; scripts get an exception instead.
    if (first < 0)
    {
        Scripting::RaiseOutOfRangeException("firstIndex must not be negative.");
        return 0;
    }
    int* out = nullptr;
    int length = 0;
    if (result != nullptr)
    {
        length = static_cast<int>(mono_array_length_safe_wrapper(result));
        out = length > 0 ? static_cast<int*>(scripting_array_element_ptr(result, 0, sizeof(int))) : nullptr;
        // An empty result array must stop here: passing null on would mean counting only, and the
        // query would examine every sphere.
        if (out == nullptr)
            return 0;
    }
    return group->QueryIndices(visible != 0, band, options, out, first, length);
}

// GetState does not check its index against the sphere count, so the bindings that read a state
// call this first. It raises the exception itself and returns false.
bool SphereIndexInRange(const CullingGroup& group, int index)
{
    if (index >= 0 && index < group.GetBoundingSphereCount())
        return true;
    Scripting::RaiseOutOfRangeException("Sphere index is out of range.");
    return false;
}

ManagedBool CullingGroup_IsVisible(ScriptingObjectPtr self, int index)
{
    CULLINGGROUP_BINDING("IsVisible", false);
    // The short circuit keeps GetState from running on a refused index; the script then gets the
    // exception and false.
    return SphereIndexInRange(*group, index) && (group->GetState(index) & kCullingGroupVisibleBit) != 0;
}

int CullingGroup_GetDistance(ScriptingObjectPtr self, int index)
{
    CULLINGGROUP_BINDING("GetDistance", 0);
    // Masks off the visible bit: state 0x82 gives 2, the number of distances the sphere lies
    // beyond.
    return SphereIndexInRange(*group, index) ? (group->GetState(index) & kCullingGroupBandMask) : 0;
}

void CullingGroup_SetBoundingDistances(ScriptingObjectPtr self, ScriptingArrayPtr distances)
{
    CULLINGGROUP_BINDING("SetBoundingDistances");
    const int count = distances != nullptr ? static_cast<int>(mono_array_length_safe_wrapper(distances)) : 0;
    // Null for a missing or empty array, which SetBoundingDistances takes as a request to remove
    // all distances.
    const float* values = count > 0 ? static_cast<const float*>(scripting_array_element_ptr(distances, 0, sizeof(float))) : nullptr;
    group->SetBoundingDistances(values, count);
}

void CullingGroup_INTERNAL_CALL_SetDistanceReferencePoint(ScriptingObjectPtr self, const Vector3f* point)
{
    CULLINGGROUP_BINDING("INTERNAL_CALL_SetDistanceReferencePoint");
    group->SetDistanceReferencePoint(*point);
}

void CullingGroup_SetDistanceReferencePoint(ScriptingObjectPtr self, ScriptingObjectPtr transform)
{
    CULLINGGROUP_BINDING("SetDistanceReferencePoint");
    Transform* native = transform != nullptr ? Scripting::NativeOf<Transform>(transform) : nullptr;
    // Null stores 0, so the group falls back to the point set last, which a transform does not
    // overwrite.
    group->SetDistanceReferenceTransform(native != nullptr ? native->GetInstanceID() : 0);
}

// Paired by position with kCullingGroupFunctions: an entry added, removed or moved here needs the
// same change there, or a managed call would run another function. Only this list ends in a null.
const char* const kCullingGroupNames[] = {
    "TolvaEngine.CullingGroup::Init",
    "TolvaEngine.CullingGroup::Dispose",
    "TolvaEngine.CullingGroup::FinalizerFailure",
    "TolvaEngine.CullingGroup::get_enabled",
    "TolvaEngine.CullingGroup::set_enabled",
    "TolvaEngine.CullingGroup::get_targetCamera",
    "TolvaEngine.CullingGroup::set_targetCamera",
    "TolvaEngine.CullingGroup::SetBoundingSpheres",
    "TolvaEngine.CullingGroup::SetBoundingSphereCount",
    "TolvaEngine.CullingGroup::EraseSwapBack",
    "TolvaEngine.CullingGroup::QueryIndices",
    "TolvaEngine.CullingGroup::IsVisible",
    "TolvaEngine.CullingGroup::GetDistance",
    "TolvaEngine.CullingGroup::SetBoundingDistances",
    "TolvaEngine.CullingGroup::INTERNAL_CALL_SetDistanceReferencePoint",
    "TolvaEngine.CullingGroup::SetDistanceReferencePoint",
    nullptr};

// These are untyped addresses, so the compiler cannot notice an entry whose signature differs from
// its managed declaration.
const void* const kCullingGroupFunctions[] = {
    SCRIPTING_ICALL(CullingGroup_Init),
    SCRIPTING_ICALL(CullingGroup_Dispose),
    SCRIPTING_ICALL(CullingGroup_FinalizerFailure),
    SCRIPTING_ICALL(CullingGroup_get_enabled),
    SCRIPTING_ICALL(CullingGroup_set_enabled),
    SCRIPTING_ICALL(CullingGroup_get_targetCamera),
    SCRIPTING_ICALL(CullingGroup_set_targetCamera),
    SCRIPTING_ICALL(CullingGroup_SetBoundingSpheres),
    SCRIPTING_ICALL(CullingGroup_SetBoundingSphereCount),
    SCRIPTING_ICALL(CullingGroup_EraseSwapBack),
    SCRIPTING_ICALL(CullingGroup_QueryIndices),
    SCRIPTING_ICALL(CullingGroup_IsVisible),
    SCRIPTING_ICALL(CullingGroup_GetDistance),
    SCRIPTING_ICALL(CullingGroup_SetBoundingDistances),
    SCRIPTING_ICALL(CullingGroup_INTERNAL_CALL_SetDistanceReferencePoint),
    SCRIPTING_ICALL(CullingGroup_SetDistanceReferencePoint),
};
SCRIPTING_BINDINGS_TABLE(kCullingGroupBindings, RegisterCullingGroupBindings, kCullingGroupNames, kCullingGroupFunctions);
}
