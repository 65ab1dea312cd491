/*
 * Runs the RakNet peer interface on top of an ENet host. Each ENet connection has a Remote, and it
 * counts as connected only after a second handshake that exchanges password, GUID and security
 * setting. Receive services the host when its queue is empty: Service pumps events into
 * HandleEvent, which delivers packets to m_Arrived or passes them to HandleHandshake. Pings bypass
 * connections as raw datagrams, caught by InterceptDatagram before ENet parses them. Startup
 * creates m_Host, which nearly everything else needs, and Shutdown releases it along with the
 * remotes and waiting packets.
 */
#include "External/RakNet/RakPeer.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/GetTime.h"
#include "External/RakNet/MessageIdentifiers.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace RakNet
{
namespace
{
// ENet orders each channel by itself, so a reliable packet being resent does not hold back
// unreliable ones.
const size_t kChannelCount = 2;
const uint8_t kReliableChannel = 0;
const uint8_t kUnreliableChannel = 1;
// Travels as ENet's disconnect data. A timeout reports 0 instead, which is how HandleEvent tells a
// deliberate close from a lost connection.
const uint32_t kNotifiedDisconnect = 1;
// A datagram of the kit's own beside ENet's: ENet's headers never start with these two bytes
// (they would be a compressed packet, which our hosts do not use).
const uint8_t kDatagramMagic[4] = {0xFF, 0xFF, 'T', 'k'};
const uint8_t kPingRequest = 'i';
const uint8_t kPingRequestIfAccepting = 'a';
const uint8_t kPingAnswer = 'o';
// Magic, kind and 64-bit time: 4 + 1 + 8 = 13 bytes.
const size_t kPingDatagramSize = sizeof(kDatagramMagic) + 1 + 8;

// ENet's intercept callback carries no user pointer, so the peer being serviced is noted here
// around each enet_host_service call. Being thread-local, it keeps peers serviced on different
// threads apart.
thread_local RakPeer* tServicedPeer = nullptr;

void InitializeENetOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

SystemAddress FromENet(const ENetAddress& address)
{
    SystemAddress result;
    // Both types hold the host in network order and the port in host order, so nothing is swapped.
    result.binaryAddress = address.host;
    result.port = address.port;
    return result;
}

ENetAddress ToENet(const SystemAddress& address)
{
    ENetAddress result;
    result.host = address.binaryAddress;
    result.port = address.port;
    return result;
}

int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent* /*event*/)
{
    // Returning 0 lets ENet process the datagram as usual; 1 tells it the datagram has been
    // consumed.
    if (tServicedPeer == nullptr)
        return 0;
    return tServicedPeer->InterceptDatagram(FromENet(host->receivedAddress), host->receivedData,
                                            host->receivedDataLength) ? 1 : 0;
}

bool ResolveHost(const char* host, uint16_t port, ENetAddress& address)
{
    address.port = port;
    // This may be a name lookup, which can block the calling thread.
    return host != nullptr && *host != '\0' && enet_address_set_host(&address, host) == 0;
}
}

// One ENet connection as the kit sees it. ENetPeer::data points back here, so that pointer must be
// cleared before a Remote is freed. The accepted flag means the kit's own handshake is complete,
// not merely ENet's.
struct RakPeer::Remote
{
    ENetPeer* peer = nullptr;
    SystemAddress address;
    RakNetGUID guid;
    std::vector<uint8_t> password;          // what an outgoing connection presents
    bool outgoing = false;
    bool accepted = false;
    bool reportDisconnect = true;           // false once the local side closed or refused it
};

RakPeer::RakPeer()
{
    InitializeENetOnce();
}

RakPeer::~RakPeer()
{
    // A block time of 0 means the destructor does not wait for acknowledgements.
    Shutdown(0, 0, LOW_PRIORITY);
}

