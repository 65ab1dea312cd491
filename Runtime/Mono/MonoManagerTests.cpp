/*
 * Runs the scripting manager's load cycle on a started Mono test runtime and checks the images,
 * class tables and result codes it leaves behind. The load tests make a manager, set its assembly
 * names by index (engine first, an empty second slot, then scripts) and call either ReloadAssembly
 * or the BeginReloadAssembly and EndReloadAssembly pair. The fixture counts the reload callback in
 * a counter that is zeroed before each test. The remaining tests cover the native library folder,
 * the platform assembly check and a call into a native plug-in.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Mono/TestFixtures/MonoTestClasses.h"
#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <gtest/gtest.h>

namespace
{
// The callback is a plain function without arguments, so its count has to live outside the fixture
// object.
int gReloadedCount = 0;

void OnAssembliesReloaded()
{
    ++gReloadedCount;
}

class MonoManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartMonoTestRuntime());
        RegisterMonoTestEngineClasses();
    }

    void SetUp() override
    {
        gReloadedCount = 0;
        GlobalCallbacks::Get().assembliesReloaded.Register(OnAssembliesReloaded);
    }

    // The callback list is global and outlives the fixture, so a registration left in place would
    // carry over into later tests.
    void TearDown() override { GlobalCallbacks::Get().assembliesReloaded.Unregister(OnAssembliesReloaded); }
};
}

TEST_F(MonoManagerTest, ALoadCycleLoadsTheAssembliesAndBuildsTheTablesAndVTables)
{
    MonoManagerHandle handle = MakeMonoManager();
    MonoManager& manager = *handle;
    EXPECT_EQ(&manager, GetMonoManagerPtr());
    manager.GetAssemblies().GetAssemblyNames() = {"TolvaEngine.dll", "", "TolvaTests.dll"};
    EXPECT_EQ(MonoManager::kAssemblyLoadSucceeded, manager.ReloadAssembly());
    // A successful cycle must announce itself exactly once.
    EXPECT_EQ(1, gReloadedCount);

    ASSERT_NE(nullptr, manager.GetEngineImage());
    EXPECT_EQ(manager.GetEngineImage(), manager.GetCommonClasses().engineImage);
    EXPECT_EQ(mono_get_int32_class(), manager.GetCommonClasses().int32);
    // Index 2 is the first script assembly; the empty name at index 1 must neither fail the cycle
    // nor shift the indexes.
    EXPECT_NE(nullptr, manager.GetAssemblies().GetAssembly(2));

    MonoClass* monoBehaviour = mono_class_from_name(manager.GetEngineImage(), "TolvaEngine", "MonoBehaviour");
    EXPECT_EQ(monoBehaviour, manager.ClassIDToScriptingClass(114));
    MonoObject* created = manager.CreateObjectForClassID(114);
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(monoBehaviour, mono_object_get_class(created));
    // An id with no scripting class gives null and not an object of some other class.
    EXPECT_EQ(nullptr, manager.CreateObjectForClassID(100000));

    // The class lookup by assembly name now knows the manager's names first.
    EXPECT_NE(nullptr, scripting_class_from_fullname("TolvaTests.dll", "TolvaTests", "SearchDerived"));
}

TEST_F(MonoManagerTest, AMissingEngineAssemblyFailsTheCycleWithEmptyTables)
{
    MonoManagerHandle handle = MakeMonoManager();
    MonoManager& manager = *handle;
    manager.GetAssemblies().GetAssemblyNames() = {"NoEngine.dll"};
    EXPECT_EQ(MonoManager::kEngineAssemblyFailed, manager.ReloadAssembly());
    // A cycle that stops at the engine assembly must not tell listeners that the assemblies were
    // reloaded, and must leave no image, class table or common classes behind.
    EXPECT_EQ(0, gReloadedCount);
    EXPECT_EQ(nullptr, manager.GetEngineImage());
    EXPECT_EQ(0, manager.GetClassIDTableSize());
    EXPECT_EQ(nullptr, manager.GetCommonClasses().int32);
}

TEST_F(MonoManagerTest, AFailedScriptAssemblyIsReportedWhileTheOthersLoad)
{
    MonoManagerHandle handle = MakeMonoManager();
    MonoManager& manager = *handle;
    manager.GetAssemblies().GetAssemblyNames() = {"TolvaEngine.dll", "", "TolvaTests.dll", "Absent.dll"};
    DomainReloadingData data;
    ASSERT_EQ(MonoManager::kAssemblyLoadSucceeded, manager.BeginReloadAssembly(data));
    // Bit 3 is set by hand for "Absent.dll". A mask made from the files in the folder would leave
    // that bit clear, and the missing assembly would be skipped without a failure. The script
    // assembly at index 2 and the class table must still be there afterwards.
    EXPECT_EQ(MonoManager::kScriptAssembliesFailed, manager.EndReloadAssembly(data, {true, false, true, true}));
    EXPECT_NE(nullptr, manager.GetAssemblies().GetAssembly(2));
    EXPECT_NE(nullptr, manager.ClassIDToScriptingClass(1));
}

TEST_F(MonoManagerTest, TheNativeLibraryFolderIsTheDataFoldersMonoWithoutArchitectureFolders)
{
    MonoManagerHandle handle = MakeMonoManager();
    MonoManager& manager = *handle;
    EXPECT_EQ(AppendPathComponent(GetMonoTestDataFolder(), "Mono"), manager.GetNativeLibraryFolder());
}

TEST_F(MonoManagerTest, PlatformAssembliesAreThoseInTheRuntimesSearchFolders)
{
    const TolvaStr managed = AppendPathComponent(GetMonoTestDataFolder(), "Managed");
    EXPECT_TRUE(MonoManager::IsPlatformAssembly(AppendPathComponent(managed, "mscorlib.dll").c_str()));
    EXPECT_FALSE(MonoManager::IsPlatformAssembly("/tmp/elsewhere/Game.dll"));
}

TEST_F(MonoManagerTest, NativePlugInsDeclaredByTheirWindowsNameLoadFromTheNativeLibraryFolder)
{
    // The runtime's native-library fallback serves the manager that exists.
    MonoManagerHandle manager = MakeMonoManager();
    MonoImage* image = GetMonoTestImage("TolvaTests.dll");
    ASSERT_NE(nullptr, image);
    MonoClass* probe = mono_class_from_name(image, "TolvaTests", "NativeProbe");
    ASSERT_NE(nullptr, probe);
    MonoMethod* multiply = mono_class_get_method_from_name(probe, "Multiply", 2);
    int left = 6;
    int right = 7;
    // mono_runtime_invoke takes value-type arguments as pointers to the values, and hands an int
    // result back as a boxed object, hence the unboxing below.
    void* arguments[] = {&left, &right};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(multiply, nullptr, arguments, &exception);
    // A native library or entry point that Mono cannot find shows up as a managed exception, so
    // this check comes before the result is read. With 6 and 7 the plug-in must return 42.
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(42, *static_cast<int*>(mono_object_unbox(result)));
}
