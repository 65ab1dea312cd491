/*
 * Checks the scene manager's record list, activation, level managers, unloading, merging and
 * single-mode loads by driving it directly, mostly with records built in memory. A fixture
 * registers two plain functions with the global callbacks; these append to vectors at namespace
 * scope, which the tests compare with the exact sequence of events they expect. Log text is
 * compared in the same way through the messages gathered per log type. Since unloading frees
 * objects, tests take instance IDs beforehand and look them up afterwards.
 */
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/SceneManager/TestFixtures/SceneManagerTestSupport.h"

#include <set>

namespace SceneManagerTests
{
namespace
{
using Tolva::GameObject;

// Each pair holds the previous scene first, then the new one; the previous is null when no scene
// was active.
std::vector<std::pair<TolvaScene*, TolvaScene*>> gActiveChanges;
std::vector<int> gUnloaded;
void RecordActiveChange(TolvaScene* previous, TolvaScene* scene) { gActiveChanges.push_back({previous, scene}); }
void RecordUnload(int handle) { gUnloaded.push_back(handle); }

class RuntimeSceneManagerTest : public SceneManagerTest
{
protected:
    void SetUp() override
    {
        SceneManagerTest::SetUp();
        // The vectors outlive a single test, so they are emptied before the callbacks are
        // registered; otherwise one test's events would show up in the next.
        gActiveChanges.clear();
        gUnloaded.clear();
        GlobalCallbacks::Get().activeSceneChanged.Register(RecordActiveChange);
        GlobalCallbacks::Get().sceneUnloaded.Register(RecordUnload);
    }
    void TearDown() override
    {
        // Lifted before the base class tears down, because one test switches it on and leaves it
        // on, and destruction would still be refused during the clean-up.
        SetDisableImmediateDestruction(false);
        SceneManagerTest::TearDown();
    }
    // Goes through the instance-ID map, so it can be asked about an object that has already been
    // freed, where a kept pointer would dangle.
    static bool Alive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }
};

TEST_F(RuntimeSceneManagerTest, NamesMatchIgnoringCaseAndPathsExactly)
{
    TolvaScene& main = LoadedScene("Assets/Scenes/Main.tolva");
    TolvaScene& other = LoadedScene("Assets/Other.tolva");
    EXPECT_EQ(TolvaStr("Main"), main.m_Name);
    EXPECT_EQ(&main, Scenes().FindSceneByName("main"));
    EXPECT_EQ(&other, Scenes().FindSceneByName("OTHER"));
    // A name with a slash is compared with the whole record name, which is "Main" here, so a
    // partial path finds nothing.
    EXPECT_EQ(nullptr, Scenes().FindSceneByName("Assets/Main"));
    EXPECT_EQ(&main, Scenes().FindSceneByPath("Assets/Scenes/Main.tolva"));
    EXPECT_EQ(nullptr, Scenes().FindSceneByPath("assets/scenes/main.tolva"));
    EXPECT_EQ(&other, Scenes().GetScene(other.m_Handle));
    EXPECT_EQ(nullptr, Scenes().GetScene(0));
}

TEST_F(RuntimeSceneManagerTest, ActivatingNeedsALoadedSceneThatIsNotActiveYet)
{
    // A record in the loading state cannot be activated, yet it is already listed: the lookup by
    // build index 3 at the end of this test finds it.
    TolvaScene& loading = *Scenes().BeginSceneLoad("Loading", "", TolvaGUID(), 3);
    EXPECT_FALSE(Scenes().SetActiveScene(&loading));
    TolvaScene& scene = LoadedScene("A");
    EXPECT_TRUE(Scenes().SetActiveScene(&scene));
    EXPECT_FALSE(Scenes().SetActiveScene(&scene));
    EXPECT_EQ(&scene, Scenes().GetActiveScene());
    EXPECT_EQ(&scene, ::GetActiveScene());
    // Three activation attempts leave one entry, so the two refused ones told the callback
    // nothing.
    EXPECT_EQ((std::vector<std::pair<TolvaScene*, TolvaScene*>>{{nullptr, &scene}}), gActiveChanges);
    EXPECT_EQ(&loading, Scenes().FindSceneByBuildIndex(3));
}

TEST_F(RuntimeSceneManagerTest, ACreatedSceneIsLoadedWithFourFreshLevelManagers)
{
    TolvaScene& first = *Scenes().CreateScene();
    TolvaScene& second = *Scenes().CreateScene();
    EXPECT_EQ(TolvaScene::kLoaded, first.m_LoadingState);
    EXPECT_EQ(-1, first.m_BuildIndex);
    EXPECT_TRUE(first.m_Path.empty());
    // The order follows the slots of m_LevelGameManagers; slot 1, the render settings, is used
    // again below.
    const char* names[] = {"SceneSettings", "RenderSettings", "LightmapSettings", "NavMeshSettings"};
    for (int k = 0; k < TolvaScene::kLevelGameManagerCount; ++k)
    {
        Object* manager = Object::IDToPointer(first.m_LevelGameManagers[k]);
        ASSERT_NE(nullptr, manager) << k;
        EXPECT_STREQ(names[k], manager->GetName());
        EXPECT_TRUE(first.OwnsLevelManager(manager));
        EXPECT_FALSE(second.OwnsLevelManager(manager));
    }
    // Handles come from the run-time instance IDs, which run downwards, and the first scene's
    // managers take IDs in between. If the first handle were -10, the second would be -20 or
    // lower.
    EXPECT_LE(second.m_Handle, first.m_Handle - 10);
    // Creating scenes installs none of their managers in the global context; activating one does,
    // as the next lines show.
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kRenderSettings));
    Scenes().SetActiveScene(&second);
    EXPECT_EQ(Object::IDToPointer(second.m_LevelGameManagers[1]), GetManagerFromContext(ManagerContext::kRenderSettings));
    EXPECT_TRUE(Scenes().IsLevelManagerOwnedByScene(GetManagerFromContext(ManagerContext::kRenderSettings)));
}

