// The update step of a host and its send path: user packets built from the send queues, the
// reliable send window, retransmission, combining.

#include "Runtime/Transport/QNETHost.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transport/QNETVirtualUserHost.h"
#include "Runtime/Transport/QNETWire.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Timers run before the send steps, so a retransmission that falls due is copied into its
// connection's packet in time to leave with this same update when the send step is due too. The
// loop visits index 1 up to count - 1 and then 0: with 4 connections the order is 1, 2, 3, 0. With
// no connections the body does not run, so the modulo never divides by zero.
void QNETHost::Update(QNETTime now)
{
    m_Timer.Process(now, *this);
    UpdateRelay(now);
    const size_t count = m_Owner.m_Connections.size();
    for (size_t visit = 1; visit <= count; ++visit)
    {
        QNETConnection& connection = *m_Owner.m_Connections[visit % count];
        switch (connection.state)
        {
            case kConnectionDisconnecting:
                SendDisconnect(connection, kReasonOrdinary, now);
                Close(connection, kOk, now);
                break;
            case kConnectionConnecting:
                // Update runs far more often than requests should go out. A linked timer holds the
                // connection back, so an attempt starts here only when neither timer is running.
                if (!connection.connectTimer.IsLinked() && !connection.pingTimer.IsLinked())
                    Attempt(connection, now);
                break;
            case kConnectionConnected:
                SendStep(connection, now);
                break;
            default:
                break;
        }
    }
    if (m_Simulator != nullptr)
    {
        m_Simulator->ReleaseOutgoing(now, [&](QNETSimulatedKind, const uint8_t* data, size_t length, const sockaddr* to, unsigned toLength) {
            if (!SendTo(data, length, to, toLength))
                printf_console("Error: sent failed\n");
        });
    }
}

size_t QNETHost::PacketRoom(const QNETConnection& connection) const
{
    // Both limits count the whole packet, header included. With a limit of 1500 and 12 bytes built
    // the room is 1488; with 1510 built it is 0, where a plain subtraction would wrap to a huge
    // size_t.
    const size_t limit = std::min<size_t>(connection.config->m_PacketSize, m_Owner.m_Buses.sentPackets.GetBufferSize());
    return limit > connection.buildLength ? limit - connection.buildLength : 0;
}

bool QNETHost::PopQueued(QNETConnection& connection, QNETEvent& event)
{
    if (connection.sendQueue.empty())
        return false;
    event = connection.sendQueue.front();
    connection.sendQueue.pop_front();
    return true;
}

// The packet under construction outlives a call: a retransmission may open it and a later send
// step fill and flush it. Building starts at headerSize, which leaves the front free for the
// header that Flush writes last. On failure nothing changes, so the caller can try again later.
bool QNETHost::EnsurePacket(QNETConnection& connection, const char* failure)
{
    if (connection.building != nullptr)
        return true;
    connection.building = m_Owner.m_Buses.sentPackets.Acquire();
    if (connection.building == nullptr)
    {
        printf_console("%s", failure);
        return false;
    }
    connection.buildLength = connection.headerSize;
    return true;
}

void QNETHost::SendStep(QNETConnection& connection, QNETTime now)
{
    if (!TimeReached(now, connection.nextSendTime))
        return;
    // The due time moves by whole intervals to keep a steady grid. With interval 10 and a due time
    // of 100, a call at 103 sets 110; a call at 125 finds 110 already past and sets 135 instead.
    connection.nextSendTime += connection.sendInterval;
    if (TimeReached(now, connection.nextSendTime))
        connection.nextSendTime = now + connection.sendInterval;    // no burst after a stall
    if (!EnsurePacket(connection, "Error: Cannot allocate new packet for sending\n"))
        return;
    for (;;)
    {
        QNETEvent event;
        // A message held back by an earlier step goes before the queue, which keeps the sending
        // order.
        if (connection.pendingMessage)
        {
            event = *connection.pendingMessage;
            connection.pendingMessage.reset();
        }
        else if (!PopQueued(connection, event))
            break;
        const AddResult result = AddMessage(connection, event, now);
        if (result == kWaitWindow)
        {
            connection.pendingMessage = event;
            break;
        }
        if (result == kWaitRoom)
        {
            // A full packet leaves and the step goes on in a fresh one: a step drains the queue
            // into as many packets as the reliable window and the limiter let through. A message
            // that does not fit even an empty packet (the room shrank under it) waits.
            connection.pendingMessage = event;
            // Read before Flush, because the next EnsurePacket resets buildLength. Without this
            // test a message too large for an empty packet would keep the loop flushing bare
            // headers forever.
            const bool emptyPacket = connection.buildLength <= connection.headerSize;
            Flush(connection, now);
            if (emptyPacket || !EnsurePacket(connection, "Error: Cannot allocate new packet for sending\n"))
                return;
            continue;
        }
        if (connection.state != kConnectionConnected)
            return;
    }
    // Acknowledgements still owed get a packet of their own once more than m_AckDelay has passed
    // since lastSendTime. With a delay of 33 that is at 34, not at 33. Otherwise an empty packet
    // stays open for the next step.
    const bool ackDue = connection.ackCountdown > 0 && uint32_t(TimeDifference(now, connection.lastSendTime)) > connection.config->m_AckDelay;
    if (connection.buildLength > connection.headerSize || ackDue)
        Flush(connection, now);
}

