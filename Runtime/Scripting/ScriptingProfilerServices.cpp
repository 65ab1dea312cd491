#include "Runtime/Scripting/ScriptingProfilerServices.h"

#include "Runtime/Profiler/ProfilerScripting.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

namespace
{
// Collection events of the runtime, and what the profiler's hook expects for them.
const int kRuntimeGCEventStart = 0;
const int kRuntimeGCEventEnd = 5;
const int kProfilerGCEventStart = 1;
const int kProfilerGCEventEnd = 4;

ProfilerGCEventHook gGCHook = nullptr;
ProfilerAllocationHook gAllocationHook = nullptr;
uint32_t gInstanceIDOffset = 0;

// The runtime's own record of a registered profiler; it never reads inside.
struct RuntimeProfilerRecord
{
    void* unused;
} gProfilerRecord;

void OnRuntimeGCEvent(MonoProfiler*, int event, int)
{
    if (gGCHook == nullptr)
        return;
    if (event == kRuntimeGCEventStart)
        gGCHook(kProfilerGCEventStart);
    else if (event == kRuntimeGCEventEnd)
        gGCHook(kProfilerGCEventEnd);
}

void OnRuntimeHeapResize(MonoProfiler*, int64_t) {}

void OnRuntimeAllocation(MonoProfiler*, MonoObject* object, MonoClass*)
{
    if (gAllocationHook != nullptr)
        gAllocationHook(object);
}

bool ClassIsSubclassOf(MonoClass* klass, MonoClass* parent)
{
    return mono_class_is_subclass_of(klass, parent, 0) != 0;
}

int ObjectGetInstanceID(MonoObject* object)
{
    if (object == nullptr || gInstanceIDOffset == 0)
        return 0;
    return *reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(object) + gInstanceIDOffset);
}

int ObjectGetSize(MonoObject* object)
{
    return static_cast<int>(mono_object_get_size(object));
}

void InstallProfiler(ProfilerGCEventHook gcHook, ProfilerAllocationHook allocationHook)
{
    gGCHook = gcHook;
    gAllocationHook = allocationHook;
    mono_profiler_install(reinterpret_cast<MonoProfiler*>(&gProfilerRecord), nullptr);
    mono_profiler_install_gc(reinterpret_cast<void*>(&OnRuntimeGCEvent), reinterpret_cast<void*>(&OnRuntimeHeapResize));
    mono_profiler_install_allocation(reinterpret_cast<void*>(&OnRuntimeAllocation));
}

void SetEvents(int mask)
{
    mono_profiler_set_events(mask);
}

ProfilerScriptingServices gServices = {
    [](MonoMethod* method) { return mono_method_get_name(method); },
    [](MonoMethod* method) { return mono_method_get_class(method); },
    [](MonoClass* klass) { return mono_class_get_name(klass); },
    [](MonoObject* object) { return mono_object_get_class(object); },
    ClassIsSubclassOf,
    nullptr,
    ObjectGetInstanceID,
    ObjectGetSize,
    InstallProfiler,
    SetEvents,
};

// The engine's managed object class and its instance-ID field follow each load of the assemblies.
void FillEngineObject()
{
    MonoClass* engineObject = GetCoreScriptingClasses().object;
    MonoClassField* field = engineObject != nullptr ? mono_class_get_field_from_name(engineObject, "m_InstanceID") : nullptr;
    gInstanceIDOffset = field != nullptr ? mono_field_get_offset(field) : 0;
    gServices.engineObjectClass = engineObject;
}

void ClearEngineObject()
{
    gInstanceIDOffset = 0;
    gServices.engineObjectClass = nullptr;
}

struct Registration
{
    Registration() { CommonScriptingClasses::RegisterCallbacks(FillEngineObject, ClearEngineObject); }
} gRegistration;
}

void InstallMonoProfilerHooks()
{
    profiler_set_scripting_services(&gServices);
    profiler_install_scripting_hooks();
}
