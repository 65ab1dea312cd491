// The connection state machine of a host: handshake, pings, time-outs, close.

#include "Runtime/Transport/QNETHost.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Network/DatagramSocket.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Transport/QNETVirtualUserHost.h"
#include "Runtime/Transport/QNETWire.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

// The owner's totals and buses must be ready before this runs: the receive size, the timer's range
// and the spare buffer are taken from them once and are not adjusted here later.
QNETHost::QNETHost(QNETVirtualUserHost& owner, int socketHandle, int family, uint32_t simulatorMin, uint32_t simulatorMax, QNETTime now)
    : m_Owner(owner)
    , m_Socket(std::make_unique<DatagramSocket>(socketHandle))
    , m_Family(family)
    , m_ReceiveBufferSize(owner.m_Totals.largestPacketSize)
    , m_Timer(owner.m_Totals.smallestUpdateTimeout, owner.m_Totals.longestTimer, now)
    , m_Spare(owner.m_Buses.received.GetBufferSize())
    , m_IncomingEvents(0)
{
    m_ConnectRequests.reserve(50);
    m_Disconnections.reserve(50);
    m_Pings.reserve(200);
    // A minimum delay of zero means no simulator at all, whatever the maximum; SendToConnection
    // then goes straight to the socket.
    if (simulatorMin != 0)
        m_Simulator = std::make_unique<QNETNetworkSimulator>(simulatorMin, simulatorMax, m_ReceiveBufferSize, now, owner.m_Rand);
    m_CookieKey[0] = (uint64_t(owner.m_Rand.Get()) << 32) | owner.m_Rand.Get();
    m_CookieKey[1] = (uint64_t(owner.m_Rand.Get()) << 32) | owner.m_Rand.Get();
}

// Defined here and not in the header, where DatagramSocket is only declared: unique_ptr needs the
// complete type to delete it.
QNETHost::~QNETHost() = default;

int QNETHost::GetSocketHandle() const
{
    return m_Socket->GetHandle();
}

