#include "Runtime/Scripting/ScriptingProfilerServices.h"

#include "Runtime/Profiler/InstrumentationManager.h"
#include "Runtime/Profiler/ProfilerScripting.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <cstring>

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

// The runtime's result of a compilation that produced code.
const int kRuntimeCompilationSucceeded = 0;

uint32_t AssemblyKindOf(MonoMethod* method)
{
    MonoClass* klass = mono_method_get_class(method);
    MonoImage* image = klass != nullptr ? mono_class_get_image(klass) : nullptr;
    const char* name = image != nullptr ? mono_image_get_name(image) : nullptr;
    if (name == nullptr)
        return kInstrumentationNoAssembly;
    if (std::strcmp(name, "mscorlib") == 0 || std::strncmp(name, "Tolva", 5) == 0)
        return kInstrumentationEngineAssembly;
    if (std::strncmp(name, "Assembly-", 9) == 0)
        return kInstrumentationUserAssembly;
    return kInstrumentationOtherAssembly;
}

// Any thread that compiles managed code runs it.
void OnRuntimeCompilationEnd(MonoProfiler*, MonoMethod* method, MonoJitInfo* info, int result)
{
    if (result != kRuntimeCompilationSucceeded || method == nullptr || info == nullptr)
        return;
    char* fullName = mono_method_full_name(method, 1);
    if (fullName == nullptr)
        return;
    profiler_method_compiled(fullName, mono_jit_info_get_code_start(info), static_cast<uint32_t>(mono_jit_info_get_code_size(info)),
                             AssemblyKindOf(method));
    g_free(fullName);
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
    mono_profiler_install_jit_end(reinterpret_cast<void*>(&OnRuntimeCompilationEnd));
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
