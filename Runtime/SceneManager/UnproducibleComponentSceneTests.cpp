// A first scene whose game object lists a component of a class this build cannot produce: the
// scene loads without the component, and its game object clones and unloads like any other.

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GlobalGameManagerLoading.h"
#include "Runtime/SceneManager/TestFixtures/SceneManagerTestSupport.h"
#include "Runtime/Serialize/Persistence/PersistentGlobalManagerFiles.h"
#include "Tools/PlayerDataFolder/Writer/SampleGame.h"

namespace SceneManagerTests
{
namespace
{
using Tolva::GameObject;

// Must be an ID no registered class uses. The expected error text in the test spells out the same
// 250, so the two change together.
const int16_t kUnproducibleClassID = 250;

class UnproducibleComponentSceneTest : public SceneManagerTest
{
protected:
    void SetUp() override
    {
        SceneManagerTest::SetUp();
        PlayerDataFolder::DataFolder folder = PlayerDataFolder::SampleGame();
        PlayerDataFolder::SceneGameObject& pickup = folder.scenes[0].gameObjects[2];
        // Guards the index: if the sample's order changed, the components would otherwise be added
        // to some other object.
        ASSERT_EQ("Pickup", pickup.name);
        PlayerDataFolder::SceneBehaviour unproducible;
        unproducible.classID = kUnproducibleClassID;
        // Added ahead of the sample behaviour on purpose for the checks: the file lists transform,
        // 250, then 320, so dropping the middle one must move the behaviour from index 2 to 1.
        pickup.behaviours.push_back(unproducible);
        PlayerDataFolder::SceneBehaviour behaviour;
        behaviour.classID = SampleBehaviour::GetClassIDStatic();
        pickup.behaviours.push_back(behaviour);
        std::string error;
        ASSERT_TRUE(PlayerDataFolder::WriteDataFolder(folder, m_Folder.Root().c_str(), &error)) << error;
        InstallPersistentGlobalManagerFiles();
        ASSERT_EQ("", LoadGlobalSettingsManagers("globalgamemanagers"));
        ASSERT_EQ("", LoadGlobalGameManagers("globalgamemanagers", "globalgamemanagers.assets", ~0u));
        Scenes().PrepareNewBootstrapScene();
    }
    void TearDown() override
    {
        UninstallPersistentGlobalManagerFiles();
        SceneManagerTest::TearDown();
    }

    // The level file read and integrated at once, as the first scene.
    void LoadAsFirstScene()
    {
        Scenes().ClearDontDestroyOnLoadScene();
        Scenes().LoadScene("Assets/Scenes/Sample.tolva", "level0", "sharedassets0.assets", TolvaGUID(), 0,
                           RuntimeSceneManager::kLoadFirstScene);
    }
    // Searches all live game objects, not one scene, and returns the first match or null. The test
    // calls it when just one loaded pickup should exist.
    static GameObject* Pickup()
    {
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        Object::FindObjectsOfType(GameObject::GetClassIDStatic(), gameObjects);
        for (Object* object : gameObjects)
        {
            GameObject* gameObject = static_cast<GameObject*>(object);
            if (std::string(gameObject->GetName()) == "Pickup")
                return gameObject;
        }
        return nullptr;
    }
    // The pickup's transform and behaviour, in that order, each pointing back at it.
    static void ExpectTransformAndBehaviour(GameObject& pickup)
    {
        // A fatal assertion needs a void function and leaves only this helper; the calling test
        // carries on.
        ASSERT_EQ(2, pickup.GetComponentCount());
        for (int i = 0; i < pickup.GetComponentCount(); ++i)
        {
            // The pointer is checked first because the next line goes through a reference to the
            // same component.
            ASSERT_NE(nullptr, pickup.GetComponentPtrAtIndex(i)) << i;
            EXPECT_EQ(&pickup, pickup.GetComponentAtIndex(i).GetGameObjectPtr()) << i;
        }
        EXPECT_EQ(Transform::GetClassIDStatic(), pickup.GetComponentClassIDAtIndex(0));
        EXPECT_EQ(SampleBehaviour::GetClassIDStatic(), pickup.GetComponentClassIDAtIndex(1));
    }
};

TEST_F(UnproducibleComponentSceneTest, TheSceneLoadsClonesAndUnloadsWithoutTheComponent)
{
    LoadAsFirstScene();
    GameObject* pickup = Pickup();
    ASSERT_NE(nullptr, pickup);
    ExpectTransformAndBehaviour(*pickup);
    // Copied before cloning, so the comparison covers the load alone: first the class fails to be
    // produced, then the game object drops the entry.
    const std::vector<std::string> errors = Messages(LogType_Error);
    EXPECT_EQ((std::vector<std::string>{"Could not produce class with ID 250.", "Failed to load component ()! Removing it!"}), errors);

    Object* clone = CloneObject(*pickup);
    ASSERT_NE(nullptr, clone);
    ASSERT_EQ(GameObject::GetClassIDStatic(), clone->GetClassID());
    // The clone having two components as well shows that the removal left no empty entry behind in
    // the pickup's list.
    ExpectTransformAndBehaviour(static_cast<GameObject&>(*clone));
    // The ID is taken while the clone lives; afterwards the pointer is dead, and the ID resolving
    // to null proves the destruction.
    const int cloneID = clone->GetInstanceID();
    DestroyObjectHighLevel(clone, true);
    EXPECT_EQ(nullptr, Object::IDToPointer(cloneID));

    // Loading the first scene again unloads the one loaded before, the pickup with it.
    const int pickupID = pickup->GetInstanceID();
    LoadAsFirstScene();
    EXPECT_EQ(nullptr, Object::IDToPointer(pickupID));
    EXPECT_EQ(1, Scenes().GetSceneCount());
    GameObject* reloaded = Pickup();
    ASSERT_NE(nullptr, reloaded);
    ExpectTransformAndBehaviour(*reloaded);
}
}
}
