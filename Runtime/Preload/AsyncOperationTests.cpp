/*
 * Checks the reference count, the coroutine continuation and the default setters of an operation
 * through a minimal concrete kind. The fixture owns one operation, whose destructor sets a flag in
 * the fixture, so a test can see the deletion without touching freed memory. Continuation records
 * its callbacks as strings in call order, which lets one comparison cover both how often and in
 * which order they ran.
 */
#include "Runtime/Preload/AsyncOperation.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"

#include <thread>

namespace
{
using PersistenceTests::kAssetClassID;

class CountedOperation : public AsyncOperation
{
public:
    explicit CountedOperation(bool& destroyed) : m_Destroyed(destroyed) {}
    ~CountedOperation() override { m_Destroyed = true; }
    bool IsDone() override { return false; }
    float GetProgress() override { return 0.5f; }

private:
    bool& m_Destroyed;
};

// What the continuation saw: the resumed target's instance ID and the order of the two calls.
struct Continuation
{
    std::vector<std::string> calls;
    // Reads the target's instance ID, so it can only be called with a live object.
    static void Resume(Object* target, void* data)
    {
        static_cast<Continuation*>(data)->calls.push_back("resume " + std::to_string(target->GetInstanceID()));
    }
    static void Cleanup(void* data)
    {
        static_cast<Continuation*>(data)->calls.push_back("cleanup");
    }
};

class AsyncOperationTest : public LogCapture
{
protected:
    bool m_Destroyed = false;
    CountedOperation* m_Operation = nullptr;

    void SetUp() override
    {
        LogCapture::SetUp();
        m_Operation = TOLVA_NEW(CountedOperation, kMemDefault)(m_Destroyed);
    }
    void TearDown() override
    {
        // A test that already dropped the last reference has set the flag; releasing again would
        // use a deleted object.
        if (!m_Destroyed)
            m_Operation->Release();
        LogCapture::TearDown();
    }
    static Object* MakeTarget()
    {
        return Object::Produce(kAssetClassID, 0, kMemBaseObject, kObjectCreateDefault);
    }
};

TEST_F(AsyncOperationTest, TheLastReleaseFromAnyThreadDestroysTheOperation)
{
    EXPECT_EQ(1, m_Operation->GetReferenceCount());
    // The count goes from 1 to 1001, and two threads then drop 500 each, which leaves the creation
    // reference. A lost update would show as a count other than 1 or as an early deletion.
    for (int i = 0; i < 1000; ++i)
        m_Operation->Retain();
    std::thread other([this] {
        for (int i = 0; i < 500; ++i)
            m_Operation->Release();
    });
    for (int i = 0; i < 500; ++i)
        m_Operation->Release();
    // Joined before the checks, so that all 1000 drops are done when the count is read.
    other.join();
    EXPECT_FALSE(m_Destroyed);
    EXPECT_EQ(1, m_Operation->GetReferenceCount());
    m_Operation->Release();
    EXPECT_TRUE(m_Destroyed);
}

TEST_F(AsyncOperationTest, TheContinuationResumesItsTargetOnceThenCleansUp)
{
    Object* target = MakeTarget();
    Continuation continuation;
    m_Operation->SetCoroutineCallback(Continuation::Resume, target, &continuation, Continuation::Cleanup);
    EXPECT_TRUE(m_Operation->HasCoroutineCallback());
    m_Operation->InvokeCoroutine();
    // The second call must add nothing, as the first used the continuation up.
    m_Operation->InvokeCoroutine();
    EXPECT_EQ((std::vector<std::string>{"resume " + std::to_string(target->GetInstanceID()), "cleanup"}), continuation.calls);
    EXPECT_FALSE(m_Operation->HasCoroutineCallback());
    DestroySingleObject(target);
}

TEST_F(AsyncOperationTest, ADestroyedTargetIsNotResumedButStillCleanedUp)
{
    Object* target = MakeTarget();
    Continuation continuation;
    m_Operation->SetCoroutineCallback(Continuation::Resume, target, &continuation, Continuation::Cleanup);
    // Destroyed while the continuation is still set, so invoking it may run the cleanup but not
    // the resume.
    DestroySingleObject(target);
    m_Operation->InvokeCoroutine();
    EXPECT_EQ((std::vector<std::string>{"cleanup"}), continuation.calls);
}

TEST_F(AsyncOperationTest, DiscardingCleansUpWithoutResumingAndClearingLeavesNothing)
{
    Object* target = MakeTarget();
    Continuation continuation;
    m_Operation->SetCoroutineCallback(Continuation::Resume, target, &continuation, Continuation::Cleanup);
    m_Operation->CleanupCoroutine();
    m_Operation->InvokeCoroutine();
    EXPECT_EQ((std::vector<std::string>{"cleanup"}), continuation.calls);

    m_Operation->SetCoroutineCallback(Continuation::Resume, target, &continuation, Continuation::Cleanup);
    // Setting nulls drops the continuation without calling its cleanup, so the list keeps the
    // single "cleanup" from the discard above.
    m_Operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    m_Operation->InvokeCoroutine();
    m_Operation->CleanupCoroutine();
    EXPECT_EQ(1u, continuation.calls.size());
    DestroySingleObject(target);
}

TEST_F(AsyncOperationTest, AKindWithoutPriorityOrActivationIgnoresTheirSetters)
{
    // The values differ from the defaults of 0 and true, so a setter that stored them would be
    // noticed.
    m_Operation->SetPriority(7);
    m_Operation->SetAllowSceneActivation(false);
    EXPECT_EQ(0, m_Operation->GetPriority());
    EXPECT_TRUE(m_Operation->GetAllowSceneActivation());
}
}
