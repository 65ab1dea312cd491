#pragma once

// The kit's UDP peer, over ENet: ENet carries the connections, reliable ordered packets on
// channel 0 and unreliable ones on channel 1; the kit's handshake rides on it (the connecting
// side sends its password, identity and security switch; the accepting side answers with
// acceptance or the refusal's identifier); unconnected pings are plain datagrams beside ENet's.

#include "External/RakNet/RakPeerInterface.h"

#include <deque>
#include <memory>

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace RakNet
{
class RakPeer : public RakPeerInterface
{
public:
    RakPeer();
    ~RakPeer() override;

    bool Startup(unsigned maxConnections, int threadSleepMs, const SocketDescriptor* descriptors,
                 unsigned descriptorCount, int threadPriority) override;
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                 unsigned connectionAttempts, unsigned attemptIntervalMs) override;
    void Shutdown(unsigned blockMs, uint8_t orderingChannel, PacketPriority priority) override;
    bool IsActive() const override                              { return m_Host != nullptr; }
    Packet* Receive() override;
    void Flush() override;
    void DeallocatePacket(Packet* packet) override;
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
              const SystemAddress& address, bool broadcast) override;
    bool Ping(const char* host, uint16_t port, bool onlyReplyOnAcceptingConnections) override;
    int GetLastPing(const SystemAddress& address) const override;
    void CloseConnection(const SystemAddress& address, bool sendNotification, uint8_t orderingChannel,
                         PacketPriority priority) override;
    SystemAddress GetExternalID(const SystemAddress& target) const override;
    SystemAddress GetInternalID(const SystemAddress& address) const override;
    RakNetGUID GetGuidFromSystemAddress(const SystemAddress& address) const override;

    // The raw datagrams the peer answers itself (pings); true when it took the datagram.
    bool InterceptDatagram(const SystemAddress& from, const uint8_t* data, size_t length);

private:
    struct Remote;

    void Service();
    void HandleEvent(_ENetEvent& event);
    void HandleHandshake(Remote& remote, const uint8_t* data, size_t length);
    Remote* FindRemote(const SystemAddress& address) const;
    void Deliver(const SystemAddress& from, const RakNetGUID& guid, const uint8_t* data, size_t length);
    void DeliverIdentifier(const SystemAddress& from, uint8_t identifier);
    void SendRaw(const SystemAddress& to, const uint8_t* data, size_t length);
    void RemoveRemote(Remote* remote);
    unsigned AcceptedIncomingCount() const;

    _ENetHost* m_Host = nullptr;
    std::vector<std::unique_ptr<Remote>> m_Remotes;
    std::deque<Packet*> m_Arrived;
    SystemAddress m_ExternalAddress;
};
}
