#include "Runtime/Mono/ScriptingRuntime.h"

#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <dlfcn.h>

TEST(ScriptingRuntime, RuntimeOptionsComeFromTheEnvironmentElseTheLoopbackDebugger)
{
    struct Case
    {
        const char*             monoArguments;
        ScriptDebuggingSettings debugging;
        const char*             expected;
    };
    const Case cases[] = {
        {"--trace=N:Game", {true, 123456}, "--trace=N:Game"},   // the environment's text wins
        {"", {true, 123456},
         "--debugger-agent=transport=dt_socket,embedding=1,server=y,suspend=n,address=127.0.0.1:56456"},
        {nullptr, {true, 7}, "--debugger-agent=transport=dt_socket,embedding=1,server=y,suspend=n,address=127.0.0.1:56007"},
        {nullptr, {false, 123456}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, BuildMonoRuntimeOptions(c.monoArguments, c.debugging)) << (c.monoArguments ? c.monoArguments : "(unset)");
    EXPECT_EQ(56999u, GetScriptDebuggerPort(999999));
}

TEST(ScriptingRuntime, TheSearchFoldersAreKeptAbsolute)
{
    ASSERT_TRUE(StartMonoTestRuntime());
    const std::vector<TolvaStr>& folders = GetPlatformAssemblyFolders();
    ASSERT_EQ(2u, folders.size());
    EXPECT_EQ(AppendPathComponent(GetMonoTestDataFolder(), "Managed"), folders[0]);
    EXPECT_EQ(AppendPathComponent(GetMonoTestDataFolder(), "Mono"), folders[1]);
}

// Shutting the runtime down ends it for the process: seen in a process of its own.
TEST(ScriptingRuntime, ShutdownCompletesAfterAStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!StartMonoTestRuntime())
                std::exit(1);
            CleanupScriptingRuntime();
            std::exit(GetPlatformAssemblyFolders().empty() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace
{
// Whether the runtime changes a thread's state when it enters a region where the collector may
// run beside it, as it does around every blocking call and contended lock in its cooperative
// modes: it then hands back a cookie. The state is restored at once.
__attribute__((no_sanitize_address, noinline)) bool RuntimeMakesBlockingTransitions()
{
    typedef void* (*EnterSafeRegion)(void* stackData);
    typedef void (*ExitSafeRegion)(void* cookie, void* stackData);
    const EnterSafeRegion enterRegion = reinterpret_cast<EnterSafeRegion>(dlsym(RTLD_DEFAULT, "mono_threads_enter_gc_safe_region_unbalanced"));
    const ExitSafeRegion exitRegion = reinterpret_cast<ExitSafeRegion>(dlsym(RTLD_DEFAULT, "mono_threads_exit_gc_safe_region_unbalanced"));
    if (enterRegion == nullptr || exitRegion == nullptr)
        std::exit(2);
    // The runtime's record of where the region began: a stack address and the caller's name.
    struct StackData
    {
        void*       stackPointer;
        const char* functionName;
    } stackData = {&stackData, __func__};
    void* cookie = enterRegion(&stackData);
    if (cookie != nullptr)
        exitRegion(cookie, &stackData);
    return cookie != nullptr;
}
}

// In the runtime's cooperative modes the thread that started it counts as blocked while it runs
// native code, and an entry point the engine calls from there aborts the process when another
// thread holds a lock of the runtime's it takes. The runtime therefore suspends threads
// preemptively, making no such transitions, whatever mode the environment names. Seen in
// processes of their own.
TEST(ScriptingRuntime, ThreadsAreSuspendedPreemptivelyWhateverModeTheEnvironmentNames)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* mode : {"hybrid", "coop", "preemptive", ""})
    {
        SCOPED_TRACE(mode);
        EXPECT_EXIT(
            {
                setenv("MONO_THREADS_SUSPEND", mode, 1);
                if (!StartMonoTestRuntime())
                    std::exit(1);
                std::exit(RuntimeMakesBlockingTransitions() ? 3 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
