// The profiler's managed-runtime services over a running runtime.

#include "Runtime/Scripting/ScriptingProfilerServices.h"

#include "Runtime/BaseClasses/ObjectScriptingInterface.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/TestFixtures/MonoTestClasses.h"
#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"
#include "Runtime/Profiler/ProfilerScripting.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// Globals, because the hooks are plain functions that receive no user data through which to reach
// the test's state.
std::vector<int> gEvents;
int gAllocations = 0;

void RecordGCEvent(int event)
{
    gEvents.push_back(event);
}

void RecordAllocation(MonoObject*)
{
    ++gAllocations;
}
}

TEST(ScriptingProfilerServices, TheProfilerNamesManagedCallsAndSeesCollections)
{
    ASSERT_TRUE(StartMonoTestRuntime());
    RegisterMonoTestEngineClasses();
    // Fetched before the assemblies load, yet checked against the loaded classes below: the table
    // has to be updated in place for holders of this pointer.
    const ProfilerScriptingServices* services = profiler_get_scripting_services();
    ASSERT_NE(nullptr, services);

    MonoManagerHandle handle = MakeMonoManager();
    MonoManager& manager = *handle;
    // The names must be set before ReloadAssembly, and the core classes are read only after it
    // succeeded.
    manager.GetAssemblies().GetAssemblyNames() = {"TolvaEngine.dll"};
    ASSERT_EQ(MonoManager::kAssemblyLoadSucceeded, manager.ReloadAssembly());
    MonoClass* engineObject = GetCoreScriptingClasses().object;
    ASSERT_NE(nullptr, engineObject);
    EXPECT_EQ(engineObject, services->engineObjectClass);

    MonoObject* wrapper = scripting_object_new(manager.ClassIDToScriptingClass(114));
    // The ID is an arbitrary value written to a bare wrapper and read back through the services;
    // no engine object stands behind it.
    GetObjectScriptingInterface()->SetInstanceIDOnScriptingWrapper(wrapper, 1234);
    EXPECT_EQ(1234, services->objectGetInstanceID(wrapper));
    EXPECT_STREQ("MonoBehaviour", services->classGetName(services->objectGetClass(wrapper)));
    EXPECT_TRUE(services->classIsSubclassOf(services->objectGetClass(wrapper), engineObject));
    EXPECT_GT(services->objectGetSize(wrapper), 0);

    MonoMethod* method = mono_class_get_method_from_name(engineObject, "GetInstanceID", 0);
    EXPECT_STREQ("GetInstanceID", services->methodGetName(method));
    EXPECT_EQ(engineObject, services->methodGetClass(method));

    // Recorders go in before events are switched on, and both precede the collection, so that its
    // first event is caught.
    services->installProfiler(RecordGCEvent, RecordAllocation);
    services->setEvents(kProfilerScriptingEventMask);
    CollectManagedGarbage(scripting_gc_max_generation());
    // Restored before the early return below, so the recorders do not stay installed on either
    // path.
    services->installProfiler(profiler_gc_event_hook, profiler_allocation_hook);
    // With GC_DONT_GC set (the thread-sanitizer runs set it) the collector does not collect, so
    // there is no collection to see.
    if (std::getenv("GC_DONT_GC") != nullptr)
        return;
    // A fatal assertion, since front and back are undefined on an empty vector; two entries also
    // ensure that the first and last are separate events.
    ASSERT_GE(gEvents.size(), 2u);
    EXPECT_EQ(1, gEvents.front());
    EXPECT_EQ(4, gEvents.back());
}
