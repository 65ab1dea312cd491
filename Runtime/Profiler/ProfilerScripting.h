#pragma once

// What the profiler needs of the managed runtime, as a table of functions the scripting runtime
// fills when it loads: names of methods and classes for the markers of managed calls, the
// engine-object test, object sizes, and the installation of the profiler's two hooks.

typedef struct _MonoMethod MonoMethod;
typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;

// The managed method of a call, as the scripting runtime hands it to the profiler.
struct ScriptingMethodMono
{
    MonoMethod* monoMethod;
};

// Called by the managed runtime on the collecting thread: 1 starts, 4 ends a measured collection.
typedef void (*ProfilerGCEventHook)(int event);
// Called by the managed runtime for every new managed object.
typedef void (*ProfilerAllocationHook)(MonoObject* object);

// The event mask the profiler asks for (garbage collection, allocation and method events).
const int kProfilerScriptingEventMask = 400;

struct ProfilerScriptingServices
{
    const char* (*methodGetName)(MonoMethod* method);                 // the method's name
    MonoClass* (*methodGetClass)(MonoMethod* method);                 // the class declaring it
    const char* (*classGetName)(MonoClass* klass);                    // the class's name
    MonoClass* (*objectGetClass)(MonoObject* object);                 // the object's class
    bool (*classIsSubclassOf)(MonoClass* klass, MonoClass* parent);   // klass derives from parent
    MonoClass* engineObjectClass;                                     // the engine's managed object class
    int (*objectGetInstanceID)(MonoObject* object);                   // instance ID of its native object
    int (*objectGetSize)(MonoObject* object);                         // bytes of the managed object
    // Registers the profiler (empty shutdown callback) with its two hooks.
    void (*installProfiler)(ProfilerGCEventHook gcHook, ProfilerAllocationHook allocationHook);
    void (*setEvents)(int mask);                                      // sets the runtime's event mask
};

// Makes services the table the profiler uses (null: no managed runtime).
void profiler_set_scripting_services(const ProfilerScriptingServices* services);
// The table in use; null without a managed runtime.
const ProfilerScriptingServices* profiler_get_scripting_services();
// Installs the profiler's hooks into the managed runtime and sets the event mask.
void profiler_install_scripting_hooks();
// After a reload of the script assemblies: clears every recorder's managed-method markers under
// the profiler lock and sets the event mask again (the two steps below).
void profiler_scripting_assemblies_reloaded();
// Before the compiled managed code goes: clears every recorder's managed-method markers under the
// profiler lock and forgets the instrumentation's code of every method.
void ClearMonoProfilerMethodCache();
// Sets the managed runtime's event mask again; nothing without a managed runtime.
void ResetMonoProfilerEvents();

// The garbage-collection hook (see ProfilerGCEventHook).
void profiler_gc_event_hook(int event);
// The allocation hook (see ProfilerAllocationHook).
void profiler_allocation_hook(MonoObject* object);

// Begins the sample of a managed call; the token for mono_profiler_end, -1 when nothing began.
int mono_profiler_begin(ScriptingMethodMono method, MonoClass* coroutineOwner, MonoObject* target);
// Ends the managed call's sample, closing what the call left open (never the root).
void mono_profiler_end(int token);
