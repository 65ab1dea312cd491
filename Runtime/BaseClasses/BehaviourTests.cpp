#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace SceneTests
{
namespace
{
using Tolva::GameObject;

class BehaviourTest : public SceneTest
{
protected:
    GameObject& ActiveObject(const char* name)
    {
        GameObject& go = MakeGameObject(name, false);
        Add<Transform>(go);
        go.Activate();
        return go;
    }
    TestBehaviour& Behaviour(GameObject& go, const char* label, int order = 0)
    {
        TestBehaviour& behaviour = Make<TestBehaviour>();
        behaviour.label = label;
        behaviour.order = order;
        go.AddComponentInternal(&behaviour);
        return behaviour;
    }
    void TearDown() override
    {
        // Nothing of one test stays in the managers for the next.
        for (Object* object : made)
        {
            if (object->IsDerivedFrom(TestBehaviour::GetClassIDStatic()))
                static_cast<TestBehaviour*>(object)->node.RemoveFromList();
        }
        SceneTest::TearDown();
    }
};

TEST_F(BehaviourTest, EnablingFollowsTheFlagAndTheGameObjectsState)
{
    GameObject& go = ActiveObject("on");
    TestBehaviour& b = Behaviour(go, "b");
    EXPECT_TRUE(b.IsAddedToManager());
    b.SetEnabled(true);
    EXPECT_EQ(std::vector<std::string>{"add b"}, Log());
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_EQ((std::vector<std::string>{"add b", "remove b", "add b"}), Log());

    Log().clear();
    go.SetSelfActive(false);
    EXPECT_EQ(std::vector<std::string>{"remove b"}, Log());
    EXPECT_TRUE(b.GetEnabled());
    go.SetSelfActive(true);
    EXPECT_EQ((std::vector<std::string>{"remove b", "add b"}), Log());
}

TEST_F(BehaviourTest, AnInactiveOrMissingGameObjectKeepsTheBehaviourOut)
{
    GameObject& off = MakeGameObject("off", false);
    Add<Transform>(off);
    TestBehaviour& b = Behaviour(off, "b");
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_TRUE(b.GetEnabled());
    EXPECT_FALSE(b.IsAddedToManager());
    off.Activate();
    EXPECT_EQ(std::vector<std::string>{"add b"}, Log());

    TestBehaviour& loose = Make<TestBehaviour>();
    loose.AwakeFromLoad(kDefaultAwakeFromLoad);
    loose.SetEnabled(false);
    loose.SetEnabled(true);
    EXPECT_FALSE(loose.IsAddedToManager());
}

TEST_F(BehaviourTest, APassRunsKeysInOrderAndEachKeyInJoiningOrder)
{
    GameObject& go = ActiveObject("pass");
    Behaviour(go, "five", 5);
    Behaviour(go, "zero-a", 0);
    Behaviour(go, "minus", -1);
    Behaviour(go, "zero-b", 0);
    Log().clear();
    GetBehaviourManager().Update();
    GetBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string>{"update minus", "update zero-a", "update zero-b", "update five", "update minus",
                                        "update zero-a", "update zero-b", "update five"}),
              Log());
    Log().clear();
    GetUpdateManager().Update();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    EXPECT_TRUE(Log().empty());
}

TEST_F(BehaviourTest, ChangesDuringAPassTakeEffectSafely)
{
    GameObject& go = ActiveObject("safe");
    TestBehaviour& first = Behaviour(go, "first", 0);
    TestBehaviour& victim = Behaviour(go, "victim", 0);
    TestBehaviour& self = Behaviour(go, "self", 0);
    Behaviour(go, "last", 0);
    TestBehaviour& late = Make<TestBehaviour>();
    late.label = "late";
    late.order = -5;
    first.user = &victim;
    first.onUpdate = [](TestBehaviour& b) { static_cast<TestBehaviour*>(b.user)->SetEnabled(false); };
    self.user = &late;
    self.onUpdate = [](TestBehaviour& b) {
        b.SetEnabled(false);
        b.SetEnabled(true);
        TestBehaviour& added = *static_cast<TestBehaviour*>(b.user);
        if (added.GetGameObjectPtr() == nullptr)
            b.GetGameObject().AddComponentInternal(&added);
    };
    Log().clear();
    GetBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string>{"update first", "remove victim", "update self", "remove self", "add self", "add late", "update last"}),
              Log());
    first.onUpdate = nullptr;
    self.onUpdate = nullptr;
    Log().clear();
    GetBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string>{"update late", "update first", "update last", "update self"}), Log());
}

