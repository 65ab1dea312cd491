/*
 * Drives test behaviours through flag changes, activation and manager passes, and compares the
 * exact sequence of lines they leave in the shared Log() with the expected one. Attaching a
 * behaviour to an active object puts it in a pending list, and the next pass moves it to the main
 * list and calls it. The log keeps growing until it is cleared, so the cases clear it just before
 * the part they measure. The managers are shared between the cases, which is why nodes are
 * unlinked at the end. The last two cases look at a manager's destruction and at the stored bytes
 * instead.
 */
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
    // The object is activated after its Transform is attached, so a behaviour added to the result
    // finds it active and joins its manager while being attached.
    GameObject& ActiveObject(const char* name)
    {
        GameObject& go = MakeGameObject(name, false);
        Add<Transform>(go);
        go.Activate();
        return go;
    }
    // Label and order are set before attaching: on an active object that step already joins the
    // manager and logs "add", so values set afterwards would come too late for it.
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
            // The cast on the next line is valid only for this class, and made can hold other
            // kinds of object.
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
    // The flag is already set, so SetEnabled returns at its first check and the log still holds
    // the single add from attaching.
    b.SetEnabled(true);
    EXPECT_EQ(std::vector<std::string>{"add b"}, Log());
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_EQ((std::vector<std::string>{"add b", "remove b", "add b"}), Log());

    Log().clear();
    // Deactivation takes the behaviour out but leaves its flag at 1; that is what lets the
    // reactivation below bring it back without another SetEnabled.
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
    // On an inactive object the toggling changes just the flag: the wanted state stays false,
    // equal to m_IsAddedToManager, so neither hook runs. The one "add b" expected below therefore
    // comes from Activate.
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_TRUE(b.GetEnabled());
    EXPECT_FALSE(b.IsAddedToManager());
    off.Activate();
    EXPECT_EQ(std::vector<std::string>{"add b"}, Log());

    // With no game object attached, neither loading nor toggling the flag may join a manager.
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
    // The first pass takes the behaviours over from the pending lists, the second finds them in
    // the main lists. Both must give -1 first, then the two of key 0 as they joined, then 5.
    GetBehaviourManager().Update();
    GetBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string>{"update minus", "update zero-a", "update zero-b", "update five", "update minus",
                                        "update zero-a", "update zero-b", "update five"}),
              Log());
    Log().clear();
    // The managers keep separate lists, so behaviours that joined one are not called by the passes
    // of the other three.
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
    // The victim's turn comes after this call, so its entry is already a hole when the pass
    // reaches it.
    first.onUpdate = [](TestBehaviour& b) { static_cast<TestBehaviour*>(b.user)->SetEnabled(false); };
    self.user = &late;
    self.onUpdate = [](TestBehaviour& b) {
        // Leaving and joining again turns the running entry into a hole and puts the node in the
        // pending list, so self is not called a second time in this pass.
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
    // Key -5 now comes first. Within key 0 self has moved behind last, because it joined again,
    // and victim is still disabled.
    EXPECT_EQ((std::vector<std::string>{"update late", "update first", "update last", "update self"}), Log());
}

// One change made by the first Update of a pass to the behaviours a, b, c and d (joined in that
// order), with what that pass and the next one log.
struct PassChange
{
    const char* name;
    // Index into the four members of the one whose Update makes the change.
    size_t actor;
    void (*change)(TestBehaviour* const (&members)[4]);
    std::vector<std::string> firstPass;
    std::vector<std::string> secondPass;
};

// The members of the case running.
TestBehaviour* const (*gMembers)[4] = nullptr;

// Take the case where b leaves and joins again: entry 1 becomes a hole and b goes to the pending
// list, so the first pass calls a, c, d. The second pass closes the hole and appends b, giving a,
// c, d, b. The last case hands the node straight to AddBehaviour, which unlinks it from its old
// array itself, so no "remove" or "add" is logged.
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
        // Names the table row in a failure message, since all rows share the same expectations
        // below.
        SCOPED_TRACE(change.name);
        GameObject& go = ActiveObject(change.name);
        TestBehaviour* members[4] = {&Behaviour(go, "a"), &Behaviour(go, "b"), &Behaviour(go, "c"), &Behaviour(go, "d")};
        gMembers = &members;
        members[change.actor]->user = const_cast<PassChange*>(&change);
        members[change.actor]->onUpdate = [](TestBehaviour& actor) {
            const PassChange& made = *static_cast<const PassChange*>(actor.user);
            made.change(*gMembers);
            // The change is made once, so the second pass shows just its consequences.
            actor.onUpdate = nullptr;
        };
        Log().clear();
        GetBehaviourManager().Update();
        EXPECT_EQ(change.firstPass, Log());
        Log().clear();
        GetBehaviourManager().Update();
        EXPECT_EQ(change.secondPass, Log());
        // All rows use key 0 of the same manager, and TearDown runs after the last row. Without
        // this loop the next row's passes would also call these four.
        for (TestBehaviour* member : members)
            member->node.RemoveFromList();
    }
}

