/*
 * Checks which assembly names are accepted and loaded, how classes are found in them, and what is
 * built on the loaded images: the common class record and profiled invocation. Each test gets a
 * fresh MonoScriptAssemblies with the same six names and loads through a mask, but the Mono
 * runtime underneath is shared by the whole process. Assemblies loaded once therefore stay visible
 * to runtime-wide lookups even from an object that never loaded them. The fill and clear callbacks
 * take no arguments and report through globals.
 */
#include "Runtime/Mono/MonoScriptAssemblies.h"

#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InvokeManagedMethod.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class MonoScriptAssembliesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartMonoTestRuntime()); }

    MonoScriptAssembliesTest()
        : m_Assemblies(AppendPathComponent(GetMonoTestDataFolder(), "Managed"))
    {
        // Indexes 0 to 5 are the engine, the empty system slot, a script assembly that exists, one
        // that does not, and two names that are paths and not plain file names.
        m_Assemblies.GetAssemblyNames() = {"TolvaEngine.dll", "", "TolvaTests.dll", "Missing.dll", "../Managed/TolvaTests.dll",
                                           "/etc/passwd"};
    }

    MonoScriptAssemblies m_Assemblies;
};

CommonScriptingClasses* gObservedRecord = nullptr;
bool gModuleSawCoreTable = false;
bool gModuleClearSawFilledRecord = false;

void ModuleFill()
{
    // Records whether the core table was already filled when the fill callback ran, which is the
    // order that the test below requires.
    gModuleSawCoreTable = GetCoreScriptingClasses().object != nullptr;
}

void ModuleClear()
{
    // Looks at the record while it is being cleared: a value still present in int32 shows that the
    // callback runs before the fields are wiped.
    gModuleClearSawFilledRecord = gObservedRecord != nullptr && gObservedRecord->int32 != nullptr;
}
}

TEST_F(MonoScriptAssembliesTest, TheMaskHoldsTheEngineAndEveryPlainNameFoundInManaged)
{
    // Index 4 leads back to the same file as index 2, so its false bit shows that the name was
    // refused for its form and not because the file is missing.
    const std::vector<bool> expected = {true, false, true, false, false, false};
    EXPECT_EQ(expected, m_Assemblies.GetAvailableDllAssemblyMask());
    EXPECT_EQ("", m_Assemblies.GetAssemblyPath(4));
    EXPECT_EQ("", m_Assemblies.GetAssemblyPath(5));
    EXPECT_EQ((std::vector<bool>{true, false}), MonoScriptAssemblies::GetSystemAssemblyMask(true));
}

TEST_F(MonoScriptAssembliesTest, LoadingRunsTheInitializerAndFindsClassesByAssembly)
{
    // LoadAssemblies returns true on failure, so false is the good result. "Missing.dll" does no
    // harm here because its bit in the mask is clear.
    EXPECT_FALSE(m_Assemblies.LoadAssemblies(m_Assemblies.GetAvailableDllAssemblyMask()));
    MonoImage* engine = m_Assemblies.GetEngineImage();
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(0, m_Assemblies.GetAssemblyIndexFromImage(engine));
    EXPECT_NE(nullptr, m_Assemblies.GetAssembly(2));
    EXPECT_EQ(nullptr, m_Assemblies.GetAssembly(3));
    EXPECT_EQ("TolvaTests.dll", m_Assemblies.GetAssemblyName(2));
    EXPECT_EQ("", m_Assemblies.GetAssemblyName(3));

    MonoClass* initializer = m_Assemblies.GetBuiltinMonoClass("ClassLibraryInitializer");
    ASSERT_NE(nullptr, initializer);
    MonoClassField* initialized = mono_class_get_field_from_name(initializer, "initialized");
    // Starts at 0, so a true value can only come from the managed static field, which tells that
    // the initializer ran during the load.
    mono_bool value = 0;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), initializer), initialized, &value);
    EXPECT_TRUE(value);

    EXPECT_NE(nullptr, m_Assemblies.GetMonoClass("SearchDerived", "TolvaTests"));
    EXPECT_EQ(mono_get_int32_class(), m_Assemblies.GetMonoClass("Int32", "System"));
    EXPECT_NE(nullptr, m_Assemblies.GetMonoClassCaseInsensitive("searchderived", "tolvatests"));
    EXPECT_NE(nullptr, m_Assemblies.GetMonoClassWithAssemblyName("SearchDerived", "TolvaTests", "TolvaTests.dll"));
    EXPECT_EQ(mono_get_int32_class(), m_Assemblies.GetMonoClassWithAssemblyName("Int32", "System", "mscorlib.dll"));
    // Not one of its names: found among the assemblies the runtime has loaded, by file name.
    MonoScriptAssemblies engineOnly(AppendPathComponent(GetMonoTestDataFolder(), "Managed"));
    engineOnly.GetAssemblyNames() = {"TolvaEngine.dll"};
    // This object has loaded nothing itself. The class is found only because m_Assemblies loaded
    // the same file into the shared runtime earlier in this test.
    EXPECT_NE(nullptr, engineOnly.GetMonoClassWithAssemblyName("SearchDerived", "TolvaTests", "TolvaTests.dll"));
    EXPECT_EQ(nullptr, engineOnly.GetMonoClassWithAssemblyName("SearchDerived", "TolvaTests", "NeverLoaded.dll"));
    // "Missing.dll" is one of the listed names, so the null comes from its empty slot;
    // "NeverLoaded.dll" above is unlisted and goes through the runtime-wide search before it gives
    // null.
    EXPECT_EQ(nullptr, m_Assemblies.GetMonoClassWithAssemblyName("SearchDerived", "TolvaTests", "Missing.dll"));

    const TolvaStr testsPath = AppendPathComponent(AppendPathComponent(GetMonoTestDataFolder(), "Managed"), "TolvaTests.dll");
    EXPECT_TRUE(m_Assemblies.IsThisFileAnAssemblyThatCouldChange(testsPath));
    // The engine has a valid path but lies below the first script index, so it does not count as
    // an assembly that could change.
    EXPECT_FALSE(m_Assemblies.IsThisFileAnAssemblyThatCouldChange(m_Assemblies.GetAssemblyPath(0)));

    // The two groups are dropped one at a time to show that unloading the scripts leaves the
    // engine's image in place.
    m_Assemblies.UnloadScriptAssemblies();
    EXPECT_EQ(nullptr, m_Assemblies.GetAssembly(2));
    EXPECT_NE(nullptr, m_Assemblies.GetEngineImage());
    m_Assemblies.UnloadSystemAssemblies();
    EXPECT_FALSE(m_Assemblies.HasAnyImage());
}

