// The receive step of a host: datagrams become handshakes, pings, acknowledgements and events.

#include "Runtime/Transport/QNETHost.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/DatagramSocket.h"
#include "Runtime/Transport/QNETVirtualUserHost.h"
#include "Runtime/Transport/QNETWire.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace
{
// 8-bit sequence numbers: newer when (new - last) mod 256 is 1 to 127.
bool SequenceNewer(uint8_t incoming, uint8_t last)
{
    // The cast matters because the subtraction is done in int; it folds the result back to 8 bits.
    // With last 250 and incoming 3, d is 9, so 3 is newer. A repeat gives 0, and the exact half
    // turn of 128 counts as not newer.
    const uint8_t d = uint8_t(incoming - last);
    return d >= 1 && d <= 127;
}

// A cookie is accepted in the epoch it was made for and in the next one, so it lives between 10
// and 20 seconds. One issued at 25000 belongs to epoch 2, still passes at 39999 and is refused
// from 40000 on.
const uint32_t kCookieEpochMs = 10000;
} // namespace

// Reads the socket until it has nothing more or the budget runs out, then lets the simulator hand
// back its delayed datagrams, and last works off the requests that both steps queued. User packets
// are handled at once inside HandleDatagram; connect requests, disconnects and pings wait in
// queues until all input of this pass has been sorted.
void QNETHost::Receive(uint32_t& budget, QNETTime now)
{
    QNETPacketBus& bus = m_Owner.m_Buses.received;
    while (budget > 0)
    {
        // With no pooled buffer left the datagram is still read, into m_Spare, so that the socket
        // queue drains. The read limit is the same for both targets, so m_Spare must hold at least
        // GetBufferSize() bytes.
        QNETPacketBuffer* buffer = bus.Acquire();
        uint8_t* target = buffer != nullptr ? buffer->data : m_Spare.data();
        sockaddr_storage from{};
        socklen_t fromLength = sizeof(from);
        // An empty datagram is one too (it must not end the pass); MSG_TRUNC gives a longer
        // one's whole length, so it is dropped instead of read cut.
        const long received = long(::recvfrom(m_Socket->GetHandle(), target, bus.GetBufferSize(), MSG_TRUNC,
                                              reinterpret_cast<sockaddr*>(&from), &fromLength));
        if (received < 0)
        {
            if (buffer != nullptr)
                buffer->Release();
            if (errno == ECONNREFUSED || errno == EINTR)
                continue;   // an earlier datagram's refusal, not this one's
            break;
        }
        // Each datagram read costs one unit, even if it is then dropped for size or lack of a
        // buffer. Failed reads cost nothing, and neither do the datagrams the simulator releases
        // below.
        --budget;
        if (buffer == nullptr)
        {
            printf_console("Error: insufficient buffers number for received messages\n");
            continue;
        }
        if (size_t(received) > bus.GetBufferSize())
        {
            printf_console("Warning: received packet is larger than the receive buffer, dropped\n");
            buffer->Release();
            continue;
        }
        buffer->length = uint16_t(received);
        // The last argument tells the handlers that this datagram comes straight from the socket
        // and may still be put into the simulator.
        HandleDatagram(buffer, reinterpret_cast<sockaddr*>(&from), unsigned(fromLength), now, false);
        // Gives up only the reference of this loop. Events and queued requests that point into the
        // buffer have added their own by now and keep it alive.
        buffer->Release();
    }
    if (m_Simulator != nullptr)
    {
        // The bytes come from the simulator's storage, so they are copied into a pooled buffer,
        // which events can then refer to. They fit, because HandleDatagram and HandleSystem put in
        // only what had been received into such a buffer.
        m_Simulator->ReleaseIncoming(now, [&](QNETSimulatedKind, const uint8_t* data, size_t length, const sockaddr* from, unsigned fromLength) {
            QNETPacketBuffer* buffer = bus.Acquire();
            if (buffer == nullptr)
            {
                printf_console("Error: insufficient buffers number for received messages\n");
                return;
            }
            std::memcpy(buffer->data, data, length);
            buffer->length = uint16_t(length);
            // Passing true keeps the packet from being delayed again, which would hold it in the
            // simulator without end.
            HandleDatagram(buffer, from, fromLength, now, true);
            buffer->Release();
        });
    }
    // Queued requests each own a buffer reference, taken in HandleSystem and returned here
    // whatever the handler decides. A new exit from these loops must keep that pairing.
    for (Request& request : m_ConnectRequests)
    {
        HandleConnectRequest(request, now);
        request.buffer->Release();
    }
    m_ConnectRequests.clear();
    // Disconnects go before pings, so a ping from the same pass finds the connection already
    // closed and is ignored by the check at the top of HandlePing.
    for (Request& request : m_Disconnections)
    {
        HandleDisconnect(request, now);
        request.buffer->Release();
    }
    m_Disconnections.clear();
    for (Request& request : m_Pings)
    {
        HandlePing(request, now);
        request.buffer->Release();
    }
    m_Pings.clear();
}

