/*
 * Tests how a thread that bulk-loads a file and a second thread share one PersistentManager. A
 * hook installed by the fixture stops a thread at a named point inside the load, so the test can
 * look at the activation queue at a known moment. The tests arm their gates with Hold, start the
 * loader, wait for the point with WaitReached, check or read objects while the loader stands
 * still, then release the gate and join. The gates are static and guarded by one mutex, because
 * the hook is a plain function that runs on whichever thread reaches a point.
 */
#include "Runtime/Serialize/Persistence/LoadingPausePoints.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <thread>

namespace
{
using namespace PersistenceTests;

// Holds the thread that reaches a named point (after skipping the first `skip` visits) until the
// test releases it. Waits are bounded so that a broken order fails instead of hanging.
class PauseGates
{
public:
    // Arm the gates before starting a thread that can be held: Hook keeps a pointer into s_Gates
    // while it waits, and push_back may move the elements. WaitReached and Release also expect
    // their gate to exist already.
    static void Hold(const char* point, int skip)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Gates.push_back({point, skip, false, false});
    }
    // Gives false when 60 seconds pass without a visit. `reached` is never set back, so a point
    // visited before this call counts at once.
    static bool WaitReached(const char* point)
    {
        std::unique_lock<std::mutex> lock(s_Mutex);
        return s_Changed.wait_for(lock, std::chrono::seconds(60), [point] { return Find(point)->reached; });
    }
    // May come before the point is reached: Hook then finds `released` set and goes on without
    // pausing.
    static void Release(const char* point)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        Find(point)->released = true;
        s_Changed.notify_all();
    }
    static void Reset()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Gates.clear();
    }
    // Runs on the thread being tested; a point that has no gate passes straight through.
    static void Hook(const char* point)
    {
        std::unique_lock<std::mutex> lock(s_Mutex);
        Gate* gate = Find(point);
        // With skip 1, the first visit compares 1 > 0 and returns, the second compares 0 > 0 and
        // is held. Testing `reached` first makes a gate hold a single visit; later ones pass.
        if (gate == nullptr || gate->reached || gate->skip-- > 0)
            return;
        gate->reached = true;
        s_Changed.notify_all();
        // Waiting gives up s_Mutex, so the test can call Release, but any manager lock the thread
        // has taken stays held. The tests rely on that.
        s_Changed.wait_for(lock, std::chrono::seconds(60), [gate] { return gate->released; });
    }

private:
    struct Gate
    {
        std::string point;
        int skip;
        bool reached;
        bool released;
    };
    // The caller must hold s_Mutex, also for as long as it uses the returned gate's fields.
    static Gate* Find(const char* point)
    {
        for (Gate& gate : s_Gates)
            if (gate.point == point)
                return &gate;
        return nullptr;
    }
    inline static std::mutex s_Mutex;
    // Shared by both directions, the test waiting for `reached` and held threads waiting for
    // `released`, hence notify_all and a predicate on both waits.
    inline static std::condition_variable s_Changed;
    inline static std::vector<Gate> s_Gates;
};

class PersistentManagerThreads : public PersistenceTest
{
protected:
    std::thread m_Loader;

    void SetUp() override
    {
        PersistenceTest::SetUp();
        PauseGates::Reset();
        SetLoadingPauseHook(PauseGates::Hook);
        WriteAssets("level0", {{1, 10}, {2, 20}, {3, 30}});
    }
    // The loader has to end before the hook and the manager's data go away, and destroying a
    // joinable std::thread would terminate the process. After a failed ASSERT the gate may still
    // be closed; the loader then continues when its own wait runs out.
    void TearDown() override
    {
        if (m_Loader.joinable())
            m_Loader.join();
        SetLoadingPauseHook(nullptr);
        // Some tests leave loaded objects in the queue; they are integrated before the base
        // fixture is torn down.
        m_Manager->IntegrateAllActivationEntries();
        PersistenceTest::TearDown();
    }
    void StartWholeFileLoad()
    {
        m_Loader = std::thread([this] {
            LoadProgress progress;
            m_Manager->LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, false, progress);
        });
    }
    static size_t Count(const std::vector<std::string>& events, const std::string& event)
    {
        return size_t(std::count(events.begin(), events.end(), event));
    }
};

