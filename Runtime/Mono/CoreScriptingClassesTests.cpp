/*
 * Checks that filling the table of core scripting classes finds the required entries in the engine
 * assembly, and that an assembly without them yields one logged error per missing required entry
 * checked and none for optional ones. Each test loads the assemblies, fills the table, then reads
 * the captured errors and the entries. The table and the assembly resolver are global state, so
 * the fixture clears the one after each test and the second test puts back the other.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Mono/MonoScriptAssemblies.h"
#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
MonoImage* gStandInImage = nullptr;

// Every assembly name resolves to the stand-in image.
MonoImage* ResolveToStandIn(const char*)
{
    return gStandInImage;
}

class CoreScriptingClassesTest : public LogCapture
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartMonoTestRuntime()); }

    CoreScriptingClassesTest()
        : m_Assemblies(AppendPathComponent(GetMonoTestDataFolder(), "Managed"))
    {
        m_Assemblies.GetAssemblyNames() = {"TolvaEngine.dll", "", "TolvaTests.dll"};
    }

    void TearDown() override
    {
        // The table outlives the fixture, so entries left here would be seen by the next test.
        ClearCoreScriptingClasses();
        LogCapture::TearDown();
    }

    static size_t ErrorsContaining(const char* text)
    {
        const std::vector<std::string> errors = Errors();
        // Counts messages, not occurrences: one error holding the text twice adds 1.
        return std::count_if(errors.begin(), errors.end(), [text](const std::string& error) { return error.find(text) != std::string::npos; });
    }

    MonoScriptAssemblies m_Assemblies;
};
}

TEST_F(CoreScriptingClassesTest, TheEngineAssemblyHoldsEveryRequiredEntry)
{
    // False is the answer expected from a normal load here.
    ASSERT_FALSE(m_Assemblies.LoadAssemblies(m_Assemblies.GetAvailableDllAssemblyMask()));
    FillCoreScriptingClasses();
    EXPECT_EQ(0u, ErrorsContaining("Unable to find"));

    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    EXPECT_EQ(mono_class_from_name(m_Assemblies.GetEngineImage(), "TolvaEngine", "Gradient"), core.gradient);
    EXPECT_NE(nullptr, core.gradientColorKey);
    EXPECT_NE(nullptr, core.keyframe);
    EXPECT_FALSE(scripting_method_is_empty(core.extractStackTrace));
    EXPECT_FALSE(scripting_method_is_empty(core.fireOnPreCull));
    EXPECT_FALSE(scripting_method_is_empty(core.callLogCallback));
    EXPECT_EQ(mono_class_from_name(m_Assemblies.GetEngineImage(), "TolvaEngine", "WWW"), core.www);
    // Optional entries the engine assembly lacks stay null without a message.
    EXPECT_EQ(nullptr, core.androidJNIHelperInternal);
    EXPECT_EQ(nullptr, core.androidJNIHelper);
}

TEST_F(CoreScriptingClassesTest, AnAssemblyWithoutTheClassesLogsEachMissingRequiredEntryOnly)
{
    ASSERT_FALSE(m_Assemblies.LoadAssemblies(m_Assemblies.GetAvailableDllAssemblyMask()));
    // Has to be set before the resolver is installed, which hands out this image for every name.
    gStandInImage = mono_assembly_get_image(m_Assemblies.GetAssembly(2));
    ASSERT_NE(nullptr, gStandInImage);
    const ScriptingAssemblyResolver previous = GetScriptingAssemblyResolver();
    SetScriptingAssemblyResolver(ResolveToStandIn);
    FillCoreScriptingClasses();
    SetScriptingAssemblyResolver(previous);

    // Comparing with exactly 1 also catches an entry that is reported twice.
    EXPECT_EQ(1u, ErrorsContaining("Unable to find type [TolvaEngine.dll]TolvaEngine.AnimationCurve"));
    EXPECT_EQ(1u, ErrorsContaining("Unable to find type [TolvaEngine.dll]TolvaEngine.Keyframe"));
    EXPECT_EQ(1u, ErrorsContaining("Unable to find method SetProjectFolder in [TolvaEngine.dll]TolvaEngine.StackTraceUtility"));
    EXPECT_EQ(1u, ErrorsContaining("Unable to find method FireOnPreCull in [TolvaEngine.dll]TolvaEngine.Camera"));
    EXPECT_EQ(1u, ErrorsContaining("Unable to find method RecreateDisplayList in [TolvaEngine.dll]TolvaEngine.Display"));
    EXPECT_EQ(0u, ErrorsContaining("AndroidJNIHelper"));
    EXPECT_EQ(0u, ErrorsContaining("TolvaEngine.WWW"));
    EXPECT_EQ(0u, ErrorsContaining("OnAfterDeserialize"));
    EXPECT_EQ(0u, ErrorsContaining("TolvaEngine.HostData")); // required once the engine assembly defines it
    EXPECT_EQ(1u, ErrorsContaining("Unable to find type [TolvaEngine.dll]TolvaEngine.AssetBundleRequest"));
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // A missing class or method leaves its entry null or empty, so callers can test for it.
    EXPECT_EQ(nullptr, core.animationCurve);
    EXPECT_EQ(nullptr, core.object);
    EXPECT_TRUE(scripting_method_is_empty(core.setProjectFolder));

    ClearCoreScriptingClasses();
    EXPECT_EQ(nullptr, GetCoreScriptingClasses().gradient);
}
