// The main-thread operations of a host: what they refuse and what they report.

#include "Runtime/Transport/TestFixtures/TransportPeers.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class TransportSendTest : public LogCapture
{
protected:
    static size_t ErrorsContaining(const char* text)
    {
        const std::vector<std::string> errors = Errors();
        return size_t(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; }));
    }
    // Two hosts of the topology connected; the client's connection id is returned.
    uint16_t Connected(TransportWorld& world, QNETVirtualUserHost& client, QNETVirtualUserHost& server)
    {
        uint8_t error = kOk;
        const uint16_t id = client.Connect("127.0.0.1", server.GetPort(), 0, error);
        for (int i = 0; i < 20; ++i)
        {
            world.Step();
            DrainEvents(client);
            DrainEvents(server);
        }
        EXPECT_EQ(kConnectionConnected, client.GetConnection(id).state);
        return id;
    }
};

TEST_F(TransportSendTest, SendRefusesWhatTheChannelCannotCarry)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kReliable, kUnreliableFragmented});
    config.m_FragmentSize = 100;
    QNETVirtualUserHost& client = world.AddHost(HostTopology(config, 2));
    QNETVirtualUserHost& server = world.AddHost(HostTopology(config, 2));
    const uint16_t id = Connected(world, client, server);
    const std::string big(12801, 'z');
    struct Case { const char* name; uint16_t connection; uint8_t channel; const char* data; uint16_t length; uint8_t error; const char* message; };
    const Case cases[] = {
        {"1472 whole", id, 0, big.data(), 1472, kOk, nullptr},
        {"1473 whole", id, 0, big.data(), 1473, kMessageTooLong, "does not support fragmented messages; MTU: {1500}, message length: {1473}, max length {1472}"},
        {"128 fragments", id, 1, big.data(), 12800, kOk, nullptr},
        {"129 fragments", id, 1, big.data(), 12801, kNoResources, "no free events for long message"},
        {"no data", id, 0, nullptr, 4, kWrongOperation, "Data buffer is not initialized"},
        {"connection 0", 0, 0, big.data(), 4, kWrongConnection, nullptr},
        {"connection past the last", 9, 0, big.data(), 4, kWrongConnection, nullptr},
        {"not connected", 2, 0, big.data(), 4, kWrongConnection, "Attempt to send to not connected connection {2}"},
        {"channel past the last", id, 2, big.data(), 4, kWrongChannel, "Wrong channelId {2} for connectionId {1}"},
    };
    for (const Case& c : cases)
    {
        s_Callbacks.clear();
        uint8_t error = 0xFF;
        EXPECT_EQ(c.error == kOk, client.Send(c.connection, c.channel, c.data, c.length, error)) << c.name;
        EXPECT_EQ(c.error, error) << c.name;
        if (c.message != nullptr)
        {
            EXPECT_EQ(1u, ErrorsContaining(c.message)) << c.name;
        }
    }
}

TEST_F(TransportSendTest, FullQueuesAndPoolsFailWithNoResources)
{
    struct Case { uint16_t queue; uint16_t pool; const char* message; };
    for (const Case& c : {Case{2, 1024, "no free events for message"}, Case{1024, 2, "No free outgoing events for connectionId {1}, channelId {0}"}})
    {
        TransportWorld world;
        ConnectionConfig config = ConfigWithChannels({kReliable});
        config.m_MaxSentMessageQueueSize = c.queue;
        HostTopology topology(config, 2);
        topology.m_SentMessagePoolSize = c.pool;
        QNETVirtualUserHost& client = world.AddHost(topology);
        QNETVirtualUserHost& server = world.AddHost(topology);
        const uint16_t id = Connected(world, client, server);
        uint8_t error = kOk;
        EXPECT_TRUE(client.Send(id, 0, "a", 1, error));
        EXPECT_TRUE(client.Send(id, 0, "b", 1, error));
        s_Callbacks.clear();
        EXPECT_FALSE(client.Send(id, 0, "c", 1, error));
        EXPECT_EQ(kNoResources, error);
        EXPECT_EQ(1u, ErrorsContaining(c.message));
        // Once sent, the room is back.
        world.Run(30);
        EXPECT_TRUE(client.Send(id, 0, "d", 1, error)) << int(error);
    }
}

