#include "Runtime/Profiler/TestFixtures/ProfilerFixture.h"

#include "Runtime/Profiler/ProfilerScripting.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A scripted managed runtime: classes with a parent, methods of a class, objects of a class.
struct _MonoClass
{
    const char* name;
    MonoClass* parent;
};
struct _MonoMethod
{
    const char* name;
    MonoClass* klass;
};
struct _MonoObject
{
    MonoClass* klass;
    int instanceID;
    int size;
};

namespace
{
MonoClass gEngineObject = {"Object", nullptr};
MonoClass gBehaviour = {"Mover", &gEngineObject};
MonoClass gPlainClass = {"Helper", nullptr};
MonoClass gIterator = {"<Walk>c__Iterator0", nullptr};
MonoMethod gUpdate = {"Update", &gBehaviour};
MonoMethod gCompute = {"Compute", &gPlainClass};
MonoMethod gMoveNext = {"MoveNext", &gIterator};

ProfilerGCEventHook gInstalledGCHook = nullptr;
ProfilerAllocationHook gInstalledAllocationHook = nullptr;
int gEventMask = 0;
int gSetEventsCalls = 0;

bool IsSubclassOf(MonoClass* klass, MonoClass* parent)
{
    for (; klass != nullptr; klass = klass->parent)
        if (klass == parent)
            return true;
    return false;
}

const ProfilerScriptingServices kServices = {
    [](MonoMethod* method) { return method->name; },
    [](MonoMethod* method) { return method->klass; },
    [](MonoClass* klass) { return klass->name; },
    [](MonoObject* object) { return object->klass; },
    IsSubclassOf,
    &gEngineObject,
    [](MonoObject* object) { return object->instanceID; },
    [](MonoObject* object) { return object->size; },
    [](ProfilerGCEventHook gc, ProfilerAllocationHook allocation) { gInstalledGCHook = gc; gInstalledAllocationHook = allocation; },
    [](int mask) { gEventMask = mask; gSetEventsCalls++; },
};
}

class ProfilerScriptingTest : public ProfilerFixture
{
protected:
    void SetUp() override
    {
        ProfilerFixture::SetUp();
        gSetEventsCalls = 0;
        profiler_set_scripting_services(&kServices);
    }
    void TearDown() override
    {
        profiler_set_scripting_services(nullptr);
        ProfilerFixture::TearDown();
    }
    const char* SampleName(int index) const { return Sample(index).information->name; }
};

TEST_F(ProfilerScriptingTest, InstallHandsTheHooksAndTheEventMask)
{
    profiler_install_scripting_hooks();
    EXPECT_EQ(&profiler_gc_event_hook, gInstalledGCHook);
    EXPECT_EQ(&profiler_allocation_hook, gInstalledAllocationHook);
    EXPECT_EQ(400, gEventMask);
}

TEST_F(ProfilerScriptingTest, ManagedCallsAreNamedAfterClassAndMethod)
{
    MonoObject mover = {&gBehaviour, 1234, 32};
    MonoObject helper = {&gPlainClass, 99, 16};
    BeginFrame();
    const int update = mono_profiler_begin({&gUpdate}, nullptr, &mover);
    mono_profiler_end(update);
    const int compute = mono_profiler_begin({&gCompute}, nullptr, &helper);
    mono_profiler_end(compute);
    const int step = mono_profiler_begin({&gMoveNext}, &gBehaviour, nullptr);
    mono_profiler_end(step);

    EXPECT_STREQ("Mover.Update()", SampleName(1));
    EXPECT_EQ(kProfilerScripts, Sample(1).information->group);
    EXPECT_EQ(kProfilerInformationManagedMethod, Sample(1).information->flags);
    EXPECT_STREQ("Helper.Compute()", SampleName(2));
    EXPECT_STREQ("Mover.Walk() [Coroutine: MoveNext]", SampleName(3));
    // Only the engine object's call carries an instance ID.
    ASSERT_EQ(1u, m_Recorder->GetInstanceIDs().size());
    EXPECT_EQ(1, m_Recorder->GetInstanceIDs()[0].sampleIndex);
    EXPECT_EQ(1234, m_Recorder->GetInstanceIDs()[0].value);
    EXPECT_EQ(1, m_Recorder->GetOpenSampleCount());
}

TEST_F(ProfilerScriptingTest, MarkersAreMadeOncePerMethodUntilAReload)
{
    BeginFrame();
    mono_profiler_end(mono_profiler_begin({&gUpdate}, nullptr, nullptr));
    mono_profiler_end(mono_profiler_begin({&gUpdate}, nullptr, nullptr));
    EXPECT_EQ(Sample(1).information, Sample(2).information);

    profiler_scripting_assemblies_reloaded();
    EXPECT_EQ(1, gSetEventsCalls);
    EXPECT_EQ(400, gEventMask);
    mono_profiler_end(mono_profiler_begin({&gUpdate}, nullptr, nullptr));
    EXPECT_NE(Sample(1).information, Sample(3).information);
    EXPECT_STREQ("Mover.Update()", SampleName(3));
    // The old marker's name stays readable in the arena.
    EXPECT_STREQ("Mover.Update()", SampleName(1));
}

