/*
 * Checks that linked ends keep agreeing about each other's positions through moves, removals,
 * clearing and destruction, and that message sending copes with receivers that change the list.
 * ExpectConsistent verifies the reverse links and Partners exposes the order, so a test can check
 * both after one operation. Most ends have a null target because linking does not use it. The
 * message test instead uses real components and passes its current case to a static callback
 * through shared static fields.
 */
#include "Runtime/BaseClasses/UserList.h"

#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include <map>
#include <memory>

namespace SceneTests
{
namespace
{
using Tolva::Component;
using Tolva::GameObject;

// Every link of the list has its reverse link at the place it names.
void ExpectConsistent(const UserList& list)
{
    for (size_t i = 0; i < list.GetSize(); ++i)
    {
        const UserListBase::Entry& link = list.GetEntry(i);
        // The index decides which cast is valid: -1 marks a node, while another value is a
        // position in a partner list.
        if (link.indexInOther == -1)
        {
            const UserListNode& node = *static_cast<const UserListNode*>(link.other);
            EXPECT_EQ(&list, node.GetList()) << "link " << i;
            EXPECT_EQ(static_cast<int32_t>(i), node.GetIndex()) << "link " << i;
        }
        else
        {
            const UserList& other = *static_cast<const UserList*>(link.other);
            // GetEntry does not check its index, so this assertion leaves the helper before a bad
            // position could be read.
            ASSERT_LT(static_cast<size_t>(link.indexInOther), other.GetSize()) << "link " << i;
            const UserListBase::Entry& reverse = other.GetEntry(static_cast<size_t>(link.indexInOther));
            EXPECT_EQ(&list, reverse.other) << "link " << i;
            EXPECT_EQ(static_cast<int32_t>(i), reverse.indexInOther) << "link " << i;
        }
    }
}

// The order is kept, since the tests rely on which link was moved into a gap.
std::vector<const UserListBase*> Partners(const UserList& list)
{
    std::vector<const UserListBase*> partners;
    for (size_t i = 0; i < list.GetSize(); ++i)
        partners.push_back(list.GetEntry(i).other);
    return partners;
}

TEST(UserList, LinkingANodeElsewhereRemovesItFromItsListFirst)
{
    UserList a(nullptr), b(nullptr);
    UserListNode n1(nullptr), n2(nullptr), n3(nullptr);
    a.AddUser(n1);
    a.AddUser(n2);
    a.AddUser(n3);
    // n1 leaves index 0 of a, so n3 moves from 2 to 0 and n2 stays at 1. That gives the order n3,
    // n2.
    b.AddUser(n1);
    EXPECT_EQ((std::vector<const UserListBase*>{&n3, &n2}), Partners(a));
    EXPECT_EQ(0, n3.GetIndex());
    EXPECT_EQ(&b, n1.GetList());
    EXPECT_EQ(0, n1.GetIndex());
    ExpectConsistent(a);
    ExpectConsistent(b);
}

TEST(UserList, RemovingTheMiddleLinkMovesTheLastIntoIt)
{
    struct Case
    {
        const char* name;
        bool partnersAreLists;
    };
    // Both kinds of partner are run because SetIndexInOther updates a node's m_Index in one case
    // and a list entry's indexInOther in the other.
    for (const Case& c : {Case{"nodes", false}, Case{"lists", true}})
    {
        SCOPED_TRACE(c.name);
        UserList list(nullptr);
        UserListNode n1(nullptr), n2(nullptr), n3(nullptr);
        UserList l1(nullptr), l2(nullptr), l3(nullptr);
        if (c.partnersAreLists)
        {
            // A partner list drops its link to the middle one by clearing.
            list.AddUser(l1);
            list.AddUser(l2);
            list.AddUser(l3);
            // This calls RemoveIndex(1) on list. l3 moves from 2 to 1, and the entry l3 holds must
            // change to 1 as well.
            l2.Clear();
            EXPECT_EQ((std::vector<const UserListBase*>{&l1, &l3}), Partners(list));
            EXPECT_EQ(1, l3.GetEntry(0).indexInOther);
            ExpectConsistent(l3);
        }
        else
        {
            list.AddUser(n1);
            list.AddUser(n2);
            list.AddUser(n3);
            n2.Clear();
            EXPECT_EQ((std::vector<const UserListBase*>{&n1, &n3}), Partners(list));
            EXPECT_EQ(1, n3.GetIndex());
            EXPECT_FALSE(n2.IsInList());
            EXPECT_EQ(-1, n2.GetIndex());
        }
        ExpectConsistent(list);
    }
}

TEST(UserList, ClearingUnlinksNodesAndRemovesReverseLinksOfLists)
{
    UserList list(nullptr), other(nullptr), third(nullptr);
    UserListNode n1(nullptr), n2(nullptr), n3(nullptr);
    // The other list's link to this one is not its last, so removing it moves another link.
    other.AddUser(third);
    // other now holds third, list, n3. Clearing list removes index 1 there, so n3 moves from 2 to
    // 1.
    other.AddUser(list);
    other.AddUser(n3);
    list.AddUser(n1);
    list.AddUser(n2);
    ASSERT_EQ(3u, list.GetSize());
    list.Clear();
    EXPECT_EQ(0u, list.GetSize());
    for (UserListNode* node : {&n1, &n2})
    {
        EXPECT_EQ(nullptr, node->GetList());
        EXPECT_EQ(-1, node->GetIndex());
    }
    EXPECT_EQ((std::vector<const UserListBase*>{&third, &n3}), Partners(other));
    ExpectConsistent(other);
    ExpectConsistent(third);
}

TEST(UserList, TwoListsLinkedTwiceHoldTwoLinksEachAndClearBoth)
{
    UserList a(nullptr), b(nullptr);
    UserListNode node(nullptr);
    b.AddUser(node);
    a.AddUser(b);
    // b holds node at 0 and its two links to a at 1 and 2. Clearing a works from the back and
    // removes b's index 2, then 1, leaving node in place.
    a.AddUser(b);
    EXPECT_EQ(2u, a.GetSize());
    EXPECT_EQ(3u, b.GetSize());
    ExpectConsistent(a);
    ExpectConsistent(b);
    a.Clear();
    EXPECT_EQ((std::vector<const UserListBase*>{&node}), Partners(b));
    ExpectConsistent(b);
}

TEST(UserList, DestroyingALinkedEndLeavesNoPartnerPointingAtIt)
{
    UserList list(nullptr);
    UserListNode kept(nullptr);
    list.AddUser(kept);
    {
        UserListNode node(nullptr);
        list.AddUser(node);
        auto other = std::make_unique<UserList>(nullptr);
        list.AddUser(*other);
        // Destroying the list removes index 2 here, and the node's destructor removes index 1 at
        // the end of the scope.
        other.reset();
    }
    EXPECT_EQ((std::vector<const UserListBase*>{&kept}), Partners(list));
    ExpectConsistent(list);
    {
        UserList dying(nullptr);
        // Adding kept here takes it out of list, which is why list ends up empty. The end of the
        // scope then unlinks it from dying.
        dying.AddUser(kept);
    }
    EXPECT_FALSE(kept.IsInList());
    EXPECT_EQ(0u, list.GetSize());
}

// Users are message recorders on named game objects; a receiver may act on the list.
class UserListMessageTest : public SceneTest
{
protected:
    enum Action { kNothing, kRemoveOwnLink, kClearList };

