/*
 * Drives a real preload manager and its thread with fake operations, and checks order, time
 * slices, stopping, reference counts and the refused wait. The test body acts as the main thread:
 * it queues operations, steps the manager and reads a journal of performs and completions. Gates
 * hold an operation inside Perform, and waits on conditions replace assumptions about thread
 * timing. The slice tests swap in a clock moved by hand, so the time an integration takes is
 * exact. Operations must be set up before the step that starts the thread, since from then on the
 * thread may perform them.
 */
#include "Runtime/Preload/PreloadClock.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Preload/TestFixtures/PreloadTestSupport.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"
#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"

#include <memory>
#include <thread>

namespace
{
using namespace PreloadTests;

class PreloadManagerTest : public LogCapture
{
protected:
    std::unique_ptr<PreloadManager> m_Manager;
    Journal m_Journal;
    // One creation reference each, so a test can still inspect an operation after the manager has
    // dropped its own.
    std::vector<FakeOperation*> m_Operations;

    void SetUp() override
    {
        LogCapture::SetUp();
        m_Manager.reset(new PreloadManager());
    }
    void TearDown() override
    {
        // Gates open before the manager goes: its destructor stops the thread, which first
        // finishes the operation in hand, and one still held in Perform would block that forever.
        for (FakeOperation* operation : m_Operations)
            operation->m_PerformGate.Open();
        m_Manager.reset();
        // Released after the manager is gone, so the thread can no longer be using them.
        for (FakeOperation* operation : m_Operations)
            operation->Release();
        SetPreloadClock(nullptr);
        LogCapture::TearDown();
    }
    // An operation the test keeps its creation reference to.
    FakeOperation& Make(const std::string& name, int priority = 0)
    {
        FakeOperation* operation = TOLVA_NEW(FakeOperation, kMemDefault)(name, m_Journal);
        operation->SetPriority(priority);
        m_Operations.push_back(operation);
        return *operation;
    }
    FakeOperation& Queue(const std::string& name, int priority = 0)
    {
        FakeOperation& operation = Make(name, priority);
        m_Manager->AddToQueue(&operation);
        return operation;
    }
    // Main-thread steps until the condition holds; false on time-out.
    template <typename Condition>
    bool StepUntil(Condition condition)
    {
        // Each poll is also a frame, so the condition is checked after a full step. The first poll
        // with work queued starts the thread.
        return WaitUntil([&] {
            m_Manager->UpdatePreloading();
            return condition();
        }, 60.0);
    }
    static bool Performed(FakeOperation& operation)
    {
        // An exact match, so it turns false again once the operation is done. A test that waits
        // for it while stepping must keep the operation from completing, for example by
        // disallowing activation.
        return operation.GetState() == PreloadManagerOperation::kStatePerformed;
    }
    // Starts the thread with a step that integrates nothing, waits until it performed every
    // queued operation, then lets each integration take `milliseconds` of the hand-driven clock.
    void PerformAllThenTimeIntegrations(uint64_t milliseconds)
    {
        ManualClock::nanoseconds = 0;
        SetPreloadClock(ManualClock::Now);
        // Refusing to finish integration keeps operations from completing during the step that
        // starts the thread, however quickly it performs them.
        for (FakeOperation* operation : m_Operations)
            operation->m_IntegrateResult = false;
        m_Manager->UpdatePreloadingSingleStep(kPreloadStepNormal, 0);
        // Waiting for the last operation is enough because callers queue with equal priorities:
        // the thread works in order of arrival, so the earlier ones are performed by then.
        ASSERT_TRUE(WaitUntil([&] { return Performed(*m_Operations.back()); }, 60.0));
        for (FakeOperation* operation : m_Operations)
        {
            // The starting step may already have handed out slices. Dropping them makes entry 0
            // the first slice of the step being measured.
            operation->m_SlicesGiven.clear();
            operation->m_IntegrateResult = true;
            // The duration is captured by value because the callback runs after this helper has
            // returned.
            operation->m_OnIntegrate = [milliseconds] { ManualClock::AdvanceMilliseconds(milliseconds); };
        }
    }
};

// Resuming adds 1 and cleaning up adds 100, so one number tells what ran: 100 means cleanup alone,
// 101 means both.
void ResumeCounter(Object*, void* counter)
{
    ++*static_cast<int*>(counter);
}
void CleanupCounter(void* counter)
{
    *static_cast<int*>(counter) += 100;
}

TEST_F(PreloadManagerTest, TheThreadTakesTheHighestPriorityFirstAndEqualOnesInArrival)
{
    // The lowest priority arrives first, so plain arrival order would give A, B, C. Priority puts
    // B and C (5) before A (0), and arrival puts B before C.
    Queue("A", 0);
    Queue("B", 5);
    Queue("C", 5);
    EXPECT_FALSE(m_Manager->IsThreadRunning()) << "queueing does not start the thread";
    EXPECT_TRUE(m_Manager->IsLoadingAnything());
    ASSERT_TRUE(m_Manager->WaitForAllAsyncOperationsToComplete());
    std::vector<std::string> events = m_Journal.Take();
    // Completion follows each Perform; the thread may perform the next before the main thread completes.
    std::vector<std::string> performs, completes;
    // rfind from position 0 can match at the start alone, which makes it a prefix test. Splitting
    // the journal checks each order without depending on how the two threads interleave.
    for (const std::string& event : events)
        (event.rfind("perform", 0) == 0 ? performs : completes).push_back(event);
    EXPECT_EQ((std::vector<std::string>{"perform B", "perform C", "perform A"}), performs);
    EXPECT_EQ((std::vector<std::string>{"complete B", "complete C", "complete A"}), completes);
    EXPECT_FALSE(m_Manager->IsLoadingAnything());
    for (FakeOperation* operation : m_Operations)
    {
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(1, operation->GetReferenceCount()) << "the queue's reference was released";
    }
}

TEST_F(PreloadManagerTest, TheThreadRunsWithItsNameAndStartsOnTheFirstStepThatFindsWork)
{
    // With an empty queue a step must leave the thread unstarted.
    m_Manager->UpdatePreloading();
    EXPECT_FALSE(m_Manager->IsThreadRunning());
    FakeOperation& operation = Queue("A");
    std::atomic<ThreadId> thread{0};
    // Recorded inside Perform, so it is the ID of the thread that really does the work.
    operation.m_WhilePerforming = [&] { thread = Thread::GetCurrentThreadID(); };
    operation.m_HoldPerform = true;
    m_Manager->UpdatePreloading();
    EXPECT_TRUE(m_Manager->IsThreadRunning());
    ASSERT_TRUE(operation.m_PerformStarted.Wait());
    operation.m_PerformGate.Open();
    ASSERT_TRUE(StepUntil([&] { return operation.IsDone(); }));
    ASSERT_NE(0, thread.load());
    EXPECT_FALSE(Thread::EqualsCurrentThreadID(thread.load()));
    // The name is read while the thread still exists: the manager isn't stopped until TearDown.
    EXPECT_EQ("TolvaPreload", ReadThreadName(thread.load()));
    EXPECT_EQ(kBelowNormalPriority, m_Manager->GetThreadPriority());
}

TEST_F(PreloadManagerTest, APerformedOperationWaitsBehindAnEarlierOneThatMayNotActivate)
{
    FakeOperation& first = Queue("first");
    FakeOperation& second = Queue("second");
    // The second operation may be performed but not completed, because the first, taken earlier,
    // isn't allowed to activate. Both therefore stay in the performed state that the next line
    // waits for.
    first.SetAllowSceneActivation(false);
    ASSERT_TRUE(StepUntil([&] { return Performed(first) && Performed(second); }));
    for (int frame = 0; frame < 3; ++frame)
        m_Manager->UpdatePreloading();
    EXPECT_FALSE(first.IsDone());
    EXPECT_FALSE(second.IsDone()) << "completion keeps the order the thread took them in";
    EXPECT_EQ(PreloadManagerOperation::kStatePerformed, first.GetState());
    first.SetAllowSceneActivation(true);
    // One step completes both: once the first is out of the way, the second has nothing left to
    // wait for.
    m_Manager->UpdatePreloading();
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ((std::vector<std::string>{"perform first", "perform second", "complete first", "complete second"}), m_Journal.Take());
}

TEST_F(PreloadManagerTest, WaitingForEverythingActivatesRegardless)
{
    FakeOperation& held = Queue("held");
    held.SetAllowSceneActivation(false);
    // Nothing in this test allows activation later, so the wait can return only by overriding the
    // flag.
    ASSERT_TRUE(m_Manager->WaitForAllAsyncOperationsToComplete());
    EXPECT_TRUE(held.IsDone());
    EXPECT_EQ(kBelowNormalPriority, m_Manager->GetThreadPriority()) << "the priority raised for the wait is restored";
}

TEST_F(PreloadManagerTest, AnOperationStillBeingPerformedIsIntegratedButNotFinished)
{
    FakeOperation& operation = Queue("A");
    operation.m_HoldPerform = true;
    m_Manager->UpdatePreloading();
    ASSERT_TRUE(operation.m_PerformStarted.Wait());
    // The first step may or may not have handed out a slice, depending on whether the thread had
    // taken the operation by then. Counting from here avoids that race; Perform has started, so
    // the operation is already on the integration list.
    const size_t before = operation.m_SlicesGiven.size();
    m_Manager->UpdatePreloading();
    m_Manager->UpdatePreloading();
    EXPECT_EQ(before + 2, operation.m_SlicesGiven.size()) << "integrated piecemeal while the thread performs it";
    EXPECT_FALSE(operation.IsDone());
    operation.m_PerformGate.Open();
    ASSERT_TRUE(StepUntil([&] { return operation.IsDone(); }));
    EXPECT_FLOAT_EQ(0.0f, operation.GetProgress()) << "the manager leaves progress to the operation";
}

TEST_F(PreloadManagerTest, AnOperationThatMustCompleteNextFrameMakesTheNextStepWaitForAll)
{
    FakeOperation& slow = Queue("slow");
    FakeOperation& urgent = Queue("urgent");
    // The blocked operation is queued first and must complete first. The urgent one behind it can
    // finish in the next step only if that step also activates the blocked one.
    slow.SetAllowSceneActivation(false);
    urgent.m_MustCompleteNextFrame = true;
    m_Manager->UpdatePreloading();
    EXPECT_TRUE(slow.IsDone());
    EXPECT_TRUE(urgent.IsDone());
    EXPECT_FALSE(m_Manager->IsLoadingAnything());
}

TEST_F(PreloadManagerTest, AnOperationThatMayNotOverlapHoldsTheThreadUntilItIsIntegrated)
{
    FakeOperation& exclusive = Queue("exclusive", 1);
    FakeOperation& next = Queue("next");
    // Set before the first step, while no thread exists that could read it. Priority 1 makes sure
    // this operation is taken before the other.
    exclusive.m_CanPerformNext = false;
    exclusive.SetAllowSceneActivation(false);
    ASSERT_TRUE(StepUntil([&] { return Performed(exclusive); }));
    for (int frame = 0; frame < 3; ++frame)
        m_Manager->UpdatePreloading();
    EXPECT_FALSE(next.m_PerformStarted.IsOpen()) << "the thread waits for the main thread's integration";
    exclusive.SetAllowSceneActivation(true);
    ASSERT_TRUE(StepUntil([&] { return next.IsDone(); }));
    // The whole sequence is fixed here, unlike with overlapping operations: the next Perform can't
    // begin before the exclusive operation has been integrated.
    EXPECT_EQ((std::vector<std::string>{"perform exclusive", "complete exclusive", "perform next", "complete next"}), m_Journal.Take());
}

TEST_F(PreloadManagerTest, StopFinishesTheOperationInHandAndDiscardsTheQueuedOnes)
{
    // Priority 9 makes this the operation the thread takes first, leaving the other two in the
    // queue.
    FakeOperation& inHand = Queue("in hand", 9);
    FakeOperation& queued = Queue("queued");
    FakeOperation& later = Queue("later");
    int inHandCounter = 0, queuedCounter = 0;
    inHand.SetCoroutineCallback(ResumeCounter, nullptr, &inHandCounter, CleanupCounter);
    queued.SetCoroutineCallback(ResumeCounter, nullptr, &queuedCounter, CleanupCounter);
    // Perform returns only once Stop asked the thread to quit, so the thread takes nothing else.
    PreloadManager* manager = m_Manager.get();
    // Stop below raises the request this waits for, so Perform is certain to be running when Stop
    // is called.
    inHand.m_WhilePerforming = [manager] { WaitUntil([manager] { return manager->IsStopRequested(); }, 60.0); };
    m_Manager->UpdatePreloading();
    ASSERT_TRUE(inHand.m_PerformStarted.Wait());
    m_Manager->Stop();

    EXPECT_FALSE(m_Manager->IsThreadRunning());
    EXPECT_TRUE(inHand.IsDone());
    EXPECT_EQ(100, inHandCounter) << "completed: the cleanup ran (the null target is not resumed)";
    EXPECT_FALSE(queued.IsDone());
    EXPECT_FALSE(later.IsDone());
    EXPECT_FALSE(queued.m_PerformStarted.IsOpen());
    EXPECT_EQ(100, queuedCounter) << "discarded: cleaned up, never resumed";
    EXPECT_FALSE(queued.HasCoroutineCallback());
    EXPECT_FALSE(m_Manager->IsLoadingAnything());
    // Both paths must give back the manager's reference, for the completed operation and for the
    // discarded ones. The one left belongs to the test.
    for (FakeOperation* operation : m_Operations)
        EXPECT_EQ(1, operation->GetReferenceCount());
    EXPECT_EQ((std::vector<std::string>{"perform in hand", "complete in hand"}), m_Journal.Take());

    // A fresh thread starts with the next work.
    FakeOperation& again = Queue("again");
    ASSERT_TRUE(m_Manager->WaitForAllAsyncOperationsToComplete());
    EXPECT_TRUE(again.IsDone());
}

TEST_F(PreloadManagerTest, AnOperationReleasedByItsScriptLivesUntilTheQueueLetsGo)
{
    bool destroyed = false;
    // Made without the fixture's helper, which would keep a reference until TearDown and release
    // it a second time.
    FakeOperation* operation = TOLVA_NEW(FakeOperation, kMemDefault)("dropped", m_Journal, &destroyed);
    operation->m_HoldPerform = true;
    m_Manager->AddToQueue(operation);
    // The manager now holds the last reference. The pointer stays usable because completion needs
    // a main-thread step and the gate still holds Perform.
    operation->Release();
    EXPECT_FALSE(destroyed);
    m_Manager->UpdatePreloading();
    ASSERT_TRUE(operation->m_PerformStarted.Wait());
    operation->m_PerformGate.Open();
    // This wait completes the operation and so frees it. After it the test reads just the flag and
    // the journal, never the pointer.
    ASSERT_TRUE(m_Manager->WaitForAllAsyncOperationsToComplete());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ((std::vector<std::string>{"perform dropped", "complete dropped"}), m_Journal.Take());
}

// A background-loading priority and the milliseconds a step should get for it.
struct SliceCase
{
    ThreadPriority priority;
    int slice;
};

class PreloadSliceTest : public PreloadManagerTest, public testing::WithParamInterface<SliceCase>
{
};

// Each integration takes 4 ms of the hand-driven clock: the operations get the slice, then what
// is left of it, and the step ends once nothing is left.
TEST_P(PreloadSliceTest, EachOperationGetsWhatIsLeftOfThePrioritysSlice)
{
    m_Manager->SetThreadPriority(GetParam().priority);
    // Fourteen are enough for the longest slice: 50 ms at 4 ms each serves 13 operations (50, 46,
    // down to 2), so at least one is left without a slice.
    for (int i = 0; i < 14; ++i)
        Queue("op" + std::to_string(i));
    PerformAllThenTimeIntegrations(4);

    m_Manager->UpdatePreloading();
    std::vector<int> given;
    for (FakeOperation* operation : m_Operations)
        if (!operation->m_SlicesGiven.empty())
            given.push_back(operation->m_SlicesGiven[0]);
    std::vector<int> expected;
    // A slice of 10 gives 10, 6, 2. The last operation gets 2 ms though it takes 4, so a step may
    // overrun; a slice of 2 still serves one operation.
    for (int left = GetParam().slice; left > 0; left -= 4)
        expected.push_back(left);
    EXPECT_EQ(expected, given);
    EXPECT_EQ(GetParam().slice, PreloadManager::GetTimeSliceMilliseconds(GetParam().priority));
}

// Priority 3 has no entry of its own in the slice table and must fall back to 4 ms.
INSTANTIATE_TEST_SUITE_P(Priorities, PreloadSliceTest,
                         testing::Values(SliceCase{kLowPriority, 2}, SliceCase{kBelowNormalPriority, 4},
                                         SliceCase{kNormalPriority, 10}, SliceCase{ThreadPriority(3), 4},
                                         SliceCase{kHighPriority, 50}));

TEST_F(PreloadManagerTest, AStepEndsWhenTheFirstIntegrationUsesTheWholeSlice)
{
    FakeOperation& first = Queue("first");
    FakeOperation& second = Queue("second");
    // The default priority gives a 4 ms slice, which the first integration uses up exactly,
    // leaving 0 for the second.
    PerformAllThenTimeIntegrations(4);
    second.m_OnIntegrate = nullptr;
    m_Manager->UpdatePreloading();
    EXPECT_TRUE(first.IsDone());
    EXPECT_FALSE(second.IsDone()) << "left for the next frame";
    EXPECT_TRUE(second.m_SlicesGiven.empty());
    m_Manager->UpdatePreloading();
    EXPECT_TRUE(second.IsDone());
}

class PreloadDeadlockGuardTest : public PersistenceTests::PersistenceTest
{
protected:
    // Named apart from the inherited m_Manager, which in this fixture is the persistent manager.
    std::unique_ptr<PreloadManager> m_Preload;
    Journal m_Journal;