TEST_F(MonoScriptAssembliesTest, AnAssemblyThatCannotLoadFailsTheLoadAndTheOthersStillLoad)
{
    std::vector<bool> mask = m_Assemblies.GetAvailableDllAssemblyMask();
    mask[3] = true;   // Missing.dll: not in the folder
    mask.push_back(true); // beyond the names: ignored
    // True reports the failure of index 3. The mask now has seven bits for six names, and the last
    // one must be ignored without reading past the names.
    EXPECT_TRUE(m_Assemblies.LoadAssemblies(mask));
    EXPECT_NE(nullptr, m_Assemblies.GetAssembly(2));
    EXPECT_EQ(nullptr, m_Assemblies.GetAssembly(3));
}

TEST_F(MonoScriptAssembliesTest, CommonClassesFillAfterTheCoreTableAndClearAfterTheirCallbacks)
{
    ASSERT_FALSE(m_Assemblies.LoadAssemblies(m_Assemblies.GetAvailableDllAssemblyMask()));
    CommonScriptingClasses::RegisterCallbacks(ModuleFill, ModuleClear);
    CommonScriptingClasses common = {};
    // Set before Fill and Clear so that the clear callback can inspect this very record.
    gObservedRecord = &common;
    common.Fill();

    EXPECT_TRUE(gModuleSawCoreTable);
    EXPECT_EQ(m_Assemblies.GetEngineImage(), common.engineImage);
    EXPECT_EQ(mono_get_int32_class(), common.int32);
    EXPECT_EQ(mono_get_enum_class(), common.systemEnum);
    ASSERT_NE(nullptr, common.floatSingleArray);
    // The array class must be built from the same float class that the record holds.
    EXPECT_EQ(common.floatSingle, mono_class_get_element_class(common.floatSingleArray));
    EXPECT_NE(nullptr, common.dateTime);
    EXPECT_FALSE(scripting_method_is_empty(common.iEnumeratorMoveNext));
    EXPECT_FALSE(scripting_method_is_empty(common.iDisposableDispose));

    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    EXPECT_NE(nullptr, core.monoBehaviour);
    EXPECT_FALSE(scripting_method_is_empty(core.setProjectFolder));
    EXPECT_EQ(nullptr, core.androidJNIHelper); // not in this engine assembly

    common.Clear();
    EXPECT_TRUE(gModuleClearSawFilledRecord);
    EXPECT_EQ(nullptr, common.int32);
    EXPECT_TRUE(scripting_method_is_empty(common.iEnumeratorMoveNext));
    // Clearing the record has to empty the core table too, since the fill covered both.
    EXPECT_EQ(nullptr, GetCoreScriptingClasses().object);
    // The record is a local variable, so the global pointer must not outlive this test.
    gObservedRecord = nullptr;
}

TEST_F(MonoScriptAssembliesTest, ProfiledInvocationRunsOnAttachedThreadsOnly)
{
    ASSERT_FALSE(m_Assemblies.LoadAssemblies(m_Assemblies.GetAvailableDllAssemblyMask()));
    MonoClass* derived = m_Assemblies.GetMonoClass("SearchDerived", "TolvaTests");
    MonoObject* object = scripting_object_new(derived);
    const ScriptingMethodMono describe = scripting_class_get_method_from_name(derived, "Describe", 0);
    ScriptingExceptionPtr exception = nullptr;
    // Describe takes no parameters, so the argument array is null. The int comes back boxed and is
    // unboxed before the comparison.
    MonoObject* result = InvokeManagedMethodProfiled(describe, object, nullptr, &exception, nullptr);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(2, *static_cast<int*>(mono_object_unbox(result)));

    // Starts as a non-null object, so the null expected at the end proves that the call on the
    // other thread returned null and not merely that nothing was assigned.
    MonoObject* fromOtherThread = object;
    // A new std::thread is not attached to Mono by itself. The lambda writes to locals by
    // reference, so the join has to come before the result is read.
    std::thread other([&] { fromOtherThread = InvokeManagedMethodProfiled(describe, object, nullptr, &exception, nullptr); });
    other.join();
    EXPECT_EQ(nullptr, fromOtherThread);
}