bool RakPeer::Startup(unsigned maxConnections, int /*threadSleepMs*/, const SocketDescriptor* descriptors,
                      unsigned descriptorCount, int /*threadPriority*/)
{
    // An existing host makes a second Startup fail until Shutdown has run. Only the first
    // descriptor is used.
    if (m_Host != nullptr || maxConnections == 0 || descriptors == nullptr || descriptorCount == 0)
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = descriptors[0].port;
    if (descriptors[0].hostAddress[0] != '\0' && enet_address_set_host_ip(&address, descriptors[0].hostAddress) != 0)
        return false;
    // Incoming and outgoing connections share these maxConnections slots. The two zeros leave
    // bandwidth unlimited.
    m_Host = enet_host_create(&address, maxConnections, kChannelCount, 0, 0);
    if (m_Host == nullptr)
        return false;
    m_Host->intercept = Intercept;
    return true;
}

bool RakPeer::Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                      unsigned connectionAttempts, unsigned attemptIntervalMs)
{
    ENetAddress address;
    if (m_Host == nullptr || !ResolveHost(host, port, address))
        return false;
    const SystemAddress target = FromENet(address);
    // An attempt still in progress also counts as a match. The call succeeds, and the caller
    // learns the outcome from the delivered packet.
    if (FindRemote(target) != nullptr)
    {
        DeliverIdentifier(target, ID_ALREADY_CONNECTED);
        return true;
    }
    ENetPeer* peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
    if (peer == nullptr)
        return false;
    // The attempts become one time limit: 12 attempts at 500 ms give 6000 ms. Zeros are raised to
    // 1, because ENet would read a limit of 0 as its default.
    const enet_uint32 limit = enet_uint32(std::max(1u, connectionAttempts) * std::max(1u, attemptIntervalMs));
    enet_peer_timeout(peer, 0, limit, limit);
    auto remote = std::make_unique<Remote>();
    remote->peer = peer;
    remote->address = target;
    remote->outgoing = true;
    // The handshake sends the length in one byte, hence the cut at 255.
    if (password != nullptr && passwordLength > 0)
        remote->password.assign(password, password + std::min(passwordLength, 255));
    // The Remote lives on the heap, so this pointer stays valid when the unique_ptr moves and the
    // vector grows.
    peer->data = remote.get();
    m_Remotes.push_back(std::move(remote));
    // Sends the connection request now instead of at the next Receive.
    enet_host_flush(m_Host);
    return true;
}

void RakPeer::Flush()
{
    if (m_Host != nullptr)
        enet_host_flush(m_Host);
}

