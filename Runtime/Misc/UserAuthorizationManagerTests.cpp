/*
 * Tests the request, reply and dialog flow against a fake scene that only counts and remembers
 * dialog IDs. The fixture owns a fresh manager for each test, so modes granted in one test do not
 * carry over to the next. Completion is observed through a callback that increments a counter,
 * which shows that it happened and also that it happened once.
 */
#include "Runtime/Misc/UserAuthorizationManager.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Preload/AsyncOperation.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// A stand-in scene: dialog objects by instance ID, each with its behaviour.
struct FakeScene
{
    static std::set<int> objects;
    static int created;
    static int destroyed;
    static int nextID;
    static int behaviours[64];

    static int Create()
    {
        ++created;
        objects.insert(nextID);
        return nextID++;
    }
    static void Destroy(int id)
    {
        ++destroyed;
        objects.erase(id);
    }
    // Returns null for an ID no longer in the set, as the hook must for a lost dialog. The array
    // only lends distinct addresses that are never read; the remainder keeps the index below 64,
    // so ID 65 would share slot 1.
    static void* Behaviour(int id) { return objects.count(id) ? &behaviours[id % 64] : nullptr; }
};
std::set<int> FakeScene::objects;
int FakeScene::created = 0;
int FakeScene::destroyed = 0;
// Starts at 1 because the manager takes an ID of 0 as no dialog. SetUp does not reset it, so IDs
// stay unique across tests.
int FakeScene::nextID = 1;
int FakeScene::behaviours[64];

const UserAuthorizationDialogHooks kHooks = {FakeScene::Create, FakeScene::Destroy, FakeScene::Behaviour};

// The request has no script target to resume; its cleanup runs once at completion.
void IgnoreResume(Object*, void*)
{
}
void CountCompletion(void* counter)
{
    ++*static_cast<int*>(counter);
}

class UserAuthorizationTest : public LogCapture
{
protected:
    void SetUp() override
    {
        // The base class prepares the log capture that the test for a second request reads through
        // s_Console.
        LogCapture::SetUp();
        FakeScene::objects.clear();
        FakeScene::created = FakeScene::destroyed = 0;
        m_Manager.SetDialogHooks(&kHooks);
    }

    // Requests and answers, returning the completed operation's callback count.
    int RequestAndReply(int modes, bool reply)
    {
        AsyncOperation* operation = m_Manager.RequestUserAuthorization(modes);
        int completions = 0;
        // Registered before the reply, since completion is signalled from within it.
        operation->SetCoroutineCallback(IgnoreResume, nullptr, &completions, CountCompletion);
        EXPECT_FALSE(operation->IsDone());
        m_Manager.ReplyToUserAuthorizationRequest(reply);
        EXPECT_TRUE(operation->IsDone());
        // The manager has given its reference back by now, so the Release below is the last one.
        EXPECT_EQ(operation->GetReferenceCount(), 1) << "only the caller's reference is left";
        operation->Release();
        return completions;
    }

    UserAuthorizationManager m_Manager;
};
}

TEST_F(UserAuthorizationTest, AGrantedRequestCompletesAndAddsItsModes)
{
    AsyncOperation* operation = m_Manager.RequestUserAuthorization(kUserAuthorizationWebCam);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_EQ(m_Manager.GetUserAuthorizationRequestMode(), kUserAuthorizationWebCam);
    int completions = 0;
    operation->SetCoroutineCallback(IgnoreResume, nullptr, &completions, CountCompletion);
    m_Manager.ReplyToUserAuthorizationRequest(true);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(m_Manager.HasUserAuthorization(kUserAuthorizationWebCam));
    // Only bit 1 is allowed, and 1 & 3 is 1, not 3: every requested bit has to be present.
    EXPECT_FALSE(m_Manager.HasUserAuthorization(kUserAuthorizationWebCam | kUserAuthorizationMicrophone));
    EXPECT_EQ(m_Manager.GetUserAuthorizationRequestMode(), 0);
    operation->Release();

    // Asking for both after only one was allowed asks for both again.
    operation = m_Manager.RequestUserAuthorization(3);
    EXPECT_FALSE(operation->IsDone());
    // The full set is pending again, including the mode already allowed.
    EXPECT_EQ(m_Manager.GetUserAuthorizationRequestMode(), 3);
    m_Manager.ReplyToUserAuthorizationRequest(true);
    operation->Release();
    EXPECT_TRUE(m_Manager.HasUserAuthorization(3));

    AsyncOperation* immediate = m_Manager.RequestUserAuthorization(kUserAuthorizationMicrophone);
    // With 3 allowed, 3 & 2 equals 2, so no reply is needed and nothing becomes pending.
    EXPECT_TRUE(immediate->IsDone());
    EXPECT_EQ(m_Manager.GetUserAuthorizationRequestMode(), 0);
    immediate->Release();
}