// Sorts one datagram by its leading big-endian id: 0 marks a system packet, anything else is the
// index of a local connection. User packets must also come from the address stored for that
// connection, as the id alone is only a number the sender chose.
void QNETHost::HandleDatagram(QNETPacketBuffer* buffer, const sockaddr* from, unsigned fromLength, QNETTime now, bool delayed)
{
    uint8_t type = 0;
    if (!ClassifyDatagram(buffer->data, buffer->length, type))
        return;
    const uint16_t id = ReadBE16(buffer->data);
    if (id == 0)
    {
        HandleSystem(buffer, type, from, fromLength, now, delayed);
        return;
    }
    if (id >= m_Owner.m_Connections.size())
    {
        printf_console("Warning: wrong connectionId in received user packet\n");
        return;
    }
    QNETConnection& connection = *m_Owner.m_Connections[id];
    if (!IsSameAddress(from, fromLength, connection.address, connection.addressLength))
    {
        printf_console("Warning: received user packet from a foreign address, connection {%d}\n", int(id));
        return;
    }
    // A true result from Delay means the simulator has taken the packet over. This has to come
    // before HandleUserPacket, since the packet window would otherwise record the id now and
    // refuse the delayed copy as a duplicate.
    if (!delayed && m_Simulator != nullptr && connection.simulator != nullptr
        && m_Simulator->Delay(kSimulatedUserPacket, *connection.simulator, buffer->data, buffer->length, from, fromLength, now))
        return;
    HandleUserPacket(connection, buffer, now);
}

// Turns a broadcast into an event on connection 0 whose payload starts behind the header, and
// records who sent it. A packet with a header and no payload is dropped, as are those whose
// credentials differ from the host's own.
void QNETHost::HandleBroadcast(QNETPacketBuffer* buffer, const sockaddr* from, unsigned fromLength)
{
    const uint8_t* data = buffer->data;
    if (buffer->length <= kBroadcastHeaderSize || fromLength > sizeof(sockaddr_storage))
        return;
    if (std::memcmp(data + 5, m_Owner.m_BroadcastCredentials, kBroadcastCredentialsSize) != 0)
    {
        printf_console("incoming broadcast packet has wrong credentials\n");
        return;
    }
    QNETEvent event;
    event.buffer = buffer;
    event.start = uint16_t(kBroadcastHeaderSize);
    event.length = uint16_t(buffer->length - kBroadcastHeaderSize);
    event.generation = m_Owner.m_Generation;
    event.hostId = m_Owner.m_HostId;
    event.connectionId = 0;
    // When the event queue is full the sender is not recorded either, so m_BroadcastSenders gains
    // an entry only for a queued event.
    if (!m_Owner.m_ReceivedEvents.Push(event))
        return;
    // The event needs its own reference because Receive releases the buffer as soon as the
    // handlers return.
    buffer->AddReference();
    // The sender answers on the port it announced, not the one the datagram came from.
    QNETVirtualUserHost::BroadcastSender sender{};
    // The length was checked against sockaddr_storage at the top, which bounds this copy.
    std::memcpy(&sender.address, from, fromLength);
    sender.length = fromLength;
    const uint16_t port = htons(ReadBE16(data + 3));
    if (from->sa_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&sender.address)->sin_port = port;
    else if (from->sa_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&sender.address)->sin6_port = port;
    m_Owner.m_BroadcastSenders.push_back(sender);
}

