#pragma once

// The main-thread face of one host: its topology, connection slots and event queues, and the
// operations that queue work (connect, disconnect, send) and deliver events. Its QNETHost does
// the network side when the host is pumped (Receive, then Update).

#include "Runtime/Transport/QNETConfig.h"
#include "Runtime/Transport/QNETConnection.h"
#include "Runtime/Transport/QNETPacketBus.h"

#include <sys/socket.h>

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QNETHost;
class Rand;

// The three buses a transport's hosts share (their buffers MaxPacketSize bytes each).
struct QNETBuses
{
    explicit QNETBuses(const GlobalConfig& config);

    QNETPacketBus received;     // "ReceivedMessagesBus"
    QNETPacketBus sentMessages; // "SentMessagesBus"
    QNETPacketBus sentPackets;  // "SentPacketBus"
};

// The relay registration of a host.
struct QNETRelayRegistration
{
    uint8_t          state = 1;     // 1 idle, 4 registering, 8 registered, 12 reported, 2 leaving, 3 closed
    sockaddr_storage address{};
    unsigned         addressLength = 0;
    uint64_t         networkId = 0, sourceId = 0;
    uint16_t         nodeId = 0, assignedNodeId = 0;
    QNETTime         lastSendTime = 0;
    bool             sendNow = false;   // the first registration leaves at the next update
    uint8_t          attemptsLeft = 10;
};

struct QNETReceiveResult
{
    NetworkEventType type = kNothing;
    uint16_t         connectionId = 0;
    uint8_t          channelId = 0;
    uint16_t         receivedSize = 0;
    uint8_t          error = kOk;
};

class QNETVirtualUserHost
{
public:
    // Opens the host's UDP socket on ip ("" or null: any) and port; IsValid tells whether it
    // did. simulatorMin/Max 0: no simulator. Refuses (invalid) a topology whose PacketSize
    // exceeds the buses' buffers.
    QNETVirtualUserHost(const HostTopology& topology, uint16_t hostId, const char* ip, uint16_t port,
                        uint32_t simulatorMin, uint32_t simulatorMax, QNETBuses& buses, Rand& rand, QNETTime now);
    ~QNETVirtualUserHost();
    QNETVirtualUserHost(const QNETVirtualUserHost&) = delete;
    QNETVirtualUserHost& operator=(const QNETVirtualUserHost&) = delete;

    bool     IsValid() const                { return m_Host != nullptr; }
    uint16_t GetPort() const;               // the socket's local port
    QNETHost& GetHost()                     { return *m_Host; }

    // Every operation sets error (QNETError).
    uint16_t Connect(const char* address, uint16_t port, uint16_t specialId, uint8_t& error);
    // family 2 (IPv4) or 23 (IPv6), the design's numbering.
    uint16_t ConnectEndPoint(const sockaddr* address, int size, uint16_t specialId, uint8_t& error);
    uint16_t ConnectWithSimulator(const char* address, uint16_t port, uint16_t specialId,
                                  const ConnectionSimulatorConfig& simulator, uint8_t& error);
    uint16_t ConnectToNetworkPeer(const char* relayAddress, uint16_t port, uint16_t specialId, uint16_t ownNodeId,
                                  uint64_t networkId, uint64_t sourceId, uint16_t targetNodeId,
                                  uint32_t bytesPerSecond, float bucketSizeFactor, uint8_t& error);
    bool     Disconnect(uint16_t connectionId, uint8_t& error);
    bool     Send(uint16_t connectionId, uint8_t channelId, const void* data, uint16_t length, uint8_t& error);

    // One message to many connections: prepared once, queued to each default connection
    // (sharing its buffers), released at the finish. Send and Receive refuse while one is open.
    bool     StartSendMulticast(uint8_t channelId, const void* data, uint16_t length, uint8_t& error);
    bool     SendMulticast(uint16_t connectionId, uint8_t& error);
    bool     FinishSendMulticast(uint8_t& error);

    // The next event; data events copy their payload into the buffer (too small: error 7, the
    // needed size reported, the event kept).
    QNETReceiveResult Receive(void* buffer, uint16_t bufferSize);

    // Relay registration of this host.
    uint8_t  ConnectAsNetworkHost(const char* relayAddress, uint16_t port, uint64_t networkId, uint64_t sourceId, uint16_t nodeId);
    uint8_t  DisconnectNetworkHost();
    NetworkEventType ReceiveRelayEvent();
    const QNETRelayRegistration& GetRelayRegistration() const { return m_Relay; }