// One change made by the first Update of a pass to the behaviours a, b, c and d (joined in that
// order), with what that pass and the next one log.
struct PassChange
{
    const char* name;
    size_t actor;
    void (*change)(TestBehaviour* const (&members)[4]);
    std::vector<std::string> firstPass;
    std::vector<std::string> secondPass;
};

// The members of the case running.
TestBehaviour* const (*gMembers)[4] = nullptr;

const PassChange kPassChanges[] = {
    {"the next node leaves", 0, [](TestBehaviour* const (&m)[4]) { m[1]->SetEnabled(false); },
     {"update a", "remove b", "update c", "update d"}, {"update a", "update c", "update d"}},
    {"the next two nodes leave", 0, [](TestBehaviour* const (&m)[4]) { m[1]->SetEnabled(false); m[2]->SetEnabled(false); },
     {"update a", "remove b", "remove c", "update d"}, {"update a", "update d"}},
    {"the last node leaves", 0, [](TestBehaviour* const (&m)[4]) { m[3]->SetEnabled(false); },
     {"update a", "remove d", "update b", "update c"}, {"update a", "update b", "update c"}},
    {"the next node leaves and joins again", 0, [](TestBehaviour* const (&m)[4]) { m[1]->SetEnabled(false); m[1]->SetEnabled(true); },
     {"update a", "remove b", "add b", "update c", "update d"}, {"update a", "update c", "update d", "update b"}},
    {"a node called earlier leaves and joins again", 2, [](TestBehaviour* const (&m)[4]) { m[0]->SetEnabled(false); m[0]->SetEnabled(true); },
     {"update a", "update b", "update c", "remove a", "add a", "update d"}, {"update b", "update c", "update d", "update a"}},
    {"the running node and the next leave", 1, [](TestBehaviour* const (&m)[4]) { m[1]->SetEnabled(false); m[2]->SetEnabled(false); },
     {"update a", "update b", "remove b", "remove c", "update d"}, {"update a", "update d"}},
    {"the next node moves to another manager", 0, [](TestBehaviour* const (&m)[4]) { GetLateBehaviourManager().AddBehaviour(m[1]->node, 0); },
     {"update a", "update c", "update d"}, {"update a", "update c", "update d"}},
};

TEST_F(BehaviourTest, APassGoesOnPastNodesThatLeaveOrJoinDuringIt)
{
    for (const PassChange& change : kPassChanges)
    {
        SCOPED_TRACE(change.name);
        GameObject& go = ActiveObject(change.name);
        TestBehaviour* members[4] = {&Behaviour(go, "a"), &Behaviour(go, "b"), &Behaviour(go, "c"), &Behaviour(go, "d")};
        gMembers = &members;
        members[change.actor]->user = const_cast<PassChange*>(&change);
        members[change.actor]->onUpdate = [](TestBehaviour& actor) {
            const PassChange& made = *static_cast<const PassChange*>(actor.user);
            made.change(*gMembers);
            actor.onUpdate = nullptr;
        };
        Log().clear();
        GetBehaviourManager().Update();
        EXPECT_EQ(change.firstPass, Log());
        Log().clear();
        GetBehaviourManager().Update();
        EXPECT_EQ(change.secondPass, Log());
        for (TestBehaviour* member : members)
            member->node.RemoveFromList();
    }
}

TEST_F(BehaviourTest, ADestroyedManagerUnlinksTheNodesStillListed)
{
    BehaviourManager* manager = TOLVA_NEW(BehaviourManager, kMemDefault)();
    TestBehaviour& b = Make<TestBehaviour>();
    manager->AddBehaviour(b.node, 3);
    EXPECT_TRUE(b.node.IsInList());
    TOLVA_DELETE(manager, kMemDefault);
    EXPECT_FALSE(b.node.IsInList());
    b.node.RemoveFromList();    // no dangling links to follow
}

TEST_F(BehaviourTest, StoredFormIsTheEnabledByteAligned)
{
    GameObject& go = ActiveObject("stored");
    TestBehaviour& b = Behaviour(go, "b");
    b.SetEnabled(false);
    TypeTree tree;
    BuildTypeTreeForObject<Object>(b, tree, kNoTransferInstructionFlags, sizeof(TestBehaviour));
    TypeTreeIterator field = tree.Root().Children().Next();
    EXPECT_STREQ("m_Enabled", field.Name());
    EXPECT_STREQ("UInt8", field.Type());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes<Object>(b, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(16u, bytes.size());
    EXPECT_EQ(0, bytes[12]);
}
}
}
