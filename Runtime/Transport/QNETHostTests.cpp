/*
 * Pairs of hosts talk to each other inside one TransportWorld, and the checks are made on
 * delivered events, console lines and connection states rather than on datagram bytes. Nothing
 * moves until the world is stepped, so a test sends first, then steps and gathers what the hosts
 * report. Draining takes events out of a host, so a later drain shows only what came since. The
 * shared fixture brings two hosts to the connected state and collects events over a number of
 * steps.
 */
#include "Runtime/Transport/TestFixtures/TransportPeers.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
enum Channel : uint8_t { kChUnreliable, kChReliable, kChSequenced, kChFragmented, kChStateUpdate, kChReliableSequenced, kChReliableFragmented };

ConnectionConfig AllKindsConfig()
{
    return ConfigWithChannels({kUnreliable, kReliable, kUnreliableSequenced, kUnreliableFragmented, kStateUpdate, kReliableSequenced, kReliableFragmented});
}

class TransportHostTest : public LogCapture
{
protected:
    // Connects a client host to a server host and delivers both connect events.
    bool ConnectPair(TransportWorld& world, QNETVirtualUserHost& client, QNETVirtualUserHost& server, uint16_t& clientId, uint16_t& serverId)
    {
        uint8_t error = kOk;
        clientId = client.Connect("127.0.0.1", server.GetPort(), 0, error);
        EXPECT_EQ(kOk, error);
        // 0 stands for no connect event seen yet, so the loop ends only when both sides have
        // reported or 50 steps have passed. Events of other kinds drained on the way are
        // discarded.
        serverId = 0;
        bool clientConnected = false;
        for (int i = 0; i < 50 && !(clientConnected && serverId != 0); ++i)
        {
            world.Step();
            for (const ReceivedEvent& e : DrainEvents(client))
                clientConnected |= e.type == kConnectEvent && e.connectionId == clientId;
            for (const ReceivedEvent& e : DrainEvents(server))
                if (e.type == kConnectEvent)
                    serverId = e.connectionId;
        }
        return clientConnected && serverId != 0;
    }

    // Drains after every step and keeps arrival order. Only the given host is drained, so events
    // of the other one wait for a later call.
    static std::vector<ReceivedEvent> Collect(TransportWorld& world, QNETVirtualUserHost& host, int steps)
    {
        std::vector<ReceivedEvent> all;
        for (int i = 0; i < steps; ++i)
        {
            world.Step();
            for (ReceivedEvent& e : DrainEvents(host))
                all.push_back(e);
        }
        return all;
    }
};

TEST_F(TransportHostTest, TwoHostsConnectExchangeEveryKindAndDisconnect)
{
    TransportWorld world;
    HostTopology topology(AllKindsConfig(), 4);
    QNETVirtualUserHost& client = world.AddHost(topology);
    QNETVirtualUserHost& server = world.AddHost(topology);
    ASSERT_TRUE(client.IsValid() && server.IsValid());
    uint16_t clientId = 0, serverId = 0;
    ASSERT_TRUE(ConnectPair(world, client, server, clientId, serverId));

    uint8_t error = kOk;
    // 1201 bytes need three fragments of at most 500: 500, 500 and 201. The repeating alphabet
    // makes swapped or missing fragments show in the comparison.
    std::string big(1201, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char('a' + i % 26);
    EXPECT_TRUE(client.Send(clientId, kChUnreliable, "plain", 5, error));
    EXPECT_TRUE(client.Send(clientId, kChReliable, "sure", 4, error));
    EXPECT_TRUE(client.Send(clientId, kChSequenced, "seq", 3, error));
    EXPECT_TRUE(client.Send(clientId, kChFragmented, big.data(), uint16_t(big.size()), error));
    // The three states are queued before any step, so only the last may arrive; the expected list
    // holds state3 alone.
    EXPECT_TRUE(client.Send(clientId, kChStateUpdate, "state1", 6, error));
    EXPECT_TRUE(client.Send(clientId, kChStateUpdate, "state2", 6, error));
    EXPECT_TRUE(client.Send(clientId, kChStateUpdate, "state3", 6, error));
    EXPECT_TRUE(client.Send(clientId, kChReliableSequenced, "rs1", 3, error));
    EXPECT_TRUE(client.Send(clientId, kChReliableSequenced, "rs2", 3, error));
    EXPECT_TRUE(client.Send(clientId, kChReliableFragmented, big.data(), uint16_t(big.size()), error));
    EXPECT_EQ(kOk, error);

    std::vector<ReceivedEvent> got = Collect(world, server, 10);
    std::vector<std::pair<int, std::string>> data;
    for (const ReceivedEvent& e : got)
    {
        ASSERT_EQ(kDataEvent, e.type);
        EXPECT_EQ(serverId, e.connectionId);
        data.push_back({e.channelId, e.data});
    }
    // The comparison includes order across channels: messages sent in one go over a lossless link
    // arrive in the order they were sent.
    const std::vector<std::pair<int, std::string>> expected = {
        {kChUnreliable, "plain"}, {kChReliable, "sure"}, {kChSequenced, "seq"}, {kChFragmented, big},
        {kChStateUpdate, "state3"}, {kChReliableSequenced, "rs1"}, {kChReliableSequenced, "rs2"}, {kChReliableFragmented, big}};
    EXPECT_EQ(expected, data);

    // And back.
    EXPECT_TRUE(server.Send(serverId, kChReliable, "reply", 5, error));
    got = Collect(world, client, 5);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("reply", got[0].data);

    EXPECT_TRUE(client.Disconnect(clientId, error));
    std::vector<ReceivedEvent> clientEvents = Collect(world, client, 3);
    // No further step is needed: the steps made while collecting for the client moved the server
    // as well.
    std::vector<ReceivedEvent> serverEvents = DrainEvents(server);
    ASSERT_EQ(1u, clientEvents.size());
    EXPECT_EQ(kDisconnectEvent, clientEvents[0].type);
    ASSERT_EQ(1u, serverEvents.size());
    EXPECT_EQ(kDisconnectEvent, serverEvents[0].type);
    EXPECT_EQ(kOk, serverEvents[0].error);
    // A closed id can still be queried, and its slot reads as free.
    EXPECT_EQ(kConnectionFree, server.GetConnection(serverId).state);
    EXPECT_EQ(kConnectionFree, client.GetConnection(clientId).state);
}
} // namespace

namespace
{
// The two channel lists differ, so the server turns the request down. The client gets one
// disconnect event for the id Connect returned, with the cause as its error and no connect event
// before it, and the server's user hears nothing.
TEST_F(TransportHostTest, ConnectorLearnsWhyItWasRefused)
{
    TransportWorld world;
    QNETVirtualUserHost& client = world.AddHost(HostTopology(ConfigWithChannels({kReliable, kUnreliable}), 1));
    QNETVirtualUserHost& server = world.AddHost(HostTopology(ConfigWithChannels({kReliable}), 1));
    uint8_t error = kOk;
    const uint16_t id = client.Connect("127.0.0.1", server.GetPort(), 0, error);
    const std::vector<ReceivedEvent> events = Collect(world, client, 5);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(kDisconnectEvent, events[0].type);
    EXPECT_EQ(id, events[0].connectionId);
    EXPECT_EQ(kChannelConfigMismatch, events[0].error);
    EXPECT_EQ(1u, ConsoleLinesContaining("Log: Channel configuration mismatch"));
    EXPECT_TRUE(DrainEvents(server).empty());
    EXPECT_EQ(kConnectionFree, client.GetConnection(id).state);
}
} // namespace