TEST_F(TransportSendTest, TopologyLargerThanTheTransportBuffersIsRefused)
{
    GlobalConfig global;
    global.m_MaxPacketSize = 2000;
    TransportWorld world(1, global);
    ConnectionConfig config = ConfigWithChannels({kReliable});
    config.m_PacketSize = 2001;
    EXPECT_FALSE(world.AddHost(HostTopology(config, 2)).IsValid());
    EXPECT_EQ(1u, ErrorsContaining("Packet size {2001} of the topology exceeds the maximum packet size {2000} of the transport"));
    config.m_PacketSize = 2000;
    EXPECT_TRUE(world.AddHost(HostTopology(config, 2)).IsValid());
}

TEST_F(TransportSendTest, ConnectRefusesBadAddressesAndFreesTheSlot)
{
    TransportWorld world;
    QNETVirtualUserHost& host = world.AddHost(HostTopology(ConfigWithChannels({kReliable}), 1));
    uint8_t error = kOk;
    EXPECT_EQ(0, host.Connect("", 5000, 0, error));
    EXPECT_EQ(kWrongOperation, error);
    EXPECT_EQ(1u, ErrorsContaining("Wrong ip address {} or port {5000}"));
    EXPECT_EQ(0, host.Connect("not an address", 5000, 0, error));
    EXPECT_EQ(kWrongOperation, error);
    EXPECT_EQ(kConnectionFree, host.GetConnection(1).state);

    sockaddr_in address = LoopbackAddress(5000);
    struct Case { int family; int size; bool accepted; };
    for (const Case& c : {Case{7, int(sizeof(address)), false}, Case{2, 0, false}, Case{2, -1, false}, Case{2, int(sizeof(address)), true}})
    {
        sockaddr_in given = address;
        given.sin_family = sa_family_t(c.family);
        const uint16_t id = host.ConnectEndPoint(reinterpret_cast<sockaddr*>(&given), c.size, 0, error);
        EXPECT_EQ(c.accepted, id != 0) << c.family << " " << c.size;
        EXPECT_EQ(c.accepted ? kOk : kWrongOperation, error);
    }
    EXPECT_EQ(3u, ErrorsContaining("Invalid sockaddr object"));
    // A second connection finds no slot.
    EXPECT_EQ(0, host.Connect("127.0.0.1", 5000, 0, error));
    EXPECT_EQ(kNoResources, error);
    EXPECT_EQ(1u, ErrorsContaining("No free connection"));
}

TEST_F(TransportSendTest, IPv6EndPointsUseTheDesignFamilyNumber)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kReliable});
    QNETVirtualUserHost& server = world.AddHost(HostTopology(config, 1));
    // A host on "::1" is IPv6; family 23 in the end point means IPv6.
    Rand rand(3);
    QNETVirtualUserHost client(HostTopology(config, 1), 9, "::1", 0, 0, 0, world.Buses(), rand, world.Now());
    if (!client.IsValid())
        GTEST_SKIP() << "no IPv6 loopback here";
    QNETVirtualUserHost v6server(HostTopology(config, 1), 10, "::1", 0, 0, 0, world.Buses(), rand, world.Now());
    ASSERT_TRUE(v6server.IsValid());
    sockaddr_in6 address{};
    address.sin6_family = 23;
    address.sin6_port = htons(v6server.GetPort());
    address.sin6_addr = in6addr_loopback;
    uint8_t error = kOk;
    const uint16_t id = client.ConnectEndPoint(reinterpret_cast<sockaddr*>(&address), sizeof(address), 0, error);
    ASSERT_NE(0, id);
    bool connected = false;
    for (int i = 0; i < 30 && !connected; ++i)
    {
        uint32_t budget = 1024;
        client.GetHost().Receive(budget, world.Now() + i * 10);
        v6server.GetHost().Receive(budget, world.Now() + i * 10);
        client.GetHost().Update(world.Now() + i * 10);
        v6server.GetHost().Update(world.Now() + i * 10);
        for (const ReceivedEvent& e : DrainEvents(client))
            connected |= e.type == kConnectEvent;
        DrainEvents(v6server);
    }
    EXPECT_TRUE(connected);
    (void)server;
}

