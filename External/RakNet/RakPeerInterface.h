#pragma once

// The kit's peer: connections to other peers, packets and remote procedure calls. A peer is used
// from one thread; Receive does the network work that is due and hands out what arrived, one
// packet at a time (RPC packets included: the caller passes them to HandleRPCPacket).
// The calls table, the incoming password, the connection limit and the security switch are the
// same for every kind of peer and live here; the transport is the subclass's.

#include "External/RakNet/RakNetTypes.h"

#include <map>
#include <string>
#include <vector>

namespace RakNet
{
class RakPeerInterface
{
public:
    virtual ~RakPeerInterface() {}

    // Opens the peer's socket for at most maxConnections peers; false when it cannot.
    virtual bool Startup(unsigned maxConnections, int threadSleepMs, const SocketDescriptor* descriptors,
                         unsigned descriptorCount, int threadPriority) = 0;
    // Starts a connection; the answer arrives as a packet (ID_CONNECTION_REQUEST_ACCEPTED or a
    // failure identifier). False when the request cannot be made.
    virtual bool Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                         unsigned connectionAttempts = 12, unsigned attemptIntervalMs = 500) = 0;
    // Closes every connection, waiting up to blockMs for the notices to leave; the peer is inactive.
    virtual void Shutdown(unsigned blockMs, uint8_t orderingChannel = 0, PacketPriority priority = LOW_PRIORITY) = 0;
    virtual bool IsActive() const = 0;

    virtual Packet* Receive() = 0;                              // null when nothing arrived; sends what waits
    virtual void Flush() {}                                     // sends what waits now
    virtual void DeallocatePacket(Packet* packet) = 0;

    // Queues the stream's bytes for one connected peer, or with broadcast for every one but the
    // address, to go at the next Flush or Receive; false when there is no such peer.
    virtual bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                      uint8_t orderingChannel, const SystemAddress& address, bool broadcast) = 0;
    // An unconnected ping; the answer arrives as ID_PONG from that address.
    virtual bool Ping(const char* host, uint16_t port, bool onlyReplyOnAcceptingConnections) = 0;
    // ENet measures every connection's round trip itself, so the last ping is always current.
    void SetOccasionalPing(bool /*doPing*/)                     {}
    virtual int GetLastPing(const SystemAddress& address) const = 0;   // ms; -1 when not connected
    virtual void CloseConnection(const SystemAddress& address, bool sendNotification, uint8_t orderingChannel = 0,
                                 PacketPriority priority = LOW_PRIORITY) = 0;

    // This peer's address as the other side sees it; its internal address when unknown.
    virtual SystemAddress GetExternalID(const SystemAddress& target) const = 0;
    virtual SystemAddress GetInternalID(const SystemAddress& address = UNASSIGNED_SYSTEM_ADDRESS) const = 0;
    // A connected peer's identity; this peer's own for the unassigned address.
    virtual RakNetGUID GetGuidFromSystemAddress(const SystemAddress& address) const = 0;
    RakNetGUID GetMyGUID() const                                { return m_Guid; }

    // At most 255 bytes; an empty password lets everybody in.
    void SetIncomingPassword(const char* password, int length);
    void GetIncomingPassword(char* buffer, int* length) const;  // length: in the buffer's size, out the password's
    void SetMaximumIncomingConnections(unsigned count)          { m_MaxIncomingConnections = count; }
    unsigned GetMaximumIncomingConnections() const              { return m_MaxIncomingConnections; }
    // Secured peers only talk to secured peers (a mismatch is ID_RSA_PUBLIC_KEY_MISMATCH).
    void InitializeSecurity()                                   { m_Secure = true; }
    void DisableSecurity()                                      { m_Secure = false; }
    bool IsSecure() const                                       { return m_Secure; }

    // Remote procedure calls by name: the envelope carries the name, the caller's bits with
    // their exact count and an optional time stamp.
    void RegisterAsRemoteProcedureCall(const char* name, RPCHandler handler);
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, const SystemAddress& address, bool broadcast, const Time* timestamp);
    // Runs the handler of an arrived ID_RPC packet; null, or the text of what was wrong.
    const char* HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender);

protected:
    RakPeerInterface();
    bool PasswordMatches(const uint8_t* password, size_t length) const;

    RakNetGUID m_Guid;

private:
    std::map<std::string, RPCHandler> m_RPCs;
    std::vector<uint8_t> m_Password;
    std::string m_RPCError;
    unsigned m_MaxIncomingConnections = 0;
    bool m_Secure = false;
};

// Writes an RPC envelope (ID_RPC first) to the stream.
void WriteRPCEnvelope(BitStream& output, const char* name, const BitStream* parameters, const Time* timestamp);

// The peers the factory makes: over UDP (ENet), unless a test installed another maker.
typedef RakPeerInterface* (*RakPeerMaker)();
RakPeerInterface* GetRakPeerInterface();
void DestroyRakPeerInterface(RakPeerInterface* peer);
void SetRakPeerMaker(RakPeerMaker maker);                       // null: the UDP peer again
}