// Flushes, disconnects every remote and, with a non-zero blockMs, waits up to that long for the
// acknowledgements before freeing everything. Packets not yet taken by Receive are discarded, so
// callers should drain them first.
void RakPeer::Shutdown(unsigned blockMs, uint8_t /*orderingChannel*/, PacketPriority /*priority*/)
{
    if (m_Host == nullptr)
        return;
    // What was sent goes out before the disconnections.
    enet_host_flush(m_Host);
    for (const std::unique_ptr<Remote>& remote : m_Remotes)
    {
        remote->reportDisconnect = false;
        // enet_peer_disconnect_now sends one notice and resets the peer at once, with no event to
        // follow. The other form is acknowledged, and the loop below collects the resulting
        // events.
        if (blockMs == 0)
            enet_peer_disconnect_now(remote->peer, kNotifiedDisconnect);
        else
            enet_peer_disconnect(remote->peer, kNotifiedDisconnect);
    }
    const Time end = GetTime() + blockMs;
    // Ends early once every remote has acknowledged. Data still arriving is destroyed unread.
    while (blockMs > 0 && !m_Remotes.empty() && GetTime() < end)
    {
        ENetEvent event;
        tServicedPeer = this;
        const int result = enet_host_service(m_Host, &event, 1);
        tServicedPeer = nullptr;
        if (result < 0)
            break;
        if (result > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT)
            RemoveRemote(static_cast<Remote*>(event.peer->data));
        else if (result > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    // Remotes that did not acknowledge in time are still referenced by their ENet peers, so those
    // pointers go before the Remotes do.
    for (const std::unique_ptr<Remote>& remote : m_Remotes)
        remote->peer->data = nullptr;
    m_Remotes.clear();
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    for (Packet* packet : m_Arrived)
        DeallocatePacket(packet);
    m_Arrived.clear();
    m_ExternalAddress = SystemAddress();
}

Packet* RakPeer::Receive()
{
    // The host is serviced once what arrived before has been taken.
    if (m_Arrived.empty())
        Service();
    if (m_Arrived.empty())
        return nullptr;
    Packet* packet = m_Arrived.front();
    m_Arrived.pop_front();
    return packet;
}

void RakPeer::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    delete[] packet->data;
    delete packet;
}

bool RakPeer::Send(const BitStream& stream, PacketPriority /*priority*/, PacketReliability reliability,
                   uint8_t /*orderingChannel*/, const SystemAddress& address, bool broadcast)
{
    if (m_Host == nullptr || stream.GetNumberOfBitsUsed() == 0)
        return false;
    // All reliable kinds share one ordered ENet channel, so plain RELIABLE arrives in order too,
    // and the caller's ordering channel has no effect.
    const bool reliable = reliability == RELIABLE || reliability == RELIABLE_ORDERED || reliability == RELIABLE_SEQUENCED;
    // Flag 0 is ENet's unreliable but sequenced mode, in which late packets are dropped;
    // UNRELIABLE needs the unsequenced flag to be delivered out of order.
    const enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE
                                       : (reliability == UNRELIABLE ? ENET_PACKET_FLAG_UNSEQUENCED : 0);
    const uint8_t channel = reliable ? kReliableChannel : kUnreliableChannel;
    bool sent = false;
    for (const std::unique_ptr<Remote>& remote : m_Remotes)
    {
        // For a broadcast the address names the one remote to leave out; otherwise it names the
        // only one to reach. Remotes still in the handshake are skipped.
        if (!remote->accepted || (broadcast ? remote->address == address : remote->address != address))
            continue;
        ENetPacket* packet = enet_packet_create(stream.GetData(), stream.GetNumberOfBytesUsed(), flags);
        if (packet == nullptr)
            continue;
        // A successful send hands the packet to ENet, so it may be destroyed here only on failure.
        // That is also why each remote gets a packet of its own.
        if (enet_peer_send(remote->peer, channel, packet) != 0)
        {
            enet_packet_destroy(packet);
            continue;
        }
        // One successful remote is enough for a broadcast to report true.
        sent = true;
    }
    // Sends leave together at the next Flush or Receive, in as few datagrams as they fit.
    return sent;
}

bool RakPeer::Ping(const char* host, uint16_t port, bool onlyReplyOnAcceptingConnections)
{
    ENetAddress address;
    if (m_Host == nullptr || !ResolveHost(host, port, address))
        return false;
    BitStream datagram;
    datagram.Write(kDatagramMagic, sizeof(kDatagramMagic));
    datagram.Write(onlyReplyOnAcceptingConnections ? kPingRequestIfAccepting : kPingRequest);
    // The answer returns this time unchanged, so no list of pending pings is needed: sent at 5000
    // and answered at 5040 means a 40 ms round trip.
    datagram.Write(uint64_t(GetTime()));
    SendRaw(FromENet(address), datagram.GetData(), datagram.GetNumberOfBytesUsed());
    return true;
}

int RakPeer::GetLastPing(const SystemAddress& address) const
{
    const Remote* remote = FindRemote(address);
    // This is ENet's running average in milliseconds, not the time of a single ping.
    return remote != nullptr && remote->accepted ? int(remote->peer->roundTripTime) : -1;
}

void RakPeer::CloseConnection(const SystemAddress& address, bool sendNotification, uint8_t /*orderingChannel*/,
                              PacketPriority /*priority*/)
{
    Remote* remote = FindRemote(address);
    if (remote == nullptr)
        return;
    remote->reportDisconnect = false;
    // Disconnecting discards ENet's outgoing queues, so whatever was sent before has to leave
    // first.
    enet_host_flush(m_Host);
    // With a notification the Remote stays until ENet's disconnect event reaches HandleEvent.
    // Until then the address is still found, and Connect to it reports ID_ALREADY_CONNECTED.
    if (sendNotification)
    {
        enet_peer_disconnect(remote->peer, kNotifiedDisconnect);
        enet_host_flush(m_Host);
        return;
    }
    // A reset tells the far side nothing, so it notices only by timeout. No event follows here
    // either, so the Remote is removed directly.
    enet_peer_reset(remote->peer);
    RemoveRemote(remote);
}

SystemAddress RakPeer::GetExternalID(const SystemAddress& /*target*/) const
{
    // The external address is known only after some remote has accepted an outgoing connection and
    // reported it; until then the local one stands in.
    return m_ExternalAddress.IsUnassigned() ? GetInternalID(UNASSIGNED_SYSTEM_ADDRESS) : m_ExternalAddress;
}

SystemAddress RakPeer::GetInternalID(const SystemAddress& /*address*/) const
{
    if (m_Host == nullptr)
        return UNASSIGNED_SYSTEM_ADDRESS;
    ENetAddress bound;
    // Asking the socket gives the real port even when Startup was given 0 and the system chose
    // one.
    if (enet_socket_get_address(m_Host->socket, &bound) != 0)
        return UNASSIGNED_SYSTEM_ADDRESS;
    SystemAddress result = FromENet(bound);
    // The wildcard address is no destination to connect to, so loopback is reported in its place.
    if (result.binaryAddress == ENET_HOST_ANY)
        result.SetBinaryAddress("127.0.0.1");
    return result;
}

RakNetGUID RakPeer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    if (address.IsUnassigned())
        return m_Guid;
    const Remote* remote = FindRemote(address);
    return remote != nullptr ? remote->guid : UNASSIGNED_RAKNET_GUID;
}

