/*
 * Tests of the transport manager through its public calls, over loopback sockets and without
 * mocks. In the hand-driven tests nothing moves until the test runs a reactor cycle at a time it
 * chose, so counts of cycles and events are exact. Control alternates: a call queues work, a cycle
 * serves it, and a receive call applies the outcome to the main thread's view. The fixture's Cycle
 * bundles those last two steps. The parameterised test at the end leaves the work to the reactor
 * thread and polls against a real deadline instead. Expected refusals are checked both by return
 * value and by counting captured console lines.
 */
#include "Runtime/Transport/QNETManager.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace
{
// One clock for the whole test program, never set back between tests. A test may rely on elapsed
// time but not on an absolute value.
std::atomic<QNETTime> gTestNow{1000};
QNETTime TestClock() { return gTestNow.load(); }

// With model 2 no thread competes with the test, so a host request or message stays queued until
// the test runs a cycle.
GlobalConfig HandDriven()
{
    GlobalConfig config;
    config.m_ReactorModel = 2;
    return config;
}

// The single channel added here is channel 0, the one the sends below name.
HostTopology OneChannelTopology(uint8_t qos = kReliable, uint16_t connections = 4)
{
    ConnectionConfig config;
    config.AddChannel(qos);
    return HostTopology(config, connections);
}

class TransportManagerTest : public LogCapture
{
protected:
    // Hand-driven cycles with the test clock, each followed by a receive call that applies one
    // reactor notification; events met on the way are kept.
    void Cycle(QNETManager& manager, int cycles = 1)
    {
        for (int i = 0; i < cycles; ++i)
        {
            // The clock moves before the cycle, so the manager's own clock and the time passed in
            // agree. An ASSERT here leaves only Cycle, not the calling test.
            gTestNow += 10;
            ASSERT_TRUE(manager.RunReactorCycle(gTestNow));
            char buffer[2048];
            const QNETManagerEvent event = manager.Receive(buffer, sizeof(buffer));
            // Only a data event has a payload in the buffer, so other events are stored with an
            // empty string. One receive a cycle means at most one event is collected, so callers
            // allow cycles for events as well as for notifications.
            if (event.type != kNothing)
                m_Events.push_back({event, std::string(buffer, event.type == kDataEvent ? event.receivedSize : 0)});
        }
    }
    std::vector<std::pair<QNETManagerEvent, std::string>> m_Events;
};

TEST_F(TransportManagerTest, SeventeenthLiveHostIsRefusedButARemovedHostsEntryIsReused)
{
    QNETManager manager(HandDriven(), &TestClock);
    const HostTopology topology = OneChannelTopology();
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(i, manager.AddHost(&topology, 0, "127.0.0.1", 0, 0));
    EXPECT_EQ(-1, manager.AddHost(&topology, 0, "127.0.0.1", 0, 0));
    EXPECT_EQ(1u, ConsoleLinesContaining("maximum hosts cannot exceed {16}"));

    // Each of the 16 additions has its own notification and a cycle applies one, hence 16 cycles.
    Cycle(manager, 16);     // every host active
    ASSERT_TRUE(manager.RemoveHost(5));
    Cycle(manager, 2);      // the removal served and applied
    EXPECT_EQ(15u, manager.GetLiveHostCount());
    // Entry 5 is the only empty one, so its id must come back, and the table is full again for the
    // next call.
    EXPECT_EQ(5, manager.AddHost(&topology, 0, "127.0.0.1", 0, 0));
    EXPECT_EQ(-1, manager.AddHost(&topology, 0, "127.0.0.1", 0, 0));
    // Captured lines add up over a test: one from the first refusal and one from this one.
    EXPECT_EQ(2u, ConsoleLinesContaining("maximum hosts cannot exceed {16}"));
}

TEST_F(TransportManagerTest, HostRemovedRightAfterAddingGoesOnceTheReactorReportedIt)
{
    QNETManager manager(HandDriven(), &TestClock);
    const HostTopology topology = OneChannelTopology();
    const int id = manager.AddHost(&topology, 0, "127.0.0.1", 0, 0);
    ASSERT_EQ(0, id);
    // No cycle has run yet, so this removes a host that is still being added. The call succeeds,
    // but the entry stays in the table and counts as live until the receive calls in Cycle apply
    // the reactor's answers.
    EXPECT_TRUE(manager.RemoveHost(id));
    EXPECT_FALSE(manager.RemoveHost(id));
    EXPECT_EQ(1u, ConsoleLinesContaining("host id {0} has been already in removed queue, wait for notification please"));
    EXPECT_EQ(1u, manager.GetLiveHostCount());
    Cycle(manager, 3);
    EXPECT_EQ(0u, manager.GetLiveHostCount());
    // The entry is now empty, so the refusal has a different message from the one for a removal
    // still pending.
    EXPECT_FALSE(manager.RemoveHost(id));
    EXPECT_EQ(1u, ConsoleLinesContaining("host id {0} has been already deleted"));
}

TEST_F(TransportManagerTest, ReceiveWithoutHostsReportsNothing)
{
    QNETManager manager(HandDriven(), &TestClock);
    char buffer[16];
    // With no host to take a turn, the answer is an ordinary empty event and not an error.
    const QNETManagerEvent event = manager.Receive(buffer, sizeof(buffer));
    EXPECT_EQ(kNothing, event.type);
    EXPECT_EQ(kOk, event.error);
}

TEST_F(TransportManagerTest, RefusedCallsLogAndFail)
{
    QNETManager manager(HandDriven(), &TestClock);
    const HostTopology topology = OneChannelTopology();
    ASSERT_EQ(0, manager.AddHost(&topology, 0, "127.0.0.1", 0, 0));
    // One byte over the limit of 65527, and large enough to back every length in the table below.
    const std::string big(65528, 'x');
    struct Case { int host; int length; uint8_t error; const char* message; };
    // Host 0 has not been through a cycle and connection 1 was never opened, yet the length rows
    // expect the length error, so that check must come first. The bound in the third message is
    // {1} because one host exists.
    const Case cases[] = {
        {0, 0, kBadMessage, "Cannot send message of 0 bytes length"},
        {0, 65528, kMessageTooLong, "Max message size cannot be greater than 65527"},
        {3, 4, kWrongHost, "host id out of bound id {3} max id should be greater 0 and less than {1}"},
        {-1, 4, kWrongHost, "host id out of bound id {-1}"},
        {65534, 4, kWrongHost, "web socket host doesn't exist"},
    };
    for (const Case& c : cases)
    {
        uint8_t error = kOk;
        EXPECT_FALSE(manager.Send(c.host, 1, 0, big.data(), c.length, error)) << c.message;
        EXPECT_EQ(c.error, error) << c.message;
        // The count covers the whole test, so a row's text must not occur in the line logged for
        // another row.
        EXPECT_EQ(1u, ConsoleLinesContaining(c.message)) << c.message;
    }
    EXPECT_EQ(0u, manager.GetCurrentOutgoingMessageAmount());

    EXPECT_EQ(-1, manager.AddHost(nullptr, 0, "127.0.0.1", 0, 0));
    EXPECT_EQ(1u, ConsoleLinesContaining("topology is not defined"));
    // The delay range must be ordered and may not start at 0 when its maximum is set: 50 to 10 and
    // 0 to 10 are refused, while 10 to 50 passes below. The pair 0, 0 used elsewhere is accepted.
    EXPECT_EQ(-1, manager.AddHost(&topology, 0, "127.0.0.1", 50, 10));
    EXPECT_EQ(-1, manager.AddHost(&topology, 0, "127.0.0.1", 0, 10));
    EXPECT_EQ(2u, ConsoleLinesContaining("network simulation timeout parameters are wrong"));
    EXPECT_EQ(-1, manager.AddHost(&topology, 65536, "127.0.0.1", 0, 0));
    // Getting id 1 also shows that the refused additions took no entry.
    EXPECT_EQ(1, manager.AddHost(&topology, 0, "127.0.0.1", 10, 50));
}

TEST_F(TransportManagerTest, BufferOneByteShortKeepsTheMessageForTheNextCall)
{
    QNETManager manager(HandDriven(), &TestClock);
    const HostTopology topology = OneChannelTopology();
    const int server = manager.AddHost(&topology, 0, "127.0.0.1", 0, 0);
    const int client = manager.AddHost(&topology, 0, "127.0.0.1", 0, 0);
    // Two hosts, one notification a cycle: both are active before Connect.
    Cycle(manager, 2);
    uint8_t error = kOk;
    const uint16_t connection = manager.Connect(client, "127.0.0.1", manager.GetHostPort(server), 0, error);
    ASSERT_EQ(kOk, error);
    Cycle(manager, 10);
    // One connection gives two connect events, one at each end.
    ASSERT_EQ(2u, m_Events.size());
    EXPECT_EQ(kConnectEvent, m_Events[0].first.type);
    EXPECT_EQ(kConnectEvent, m_Events[1].first.type);

    const std::string message = "twelve bytes";
    ASSERT_TRUE(manager.Send(client, connection, 0, message.data(), int(message.size()), error));
    EXPECT_EQ(1u, manager.GetCurrentOutgoingMessageAmount());
    // These cycles run without Cycle, whose receive call would take the message into its own large
    // buffer before the test could offer a small one.
    for (int i = 0; i < 5; ++i)
    {
        gTestNow += 10;
        manager.RunReactorCycle(gTestNow);
    }
    // The message has 12 bytes, so 11 is the largest size that must fail, and the 12 bytes below
    // are the smallest that must succeed.
    char small[11];
    QNETManagerEvent event = manager.ReceiveFromHost(server, small, sizeof(small));
    EXPECT_EQ(kDataEvent, event.type);
    EXPECT_EQ(kMessageTooLong, event.error);
    EXPECT_EQ(12, event.receivedSize);
    char large[12];
    event = manager.ReceiveFromHost(server, large, sizeof(large));
    ASSERT_EQ(kDataEvent, event.type);
    EXPECT_EQ(kOk, event.error);
    EXPECT_EQ(server, event.hostId);
    EXPECT_EQ(0, event.channelId);
    EXPECT_EQ(message, std::string(large, event.receivedSize));
    EXPECT_EQ(1u, manager.GetCurrentIncomingMessageAmount());   // data messages posted
}

TEST_F(TransportManagerTest, PacketStatsKeepOnlyValidSlots)
{
    QNETManager manager(HandDriven(), &TestClock);
    manager.SetPacketStat(0, 28, 7);
    manager.SetPacketStat(1, 254, 9);
    // Id 254 is the last slot of an array of 255. Id 255 and direction 2 must be dropped, and the
    // reads below expect 0 instead of a value from a neighbouring slot.
    manager.SetPacketStat(1, 255, 11);
    manager.SetPacketStat(2, 3, 13);
    EXPECT_EQ(7, manager.GetPacketStat(0, 28));
    EXPECT_EQ(0, manager.GetPacketStat(1, 28));
    EXPECT_EQ(9, manager.GetPacketStat(1, 254));
    EXPECT_EQ(0, manager.GetPacketStat(1, 255));
    EXPECT_EQ(0, manager.GetPacketStat(0, 3));
}

TEST_F(TransportManagerTest, ProfilerWordsComeFromTheFirstConnectionAndTheScriptsStatistics)
{
    QNETManager manager(HandDriven(), &TestClock);
    // Values differ by direction and id, so a word taken from the wrong statistic shows. Ids 0 and
    // 12 to 31 are filled too, although the operation sums must leave them out.
    for (int id = 0; id < 32; ++id)
    {
        manager.SetPacketStat(0, id, 100 + id);
        manager.SetPacketStat(1, id, 1000 + id);
    }
    uint32_t connection[19], operations[20];
    manager.FillConnectionStatistics(connection, 19);
    // Word 0 sums statistic 1: 101 + 1001 = 1102. Word 10 sums statistic 11: 111 + 1011 = 1122.
    // From word 11 on the result is 0.
    manager.FillOperationStatistics(operations, 20);
    // No connection: the three connection words are 0.
    const uint32_t expectedConnection[19] = {0, 0, 0, 1028, 1029, 1030, 1031, 128, 129};
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(expectedConnection[i], connection[i]) << i;
    // Statistic n contributes 100 + n and 1000 + n.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(i < 11 ? uint32_t(1100 + 2 * (i + 1)) : 0u, operations[i]) << i;

    // Once a connection is up, its round trip fills the third word.
    const HostTopology topology = OneChannelTopology();
    const int server = manager.AddHost(&topology, 0, "127.0.0.1", 0, 0);
    const int client = manager.AddHost(&topology, 0, "127.0.0.1", 0, 0);
    Cycle(manager, 2);
    uint8_t error = kOk;
    manager.Connect(client, "127.0.0.1", manager.GetHostPort(server), 0, error);
    // Each cycle moves the clock 10 ms, so the pings measure a round trip above 0.
    Cycle(manager, 200);
    manager.FillConnectionStatistics(connection, 19);
    EXPECT_GT(connection[2], 0u);
    EXPECT_EQ(1028u, connection[3]);
}

TEST_F(TransportManagerTest, HandDrivenModelHasNoThreadAndTheOthersRefuseHandCycles)
{
    QNETManager handDriven(HandDriven(), &TestClock);
    EXPECT_TRUE(handDriven.IsStarted());
    EXPECT_FALSE(handDriven.HasReactorThread());
    // The braces matter: with parentheses this line would declare a function instead of creating a
    // manager.
    QNETManager threaded{GlobalConfig()};
    EXPECT_TRUE(threaded.HasReactorThread());
    EXPECT_FALSE(threaded.RunReactorCycle(1000));
}

TEST_F(TransportManagerTest, InitTwiceKeepsTheFirstInstance)
{
    GlobalConfig first = HandDriven();
    // This value marks the first instance, so the later check covers its configuration as well as
    // its address.
    first.m_MaxPacketSize = 1500;
    EXPECT_TRUE(InitTransport(&first));
    QNETManager* manager = GetTransportManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_FALSE(InitTransport(nullptr));
    EXPECT_EQ(manager, GetTransportManager());
    EXPECT_EQ(1500, GetTransportManager()->GetMaxPacketSize());
    // The instance is process-wide and would outlive the test, making a later InitTransport return
    // false.
    ShutdownTransport();
    EXPECT_EQ(nullptr, GetTransportManager());
}

// Both threaded models carry a connection and messages both ways on their own.
class TransportReactorThreadTest : public TransportManagerTest, public ::testing::WithParamInterface<int>
{
protected:
    // Waits (on the real clock, generously) for the next event of one host.
    static QNETManagerEvent WaitEvent(QNETManager& manager, int host, std::string& data)
    {
        // A steady clock keeps the deadline unaffected by changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        char buffer[2048];
        while (std::chrono::steady_clock::now() < deadline)
        {
            const QNETManagerEvent event = manager.ReceiveFromHost(host, buffer, sizeof(buffer));
            if (event.type != kNothing)
            {
                data.assign(buffer, event.type == kDataEvent ? event.receivedSize : 0);
                return event;
            }
            // Pausing between polls keeps this loop from contending constantly for the lock the
            // reactor needs.
            Thread::Sleep(0.001);
        }
        // On timeout the caller gets type kNothing and its data string unchanged, so the type has
        // to be checked before the data.
        return QNETManagerEvent();
    }
};

TEST_P(TransportReactorThreadTest, HostsExchangeMessagesThroughTheReactorThread)
{
    GlobalConfig config;
    config.m_ReactorModel = uint8_t(GetParam());
    QNETManager manager(config);
    ASSERT_TRUE(manager.HasReactorThread());
    const HostTopology topology = OneChannelTopology(kReliable);
    const int server = manager.AddHost(&topology, 0, "127.0.0.1", 0, 0);
    const int client = manager.AddHost(&topology, 0, "127.0.0.1", 0, 0);
    ASSERT_GE(server, 0);
    ASSERT_GE(client, 0);
    std::string data;
    // The hosts become active once a receive call applies the reactor's notifications.
    EXPECT_EQ(kNothing, manager.ReceiveFromHost(server, nullptr, 0).type);
    EXPECT_EQ(kNothing, manager.ReceiveFromHost(client, nullptr, 0).type);
    uint8_t error = kOk;
    const uint16_t toServer = manager.Connect(client, "127.0.0.1", manager.GetHostPort(server), 0, error);
    ASSERT_EQ(kOk, error);
    // Each wait polls one host only, so the server's connect event stays queued while the client's
    // is awaited.
    ASSERT_EQ(kConnectEvent, WaitEvent(manager, client, data).type);
    const QNETManagerEvent accepted = WaitEvent(manager, server, data);
    ASSERT_EQ(kConnectEvent, accepted.type);

    for (int i = 0; i < 20; ++i)
    {
        const std::string message = "message " + std::to_string(i);
        ASSERT_TRUE(manager.Send(client, toServer, 0, message.data(), int(message.size()), error));
    }
    for (int i = 0; i < 20; ++i)
    {
        const QNETManagerEvent event = WaitEvent(manager, server, data);
        ASSERT_EQ(kDataEvent, event.type);
        EXPECT_EQ("message " + std::to_string(i), data);
    }
    // The reply uses the id from the server's own connect event, since connection ids belong to a
    // host and the client's need not match.
    ASSERT_TRUE(manager.Send(server, accepted.connectionId, 0, "back", 4, error));
    ASSERT_EQ(kDataEvent, WaitEvent(manager, client, data).type);
    EXPECT_EQ("back", data);

    ASSERT_TRUE(manager.Disconnect(client, toServer, error));
    EXPECT_EQ(kDisconnectEvent, WaitEvent(manager, server, data).type);
    // The server host is left in place, so the manager is destroyed with its thread running and a
    // host still live.
    EXPECT_TRUE(manager.RemoveHost(client));
}

// Model 2 is left out because it has no thread, and the test asserts one.
INSTANTIATE_TEST_SUITE_P(Models, TransportReactorThreadTest, ::testing::Values(0, 1));
} // namespace
