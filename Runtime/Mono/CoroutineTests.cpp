// Coroutines over the running runtime: when each yield instruction resumes its coroutine across
// frames, how coroutines end and stop, and the release of their records from the finaliser.

#include "Runtime/Mono/Coroutine.h"

#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"
#include "Runtime/Scripting/AwaitableOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <atomic>
#include <map>
#include <cstring>
#include <thread>

namespace
{
using Tolva::GameObject;
typedef std::vector<std::string> Logs;

// An operation that completes when the test says so. The test, the managed handle and a waiting
// coroutine each hold a reference; the last release deletes it.
class TestOperation : public AwaitableOperation
{
public:
    bool IsDone() override                              { return done; }
    void Retain() override                              { references.fetch_add(1); }
    void Release() override
    {
        if (references.fetch_sub(1) == 1)
            delete this;
    }

    bool             done = false;
    std::atomic<int> references{1};
};

class CoroutineTest : public MonoBehaviourSuite
{
protected:
    // The handles give their references back here: their finalisers then find nothing to release
    // (the engine's release call is not registered in this executable).
    ~CoroutineTest() override
    {
        for (const KeptHandle& kept : m_KeptHandles)
        {
            SetOperationOf(scripting_gchandle_get_target(kept.handle), nullptr);
            if (kept.operation != nullptr)
                kept.operation->Release();
            scripting_gchandle_free(kept.handle);
        }
    }

    static void SetOperationOf(ScriptingObjectPtr handle, AwaitableOperation* native)
    {
        ScriptingFieldPtr pointer = scripting_class_get_field_from_name(GetCoreScriptingClasses().asyncOperation, "m_Ptr");
        std::memcpy(reinterpret_cast<char*>(handle) + scripting_field_get_offset(pointer), &native, sizeof(native));
    }

    // The managed AsyncOperation handle of the operation (null for none), which holds a reference;
    // kept from the collector until the test ends.
    ScriptingObjectPtr ManagedOperation(TestOperation* operation)
    {
        ScriptingClassPtr klass = GetCoreScriptingClasses().asyncOperation;
        EXPECT_NE(nullptr, klass);
        ScriptingObjectPtr handle = scripting_object_new(klass);
        if (operation != nullptr)
            operation->Retain();
        SetOperationOf(handle, operation);
        m_KeptHandles.push_back({scripting_gchandle_new(handle), operation});
        return handle;
    }

    struct KeptHandle
    {
        ScriptingGCHandle handle;
        TestOperation* operation;
    };
    std::vector<KeptHandle> m_KeptHandles;

    MonoBehaviour& YieldBehaviour(bool active = true)
    {
        GameObject& gameObject = NewGameObject("yields", active);
        MonoBehaviour* behaviour = AddScript(gameObject, "YieldScript");
        EXPECT_NE(nullptr, behaviour);
        TakeLog();
        return *behaviour;
    }
};
}

TEST_F(CoroutineTest, EachYieldInstructionResumesInItsPass)
{
    // U and L are the script's Update and LateUpdate; one entry per frame after the start's.
    struct Case
    {
        const char* coroutine;
        const char* onStart;
        Logs frames;
    };
    const Case cases[] = {
        {"Nulls", "n0", {"U n1 L", "U n2 L", "U L"}},
        {"Seconds", "s0", {"U L", "U L", "U s1 L", "U L"}},
        {"EndOfFrame", "e0", {"U L e1", "U L"}},
        {"FixedStep", "f0", {"f1 U L", "U L"}},
        {"Nested", "o0 i0", {"U i1 o1 L", "U L"}},
        {"WaitForStarted", "w0 i0", {"U i1 w1 L", "U L"}},
        {"WaitForFinished", "i0", {"U i1 L", "U d0 d1 L", "U L"}},
        {"Throwing", "t0", {"U L", "U L"}},
    };
    for (const Case& c : cases)
    {
        MonoBehaviour& behaviour = YieldBehaviour();
        behaviour.StartCoroutineByName(c.coroutine, nullptr);
        EXPECT_EQ(c.onStart, TakeLog()) << c.coroutine;
        EXPECT_EQ(c.frames, Frames(static_cast<int>(c.frames.size()))) << c.coroutine;
        EXPECT_TRUE(behaviour.GetActiveCoroutines().empty()) << c.coroutine;
        DestroyAttachedComponent(behaviour);
    }
    const std::vector<Callback> exceptions = Logged(LogType_Exception);
    ASSERT_EQ(1u, exceptions.size());
    EXPECT_NE(std::string::npos, std::string(exceptions[0].message.c_str()).find("step failed"));
}

