/*
 * Exercises scene loads end to end with files on disk and a real preload thread. The fixture
 * writes a folder with two scenes and starts the first; the tests then load the second and play
 * the main thread themselves, calling UpdatePreloading or single steps until the operation is
 * done. Tests that depend on exact step order use UpdatePreloadingSingleStep, since a whole frame
 * may finish several operations. A manual clock stands in for the real counter, and each test
 * releases the creation reference of the operations it started.
 */
#include "Runtime/Preload/GarbageCollectAssetsOperation.h"
#include "Runtime/Preload/LoadSceneOperation.h"
#include "Runtime/Preload/PreloadClock.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Preload/TestFixtures/PreloadTestSupport.h"
#include "Runtime/SceneManager/TestFixtures/SceneManagerTestSupport.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"
#include "Tools/PlayerDataFolder/Writer/DataFolderWriter.h"

namespace
{
using namespace SceneManagerTests;
using PreloadTests::ManualClock;
using Tolva::GameObject;

// What the completion of a coroutine that waits for a load saw.
struct Waiter
{
    // Calls are counted and not just flagged, so a second resume or cleanup would show up.
    int resumed = 0;
    int cleanedUp = 0;
    Object* target = nullptr;
    static void Resume(Object* target, void* data)
    {
        Waiter& waiter = *static_cast<Waiter*>(data);
        ++waiter.resumed;
        waiter.target = target;
    }
    static void Cleanup(void* data) { ++static_cast<Waiter*>(data)->cleanedUp; }
};

// The parent is an index into the same scene's gameObjects, and -1 makes a root: Named("Child", 0)
// hangs under the first entry.
PlayerDataFolder::SceneGameObject Named(const char* name, int parent = -1)
{
    PlayerDataFolder::SceneGameObject gameObject;
    gameObject.name = name;
    gameObject.parent = parent;
    return gameObject;
}

// level0 ("Start": one root) runs; level1 ("World" with a child, and "Sun") loads in the background.
class SceneLoadTest : public SceneManagerTest
{
protected:
    // Belongs to the scene manager. A single-mode load replaces this scene, so a test must not use
    // the pointer after one.
    TolvaScene* m_First = nullptr;

