/*
 * Writes a small sample game to a temporary folder in the player's file layout, then loads it back
 * through the global manager loaders and the scene manager. The fixture writes the files and
 * installs the persistent global manager files; each test then loads managers from
 * globalgamemanagers, and the scene tests make a bootstrap scene before they load level0. Checks
 * are made on the live result: the manager context, the scene records, the transform hierarchy and
 * the captured error log. A test that needs other content overwrites or adds a file in the same
 * folder before the load that reads it.
 */
#include "Runtime/BaseClasses/GlobalGameManagerLoading.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/SceneManager/TestFixtures/SceneManagerTestSupport.h"
#include "Runtime/Serialize/Persistence/PersistentGlobalManagerFiles.h"
#include "Tools/PlayerDataFolder/Writer/SampleGame.h"

namespace SceneManagerTests
{
namespace
{
using Tolva::GameObject;

// The sample game as the data-folder writer makes it, with a behaviour on its pickup.
class SampleDataFolderTest : public SceneManagerTest
{
protected:
    // The base set-up must come first, since it makes the persistent manager over m_Folder and a
    // fresh scene manager. The sample is changed in memory before it is written, so the behaviour
    // reaches level0 like any other component.
    void SetUp() override
    {
        SceneManagerTest::SetUp();
        PlayerDataFolder::DataFolder folder = PlayerDataFolder::SampleGame();
        PlayerDataFolder::SceneBehaviour behaviour;
        behaviour.classID = SampleBehaviour::GetClassIDStatic();
        // Index 2 is the pickup. The hierarchy test relies on this when it looks for the behaviour
        // as the pickup's second component, after the transform.
        folder.scenes[0].gameObjects[2].behaviours.push_back(behaviour);
        std::string error;
        // A failure here leaves SetUp at once; GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(PlayerDataFolder::WriteDataFolder(folder, m_Folder.Root().c_str(), &error)) << error;
        InstallPersistentGlobalManagerFiles();
    }
    void TearDown() override
    {
        // Undone in reverse order: the base TearDown deletes the persistent manager, so the global
        // manager files are uninstalled while it still exists.
        UninstallPersistentGlobalManagerFiles();
        SceneManagerTest::TearDown();
    }

