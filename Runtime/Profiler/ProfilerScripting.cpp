#include "Runtime/Profiler/ProfilerScripting.h"

#include "Runtime/Profiler/InstrumentationManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/Thread.h"

namespace
{
const ProfilerScriptingServices* gServices = nullptr;

// The calling thread's active recorder, on the main thread only.
PerThreadProfiler* MainThreadActiveRecorder()
{
    if (!PerThreadProfiler::AnyRecorderActive() || !Thread::CurrentThreadIsMainThread())
        return nullptr;
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    return recorder != nullptr && recorder->IsActive() ? recorder : nullptr;
}
}

void profiler_set_scripting_services(const ProfilerScriptingServices* services)
{
    __atomic_store_n(&gServices, services, __ATOMIC_RELEASE);
}

const ProfilerScriptingServices* profiler_get_scripting_services()
{
    return __atomic_load_n(&gServices, __ATOMIC_ACQUIRE);
}

void profiler_install_scripting_hooks()
{
    const ProfilerScriptingServices* services = profiler_get_scripting_services();
    if (services == nullptr)
        return;
    services->installProfiler(profiler_gc_event_hook, profiler_allocation_hook);
    services->setEvents(kProfilerScriptingEventMask);
}

void profiler_scripting_assemblies_reloaded()
{
    ClearMonoProfilerMethodCache();
    ResetMonoProfilerEvents();
}

void ClearMonoProfilerMethodCache()
{
    Profiler* profiler = GetProfilerPointer();
    if (profiler != nullptr)
        profiler->ForEachThread([](PerThreadProfiler& recorder) { recorder.ClearManagedMarkers(); });
    ResetInstrumentedFunctions();
}

void ResetMonoProfilerEvents()
{
    const ProfilerScriptingServices* services = profiler_get_scripting_services();
    if (services != nullptr)
        services->setEvents(kProfilerScriptingEventMask);
}

void profiler_gc_event_hook(int event)
{
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    if (recorder != nullptr)
        recorder->GCEvent(event);
}

void profiler_allocation_hook(MonoObject* object)
{
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    const ProfilerScriptingServices* services = profiler_get_scripting_services();
    if (recorder != nullptr && recorder->IsActive() && services != nullptr)
        recorder->AddManagedAllocation(services->objectGetSize(object));
}

int mono_profiler_begin(ScriptingMethodMono method, MonoClass* coroutineOwner, MonoObject* target)
{
    PerThreadProfiler* recorder = MainThreadActiveRecorder();
    return recorder != nullptr ? recorder->BeginManagedCall(method, coroutineOwner, target) : -1;
}

void mono_profiler_end(int token)
{
    if (token < 0)
        return;
    PerThreadProfiler* recorder = MainThreadActiveRecorder();
    if (recorder != nullptr)
        recorder->EndManagedCall(token);
}