    // Connection queries (connected connections only, else error 2).
    bool     GetConnectionInfo(uint16_t connectionId, char* address, size_t addressSize, int& port, uint8_t& error) const;
    uint32_t GetCurrentRtt(uint16_t connectionId, uint8_t& error) const;
    uint32_t GetLostPackets(uint16_t connectionId, uint8_t& error) const;
    // Packets sent or received between the last two pings this side sent, a second.
    uint32_t GetPacketSentRate(uint16_t connectionId, uint8_t& error) const;
    uint32_t GetPacketReceivedRate(uint16_t connectionId, uint8_t& error) const;
    uint32_t GetRemotePacketReceivedRate(uint16_t connectionId, uint8_t& error) const  { return GetPacketSentRate(connectionId, error); }
    // now - a peer's timestamp - the clock offset, 0 when not positive; error 8 before any
    // round-trip sample.
    uint32_t GetRemoteDelayTime(uint16_t connectionId, QNETTime remoteTime, QNETTime now, uint8_t& error) const;

    // Broadcast discovery: the credentials an announcement must carry to be heard (all zero
    // until set), and the last announcement heard, kept until the next Receive (none: error 8).
    void     SetBroadcastCredentials(uint32_t key, uint32_t version, uint32_t subversion);
    const uint8_t* GetBroadcastCredentials() const  { return m_BroadcastCredentials; }
    bool     GetBroadcastConnectionInfo(char* address, size_t addressSize, int& port, uint8_t& error) const;
    // The message's size; a smaller buffer gets error 7 and nothing copied.
    uint16_t GetBroadcastConnectionMessage(void* buffer, uint16_t bufferSize, uint8_t& error) const;

    const QNETConnection& GetConnection(uint16_t id) const  { return *m_Connections[id]; }
    uint16_t GetHighestConnectionId() const                  { return uint16_t(m_Connections.size() - 1); }

private:
    friend class QNETHost;

    struct BroadcastSender
    {
        sockaddr_storage address;
        unsigned         length;
    };
    // The broadcast event popped by Receive becomes the last broadcast.
    void     TakeBroadcast(QNETEvent& event);

    const QNETConnection* ConnectedOrError(uint16_t connectionId, uint8_t& error) const;   // null: error 2
    uint16_t ClaimSlot(uint16_t specialId, uint8_t& error);
    void     FreeSlot(QNETConnection& connection);
    uint16_t ConnectResolved(const sockaddr* address, unsigned length, uint16_t specialId, uint8_t& error);
    bool     QueueMessage(QNETConnection& connection, QNETChannel& channel, const uint8_t* data, uint16_t length, uint8_t& error);
    static size_t FragmentCount(const ConnectionConfig& config, uint16_t length);
    bool     CheckRoom(const QNETConnection& connection, size_t fragments, uint8_t& error) const;
    // The message in buffers behind the channel's header room: one, or one per fragment.
    bool     FillBuffers(const ConnectionConfig& config, const QNETChannel& channel, const uint8_t* data, uint16_t length,
                         std::vector<QNETPacketBuffer*>& buffers, uint8_t fragmentFailure, uint8_t& error);
    // Queues events on the buffers (each takes a reference of its own).
    bool     QueueBuffers(QNETConnection& connection, QNETChannel& channel, const std::vector<QNETPacketBuffer*>& buffers, uint8_t& error);
    bool     DeliverData(QNETEvent& event, void* buffer, uint16_t bufferSize, QNETReceiveResult& result);
    bool     DeliverFragment(QNETEvent& event, void* buffer, uint16_t bufferSize, QNETReceiveResult& result);
    bool     DeliverReassembled(uint16_t connectionId, uint8_t channelId, void* buffer, uint16_t bufferSize, QNETReceiveResult& result);
    void     ReleaseChannels(QNETConnection& connection);

    HostTopology   m_Topology;
    TopologyTotals m_Totals;
    uint16_t       m_HostId;
    uint32_t       m_Generation;
    QNETBuses&     m_Buses;
    Rand&          m_Rand;
    std::vector<std::unique_ptr<QNETConnection>> m_Connections;  // index = connection id; 0 unused
    QNETEventQueue m_ReceivedEvents;    // "ReceivedEventBus"
    size_t         m_SentEventsInUse;   // of SentMessagePoolSize ("SentEventBus")
    std::optional<QNETEvent> m_Delivering;   // a combined message part-delivered, or one refused for size
    uint16_t       m_DeliveringOffset;
    std::optional<std::pair<uint16_t, uint8_t>> m_CompletedFragments;   // a whole message refused for size
    std::vector<QNETPacketBuffer*> m_MulticastBuffers;
    uint8_t        m_MulticastChannel;
    bool           m_MulticastOpen;
    QNETRelayRegistration m_Relay;
    uint8_t        m_BroadcastCredentials[44] = {};
    std::deque<BroadcastSender> m_BroadcastSenders;     // of the queued broadcast events, in order
    std::optional<QNETEvent> m_LastBroadcast;
    BroadcastSender m_LastBroadcastSender{};
    std::unique_ptr<QNETHost> m_Host;
};
