// Coroutines over the running runtime: when each yield instruction resumes its coroutine across
// frames, how coroutines end and stop, and the release of their records from the finaliser.

#include "Runtime/Mono/Coroutine.h"

#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"

#include <thread>

namespace
{
using Tolva::GameObject;
typedef std::vector<std::string> Logs;

class CoroutineTest : public MonoBehaviourSuite
{
protected:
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