    // Static because OnMessage has no instance to read them from. The test sets them for each case
    // before sending.
    inline static UserList* s_List = nullptr;
    inline static std::map<const Component*, UserListNode*>* s_Nodes = nullptr;
    inline static const Component* s_Actor = nullptr;
    inline static Action s_Action = kNothing;

    static void OnMessage(Component& receiver, int)
    {
        // Just one chosen receiver acts; the others are merely recorded.
        if (&receiver != s_Actor)
            return;
        if (s_Action == kRemoveOwnLink)
            (*s_Nodes)[&receiver]->Clear();
        else if (s_Action == kClearList)
            s_List->Clear();
    }
    void TearDown() override
    {
        // These pointed at locals of the test body, which are gone by now.
        s_List = nullptr;
        s_Nodes = nullptr;
        s_Actor = nullptr;
        SceneTest::TearDown();
    }
};

TEST_F(UserListMessageTest, EveryUserReceivesOnceLastFirstWhateverTheReceiverDoes)
{
    struct Case
    {
        Action action;
        int actor;                          // the user that acts
        std::vector<std::string> expected;  // what the users receive, in order
    };
    // The links are Silent at 0 and U0 to U3 at 1 to 4. When U2 removes itself at 3, U3 moves
    // there, but the walk goes on to 2, so U3 is not sent the message twice. When U2 clears the
    // list, U1 and U0 get nothing.
    const Case cases[] = {
        {kNothing, 0, {"U3 OnTransformChanged 7", "U2 OnTransformChanged 7", "U1 OnTransformChanged 7", "U0 OnTransformChanged 7"}},
        {kRemoveOwnLink, 2, {"U3 OnTransformChanged 7", "U2 OnTransformChanged 7", "U1 OnTransformChanged 7", "U0 OnTransformChanged 7"}},
        {kRemoveOwnLink, 3, {"U3 OnTransformChanged 7", "U2 OnTransformChanged 7", "U1 OnTransformChanged 7", "U0 OnTransformChanged 7"}},
        {kClearList, 2, {"U3 OnTransformChanged 7", "U2 OnTransformChanged 7"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.action) + " by U" + std::to_string(c.actor));
        UserList list(nullptr);
        std::vector<std::unique_ptr<UserListNode>> nodes;
        std::map<const Component*, UserListNode*> byReceiver;
        // A user whose class does not handle the message is passed over.
        UserListNode silent(&MakeGameObject("Silent"));
        list.AddUser(silent);
        for (int i = 0; i < 4; ++i)
        {
            GameObject& go = MakeGameObject(("U" + std::to_string(i)).c_str());
            MessageRecorder& recorder = Add<MessageRecorder>(go);
            nodes.push_back(std::make_unique<UserListNode>(&recorder));
            // Lets the callback find the node that belongs to the component it was called for.
            byReceiver[&recorder] = nodes.back().get();
            list.AddUser(*nodes.back());
            if (i == c.actor)
                s_Actor = &recorder;
        }
        s_List = &list;
        s_Nodes = &byReceiver;
        s_Action = c.action;
        MessageRecorder::onMessage = OnMessage;
        // Emptied after the set-up, so the comparison covers this send alone.
        Log().clear();
        MessageData data;
        data.SetInt(7);
        list.SendMessageA(kTransformChanged, data);
        EXPECT_EQ(c.expected, Log());
        ExpectConsistent(list);
        list.Clear();
    }
}
}
}