TEST_F(RuntimeSceneManagerTest, ASecondManagerOfAKindInTheQueueIsLoggedAndIgnored)
{
    Object* first = Object::Produce(RenderSettings::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
    Object* second = Object::Produce(RenderSettings::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // The order of adding matters: the manager added first gets the slot, and the later one of the
    // same kind is reported.
    queue.Add(*first);
    queue.Add(*second);
    TolvaScene& scene = LoadedScene("Managers");
    scene.SetupLevelManagers(queue);
    EXPECT_EQ(first->GetInstanceID(), scene.m_LevelGameManagers[1]);
    EXPECT_EQ(std::vector<std::string>{"Multiple managers are loaded of type: RenderSettings"}, Messages(LogType_Error));
    EXPECT_NE(0, scene.m_LevelGameManagers[0]);     // produced, as the queue had none
}

TEST_F(RuntimeSceneManagerTest, UnloadingRefusesTheLastLoadedSceneAndScenesStillLoading)
{
    TolvaScene& only = LoadedScene("Only");
    only.m_BuildIndex = 4;
    EXPECT_FALSE(Scenes().UnloadScene(&only));
    EXPECT_EQ(TolvaScene::kLoaded, only.m_LoadingState);
    EXPECT_EQ(std::vector<std::string>{"Unloading the last scene Only(build index: 4), is not supported. Please use "
                                       "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene."},
              Messages(LogType_Warning));
    TolvaScene& loading = *Scenes().BeginSceneLoad("Loading", "", TolvaGUID(), -1);
    EXPECT_FALSE(Scenes().UnloadScene(&loading));
    TolvaScene& unloaded = *Scenes().BeginSceneLoad("Unloaded", "", TolvaGUID(), -1);
    // Set by hand to get a listed record that is not loaded. Unloading it succeeds even though
    // "Only" is the last loaded scene, and it sends no sceneUnloaded event.
    unloaded.m_LoadingState = TolvaScene::kNotLoaded;
    EXPECT_TRUE(Scenes().UnloadScene(&unloaded));
    // Built on the stack and never listed by the manager, so unloading it is refused.
    TolvaScene stranger(-3, "", "", TolvaGUID(), -1);
    EXPECT_FALSE(Scenes().UnloadScene(&stranger));
    EXPECT_TRUE(gUnloaded.empty());
}

TEST_F(RuntimeSceneManagerTest, UnloadingTheActiveSceneActivatesAnotherBeforeItsObjectsGo)
{
    TolvaScene& first = LoadedScene("First");
    TolvaScene& second = LoadedScene("Second");
    Scenes().SetActiveScene(&first);
    GameObject& root = MakeGameObject("root", &first);
    const int childID = MakeGameObject("child", nullptr, root.QueryComponentTransform()).GetInstanceID();
    // Drops the entry made by activating the first scene above, leaving just the change that the
    // unload causes.
    gActiveChanges.clear();
    EXPECT_TRUE(Scenes().UnloadScene(&first));
    EXPECT_EQ((std::vector<std::pair<TolvaScene*, TolvaScene*>>{{&first, &second}}), gActiveChanges);
    EXPECT_EQ(&second, Scenes().GetActiveScene());
    EXPECT_FALSE(Alive(childID));
    EXPECT_EQ(0u, first.GetRootCount());
    EXPECT_EQ(std::vector<int>{first.m_Handle}, gUnloaded);
    EXPECT_EQ(TolvaScene::kNotLoaded, first.m_LoadingState);
    // Unloading keeps the record listed, which is why its fields can still be read above. Removing
    // it afterwards works on the already unloaded record and brings the count from 2 to 1.
    EXPECT_EQ(2, Scenes().GetSceneCount());
    EXPECT_TRUE(Scenes().UnloadAndRemoveScene(&first));
    EXPECT_EQ(1, Scenes().GetSceneCount());
}

TEST_F(RuntimeSceneManagerTest, ARootWhoseDestructionIsRefusedLeavesTheSceneInsteadOfStoppingTheUnload)
{
    TolvaScene& doomed = LoadedScene("Doomed");
    // A second loaded scene is needed, or the unload would be refused because "Doomed" is the last
    // one.
    LoadedScene("Other");
    const int firstID = MakeGameObject("first", &doomed).GetInstanceID();
    const int secondID = MakeGameObject("second", &doomed).GetInstanceID();
    SetDisableImmediateDestruction(true);
    EXPECT_TRUE(Scenes().UnloadScene(&doomed));
    EXPECT_EQ(0u, doomed.GetRootCount());
    EXPECT_TRUE(Alive(firstID));
    EXPECT_TRUE(Alive(secondID));
    EXPECT_EQ(2u, Messages(LogType_Error).size());     // one refusal each, no retry
}

TEST_F(RuntimeSceneManagerTest, MergingAppendsTheSourceRootsAndRemovesTheSource)
{
    TolvaScene& a = LoadedScene("A");
    TolvaScene& b = LoadedScene("B");
    a.CreateLevelManagers();
    // Copied before the merge, which frees the source record; after it, the reference must not be
    // used.
    const int aManager = a.m_LevelGameManagers[0];
    const int aHandle = a.m_Handle;
    MakeGameObject("a1", &a);
    MakeGameObject("a2", &a);
    GameObject& b1 = MakeGameObject("b1", &b);
    Scenes().MergeScenes(&a, &b);
    EXPECT_EQ((std::vector<std::string>{"b1", "a1", "a2"}), RootNames(b));
    EXPECT_EQ(nullptr, Scenes().GetScene(aHandle));
    EXPECT_EQ(1, Scenes().GetSceneCount());
    EXPECT_FALSE(Alive(aManager));
    EXPECT_EQ(&b, b1.QueryComponentTransform()->GetScene());
}

TEST_F(RuntimeSceneManagerTest, OnlyRootGameObjectsSurviveLoadsAndTheyLeaveTheirScene)
{
    TolvaScene& scene = LoadedScene("Kept");
    GameObject& root = MakeGameObject("root", &scene);
    GameObject& child = MakeGameObject("child", nullptr, root.QueryComponentTransform());
    const char kWarning[] = "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.";
    EXPECT_FALSE(Scenes().DontDestroyOnLoad(&child));
    EXPECT_FALSE(Scenes().DontDestroyOnLoad(nullptr));
    EXPECT_EQ((std::vector<std::string>{kWarning, kWarning}), Messages(LogType_Warning));
    // A component on a root stands for its game object, so passing the transform takes the whole
    // root out of the scene.
    EXPECT_TRUE(Scenes().DontDestroyOnLoad(root.QueryComponentTransform()));
    EXPECT_EQ(nullptr, root.QueryComponentTransform()->GetScene());
    EXPECT_EQ(0u, scene.GetRootCount());

    std::set<int> kept;
    Scenes().CollectDontDestroyOnLoadObjects(kept);
    // Four IDs from one registered object: the root, its transform, and the child with its own
    // transform, reached through strong references.
    EXPECT_EQ((std::set<int>{root.GetInstanceID(), root.QueryComponentTransform()->GetInstanceID(), child.GetInstanceID(),
                             child.QueryComponentTransform()->GetInstanceID()}),
              kept);
    DestroyObjectHighLevel(&root);
    // The set still holds the four IDs from the first call, so finding it empty shows that the
    // call clears it first, besides dropping the destroyed root's entry.
    Scenes().CollectDontDestroyOnLoadObjects(kept);
    EXPECT_TRUE(kept.empty());
}

TEST_F(RuntimeSceneManagerTest, ASingleLoadEmptiesTheWorldButKeepsWhatSurvivesLoads)
{
    TolvaScene& old = LoadedScene("Old");
    Scenes().SetActiveScene(&old);
    GameObject& kept = MakeGameObject("kept", &old);
    GameObject& marked = MakeGameObject("marked", &old);
    marked.SetHideFlagsObjectOnly(4);
    const int goneID = MakeGameObject("gone", &old).GetInstanceID();
    // Belongs to no scene, so it shows that the sweep also reaches game objects that are not among
    // a scene's roots.
    const int loneID = MakeGameObject("lone", nullptr).GetInstanceID();
    Scenes().DontDestroyOnLoad(&kept);
    TolvaScene& loading = *Scenes().BeginSceneLoad("New", "", TolvaGUID(), 1);
    // Begun before the world is emptied, so that the loading record can stand in as active once
    // the old scene's record is released.
    Scenes().BeginIntegrateMainThread(loading);

    Scenes().EmptyWorldForSingleLoad();
    EXPECT_FALSE(Alive(goneID));
    EXPECT_FALSE(Alive(loneID));
    EXPECT_TRUE(Alive(kept.GetInstanceID()));
    EXPECT_EQ(0, kept.GetHideFlags());      // the mark was lifted again
    EXPECT_EQ(4, marked.GetHideFlags());
    EXPECT_EQ(1, Scenes().GetSceneCount()); // only the scene being loaded is left
    EXPECT_EQ(&loading, Scenes().GetSceneAt(0));
    EXPECT_EQ(&loading, Scenes().GetActiveScene());     // standing in while it integrates

    // No scene is active in its own right at this point, so ending the integration also activates
    // the record.
    Scenes().EndIntegrateMainThread();
    EXPECT_EQ(TolvaScene::kLoaded, loading.m_LoadingState);
    EXPECT_EQ(&loading, Scenes().GetActiveScene());
    EXPECT_EQ(nullptr, Scenes().GetSceneIntegratingOnMainThread());
}

TEST_F(RuntimeSceneManagerTest, ASynchronousLoadIsRefusedWhileThisThreadReadsObjects)
{
    m_Persistent->Lock();
    EXPECT_EQ(nullptr, Scenes().LoadScene("Main", "level0", "", TolvaGUID(), 0, RuntimeSceneManager::kLoadSingle));
    // Released before the checks, as a failing ASSERT leaves the test at once and would skip the
    // unlock.
    m_Persistent->Unlock();
    // The refusal comes without leaving a record in the list.
    EXPECT_EQ(0, Scenes().GetSceneCount());
    ASSERT_EQ(1u, Messages(LogType_Error).size());
    EXPECT_NE(std::string::npos, Messages(LogType_Error)[0].find("cannot be loaded while objects are being loaded"));
}
}
}