// Handles packets with connection id 0. Broadcasts and relay notices are dealt with on the spot.
// Connect requests are queued without a connection, as none exists yet. The rest must name an
// active local connection and match its session and address before a cookie is answered or a
// disconnect or ping is queued.
void QNETHost::HandleSystem(QNETPacketBuffer* buffer, uint8_t type, const sockaddr* from, unsigned fromLength, QNETTime now, bool delayed)
{
    const uint8_t* data = buffer->data;
    if (type == kBroadcastPacket)
    {
        HandleBroadcast(buffer, from, fromLength);
        return;
    }
    if (type == kRelayConnectPacket)
    {
        HandleRelayAnswer(data, from, fromLength, now);
        return;
    }
    if (type == kRelayLeavePacket)
    {
        HandleRelayDrop(data, from, fromLength);
        return;
    }
    const SystemHeader header = ReadSystemHeader(data);
    // The address is copied into the request because from points to storage that is reused or gone
    // by the time Receive works off the queues. The length is clamped so that the copy stays
    // inside sockaddr_storage.
    Request request{nullptr, buffer, {}, fromLength > sizeof(sockaddr_storage) ? unsigned(sizeof(sockaddr_storage)) : fromLength, now};
    std::memcpy(&request.from, from, request.fromLength);
    if (type == kConnectRequestPacket || type == kRelayConnectRequestPacket)
    {
        // Past 50 waiting requests further ones are dropped without an answer. No reference has
        // been taken for them, so the buffer goes back to the pool when the caller releases it.
        if (m_ConnectRequests.size() < 50)
        {
            buffer->AddReference();
            m_ConnectRequests.push_back(request);
        }
        return;
    }
    if (header.receiverConnectionId >= m_Owner.m_Connections.size())
    {
        printf_console("Warning: received system packet has wrong connection id\n");
        return;
    }
    // Real connections start at 1, so 0 names no receiver.
    if (header.receiverConnectionId == 0)
        return;
    QNETConnection& connection = *m_Owner.m_Connections[header.receiverConnectionId];
    if (!connection.IsActive())
        return;
    // peerSession is 0 until the peer's session is known, and then any session passes. A
    // connecting host depends on this: the refusals and cookie challenges that
    // HandleConnectRequest sends carry session 0.
    if (connection.peerSession != 0 && header.sessionId != connection.peerSession)
    {
        printf_console("Warning: received system packet belongs to wrong session\n");
        return;
    }
    if (!IsSameAddress(from, fromLength, connection.address, connection.addressLength))
    {
        printf_console("Warning: received system packet from a foreign address, connection {%d}\n", int(connection.id));
        return;
    }
    request.connection = &connection;
    if (type == kConnectCookiePacket)
    {
        // A new challenge (the first, or one after the acceptor's key period turned) is
        // answered at once; a repeated one waits for the next attempt.
        const uint32_t cookie = ReadBE32(data + kSystemHeaderSize);
        if (connection.state == kConnectionConnecting && cookie != connection.cookie)
        {
            connection.cookie = cookie;
            SendConnectRequest(connection, now);
        }
        return;
    }
    // Only queued here. The close happens in HandleDisconnect, after the whole pass has been read.
    if (type == kDisconnectPacket)
    {
        if (m_Disconnections.size() < 50)
        {
            buffer->AddReference();
            m_Disconnections.push_back(request);
        }
        return;
    }
    // A ping.
    if (!delayed && m_Simulator != nullptr && connection.simulator != nullptr
        && m_Simulator->Delay(kSimulatedPing, *connection.simulator, data, buffer->length, from, fromLength, now))
        return;
    if (connection.packetWindowEnabled && !CheckPacketWindow(connection, header.packetId))
        return;
    // Written before the queue limit is tested, so a ping that finds 200 others waiting still
    // counts as a sign of life, though its contents are lost.
    connection.lastReceiveTime = now;
    if (m_Pings.size() < 200)
    {
        buffer->AddReference();
        m_Pings.push_back(request);
    }
}

// Derives a cookie from the sender's address and port, its session and connection id, the epoch
// and the host's key. Nothing has to be stored per requester: HandleConnectRequest computes the
// value again and compares. A change in any of these inputs gives another cookie, so one cannot be
// reused from a different address.
uint32_t QNETHost::ComputeCookie(const sockaddr* from, unsigned fromLength, uint16_t session, uint16_t connectionId, uint32_t epoch) const
{
    // Sized for the larger case: an IPv6 address and port take 18 bytes and the fixed part 8. An
    // IPv4 sender fills 6 plus 8, and length makes sure that only the bytes written are hashed.
    uint8_t material[sizeof(sockaddr_in6) + 8] = {};
    size_t length = 0;
    if (from->sa_family == AF_INET && fromLength >= sizeof(sockaddr_in))
    {
        const sockaddr_in& a = *reinterpret_cast<const sockaddr_in*>(from);
        std::memcpy(material, &a.sin_addr, 4);
        std::memcpy(material + 4, &a.sin_port, 2);
        length = 6;
    }
    else if (from->sa_family == AF_INET6 && fromLength >= sizeof(sockaddr_in6))
    {
        const sockaddr_in6& a = *reinterpret_cast<const sockaddr_in6*>(from);
        std::memcpy(material, &a.sin6_addr, 16);
        std::memcpy(material + 16, &a.sin6_port, 2);
        length = 18;
    }
    WriteBE16(material + length, session);
    WriteBE16(material + length + 2, connectionId);
    WriteBE32(material + length + 4, epoch);
    length += 8;
    // The key is copied because Hash128 takes its seeds and returns its result through the same
    // two variables; the member must stay unchanged.
    uint64_t a = m_CookieKey[0], b = m_CookieKey[1];
    SpookyHash::Hash128(material, length, &a, &b);
    const uint32_t cookie = uint32_t(a ^ (a >> 32));
    // Zero is never handed out, which leaves it free to stand for a request without a cookie, as
    // HandleConnectRequest uses it.
    return cookie == 0 ? 1 : cookie;
}

