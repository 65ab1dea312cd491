// The runtime under the player's thread-suspend mode: collections started from several managed
// and native threads at once while native threads build serialization command lists, and every
// object each thread holds comes through them intact.

#include "Runtime/Mono/Serialization/CachedSerializationData.h"
#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingThreadAttach.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
class CollectorThreadsTest : public MonoManagerSuite
{
};

const int kNativeThreads = 6;
const int kManagedThreads = 4;
const int kRounds = 25;
const int kHeldPerRound = 40;

// One native thread's rounds: hold strings through handles, collect, read them back; build the
// command lists of a fresh cache of a script class. The number of rounds that found everything.
int RunNativeRounds(int thread, MonoClass* klass)
{
    ScriptingThreadAttachScope attached;
    int intact = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        std::vector<ScriptingGCHandle> handles;
        for (int i = 0; i < kHeldPerRound; ++i)
            handles.push_back(scripting_gchandle_new(reinterpret_cast<MonoObject*>(
                scripting_string_new(Format("native %d round %d item %d", thread, round, i).c_str()))));
        CollectManagedGarbage(0);
        MonoScriptCache* cache = CreateMonoScriptCache(GetScriptClassKey(klass), klass, nullptr);
        const bool built = GetCachedSerializationCommands(cache, CommandListKey{kCommandKindStreamedWrite, 0}, 0) != nullptr;
        cache->Release();
        bool same = built;
        for (int i = 0; i < kHeldPerRound; ++i)
        {
            const TolvaStr expected = Format("native %d round %d item %d", thread, round, i);
            same = same && scripting_cpp_string_for(reinterpret_cast<MonoString*>(scripting_gchandle_get_target(handles[i]))) == expected;
            scripting_gchandle_free(handles[i]);
        }
        intact += same ? 1 : 0;
    }
    return intact;
}
}

TEST_F(CollectorThreadsTest, CollectionsFromSeveralThreadsKeepWhatEachThreadHolds)
{
#if defined(__SANITIZE_THREAD__)
    // The collector stops the other threads with a signal and waits for each to answer; the
    // thread sanitizer holds signals back while a thread is inside its interceptors, so a
    // collection with several threads attached never ends there.
    GTEST_SKIP() << "collections with several threads attached cannot run under the thread sanitizer";
#endif
    MonoClass* klass = TestClass("AllFieldsScript");
    ASSERT_NE(nullptr, klass);
    std::vector<std::atomic<int>> intactRounds(kNativeThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kNativeThreads; ++t)
        threads.emplace_back([&intactRounds, t, klass]() { intactRounds[t] = RunNativeRounds(t, klass); });

    ScriptingInvocation managed(TestMethod("CollectorProbe", "CollectFromThreads"));
    managed.arguments.AddInt(kManagedThreads);
    managed.arguments.AddInt(kRounds);
    ScriptingExceptionPtr exception = nullptr;
    managed.Invoke(&exception);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nullptr, exception);

    // Read once no thread collects: a result held only by native code is not kept alive.
    ScriptingInvocation result(TestMethod("CollectorProbe", "LastIntactThreads"));
    MonoObject* intactThreads = result.Invoke();
    ASSERT_NE(nullptr, intactThreads);
    EXPECT_EQ(kManagedThreads, *static_cast<int32_t*>(mono_object_unbox(intactThreads)));
    for (int t = 0; t < kNativeThreads; ++t)
        EXPECT_EQ(kRounds, intactRounds[t].load()) << "native thread " << t;
}