    void SetUp() override
    {
        SceneManagerTest::SetUp();
        ManualClock::nanoseconds = 0;
        // Installed before the first scene is loaded, so that the slice arithmetic does not depend
        // on the speed of the machine.
        SetPreloadClock(ManualClock::Now);
        PlayerDataFolder::DataFolder folder;
        PlayerDataFolder::Scene first, second;
        first.gameObjects = {Named("Start")};
        second.gameObjects = {Named("World"), Named("Child", 0), Named("Sun")};
        folder.scenes = {first, second};
        std::string error;
        ASSERT_TRUE(PlayerDataFolder::WriteDataFolder(folder, m_Folder.Root().c_str(), &error)) << error;
        m_First = Scenes().LoadScene("Assets/Level0.tolva", "level0", "sharedassets0.assets", TolvaGUID(), 0,
                                     RuntimeSceneManager::kLoadFirstScene);
        ASSERT_NE(nullptr, m_First);
    }
    void TearDown() override
    {
        // Goes first, because destroying the manager stops the preload thread, which may still be
        // reading the folder that belongs to the fixture.
        DestroyPreloadManager();
        SetPreloadClock(nullptr);
        SceneManagerTest::TearDown();
    }
    LoadSceneOperation* LoadSecond(RuntimeSceneManager::LoadingMode mode)
    {
        // The final false keeps UpdatePreloading from turning the next frame into a full wait, so
        // the load really spreads over steps.
        return LoadSceneAsync("Assets/Level1.tolva", "level1", "sharedassets1.assets", TolvaGUID(), 1, mode, false);
    }
    // Frames until the operation is done; false on time-out.
    bool RunFramesUntilDone(LoadSceneOperation& operation)
    {
        return WaitUntil([&] {
            GetPreloadManager().UpdatePreloading();
            return operation.IsDone();
        }, 60.0);
    }
};

TEST_F(SceneLoadTest, ASceneLoadsInTheBackgroundAndReplacesTheRunningOne)
{
    // The keeper is also the callback's target, so it has to outlive the replacement of the scene
    // it was made in.
    GameObject& keeper = MakeGameObject("Keeper", m_First);
    ASSERT_TRUE(Scenes().DontDestroyOnLoad(&keeper));
    LoadSceneOperation* operation = LoadSecond(RuntimeSceneManager::kLoadSingle);
    EXPECT_EQ("Loading level1", operation->GetDebugName());
    Waiter waiter;
    operation->SetCoroutineCallback(Waiter::Resume, &keeper, &waiter, Waiter::Cleanup);
    TolvaScene* scene = operation->GetScene();
    // The record exists in its loading state as soon as the operation is created, before the test
    // has run a step.
    EXPECT_EQ(TolvaScene::kLoading, scene->m_LoadingState);
    EXPECT_EQ((std::vector<std::string>{"Start"}), RootNames(*m_First)) << "the running scene is untouched while loading";

    // One operation at most completes per single step, so what follows the load is still queued.
    ASSERT_TRUE(WaitUntil([&] {
        GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 100);
        return operation->IsDone();
    }, 60.0));
    // The manager sets the done state, resumes the waiter and drops its reference within one step,
    // so no further frame is needed before these checks.
    EXPECT_EQ(1, waiter.resumed);
    EXPECT_EQ(1, waiter.cleanedUp);
    EXPECT_EQ(&keeper, waiter.target);
    EXPECT_EQ(1.0f, operation->GetProgress());
    EXPECT_EQ(TolvaScene::kLoaded, scene->m_LoadingState);
    EXPECT_EQ(scene, Scenes().GetActiveScene());
    // "Child" is missing from the roots because it has a parent; it is found through the first
    // root, "World", below.
    EXPECT_EQ((std::vector<std::string>{"World", "Sun"}), RootNames(*scene));
    EXPECT_EQ(1, scene->m_Roots.front().GetData()->GetChildrenCount());
    EXPECT_EQ(nullptr, Scenes().FindSceneByName("Level0")) << "a single load replaces the other scenes";
    EXPECT_NE(nullptr, Object::IDToPointer(keeper.GetInstanceID())) << "what survives loads is kept";
    EXPECT_TRUE(GetPreloadManager().IsLoadingAnything()) << "the unused-asset collection follows";
    ASSERT_TRUE(GetPreloadManager().WaitForAllAsyncOperationsToComplete());
    EXPECT_FALSE(GetPreloadManager().IsLoadingAnything());
    // The manager gave up its own reference on completion. This one has kept the operation valid
    // for the checks above.
    operation->Release();
}

TEST_F(SceneLoadTest, TheLoadingOperationCallsTheSceneAwakeArraysWithItsSceneAndMode)
{
    // The additive load runs first, so the single load of the second pass also replaces the copy
    // of level1 that the first pass added.
    const RuntimeSceneManager::LoadingMode modes[] = {RuntimeSceneManager::kLoadAdditive, RuntimeSceneManager::kLoadSingle};
    for (RuntimeSceneManager::LoadingMode mode : modes)
    {
        // Each pass has its own recorder, so the two expected calls are those of that pass alone.
        SceneAwakeRecorder recorder;
        LoadSceneOperation* operation = LoadSecond(mode);
        EXPECT_TRUE(recorder.Calls().empty()) << "nothing awakes before the operation integrates";
        ASSERT_TRUE(WaitUntil([&] {
            GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 100);
            return operation->IsDone();
        }, 60.0));
        // An assertion and not an expectation, because the lines below index both entries.
        ASSERT_EQ(2u, recorder.Calls().size()) << mode;
        EXPECT_EQ("before", recorder.Calls()[0].phase);
        EXPECT_EQ("after", recorder.Calls()[1].phase);
        for (const SceneAwakeRecorder::Call& call : recorder.Calls())
        {
            EXPECT_EQ(operation->GetScene(), call.scene) << call.phase;
            EXPECT_EQ(int(mode), call.mode) << call.phase;
            // Both calls must see the same queue, the one the operation filled on the preload
            // thread and passed to IntegrateScene.
            EXPECT_EQ(recorder.Calls()[0].queue, call.queue) << call.phase;
        }
        // After the single load the collection is still queued and is drained here; after the
        // additive load nothing is left and the wait returns at once.
        ASSERT_TRUE(GetPreloadManager().WaitForAllAsyncOperationsToComplete());
        operation->Release();
    }
}

