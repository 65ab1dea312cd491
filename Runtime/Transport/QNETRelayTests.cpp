/*
 * Drives hosts against hand-made relays on local sockets and checks both the datagrams they send
 * and the relay states they reach. The fixture pairs one host with a raw socket that plays the
 * relay: a test steps the world, reads what arrived, sends an answer and steps again so that the
 * host takes it in. The last test uses a small forwarding relay to carry a whole connection
 * between two hosts. The bandwidth limiter is tested here too, without any socket.
 */
#include "Runtime/Transport/TestFixtures/TransportPeers.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
const uint64_t kNetwork = 0x0102030405060708ull;
const uint64_t kSource = 0x1112131415161718ull;

// Builds the 10 bytes that HandleRelayAnswer reads: code at offset 3, then connection id, node A
// and node B, each high byte first. Connection 0 addresses the registration of the host itself.
Bytes RelayAnswer(uint8_t code, uint16_t connectionId, uint16_t nodeA, uint16_t nodeB)
{
    return {0, 0, 5, code, uint8_t(connectionId >> 8), uint8_t(connectionId), uint8_t(nodeA >> 8), uint8_t(nodeA), uint8_t(nodeB >> 8), uint8_t(nodeB)};
}

class TransportRelayTest : public LogCapture
{
protected:
    TransportRelayTest() : m_Host(m_World.AddHost(HostTopology(ConfigWithChannels({kReliable}), 2))) {}

    // Registers with the raw relay and answers with the two node ids.
    void Register(uint16_t nodeA, uint16_t nodeB, RawPeer& answerFrom)
    {
        // A fatal failure in this helper returns from the helper only; the calling test goes on to
        // its own checks.
        ASSERT_EQ(kOk, m_Host.ConnectAsNetworkHost("127.0.0.1", m_Relay.GetPort(), kNetwork, kSource, 7));
        m_World.Step();
        const std::vector<Bytes> got = m_Relay.ReceiveAll();
        ASSERT_EQ(1u, got.size());
        // After the type and the fixed bytes come the network and source ids, lowest byte first,
        // then node 7 and connection id 0.
        const Bytes expected = {0, 0, 5, 0, 1, 1, 0, 8, 7, 6, 5, 4, 3, 2, 1, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0, 7, 0, 0};
        EXPECT_EQ(expected, got[0]);
        // The answering socket is a parameter so that a test can reply from an address other than
        // the relay's.
        answerFrom.SendTo(m_Host.GetPort(), RelayAnswer(0, 0, nodeA, nodeB));
        m_World.Step();
    }

    // Must stay declared before m_Host: members are built in declaration order, and the
    // constructor asks this world for the host.
    TransportWorld m_World;
    QNETVirtualUserHost& m_Host;
    RawPeer m_Relay;
};

TEST_F(TransportRelayTest, EqualNodeIdsRegisterAndKeepAlive)
{
    Register(7, 7, m_Relay);
    EXPECT_EQ(8, m_Host.GetRelayRegistration().state);
    EXPECT_EQ(7, m_Host.GetRelayRegistration().assignedNodeId);
    // The registration is reported once; the second call finds nothing.
    EXPECT_EQ(kConnectEvent, m_Host.ReceiveRelayEvent());
    EXPECT_EQ(kNothing, m_Host.ReceiveRelayEvent());
    // One keep-alive falls into this run, and it carries the assigned node id 7 in its last two
    // bytes.
    m_World.Run(5000);
    const std::vector<Bytes> got = m_Relay.ReceiveAll();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(Bytes({0, 0, 7, 0, 7}), got[0]);

    EXPECT_EQ(kOk, m_Host.DisconnectNetworkHost());
    m_World.Step();
    const std::vector<Bytes> leave = m_Relay.ReceiveAll();
    ASSERT_EQ(1u, leave.size());
    EXPECT_EQ(Bytes({0, 0, 6, 0, 7}), leave[0]);
    // The step above sent the leave packet and set state 3; once the event has been taken the
    // state is 1.
    EXPECT_EQ(kDisconnectEvent, m_Host.ReceiveRelayEvent());
    EXPECT_EQ(1, m_Host.GetRelayRegistration().state);
}

TEST_F(TransportRelayTest, DifferentNodeIdsEndTheRegistration)
{
    Register(7, 8, m_Relay);
    EXPECT_EQ(3, m_Host.GetRelayRegistration().state);
    EXPECT_EQ(1u, ConsoleLinesContaining("Error: host connection request failed host nodeid assignment"));
    EXPECT_EQ(kDisconnectEvent, m_Host.ReceiveRelayEvent());
}

