/*
 * Implements the peer interface in memory, with no socket or thread. Startup sets m_Active, which
 * Connect, Send and Ping require; their arguments are then appended to public vectors for
 * inspection. Arrive queues a heap-allocated packet that Receive hands out in the same order and
 * DeallocatePacket frees. The m_Fail flags make single operations refuse.
 */
#include "External/RakNet/MemoryPeer.h"

#include "External/RakNet/BitStream.h"

#include <cstring>

namespace RakNet
{
MemoryPeer::MemoryPeer() : m_InternalAddress("127.0.0.1", 0)
{
}

MemoryPeer::~MemoryPeer()
{
    // Frees what was never received; a packet already taken by Receive has left the queue and is
    // the caller's to return.
    for (Packet* packet : m_Arrived)
        DeallocatePacket(packet);
}

bool MemoryPeer::Startup(unsigned maxConnections, int /*threadSleepMs*/, const SocketDescriptor* descriptors,
                         unsigned descriptorCount, int /*threadPriority*/)
{
    if (m_FailStartup || m_Active || descriptors == nullptr || descriptorCount == 0)
        return false;
    m_Active = true;
    m_StartedConnections = maxConnections;
    m_StartedPort = descriptors[0].port;
    // GetInternalID reports this port as given: a requested port 0 stays 0, since no system socket
    // picks one.
    m_InternalAddress.port = descriptors[0].port;
    return true;
}

bool MemoryPeer::Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                         unsigned connectionAttempts, unsigned attemptIntervalMs)
{
    if (m_FailConnect || !m_Active)
        return false;
    Connection connection;
    connection.address = SystemAddress(host, port);
    // Copied by length, so a password may contain zero bytes.
    if (password != nullptr && passwordLength > 0)
        connection.password.assign(password, size_t(passwordLength));
    connection.attempts = connectionAttempts;
    connection.intervalMs = attemptIntervalMs;
    m_Connections.push_back(connection);
    return true;
}

void MemoryPeer::Shutdown(unsigned /*blockMs*/, uint8_t /*orderingChannel*/, PacketPriority /*priority*/)
{
    if (!m_Active)
        return;
    // Only the flag changes: the records and the packets still queued outlive Shutdown, and
    // Receive goes on returning them.
    m_Active = false;
}

Packet* MemoryPeer::Receive()
{
    if (m_Arrived.empty())
        return nullptr;
    Packet* packet = m_Arrived.front();
    m_Arrived.pop_front();
    return packet;
}

void MemoryPeer::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    delete[] packet->data;
    delete packet;
}

bool MemoryPeer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                      uint8_t orderingChannel, const SystemAddress& address, bool broadcast)
{
    if (m_FailSend || !m_Active || stream.GetNumberOfBitsUsed() == 0)
        return false;
    Sent sent;
    // The bytes are copied, so the caller may reuse the stream. The bit count is kept beside them
    // because the last byte may be partly used: 9 bits occupy 2 bytes.
    sent.bytes.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    sent.bitCount = stream.GetNumberOfBitsUsed();
    sent.priority = priority;
    sent.reliability = reliability;
    sent.orderingChannel = orderingChannel;
    sent.address = address;
    sent.broadcast = broadcast;
    m_Sent.push_back(std::move(sent));
    return true;
}

bool MemoryPeer::Ping(const char* host, uint16_t port, bool /*onlyReplyOnAcceptingConnections*/)
{
    if (!m_Active)
        return false;
    m_Pings.push_back(SystemAddress(host, port));
    return true;
}

int MemoryPeer::GetLastPing(const SystemAddress& /*address*/) const
{
    return m_Active ? 0 : -1;
}

void MemoryPeer::CloseConnection(const SystemAddress& address, bool /*sendNotification*/, uint8_t /*orderingChannel*/,
                                 PacketPriority /*priority*/)
{
    m_Closed.push_back(address);
}

RakNetGUID MemoryPeer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    // The unassigned address asks for this peer's own identity; no other address is known here.
    return address.IsUnassigned() ? m_Guid : UNASSIGNED_RAKNET_GUID;
}

void MemoryPeer::Arrive(const SystemAddress& from, const std::vector<uint8_t>& bytes, uint64_t guid)
{
    Packet* packet = new Packet;
    packet->systemAddress = from;
    packet->guid.g = guid;
    packet->length = uint32_t(bytes.size());
    packet->bitSize = uint32_t(bytes.size() * 8);
    // An empty packet still gets one byte of storage, so data is never null while length stays 0.
    packet->data = new uint8_t[bytes.size() > 0 ? bytes.size() : 1];
    if (!bytes.empty())
        std::memcpy(packet->data, bytes.data(), bytes.size());
    m_Arrived.push_back(packet);
}
}
