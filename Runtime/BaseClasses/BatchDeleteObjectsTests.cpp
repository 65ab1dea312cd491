#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Threads/Thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ObjectTests
{
namespace
{
// What the destructors saw: the instance ID each probe had when it was made, and the thread
// that ran the destructor. Written by the deletion thread, read by the test.
struct DeletionLog
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> deleted;
    std::vector<ThreadId> threads;

    void Add(int id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        deleted.push_back(id);
        threads.push_back(Thread::GetCurrentThreadID());
        changed.notify_all();
    }
    // Waits (bounded) until count destructors have run; answers whether they did.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return deleted.size() >= count; });
    }
    std::vector<int> Deleted()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return deleted;
    }
    bool AllOn(ThreadId thread, bool same)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (ThreadId id : threads)
            if ((id == thread) != same)
                return false;
        return true;
    }
};
DeletionLog* gLog = nullptr;

class DeletionProbe : public EditorExtension
{
    TOLVA_DECLARE_OBJECT_CLASS(DeletionProbe, EditorExtension, 320, kObjectClassNoFlags)
    DeletionProbe(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    int madeAs = 0;
    int destroyOnCleanup = 0; // an instance ID to batch-delete from MainThreadCleanup
    void MainThreadCleanup() override
    {
        if (destroyOnCleanup != 0)
            BatchDeleteObjects(&destroyOnCleanup, 1);
    }

protected:
    ~DeletionProbe() override { gLog->Add(madeAs); }
};

class BatchDeleteTest : public ObjectTest
{
protected:
    DeletionLog log;

    void SetUp() override
    {
        ObjectTest::SetUp();
        static const bool registered = [] {
            DeletionProbe::RegisterClassA();
            Object::InitializeAllClasses();
            return true;
        }();
        (void)registered;
        gLog = &log;
        InitializeBatchDelete();
        ASSERT_TRUE(IsBatchDeleteRunning());
    }
    void TearDown() override
    {
        CleanupBatchDelete();
        gLog = nullptr;
        ObjectTest::TearDown();
    }