TEST_F(TransportRelayTest, AnswersCountOnlyFromTheRelay)
{
    // The stranger has a socket of its own, so its answer differs from a valid one only in where
    // it comes from.
    RawPeer stranger;
    Register(7, 7, stranger);
    // The ignored answer leaves the registration open, so the relay's own answer still completes
    // it.
    EXPECT_EQ(4, m_Host.GetRelayRegistration().state);
    m_Relay.SendTo(m_Host.GetPort(), RelayAnswer(0, 0, 7, 7));
    m_World.Step();
    EXPECT_EQ(8, m_Host.GetRelayRegistration().state);
    // A drop from elsewhere is ignored too; one from the relay for another network is logged.
    Bytes drop = {0, 0, 6, 8, 7, 6, 5, 4, 3, 2, 1};
    stranger.SendTo(m_Host.GetPort(), drop);
    // Byte 3 is the lowest byte of the network id, so 9 instead of 8 names another network. The
    // stranger's drop named the right one and was refused for its address alone.
    drop[3] = 9;
    m_Relay.SendTo(m_Host.GetPort(), drop);
    m_World.Step();
    EXPECT_EQ(8, m_Host.GetRelayRegistration().state);
    EXPECT_EQ(1u, ConsoleLinesContaining("doesn't match host network {102030405060708}"));
    drop[3] = 8;
    m_Relay.SendTo(m_Host.GetPort(), drop);
    m_World.Step();
    EXPECT_EQ(3, m_Host.GetRelayRegistration().state);
}

TEST_F(TransportRelayTest, LeavingWithoutANodeSendsNothing)
{
    // The call reports an error but still moves the state to 2; the next step then finds no
    // assigned node and goes to 3 without a packet.
    EXPECT_EQ(kWrongOperation, m_Host.DisconnectNetworkHost());
    EXPECT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ("Host in the wrong state {1}", s_Callbacks[0].message);
    EXPECT_EQ(2, m_Host.GetRelayRegistration().state);
    m_World.Step();
    EXPECT_EQ(3, m_Host.GetRelayRegistration().state);
    EXPECT_TRUE(m_Relay.ReceiveAll().empty());
}

TEST_F(TransportRelayTest, UnansweredRegistrationGivesUp)
{
    ASSERT_EQ(kOk, m_Host.ConnectAsNetworkHost("127.0.0.1", m_Relay.GetPort(), kNetwork, kSource, 7));
    // A second registration is refused while the first is waiting, and the first goes on
    // undisturbed.
    EXPECT_EQ(kNoResources, m_Host.ConnectAsNetworkHost("127.0.0.1", m_Relay.GetPort(), kNetwork, kSource, 7));
    size_t sent = 0;
    // The loop normally ends when the state leaves 4; the limit of 12 only keeps a registration
    // that never gives up from hanging the test.
    for (int i = 0; i < 12 && m_Host.GetRelayRegistration().state == 4; ++i)
    {
        m_World.Run(5000, 100);
        sent += m_Relay.ReceiveAll().size();
    }
    EXPECT_EQ(3, m_Host.GetRelayRegistration().state);
    EXPECT_EQ(9u, sent);    // MaxConnectionAttempt 10: the tenth turn gives up
}

TEST_F(TransportRelayTest, ConnectionThroughTheRelayAsksForAPathThenConnectsWithThePrefix)
{
    uint8_t error = kOk;
    const uint16_t id = m_Host.ConnectToNetworkPeer("127.0.0.1", m_Relay.GetPort(), 0, 0, kNetwork, kSource, 9, 0, 1.0f, error);
    ASSERT_NE(0, id);
    m_World.Step();
    std::vector<Bytes> got = m_Relay.ReceiveAll();
    ASSERT_EQ(1u, got.size());
    // The same layout as a host registration, but with target node 9 and the connection id at the
    // end. The id is small enough here for its high byte to be 0.
    const Bytes ask = {0, 0, 5, 0, 1, 1, 0, 8, 7, 6, 5, 4, 3, 2, 1, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0, 9, 0, uint8_t(id)};
    EXPECT_EQ(ask, got[0]);
    // Node A becomes the connection's own node, 5, and node B its peer, 9. Taking this answer also
    // cancels the retry timer, so the next datagram is the connect request itself.
    m_Relay.SendTo(m_Host.GetPort(), RelayAnswer(0, id, 5, 9));
    m_World.Step();
    got = m_Relay.ReceiveAll();
    ASSERT_EQ(1u, got.size());
    const Bytes& request = got[0];
    ASSERT_EQ(4 + kRelayConnectRequestSize, request.size());
    // The prefix names the destination node first and the sender second, so 9 comes before 5.
    EXPECT_EQ(Bytes({0, 9, 0, 5, 0, 0, 2}), Bytes(request.begin(), request.begin() + 7));       // prefix, type 2
    EXPECT_EQ(Bytes({0, 9, 0, 5, 8, 7, 6, 5, 4, 3, 2, 1}), Bytes(request.begin() + 23, request.end()));  // nodes, network
}