TEST_F(UserAuthorizationTest, ARefusalCompletesTheRequestWithoutAllowingAnything)
{
    EXPECT_EQ(RequestAndReply(kUserAuthorizationMicrophone, false), 1);
    EXPECT_FALSE(m_Manager.HasUserAuthorization(kUserAuthorizationMicrophone));
    // A refusal is not remembered: the same mode can be asked for again and then granted.
    EXPECT_EQ(RequestAndReply(kUserAuthorizationMicrophone, true), 1);
    EXPECT_TRUE(m_Manager.HasUserAuthorization(kUserAuthorizationMicrophone));
}

TEST_F(UserAuthorizationTest, ASecondRequestWhilePendingIsAnErrorAndDoneAtOnce)
{
    AsyncOperation* first = m_Manager.RequestUserAuthorization(kUserAuthorizationWebCam);
    AsyncOperation* second = m_Manager.RequestUserAuthorization(kUserAuthorizationMicrophone);
    EXPECT_TRUE(second->IsDone());
    EXPECT_FALSE(first->IsDone());
    // The rejected request leaves the first one's modes untouched, so the reply below grants the
    // web camera alone.
    EXPECT_EQ(m_Manager.GetUserAuthorizationRequestMode(), kUserAuthorizationWebCam);
    ASSERT_FALSE(s_Console.empty());
    EXPECT_EQ(s_Console.back().type, LogType_Error);
    EXPECT_NE(s_Console.back().text.find("A RequestUserAuthorization is already pending."), TolvaStr::npos);
    second->Release();
    m_Manager.ReplyToUserAuthorizationRequest(true);
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(m_Manager.HasUserAuthorization(kUserAuthorizationMicrophone));
    first->Release();
}

TEST_F(UserAuthorizationTest, TheDialogLivesWhileARequestIsPending)
{
    EXPECT_EQ(m_Manager.GetUserAuthorizationDialog(), nullptr);
    // Asking for the dialog without a request must not create one as a side effect.
    EXPECT_EQ(FakeScene::created, 0);

    AsyncOperation* operation = m_Manager.RequestUserAuthorization(kUserAuthorizationWebCam);
    void* dialog = m_Manager.GetUserAuthorizationDialog();
    ASSERT_NE(dialog, nullptr);
    // The second call finds the existing dialog through its stored ID, so the count stays at 1.
    EXPECT_EQ(m_Manager.GetUserAuthorizationDialog(), dialog);
    EXPECT_EQ(FakeScene::created, 1);

    // A dialog destroyed by someone else is made again.
    FakeScene::objects.clear();
    EXPECT_NE(m_Manager.GetUserAuthorizationDialog(), nullptr);
    // The set was emptied without Destroy, so the stored ID finds nothing and a second dialog is
    // made while the destroy count stays 0.
    EXPECT_EQ(FakeScene::created, 2);

    m_Manager.ReplyToUserAuthorizationRequest(false);
    // The reply itself leaves the dialog standing; this next call removes it.
    EXPECT_EQ(m_Manager.GetUserAuthorizationDialog(), nullptr);
    EXPECT_EQ(FakeScene::destroyed, 1);
    EXPECT_TRUE(FakeScene::objects.empty());
    EXPECT_EQ(m_Manager.GetUserAuthorizationDialog(), nullptr);
    // Still 1, because the stored ID was cleared with the first removal.
    EXPECT_EQ(FakeScene::destroyed, 1);
    operation->Release();
}

TEST_F(UserAuthorizationTest, AManagerGoingAwayCompletesItsPendingRequest)
{
    AsyncOperation* operation;
    int completions = 0;
    {
        // The inner scope ends the manager while its request is open, and its destructor gives the
        // refusal.
        UserAuthorizationManager manager;
        operation = manager.RequestUserAuthorization(kUserAuthorizationWebCam);
        operation->SetCoroutineCallback(IgnoreResume, nullptr, &completions, CountCompletion);
    }
    // Asked after the manager is gone, which works only because the operation was detached from
    // it.
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(completions, 1);
    operation->Release();
    EXPECT_EQ(&GetUserAuthorizationManager(), &GetUserAuthorizationManager());
}