// Twenty behaviours, more than a pass looks ahead: the first one's Update disables five of the
// others, one before it leaves and joins again; both passes keep everyone else in joining order.
TEST_F(BehaviourTest, ManyLeavingBehavioursLeaveTheOthersInJoiningOrder)
{
    GameObject& go = ActiveObject("many");
    std::vector<TestBehaviour*> members;
    // The count must exceed the 16 entries of the longer look-ahead. Once b0 has disabled the
    // five, the step at index 1 looks ahead to entries 17 and 9, both of them holes by then.
    for (int i = 0; i < 20; ++i)
        members.push_back(&Behaviour(go, ("b" + std::to_string(i)).c_str()));
    static std::vector<TestBehaviour*>* gMany;
    gMany = &members;
    members[0]->onUpdate = [](TestBehaviour& actor) {
        for (int leaving : {3, 9, 10, 17, 19})
            (*gMany)[size_t(leaving)]->SetEnabled(false);
        (*gMany)[9]->SetEnabled(true);
        actor.onUpdate = nullptr;
    };
    Log().clear();
    GetBehaviourManager().Update();
    const std::vector<std::string> firstPass = {
        "update b0", "remove b3", "remove b9", "remove b10", "remove b17", "remove b19", "add b9",
        "update b1", "update b2", "update b4", "update b5", "update b6", "update b7", "update b8",
        "update b11", "update b12", "update b13", "update b14", "update b15", "update b16", "update b18"};
    EXPECT_EQ(firstPass, Log());
    // b9 has been pending since the first pass, so b3 queues behind it. The next pass closes five
    // holes, leaving 15 entries, and appends these two: 17 calls, ending with b9 and b3.
    members[3]->SetEnabled(true);
    Log().clear();
    GetBehaviourManager().Update();
    const std::vector<std::string> secondPass = {
        "update b0", "update b1", "update b2", "update b4", "update b5", "update b6", "update b7", "update b8",
        "update b11", "update b12", "update b13", "update b14", "update b15", "update b16", "update b18",
        "update b9", "update b3"};
    EXPECT_EQ(secondPass, Log());
}

// A pass run from inside a pass of the same manager calls everyone; the outer one goes on after
// the behaviour that started it, past a behaviour the inner one's callbacks took out.
TEST_F(BehaviourTest, APassInsideAPassOfTheSameManagerLeavesTheOuterOneInStep)
{
    GameObject& go = ActiveObject("nested");
    TestBehaviour* members[4] = {&Behaviour(go, "a"), &Behaviour(go, "b"), &Behaviour(go, "c"), &Behaviour(go, "d")};
    gMembers = &members;
    members[1]->onUpdate = [](TestBehaviour& actor) {
        // Cleared before the inner pass starts; otherwise that pass would call b, which would
        // start another one, without end.
        actor.onUpdate = nullptr;
        (*gMembers)[3]->onUpdate = [](TestBehaviour& last) {
            last.onUpdate = nullptr;
            (*gMembers)[2]->SetEnabled(false);
        };
        // The outer pass stands at index 1 and is counted as running, so the inner one integrates
        // without closing holes. Its call of d empties entry 2, and the outer pass then skips that
        // hole and calls d at index 3 again.
        GetBehaviourManager().Update();
    };
    Log().clear();
    GetBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string>{"update a", "update b", "update a", "update b", "update c", "update d", "remove c",
                                        "update d"}),
              Log());
    Log().clear();
    GetBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string>{"update a", "update b", "update d"}), Log());
}

// A node that goes away while listed takes its entry with it: the pass never reaches its owner.
TEST_F(BehaviourTest, ANodeDestroyedWhileListedIsNotCalled)
{
    TestBehaviour& owner = Make<TestBehaviour>();
    owner.label = "gone";
    {
        // This node is separate from owner.node, so the end of the scope destroys the node while
        // its owner lives on. An entry left behind would show up as a logged update of "gone". The
        // destructor leaves a hole in the pending list, which is not carried over to the main one.
        BehaviourListNode node(&owner);
        GetBehaviourManager().AddBehaviour(node, 0);
        EXPECT_TRUE(node.IsInList());
    }
    Log().clear();
    GetBehaviourManager().Update();
    EXPECT_TRUE(Log().empty());
}

