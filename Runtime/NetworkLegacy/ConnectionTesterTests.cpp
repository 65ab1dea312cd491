// The connection test through the network manager, its tester's peer in memory: the tester's
// answers against the statuses scripts see, one test at a time, the pause after an error and the
// time-out, on a fake clock.

#include "Runtime/NetworkLegacy/ConnectionTester.h"

#include "External/RakNet/GetTime.h"
#include "External/RakNet/MemoryPeer.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/NetworkLegacy/TestFixtures/NetworkClasses.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ConnectionTesterTesting
{
using RakNet::MemoryPeer;
using RakNet::SystemAddress;

// Peers in the order they were made. The list only observes them: the code that asked for a peer
// also destroys it, so entries can dangle after TearDown and SetUp clears them.
std::vector<MemoryPeer*> gMadePeers;
// The fake clock in milliseconds. Tests move it by hand, so a minute's wait takes no real time.
RakNet::Time gNow = 0;

RakNet::RakPeerInterface* MakePeer()
{
    gMadePeers.push_back(new MemoryPeer);
    return gMadePeers.back();
}

RakNet::Time Now()
{
    return gNow;
}

class ConnectionTesterTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        RegisterNetworkManagerClasses();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        gMadePeers.clear();
        gNow = 1000000;
        // The clock and the peer maker must be in place before the manager is produced, so that
        // the peers it asks for are MemoryPeers and its times come from gNow.
        RakNet::SetTimeSource(Now);
        RakNet::SetRakPeerMaker(MakePeer);
        manager = Produce<NetworkManager>();
        manager->Reset();
        manager->SetDebugLevel(1);
        SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
        manager->SetConnTesterAddress(kTester);
        // Relies on SetConnTesterAddress having just made the tester's peer, which is therefore
        // the last in the list. Another peer made in between would be taken for it.
        tester = gMadePeers.back();
    }
    void TearDown() override
    {
        // The manager leaves the context before it is destroyed, so nothing can look up a dead
        // object. The fake maker and clock are removed only after it is gone.
        SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
        DestroySingleObject(manager);
        RakNet::SetRakPeerMaker(nullptr);
        RakNet::SetTimeSource(nullptr);
        ObjectTest::TearDown();
    }
    // A NAT test whose tester has accepted the connection and been asked for the NAT type.
    void StartNATTest()
    {
        // The tests pass true as the second argument where a finished or failed test should be
        // followed by a new one, and false where they read the status back.
        ASSERT_EQ(manager->TestConnection(true, true), ConnectionTester::kUndetermined);
        tester->Arrive(kTester, {RakNet::ID_CONNECTION_REQUEST_ACCEPTED});
        // The update hands the queued acceptance to the tester, which replies with its request.
        manager->NetworkUpdate();
    }

    const SystemAddress kTester = SystemAddress("127.0.0.1", 10737);
    NetworkManager* manager = nullptr;
    MemoryPeer* tester = nullptr;
};

