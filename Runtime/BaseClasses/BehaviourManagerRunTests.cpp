#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

// A run of direct calls is made in one go by its invoker; the pass takes over at the first entry
// the run did not call, so the order, the holes and the fall-back to the callback are those of
// entry-by-entry direct calls.
namespace SceneTests
{
namespace
{
using Tolva::GameObject;

// The route of a direct call holds while its target's text does not start with '!'.
bool Holds(const BehaviourDirectCall& call)
{
    return static_cast<const char*>(call.target)[0] != '!';
}

void Direct(const BehaviourDirectCall& call, Tolva::Behaviour& behaviour)
{
    TestBehaviour& test = static_cast<TestBehaviour&>(behaviour);
    Log().push_back(std::string("direct ") + static_cast<const char*>(call.target) + " on " + test.label);
    if (test.onUpdate)
        test.onUpdate(test);
}

bool InvokeOne(const BehaviourDirectCall& call, Tolva::Behaviour& behaviour)
{
    if (!Holds(call))
        return false;
    Direct(call, behaviour);
    return true;
}

size_t InvokeRun(BehaviourSlots& slots, size_t index)
{
    Log().push_back("run from " + std::to_string(index));
    for (; index < slots.entries.size(); ++index)
    {
        const BehaviourSlots::Entry& entry = slots.entries[index];
        if (entry.node == nullptr)
            continue;
        if (entry.direct.run != &InvokeRun || !Holds(entry.direct))
            break;
        const BehaviourDirectCall call = entry.direct;
        Direct(call, *entry.behaviour);
    }
    return index;
}

class BehaviourRunTest : public SceneTest
{
protected:
    TestBehaviour& Listed(const char* label, const char* target, bool run)
    {
        if (m_Object == nullptr)
        {
            m_Object = &MakeGameObject("runs", false);
            Add<Transform>(*m_Object);
            m_Object->Activate();
        }
        TestBehaviour& behaviour = Make<TestBehaviour>();
        behaviour.label = label;
        m_Object->AddComponentInternal(&behaviour);
        GetBehaviourManager().Update(); // joins the main list
        if (target != nullptr)
        {
            BehaviourDirectCall direct;
            direct.invoke = &InvokeOne;
            direct.run = run ? &InvokeRun : nullptr;
            direct.target = const_cast<char*>(target);
            behaviour.node.SetDirectCall(direct);
        }
        return behaviour;
    }
    std::vector<std::string> Pass()
    {
        Log().clear();
        GetBehaviourManager().Update();
        return Log();
    }
    void TearDown() override
    {
        for (Object* object : made)
        {
            if (object->IsDerivedFrom(TestBehaviour::GetClassIDStatic()))
                static_cast<TestBehaviour*>(object)->node.RemoveFromList();
        }
        SceneTest::TearDown();
    }

private:
    GameObject* m_Object = nullptr;
};
}

TEST_F(BehaviourRunTest, ARunCallsItsEntriesInOrderAndStopsAtAnotherKind)
{
    Listed("a", "1", true);
    Listed("b", "2", true);
    Listed("c", "3", false); // a direct call without a run
    Listed("d", nullptr, false);
    Listed("e", "5", true);
    EXPECT_EQ((std::vector<std::string>{"run from 0", "direct 1 on a", "direct 2 on b", "direct 3 on c", "update d", "run from 4",
                                        "direct 5 on e"}),
              Pass());
}

TEST_F(BehaviourRunTest, AnEntryWhoseRouteFailsGetsItsCallbackAndTheRunGoesOnAfterIt)
{
    Listed("a", "1", true);
    Listed("b", "!2", true);
    Listed("c", "3", true);
    // The pass asks the run again at b, which it declines at once, then b's invoker, which
    // declines too: b's own callback runs, and a new run starts at c.
    EXPECT_EQ((std::vector<std::string>{"run from 0", "direct 1 on a", "run from 1", "update b", "run from 2", "direct 3 on c"}),
              Pass());
}

TEST_F(BehaviourRunTest, AnEntryRemovedDuringTheRunIsNotCalledAndOneAddedWaitsForTheNextPass)
{
    TestBehaviour& a = Listed("a", "1", true);
    TestBehaviour& b = Listed("b", "2", true);
    Listed("c", "3", true);
    a.user = &b;
    a.onUpdate = [](TestBehaviour& self) {
        static_cast<TestBehaviour*>(self.user)->node.RemoveFromList();
        GetBehaviourManager().AddBehaviour(self.node, 0); // back to the pending list
    };
    EXPECT_EQ((std::vector<std::string>{"run from 0", "direct 1 on a", "direct 3 on c"}), Pass());
    a.onUpdate = nullptr;
    // a joined again at the end, without its direct call.
    EXPECT_EQ((std::vector<std::string>{"run from 0", "direct 3 on c", "update a"}), Pass());
}
}
