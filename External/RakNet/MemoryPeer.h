#pragma once

// A peer without a network: what it is told to send is kept in order, and packets given to it
// with Arrive come out of Receive. It stands in for the UDP peer where a caller's handling of
// exact packets is checked, from crafted bytes and without timing.

#include "External/RakNet/RakPeerInterface.h"

#include <deque>

namespace RakNet
{
class MemoryPeer : public RakPeerInterface
{
public:
    struct Sent
    {
        std::vector<uint8_t> bytes;
        size_t bitCount = 0;
        PacketPriority priority = HIGH_PRIORITY;
        PacketReliability reliability = RELIABLE_ORDERED;
        uint8_t orderingChannel = 0;
        SystemAddress address;
        bool broadcast = false;
    };
    struct Connection
    {
        SystemAddress address;
        std::string password;
        unsigned attempts = 0;
        unsigned intervalMs = 0;
    };

    MemoryPeer();
    ~MemoryPeer() override;

    bool Startup(unsigned maxConnections, int threadSleepMs, const SocketDescriptor* descriptors,
                 unsigned descriptorCount, int threadPriority) override;
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                 unsigned connectionAttempts, unsigned attemptIntervalMs) override;
    void Shutdown(unsigned blockMs, uint8_t orderingChannel, PacketPriority priority) override;
    bool IsActive() const override                              { return m_Active; }
    Packet* Receive() override;
    void DeallocatePacket(Packet* packet) override;
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
              const SystemAddress& address, bool broadcast) override;
    bool Ping(const char* host, uint16_t port, bool onlyReplyOnAcceptingConnections) override;
    int GetLastPing(const SystemAddress& address) const override;
    void CloseConnection(const SystemAddress& address, bool sendNotification, uint8_t orderingChannel,
                         PacketPriority priority) override;
    SystemAddress GetExternalID(const SystemAddress& /*target*/) const override { return m_InternalAddress; }
    SystemAddress GetInternalID(const SystemAddress& /*address*/) const override { return m_InternalAddress; }
    RakNetGUID GetGuidFromSystemAddress(const SystemAddress& address) const override;

    // A packet as if it had come from the address.
    void Arrive(const SystemAddress& from, const std::vector<uint8_t>& bytes, uint64_t guid = 0);

    bool m_FailStartup = false;             // Startup refuses
    bool m_FailSend = false;                // Send refuses
    bool m_FailConnect = false;             // Connect refuses
    unsigned m_StartedConnections = 0;      // what Startup was given
    uint16_t m_StartedPort = 0;
    std::vector<Sent> m_Sent;
    std::vector<Connection> m_Connections;
    std::vector<SystemAddress> m_Pings;
    std::vector<SystemAddress> m_Closed;

private:
    SystemAddress m_InternalAddress;
    std::deque<Packet*> m_Arrived;
    bool m_Active = false;
};
}