TEST_F(CoroutineTest, ACoroutineThatEndsInItsFirstStepIsFreedAndTheManagedStartAnswersNull)
{
    MonoBehaviour& behaviour = YieldBehaviour();
    ScriptingInvocation invocation(TestMethod("YieldScript", "StartEmptyManaged"));
    invocation.object = behaviour.GetInstance();
    invocation.Invoke();
    EXPECT_EQ("empty null", TakeLog());
    EXPECT_TRUE(behaviour.GetActiveCoroutines().empty());
}

TEST_F(CoroutineTest, ASecondWaiterOnOneCoroutineIsRefusedAndStops)
{
    MonoBehaviour& behaviour = YieldBehaviour();
    behaviour.StartCoroutineByName("FirstWaiter", nullptr);
    behaviour.StartCoroutineByName("SecondWaiter", nullptr);
    EXPECT_EQ("i0", TakeLog());
    bool refused = false;
    for (const Callback& entry : s_Callbacks)
        refused |= std::string(entry.message.c_str()).find("Another coroutine is already waiting for this coroutine!") == 0;
    EXPECT_TRUE(refused);
    EXPECT_EQ((Logs{"U i1 a1 L", "U L"}), Frames(2)) << ::testing::PrintToString(ErrorMessages());
}

TEST_F(CoroutineTest, StoppingByNameEndsThePendingCoroutineAndStoppingAWaiterLeavesTheAwaitedOne)
{
    MonoBehaviour& behaviour = YieldBehaviour();
    behaviour.StartCoroutineByName("Nulls", nullptr);
    behaviour.StopCoroutineByName("Nulls");
    EXPECT_EQ("n0", TakeLog());
    EXPECT_EQ((Logs{"U L"}), Frames(1));
    EXPECT_TRUE(behaviour.GetActiveCoroutines().empty());

    behaviour.StartCoroutineByName("WaitForStarted", nullptr);
    EXPECT_EQ(2u, behaviour.GetActiveCoroutines().size());
    behaviour.StopCoroutineByName("WaitForStarted");
    EXPECT_EQ("w0 i0", TakeLog());
    EXPECT_EQ((Logs{"U i1 L", "U L"}), Frames(2));
    EXPECT_TRUE(behaviour.GetActiveCoroutines().empty());
}

