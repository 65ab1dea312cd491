/*
 * Checks the engine's start, quit and final cleanup from outside. Tests that need a fresh object
 * world, persistent manager or module list run their body in a child process and pass the result
 * back as an exit code, 0 meaning that all checks held. The quit and graphics tests run in the
 * test process itself, so they put back the global state they change.
 */
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TestFixtures/StandInClass.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/TestFixtures/LoadedManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Mono/Serialization/CachedSerializationData.h"
#include "Runtime/Mono/Serialization/ScriptObjectJSON.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

namespace CleanupTests
{
// A stand-in of a manager, under the engine's class ID and name.
TOLVA_TEST_STAND_IN_CLASS(RenderSettings, LevelGameManager, 104)

std::vector<int> gDestroyed;
// Called once for each destroyed object; the order of the collected IDs is what the cleanup tests
// compare.
void RecordDestroyed(int instanceID) { gDestroyed.push_back(instanceID); }

// The cast is unchecked, so T must be the class registered under its own class ID. A null result
// passes through to the caller.
template <class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
}

template <class T>
T* InSlot(int slot)
{
    // The slot is filled without a check, so the caller tests the returned pointer before relying
    // on it.
    T* manager = Produce<T>();
    SetManagerPtrInContext(slot, manager);
    return manager;
}

// The whole object world of a process: run in a child. The exit code names the first check
// that failed.
int CleanUpAWorldOfObjectsAndManagers()
{
    InitializeMemory();
    ExecuteInitializations();
    AddCoreClassRegistration(RenderSettings::RegisterClassCallbacks);
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    GetManagerContext().InitializeClassIDs();

    PlayerSettings* settings = InSlot<PlayerSettings>(ManagerContext::kPlayerSettings);
    TimeManager* time = InSlot<TimeManager>(ManagerContext::kTimeManager);
    RenderSettings* render = InSlot<RenderSettings>(ManagerContext::kRenderSettings);
    TextAsset* kept = Produce<TextAsset>();
    kept->SetHideFlagsObjectOnly(4);
    TextAsset* plain = Produce<TextAsset>();
    if (settings == nullptr || time == nullptr || render == nullptr || kept == nullptr || plain == nullptr)
        return 1;

    // The IDs are read now because the objects are gone after the cleanup. The plain asset comes
    // before the one with hide flag 4, and the managers follow with the player settings last.
    const std::vector<int> expected = {plain->GetInstanceID(), kept->GetInstanceID(), render->GetInstanceID(),
                                       time->GetInstanceID(), settings->GetInstanceID()};
    Object::RegisterDestroyedCallback(RecordDestroyed);
    CleanupAllObjects();
    if (gDestroyed != expected)
        return 2;
    // The callback list shows the order; this count shows that nothing else stayed loaded.
    if (Object::GetLoadedObjectCount() != 0)
        return 3;
    // A slot that still held a pointer would refer to a destroyed manager, so each one has to be
    // null.
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        if (GetManagerFromContext(slot) != nullptr)
            return 4;
    }
    return 0;
}
}

namespace CleanupTests
{
// Game objects, as scripts see them go, before any other object: those without the hide-flag bit
// first, then the marked ones, then the rest of the objects. The exit code names the failed check.
int CleanUpGameObjectsBeforeTheOtherObjects()
{
    InitializeMemory();
    ExecuteInitializations();
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    GetManagerContext().InitializeClassIDs();

    TextAsset* asset = Produce<TextAsset>();
    Tolva::GameObject* marked = Produce<Tolva::GameObject>();
    marked->SetHideFlagsObjectOnly(4);
    Tolva::GameObject* plain = Produce<Tolva::GameObject>();
    if (asset == nullptr || marked == nullptr || plain == nullptr)
        return 1;
    // The text asset is made first but expected last: both game objects precede it, even the one
    // marked with hide flag 4.
    const std::vector<int> expected = {plain->GetInstanceID(), marked->GetInstanceID(), asset->GetInstanceID()};
    Object::RegisterDestroyedCallback(RecordDestroyed);
    CleanupAllObjects();
    if (gDestroyed != expected)
        return 2;
    return Object::GetLoadedObjectCount() == 0 ? 0 : 3;
}
}

TEST(CleanupAllObjects, GameObjectsGoFirstAsScriptsSeeThemGoThenTheOtherObjects)
{
    // In this style the child runs the test binary anew up to the statement below instead of
    // continuing from a fork, so it does not inherit what earlier tests set up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(CleanupTests::CleanUpGameObjectsBeforeTheOtherObjects()), ::testing::ExitedWithCode(0), "");
}