// Answers pings and turns ping answers into ID_PONG packets. Returns true for datagrams of the
// kit's own, which ENet must not see, and false for the rest.
bool RakPeer::InterceptDatagram(const SystemAddress& from, const uint8_t* data, size_t length)
{
    if (length != kPingDatagramSize || std::memcmp(data, kDatagramMagic, sizeof(kDatagramMagic)) != 0)
        return false;
    const uint8_t kind = data[sizeof(kDatagramMagic)];
    const uint8_t* time = data + sizeof(kDatagramMagic) + 1;
    if (kind == kPingAnswer)
    {
        // One identifier byte and the 8 echoed time bytes. The sender need not be connected, so no
        // GUID is given.
        uint8_t pong[9] = {ID_PONG};
        std::memcpy(pong + 1, time, 8);
        Deliver(from, UNASSIGNED_RAKNET_GUID, pong, sizeof(pong));
        return true;
    }
    // With a limit of 8 and 8 accepted incoming connections, a kPingRequestIfAccepting gets
    // silence while a kPingRequest is still answered.
    if (kind == kPingRequest || (kind == kPingRequestIfAccepting && AcceptedIncomingCount() < GetMaximumIncomingConnections()))
    {
        uint8_t answer[kPingDatagramSize];
        // Copying the whole request keeps the magic and the sender's time; only the kind byte
        // changes.
        std::memcpy(answer, data, kPingDatagramSize);
        answer[sizeof(kDatagramMagic)] = kPingAnswer;
        SendRaw(from, answer, sizeof(answer));
    }
    return true;
}

void RakPeer::Service()
{
    if (m_Host == nullptr)
        return;
    ENetEvent event;
    for (;;)
    {
        tServicedPeer = this;
        // A timeout of 0 returns at once when nothing is waiting, so Receive does not block.
        const int result = enet_host_service(m_Host, &event, 0);
        tServicedPeer = nullptr;
        if (result <= 0 || m_Host == nullptr)
            break;
        HandleEvent(event);
    }
}

