// The script-cache registry changed from several threads at once, as loading threads do.

#include "Runtime/Scripting/MonoScriptCache.h"

#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TestFixtures/TestScriptingManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(ScriptCacheRegistry, ThreadsThatTakeAndDropOneClassesCacheShareItAndLeaveNothingBehind)
{
    // Declared before the threads and used until after they are joined, so the manager outlives
    // every take and release.
    TestScriptingManager manager;
    const int kThreads = 4;
    const int kRounds = 500;
    std::atomic<int> ready(0);
    std::atomic<int> distinct(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&] {
            ready.fetch_add(1);
            // A starting gate: no thread enters its rounds until all four have arrived, which
            // makes their takes and drops overlap.
            while (ready.load() < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i)
            {
                MonoScriptCache* first = GetAndRetainMonoScriptCache(nullptr, false, nullptr);
                // Taken while first is still held, so the cache cannot have been dropped in
                // between and both pointers must agree.
                MonoScriptCache* second = GetAndRetainMonoScriptCache(nullptr, false, nullptr);
                if (first != second)
                    distinct.fetch_add(1);
                // Two releases balance the two takes of the round; a missing one would leave a
                // cache for the final checks to find.
                second->Release();
                first->Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Mismatches were only counted in the threads, over 2000 rounds in total, and are judged here
    // after the joins.
    EXPECT_EQ(0, distinct.load());
    EXPECT_EQ(nullptr, manager.GetMonoScriptCache("ClassNotFound"));
    dynamic_array<MonoScriptCache*> remaining;
    manager.GetAllMonoScriptCaches(remaining);
    EXPECT_TRUE(remaining.empty());
}
