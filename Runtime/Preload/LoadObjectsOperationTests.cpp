/*
 * Runs LoadObjectsOperation through the preload manager with a loading thread, stored asset files
 * and controllable fakes. LoadWatch hangs on the loader's pause points to sample progress or to
 * stop the thread before a chosen object, and a frozen clock gives each step its full slice. A
 * typical test queues a list of IDs, waits until the thread reaches a known point, steps the
 * manager and looks at which IDs resolve to objects. LoadWatch and FakeUploads hold static state
 * that outlives a test, so it is reset before a load is queued.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TestFixtures/StandInClass.h"
#include "Runtime/Preload/LoadObjectsOperation.h"
#include "Runtime/Preload/PreloadClock.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Preload/ResourceManager.h"
#include "Runtime/Preload/TestFixtures/PreloadTestSupport.h"
#include "Runtime/Serialize/Persistence/LoadingPausePoints.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"
#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"

#include <cmath>
#include <set>

namespace
{
using namespace PersistenceTests;
using PreloadTests::Latch;
using PreloadTests::ManualClock;

// A stored asset registered as a mesh, which the load publishes while the rest still loads.
TOLVA_TEST_STAND_IN_CLASS(FakeMesh, PersistAsset, 43)

void AddFakeMeshRegistration(void*)
{
    AddCoreClassRegistration(FakeMesh::RegisterClassCallbacks);
}
InitCleanupRegistration gFakeMeshRegistration(AddFakeMeshRegistration, nullptr);

// The loading thread's pause points: records the watched operation's progress at each object
// about to be read, and can hold the thread at one of them.
struct LoadWatch
{
    // Atomic because the test thread sets it while the loading thread may read it; null makes the
    // hook ignore each pause point.
    inline static std::atomic<LoadObjectsOperation*> operation{nullptr};
    inline static std::mutex mutex;
    inline static std::vector<float> progress;
    inline static std::atomic<int> holdAt{-1};  // the n-th object about to be read, 0-based
    inline static std::atomic<int> produced{0};
    inline static Latch* reached = nullptr;
    inline static Latch* release = nullptr;

    static void Hook(const char* point)
    {
        if (std::strcmp(point, "BulkRead.ObjectProduced") != 0 || operation.load() == nullptr)
            return;
        {
            // The lock ends with this scope, before the thread may park below; a test could
            // otherwise block on the mutex while the thread is held.
            std::lock_guard<std::mutex> lock(mutex);
            progress.push_back(operation.load()->GetProgress());
        }
        // The count before the increment is compared, so holdAt = 2 stops the thread before the
        // third object, with two already read. At -1 nothing matches, as the count starts at 0.
        if (produced++ == holdAt.load())
        {
            reached->Open();
            release->Wait();
        }
    }
};

class LoadObjectsOperationTest : public PersistenceTest
{
protected:
    Latch m_Reached, m_Release;

    void SetUp() override
    {
        PersistenceTest::SetUp();
        ManualClock::nanoseconds = 0;
        SetPreloadClock(ManualClock::Now);   // frozen: every step has its whole slice
        LoadWatch::progress.clear();
        LoadWatch::holdAt = -1;
        LoadWatch::produced = 0;
        LoadWatch::reached = &m_Reached;
        LoadWatch::release = &m_Release;
        SetLoadingPauseHook(LoadWatch::Hook);
    }
    void TearDown() override
    {
        // A failed assertion can leave the loading thread parked in the hook, so the latch is
        // opened before the manager is destroyed. The hook goes only after that, along with the
        // operation it watches.
        m_Release.Open();
        DestroyPreloadManager();
        SetLoadingPauseHook(nullptr);
        LoadWatch::operation = nullptr;
        SetPreloadClock(nullptr);
        dynamic_array<Object*> meshes(kMemTempAlloc);
        Object::FindObjectsOfType(43, meshes);
        for (Object* mesh : meshes)
            DestroySingleObject(mesh);
        PersistenceTest::TearDown();
    }
    LoadObjectsOperation* Queue(const std::vector<int>& ids)
    {
        LoadObjectsOperation* operation = TOLVA_NEW(LoadObjectsOperation, kMemDefault)("Loading test objects");
        operation->GetObjectsToLoad().assign(ids.data(), ids.data() + ids.size());
        // Set before queueing, since the thread may reach the hook as soon as the operation is in
        // the queue; setting it later could miss the first samples.
        LoadWatch::operation = operation;
        GetPreloadManager().AddToQueue(operation);
        return operation;
    }
    static bool Performed(LoadObjectsOperation& operation)
    {
        return operation.GetState() == PreloadManagerOperation::kStatePerformed;
    }
    static size_t Count(const std::vector<std::string>& events, const std::string& event)
    {
        return size_t(std::count(events.begin(), events.end(), event));
    }
};

TEST_F(LoadObjectsOperationTest, TenObjectsReportProgressPerObjectAndAreDoneOnlyOncePublished)
{
    std::vector<StoredAsset> assets;
    for (int i = 1; i <= 10; ++i)
        assets.push_back({i, 100 + i});
    WriteAssets("level0", assets);
    std::vector<int> ids;
    for (int i = 1; i <= 10; ++i)
        ids.push_back(IDOf("level0", i));
    // The loading thread may start on the operation at any moment once it is queued: held at its
    // first object, it has announced nothing yet.
    LoadWatch::holdAt = 0;
    LoadObjectsOperation* operation = Queue(ids);
    GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 0);
    ASSERT_TRUE(m_Reached.Wait());
    EXPECT_EQ(0.0f, operation->GetProgress());
    m_Release.Open();
    ASSERT_TRUE(WaitUntil([&] { return Performed(*operation); }, 60.0));
    {
        std::lock_guard<std::mutex> lock(LoadWatch::mutex);
        // One sample is taken before each object, when i of the ten have been read: 0 for the
        // first, 0.09 for the second and 0.81 for the last.
        ASSERT_EQ(10u, LoadWatch::progress.size());
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR(0.09f * float(i), LoadWatch::progress[size_t(i)], 1e-5f) << "before object " << i;
    }
    // Perform sets 1 when the read ends, while being done also needs the main thread to publish
    // what was queued.
    EXPECT_EQ(1.0f, operation->GetProgress());
    EXPECT_FALSE(operation->IsDone());
    for (int id : ids)
        EXPECT_EQ(nullptr, Object::IDToPointer(id)) << "loaded but not published yet";
    // Drops the events of the loading phase so that the counts below see the main thread's awakes
    // alone.
    TakeEvents();

    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    const std::vector<std::string> events = TakeEvents();
    for (int i = 1; i <= 10; ++i)
    {
        ASSERT_NE(nullptr, Asset(ids[size_t(i - 1)]));
        EXPECT_EQ(1u, Count(events, "awake " + std::to_string(100 + i) + " mode 3"));
    }
    EXPECT_EQ("Loading test objects", operation->GetDebugName());
    operation->Release();
}

TEST_F(LoadObjectsOperationTest, AMeshIsPublishedWhileTheRestOfTheListStillLoads)
{
    // The fifth value is the class ID: 43 turns the second asset into a FakeMesh, while the others
    // leave it out.
    WriteAssets("level0", {{1, 11}, {2, 12, 0, 0, 43}, {3, 13}});
    const std::vector<int> ids = {IDOf("level0", 1), IDOf("level0", 2), IDOf("level0", 3)};
    // Stops before the third object: the first two are read, but only the mesh has been announced,
    // as the first asset waits for the hand-over at the end of the list.
    LoadWatch::holdAt = 2;
    LoadObjectsOperation* operation = Queue(ids);
    GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 0);
    ASSERT_TRUE(m_Reached.Wait());
    TakeEvents();

    GetPreloadManager().UpdatePreloading();
    EXPECT_NE(nullptr, dynamic_cast<FakeMesh*>(Object::IDToPointer(ids[1])));
    EXPECT_EQ(nullptr, Object::IDToPointer(ids[0]));
    EXPECT_EQ((std::vector<std::string>{"awake 12 mode 3"}), TakeEvents());
    EXPECT_FALSE(operation->IsDone());

    m_Release.Open();
    ASSERT_TRUE(GetPreloadManager().WaitForAllAsyncOperationsToComplete());
    EXPECT_TRUE(operation->IsDone());
    const std::vector<std::string> events = TakeEvents();
    // The mesh's first awake was taken out above, so a count of zero shows that finishing the list
    // does not awaken it again.
    EXPECT_EQ(0u, Count(events, "awake 12 mode 3")) << "announced twice, published once";
    EXPECT_EQ(1u, Count(events, "awake 11 mode 3"));
    EXPECT_EQ(1u, Count(events, "awake 13 mode 3"));
    operation->Release();
}

TEST_F(LoadObjectsOperationTest, ABusyPersistentManagerLeavesTheIntegrationForTheNextStep)
{
    WriteAssets("level0", {{1, 21, 0, 0, 43}, {2, 22}});
    const std::vector<int> ids = {IDOf("level0", 1), IDOf("level0", 2)};
    Latch awakeReached, awakeRelease;
    // The loader holds the activation queue while the second object's threaded awake runs.
    PersistAsset::s_OnAwakeThreaded = [&](PersistAsset& asset) {
        // The mesh, stored first, has been announced by the time the second asset, with value 22,
        // gets here.
        if (asset.m_Value == 22)
        {
            awakeReached.Open();
            awakeRelease.Wait();
        }
    };
    LoadObjectsOperation* operation = Queue(ids);
    GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 0);
    ASSERT_TRUE(awakeReached.Wait());
    TakeEvents();
    // PublishQueued takes the mesh's ID, fails to get the activation queue and keeps the ID in
    // m_HeldReady instead of waiting.
    GetPreloadManager().UpdatePreloading();
    EXPECT_EQ(nullptr, Object::IDToPointer(ids[0])) << "the announced mesh waits: the lock was busy";
    EXPECT_TRUE(TakeEvents().empty());

    awakeRelease.Open();
    ASSERT_TRUE(GetPreloadManager().WaitForAllAsyncOperationsToComplete());
    EXPECT_NE(nullptr, Object::IDToPointer(ids[0]));
    EXPECT_NE(nullptr, Object::IDToPointer(ids[1]));
    operation->Release();
}

// Procedural work still busy once the objects are published keeps the load from finishing: each
// step steps the work once, and the load is done in the step that leaves the work idle.
TEST_F(LoadObjectsOperationTest, BusyProceduralWorkIsSteppedByEachStepAndHoldsTheLoadUntilIdle)
{
    PreloadTests::FakeProceduralWork work;
    WriteAssets("level0", {{1, 31}, {2, 32}});
    const std::vector<int> ids = {IDOf("level0", 1), IDOf("level0", 2)};
    LoadObjectsOperation* operation = Queue(ids);
    GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 0);
    ASSERT_TRUE(WaitUntil([&] { return Performed(*operation); }, 60.0));
    EXPECT_EQ(1, work.counted.load()) << "counted once as it started performing";
    EXPECT_TRUE(work.steps.empty()) << "idle work is not stepped";

    // Three busy steps: the first two frames leave 2 and then 1, the third brings it to 0 and
    // finishes the load in the same step.
    work.busySteps = 3;
    for (size_t frame = 1; frame <= 2; ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        EXPECT_EQ(frame, work.steps.size());
        EXPECT_FALSE(operation->IsDone()) << "frame " << frame;
    }
    EXPECT_NE(nullptr, Object::IDToPointer(ids[0])) << "the objects are published meanwhile";
    EXPECT_NE(nullptr, Object::IDToPointer(ids[1]));
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ((std::vector<bool>{false, false, false}), work.steps);
    operation->Release();

    // Waiting for every load steps the work until it is idle.
    LoadObjectsOperation* second = Queue({IDOf("level0", 1)});
    work.busySteps = 4;
    ASSERT_TRUE(GetPreloadManager().WaitForAllAsyncOperationsToComplete());
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(0, work.busySteps.load());
    EXPECT_EQ(2, work.counted.load());
    second->Release();

    // Stopping the loading steps the work as stopping. The running loading thread performs the
    // operation unstepped: a step here could already finish it once performed.
    LoadObjectsOperation* third = Queue({IDOf("level0", 2)});
    ASSERT_TRUE(WaitUntil([&] { return Performed(*third); }, 60.0));
    // Forgets the steps of the first two loads, leaving only those that Stop makes.
    work.steps.clear();
    work.busySteps = 2;
    GetPreloadManager().Stop();
    EXPECT_TRUE(third->IsDone());
    EXPECT_EQ((std::vector<bool>{true, true}), work.steps);
    third->Release();
}

// Texture uploads whose fences pass when the test says so; records every fence asked about.
struct FakeUploads
{
    inline static std::atomic<bool> passed{false};
    // Needs no lock: PublishQueued asks about fences on the main thread alone. Being a set, it
    // counts a fence once even when a held entry is asked about in several steps.
    inline static std::set<uint64_t> asked;
    static uint64_t GetFence(Object& object)
    {
        // The upper half is set so that AnnounceObject takes the upload path, and the ID in the
        // lower half makes each fence distinct: ID 5 gives 0x100000005. Casting to uint32_t first
        // keeps a negative ID from spreading sign bits into the upper half.
        return object.IsDerivedFrom(28) ? (uint64_t(1) << 32) | uint32_t(object.GetInstanceID()) : 0;
    }
    static bool IsFencePassed(uint64_t fence)
    {
        asked.insert(fence);
        return passed.load();
    }
};
const TextureUploadFences kFakeUploads = {FakeUploads::GetFence, FakeUploads::IsFencePassed};

TEST_F(LoadObjectsOperationTest, PendingTextureUploadsKeepTheLoadFromCompletingAcrossQueueBlocks)
{
    // More entries than one 16 KiB block of 12-byte entries holds.
    const int count = 1500;
    // 1,500 entries of 12 bytes take 18,000 bytes, past the 16,384 of one block.
    std::vector<StoredAsset> assets;
    for (int i = 1; i <= count; ++i)
        assets.push_back({i, i, 0, 0, 28});
    // One asset that is no texture, so it has no fence and travels through the ready queue alone.
    assets.push_back({count + 1, 0});
    WriteAssets("textures", assets);
    std::vector<int> ids;
    for (int i = 1; i <= count + 1; ++i)
        ids.push_back(IDOf("textures", i));
    FakeUploads::passed = false;
    FakeUploads::asked.clear();
    // Has to be in place before the load is queued, because the fence is asked for as each object
    // is read.
    SetTextureUploadFences(&kFakeUploads);
    LoadObjectsOperation* operation = Queue(ids);
    GetPreloadManager().UpdatePreloadingSingleStep(kPreloadStepNormal, 0);
    ASSERT_TRUE(WaitUntil([&] { return Performed(*operation); }, 60.0));
    // Each frame asks about the same entry, which goes back to the held slot; the entries behind
    // it are not looked at yet.
    for (int frame = 0; frame < 3; ++frame)
        GetPreloadManager().UpdatePreloading();
    EXPECT_FALSE(operation->IsDone()) << "the uploads have not finished";
    EXPECT_NE(nullptr, Object::IDToPointer(ids.back())) << "the rest is published meanwhile";

    FakeUploads::passed = true;
    // All fences now pass, and the frozen clock lets one step drain the held entry and the
    // remaining queue.
    GetPreloadManager().UpdatePreloading();
    // Removed only after that step: without installed fences PublishQueued counts each one as
    // passed, and asked would stay incomplete.
    SetTextureUploadFences(nullptr);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(size_t(count), FakeUploads::asked.size()) << "every texture's fence was waited for";
    for (int i = 0; i < count; ++i)
        ASSERT_NE(nullptr, Object::IDToPointer(ids[size_t(i)]));
    operation->Release();
}

class ResourceLoadTest : public LoadObjectsOperationTest
{
protected:
    ResourceManager* m_Resources = nullptr;

    void SetUp() override
    {
        LoadObjectsOperationTest::SetUp();
        m_Resources = static_cast<ResourceManager*>(Object::Produce(147, 0, kMemBaseObject, kObjectCreateDefault));
        ASSERT_NE(nullptr, m_Resources);
        SetManagerPtrInContext(ManagerContext::kResourceManager, m_Resources);
    }
    void TearDown() override
    {
        // The context forgets the manager before it is destroyed, so a lookup cannot return a
        // dangling pointer.
        SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
        DestroySingleObject(m_Resources);
        LoadObjectsOperationTest::TearDown();
    }
    void Add(const char* path, int instanceID, std::vector<int> dependencies = {})
    {
        PPtr<Object> reference;
        reference.SetInstanceID(instanceID);
        m_Resources->m_Container.insert(std::make_pair(TolvaStr(path), reference));
        if (dependencies.empty())
            return;
        ResourceManagerDependency entry;
        entry.m_Object = reference;
        for (int dependency : dependencies)
        {
            PPtr<Object> dependencyReference;
            dependencyReference.SetInstanceID(dependency);
            entry.m_Dependencies.push_back(dependencyReference);
        }
        m_Resources->m_DependentAssets.push_back(entry);
        // Sorted again after each insertion, so the records stay in instance ID order however a
        // test adds them.
        std::sort(m_Resources->m_DependentAssets.begin(), m_Resources->m_DependentAssets.end(),
                  [](const ResourceManagerDependency& a, const ResourceManagerDependency& b) {
                      return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
                  });
    }
};

TEST_F(ResourceLoadTest, APathWithoutResourcesGivesAnOperationAlreadyDoneAndNeverQueued)
{
    LoadObjectsOperation* operation = LoadResourceAsync("nothing/here");
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(1.0f, operation->GetProgress());
    EXPECT_FALSE(GetPreloadManager().IsLoadingAnything());
    EXPECT_EQ("Loading resource asset: nothing/here", operation->GetDebugName());
    operation->Release();
}

TEST_F(ResourceLoadTest, AResourceLoadsWithItsDependenciesUnderTheLowerCasedPath)
{
    WriteAssets("resources.assets", {{1, 31}, {2, 32}, {3, 33}, {4, 34}});
    const int a = IDOf("resources.assets", 1), b = IDOf("resources.assets", 2), c = IDOf("resources.assets", 3);
    const int unrelated = IDOf("resources.assets", 4);
    Add("ui/icon", a, {b, c});
    Add("ui/other", unrelated);
    Add("UI/Upper", unrelated);
    // The mixed-case request matches the key ui/icon, so the path is lower-cased for the lookup,
    // and the list gets the asset followed by its dependencies in stored order.
    LoadObjectsOperation* operation = LoadResourceAsync("UI/Icon");
    EXPECT_EQ((std::vector<int>{a, b, c}), std::vector<int>(operation->GetObjectsToLoad().begin(), operation->GetObjectsToLoad().end()));
    EXPECT_TRUE(GetPreloadManager().IsLoadingAnything());
    ASSERT_TRUE(GetPreloadManager().WaitForAllAsyncOperationsToComplete());
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(nullptr, Object::IDToPointer(a));
    EXPECT_NE(nullptr, Object::IDToPointer(c));
    EXPECT_EQ(nullptr, Object::IDToPointer(unrelated));
    operation->Release();

    // The request becomes ui/upper, which differs from the stored key UI/Upper, so the range is
    // empty and the operation completes at once.
    LoadObjectsOperation* upper = LoadResourceAsync("UI/Upper");
    EXPECT_TRUE(upper->IsDone()) << "keys that are not lower-case never match";
    upper->Release();
}
}