// Decides on a connect request in fixed steps: answer a repeat, find a free slot, refuse a
// mismatch, demand a cookie, and only then claim the slot. The requester therefore sends at least
// twice, first without a cookie and then with the one from the challenge. Relayed requests take
// the same path, with longer offsets and a routing prefix on each answer.
void QNETHost::HandleConnectRequest(Request& request, QNETTime now)
{
    const uint8_t* data = request.buffer->data;
    const size_t length = request.buffer->length;
    const SystemHeader header = ReadSystemHeader(data);
    const bool relay = header.type == kRelayConnectRequestPacket;
    const size_t base = relay ? kRelayConnectRequestSize : kConnectRequestSize;
    const sockaddr* from = reinterpret_cast<const sockaddr*>(&request.from);
    const uint16_t requesterNode = relay ? ReadBE16(data + 21) : 0;
    const uint16_t ownNode = relay ? ReadBE16(data + 19) : 0;

    // A repeated request of a connection already made here is answered by that connection.
    for (size_t id = 1; id < m_Owner.m_Connections.size(); ++id)
    {
        QNETConnection& known = *m_Owner.m_Connections[id];
        // A match on remote id, session and address means the requester has not seen our
        // acceptance yet. Another ping repeats it, and no second slot is spent on the same peer.
        if (known.IsActive() && known.state != kConnectionConnecting && known.remoteId == header.senderConnectionId
            && known.peerSession == header.sessionId && IsSameAddress(from, request.fromLength, known.address, known.addressLength))
        {
            SendPing(known, now);
            return;
        }
    }

    const size_t specials = m_Owner.m_Topology.m_SpecialConfigs.size();
    QNETConnection* slot = nullptr;
    // Ids 1 up to the number of special configs are passed over, so incoming connections never use
    // them. With 3 specials the search begins at id 4.
    for (size_t id = specials + 1; id < m_Owner.m_Connections.size() && slot == nullptr; ++id)
    {
        if (m_Owner.m_Connections[id]->state == kConnectionFree)
            slot = m_Owner.m_Connections[id].get();
    }
    if (slot == nullptr)
    {
        printf_console("Warning: no free slot for incoming connection\n");
        return;
    }

    uint8_t reason = kReasonOrdinary;
    // The checksum is compared with the config of the slot that would be used, which is why the
    // slot is looked up first. If both checksum and version differ, the config mismatch is the
    // reason reported.
    if (ReadBE32(data + 15) != slot->config->m_Checksum)
        reason = kReasonConfigMismatch;
    else if (ReadBE32(data + 11) != kLibraryVersion)
        reason = kReasonVersionMismatch;
    uint8_t answer[kRelayPrefixSize + kDisconnectSize];
    size_t prefix = 0;
    if (relay)
    {
        // The request carries our node at 19 and the requester's at 21. The answer puts the
        // requester first, since it is now the destination.
        WriteBE16(answer, requesterNode);
        WriteBE16(answer + 2, ownNode);
        prefix = kRelayPrefixSize;
    }
    if (reason != kReasonOrdinary)
    {
        WriteSystemHeader(answer + prefix, {kDisconnectPacket, 0, 0, 0, header.senderConnectionId});
        WriteLE32(answer + prefix + 11, kLibraryVersion);
        answer[prefix + 15] = reason;
        SendTo(answer, prefix + kDisconnectSize, from, request.fromLength);
        return;
    }

    // No slot is taken until the requester shows it receives at its claimed address.
    const uint32_t epoch = now / kCookieEpochMs;
    const uint32_t expected = ComputeCookie(from, request.fromLength, header.sessionId, header.senderConnectionId, epoch);
    // The cookie is recognised by length alone: the request must be exactly four-byte-cookie
    // longer than its base size, and any other length is treated as having none.
    const bool hasCookie = length == base + kCookieSize;
    const uint32_t cookie = hasCookie ? ReadBE32(data + base) : 0;
    // The previous epoch is tried as well, so a cookie issued just before the epoch turned still
    // works. The challenge sent on failure always carries the value for the current epoch.
    if (!hasCookie || (cookie != expected && cookie != ComputeCookie(from, request.fromLength, header.sessionId, header.senderConnectionId, epoch - 1)))
    {
        uint8_t challenge[kRelayPrefixSize + kConnectCookieSize];
        std::memcpy(challenge, answer, prefix);
        WriteSystemHeader(challenge + prefix, {kConnectCookiePacket, 0, 0, 0, header.senderConnectionId});
        WriteBE32(challenge + prefix + kSystemHeaderSize, expected);
        SendTo(challenge, prefix + kConnectCookieSize, from, request.fromLength);
        return;
    }

    QNETConnection& connection = *slot;
    connection.state = kConnectionClaiming;
    // Events left over from the slot's previous use still hold buffers and count in
    // m_SentEventsInUse. Both must be given back before the queue is cleared, or the host would
    // slowly run out of send events.
    for (QNETEvent& event : connection.sendQueue)
    {
        event.ReleaseBuffer();
        --m_Owner.m_SentEventsInUse;
    }
    connection.sendQueue.clear();
    ResetConnection(connection, now);
    connection.lastReceiveTime = now;
    std::memcpy(&connection.address, &request.from, request.fromLength);
    connection.addressLength = request.fromLength;
    if (relay)
    {
        connection.peerNodeId = requesterNode;
        connection.ownNodeId = ownNode;
        connection.networkId = ReadLE64(data + 23);
        connection.relayState = 12;
    }
    connection.remoteId = header.senderConnectionId;
    connection.peerSession = header.sessionId;
    connection.state = kConnectionAccepted;
    // This ping is the acceptance: from it the requester learns our connection id and session in
    // HandlePing. The connection stays in the accepted state until the peer's first ping or user
    // packet arrives.
    SendPing(connection, now);
    if (!connection.pingTimer.IsLinked())
        m_Timer.AddPing(connection.pingTimer, connection.config->m_MinUpdateTimeout, connection.id);
}