TEST_F(SceneLoadTest, AnAdditiveLoadKeepsTheRunningScene)
{
    LoadSceneOperation* operation = LoadSecond(RuntimeSceneManager::kLoadAdditive);
    ASSERT_TRUE(RunFramesUntilDone(*operation));
    EXPECT_FALSE(GetPreloadManager().IsLoadingAnything()) << "no collection follows an additive load";
    // Loading additively does not change the active scene, although the new scene is loaded as
    // well: level0 and level1 make the count of 2 below.
    EXPECT_EQ(m_First, Scenes().GetActiveScene());
    EXPECT_EQ((std::vector<std::string>{"Start"}), RootNames(*m_First));
    EXPECT_EQ((std::vector<std::string>{"World", "Sun"}), RootNames(*operation->GetScene()));
    EXPECT_EQ(2, Scenes().GetLoadedSceneCount());
    operation->Release();
}

TEST_F(SceneLoadTest, ALoadWaitsAtNinetyPercentUntilActivationIsAllowed)
{
    LoadSceneOperation* operation = LoadSecond(RuntimeSceneManager::kLoadAdditive);
    operation->SetAllowSceneActivation(false);
    ASSERT_TRUE(WaitUntil([&] {
        GetPreloadManager().UpdatePreloading();
        return operation->GetState() == PreloadManagerOperation::kStatePerformed;
    }, 60.0));
    // The operation delays itself by just one step, so after five more frames only the withheld
    // permission can be holding it back.
    for (int frame = 0; frame < 5; ++frame)
        GetPreloadManager().UpdatePreloading();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FLOAT_EQ(0.9f, operation->GetProgress());
    EXPECT_EQ(TolvaScene::kLoading, operation->GetScene()->m_LoadingState);

    operation->SetAllowSceneActivation(true);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone()) << "activation was already delayed once, so it happens in this step";
    operation->Release();
}

TEST_F(SceneLoadTest, ASceneFullyLoadedInOneStepActivatesOnlyInALaterStep)
{
    // A held operation ahead of the scene keeps the main thread from seeing the scene until it is
    // completely performed.
    PreloadTests::Journal journal;
    PreloadTests::FakeOperation* blocker = TOLVA_NEW(PreloadTests::FakeOperation, kMemDefault)("blocker", journal);
    blocker->m_HoldPerform = true;
    GetPreloadManager().AddToQueue(blocker);
    // A step with queued work starts the preload thread if it is not running. Without it nothing
    // would perform the blocker and the wait below would fail.
    GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 0);
    ASSERT_TRUE(blocker->m_PerformStarted.Wait());
    // Queued while the thread is still inside the blocker's Perform, so the scene cannot be
    // performed before the gate opens.
    LoadSceneOperation* operation = LoadSecond(RuntimeSceneManager::kLoadAdditive);
    blocker->m_PerformGate.Open();
    // The condition only polls the state and takes no step; a step here could integrate the scene
    // early and use up its one delay.
    ASSERT_TRUE(WaitUntil([&] { return operation->GetState() == PreloadManagerOperation::kStatePerformed; }, 60.0));

    // The blocker is at the head of the integration list, so this step finishes it. The next finds
    // the scene performed and sets its delay flag, and the third activates it.
    EXPECT_TRUE(GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 100));
    EXPECT_TRUE(blocker->IsDone());
    EXPECT_FALSE(GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 100)) << "the first full step only notes it";
    EXPECT_FALSE(operation->IsDone());
    EXPECT_TRUE(GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 100));
    EXPECT_TRUE(operation->IsDone());
    blocker->Release();
    operation->Release();
}