// Four coroutines of one behaviour, each waiting for another pass (the next frame, 0.05 seconds,
// the end of the frame, the next fixed step), stopped one by one by their records ("-X") or their
// enumerators ("~X") in several orders, once after a frame ("frame"), one twice, one started again
// after its stop ("+X"): a stopped one never resumes, the others resume in their passes as they do
// alone.
TEST_F(CoroutineTest, StoppingCoroutinesByTheirRecordsOrEnumeratorsLeavesTheOthersRunning)
{
    struct Case
    {
        std::vector<std::string> steps;
        const char* logged;
        Logs frames;
    };
    const Case cases[] = {
        {{"-Nulls"}, "n0 s0 e0 f0", {"f1 U L e1", "U L", "U s1 L", "U L"}},
        {{"-Seconds"}, "n0 s0 e0 f0", {"f1 U n1 L e1", "U n2 L", "U L", "U L"}},
        {{"-FixedStep"}, "n0 s0 e0 f0", {"U n1 L e1", "U n2 L", "U s1 L", "U L"}},
        {{"-EndOfFrame", "-EndOfFrame"}, "n0 s0 e0 f0", {"f1 U n1 L", "U n2 L", "U s1 L", "U L"}},
        {{"-Nulls", "+Nulls"}, "n0 s0 e0 f0 n0", {"f1 U n1 L e1", "U n2 L", "U s1 L", "U L"}},
        {{"frame", "-Nulls"}, "n0 s0 e0 f0", {"f1 U n1 L e1", "U L", "U s1 L", "U L"}},
        {{"-FixedStep", "-Nulls", "-EndOfFrame", "-Seconds"}, "n0 s0 e0 f0", {"U L", "U L", "U L", "U L"}},
        {{"~Nulls"}, "n0 s0 e0 f0", {"f1 U L e1", "U L", "U s1 L", "U L"}},
        {{"~Seconds", "~Seconds"}, "n0 s0 e0 f0", {"f1 U n1 L e1", "U n2 L", "U L", "U L"}},
        {{"~FixedStep", "+FixedStep"}, "n0 s0 e0 f0 f0", {"f1 U n1 L e1", "U n2 L", "U s1 L", "U L"}},
        {{"frame", "~Nulls", "-Seconds"}, "n0 s0 e0 f0", {"f1 U n1 L e1", "U L", "U L", "U L"}},
        {{"~EndOfFrame", "-Nulls", "~FixedStep", "~Seconds"}, "n0 s0 e0 f0", {"U L", "U L", "U L", "U L"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.steps.front() + " ... " + c.steps.back());
        MonoBehaviour& behaviour = YieldBehaviour();
        std::map<std::string, Coroutine*> records;
        std::map<std::string, ScriptingObjectPtr> enumerators;
        std::vector<Coroutine*> started;
        auto start = [&](const std::string& name) {
            ASSERT_NE(nullptr, behaviour.StartCoroutineByNameManaged(name.c_str(), nullptr));
            records[name] = &behaviour.GetActiveCoroutines().back();
            enumerators[name] = records[name]->enumerator;
            started.push_back(records[name]);
        };
        for (const char* name : {"Nulls", "Seconds", "EndOfFrame", "FixedStep"})
            start(name);
        std::string logged = TakeLog();
        Logs frames;
        for (const std::string& step : c.steps)
        {
            if (step == "frame")
                frames.push_back(Frames(1).front());
            else if (step[0] == '-')
                behaviour.StopCoroutine(records[step.substr(1)]);
            else if (step[0] == '~')
                behaviour.StopCoroutineByEnumerator(enumerators[step.substr(1)]);
            else
            {
                start(step.substr(1));
                logged += " " + TakeLog();
            }
        }
        EXPECT_EQ(c.logged, logged);
        for (const std::string& frame : Frames(static_cast<int>(c.frames.size() - frames.size())))
            frames.push_back(frame);
        EXPECT_EQ(c.frames, frames);
        EXPECT_TRUE(behaviour.GetActiveCoroutines().empty());
        EXPECT_EQ(std::vector<std::string>(), ErrorMessages());
        for (Coroutine* record : started)
            Coroutine::ReleaseFromManaged(record);
        DestroyAttachedComponent(behaviour);
    }

    // A coroutine waiting for another has no continuation of its own: stopped by its enumerator,
    // it leaves and the awaited one runs on.
    MonoBehaviour& behaviour = YieldBehaviour();
    behaviour.StartCoroutineByName("WaitForStarted", nullptr);
    ASSERT_EQ(2u, behaviour.GetActiveCoroutines().size());
    behaviour.StopCoroutineByEnumerator(behaviour.GetActiveCoroutines().front().enumerator);
    EXPECT_EQ("w0 i0", TakeLog());
    EXPECT_EQ(1u, behaviour.GetActiveCoroutines().size());
    EXPECT_EQ((Logs{"U i1 L", "U L"}), Frames(2));
    EXPECT_TRUE(behaviour.GetActiveCoroutines().empty());
}

TEST_F(CoroutineTest, DeactivatingTheGameObjectStopsEveryCoroutine)
{
    MonoBehaviour& behaviour = YieldBehaviour();
    behaviour.StartCoroutineByName("Nulls", nullptr);
    behaviour.StartCoroutineByName("Seconds", nullptr);
    EXPECT_EQ("n0 s0", TakeLog());
    behaviour.GetGameObject().SetSelfActive(false);
    EXPECT_TRUE(behaviour.GetActiveCoroutines().empty());
    EXPECT_EQ((Logs{"", ""}), Frames(2));
    behaviour.GetGameObject().SetSelfActive(true);
    EXPECT_EQ((Logs{"U L", "U L", "U L"}), Frames(3));
}

TEST_F(CoroutineTest, AnInactiveGameObjectStartsNoCoroutine)
{
    MonoBehaviour& behaviour = YieldBehaviour(false);
    EXPECT_EQ(nullptr, behaviour.StartCoroutineByName("Nulls", nullptr));
    EXPECT_EQ("", TakeLog());
    const std::vector<Callback> errors = Logged(LogType_Error);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("Coroutine 'Nulls' couldn't be started because the the game object 'yields' is inactive!",
              std::string(errors[0].message.c_str()));
}

TEST_F(CoroutineTest, AManagedCoroutineKeepsItsRecordUntilItsReleaseRunsOnTheMainThread)
{
    MonoBehaviour& behaviour = YieldBehaviour();
    ScriptingObjectPtr managed = behaviour.StartCoroutineByNameManaged("Nulls", nullptr);
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ("n0", TakeLog());
    ASSERT_EQ(1u, behaviour.GetActiveCoroutines().size());
    Coroutine* record = &behaviour.GetActiveCoroutines().front();
    EXPECT_TRUE(record->referencedByManaged);

    // The finaliser's release from another thread only queues; the record still runs.
    std::thread finaliser([record] { Coroutine::ReleaseFromManaged(record); });
    finaliser.join();
    EXPECT_TRUE(record->referencedByManaged);
    EXPECT_EQ((Logs{"U n1 L"}), Frames(1));
    // On the main thread the pending record only loses its managed reference, then ends alone.
    GetBackgroundJobQueue().RunMainThreadCallbacks();
    EXPECT_FALSE(record->referencedByManaged);
    EXPECT_EQ((Logs{"U n2 L", "U L"}), Frames(2));
    EXPECT_TRUE(behaviour.GetActiveCoroutines().empty());
}

TEST_F(CoroutineTest, AYieldedOperationResumesItsCoroutineWhenItCompletes)
{
    struct Case
    {
        const char* name;
        bool        hasOperation;
        bool        done;
        Logs        framesBefore;           // frames before the operation completes
        const char* onCompletion;           // logged as the owner completes it
    };
    const Case cases[] = {
        {"pending", true, false, {"U L", "U L"}, "op1"},
        {"already done", true, true, {"U op1 L", "U L"}, ""},
        {"missing", false, false, {"U op1 L", "U L"}, ""},
    };
    for (const Case& c : cases)
    {
        MonoBehaviour& behaviour = YieldBehaviour();
        TestOperation* operation = c.hasOperation ? new TestOperation() : nullptr;
        if (operation != nullptr)
            operation->done = c.done;
        behaviour.StartCoroutineByName("WaitForOperation", ManagedOperation(operation));
        EXPECT_EQ("op0", TakeLog()) << c.name;
        EXPECT_EQ(c.framesBefore, Frames(int(c.framesBefore.size()))) << c.name;
        if (operation != nullptr)
        {
            operation->done = true;
            operation->InvokeCoroutine();
            EXPECT_EQ(c.onCompletion, TakeLog()) << c.name;
            // The coroutine ended and let the operation go: the test and the handle remain.
            EXPECT_FALSE(operation->HasCoroutineCallback()) << c.name;
            EXPECT_EQ(2, operation->references.load()) << c.name;
            operation->Release();
        }
        EXPECT_TRUE(behaviour.GetActiveCoroutines().empty()) << c.name;
        EXPECT_EQ((Logs{"U L"}), Frames(1)) << c.name;
        DestroyAttachedComponent(behaviour);
    }
    EXPECT_TRUE(ErrorMessages().empty()) << ::testing::PrintToString(ErrorMessages());
}

TEST_F(CoroutineTest, AnOperationIsAwaitedByOneCoroutineAndAStoppedWaiterIsNotResumed)
{
    MonoBehaviour& behaviour = YieldBehaviour();
    TestOperation* operation = new TestOperation();
    ScriptingObjectPtr handle = ManagedOperation(operation);
    behaviour.StartCoroutineByName("WaitForOperation", handle);
    behaviour.StartCoroutineByName("WaitForOperationAgain", handle);
    EXPECT_EQ("op0", TakeLog());
    const std::vector<std::string> errors = ErrorMessages();
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.",
              errors[0]);
    // The second resumes next frame; the first waits for the completion.
    EXPECT_EQ((Logs{"U again L", "U L"}), Frames(2));
    operation->done = true;
    operation->InvokeCoroutine();
    EXPECT_EQ("op1", TakeLog());

    // A waiter that is stopped lets the operation go and is not resumed by a later completion.
    operation->done = false;
    behaviour.StartCoroutineByName("WaitForOperation", handle);
    EXPECT_EQ("op0", TakeLog());
    EXPECT_TRUE(operation->HasCoroutineCallback());
    behaviour.StopCoroutineByName("WaitForOperation");
    EXPECT_FALSE(operation->HasCoroutineCallback());
    EXPECT_EQ(2, operation->references.load());
    operation->done = true;
    operation->InvokeCoroutine();
    EXPECT_EQ((Logs{"U L"}), Frames(1));
    EXPECT_TRUE(behaviour.GetActiveCoroutines().empty());
    EXPECT_EQ(1u, ErrorMessages().size());
    operation->Release();
}