// Applies one queued ping: it completes a handshake if one is open, updates round trip time and
// clock offset, and adapts the send interval to the losses the peer reports.
void QNETHost::HandlePing(Request& request, QNETTime now)
{
    QNETConnection& connection = *request.connection;
    // Checked again because the connection may have been closed since the ping was queued, for
    // instance by a disconnect handled earlier in the same pass.
    if (!connection.IsActive())
        return;
    const uint8_t* data = request.buffer->data;
    const SystemHeader header = ReadSystemHeader(data);
    const PingBody body = ReadPingBody(data);
    // The peer must return our own session, which ties the ping to this use of the slot and not to
    // an earlier one.
    if (body.echoedSession != connection.ownSession)
        return;
    const ConnectionConfig& config = *connection.config;
    if (connection.state == kConnectionConnecting || connection.state == kConnectionAccepted)
    {
        connection.connectTimer.Unlink();
        // True on the side that asked for the connection, which has no remote id until the first
        // ping. The accepting side stored both values in HandleConnectRequest.
        if (connection.remoteId == 0)
        {
            connection.remoteId = header.senderConnectionId;
            connection.peerSession = header.sessionId;
        }
        SendPing(connection, now);
        // HandleConnectRequest may already have linked this timer with the normal interval, so it
        // is unlinked before being added with the reduced one.
        connection.pingTimer.Unlink();
        m_Timer.AddPing(connection.pingTimer, config.m_ReducedPingTimeout, connection.id);
        BecomeConnected(connection, header.packetId);
    }
    if (body.echo != 0)
    {
        const uint32_t elapsed = uint32_t(TimeDifference(request.arrival, body.echo));
        // The time the peer held our clock value before echoing it is taken off. Sent at 1000,
        // back at 1080 and held for 30 gives a sample of 50. A hold as long as the elapsed time
        // gives 0, where the unsigned subtraction would otherwise wrap.
        const uint32_t sample = body.hold < elapsed ? elapsed - body.hold : 0;
        // Each sample moves the average by an eighth: 100 with a sample of 50 becomes 93.75.
        connection.smoothedRtt = 0.875 * connection.smoothedRtt + 0.125 * sample;
        connection.hasRttSample = true;
        // The clock offset is taken only from the fastest round trips, where assuming half the
        // time each way errs least. With arrival 1080, sample 50 and peer clock 500 the offset is
        // 555, to be added to a peer time to get ours. Equal samples also refresh it.
        if (sample <= connection.minimumRtt)
        {
            connection.minimumRtt = sample;
            connection.clockOffset = int64_t(request.arrival) - int64_t(sample / 2) - int64_t(body.clock);
        }
    }
    connection.lastPeerClock = body.clock;
    connection.lastPeerClockArrival = request.arrival;

    connection.peerOverflowDrop = body.overflowDrop;
    connection.peerNetworkLoss = body.networkLoss;
    if (body.overflowDrop > config.m_OverflowDropThreshold || body.networkLoss > config.m_NetworkDropThreshold)
    {
        const uint32_t grown = uint32_t(std::lround(connection.sendInterval * 1.125));
        // Rounding would stall small intervals: 3 times 1.125 rounds back to 3, so it is doubled
        // to 6 instead. From 4 upward the factor itself is enough, as 4 becomes 5 and 100 becomes
        // 113.
        connection.sendInterval = grown == connection.sendInterval ? connection.sendInterval * 2 : grown;
    }
    else
    {
        // Recovery shrinks the interval by an eighth per ping, 100 to 88 for example, but never
        // below the configured minimum.
        connection.sendInterval = std::max<uint32_t>(config.m_MinUpdateTimeout, uint32_t(std::lround(connection.sendInterval * 0.875)));
    }
    // Repeated loss reports can push the interval past the disconnect timeout. The connection is
    // then closed as timed out, even though pings still arrive.
    if (connection.sendInterval > config.m_DisconnectTimeout)
        Close(connection, kTimeout, now);
}

// Translates the peer's reason byte into a local error code and closes the connection with it.
// Offset 15 is where HandleConnectRequest writes the reason of a refusal, so the two must change
// together.
void QNETHost::HandleDisconnect(Request& request, QNETTime now)
{
    QNETConnection& connection = *request.connection;
    if (!connection.IsActive())
        return;
    uint8_t error = kOk;
    switch (request.buffer->data[15])
    {
        case kReasonOrdinary:
            break;
        case kReasonNoResources:
            printf_console("Log: Connected peer has not got free resources\n");
            error = kNoResources;
            break;
        case kReasonVersionMismatch:
            printf_console("Log: Library version mismatch\n");
            error = kVersionMismatch;
            break;
        case kReasonConfigMismatch:
            printf_console("Log: Channel configuration mismatch\n");
            error = kChannelConfigMismatch;
            break;
        default:
            printf_console("Error: Hack attack in disconnect packet\n");
            error = kBadMessage;
            break;
    }
    Close(connection, error, now);
}