uint16_t QNETHost::GetPort() const
{
    // Large enough for either family, since the family is known only after the call has filled it
    // in.
    sockaddr_storage local{};
    socklen_t length = sizeof(local);
    // Asking the system gives the real port even when the socket was bound to port 0. A result of
    // 0 means the query failed.
    if (::getsockname(m_Socket->GetHandle(), reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    if (local.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
}

// Overwrites fields without releasing buffers or unlinking timers, so a record that still holds
// any must be emptied first, as Close does. The id, state, error, address, config, channels and
// send queue are left as they are; the caller sets what it needs.
void QNETHost::ResetConnection(QNETConnection& connection, QNETTime now)
{
    const ConnectionConfig& config = *connection.config;
    Rand& rand = m_Owner.m_Rand;
    // The lowest bit is forced on, so a session is never 0, the value peerSession starts with: a
    // draw of 0x1234 gives 0x1235.
    connection.ownSession = uint16_t(rand.Get() | 1);
    connection.peerSession = 0;
    connection.remoteId = 0;
    connection.packetCounter = uint16_t(rand.Get());
    connection.newestPacket = 0;
    connection.packetMask = 0;
    connection.packetWindowEnabled = false;
    connection.newestReliableReceived = 0;
    connection.reliableReceiveMask = ~uint64_t(0);
    connection.reliableSendCounter = 0;
    connection.inFlightCount = 0;
    connection.headerSize = config.GetPacketHeaderSize();
    connection.headerPosition = 0;
    connection.lastReceiveTime = now;
    connection.lastSendTime = now;
    connection.sendInterval = config.m_MinUpdateTimeout;
    connection.nextSendTime = now;
    connection.smoothedRtt = 0;
    connection.minimumRtt = 0xFFFFFFFFu;
    connection.hasRttSample = false;
    connection.clockOffset = 0;
    connection.lastPeerClock = 0;
    connection.lastPeerClockArrival = 0;
    connection.receivedBytes = connection.overflowBytes = 0;
    connection.packetsExpected = connection.packetsLost = connection.totalLost = 0;
    connection.packetsSentSincePing = connection.packetsReceivedSincePing = 0;
    connection.ownOverflowDrop = connection.ownNetworkLoss = connection.peerOverflowDrop = connection.peerNetworkLoss = 0;
    connection.reducedPingCountdown = 32;
    connection.ackCountdown = 0;
    connection.attemptsLeft = config.m_MaxConnectionAttempt;
    connection.cookie = 0;
    connection.relayState = 0;
    connection.networkId = connection.sourceId = 0;
    connection.targetNodeId = connection.ownNodeId = connection.peerNodeId = 0;
    connection.relayAttemptsLeft = config.m_MaxConnectionAttempt;
    connection.limiter.reset();
    connection.simulator.reset();
}

// Returns how many bytes were written, 0 without a relay. Callers start their packet at that
// offset and add it to the length, so one code path serves both cases. The buffer must have room
// for the prefix in front of the packet.
size_t QNETHost::WritePrefix(const QNETConnection& connection, uint8_t* out) const
{
    if (connection.relayState != 12)
        return 0;
    WriteBE16(out, connection.peerNodeId);
    WriteBE16(out + 2, connection.ownNodeId);
    return kRelayPrefixSize;
}

bool QNETHost::SendTo(const uint8_t* data, size_t length, const sockaddr* address, unsigned addressLength)
{
    return m_Socket->SendTo(data, length, address, addressLength);
}

// Simulated delay needs both the host's simulator and the connection's own settings; with either
// one missing the datagram leaves at once. A failed send is only logged and changes nothing in the
// connection, so callers get no sign of it.
void QNETHost::SendToConnection(QNETConnection& connection, const uint8_t* data, size_t length, QNETTime now)
{
    const sockaddr* address = reinterpret_cast<const sockaddr*>(&connection.address);
    if (m_Simulator != nullptr && connection.simulator != nullptr
        && m_Simulator->Delay(kSimulatedOutgoing, *connection.simulator, data, length, address, connection.addressLength, now))
        return;
    if (!SendTo(data, length, address, connection.addressLength))
        printf_console("Error: sent failed\n");
}

void QNETHost::SendConnectRequest(QNETConnection& connection, QNETTime now)
{
    // Sized for the longest form, which is prefix, relay request and cookie together.
    uint8_t packet[kRelayPrefixSize + kRelayConnectRequestSize + kCookieSize];
    const size_t prefix = WritePrefix(connection, packet);
    uint8_t* out = packet + prefix;
    const bool relay = connection.relayState == 12;
    // The counter moves on before use, so a repeated request carries a new packet id. The last
    // field, where a ping puts remoteId, is 0 here.
    WriteSystemHeader(out, {relay ? kRelayConnectRequestPacket : kConnectRequestPacket, ++connection.packetCounter,
                            connection.ownSession, connection.id, 0});
    // The version fills bytes 11 to 14 and the checksum 15 to 18, so the relay fields start at 19.
    // They add 2 + 2 + 8 bytes and end before byte 31. The network id is little-endian, unlike the
    // other fields.
    WriteBE32(out + 11, kLibraryVersion);
    WriteBE32(out + 15, connection.config->m_Checksum);
    size_t length = kConnectRequestSize;
    if (relay)
    {
        WriteBE16(out + 19, connection.peerNodeId);
        WriteBE16(out + 21, connection.ownNodeId);
        WriteLE64(out + 23, connection.networkId);
        length = kRelayConnectRequestSize;
    }
    // The cookie follows whichever body was written, so its offset is the length so far, not a
    // constant.
    if (connection.cookie != 0)
    {
        WriteBE32(out + length, connection.cookie);
        length += kCookieSize;
    }
    SendToConnection(connection, packet, prefix + length, now);
}

// Sends one connect request and arms the timer that leads back here through OnConnectDue, until
// the attempts run out. While the relay is still being asked, the turn goes to RelayAttempt
// instead and attemptsLeft is not touched.
void QNETHost::Attempt(QNETConnection& connection, QNETTime now)
{
    if (connection.relayState == 4)
    {
        RelayAttempt(connection, now);
        return;
    }
    // The last attempt is spent on giving up, not on sending: with a maximum of 10, nine calls
    // send a request and the tenth closes.
    if (connection.attemptsLeft <= 1)
    {
        printf_console("Log: cannot connect after %d attempt address {%s}\n", int(connection.config->m_MaxConnectionAttempt),
                       AddressToString(reinterpret_cast<const sockaddr*>(&connection.address), connection.addressLength).c_str());
        // Nothing may follow this but the return: Close has reset the record, attemptsLeft
        // included, and going on would send a request for a closed connection.
        Close(connection, kTimeout, now);
        return;
    }
    --connection.attemptsLeft;
    SendConnectRequest(connection, now);
    m_Timer.AddConnection(connection.connectTimer, connection.config->m_ConnectTimeout, connection.id);
}

// Turns the counters gathered since the last ping into percentages and rates, then sends them with
// the clock values. As the counters are cleared on the way, calling it more often shortens the
// span they cover.
void QNETHost::SendPing(QNETConnection& connection, QNETTime now)
{
    if (connection.receivedBytes != 0)
    {
        // Widened to 64 bits because the product with 100 can pass 32 bits once the byte count
        // exceeds about 42 million. Example: 300 overflow bytes of 1200 received give 25.
        connection.ownOverflowDrop = uint8_t(std::min<uint64_t>(100, uint64_t(connection.overflowBytes) * 100 / connection.receivedBytes));
        connection.receivedBytes = connection.overflowBytes = 0;
    }
    else
        connection.ownOverflowDrop = 0;
    // With 100 packets or fewer the counts are kept and go on growing, and the previous percentage
    // is sent again. Example: 150 expected and 3 lost give 2, and both counts restart.
    if (connection.packetsExpected > 100)
    {
        connection.ownNetworkLoss = uint8_t(std::min<uint64_t>(100, uint64_t(connection.packetsLost) * 100 / connection.packetsExpected));
        connection.packetsExpected = connection.packetsLost = 0;
    }
    // These are packets per ping interval, not per second, so they depend on the current ping
    // delay.
    connection.lastSentRate = connection.packetsSentSincePing;
    connection.lastReceivedRate = connection.packetsReceivedSincePing;
    connection.packetsSentSincePing = connection.packetsReceivedSincePing = 0;

    uint8_t packet[kRelayPrefixSize + kPingSize];
    const size_t prefix = WritePrefix(connection, packet);
    PingBody body;
    body.clock = now;
    body.echo = connection.lastPeerClock;
    // The time the peer's clock value has waited here. If clock 5000 arrived at local time 8000
    // and this ping leaves at 8040, it carries echo 5000 and hold 40. A lastPeerClock of 0 stands
    // for no value yet and gives hold 0.
    const uint32_t held = connection.lastPeerClock != 0 ? uint32_t(TimeDifference(now, connection.lastPeerClockArrival)) : 0;
    body.hold = held;
    body.overflowDrop = connection.ownOverflowDrop;
    body.networkLoss = connection.ownNetworkLoss;
    body.echoedSession = connection.peerSession;
    WritePing(packet + prefix, {kPingPacket, ++connection.packetCounter, connection.ownSession, connection.id, connection.remoteId}, body);
    SendToConnection(connection, packet, prefix + kPingSize, now);
}

// Has to be called before Close, whose reset replaces the session and clears the remote id and
// relay state this packet is built from. The packet id is 0 and the counter does not advance,
// unlike for pings and connect requests.
void QNETHost::SendDisconnect(QNETConnection& connection, uint8_t reason, QNETTime now)
{
    uint8_t packet[kRelayPrefixSize + kDisconnectSize];
    const size_t prefix = WritePrefix(connection, packet);
    WriteSystemHeader(packet + prefix, {kDisconnectPacket, 0, connection.ownSession, connection.id, connection.remoteId});
    WriteLE32(packet + prefix + 11, kLibraryVersion);
    packet[prefix + 15] = reason;
    SendToConnection(connection, packet, prefix + kDisconnectSize, now);
}

// The event carries only ids, no state or error, so callers set those on the connection before
// posting.
void QNETHost::PostConnectionEvent(QNETConnection& connection)
{
    QNETEvent event;
    event.generation = m_Owner.m_Generation;
    event.hostId = m_Owner.m_HostId;
    event.connectionId = connection.id;
    event.channelId = kConnectionEventChannel;
    // The queue keeps room beyond the data events' bound for two connection events a slot.
    m_Owner.m_ReceivedEvents.Push(event);
}

void QNETHost::BecomeConnected(QNETConnection& connection, uint16_t newestPacket)
{
    if (connection.relayState == 12)
    {
        // Behind a relay the header starts after the prefix, so position and size grow by the same
        // amount: a 12-byte header with a 4-byte prefix gives position 4 and size 16.
        connection.headerPosition = kRelayPrefixSize;
        connection.headerSize = uint16_t(connection.config->GetPacketHeaderSize() + kRelayPrefixSize);
    }
    connection.packetWindowEnabled = true;
    connection.newestPacket = newestPacket;
    connection.packetMask = 0xFFFFFFFFu;
    connection.state = kConnectionConnectedPending;
    PostConnectionEvent(connection);
}

// Gives back what the connection holds for sending and reordering, then resets it and reports the
// end. The order matters: the reset clears fields without releasing anything, and it leaves state
// and error alone, so these are set after it and before the event is posted. The peer is not told
// here; that takes SendDisconnect beforehand.
void QNETHost::Close(QNETConnection& connection, uint8_t error, QNETTime now)
{
    if (connection.building != nullptr)
        connection.building->Release();
    connection.building = nullptr;
    if (connection.pendingMessage)
    {
        connection.pendingMessage->ReleaseBuffer();
        connection.pendingMessage.reset();
        // A message set aside in pendingMessage still counts as in use, just like one in the send
        // queue, so both give their place back here.
        --m_Owner.m_SentEventsInUse;
    }
    for (QNETInFlight& entry : connection.inFlight)
    {
        // Must come before the entry is overwritten below, or the timer's list would still lead to
        // a node whose links are gone.
        entry.timer.Unlink();
        if (entry.buffer != nullptr)
            entry.buffer->Release();
        entry = QNETInFlight();
    }
    for (QNETEvent& event : connection.sendQueue)
    {
        event.ReleaseBuffer();
        --m_Owner.m_SentEventsInUse;
    }
    connection.sendQueue.clear();
    for (QNETChannel& channel : connection.channels)
    {
        if (channel.pendingSend)
            channel.pendingSend->ReleaseBuffer();
        channel.pendingSend.reset();
        for (std::optional<QNETEvent>& slot : channel.reorder)
        {
            if (slot)
                slot->ReleaseBuffer();
            slot.reset();
        }
        channel.reorderStarted = false;
        channel.readPosition = 0;
    }
    connection.connectTimer.Unlink();
    connection.pingTimer.Unlink();
    ResetConnection(connection, now);
    connection.error = error;
    connection.state = kConnectionClosed;
    PostConnectionEvent(connection);
}

void QNETHost::OnConnectDue(void* owner, QNETTime now)
{
    QNETConnection& connection = *static_cast<QNETConnection*>(owner);
    // The state may have changed since the timer was armed; then the chain of attempts simply
    // ends.
    if (connection.state == kConnectionConnecting)
        Attempt(connection, now);
}

void QNETHost::OnPingDue(void* owner, QNETTime now)
{
    QNETConnection& connection = *static_cast<QNETConnection*>(owner);
    if (!connection.IsActive())
        return;
    const ConnectionConfig& config = *connection.config;
    // Either a silence longer than the time-out or a smoothed round trip above it ends the
    // connection. The round trip is 0 after a reset, so it cannot trigger this before it has been
    // measured.
    if (uint32_t(TimeDifference(now, connection.lastReceiveTime)) > config.m_DisconnectTimeout || connection.smoothedRtt > config.m_DisconnectTimeout)
    {
        printf_console("Log: connection {%d} has been disconnected by timeout; address {%s}\n", int(connection.id),
                       AddressToString(reinterpret_cast<const sockaddr*>(&connection.address), connection.addressLength).c_str());
        Close(connection, kTimeout, now);
        return;
    }
    SendPing(connection, now);
    uint32_t delay = config.m_PingTimeout;
    // An accepted connection pings at the reduced delay without using up the countdown. In the
    // other active states 32 pings use that delay, one step each, and then m_PingTimeout applies.
    if (connection.state == kConnectionAccepted || connection.reducedPingCountdown > 0)
    {
        delay = config.m_ReducedPingTimeout;
        if (connection.state != kConnectionAccepted && connection.reducedPingCountdown > 0)
            --connection.reducedPingCountdown;
    }
    // The ping keeps itself going from here; the early returns above do not arm it again, so a
    // closed or inactive connection stops pinging.
    m_Timer.AddPing(connection.pingTimer, delay, connection.id);
}