// Every refusal comes before the message is combined, numbered or copied into the packet, so an
// event handed back through kWaitWindow or kWaitRoom can be tried again from the top. kWaitWindow
// also covers an empty buffer pool and a limiter that says no: in each case the step ends and the
// message waits.
QNETHost::AddResult QNETHost::AddMessage(QNETConnection& connection, QNETEvent& event, QNETTime now)
{
    QNETChannel& channel = connection.channels[event.channelId];
    const ConnectionConfig& config = *connection.config;
    // An event without a buffer stands for whatever the channel's pendingSend holds when its turn
    // comes. If an earlier such event already took that message, this one only gives its count
    // back. After the swap the event has a buffer, so a retry does not look at pendingSend again.
    if (event.buffer == nullptr)
    {
        if (!channel.pendingSend)
        {
            --m_Owner.m_SentEventsInUse;
            return kDropped;
        }
        event = *channel.pendingSend;
        channel.pendingSend.reset();
    }
    const uint8_t flags = channel.row.flags;
    const uint16_t headerBytes = channel.row.headerSize;
    const size_t room = PacketRoom(connection);
    const uint32_t window = config.GetReliableWindow();
    if ((flags & kQosReliable) && connection.inFlightCount >= window)
        return kWaitWindow;
    if (room < size_t(event.length) + headerBytes)
        return kWaitRoom;
    // A reliable message keeps its bytes until acknowledged and a combined one is rebuilt in
    // place: a buffer other connections share (a multicast) is copied first.
    if ((flags & kQosReliable) && event.buffer->references > 1)
    {
        QNETPacketBuffer* own = m_Owner.m_Buses.sentMessages.Acquire();
        if (own == nullptr)
            return kWaitWindow;
        // The copy starts at the beginning of the buffer, not at the payload, so event.start stays
        // valid and the space for the header in front of it is kept.
        std::memcpy(own->data, event.buffer->data, size_t(event.start) + event.length);
        own->length = uint16_t(event.start + event.length);
        event.buffer->Release();
        event.buffer = own;
    }
    if (connection.limiter != nullptr && !connection.limiter->Grant(uint32_t(event.length) + headerBytes, now))
        return kWaitWindow;
    if (channel.qos == kReliable && event.length <= config.m_MaxCombinedReliableMessageSize)
        CombineInto(connection, event, channel);

    MessageHeader header = {};
    header.channel = channel.id;
    header.length = uint16_t(event.length + headerBytes);
    header.combined = event.combined;
    header.fragmentId = event.fragmentId;
    header.fragmentIndex = event.fragmentIndex;
    header.fragmentCount = event.fragmentCount;
    if (flags & kQosReliable)
        header.reliableId = ++connection.reliableSendCounter;
    if (flags & (kQosSequenced | kQosStateUpdate))
        header.sequence = ++channel.sendSequence;
    // The header goes into the bytes directly before the payload, so start must be at least
    // headerBytes. Header and payload then form one block, which is copied here and can be copied
    // again unchanged for a retransmission.
    uint8_t* message = event.buffer->data + event.start - headerBytes;
    WriteMessageHeader(message, header, flags);
    std::memcpy(connection.building->data + connection.buildLength, message, header.length);
    connection.buildLength = uint16_t(connection.buildLength + header.length);
    --m_Owner.m_SentEventsInUse;
    if (!(flags & kQosReliable))
    {
        event.ReleaseBuffer();
        return kAdded;
    }
    connection.lastSendTime = now;
    // Ids map to slots by remainder: with a window of 32, id 33 reuses the slot of id 1. The old
    // timer and buffer must be let go before the slot is overwritten, or a timer would fire for
    // the wrong message and a buffer would leak.
    QNETInFlight& entry = connection.inFlight[header.reliableId % window];
    entry.timer.Unlink();
    if (entry.buffer != nullptr)
        entry.buffer->Release();
    entry.connection = &connection;
    entry.buffer = event.buffer;
    entry.start = uint16_t(event.start - headerBytes);
    entry.length = header.length;
    entry.reliableId = header.reliableId;
    entry.used = true;
    entry.acknowledged = false;
    entry.allCost = (flags & kQosAllCost) != 0;
    entry.timer.owner = &entry;
    // The in-flight entry now owns the buffer reference; clearing the event's pointer keeps it
    // from being released twice.
    event.buffer = nullptr;
    ++connection.inFlightCount;
    ArmRetransmission(connection, entry);
    return kAdded;
}