TEST_F(ProfilerScriptingTest, EndClosesWhatTheCallLeftOpenButNeverTheRoot)
{
    const ProfilerInformation leftOpen("Script.LeftOpen", kProfilerScripts);
    BeginFrame();
    const int token = mono_profiler_begin({&gUpdate}, nullptr, nullptr);
    profiler_begin(&leftOpen);
    profiler_begin(&leftOpen);
    mono_profiler_end(token);
    EXPECT_EQ(1, m_Recorder->GetOpenSampleCount());
    EXPECT_EQ(0, CountLog("Non matching"));

    // A token no longer on the stack closes down to the root and no further.
    profiler_begin(&leftOpen);
    mono_profiler_end(token);
    EXPECT_EQ(1, m_Recorder->GetOpenSampleCount());
}

TEST_F(ProfilerScriptingTest, DeepProfilingRecordsNoExplicitCallSamples)
{
    BeginFrame(kProfilerGame | kProfilerDeepScripts);
    EXPECT_EQ(0, mono_profiler_begin({&gUpdate}, nullptr, nullptr));
    mono_profiler_end(0);
    EXPECT_EQ(1, m_Recorder->GetUsedSampleCount());
    EXPECT_EQ(1, m_Recorder->GetOpenSampleCount());
}

TEST_F(ProfilerScriptingTest, CallsAreSampledOnTheMainThreadOnly)
{
    int token = 0;
    std::thread([&] {
        profiler_initialize_thread("", "Other");
        profiler_begin_thread_frame(kProfilerGame);
        profiler_set_thread_active(true);
        token = mono_profiler_begin({&gUpdate}, nullptr, nullptr);
        profiler_cleanup_thread();
    }).join();
    EXPECT_EQ(-1, token);
    EXPECT_EQ(-1, mono_profiler_begin({&gUpdate}, nullptr, nullptr)); // not active yet
}

// Whether a call is sampled follows the main thread's recorder through every change of its
// state, whatever other threads' recorders did: one made active and destroyed while active, one
// still active while the main thread's goes off and on.
TEST_F(ProfilerScriptingTest, CallsAreSampledExactlyWhileTheMainThreadRecords)
{
    std::thread([] {
        profiler_initialize_thread("", "Gone");
        profiler_begin_thread_frame(kProfilerGame);
        profiler_set_thread_active(true);
        profiler_cleanup_thread();
    }).join();
    BeginFrame();
    const int first = mono_profiler_begin({&gUpdate}, nullptr, nullptr);
    EXPECT_LE(0, first);
    mono_profiler_end(first);

    std::mutex mutex;
    std::condition_variable changed;
    bool otherActive = false, otherDone = false;
    std::thread other([&] {
        profiler_initialize_thread("", "Other");
        profiler_begin_thread_frame(kProfilerGame);
        profiler_set_thread_active(true);
        std::unique_lock<std::mutex> lock(mutex);
        otherActive = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return otherDone; });
        lock.unlock();
        profiler_cleanup_thread();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return otherActive; }));
    }
    profiler_set_thread_active(false);
    EXPECT_EQ(-1, mono_profiler_begin({&gUpdate}, nullptr, nullptr));
    profiler_set_thread_active(true);
    const int second = mono_profiler_begin({&gUpdate}, nullptr, nullptr);
    EXPECT_LE(0, second);
    mono_profiler_end(second);
    {
        std::lock_guard<std::mutex> lock(mutex);
        otherDone = true;
    }
    changed.notify_all();
    other.join();

    const int third = mono_profiler_begin({&gUpdate}, nullptr, nullptr);
    EXPECT_LE(0, third);
    mono_profiler_end(third);
    EXPECT_STREQ("Mover.Update()", SampleName(3));
}

TEST_F(ProfilerScriptingTest, AllocationsAreChargedToTheInnermostSample)
{
    const ProfilerInformation marker("Script.Allocate", kProfilerScripts);
    MonoObject object = {&gPlainClass, 0, 48};
    profiler_allocation_hook(&object); // not active: ignored
    BeginFrame();
    profiler_begin(&marker);
    profiler_allocation_hook(&object);
    profiler_allocation_hook(&object);
    profiler_end();
    profiler_allocation_hook(&object);

    ASSERT_EQ(3u, m_Recorder->GetAllocations().size());
    EXPECT_EQ(1, m_Recorder->GetAllocations()[0].sampleIndex);
    EXPECT_EQ(48, m_Recorder->GetAllocations()[0].value);
    EXPECT_EQ(0, m_Recorder->GetAllocations()[2].sampleIndex);
    EXPECT_EQ(3, GetProfilerManagedAllocationStatistics().count);
    EXPECT_EQ(144, GetProfilerManagedAllocationStatistics().bytes);
}