// Tracks received packet ids in a 32-bit mask where bit k stands for newestPacket - k. A newer id
// shifts the mask and books the skipped ids as lost; an id already marked is refused.
bool QNETHost::CheckPacketWindow(QNETConnection& connection, uint16_t packetId)
{
    const uint16_t ahead = uint16_t(packetId - connection.newestPacket);
    // The 16-bit difference survives the wrap of the counter: newest 65534 and incoming 1 give 3,
    // which shifts the mask by 3 and counts 2 packets as lost.
    if (ahead >= 1 && ahead < 32768)
    {
        // Shifting a 32-bit value by 32 or more is undefined, so a large jump starts a new mask
        // holding just this packet.
        connection.packetMask = ahead >= 32 ? 1u : ((connection.packetMask << ahead) | 1u);
        connection.newestPacket = packetId;
        const uint32_t missed = ahead - 1u;
        connection.packetsLost += missed;
        connection.totalLost += missed;
        connection.packetsExpected += ahead;
        return true;
    }
    const uint16_t behind = uint16_t(connection.newestPacket - packetId);
    if (behind < 32 && (connection.packetMask & (1u << behind)) != 0)
    {
        printf_console("Warning: Packet has been already received, connection {%d}\n", int(connection.id));
        return false;
    }
    if (behind < 32)
        connection.packetMask |= 1u << behind;
    return true;
}

// Decides whether a reliable message is new and records it for the acknowledgements. Bit k of the
// mask stands for newestReliableReceived - k. The window moves forward only when each id that
// would drop out has been received, so a gap is never forgotten. False tells HandleMessage to
// discard the message.
bool QNETHost::AcceptReliable(QNETConnection& connection, uint16_t reliableId)
{
    const uint32_t window = connection.config->GetReliableWindow();
    // A shift by 64 is undefined, hence the separate case for a full window here and for ahead
    // below.
    const uint64_t windowMask = window == 64 ? ~uint64_t(0) : ((uint64_t(1) << window) - 1);
    uint64_t& mask = connection.reliableReceiveMask;
    const uint16_t ahead = uint16_t(reliableId - connection.newestReliableReceived);
    if (ahead >= 1 && ahead <= window)
    {
        connection.ackCountdown = 3;
        const uint64_t want = ahead == 64 ? ~uint64_t(0) : ((uint64_t(1) << ahead) - 1);
        // Picks the bits about to leave the window. With window 32, newest 100 and incoming 103
        // these are bits 29 to 31, ids 71 down to 69. If one is unset the message is refused and
        // the window stays where it is.
        const uint64_t dropped = ahead == window ? (mask & windowMask) : ((mask >> (window - ahead)) & want);
        if (dropped != want)
        {
            printf_console("Warning: not all old messages was acknowledged\n");
            return false;
        }
        mask = ((ahead >= window ? 0 : (mask << ahead)) | 1) & windowMask;
        connection.newestReliableReceived = reliableId;
        return true;
    }
    if (ahead > window && ahead < 32768)
    {
        printf_console("Warning: receive reliable message younger than window size last was {%d} incoming is {%d}\n",
                       int(connection.newestReliableReceived), int(reliableId));
        return false;
    }
    const uint16_t behind = uint16_t(connection.newestReliableReceived - reliableId);
    if (behind < window)
    {
        // Set for duplicates too, because a repeat suggests that the sender has not seen our
        // acknowledgement.
        connection.ackCountdown = 3;
        const uint64_t bit = uint64_t(1) << behind;
        if (mask & bit)
            return false;
        mask |= bit;
        return true;
    }
    // This id has just left the window, which it could do only after being received, so it is a
    // plain repeat and gets no warning.
    if (behind == window)
    {
        connection.ackCountdown = 3;
        return false;
    }
    printf_console("Warning: receive reliable message older then window size\n");
    return false;
}

// Releases sent reliable messages that the peer confirms. Bit k of the mask confirms ackId - k.
// The first loop marks entries and frees their buffers, in any order; the second retires entries
// from the oldest on, stopping at the first unconfirmed one, so the ids in flight stay one
// unbroken run.
void QNETHost::ProcessAcks(QNETConnection& connection, uint16_t ackId, uint64_t mask)
{
    const uint16_t newest = connection.reliableSendCounter;
    const uint16_t behind = uint16_t(newest - ackId);
    // Also catches acknowledgements of ids not sent yet: with newest 10 and ackId 12 the
    // difference wraps to 65534.
    if (behind >= 513)
    {
        printf_console("Warning: Incoming message has out of window acknowledged id; connection {%d} ack Id {%d} out Id {%d}\n",
                       int(connection.id), int(ackId), int(newest));
        return;
    }
    const uint32_t window = connection.config->GetReliableWindow();
    const uint32_t bits = connection.config->m_AckKind == 1 ? 32 : 64;
    // Stops at the oldest id in flight. With newest 20, 5 in flight and ackId 18, k runs from 0 to
    // 2, covering ids 18 to 16. A mask of binary 101 confirms 18 and 16; the loop below then
    // retires 16 and stops at 17.
    for (uint32_t k = 0; behind + k < connection.inFlightCount && k < bits; ++k)
    {
        if ((mask & (uint64_t(1) << k)) == 0)
            continue;
        const uint16_t id = uint16_t(ackId - k);
        QNETInFlight& entry = connection.inFlight[id % window];
        // Different ids share a place in inFlight, so the stored id must match. Skipping entries
        // already acknowledged keeps a repeated acknowledgement from releasing a buffer twice.
        if (!entry.used || entry.reliableId != id || entry.acknowledged)
            continue;
        entry.acknowledged = true;
        entry.timer.Unlink();
        if (entry.buffer != nullptr)
            entry.buffer->Release();
        entry.buffer = nullptr;
    }
    while (connection.inFlightCount > 0)
    {
        const uint16_t oldest = uint16_t(newest - connection.inFlightCount + 1);
        QNETInFlight& entry = connection.inFlight[oldest % window];
        if (!entry.used || !entry.acknowledged)
            break;
        entry.used = false;
        entry.acknowledged = false;
        --connection.inFlightCount;
    }
}