    std::vector<int> MakeProbes(int count)
    {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
        {
            DeletionProbe* probe = Produce<DeletionProbe>();
            probe->madeAs = probe->GetInstanceID();
            ids.push_back(probe->GetInstanceID());
        }
        return ids;
    }
    static bool AnyInMap(const std::vector<int>& ids)
    {
        for (int id : ids)
            if (Object::IDToPointer(id) != nullptr)
                return true;
        return false;
    }
};

TEST_F(BatchDeleteTest, ObjectsLeaveTheMapAtOnceAndAreFreedInOrderOnTheDeletionThread)
{
    const std::vector<int> ids = MakeProbes(600);
    BatchDeleteObjects(ids.data(), static_cast<uint32_t>(ids.size()));
    EXPECT_FALSE(AnyInMap(ids));
    ASSERT_TRUE(log.WaitFor(ids.size()));
    EXPECT_EQ(ids, log.Deleted());
    EXPECT_TRUE(log.AllOn(Thread::GetCurrentThreadID(), false));
}

TEST_F(BatchDeleteTest, ABatchHoldsAtMost256Objects)
{
    for (uint32_t count : {1u, 255u, 256u, 600u})
    {
        BatchDelete batch;
        CreateBatchDelete(batch, count);
        EXPECT_EQ(count < 256 ? count : 256u, batch.capacity) << count;
        EXPECT_EQ(0u, batch.size);
        EXPECT_FALSE(batch.deleteOnMainThread);
        CommitBatchDelete(batch);
    }
}

TEST_F(BatchDeleteTest, IDsWithoutAnObjectAreSkipped)
{
    std::vector<int> ids = MakeProbes(3);
    const std::vector<int> alive = ids;
    ids.insert(ids.begin() + 1, -999998);
    ids.push_back(0);
    BatchDeleteObjects(ids.data(), static_cast<uint32_t>(ids.size()));
    ASSERT_TRUE(log.WaitFor(alive.size()));
    CleanupBatchDelete(); // every committed record is done once the thread has stopped
    EXPECT_EQ(alive, log.Deleted());
}

TEST_F(BatchDeleteTest, AFullBatchIsCommittedAndContinuesInANewRecord)
{
    const std::vector<int> ids = MakeProbes(13);
    BatchDelete batch;
    CreateBatchDelete(batch, 10);
    for (int i = 0; i < 11; ++i)
        AddToBatchDelete(batch, Object::IDToPointer(ids[size_t(i)]));
    EXPECT_EQ(256u, batch.capacity);
    EXPECT_EQ(1u, batch.size);
    EXPECT_FALSE(AnyInMap(std::vector<int>(ids.begin(), ids.begin() + 10)));
    EXPECT_NE(nullptr, Object::IDToPointer(ids[10])); // not prepared before its own commit
    ASSERT_TRUE(log.WaitFor(10));

    AddToBatchDelete(batch, Object::IDToPointer(ids[11]));
    AddToBatchDelete(batch, Object::IDToPointer(ids[12]));
    Object** slots = batch.objects;
    CommitBatchDelete(batch);
    for (int i = 3; i < 256; ++i)
        ASSERT_EQ(nullptr, slots[i]) << i;
    EXPECT_FALSE(AnyInMap(ids));
    ASSERT_TRUE(log.WaitFor(ids.size()));
    EXPECT_EQ(ids, log.Deleted());
}

TEST_F(BatchDeleteTest, CleanupWaitsForEveryCommittedRecord)
{
    const std::vector<int> ids = MakeProbes(2000);
    for (size_t i = 0; i < ids.size(); i += 100)
        BatchDeleteObjects(ids.data() + i, 100);
    CleanupBatchDelete();
    EXPECT_FALSE(IsBatchDeleteRunning());
    EXPECT_EQ(ids, log.Deleted()); // no wait: the thread has finished
}

// One-object records of 16 bytes (the count, its padding, the slot), half as many again as fill
// the ring, so the writer waits for space the thread hands back in bulk: every record still
// arrives, in order.
TEST_F(BatchDeleteTest, RecordsBeyondTheRingsSizeAreAllDeletedInOrder)
{
    const std::vector<int> ids = MakeProbes(int(kBatchDeleteStreamBytes / 16 * 3 / 2));
    for (int id : ids)
        BatchDeleteObjects(&id, 1);
    EXPECT_FALSE(AnyInMap(ids));
    ASSERT_TRUE(log.WaitFor(ids.size()));
    EXPECT_EQ(ids, log.Deleted());
}

// A thread that has caught up with the writer looks for the next record only now and then, and
// at last sleeps: a record committed while it waits either way, alone or in a run, is deleted
// without another commit or a clean-up. Runs of 1, 2, 31 and 40 one-object records, each awaited
// before the next, the third after the thread has had time to fall asleep.
TEST_F(BatchDeleteTest, ARecordCommittedWhileTheThreadWaitsIsDeletedWithoutAnotherCommit)
{
    const std::vector<int> ids = MakeProbes(74);
    size_t committed = 0;
    for (size_t run : {size_t(1), size_t(2), size_t(31), size_t(40)})
    {
        if (run == 31)
            Thread::Sleep(0.05);
        for (size_t i = 0; i < run; ++i, ++committed)
            BatchDeleteObjects(&ids[committed], 1);
        ASSERT_TRUE(log.WaitFor(committed)) << run;
        EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + std::ptrdiff_t(committed)), log.Deleted()) << run;
    }
    EXPECT_TRUE(log.AllOn(Thread::GetCurrentThreadID(), false));
}

TEST_F(BatchDeleteTest, ABatchStartedWhileAnotherIsCommittedDeletesOnTheMainThread)
{
    const std::vector<int> ids = MakeProbes(3);
    static_cast<DeletionProbe*>(Object::IDToPointer(ids[0]))->destroyOnCleanup = ids[2];
    BatchDeleteObjects(ids.data(), 2);
    // The nested batch has freed the third probe before the outer batch reached the thread.
    const std::vector<int> first = log.Deleted();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(ids[2], first[0]);
    ASSERT_TRUE(log.WaitFor(3));
    EXPECT_EQ((std::vector<int>{ids[2], ids[0], ids[1]}), log.Deleted());
#if !defined(NDEBUG)
    bool asserted = false;
    for (const Callback& callback : s_Callbacks)
        asserted = asserted || (callback.type == LogType_Assert && callback.message.find("another batch") != std::string::npos);
    EXPECT_TRUE(asserted);
#endif
}

TEST_F(BatchDeleteTest, WithoutTheThreadObjectsAreFreedOnTheMainThread)
{
    CleanupBatchDelete();
    const std::vector<int> ids = MakeProbes(5);
    BatchDeleteObjects(ids.data(), static_cast<uint32_t>(ids.size()));
    EXPECT_EQ(ids, log.Deleted());
    EXPECT_TRUE(log.AllOn(Thread::GetCurrentThreadID(), true));
    BatchDeleteObjects(ids.data(), 0); // nothing
}
}
}