TEST(CleanupAllObjects, ObjectsGoFirstThenTheManagersFromTheLastSlotDownToThePlayerSettings)
{
    // A new process, whatever classes this one has registered already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _exit hands over the function's result without running exit handlers or static destructors.
    // An exit code of 2, for example, means the destruction order differed.
    EXPECT_EXIT(_exit(CleanupTests::CleanUpAWorldOfObjectsAndManagers()), ::testing::ExitedWithCode(0), "");
}

namespace
{
class RecordingAudio : public IAudio
{
public:
    void GetProfilerStatistics(uint32_t[kStatisticsWords]) override {}
    void GetProfilerData(dynamic_array<AudioProfilerRecord>&, dynamic_array<uint8_t>&) override {}
    void StopAllSources() override { ++stops; }
    int stops = 0;
};
}

TEST(PlayerQuit, WithoutPlayerSettingsTheQuitGoesAheadWithoutAsking)
{
    // With no settings loaded the quit is granted and no request is left behind, which the next
    // line confirms.
    EXPECT_TRUE(PlayerQuit(false));
    EXPECT_FALSE(GetShouldQuit());

    RecordingAudio audio;
    SetIAudio(&audio);
    // From here on settings are loaded, and the same call also raises the quit request and stops
    // the audio sources once.
    LoadedManager<PlayerSettings> settings{ManagerContext::kPlayerSettings};
    EXPECT_TRUE(PlayerQuit(false));
    EXPECT_TRUE(GetShouldQuit()) << "the scripts are asked through the quit request";
    EXPECT_EQ(1, audio.stops);
    // The audio object is local, so its pointer must leave the module slot before the test
    // returns. The reset then clears the shell's quit flag for later tests.
    SetIAudio(nullptr);
    ResetPlayerState();
}

TEST(InitializeEngineGraphics, RunsOncePerProcessOnTheChosenDevice)
{
    // The renderer is chosen before the start, because the device is made during the first call.
    SetGfxDeviceRendererChoice(kGfxRendererNull);
    ASSERT_TRUE(InitializeEngineGraphics(0));
    EXPECT_TRUE(IsGraphicsInitialized());
    ASSERT_TRUE(IsGfxDevice());
    EXPECT_EQ(kGfxRendererNull, GetGfxDevice().GetRenderer());
    EXPECT_TRUE(HasJobQueue());
    GfxDevice* device = GetGfxDevicePointer();

    EXPECT_TRUE(InitializeEngineGraphics(0));
    EXPECT_EQ(device, GetGfxDevicePointer()) << "the second call makes nothing";
    // This test has no child process, so it takes down the job system and the device itself.
    DestroyJobSystem();
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDevice());
}

namespace
{
// The remapping of the built-in resource files, in a child with the persistent manager.
int MapTheBuiltinResourceFiles()
{
    InitializeMemory();
    ExecuteInitializations();
    InitPathNamePersistentManager("/game/Data");
    RegisterBuiltinResourceFiles("/game/Data");
    PersistentManager& manager = GetPersistentManager();
    // The request is matched without regard to case and comes back in lower case, under the
    // Resources folder of the data path.
    if (manager.RemapToAbsolutePath("Library/Tolva Default Resources") != "/game/Data/Resources/tolva default resources")
        return 1;
    // The extra file maps to a relative path instead: only the folder's spelling changes, from
    // resources to Resources.
    if (manager.RemapToAbsolutePath("resources/tolva_builtin_extra") != "Resources/tolva_builtin_extra")
        return 2;
    CleanupPersistentManager();
    return GetPersistentManagerPtr() == nullptr ? 0 : 3;
}
}

TEST(RegisterBuiltinResourceFiles, TheDefaultResourcesLiveInTheDataFolderWhateverTheCase)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(MapTheBuiltinResourceFiles()), ::testing::ExitedWithCode(0), "");
}

namespace
{
// The engine's start without graphics in a fresh process: the modules it provides itself are set
// up. The exit code names the first check that failed.
int StartTheEngineWithoutGraphics()
{
    InitializeMemory();
    ExecuteInitializations();
    // Checked before the start as well, so that finding the builder afterwards proves that the
    // start registered it.
    if (IsCachedSerializationBuilderRegistered(BuildJSONReadCommands))
        return 1;
    if (!InitializeEngineNoGraphics())
        return 2;
    if (!IsCachedSerializationBuilderRegistered(BuildJSONReadCommands))
        return 3;
    return IsCachedSerializationBuilderRegistered(BuildJSONWriteCommands) ? 0 : 4;
}
}

TEST(InitializeEngineNoGraphics, SetsUpTheJSONModuleWithTheOthers)
{
    // A new process, whatever this one has loaded already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(StartTheEngineWithoutGraphics()), ::testing::ExitedWithCode(0), "");
}