// The scene's materials may have queued procedural work: the scene activates only once that work
// is idle, each step stepping it.
TEST_F(SceneLoadTest, BusyProceduralWorkHoldsTheSceneUntilIdle)
{
    // Created before the load, so that the count made at the start of Perform reaches it.
    PreloadTests::FakeProceduralWork work;
    LoadSceneOperation* operation = LoadSecond(RuntimeSceneManager::kLoadAdditive);
    // Gets the preload thread going; after that the test waits without stepping, so that the steps
    // counted below start from a performed scene.
    GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 0);
    ASSERT_TRUE(WaitUntil([&] { return operation->GetState() == PreloadManagerOperation::kStatePerformed; }, 60.0));
    EXPECT_EQ(1, work.counted.load());
    // With three busy steps, steps one and two leave the work busy, step three makes it idle and
    // notes the scene, and step four activates it. Step four does not update the idle work, so the
    // count stays at 3.
    work.busySteps = 3;
    for (int step = 0; step < 2; ++step)
        EXPECT_FALSE(GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 100)) << step;
    EXPECT_EQ(TolvaScene::kLoading, operation->GetScene()->m_LoadingState);
    EXPECT_FALSE(GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 100))
        << "the step that leaves the work idle finds the scene loaded and only notes it";
    EXPECT_EQ(3u, work.steps.size());
    EXPECT_TRUE(GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 100));
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(3u, work.steps.size());
    operation->Release();
}

TEST_F(SceneLoadTest, ASynchronousLoadRunsThroughThePreloadThread)
{
    TolvaScene* scene = LoadSceneThroughPreloadThread("Assets/Level1.tolva", "level1", "sharedassets1.assets", TolvaGUID(), 1,
                                                      RuntimeSceneManager::kLoadSingle);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(scene, Scenes().GetActiveScene());
    EXPECT_EQ((std::vector<std::string>{"World", "Sun"}), RootNames(*scene));
    // The synchronous load waits for all operations, so the collection that follows a single load
    // has finished as well.
    EXPECT_FALSE(GetPreloadManager().IsLoadingAnything());

    // Holding the lock on this thread puts the call in the same position as one made from an Awake
    // during a load.
    m_Persistent->Lock();
    EXPECT_EQ(nullptr, LoadSceneThroughPreloadThread("Assets/Level1.tolva", "level1", "", TolvaGUID(), 1,
                                                     RuntimeSceneManager::kLoadAdditive));
    m_Persistent->Unlock();
    // One error and not two: the load refuses before it reaches the manager's wait, which would
    // report an error of its own.
    EXPECT_EQ(1u, Messages(LogType_Error).size());
}

TEST_F(SceneLoadTest, TheBuildSettingsNameTheFilesOfABuildIndex)
{
    // The build settings are installed further down, so at this point index 1 has no level file.
    EXPECT_EQ(nullptr, LoadSceneAsyncAtBuildIndex(1, RuntimeSceneManager::kLoadAdditive, false));
    ASSERT_EQ(1u, Messages(LogType_Error).size());
    EXPECT_NE(std::string::npos, Messages(LogType_Error)[0].find("build index 1 cannot be loaded"));

    BuildSettings* build = static_cast<BuildSettings*>(Object::Produce(141, 0, kMemBaseObject, kObjectCreateDefault));
    ASSERT_NE(nullptr, build);
    // Two scenes make 0 and 1 the valid indexes; index 2, tried at the end, is the first one
    // outside.
    build->scenes = {"Assets/Level0.tolva", "Assets/Level1.tolva"};
    build->AwakeFromLoad(kDefaultAwakeFromLoad);
    // From here on the lookup by build index finds these settings.
    SetManagerPtrInContext(ManagerContext::kBuildSettings, build);
    LoadSceneOperation* operation = LoadSceneAsyncAtBuildIndex(1, RuntimeSceneManager::kLoadAdditive, false);
    ASSERT_NE(nullptr, operation);
    EXPECT_EQ("Loading level1", operation->GetDebugName());
    EXPECT_EQ(TolvaStr("sharedassets1.assets"), operation->GetScene()->m_SharedAssetsPath);
    EXPECT_EQ(1, operation->GetScene()->m_BuildIndex);
    ASSERT_TRUE(RunFramesUntilDone(*operation));
    EXPECT_EQ((std::vector<std::string>{"World", "Sun"}), RootNames(*operation->GetScene()));
    EXPECT_EQ(nullptr, LoadSceneAsyncAtBuildIndex(2, RuntimeSceneManager::kLoadAdditive, false));
    operation->Release();
}
}