void RakPeer::HandleEvent(ENetEvent& event)
{
    Remote* remote = static_cast<Remote*>(event.peer->data);
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        // Without a Remote this is a connection from outside. It gets one that is not yet
        // accepted, and nothing is delivered until its request passes HandleHandshake.
        if (remote == nullptr)
        {
            auto incoming = std::make_unique<Remote>();
            incoming->peer = event.peer;
            incoming->address = FromENet(event.peer->address);
            event.peer->data = incoming.get();
            m_Remotes.push_back(std::move(incoming));
        }
        else if (remote->outgoing)
        {
            // Zeros restore ENet's default timeouts; the limit set in Connect was meant for the
            // attempt only.
            enet_peer_timeout(event.peer, 0, 0, 0);
            BitStream request;
            // HandleHandshake reads these fields in the same order: identifier, password length,
            // password, GUID, security flag.
            request.Write(uint8_t(ID_CONNECTION_REQUEST));
            request.Write(uint8_t(remote->password.size()));
            request.Write(remote->password.data(), remote->password.size());
            request.Write(m_Guid.g);
            request.Write(IsSecure());
            ENetPacket* packet = enet_packet_create(request.GetData(), request.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
            if (packet != nullptr && enet_peer_send(event.peer, kReliableChannel, packet) != 0)
                enet_packet_destroy(packet);
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        if (remote != nullptr && event.packet->dataLength > 0)
        {
            // Before acceptance every packet goes to the handshake, so no game data is delivered
            // from an unaccepted remote. Afterwards handshake identifiers are ignored and do not
            // reach the caller.
            if (!remote->accepted)
                HandleHandshake(*remote, event.packet->data, event.packet->dataLength);
            else if (event.packet->data[0] != ID_CONNECTION_REQUEST && event.packet->data[0] != ID_CONNECTION_REPLY)
                Deliver(remote->address, remote->guid, event.packet->data, event.packet->dataLength);
        }
        // ENet leaves a received packet to its receiver. Deliver has copied the bytes, so it can
        // go now.
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (remote != nullptr)
        {
            // An accepted remote reports how it ended and an unfinished outgoing one reports a
            // failed attempt. An incoming one that was never accepted disappears silently.
            if (remote->reportDisconnect && remote->accepted)
                DeliverIdentifier(remote->address, event.data == kNotifiedDisconnect ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST);
            else if (remote->reportDisconnect && remote->outgoing)
                DeliverIdentifier(remote->address, ID_CONNECTION_ATTEMPT_FAILED);
            // Must follow the delivery, which looks the Remote up by address for its GUID.
            RemoveRemote(remote);
        }
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

// Handles packets from a remote that is not yet accepted. The incoming side checks the request and
// replies; the outgoing side acts on that reply. Other or truncated messages are ignored and leave
// the remote unaccepted.
void RakPeer::HandleHandshake(Remote& remote, const uint8_t* data, size_t length)
{
    BitStream input(data, length);
    uint8_t identifier = 0;
    input.Read(identifier);
    if (!remote.outgoing && identifier == ID_CONNECTION_REQUEST)
    {
        uint8_t passwordLength = 0;
        uint8_t password[255];
        uint64_t guid = 0;
        bool secure = false;
        // The length is a single byte, so it cannot exceed the 255-byte buffer.
        if (!input.Read(passwordLength) || !input.Read(password, passwordLength) || !input.Read(guid) || !input.Read(secure))
            return;
        // Zero means accept. The checks run in order and only the first failure is reported, so a
        // full peer still answers ID_INVALID_PASSWORD to a wrong password.
        uint8_t refusal = 0;
        if (secure != IsSecure())
            refusal = ID_RSA_PUBLIC_KEY_MISMATCH;
        else if (!PasswordMatches(password, passwordLength))
            refusal = ID_INVALID_PASSWORD;
        else if (AcceptedIncomingCount() >= GetMaximumIncomingConnections())
            refusal = ID_NO_FREE_INCOMING_CONNECTIONS;
        BitStream reply;
        reply.Write(uint8_t(ID_CONNECTION_REPLY));
        reply.Write(refusal != 0 ? refusal : uint8_t(ID_CONNECTION_REQUEST_ACCEPTED));
        if (refusal == 0)
        {
            reply.Write(m_Guid.g);
            // The requester's address as seen from here, which becomes its external address.
            reply.Write(remote.address.binaryAddress);
            reply.Write(remote.address.port);
        }
        ENetPacket* packet = enet_packet_create(reply.GetData(), reply.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
        if (packet != nullptr && enet_peer_send(remote.peer, kReliableChannel, packet) != 0)
            enet_packet_destroy(packet);
        if (refusal != 0)
        {
            remote.reportDisconnect = false;
            // The delayed form lets the queued refusal go out first; enet_peer_disconnect would
            // drop it.
            enet_peer_disconnect_later(remote.peer, 0);
            return;
        }
        // Both fields are set before the delivery because DeliverIdentifier takes the GUID from
        // the Remote.
        remote.accepted = true;
        remote.guid.g = guid;
        DeliverIdentifier(remote.address, ID_NEW_INCOMING_CONNECTION);
        return;
    }
    if (remote.outgoing && identifier == ID_CONNECTION_REPLY)
    {
        uint8_t answer = 0;
        if (!input.Read(answer))
            return;
        if (answer != ID_CONNECTION_REQUEST_ACCEPTED)
        {
            // The refusal itself is delivered below, so the later disconnect event must not add
            // ID_CONNECTION_ATTEMPT_FAILED.
            remote.reportDisconnect = false;
            enet_peer_disconnect(remote.peer, 0);
            DeliverIdentifier(remote.address, answer);
            return;
        }
        uint64_t guid = 0;
        // Read into a local first, so a truncated reply leaves m_ExternalAddress as it was.
        SystemAddress external;
        if (!input.Read(guid) || !input.Read(external.binaryAddress) || !input.Read(external.port))
            return;
        remote.accepted = true;
        remote.guid.g = guid;
        m_ExternalAddress = external;
        DeliverIdentifier(remote.address, ID_CONNECTION_REQUEST_ACCEPTED);
    }
}

RakPeer::Remote* RakPeer::FindRemote(const SystemAddress& address) const
{
    for (const std::unique_ptr<Remote>& remote : m_Remotes)
        if (remote->address == address)
            return remote.get();
    return nullptr;
}

void RakPeer::Deliver(const SystemAddress& from, const RakNetGUID& guid, const uint8_t* data, size_t length)
{
    Packet* packet = new Packet;
    packet->systemAddress = from;
    packet->guid = guid;
    packet->length = uint32_t(length);
    packet->bitSize = uint32_t(length * 8);
    // The bytes are copied because callers pass ENet packets and stack buffers that do not outlive
    // the call.
    packet->data = new uint8_t[length];
    std::memcpy(packet->data, data, length);
    m_Arrived.push_back(packet);
}

void RakPeer::DeliverIdentifier(const SystemAddress& from, uint8_t identifier)
{
    const Remote* remote = FindRemote(from);
    Deliver(from, remote != nullptr ? remote->guid : UNASSIGNED_RAKNET_GUID, &identifier, 1);
}

// Sends one datagram straight through the socket, outside ENet's queues, so it is neither resent
// nor ordered. The host must exist.
void RakPeer::SendRaw(const SystemAddress& to, const uint8_t* data, size_t length)
{
    const ENetAddress address = ToENet(to);
    ENetBuffer buffer;
    // ENetBuffer has no const form; sending only reads the data.
    buffer.data = const_cast<uint8_t*>(data);
    buffer.dataLength = length;
    enet_socket_send(m_Host->socket, &address, &buffer, 1);
}

void RakPeer::RemoveRemote(Remote* remote)
{
    if (remote == nullptr)
        return;
    // ENet reuses its peer slots, and HandleEvent takes a null pointer to mean a new incoming
    // connection.
    remote->peer->data = nullptr;
    // Erasing the entry frees the Remote, so the caller's pointer is invalid afterwards.
    m_Remotes.erase(std::remove_if(m_Remotes.begin(), m_Remotes.end(),
                                   [remote](const std::unique_ptr<Remote>& entry) { return entry.get() == remote; }),
                    m_Remotes.end());
}

unsigned RakPeer::AcceptedIncomingCount() const
{
    unsigned count = 0;
    for (const std::unique_ptr<Remote>& remote : m_Remotes)
        if (remote->accepted && !remote->outgoing)
            ++count;
    return count;
}
}