// Folds following queued messages of the same channel into the first, each behind its own length,
// so they share one header and one reliable id. With one-byte lengths and a 5-byte header, eleven
// 2-byte messages take 5 + 11 x 3 = 38 bytes. It stops at the first message that is for another
// channel, has no buffer or does not fit, so order is kept.
void QNETHost::CombineInto(QNETConnection& connection, QNETEvent& first, QNETChannel& channel)
{
    const ConnectionConfig& config = *connection.config;
    if (connection.sendQueue.empty())
        return;
    const size_t prefix = config.m_MaxCombinedReliableMessageSize < 256 ? 1 : 2;
    const size_t headerBytes = channel.row.headerSize;
    // No more than a message's 15-bit length can say.
    const size_t room = std::min<size_t>(PacketRoom(connection), kMessageLengthMask);
    const QNETEvent& next = connection.sendQueue.front();
    // Checked before the first payload is touched: if not even one message can follow, the first
    // must leave plain, without a length prefix.
    if (next.channelId != channel.id || next.buffer == nullptr
        || headerBytes + prefix + first.length + prefix + next.length > room)
        return;
    uint8_t* payload = first.buffer->data + first.start;
    // The payload shifts by one or two bytes within the same buffer, so source and target overlap
    // and memcpy would not do.
    std::memmove(payload + prefix, payload, first.length);
    if (prefix == 1)
        payload[0] = uint8_t(first.length);
    else
        WriteBE16(payload, first.length);
    size_t length = prefix + first.length;
    uint16_t appended = 0;
    while (!connection.sendQueue.empty() && appended < config.m_MaxCombinedReliableMessageCount)
    {
        QNETEvent& queued = connection.sendQueue.front();
        if (queued.channelId != channel.id || queued.buffer == nullptr || headerBytes + length + prefix + queued.length > room)
            break;
        if (prefix == 1)
            payload[length] = uint8_t(queued.length);
        else
            WriteBE16(payload + length, queued.length);
        std::memcpy(payload + length + prefix, queued.buffer->data + queued.start, queued.length);
        length += prefix + queued.length;
        queued.ReleaseBuffer();
        connection.sendQueue.pop_front();
        --m_Owner.m_SentEventsInUse;
        ++appended;
    }
    first.length = uint16_t(length);
    first.combined = true;
}

// The caller must have a packet open. The header is filled in only now, so it carries the newest
// acknowledgements at the moment of leaving. ackCountdown is the number of further packets owed
// for their acknowledgements, and each flush pays one. The limiter is charged for the header
// alone, as AddMessage has asked for the message bytes.
void QNETHost::Flush(QNETConnection& connection, QNETTime now)
{
    uint8_t* data = connection.building->data;
    WritePrefix(connection, data);
    uint8_t* header = data + connection.headerPosition;
    WriteBE16(header, connection.remoteId);
    WriteBE16(header + 2, ++connection.packetCounter);
    WriteBE16(header + 4, connection.ownSession);
    const uint32_t ackKind = connection.config->m_AckKind;
    if (ackKind != 0)
        WriteAcks(header + 6, ackKind, connection.newestReliableReceived, connection.reliableReceiveMask);
    ++connection.packetsSentSincePing;
    SendToConnection(connection, data, connection.buildLength, now);
    if (connection.ackCountdown > 0)
    {
        --connection.ackCountdown;
        connection.lastSendTime = now;
    }
    if (connection.limiter != nullptr)
        connection.limiter->Charge(connection.headerSize);
    connection.building->Release();
    connection.building = nullptr;
}

void QNETHost::ArmRetransmission(QNETConnection& connection, QNETInFlight& entry)
{
    const ConnectionConfig& config = *connection.config;
    uint32_t delay = config.m_AllCostTimeout;
    if (!entry.allCost)
    {
        // With interval 10, AckDelay 33 and a smoothed round trip of 100 this is 20 + 49.5 + 114 =
        // 183.5, rounded to 184, unless m_ResendTimeout is lower.
        const double estimate = 2.0 * connection.sendInterval + 1.5 * config.m_AckDelay + 1.14 * connection.smoothedRtt;
        delay = std::min<uint32_t>(config.m_ResendTimeout, uint32_t(std::lround(estimate)));
    }
    m_Timer.AddRetransmission(entry.timer, delay);
}

// Only copies the stored message into the open packet; the connection's next flush sends it. Id
// and bytes stay the same and inFlightCount does not change, since the slot is already counted.
// Without a packet or enough room the timer is set again, because an entry with no timer would not
// be repeated.
void QNETHost::OnRetransmitDue(void* owner, QNETTime)
{
    QNETInFlight& entry = *static_cast<QNETInFlight*>(owner);
    if (!entry.used || entry.acknowledged || entry.buffer == nullptr || entry.connection == nullptr)
        return;
    QNETConnection& connection = *entry.connection;
    if (!connection.IsActive())
        return;
    const ConnectionConfig& config = *connection.config;
    if (!EnsurePacket(connection, "Error: no free messages for send packet\n"))
    {
        m_Timer.AddRetransmission(entry.timer, config.m_MinUpdateTimeout);
        return;
    }
    const size_t room = PacketRoom(connection);
    if (room < entry.length)
    {
        m_Timer.AddRetransmission(entry.timer, config.m_MinUpdateTimeout);
        return;
    }
    std::memcpy(connection.building->data + connection.buildLength, entry.buffer->data + entry.start, entry.length);
    connection.buildLength = uint16_t(connection.buildLength + entry.length);
    ArmRetransmission(connection, entry);
}
