// 10,000 reliable 100-byte messages from one host to another on loopback: through the
// transport's reliable channel (both hosts pumped in one loop with the real clock, as a game
// driving the transport by hand does) and through ENet's reliable channel (both hosts serviced
// in one loop). The transport's cost is the ratio of the two rates.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Network/NetworkTime.h"
#include "Runtime/Transport/QNETHost.h"
#include "Runtime/Transport/QNETVirtualUserHost.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <sys/socket.h>
#include <netinet/in.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
const int kMessages = 10000;
const size_t kMessageSize = 100;

class TransportPair
{
public:
    explicit TransportPair(uint16_t packetSize)
        : m_Global(MakeGlobal(packetSize))
        , m_Buses(m_Global)
        , m_Rand(11)
        , m_Start(GetHighResolutionTicks())
    {
        // What a user tunes for throughput: a send step every millisecond, acknowledgements at the
        // next step, the long acknowledgement mask (a 64-message window) and as many combined
        // messages as a packet holds.
        ConnectionConfig config;
        config.AddChannel(kReliable);
        config.SetIsAcksLong(true);
        config.m_MinUpdateTimeout = 1;
        config.m_AckDelay = 0;
        config.m_PacketSize = packetSize;
        config.m_MaxCombinedReliableMessageCount = uint16_t((packetSize - 16 - 5) / (kMessageSize + 1) - 1);
        config.m_MaxSentMessageQueueSize = 2048;
        HostTopology topology(config, 1);
        topology.m_SentMessagePoolSize = 4096;
        topology.m_ReceivedPoolSize = 4096;
        m_Client = std::make_unique<QNETVirtualUserHost>(topology, 0, "127.0.0.1", 0, 0, 0, m_Buses, m_Rand, Now());
        m_Server = std::make_unique<QNETVirtualUserHost>(topology, 1, "127.0.0.1", 0, 0, 0, m_Buses, m_Rand, Now());
        uint8_t error = kOk;
        m_Id = m_Client->Connect("127.0.0.1", m_Server->GetPort(), 0, error);
        while (m_Client->GetConnection(m_Id).state != kConnectionConnected || m_ServerConnected == 0)
            Pump();
    }

    // Sends the messages and waits until the server has them all.
    bool Transfer()
    {
        std::vector<uint8_t> message(kMessageSize, 0x5A);
        int sent = 0;
        m_Received = 0;
        while (m_Received < kMessages)
        {
            uint8_t error = kOk;
            // Kept within the connection's queue (2048).
            while (sent < kMessages && m_Client->GetConnection(m_Id).QueuedCount() < 2000)
            {
                if (!m_Client->Send(m_Id, 0, message.data(), uint16_t(message.size()), error))
                    return false;
                ++sent;
            }
            Pump();
            if (m_Client->GetConnection(m_Id).state != kConnectionConnected)
                return false;
        }
        return true;
    }

private:
    static GlobalConfig MakeGlobal(uint16_t packetSize)
    {
        GlobalConfig global;
        global.m_MaxPacketSize = packetSize;
        global.m_ReactorMaximumSentMessages = 8192;
        global.m_ReactorMaximumReceivedMessages = 8192;
        return global;
    }
    QNETTime Now() const { return QNETTime(1000 + MillisecondsSince(m_Start)); }
    void Pump()
    {
        const QNETTime now = Now();
        uint32_t budget = m_Global.m_ReactorMaximumReceivedMessages;
        // Each host reads, then updates, as its own reactor does: what one sends is read and
        // answered by the other in the same cycle.
        m_Client->GetHost().Receive(budget, now);
        m_Client->GetHost().Update(now);
        m_Server->GetHost().Receive(budget, now);
        m_Server->GetHost().Update(now);
        for (;;)
        {
            const QNETReceiveResult client = m_Client->Receive(m_Buffer, sizeof(m_Buffer));
            const QNETReceiveResult server = m_Server->Receive(m_Buffer, sizeof(m_Buffer));
            if (server.type == kConnectEvent)
                m_ServerConnected = server.connectionId;
            if (server.type == kDataEvent)
                ++m_Received;
            if (client.type == kNothing && server.type == kNothing)
                return;
        }
    }

    GlobalConfig m_Global;
    QNETBuses    m_Buses;
    Rand         m_Rand;
    uint64_t     m_Start;
    std::unique_ptr<QNETVirtualUserHost> m_Client, m_Server;
    uint16_t     m_Id = 0;
    uint16_t     m_ServerConnected = 0;
    int          m_Received = 0;
    uint8_t      m_Buffer[2048];
};

// The argument is the connection's packet size: 1500 (the default; a send step fills as many
// packets as the reliable window takes), or 60000 (loopback takes datagrams that large).
void BM_TransportReliable(benchmark::State& state)
{
    TransportPair pair(uint16_t(state.range(0)));
    for (auto _ : state)
    {
        if (!pair.Transfer())
        {
            state.SkipWithError("the transfer failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_TransportReliable)->Arg(1500)->Arg(60000)->Unit(benchmark::kMillisecond)->UseRealTime();

class ENetPair
{
public:
    ENetPair()
    {
        enet_initialize();
        ENetAddress address;
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;
        m_Server = enet_host_create(&address, 1, 1, 0, 0);
        sockaddr_in bound{};
        socklen_t length = sizeof(bound);
        ::getsockname(m_Server->socket, reinterpret_cast<sockaddr*>(&bound), &length);
        m_Client = enet_host_create(nullptr, 1, 1, 0, 0);
        address.port = ntohs(bound.sin_port);
        m_Peer = enet_host_connect(m_Client, &address, 1, 0);
        bool clientConnected = false, serverConnected = false;
        while (!clientConnected || !serverConnected)
        {
            ENetEvent event;
            while (enet_host_service(m_Client, &event, 0) > 0)
                clientConnected |= event.type == ENET_EVENT_TYPE_CONNECT;
            while (enet_host_service(m_Server, &event, 0) > 0)
                serverConnected |= event.type == ENET_EVENT_TYPE_CONNECT;
        }
    }
    ~ENetPair()
    {
        enet_host_destroy(m_Client);
        enet_host_destroy(m_Server);
        enet_deinitialize();
    }
    bool Transfer()
    {
        std::vector<uint8_t> message(kMessageSize, 0x5A);
        int received = 0;
        for (int i = 0; i < kMessages; ++i)
            enet_peer_send(m_Peer, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
        while (received < kMessages)
        {
            ENetEvent event;
            while (enet_host_service(m_Client, &event, 0) > 0)
            {
                if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    return false;
            }
            while (enet_host_service(m_Server, &event, 0) > 0)
            {
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    ++received;
                    enet_packet_destroy(event.packet);
                }
            }
        }
        return true;
    }

private:
    ENetHost* m_Server = nullptr;
    ENetHost* m_Client = nullptr;
    ENetPeer* m_Peer = nullptr;
};

void BM_ENetReliable(benchmark::State& state)
{
    ENetPair pair;
    for (auto _ : state)
    {
        if (!pair.Transfer())
        {
            state.SkipWithError("the transfer failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ENetReliable)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