// Unpacks one user packet: packet id at 2, session at 4, then the acknowledgement block if the
// config has one, then messages back to back until the end. Malformed contents close the
// connection, since after a bad length the start of the next message is unknown.
void QNETHost::HandleUserPacket(QNETConnection& connection, QNETPacketBuffer* buffer, QNETTime now)
{
    if (connection.state != kConnectionConnectedPending && connection.state != kConnectionConnected && connection.state != kConnectionAccepted)
        return;
    const uint8_t* data = buffer->data;
    const size_t length = buffer->length;
    const uint16_t packetId = ReadBE16(data + 2);
    if (connection.state == kConnectionAccepted)
    {
        connection.connectTimer.Unlink();
        // Passes the id before this packet's own, because CheckPacketWindow sees the same packet
        // just below and must still find it new.
        BecomeConnected(connection, uint16_t(packetId - 1));
    }
    if (ReadBE16(data + 4) != connection.peerSession)
    {
        printf_console("Warning: received user packet belongs to wrong session\n");
        return;
    }
    if (!CheckPacketWindow(connection, packetId))
        return;
    connection.lastReceiveTime = now;
    ++connection.packetsReceivedSincePing;
    if (length - 6 > m_ReceiveBufferSize)
    {
        printf_console("Warning: received not well-formed packet, connection {%d} will be closed\n", int(connection.id));
        Close(connection, kBadMessage, now);
        return;
    }
    const ConnectionConfig& config = *connection.config;
    size_t at = 6;
    if (config.m_AckKind != 0)
    {
        // Two bytes of acknowledged id plus a mask of 4 or 8 bytes, matching the 32 or 64 bits
        // that ProcessAcks walks through.
        const size_t need = config.m_AckKind == 1 ? 6 : 10;
        if (length - 6 < need)
        {
            printf_console("Warning: received packet too short to hold regular acks, connection {%d} will be closed\n", int(connection.id));
            Close(connection, kBadMessage, now);
            return;
        }
        ProcessAcks(connection, ReadBE16(data + 6), ReadAckMask(data + 8, config.m_AckKind));
        at += need;
    }
    uint32_t posted = 0;
    const size_t dataBound = m_Owner.m_Topology.m_ReceivedPoolSize;
    while (at < length)
    {
        const size_t left = length - at;
        // A channel byte and a two-byte length are needed before the message can be measured.
        if (left < 3)
        {
            printf_console("Warning: not well formed packet received; connection. Possible hack attack, connection will be closed. Connection {%d}\n", int(connection.id));
            Close(connection, kBadMessage, now);
            return;
        }
        const uint8_t channelId = data[at];
        if (channelId >= connection.channels.size())
        {
            printf_console("Warning: Received packet contains message for non-existing channel. Possible hack attack, connection will be closed. Connection {%d}, channel {%d}\n",
                           int(connection.id), int(channelId));
            Close(connection, kBadMessage, now);
            return;
        }
        QNETChannel& channel = connection.channels[channelId];
        const uint16_t messageLength = ReadBE16(data + at + 1) & kMessageLengthMask;
        // The length covers header and payload together. The upper bound keeps the message inside
        // the packet; the lower one keeps the header read in bounds and the payload length in
        // HandleMessage from going negative.
        if (messageLength > left || messageLength < channel.row.headerSize)
        {
            printf_console("Warning: this packet is not well formed. Possible hack attack, connection will be closed. Connection {%d}\n", int(connection.id));
            Close(connection, kBadMessage, now);
            return;
        }
        connection.receivedBytes += messageLength;
        // With the event queue at its bound the message is skipped before AcceptReliable sees it.
        // A reliable one is thus not recorded as received, and the peer is not told that it
        // arrived.
        if (m_Owner.m_ReceivedEvents.GetCount() >= dataBound)
        {
            connection.overflowBytes += messageLength;
            at += messageLength;
            continue;
        }
        MessageHeader header;
        ReadMessageHeader(data + at, header, channel.row.flags);
        // The masked length replaces whatever the header reader stored, so later code works with
        // the value that was checked.
        header.length = messageLength;
        HandleMessage(connection, buffer, uint16_t(at), header, channel.row.headerSize, posted);
        at += messageLength;
    }
    m_IncomingEvents += posted;
}