TEST_F(TransportSendTest, SmallReceiveBufferKeepsTheMessageForTheNextCall)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kReliable, kUnreliableFragmented});
    QNETVirtualUserHost& client = world.AddHost(HostTopology(config, 2));
    QNETVirtualUserHost& server = world.AddHost(HostTopology(config, 2));
    const uint16_t id = Connected(world, client, server);
    uint8_t error = kOk;
    const std::string whole(700, 'w');
    ASSERT_TRUE(client.Send(id, 0, "twelve bytes", 12, error));
    ASSERT_TRUE(client.Send(id, 1, whole.data(), uint16_t(whole.size()), error));
    world.Run(30);
    char buffer[1000];
    struct Step { uint16_t size; uint8_t error; uint16_t reported; };
    for (const Step& s : {Step{11, kMessageTooLong, 12}, Step{12, kOk, 12}, Step{699, kMessageTooLong, 700}, Step{1000, kOk, 700}})
    {
        const QNETReceiveResult result = server.Receive(buffer, s.size);
        EXPECT_EQ(kDataEvent, result.type);
        EXPECT_EQ(s.error, result.error) << s.size;
        EXPECT_EQ(s.reported, result.receivedSize) << s.size;
    }
    EXPECT_EQ(whole, std::string(buffer, 700));
    EXPECT_EQ(kNothing, server.Receive(buffer, sizeof(buffer)).type);
}

TEST_F(TransportSendTest, SimulatedConnectionWithFullLossNeverConnects)
{
    TransportWorld world(42);
    ConnectionConfig config = ConfigWithChannels({kReliable});
    config.m_MaxConnectionAttempt = 3;
    config.m_ConnectTimeout = 200;
    QNETVirtualUserHost& client = world.AddHost(HostTopology(config, 1), 10, 500);
    QNETVirtualUserHost& server = world.AddHost(HostTopology(config, 1));
    uint8_t error = kOk;
    EXPECT_EQ(0, client.ConnectWithSimulator("127.0.0.1", server.GetPort(), 0, ConnectionSimulatorConfig(5, 20, 20, 20, 0), error));
    EXPECT_EQ(1u, ErrorsContaining("minimal delay timeout for this host greater that one of timeout parameters for this connection"));
    EXPECT_EQ(0, client.ConnectWithSimulator("127.0.0.1", server.GetPort(), 0, ConnectionSimulatorConfig(20, 20, 30, 20, 0), error));
    EXPECT_EQ(1u, ErrorsContaining("minimum delay timeout should be less than average timeout"));
    const uint16_t id = client.ConnectWithSimulator("127.0.0.1", server.GetPort(), 0, ConnectionSimulatorConfig(20, 20, 20, 20, 100.0f), error);
    ASSERT_NE(0, id);
    std::vector<ReceivedEvent> events;
    for (int i = 0; i < 100 && events.empty(); ++i)
    {
        world.Step();
        events = DrainEvents(client);
        EXPECT_TRUE(DrainEvents(server).empty());
    }
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(kDisconnectEvent, events[0].type);
    EXPECT_EQ(kTimeout, events[0].error);

    QNETVirtualUserHost& plain = world.AddHost(HostTopology(config, 1));
    EXPECT_EQ(0, plain.ConnectWithSimulator("127.0.0.1", server.GetPort(), 0, ConnectionSimulatorConfig(20, 20, 20, 20, 0), error));
    EXPECT_EQ(1u, ErrorsContaining("This host isn't configured to use simulator"));
}

TEST_F(TransportSendTest, SimulatedDelayStillDeliversEveryReliableMessageInOrder)
{
    TransportWorld world(7);
    ConnectionConfig config = ConfigWithChannels({kReliableSequenced});
    QNETVirtualUserHost& client = world.AddHost(HostTopology(config, 1), 10, 1000);
    QNETVirtualUserHost& server = world.AddHost(HostTopology(config, 1));
    uint8_t error = kOk;
    const uint16_t id = client.ConnectWithSimulator("127.0.0.1", server.GetPort(), 0, ConnectionSimulatorConfig(20, 60, 20, 60, 20.0f), error);
    ASSERT_NE(0, id);
    for (int i = 0; i < 2000 && client.GetConnection(id).state != kConnectionConnected; ++i)
    {
        world.Step();
        DrainEvents(client);
        DrainEvents(server);
    }
    ASSERT_EQ(kConnectionConnected, client.GetConnection(id).state);
    std::vector<std::string> got;
    for (int i = 0; i < 40; ++i)
    {
        const std::string text = "n" + std::to_string(i);
        ASSERT_TRUE(client.Send(id, 0, text.data(), uint16_t(text.size()), error));
        world.Step();
        for (const ReceivedEvent& e : DrainEvents(server))
            if (e.type == kDataEvent)
                got.push_back(e.data);
    }
    for (int i = 0; i < 600 && got.size() < 40; ++i)
    {
        world.Step();
        for (const ReceivedEvent& e : DrainEvents(server))
            if (e.type == kDataEvent)
                got.push_back(e.data);
    }
    std::string all;
    for (const std::string& g : got)
        all += g + " ";
    ASSERT_EQ(40u, got.size()) << all;
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ("n" + std::to_string(i), got[i]);
}
} // namespace

