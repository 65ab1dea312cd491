// A script component stored in a scene file that the data-folder writer makes, its script class
// compiled with mcs into the test assembly: the scene loads on the loading thread as the player
// loads it, and the script's callbacks run in the engine's order across frames until its game
// object is destroyed.

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"
#include "Tools/PlayerDataFolder/Writer/DataFolderWriter.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

#include <cstdio>

namespace
{
using Tolva::GameObject;
typedef std::vector<std::string> Logs;

class SceneScriptTest : public MonoBehaviourSuite
{
protected:
    void SetUp() override
    {
        MonoBehaviourSuite::SetUp();
        CreateAsyncReadManager();
        m_Persistent = new PathNamePersistentManager(m_Folder.Root());
        DestroyRuntimeSceneManager();
        CreateRuntimeSceneManager();
    }
    void TearDown() override
    {
        DestroyRuntimeSceneManager();
        CreateRuntimeSceneManager();
        DestroyLoadedObjects();
        delete m_Persistent;
        DestroyAsyncReadManager();
        MonoBehaviourSuite::TearDown();
    }

    // Everything the test's files brought into memory (the objects with persistent IDs) goes with
    // its persistent manager, so that the next test's files can hand out the same IDs.
    static void DestroyLoadedObjects()
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(GameObject::GetClassIDStatic(), objects);
        for (Object* object : objects)
        {
            if (object->GetInstanceID() > 0)
                DestroyObjectHighLevel(object, true);
        }
        objects.clear();
        Object::FindObjectsOfType(0, objects);
        for (Object* object : objects)
        {
            const int instanceID = object->GetInstanceID();
            if (instanceID > 0 && Object::IDToPointer(instanceID) == object)
                DestroySingleObject(object);
        }
    }

    // Writes the scene as "level0" of the test folder and loads it as the first scene.
    TolvaScene* LoadStoredScene(const PlayerDataFolder::Scene& scene)
    {
        PlayerDataFolder::DataFolder folder;
        folder.scenes.push_back(scene);
        std::string error;
        EXPECT_TRUE(PlayerDataFolder::WriteDataFolder(folder, m_Folder.Root().c_str(), &error)) << error;
        GetRuntimeSceneManager().PrepareNewBootstrapScene();
        return GetRuntimeSceneManager().LoadScene("Assets/Scripted.tolva", "level0", "sharedassets0.assets", TolvaGUID(), 0,
                                                  RuntimeSceneManager::kLoadFirstScene);
    }

    // The loaded game object of that name, tracked for the suite's clean-up.
    GameObject* Loaded(const char* name)
    {
        dynamic_array<int> found(kMemTempAlloc);
        Object::FindInstanceIDsOfType(GameObject::GetClassIDStatic(), found);
        for (int instanceID : found)
        {
            GameObject* gameObject = static_cast<GameObject*>(Object::IDToPointer(instanceID));
            if (gameObject != nullptr && std::strcmp(gameObject->GetName(), name) == 0)
            {
                m_GameObjects.push_back(gameObject);
                m_GameObjectIDs.push_back(instanceID);
                return gameObject;
            }
        }
        return nullptr;
    }

    TempDirectory m_Folder;
    PathNamePersistentManager* m_Persistent = nullptr;
};
}

TEST_F(SceneScriptTest, AStoredScriptRunsItsCallbacksInOrderAcrossFramesOnceItsSceneLoads)
{
    PlayerDataFolder::Scene scene;
    scene.scripts.push_back({"LifecycleScript", "TolvaTests", "TolvaTests.dll"});
    PlayerDataFolder::SceneGameObject player;
    player.name = "player";
    player.behaviours.push_back({PlayerDataFolder::kMonoBehaviourClassID, true, 0, {}});
    scene.gameObjects.push_back(player);
    // A disabled copy awakes with its scene but is neither enabled nor started.
    PlayerDataFolder::SceneGameObject sleeper;
    sleeper.name = "sleeper";
    sleeper.behaviours.push_back({PlayerDataFolder::kMonoBehaviourClassID, false, 0, {}});
    scene.gameObjects.push_back(sleeper);

    ASSERT_NE(nullptr, LoadStoredScene(scene));
    EXPECT_EQ("Awake OnEnable Awake", TakeLog()) << ::testing::PrintToString(ErrorMessages());
    GameObject* loaded = Loaded("player");
    ASSERT_NE(nullptr, loaded);
    MonoBehaviour* behaviour = loaded->QueryComponent<MonoBehaviour>();
    ASSERT_NE(nullptr, behaviour);
    EXPECT_STREQ("LifecycleScript", behaviour->GetScriptClassName().c_str());
    ASSERT_NE(nullptr, Loaded("sleeper"));

    EXPECT_EQ((Logs{"Start FixedUpdate Update LateUpdate", "FixedUpdate Update LateUpdate", "FixedUpdate Update LateUpdate"}),
              Frames(3));
    DestroyObjectHighLevel(loaded, true);
    EXPECT_EQ("OnDisable OnDestroy", TakeLog());
    EXPECT_EQ((Logs{""}), Frames(1));
    EXPECT_TRUE(ErrorMessages().empty()) << ::testing::PrintToString(ErrorMessages());
}

// A stored script component with more bytes than its script's fields read: the mismatch is
// reported with the script's name, known before the fields were read.
TEST_F(SceneScriptTest, ALayoutMismatchOfAStoredScriptNamesItsScript)
{
    PlayerDataFolder::Scene scene;
    scene.scripts.push_back({"LifecycleScript", "TolvaTests", "TolvaTests.dll"});
    PlayerDataFolder::SceneGameObject player;
    player.name = "player";
    player.behaviours.push_back({PlayerDataFolder::kMonoBehaviourClassID, true, 0, PlayerDataFolder::ObjectData().Int32(7)});
    scene.gameObjects.push_back(player);

    ASSERT_NE(nullptr, LoadStoredScene(scene));
    TakeLog();
    ASSERT_NE(nullptr, Loaded("player"));
    const std::vector<std::string> errors = ErrorMessages();
    ASSERT_EQ(1u, errors.size()) << ::testing::PrintToString(errors);
    EXPECT_NE(std::string::npos,
              errors[0].find("A script behaviour (probably TolvaTests.LifecycleScript?) has a different serialization layout when loading."))
        << errors[0];
    // The stored int is the 4 bytes left unread.
    int read = 0, expected = 0;
    const size_t counts = errors[0].find("(Read ");
    ASSERT_NE(std::string::npos, counts) << errors[0];
    ASSERT_EQ(2, std::sscanf(errors[0].c_str() + counts, "(Read %d bytes but expected %d bytes)", &read, &expected)) << errors[0];
    EXPECT_EQ(expected - 4, read);
}
