#include "Runtime/Mono/ScriptingRuntime.h"

#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