namespace
{
TEST_F(TransportSendTest, LargePacketsCarryLongCombinedMessages)
{
    GlobalConfig global;
    global.m_MaxPacketSize = 60000;
    TransportWorld world(5, global);
    ConnectionConfig config = ConfigWithChannels({kReliable});
    config.m_PacketSize = 60000;
    config.m_MaxCombinedReliableMessageCount = 590;
    QNETVirtualUserHost& client = world.AddHost(HostTopology(config, 1));
    QNETVirtualUserHost& server = world.AddHost(HostTopology(config, 1));
    const uint16_t id = Connected(world, client, server);
    const std::string message(100, 'm');
    uint8_t error = kOk;
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(client.Send(id, 0, message.data(), uint16_t(message.size()), error));
    size_t received = 0;
    for (int i = 0; i < 50; ++i)
    {
        world.Step();
        for (const ReceivedEvent& e : DrainEvents(server))
        {
            EXPECT_EQ(kDataEvent, e.type);
            EXPECT_EQ(message, e.data);
            ++received;
        }
    }
    EXPECT_EQ(1000u, received);
    EXPECT_EQ(kConnectionConnected, client.GetConnection(id).state);
}
} // namespace

namespace
{
class TransportMulticastTest : public TransportSendTest
{
protected:
    TransportMulticastTest()
    {
        ConnectionConfig config = ConfigWithChannels({kReliable, kUnreliableFragmented, kStateUpdate});
        HostTopology topology(config, 3);
        ConnectionConfig special = ConfigWithChannels({kReliable, kUnreliableFragmented, kStateUpdate});
        topology.AddSpecialConnectionConfig(special);
        m_Server = &m_World.AddHost(topology);
        for (int i = 0; i < 2; ++i)
        {
            QNETVirtualUserHost& client = m_World.AddHost(HostTopology(config, 1));
            uint8_t error = kOk;
            client.Connect("127.0.0.1", m_Server->GetPort(), 0, error);
            m_Clients.push_back(&client);
        }
        for (int i = 0; i < 20; ++i)
        {
            m_World.Step();
            for (QNETVirtualUserHost* client : m_Clients)
                DrainEvents(*client);
            for (const ReceivedEvent& e : DrainEvents(*m_Server))
                if (e.type == kConnectEvent)
                    m_ServerIds.push_back(e.connectionId);
        }
    }
    std::vector<std::string> Payloads(QNETVirtualUserHost& host, int steps)
    {
        std::vector<std::string> payloads;
        for (int i = 0; i < steps; ++i)
        {
            m_World.Step();
            for (const ReceivedEvent& e : DrainEvents(host))
                payloads.push_back(e.data);
        }
        return payloads;
    }