// A direct call left on a listed node is what the pass makes instead of the callback, until
// its invoker declines, the node is told to forget it, or the behaviour leaves and joins again.
TEST_F(BehaviourTest, ADirectCallStandsInForTheCallbackWhileItHolds)
{
    GameObject& go = ActiveObject("direct");
    TestBehaviour& a = Behaviour(go, "a");
    TestBehaviour& b = Behaviour(go, "b");
    Log().clear();
    // This pass must come before SetDirectCall: moving an entry from the pending to the main list
    // builds it anew with an empty direct call, so one set earlier would be lost.
    GetBehaviourManager().Update();
    // Invoke is a plain function pointer, so the lambda can't capture and reads a static instead.
    // The value outlives the test body, hence the explicit reset on the next line.
    static bool gDeclines;
    gDeclines = false;
    BehaviourDirectCall direct;
    direct.invoke = [](const BehaviourDirectCall& call, Tolva::Behaviour& behaviour) {
        if (gDeclines)
            return false;
        Log().push_back(std::string("direct ") + static_cast<const char*>(call.target) + " on " +
                        static_cast<TestBehaviour&>(behaviour).label);
        return true;
    };
    // The pass hands target through untouched; here it carries the text that the invoker logs.
    direct.target = const_cast<char*>("first");
    a.node.SetDirectCall(direct);
    Log().clear();
    GetBehaviourManager().Update();
    GetBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string>{"direct first on a", "update b", "direct first on a", "update b"}), Log());

    // Declining doesn't remove the direct call from the entry. The pass asks the invoker, gets
    // false and calls Update within the same step, so a keeps its place before b.
    gDeclines = true;
    Log().clear();
    GetBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string>{"update a", "update b"}), Log());
    // The invoker would accept again from here on, so the "update a" expected next can come only
    // from the entry having forgotten the call.
    gDeclines = false;

    a.node.ForgetDirectCall();
    Log().clear();
    GetBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string>{"update a", "update b"}), Log());

    b.node.SetDirectCall(direct);
    Log().clear();
    // Leaving empties the entry together with its direct call, and joining again appends a new
    // entry without one, so b is back to its callback.
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_EQ((std::vector<std::string>{"remove b", "add b"}), Log());
    Log().clear();
    GetBehaviourManager().Update();
    EXPECT_EQ((std::vector<std::string>{"update a", "update b"}), Log());

    BehaviourListNode loose(&a);
    loose.SetDirectCall(direct);    // in no list: nothing to set
    EXPECT_FALSE(loose.IsInList());
}

TEST_F(BehaviourTest, ADestroyedManagerUnlinksTheNodesStillListed)
{
    BehaviourManager* manager = TOLVA_NEW(BehaviourManager, kMemDefault)();
    TestBehaviour& b = Make<TestBehaviour>();
    // Added by hand, bypassing SetEnabled and AddToManager. No pass runs, so the node is still in
    // the pending list when the manager is destroyed, and the destructor has to release that list
    // as well as the main one.
    manager->AddBehaviour(b.node, 3);
    EXPECT_TRUE(b.node.IsInList());
    TOLVA_DELETE(manager, kMemDefault);
    EXPECT_FALSE(b.node.IsInList());
    // Had the destructor left the node's link in place, this would write a hole into a freed
    // array.
    b.node.RemoveFromList();    // no dangling links to follow
}

TEST_F(BehaviourTest, StoredFormIsTheEnabledByteAligned)
{
    GameObject& go = ActiveObject("stored");
    TestBehaviour& b = Behaviour(go, "b");
    b.SetEnabled(false);
    TypeTree tree;
    BuildTypeTreeForObject<Object>(b, tree, kNoTransferInstructionFlags, sizeof(TestBehaviour));
    // The base class transfers its fields before m_Enabled, so the iterator steps past the first
    // child to reach the flag.
    TypeTreeIterator field = tree.Root().Children().Next();
    EXPECT_STREQ("m_Enabled", field.Name());
    EXPECT_STREQ("UInt8", field.Type());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes<Object>(b, bytes, kNoTransferInstructionFlags);
    // The base fields take 12 bytes, the flag is the byte at offset 12, and Align pads the 13
    // bytes to 16. The flag starts at 1, so a stored 0 shows that the value set above was written.
    EXPECT_EQ(16u, bytes.size());
    EXPECT_EQ(0, bytes[12]);
}
}
}