// Takes each answer through a whole test: connect, request, answer, status. Type 9 lies beyond the
// five known types and an answer without a type byte counts as unknown, so both give the same
// error.
TEST_F(ConnectionTesterTest, TheTestersAnswersGiveTheStatus)
{
    struct Case
    {
        std::vector<uint8_t> answer;
        int status;
        // The one error expected in the log, or null when the answer must add none; some failures
        // are only logged as ordinary messages.
        const char* error;
    };
    // The last answer, 99, is no known message. It must leave the test running, and so the status
    // undetermined and the peer active.
    const Case cases[] = {
        {{ConnectionTester::kNATTypeResult, 0}, ConnectionTester::kPublicIPIsConnectable, nullptr},
        {{ConnectionTester::kNATTypeResult, 1}, ConnectionTester::kNATPunchthroughFullCone, nullptr},
        {{ConnectionTester::kNATTypeResult, 2}, ConnectionTester::kNATPunchthroughAddressRestrictedCone, nullptr},
        {{ConnectionTester::kNATTypeResult, 3}, ConnectionTester::kLimitedNATPunchthroughPortRestricted, nullptr},
        {{ConnectionTester::kNATTypeResult, 4}, ConnectionTester::kLimitedNATPunchthroughSymmetric, nullptr},
        {{ConnectionTester::kNATTypeResult, 9}, ConnectionTester::kError, "Connection Tester returned invalid NAT type."},
        {{ConnectionTester::kNATTypeResult}, ConnectionTester::kError, "Connection Tester returned invalid NAT type."},
        {{ConnectionTester::kPortBlocked}, ConnectionTester::kPublicIPPortBlocked, nullptr},
        {{RakNet::ID_CONNECTION_ATTEMPT_FAILED}, ConnectionTester::kError, nullptr},
        {{RakNet::ID_NO_FREE_INCOMING_CONNECTIONS}, ConnectionTester::kError, "The connection tester is not accepting new connections, test finished."},
        {{RakNet::ID_DISCONNECTION_NOTIFICATION}, ConnectionTester::kError, nullptr},
        {{RakNet::ID_CONNECTION_LOST}, ConnectionTester::kError, "Lost connection to connection tester."},
        {{RakNet::ID_CONNECTION_BANNED}, ConnectionTester::kError, nullptr},
        {{99}, ConnectionTester::kUndetermined, nullptr},
    };
    for (const Case& test : cases)
    {
        // Each test starts afresh, past any pause an error left.
        gNow += 62000;
        s_Callbacks.clear();
        // The same peer serves all cases, which is why the tester pointer stays good and its sent
        // messages are cleared below.
        manager->SetConnTesterAddress(kTester);
        tester->m_Sent.clear();
        StartNATTest();
        // Stops the test here if nothing was sent, since the next lines index the first message.
        ASSERT_EQ(tester->m_Sent.size(), 1u) << int(test.answer[0]);
        EXPECT_EQ(tester->m_Sent[0].bytes, std::vector<uint8_t>{ConnectionTester::kNATTypeRequest});
        EXPECT_EQ(tester->m_Sent[0].address, kTester);
        tester->Arrive(kTester, test.answer);
        manager->NetworkUpdate();
        EXPECT_EQ(manager->TestConnection(true, false), test.status) << int(test.answer[0]);
        EXPECT_EQ(Errors(), test.error != nullptr ? std::vector<std::string>{test.error} : std::vector<std::string>{})
            << int(test.answer[0]);
        // A finished test closes the tester's connection.
        EXPECT_EQ(tester->IsActive(), test.status == ConnectionTester::kUndetermined) << int(test.answer[0]);
    }
}

// No packet arrives, so the first test stays open and the later calls, even the one with true,
// must not connect again. One recorded connection proves it.
TEST_F(ConnectionTesterTest, OneTestRunsAtATime)
{
    EXPECT_EQ(manager->TestConnection(true, false), ConnectionTester::kUndetermined);
    EXPECT_EQ(manager->TestConnection(true, false), ConnectionTester::kUndetermined);
    EXPECT_EQ(manager->TestConnection(true, true), ConnectionTester::kUndetermined);
    ASSERT_EQ(tester->m_Connections.size(), 1u);
    EXPECT_EQ(tester->m_Connections[0].address, kTester);
    EXPECT_EQ(tester->m_Connections[0].attempts, 12u);
}

TEST_F(ConnectionTesterTest, AfterAnErrorNoTestStartsFor61Seconds)
{
    StartNATTest();
    tester->Arrive(kTester, {RakNet::ID_CONNECTION_LOST});
    manager->NetworkUpdate();
    ASSERT_EQ(manager->TestConnection(true, false), ConnectionTester::kError);
    // Drops the connection made by StartNATTest, so any entry found later comes from a new test.
    tester->m_Connections.clear();
    // 60 seconds after the start is still less than 61, so even a forced test gets the old error.
    gNow += 60000;
    EXPECT_EQ(manager->TestConnection(true, true), ConnectionTester::kError);
    EXPECT_TRUE(tester->m_Connections.empty());
    // Now exactly 61 seconds have passed. The comparison is strict, so the pause is over and a new
    // connection is made.
    gNow += 1000;
    EXPECT_EQ(manager->TestConnection(true, true), ConnectionTester::kUndetermined);
    EXPECT_EQ(tester->m_Connections.size(), 1u);
}

// Tests both sides of the limit: at 60.000 seconds the test is still open, at 60.001 it has timed
// out.
TEST_F(ConnectionTesterTest, ATestGivesUpAfterSixtySeconds)
{
    StartNATTest();
    gNow += 60000;
    manager->NetworkUpdate();
    EXPECT_EQ(manager->TestConnection(true, false), ConnectionTester::kUndetermined);
    gNow += 1;
    manager->NetworkUpdate();
    EXPECT_EQ(manager->TestConnection(true, false), ConnectionTester::kError);
    int timeouts = 0;
    for (const Callback& callback : s_Callbacks)
        timeouts += std::string(callback.message.c_str()) == "Timeout during connection test" ? 1 : 0;
    // The time-out ends the test, so it must be reported once, not on each update or status call.
    EXPECT_EQ(timeouts, 1);
}
}