    TransportWorld m_World;
    QNETVirtualUserHost* m_Server = nullptr;
    std::vector<QNETVirtualUserHost*> m_Clients;
    std::vector<uint16_t> m_ServerIds;
};

TEST_F(TransportMulticastTest, OneMessageReachesEveryConnection)
{
    ASSERT_EQ(2u, m_ServerIds.size());
    const std::string big(1201, 'f');
    struct Case { uint8_t channel; std::string payload; };
    for (const Case& c : {Case{0, "to all"}, Case{1, big}, Case{2, "state"}})
    {
        uint8_t error = kOk;
        ASSERT_TRUE(m_Server->StartSendMulticast(c.channel, c.payload.data(), uint16_t(c.payload.size()), error));
        for (uint16_t id : m_ServerIds)
            EXPECT_TRUE(m_Server->SendMulticast(id, error)) << int(error);
        EXPECT_FALSE(m_Server->Send(m_ServerIds[0], 0, "x", 1, error));
        EXPECT_EQ(kWrongOperation, error);
        EXPECT_TRUE(m_Server->FinishSendMulticast(error));
        for (QNETVirtualUserHost* client : m_Clients)
            EXPECT_EQ(std::vector<std::string>({c.payload}), Payloads(*client, 5)) << int(c.channel);
    }
    EXPECT_EQ(0u, m_World.Buses().sentMessages.GetLentCount() - m_Server->GetConnection(m_ServerIds[0]).inFlightCount
                      - m_Server->GetConnection(m_ServerIds[1]).inFlightCount);
}

TEST_F(TransportMulticastTest, RefusalsNameTheirReason)
{
    ASSERT_EQ(2u, m_ServerIds.size());
    uint8_t error = kOk;
    const std::string tooLong(1473, 'l');
    struct Start { uint8_t channel; const void* data; uint16_t length; uint8_t error; const char* message; };
    const Start starts[] = {
        {3, "x", 1, kWrongChannel, "Channel not exist"},
        {0, nullptr, 1, kWrongOperation, "Data buffer is not initialized"},
        {0, tooLong.data(), 1473, kMessageTooLong, "Multicast message is too long, maximum message length should be less then {1472}"},
        {1, tooLong.data(), 1473, kMessageTooLong, "Multicast message is too long, maximum message length should be less then {1472}"},
    };
    for (const Start& s : starts)
    {
        s_Callbacks.clear();
        EXPECT_FALSE(m_Server->StartSendMulticast(s.channel, s.data, s.length, error));
        EXPECT_EQ(s.error, error);
        EXPECT_EQ(1u, ErrorsContaining(s.message)) << s.message;
    }
    EXPECT_FALSE(m_Server->SendMulticast(m_ServerIds[0], error));
    EXPECT_EQ(kWrongOperation, error);
    EXPECT_FALSE(m_Server->FinishSendMulticast(error));
    EXPECT_EQ(kWrongOperation, error);
    ASSERT_TRUE(m_Server->StartSendMulticast(0, "x", 1, error));
    EXPECT_FALSE(m_Server->StartSendMulticast(0, "x", 1, error));
    EXPECT_EQ(kWrongOperation, error);
    struct Target { uint16_t id; const char* message; };
    for (const Target& t : {Target{1, "Only default connection can be used for multicast or broadcast sending"}, Target{99, "Connection Id is too large"},
                            Target{4, "Attempt to send to not connected connection"}})
    {
        s_Callbacks.clear();
        EXPECT_FALSE(m_Server->SendMulticast(t.id, error)) << t.id;
        EXPECT_EQ(kWrongConnection, error);
        EXPECT_EQ(1u, ErrorsContaining(t.message)) << t.message;
    }
    char buffer[16];
    EXPECT_EQ(kWrongOperation, m_Server->Receive(buffer, sizeof(buffer)).error);
    EXPECT_TRUE(m_Server->FinishSendMulticast(error));
}

TEST_F(TransportSendTest, StatisticsOfAConnection)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kReliable});
    QNETVirtualUserHost& client = world.AddHost(HostTopology(config, 1));
    QNETVirtualUserHost& server = world.AddHost(HostTopology(config, 1));
    uint8_t error = kOk;
    EXPECT_EQ(0u, client.GetCurrentRtt(1, error));
    EXPECT_EQ(kWrongConnection, error);
    const uint16_t id = Connected(world, client, server);
    EXPECT_EQ(0u, client.GetRemoteDelayTime(id, world.Now(), world.Now(), error));
    world.Run(2000);
    EXPECT_EQ(0u, client.GetLostPackets(id, error));
    EXPECT_EQ(kOk, error);
    // A peer timestamp from the future is no delay.
    EXPECT_EQ(0u, client.GetRemoteDelayTime(id, world.Now() + 50, world.Now(), error));
    EXPECT_EQ(kOk, error);
    char address[64];
    int port = 0;
    EXPECT_TRUE(client.GetConnectionInfo(id, address, sizeof(address), port, error));
    EXPECT_STREQ("127.0.0.1", address);
    EXPECT_EQ(server.GetPort(), port);
}
} // namespace