    void SetUp() override
    {
        PersistenceTest::SetUp();
        m_Preload.reset(new PreloadManager());
    }
    void TearDown() override
    {
        // The preload thread goes first, since an operation on it may still be using the
        // persistent manager that the base fixture tears down.
        m_Preload.reset();
        PersistenceTest::TearDown();
    }
};

// An Awake run by an on-demand read holds the persistent manager's lock; a wait for the preload
// thread, which needs that lock, would never end, so it is refused.
TEST_F(PreloadDeadlockGuardTest, AWaitFromAnAwakeThatHoldsThePersistentLockIsRefused)
{
    WriteAssets("level0", {{1, 10}});
    const int id = IDOf("level0", 1);
    FakeOperation* loader = TOLVA_NEW(FakeOperation, kMemDefault)("needs the lock", m_Journal);
    loader->m_WhilePerforming = [] {
        GetPersistentManager().Lock();
        GetPersistentManager().Unlock();
    };
    m_Preload->AddToQueue(loader);
    // Stays -1 if the Awake callback never runs, which keeps that case apart from a refused wait
    // (0) and a completed one (1).
    int waitResult = -1;
    PersistenceTests::PersistAsset::s_OnAwake = [&](PersistenceTests::PersistAsset&) {
        waitResult = m_Preload->WaitForAllAsyncOperationsToComplete() ? 1 : 0;
    };
    // Taken before the step that starts the thread, so the loader can't get through its own Lock
    // call until the matching Unlock.
    m_Manager->Lock();
    m_Preload->UpdatePreloadingSingleStep(kPreloadStepNormal, 10);
    // The read runs the Awake callback on this thread, with the lock held.
    ASSERT_NE(nullptr, m_Manager->ReadObject(id));
    m_Manager->Unlock();
    EXPECT_EQ(0, waitResult);
    EXPECT_EQ(1u, ErrorsContaining("Waiting for asynchronous loads is not possible"));
    // The loader may perform once the lock is free, but it can't be done yet: no main-thread step
    // has run since.
    EXPECT_FALSE(loader->IsDone());

    // The callback is static and refers to locals of this test, so it must not outlive them.
    PersistenceTests::PersistAsset::s_OnAwake = nullptr;
    EXPECT_TRUE(m_Preload->WaitForAllAsyncOperationsToComplete()) << "outside the read the wait goes ahead";
    EXPECT_TRUE(loader->IsDone());
    loader->Release();
}
}
