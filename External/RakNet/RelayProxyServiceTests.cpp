#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeer.h"
#include "External/RakNet/RelayProxyService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace
{
using namespace RakNet;

typedef std::vector<uint8_t> Bytes;

TEST(RelayHeader, IsTheIdentifierTheInvertedAddressAndThePortBigEndian)
{
    BitStream stream;
    WriteRelayHeader(stream, ID_RELAY_TO_CLIENT, SystemAddress("127.0.0.1", 25001));
    // 127.0.0.1 is 0x7F000001, inverted 0x80FFFFFE; 25001 is 0x61A9.
    const Bytes expected{134, 0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA9};
    ASSERT_EQ(Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()), expected);
    uint8_t identifier = 0;
    SystemAddress address;
    ASSERT_TRUE(ReadRelayHeader(expected.data(), expected.size(), identifier, address));
    EXPECT_EQ(identifier, 134);
    EXPECT_EQ(address, SystemAddress("127.0.0.1", 25001));
    EXPECT_FALSE(ReadRelayHeader(expected.data(), expected.size() - 1, identifier, address));
    EXPECT_FALSE(ReadRelayHeader(nullptr, 7, identifier, address));
}

// The proxy and three peers on 127.0.0.1: a server, its client and an intruder.
class RelayProxyLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Proxy.Start(0, "ferry"));
        for (RakPeer* peer : {&m_Server, &m_Client, &m_Intruder})
        {
            SocketDescriptor descriptor(0, "127.0.0.1");
            ASSERT_TRUE(peer->Startup(2, 1, &descriptor, 1, 0));
            ASSERT_TRUE(peer->Connect("127.0.0.1", m_Proxy.GetPort(), "ferry", 5, 12, 500));
            ASSERT_FALSE(Next(*peer, ID_CONNECTION_REQUEST_ACCEPTED).empty());
        }
        m_ProxyAddress = SystemAddress("127.0.0.1", m_Proxy.GetPort());
    }
    SystemAddress AddressOf(RakPeer& peer) { return SystemAddress("127.0.0.1", peer.GetInternalID(UNASSIGNED_SYSTEM_ADDRESS).port); }
    void Send(RakPeer& peer, const Bytes& bytes)
    {
        BitStream stream;
        stream.Write(bytes.data(), bytes.size());
        ASSERT_TRUE(peer.Send(stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ProxyAddress, false));
    }
    static Bytes Header(uint8_t identifier, const SystemAddress& address)
    {
        BitStream stream;
        WriteRelayHeader(stream, identifier, address);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    // Runs the proxy and every peer once; what arrives waits in each peer's list.
    void Pump()
    {
        m_Proxy.Update();
        for (RakPeer* peer : m_Peers)
        {
            while (Packet* packet = peer->Receive())
            {
                m_Waiting[peer].push_back(Bytes(packet->data, packet->data + packet->length));
                peer->DeallocatePacket(packet);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The first packet of the peer with the identifier (a bounded wait); empty when none came.
    // Packets before it are dropped.
    Bytes Next(RakPeer& peer, uint8_t identifier)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end)
        {
            Pump();
            std::vector<Bytes>& waiting = m_Waiting[&peer];
            for (size_t i = 0; i < waiting.size(); ++i)
            {
                if (waiting[i].empty() || waiting[i][0] != identifier)
                    continue;
                const Bytes found = waiting[i];
                waiting.erase(waiting.begin(), waiting.begin() + long(i) + 1);
                return found;
            }
        }
        return Bytes();
    }
    void RelayServer()
    {
        Send(m_Server, {ID_RELAY_SERVICE_INIT, 0, 0, 0, 1});
        const Bytes answer = Next(m_Server, ID_RELAY_SERVICE_INIT);
        ASSERT_EQ(answer.size(), 7u);
        EXPECT_EQ(Bytes(answer.begin() + 1, answer.begin() + 5), (Bytes{0, 0, 0, 1}));
        EXPECT_NE(answer[5] * 256 + answer[6], 0);
    }
    // 132, the value 1, the server's address, a password "secret", NAT off, the value 1.
    Bytes ClientInit(const SystemAddress& server)
    {
        BitStream stream;
        stream.Write(uint8_t(ID_RELAY_CLIENT_INIT));
        stream.Write(int32_t(1));
        stream.Write(server.GetInvertedAddress());
        stream.Write(server.port);
        stream.Write(true);
        stream.Write(uint32_t(6));
        stream.Write("secret", 6);
        stream.Write(false);
        stream.Write(int32_t(1));
        return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }

    RelayProxyService m_Proxy;
    RakPeer m_Server;
    RakPeer m_Client;
    RakPeer m_Intruder;
    RakPeer m_Second;
    std::vector<RakPeer*> m_Peers{&m_Server, &m_Client, &m_Intruder, &m_Second};
    std::map<RakPeer*, std::vector<Bytes>> m_Waiting;
    SystemAddress m_ProxyAddress;
};

TEST_F(RelayProxyLoopback, RelaysBetweenAServerAndItsClientWithoutThePassword)
{
    RelayServer();
    Send(m_Client, ClientInit(AddressOf(m_Server)));
    Bytes init = Header(ID_RELAYED, AddressOf(m_Client));
    init.insert(init.end(), {131, 0, 0, 0, 1, 0, 0, 0, 1});
    EXPECT_EQ(Next(m_Server, ID_RELAYED), init);

    Bytes toServer = Header(ID_RELAY_TO_SERVER, AddressOf(m_Server));
    toServer.insert(toServer.end(), {200, 7});
    Send(m_Client, toServer);
    Bytes relayed = Header(ID_RELAYED, AddressOf(m_Client));
    relayed.insert(relayed.end(), {200, 7});
    EXPECT_EQ(Next(m_Server, ID_RELAYED), relayed);

    Bytes toClient = Header(ID_RELAY_TO_CLIENT, AddressOf(m_Client));
    toClient.insert(toClient.end(), {201, 9});
    Send(m_Server, toClient);
    EXPECT_EQ(Next(m_Client, 201), (Bytes{201, 9}));

    m_Client.CloseConnection(m_ProxyAddress, true, 0, LOW_PRIORITY);
    Bytes left = Header(ID_RELAYED, AddressOf(m_Client));
    left.push_back(ID_DISCONNECTION_NOTIFICATION);
    EXPECT_EQ(Next(m_Server, ID_RELAYED), left);
}

TEST_F(RelayProxyLoopback, RelaysNothingForPeersThatAreNotPartOfTheRelay)
{
    // A client naming a server without the relay service is let go.
    Send(m_Client, ClientInit(AddressOf(m_Server)));
    EXPECT_FALSE(Next(m_Client, ID_DISCONNECTION_NOTIFICATION).empty());

    RelayServer();
    RakPeer& client = m_Second;
    SocketDescriptor descriptor(0, "127.0.0.1");
    ASSERT_TRUE(client.Startup(2, 1, &descriptor, 1, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", m_Proxy.GetPort(), "ferry", 5, 12, 500));
    ASSERT_FALSE(Next(client, ID_CONNECTION_REQUEST_ACCEPTED).empty());
    Send(client, ClientInit(AddressOf(m_Server)));
    ASSERT_FALSE(Next(m_Server, ID_RELAYED).empty());

    // The intruder is no client, and no server of that client: what it sends in either direction
    // is dropped, so the only messages through are the ones sent after.
    Bytes forgedToServer = Header(ID_RELAY_TO_SERVER, AddressOf(m_Server));
    forgedToServer.push_back(210);
    Send(m_Intruder, forgedToServer);
    Bytes forgedToClient = Header(ID_RELAY_TO_CLIENT, AddressOf(client));
    forgedToClient.push_back(211);
    Send(m_Intruder, forgedToClient);
    // Its next request, which names no relayed server, lets it go: the proxy has read the others.
    Send(m_Intruder, ClientInit(SystemAddress("127.0.0.1", 1)));
    ASSERT_FALSE(Next(m_Intruder, ID_DISCONNECTION_NOTIFICATION).empty());
    Bytes real = Header(ID_RELAY_TO_CLIENT, AddressOf(client));
    real.push_back(212);
    Send(m_Server, real);
    Bytes toServer = Header(ID_RELAY_TO_SERVER, AddressOf(m_Server));
    toServer.push_back(213);
    Send(client, toServer);

    Bytes atServer, atClient;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((atServer.empty() || atClient.empty()) && std::chrono::steady_clock::now() < end)
    {
        Pump();
        for (const Bytes& bytes : m_Waiting[&m_Server])
            if (bytes.size() > kRelayHeaderBytes && bytes[0] == ID_RELAYED)
                atServer.push_back(bytes[kRelayHeaderBytes]);
        for (const Bytes& bytes : m_Waiting[&client])
            if (!bytes.empty() && bytes[0] >= 200)
                atClient.push_back(bytes[0]);
        m_Waiting.clear();
    }
    EXPECT_EQ(atServer, Bytes{213});
    EXPECT_EQ(atClient, Bytes{212});
}
}