TEST_F(TransportRelayTest, BandwidthLimiterBucketHoldsAtLeastOneSecond)
{
    QNETBandwidthLimiter limiter;
    // Half a second at 1000 would hold only 500 tokens; the capacity is raised to one second's
    // worth.
    limiter.Setup(1000, 0.5f, 0);
    EXPECT_EQ(1000.0, limiter.capacity);
    EXPECT_TRUE(limiter.Grant(600, 0));
    EXPECT_FALSE(limiter.Grant(600, 0));
    // The first grant left 400 tokens and 200 ms add 200, just enough for 600, so the bucket is
    // empty again.
    EXPECT_TRUE(limiter.Grant(600, 200));       // 400 + 200 tokens
    EXPECT_FALSE(limiter.Grant(1, 200));
    // Charging an empty bucket leaves it at zero rather than in debt.
    limiter.Charge(50);
    EXPECT_EQ(0.0, limiter.tokens);
    EXPECT_FALSE(limiter.Grant(1001, 5000));    // never above the capacity
    // A rate of 0 turns the limit off.
    limiter.Setup(0, 2.0f, 0);
    EXPECT_TRUE(limiter.Grant(60000, 0));
}
} // namespace

namespace
{
// A relay of the test's own: answers path requests (node A = the asking side's node, B = the
// target) and forwards prefixed datagrams to the host that registered the destination node.
class ForwardingRelay
{
public:
    void Map(uint16_t node, uint16_t port) { m_Ports[node] = port; }
    // Handles everything received since the last call. Path requests are answered to askingNode
    // whoever sent them, so that node and each destination must be mapped beforehand; an unmapped
    // node would look up as port 0.
    void Serve(uint16_t askingNode)
    {
        for (const Bytes& d : m_Socket.ReceiveAll())
        {
            // Prefixed datagrams begin with their destination node, which is not 0 here, so the
            // two leading zeros tell a request apart.
            if (d.size() == kRelayRequestSize && d[0] == 0 && d[1] == 0 && d[2] == 5)
            {
                const uint16_t target = uint16_t((d[23] << 8) | d[24]);
                const uint16_t connection = uint16_t((d[25] << 8) | d[26]);
                m_Socket.SendTo(m_Ports[askingNode], RelayAnswer(0, connection, askingNode, target));
            }
            else if (d.size() > kRelayPrefixSize)
            {
                ++m_Forwarded;
                const uint16_t destination = uint16_t((d[0] << 8) | d[1]);
                // The prefix is cut off before forwarding, so the receiving host sees an ordinary
                // datagram that comes from the relay's port.
                m_Socket.SendTo(m_Ports[destination], Bytes(d.begin() + kRelayPrefixSize, d.end()));
            }
        }
    }
    uint16_t GetPort() const    { return m_Socket.GetPort(); }
    size_t   Forwarded() const  { return m_Forwarded; }

private:
    RawPeer m_Socket;
    std::map<uint16_t, uint16_t> m_Ports;
    size_t m_Forwarded = 0;
};

TEST_F(TransportRelayTest, TwoHostsExchangeMessagesThroughARelay)
{
    ForwardingRelay relay;
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kReliable, kUnreliable});
    QNETVirtualUserHost& client = world.AddHost(HostTopology(config, 1));
    QNETVirtualUserHost& server = world.AddHost(HostTopology(config, 1));
    relay.Map(5, client.GetPort());
    relay.Map(9, server.GetPort());
    uint8_t error = kOk;
    const uint16_t id = client.ConnectToNetworkPeer("127.0.0.1", relay.GetPort(), 0, 0, kNetwork, kSource, 9, 0, 1.0f, error);
    ASSERT_NE(0, id);
    uint16_t serverId = 0;
    bool clientConnected = false;
    // Each round moves datagrams one leg: the hosts send, then the relay passes them on. Several
    // rounds are needed for the path request, the connect request and the reply.
    for (int i = 0; i < 100 && !(clientConnected && serverId != 0); ++i)
    {
        world.Step();
        relay.Serve(5);
        for (const ReceivedEvent& e : DrainEvents(client))
            clientConnected |= e.type == kConnectEvent;
        for (const ReceivedEvent& e : DrainEvents(server))
            if (e.type == kConnectEvent)
                serverId = e.connectionId;
    }
    ASSERT_TRUE(clientConnected);
    ASSERT_NE(0, serverId);
    EXPECT_EQ(12, client.GetConnection(id).relayState);
    // The server reaches state 12 without asking for a path; Serve is only told to answer node 5.
    EXPECT_EQ(12, server.GetConnection(serverId).relayState);
    EXPECT_EQ(12 + 4, client.GetConnection(id).headerSize);    // the 32-bit ack header and the prefix
    EXPECT_EQ(12 + 4, server.GetConnection(serverId).headerSize);

    ASSERT_TRUE(client.Send(id, 0, "via relay", 9, error));
    ASSERT_TRUE(server.Send(serverId, 1, "back", 4, error));
    std::vector<std::string> atServer, atClient;
    // Runs a fixed number of rounds rather than stopping at the first arrival, so a message
    // delivered twice would show as an extra entry.
    for (int i = 0; i < 10; ++i)
    {
        world.Step();
        relay.Serve(5);
        for (const ReceivedEvent& e : DrainEvents(server))
            atServer.push_back(e.data);
        for (const ReceivedEvent& e : DrainEvents(client))
            atClient.push_back(e.data);
    }
    EXPECT_EQ(std::vector<std::string>({"via relay"}), atServer);
    EXPECT_EQ(std::vector<std::string>({"back"}), atClient);
    EXPECT_GT(relay.Forwarded(), 4u);
}
} // namespace