    static TolvaStr ToBytes(const SerializedFileWriter::File& file)
    {
        const std::vector<uint8_t> bytes = SerializedFileWriter::Write(file);
        // The length is passed along because a serialized file holds zero bytes, which would end a
        // string built from the pointer alone.
        return TolvaStr(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static Transform& Child(Transform& parent, int index) { return parent.GetChild(index); }
    // The sample's level file read and integrated at once, as the first scene.
    void LoadSampleAsFirstScene()
    {
        // The scene's name comes from the first path, so Assets/Sample.tolva gives "Sample"; the 0
        // is the build index the hierarchy test reads back.
        Scenes().LoadScene("Assets/Sample.tolva", "level0", "sharedassets0.assets", TolvaGUID(), 0,
                           RuntimeSceneManager::kLoadFirstScene);
    }
    static const char* NameOf(Transform& transform) { return transform.GetGameObject().GetName(); }
};

TEST_F(SampleDataFolderTest, TheGlobalGameManagersLoadInBothStages)
{
    // Both loaders return an error text, so an empty string means success. The two stages read the
    // same file, settings first.
    EXPECT_EQ("", LoadGlobalSettingsManagers("globalgamemanagers"));
    EXPECT_EQ("", LoadGlobalGameManagers("globalgamemanagers", "globalgamemanagers.assets", ~0u));
    TagManager* tags = GetTagManager();
    ASSERT_NE(nullptr, tags);
    // Tag 20000 and layer 8 are also the numbers the loaded pickup carries in the hierarchy test,
    // so the manager's names and the scene's stored values have to agree.
    EXPECT_EQ(20000, tags->NameToTag("Pickup"));
    EXPECT_EQ(8, tags->NameToLayer("Pickups"));
    EXPECT_EQ(1, tags->GetSortingLayerValueFromName("Foreground"));
    ASSERT_NE(nullptr, GetManagerFromContext(ManagerContext::kDelayedCallManager));
    // 98 is the delayed-call manager's class ID; the additive test counts live objects by the same
    // number.
    EXPECT_EQ(98, GetManagerFromContext(ManagerContext::kDelayedCallManager)->GetClassID());
    EXPECT_TRUE(GetManagerFromContext(ManagerContext::kDelayedCallManager)->IsPersistent());
    EXPECT_TRUE(Messages(LogType_Error).empty());
}

TEST_F(SampleDataFolderTest, AManagerOfTheWrongClassInTheFileLeavesItsSlotEmpty)
{
    // Object 9 (the delayed-call manager's) holds a tag manager.
    std::vector<PlayerDataFolder::GlobalManager> managers = PlayerDataFolder::SampleGlobalManagers();
    for (PlayerDataFolder::GlobalManager& manager : managers)
    {
        if (manager.slot == PlayerDataFolder::kDelayedCallManagerSlot)
        {
            // The data is swapped together with the class, so the object is a complete tag manager
            // and its class is the one thing wrong for the slot.
            manager.classID = PlayerDataFolder::kTagManagerClassID;
            manager.data = PlayerDataFolder::TagManagerData({}, std::vector<std::string>(32), {{"Default", 0}});
        }
    }
    // Replaces the file the fixture wrote; this has to happen before the load below reads it.
    TempDirectory::WriteFile(m_Folder.Path("globalgamemanagers"), ToBytes(PlayerDataFolder::GlobalGameManagersFile(managers)));
    // A wrong class does not fail the load: the return value stays empty and the problem shows in
    // the error log alone.
    EXPECT_EQ("", LoadGlobalGameManagers("globalgamemanagers", "globalgamemanagers.assets", ~0u));
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kDelayedCallManager));
    // The real tag manager still reaches its own slot, so one rejected entry does not stop the
    // others.
    EXPECT_NE(nullptr, GetTagManager());
    // The message's number is one below the object's: object 9 is reported as #8.
    EXPECT_EQ(std::vector<std::string>{"Global game manager #8 is a TagManager, not a DelayedCallManager; its slot stays empty"},
              Messages(LogType_Error));
}

TEST_F(SampleDataFolderTest, TheFirstSceneLoadsEveryObjectWithItsHierarchyIntoTheActiveScene)
{
    ASSERT_EQ("", LoadGlobalSettingsManagers("globalgamemanagers"));
    ASSERT_EQ("", LoadGlobalGameManagers("globalgamemanagers", "globalgamemanagers.assets", ~0u));
    Scenes().PrepareNewBootstrapScene();
    // Kept for comparing addresses only. The load releases this scene, so the pointer must not be
    // followed afterwards.
    TolvaScene* bootstrap = Scenes().GetActiveScene();
    LoadSampleAsFirstScene();
    ASSERT_EQ(1, Scenes().GetSceneCount());     // the bootstrap scene was released
    TolvaScene& scene = *Scenes().GetSceneAt(0);
    EXPECT_NE(bootstrap, &scene);
    EXPECT_EQ(&scene, Scenes().GetActiveScene());
    EXPECT_EQ(TolvaScene::kLoaded, scene.m_LoadingState);
    EXPECT_EQ(TolvaStr("Sample"), scene.m_Name);
    EXPECT_EQ(0, scene.m_BuildIndex);
    EXPECT_EQ(TolvaStr("sharedassets0.assets"), scene.m_SharedAssetsPath);

    // The vectors compare in order, so this fixes the order of the roots as well as their names;
    // World being first is what the next line depends on.
    EXPECT_EQ((std::vector<std::string>{"World", "Sun"}), RootNames(scene));
    Transform& world = *scene.m_Roots.front().GetData();
    ASSERT_EQ(2, world.GetChildrenCount());
    Transform& ground = Child(world, 0);
    Transform& pickup = Child(world, 1);
    EXPECT_STREQ("Ground", NameOf(ground));
    EXPECT_STREQ("Pickup", NameOf(pickup));
    ASSERT_EQ(1, pickup.GetChildrenCount());
    Transform& marker = Child(pickup, 0);
    EXPECT_STREQ("Marker", NameOf(marker));
    EXPECT_EQ(&pickup, marker.GetParent());
    EXPECT_EQ(&world, ground.GetParent());
    EXPECT_EQ(&scene, marker.GetScene());
    EXPECT_FLOAT_EQ(2.0f, marker.GetPosition().y);      // 1.5 of the pickup plus its own 0.5
    EXPECT_FLOAT_EQ(10.0f, ground.GetLocalScale().x);

    GameObject& pickupObject = pickup.GetGameObject();
    EXPECT_EQ(20000u, pickupObject.GetTag());
    EXPECT_EQ(8, pickupObject.GetLayer());
    ASSERT_EQ(2, pickupObject.GetComponentCount());
    EXPECT_EQ(&pickup, &pickupObject.GetComponentAtIndex(0));
    Object& behaviour = pickupObject.GetComponentAtIndex(1);
    ASSERT_EQ(SampleBehaviour::GetClassIDStatic(), behaviour.GetClassID());
    EXPECT_TRUE(static_cast<SampleBehaviour&>(behaviour).GetEnabled());
    // Having joined the behaviour manager shows that the behaviour was awoken by the load, not
    // merely read from the file.
    EXPECT_TRUE(static_cast<SampleBehaviour&>(behaviour).IsAddedToManager());
    EXPECT_EQ(&pickupObject, static_cast<SampleBehaviour&>(behaviour).GetGameObjectPtr());
    EXPECT_TRUE(pickupObject.IsActive());
    EXPECT_FALSE(pickupObject.IsPersistent());          // a scene's objects belong to no file once loaded
    EXPECT_TRUE(Messages(LogType_Error).empty());
}
TEST_F(SampleDataFolderTest, TheFirstSceneCallsTheSceneAwakeArraysAroundTheAwakeningOfItsObjects)
{
    ASSERT_EQ("", LoadGlobalGameManagers("globalgamemanagers", "globalgamemanagers.assets", ~0u));
    Scenes().PrepareNewBootstrapScene();
    // Made after the bootstrap scene and before the load, so that the two calls counted below come
    // from the load alone.
    SceneAwakeRecorder recorder;
    LoadSampleAsFirstScene();
    TolvaScene* scene = Scenes().GetActiveScene();
    ASSERT_EQ(2u, recorder.Calls().size());
    const SceneAwakeRecorder::Call& before = recorder.Calls()[0];
    const SceneAwakeRecorder::Call& after = recorder.Calls()[1];
    EXPECT_EQ("before", before.phase);
    EXPECT_EQ("after", after.phase);
    for (const SceneAwakeRecorder::Call& call : recorder.Calls())
    {
        EXPECT_EQ(scene, call.scene) << call.phase;
        EXPECT_EQ(RuntimeSceneManager::kLoadFirstScene, call.mode) << call.phase;
        // The queue is compared by address: both arrays must be handed the same one. It belongs to
        // the load, so it is not read here.
        EXPECT_EQ(before.queue, call.queue) << call.phase;
    }
    // The recorder counts behaviours that have joined the behaviour manager, so going from 0 to 1
    // places the awakening between the two arrays.
    EXPECT_EQ(0, before.awokenBehaviours) << "the behaviour awakes after the first array";
    EXPECT_EQ(1, after.awokenBehaviours) << "and before the second";
}

TEST_F(SampleDataFolderTest, AnAdditiveLoadKeepsTheActiveSceneAndLeavesGlobalManagersOutOfTheScene)
{
    ASSERT_EQ("", LoadGlobalGameManagers("globalgamemanagers", "globalgamemanagers.assets", ~0u));
    Scenes().PrepareNewBootstrapScene();
    LoadSampleAsFirstScene();
    TolvaScene* first = Scenes().GetActiveScene();
    // Remembered to show that the additive load leaves the first scene's render settings in the
    // context.
    Object* firstRenderSettings = GetManagerFromContext(ManagerContext::kRenderSettings);
    ASSERT_NE(nullptr, firstRenderSettings);

    // A second level file whose objects include a global game manager.
    SerializedFileWriter::File level = PlayerDataFolder::SceneFile(PlayerDataFolder::SampleFirstScene());
    SerializedFileWriter::Object manager;
    manager.localIdentifierInFile = 100;
    manager.typeID = manager.classID = PlayerDataFolder::kDelayedCallManagerClassID;
    level.objects.push_back(manager);
    // An object refers to its type by typeID, so the file's type table needs a matching entry for
    // the added manager.
    SerializedFileWriter::Type type;
    type.typeID = PlayerDataFolder::kDelayedCallManagerClassID;
    level.types.push_back(type);
    TempDirectory::WriteFile(m_Folder.Path("level1"), ToBytes(level));
    // Taken before the additive load. With the manager from the global load present it is 1; if
    // the level's own were read as well, the count at the end would be 2.
    const int delayedCalls = Object::FindAnyObjectOfType(98) ? 1 : 0;

    TolvaScene* second = Scenes().LoadScene("Assets/Second.tolva", "level1", "", TolvaGUID(), 1, RuntimeSceneManager::kLoadAdditive);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2, Scenes().GetSceneCount());
    EXPECT_EQ(first, Scenes().GetActiveScene());
    EXPECT_EQ(firstRenderSettings, GetManagerFromContext(ManagerContext::kRenderSettings));
    EXPECT_EQ((std::vector<std::string>{"World", "Sun"}), RootNames(*first));
    EXPECT_EQ((std::vector<std::string>{"World", "Sun"}), RootNames(*second));
    // Both scenes have roots of the same names, so only differing addresses show that the second
    // load made its own objects.
    EXPECT_NE(first->m_Roots.front().GetData(), second->m_Roots.front().GetData());
    dynamic_array<Object*> managers(kMemTempAlloc);
    Object::FindObjectsOfType(98, managers);
    EXPECT_EQ(size_t(delayedCalls), managers.size());   // the level file's global manager was not read
    EXPECT_TRUE(Messages(LogType_Error).empty());
}
}
}
