// Class-library calls of scripts that go through the runtime's own native libraries, which the
// data folder carries where the runtime looks for them.

#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
class ClassLibraryNativeTest : public MonoManagerSuite
{
protected:
    static TolvaStr CallProbe(const char* method, const char* argument = nullptr)
    {
        ScriptingInvocation call(TestMethod("ClassLibraryProbe", method));
        if (argument != nullptr)
            call.arguments.AddString(argument);
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectPtr result = call.Invoke(&exception);
        EXPECT_EQ(nullptr, exception) << method;
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(result));
    }
};
}

TEST_F(ClassLibraryNativeTest, FloatsDoublesAndDatesTurnIntoText)
{
    EXPECT_EQ("float 1.5 double 2.25 fixed 0.333 parsed 0.125", CallProbe("FormatNumbers"));
    EXPECT_EQ("2024-02-29 13:05:09 Thu", CallProbe("FormatDate"));
    EXPECT_TRUE(Logged(LogType_Exception).empty());
}

TEST_F(ClassLibraryNativeTest, FilesAndTheEnvironmentAreReachable)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("ClassLibraryNativeTest-" + std::to_string(getpid()));
    fs::create_directories(folder);
    EXPECT_EQ("saved 0.5 9 False True", CallProbe("RoundTripFile", folder.string().c_str()));
    fs::remove_all(folder);

    setenv("TOLVA_PROBE_VALUE", "from the host", 1);
    const TolvaStr expected = ("from the host " + fs::current_path().string()).c_str();
    EXPECT_EQ(expected, CallProbe("ReadEnvironment", "TOLVA_PROBE_VALUE"));
}
