#pragma once

// The network side of one host: its UDP socket, the receive step (datagrams into handshakes,
// pings, acknowledgements and events) and the update step (timers, relay control, the
// per-connection pass with the send step, delayed datagrams of the simulator). A transport's
// reactor pumps it; with the hand-driven reactor model the caller does, with its own clock.

#include "Runtime/Transport/QNETConnection.h"
#include "Runtime/Transport/QNETNetworkSimulator.h"
#include "Runtime/Transport/QNETPacket.h"
#include "Runtime/Transport/QNETTimer.h"

#include <memory>
#include <vector>

class DatagramSocket;
class QNETVirtualUserHost;

class QNETHost : private QNETTimerHandler
{
public:
    QNETHost(QNETVirtualUserHost& owner, int socketHandle, int family, uint32_t simulatorMin, uint32_t simulatorMax, QNETTime now);
    ~QNETHost();

    // Reads datagrams while the budget lasts and the socket has any, then handles the
    // simulator's due incoming datagrams, then this pass's connect requests, disconnections
    // and pings. The budget is shared by the hosts of one reactor cycle.
    void     Receive(uint32_t& budget, QNETTime now);
    // Timers, relay registration, the per-connection pass, the simulator's due outgoing datagrams.
    void     Update(QNETTime now);

    int      GetFamily() const              { return m_Family; }
    uint16_t GetPort() const;
    int      GetSocketHandle() const;       // for the reactor's wait on readable sockets
    QNETNetworkSimulator* GetSimulator()    { return m_Simulator.get(); }
    uint32_t GetIncomingEventCount() const  { return m_IncomingEvents; }

    // Resets a record to a fresh connection of its slot (new session and counters).
    void     ResetConnection(QNETConnection& connection, QNETTime now);

private:
    struct Request
    {
        QNETConnection*   connection;
        QNETPacketBuffer* buffer;
        sockaddr_storage  from;
        unsigned          fromLength;
        QNETTime          arrival;
    };

    // Receive path.
    void     HandleDatagram(QNETPacketBuffer* buffer, const sockaddr* from, unsigned fromLength, QNETTime now, bool delayed);
    void     HandleSystem(QNETPacketBuffer* buffer, uint8_t type, const sockaddr* from, unsigned fromLength, QNETTime now, bool delayed);
    void     HandleUserPacket(QNETConnection& connection, QNETPacketBuffer* buffer, QNETTime now);
    bool     CheckPacketWindow(QNETConnection& connection, uint16_t packetId);
    bool     AcceptReliable(QNETConnection& connection, uint16_t reliableId);
    void     ProcessAcks(QNETConnection& connection, uint16_t ackId, uint64_t mask);
    bool     HandleMessage(QNETConnection& connection, QNETPacketBuffer* buffer, uint16_t at, const MessageHeader& header, uint16_t headerSize, uint32_t& posted);
    bool     PostEvent(QNETConnection& connection, QNETPacketBuffer* buffer, uint16_t start, uint16_t length, const MessageHeader& header);
    void     HandleConnectRequest(Request& request, QNETTime now);
    void     HandlePing(Request& request, QNETTime now);
    void     HandleDisconnect(Request& request, QNETTime now);
    void     HandleBroadcast(QNETPacketBuffer* buffer, const sockaddr* from, unsigned fromLength);
    void     HandleRelayAnswer(const uint8_t* data, const sockaddr* from, unsigned fromLength, QNETTime now);
    void     HandleRelayDrop(const uint8_t* data, const sockaddr* from, unsigned fromLength);
    uint32_t ComputeCookie(const sockaddr* from, unsigned fromLength, uint16_t session, uint16_t connectionId, uint32_t epoch) const;

    // Connection work.
    void     BecomeConnected(QNETConnection& connection, uint16_t newestPacket);
    void     Attempt(QNETConnection& connection, QNETTime now);
    void     RelayAttempt(QNETConnection& connection, QNETTime now);
    void     SendConnectRequest(QNETConnection& connection, QNETTime now);
    void     SendPing(QNETConnection& connection, QNETTime now);
    void     SendDisconnect(QNETConnection& connection, uint8_t reason, QNETTime now);
    void     Close(QNETConnection& connection, uint8_t error, QNETTime now);
    void     PostConnectionEvent(QNETConnection& connection);
    size_t   WritePrefix(const QNETConnection& connection, uint8_t* out) const;

    // Send step.
    void     SendStep(QNETConnection& connection, QNETTime now);
    enum AddResult { kAdded, kWaitWindow, kWaitRoom, kDropped };
    AddResult AddMessage(QNETConnection& connection, QNETEvent& event, QNETTime now);
    void     CombineInto(QNETConnection& connection, QNETEvent& first, QNETChannel& channel);
    bool     EnsurePacket(QNETConnection& connection, const char* failure);
    size_t   PacketRoom(const QNETConnection& connection) const;    // free bytes of the packet being built
    void     Flush(QNETConnection& connection, QNETTime now);
    void     ArmRetransmission(QNETConnection& connection, QNETInFlight& entry);
    bool     PopQueued(QNETConnection& connection, QNETEvent& event);

    // Relay registration.
    void     UpdateRelay(QNETTime now);

    // Datagrams out (through the simulator when the connection has one).
    void     SendToConnection(QNETConnection& connection, const uint8_t* data, size_t length, QNETTime now);
    bool     SendTo(const uint8_t* data, size_t length, const sockaddr* address, unsigned addressLength);

    void     OnConnectDue(void* owner, QNETTime now) override;
    void     OnPingDue(void* owner, QNETTime now) override;
    void     OnRetransmitDue(void* owner, QNETTime now) override;

    QNETVirtualUserHost& m_Owner;
    std::unique_ptr<DatagramSocket> m_Socket;
    int                  m_Family;
    uint16_t             m_ReceiveBufferSize;
    std::vector<Request> m_ConnectRequests, m_Disconnections, m_Pings;
    QNETTimer            m_Timer;
    std::unique_ptr<QNETNetworkSimulator> m_Simulator;
    std::vector<uint8_t> m_Spare;
    uint64_t             m_CookieKey[2];
    uint32_t             m_IncomingEvents;
};
