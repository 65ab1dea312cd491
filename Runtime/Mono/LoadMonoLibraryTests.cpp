/*
 * Tests the loader's failure reports, its unloading and a real runtime calling back into native
 * code. Tests that fail a load or clear the table run their checks in a child process and pass the
 * result back as its exit code. The other two use the runtime shared by this process. Reports are
 * gathered in one global list through the loader's report function.
 */
#include "Runtime/Mono/LoadMonoLibrary.h"

#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Filled by CollectReport. A child process has its own copy, so reports never mix between tests.
std::vector<std::string> gReports;

void CollectReport(const char* text)
{
    gReports.push_back(text);
}

// Not symmetric on purpose of the check: (1, 2) gives 12 and (2, 1) gives 21, so swapped arguments
// show up in the result.
int NativeCombine(int left, int right)
{
    return left * 10 + right;
}

// Takes and returns managed strings, so both directions of the string conversion are exercised.
MonoString* NativeGreeting(MonoString* name)
{
    const TolvaStr text = "Hello " + scripting_cpp_string_for(name);
    return scripting_string_new(text.c_str());
}

// Declared here, registered by the runtime's start.
ScriptingInternalCallRegistrar gCombine("TolvaTests.InternalCallProbe::NativeCombine",
                                        reinterpret_cast<const void*>(&NativeCombine));
ScriptingInternalCallRegistrar gGreeting("TolvaTests.InternalCallProbe::NativeGreeting",
                                         reinterpret_cast<const void*>(&NativeGreeting));

// Runs body in a fresh process of this test binary, so that whatever it does to the process-wide
// table never meets a running runtime; the child exits 0 when every check passed.
#define EXPECT_IN_FRESH_PROCESS(body)                                            \
    do                                                                           \
    {                                                                            \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                          \
        EXPECT_EXIT({ std::exit((body) ? 0 : 1); }, ::testing::ExitedWithCode(0), ""); \
    } while (0)

// The comparison covers the number, the wording and the order of the reports. The load must also
// fail and leave no library counted as loaded.
bool LoadFakeRuntimeReportsItsThreeMissingNames()
{
    SetMonoLoaderReportFunction(CollectReport);
    const bool loaded = LoadMonoLibrary({"Managed"}, "Mono/etc", TOLVA_MONO_FAKE_RUNTIME, nullptr, false);
    const std::vector<std::string> expected = {"mono: function mono_domain_get not found",
                                               "mono: function mono_class_get_flags not found",
                                               "mono: function g_free not found"};
    return !loaded && gReports == expected && !IsMonoLibraryLoaded();
}

bool AMissingLibraryIsReportedWithItsPath()
{
    gReports.clear();
    SetMonoLoaderReportFunction(CollectReport);
    // The "%s%d" in the folder must come back unchanged, which shows that the path is treated as
    // data and never as a format string.
    const TolvaStr path = "/nonexistent/folder%s%d/Mono/mono.dll";
    const bool loaded = LoadMonoLibrary({"Managed"}, "Mono/etc", path, nullptr, false);
    SetMonoLoaderReportFunction(nullptr);
    // The error number varies by system, so only the text before it and the final full stop are
    // compared. Exactly one report is expected, because the loader sends the reason from dlerror
    // straight to the console.
    return !loaded && gReports.size() == 1 &&
           gReports[0].find("Unable to load mono library from \"/nonexistent/folder%s%d/Mono/mono.dll\" (error = ") == 0 &&
           gReports[0].back() == '.';
}

// The second call checks that unloading can be repeated. Two entries of the table stand as samples
// for its being empty.
bool UnloadWithoutLoadLeavesTheTableEmpty()
{
    UnloadMonoLibrary();
    UnloadMonoLibrary();
    return !IsMonoLibraryLoaded() && mono_jit_init_version == nullptr && g_free == nullptr;
}
}

TEST(LoadMonoLibrary, MissingEntryPointsAreEachReportedInTableOrderAndTheLoadFails)
{
    EXPECT_IN_FRESH_PROCESS(LoadFakeRuntimeReportsItsThreeMissingNames());
}

TEST(LoadMonoLibrary, UnloadWithoutALoadDoesNothing)
{
    EXPECT_IN_FRESH_PROCESS(UnloadWithoutLoadLeavesTheTableEmpty());
}

// In a process of its own: the failed load leaves no library behind, which must not meet the
// runtime the other tests of this process started.
TEST(LoadMonoLibrary, AMissingLibraryIsReportedWithItsPathAsGiven)
{
    EXPECT_IN_FRESH_PROCESS(AMissingLibraryIsReportedWithItsPath());
}

TEST(LoadMonoLibrary, TheDataFolderRuntimeStartsWithEveryEntryPointBound)
{
    ASSERT_TRUE(StartMonoTestRuntime());
    EXPECT_TRUE(IsMonoLibraryLoaded());
    EXPECT_NE(nullptr, mono_get_root_domain());
    // The thread that started the runtime is expected to be running in the root domain, and to be
    // known to Mono as a managed thread.
    EXPECT_EQ(mono_get_root_domain(), mono_domain_get());
    EXPECT_NE(nullptr, mono_thread_current());
}

TEST(LoadMonoLibrary, ManagedCodeCallsBackIntoRegisteredInternalCalls)
{
    MonoImage* image = GetMonoTestImage("TolvaTests.dll");
    ASSERT_NE(nullptr, image);
    MonoClass* probe = mono_class_from_name(image, "TolvaTests", "InternalCallProbe");
    ASSERT_NE(nullptr, probe);

    MonoMethod* combineTwice = mono_class_get_method_from_name(probe, "CombineTwice", 2);
    ASSERT_NE(nullptr, combineTwice);
    int left = 1;
    int right = 2;
    // Mono takes value-type arguments as pointers to the values, while a reference argument, such
    // as the string further down, is passed as the object pointer itself.
    void* arguments[] = {&left, &right};
    MonoObject* exception = nullptr;
    // The null target means a static method. The int result comes back boxed, hence the unboxing.
    MonoObject* result = mono_runtime_invoke(combineTwice, nullptr, arguments, &exception);
    ASSERT_EQ(nullptr, exception);
    // Equals NativeCombine applied twice: 1 * 10 + 2 = 12, then 12 * 10 + 2 = 122.
    EXPECT_EQ(122, *static_cast<int*>(mono_object_unbox(result)));

    MonoMethod* greet = mono_class_get_method_from_name(probe, "Greet", 1);
    ASSERT_NE(nullptr, greet);
    void* greetArguments[] = {scripting_string_new("Tolva")};
    MonoObject* greeting = mono_runtime_invoke(greet, nullptr, greetArguments, &exception);
    ASSERT_EQ(nullptr, exception);
    // NativeGreeting produces "Hello Tolva"; the exclamation mark is not its work, so its result
    // must have passed through managed code.
    EXPECT_EQ("Hello Tolva!", scripting_cpp_string_for(reinterpret_cast<MonoString*>(greeting)));
}