TEST_F(PersistentManagerThreads, ACompletedBatchIsIntegratedObjectByObjectWhileTheBulkReadGoesOn)
{
    // One object more than a batch: the last one is read in a second batch.
    const int count = PersistentManager::kBulkReadBatchSize + 1;
    std::vector<StoredAsset> assets;
    for (int i = 1; i <= count; ++i)
        assets.push_back({i, 10 * i});
    WriteAssets("level0", assets);
    const int first = IDOf("level0", 1), second = IDOf("level0", 2), last = IDOf("level0", count);
    // The first visit comes with the first batch complete and the last object, alone in the second
    // batch, still to be read.
    PauseGates::Hold("BulkRead.ObjectCompleted", 0);
    StartWholeFileLoad();
    ASSERT_TRUE(PauseGates::WaitReached("BulkRead.ObjectCompleted"));
    // The loading thread holds the main lock, this thread does not.
    EXPECT_FALSE(m_Manager->IsLockedByCurrentThread());
    EXPECT_NE(nullptr, m_Manager->FindCompletedInActivationQueue(second));
    EXPECT_EQ(nullptr, m_Manager->FindCompletedInActivationQueue(last));
    // The loader is still paused, so this read is served from the completed entries. It integrates
    // `first` alone; `second` stays unregistered.
    Object* object = m_Manager->ReadObject(first);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(object, Object::IDToPointer(first));
    EXPECT_EQ(nullptr, Object::IDToPointer(second));
    // Taking the events also empties the list, so the same event counts 0 after the final
    // integration.
    EXPECT_EQ(1u, Count(TakeEvents(), "awake 10 mode 3"));
    PauseGates::Release("BulkRead.ObjectCompleted");
    m_Loader.join();
    // All `count` objects were queued and one has already been integrated.
    EXPECT_EQ(size_t(count - 1), m_Manager->GetActivationQueueSize());
    m_Manager->IntegrateAllActivationEntries();
    const std::vector<std::string> events = TakeEvents();
    EXPECT_EQ(0u, Count(events, "awake 10 mode 3"));
    EXPECT_EQ(1u, Count(events, "awake 20 mode 3"));
    EXPECT_EQ(1u, Count(events, "awake " + std::to_string(10 * count) + " mode 3"));
}

TEST_F(PersistentManagerThreads, AnUnfinishedObjectWaitsForTheBulkReadAndIntegratesTheWholeBatch)
{
    const int second = IDOf("level0", 2);
    PauseGates::Hold("BulkRead.ObjectProduced", 1);     // the second object: produced, not read
    PauseGates::Hold("MainLock.Contended", 0);
    StartWholeFileLoad();
    ASSERT_TRUE(PauseGates::WaitReached("BulkRead.ObjectProduced"));
    ASSERT_NE(nullptr, m_Manager->FindInThreadedActivationQueue(second));
    EXPECT_EQ(nullptr, m_Manager->FindCompletedInActivationQueue(second));
    Object* result = nullptr;
    // `result` is written on the reader thread and looked at after join, so it needs no lock.
    std::thread reader([this, second, &result] { result = m_Manager->ReadObject(second); });
    // Makes sure the reader has run into the lock held by the loader before the loader may go on;
    // otherwise the load could finish first and the wait would go untested.
    ASSERT_TRUE(PauseGates::WaitReached("MainLock.Contended"));
    PauseGates::Release("MainLock.Contended");
    PauseGates::Release("BulkRead.ObjectProduced");
    reader.join();
    m_Loader.join();
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(20, static_cast<PersistAsset*>(result)->m_Value);
    // Asking for one object emptied the queue: the other two were integrated along with it.
    EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
    const std::vector<std::string> events = TakeEvents();
    for (const char* awake : {"awake 10 mode 3", "awake 20 mode 3", "awake 30 mode 3"})
        EXPECT_EQ(1u, Count(events, awake)) << awake;
    // The reader must not read the object a second time after waiting for the loader.
    EXPECT_EQ(1u, Count(events, "threaded 20"));
}

TEST_F(PersistentManagerThreads, ALoadingThreadDereferenceProducesUnreadObjectsAndReadsThemLater)
{
    // Object 1 has value 10 and refers to file 1, object 5: the first external file,
    // sharedassets1.assets.
    WriteAssets("level1", {{1, 10, 1, 5}}, {"sharedassets1.assets"});
    WriteAssets("sharedassets1.assets", {{5, 50}});
    const int shared = IDOf("sharedassets1.assets", 5);
    // Called during the threaded awake. The value check limits the dereference to the level1
    // object, as the shared asset has value 50.
    PersistAsset::s_OnAwakeThreaded = [](PersistAsset& asset) {
        if (asset.m_Value == 10)
            InstanceIDToObjectThreaded(asset.m_Other.GetInstanceID(), true);
    };
    PauseGates::Hold("BulkRead.ObjectCompleted", 0);
    m_Loader = std::thread([this] {
        LoadProgress progress;
        m_Manager->LoadFileCompletelyThreaded("level1", nullptr, nullptr, -1, false, progress);
    });
    ASSERT_TRUE(PauseGates::WaitReached("BulkRead.ObjectCompleted"));
    // Produced by the dereference but not read: found in any state, hidden from the completed lookup.
    EXPECT_NE(nullptr, m_Manager->FindInThreadedActivationQueue(shared));
    EXPECT_EQ(nullptr, m_Manager->FindCompletedInActivationQueue(shared));
    EXPECT_EQ(nullptr, InstanceIDToObjectPartiallyLoadedThreadSafe(shared, true));
    PauseGates::Release("BulkRead.ObjectCompleted");
    m_Loader.join();
    // The lookup that gave null during the pause now succeeds, so the load read the produced
    // object before it ended.
    Object* read = m_Manager->FindCompletedInActivationQueue(shared);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(50, static_cast<PersistAsset*>(read)->m_Value);
}
}