// Queues one event that refers to a slice of the packet buffer, without copying the payload.
// Several events can share one buffer, each with its own reference. A null buffer is allowed and
// makes an event that carries no data of its own.
bool QNETHost::PostEvent(QNETConnection& connection, QNETPacketBuffer* buffer, uint16_t start, uint16_t length, const MessageHeader& header)
{
    QNETEvent event;
    event.buffer = buffer;
    event.start = start;
    event.length = length;
    event.generation = m_Owner.m_Generation;
    event.fragmentId = header.fragmentId;
    event.fragmentCount = header.fragmentCount;
    event.fragmentIndex = header.fragmentIndex;
    event.combined = header.combined;
    event.hostId = m_Owner.m_HostId;
    event.connectionId = connection.id;
    event.channelId = header.channel;
    if (!m_Owner.m_ReceivedEvents.Push(event))
        return false;
    if (buffer != nullptr)
        buffer->AddReference();
    return true;
}

// Routes a message by its channel's flags. Reliable ones first pass the duplicate check, then
// state updates, unreliable sequenced, reliable sequenced and the remaining kinds each take their
// own branch. The order of the tests matters, as a channel can carry several flags.
bool QNETHost::HandleMessage(QNETConnection& connection, QNETPacketBuffer* buffer, uint16_t at, const MessageHeader& header, uint16_t headerSize, uint32_t& posted)
{
    QNETChannel& channel = connection.channels[header.channel];
    const uint8_t flags = channel.row.flags;
    if ((flags & kQosReliable) && !AcceptReliable(connection, header.reliableId))
        return false;
    const uint16_t start = uint16_t(at + headerSize);
    const uint16_t length = uint16_t(header.length - headerSize);
    if (flags & kQosStateUpdate)
    {
        if (!SequenceNewer(header.sequence, channel.lastSequence))
            return false;
        channel.lastSequence = header.sequence;
        QNETEvent event;
        event.buffer = buffer;
        event.start = start;
        event.length = length;
        event.generation = m_Owner.m_Generation;
        event.combined = header.combined;
        event.hostId = m_Owner.m_HostId;
        event.connectionId = connection.id;
        event.channelId = header.channel;
        buffer->AddReference();
        // An update still waiting to be read is replaced in place and its buffer released. Its
        // event is already queued, so no second one is posted and the reader gets the newest
        // state.
        if (channel.pendingReceived)
        {
            channel.pendingReceived->ReleaseBuffer();
            channel.pendingReceived = event;
            return true;
        }
        channel.pendingReceived = event;
        posted += PostEvent(connection, nullptr, 0, 0, header) ? 1 : 0;
        return true;
    }
    if ((flags & kQosSequenced) && !(flags & kQosReliable))
    {
        // Late or repeated messages are dropped here, and gaps are simply skipped, as nothing will
        // resend them.
        if (!SequenceNewer(header.sequence, channel.lastSequence))
            return false;
        channel.lastSequence = header.sequence;
        posted += PostEvent(connection, buffer, start, length, header) ? 1 : 0;
        return true;
    }
    if (flags & kQosSequenced)
    {
        if (!channel.reorderStarted)
        {
            channel.reorderStarted = true;
            channel.nextExpected = header.sequence;
            channel.readPosition = 0;
        }
        // Distance from the next message due, in 8 bits: next 254 and incoming 1 give 3. A message
        // already passed on wraps to a large value, such as 255 for the previous one, and is
        // refused by the same test as one too far ahead.
        const uint8_t distance = uint8_t(header.sequence - channel.nextExpected);
        if (distance > 64)
            return false;
        // The ring has 128 places, so distances up to 64 cannot collide. With readPosition 126 a
        // distance of 3 lands in place 1.
        std::optional<QNETEvent>& slot = channel.reorder[(channel.readPosition + distance) % 128];
        if (slot)
            return false;
        QNETEvent event;
        event.buffer = buffer;
        event.start = start;
        event.length = length;
        slot = event;
        buffer->AddReference();
        // Passes on the run of messages that is now complete. If 6 and 7 were waiting for 5, the
        // arrival of 5 posts all three in order; a message that leaves a gap before it posts
        // nothing.
        while (channel.reorder[channel.readPosition])
        {
            QNETEvent ready = *channel.reorder[channel.readPosition];
            channel.reorder[channel.readPosition].reset();
            channel.readPosition = uint8_t((channel.readPosition + 1) % 128);
            ++channel.nextExpected;
            posted += PostEvent(connection, ready.buffer, ready.start, ready.length, header) ? 1 : 0;
            // Drops the reference held by the ring. PostEvent has added a separate one for the
            // queued event.
            ready.buffer->Release();
        }
        return true;
    }
    if (flags & kQosFragmented)
    {
        // Checked before posting, so that a reader can rely on a count of 1 to 128 and an index
        // below it.
        if (header.fragmentCount == 0 || header.fragmentCount > 128 || header.fragmentIndex >= header.fragmentCount)
            return false;
    }
    posted += PostEvent(connection, buffer, start, length, header) ? 1 : 0;
    return true;
}
