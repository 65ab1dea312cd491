// Relay registration of a host and the relay half of connections made through a relay.

#include "Runtime/Transport/QNETHost.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Transport/QNETVirtualUserHost.h"
#include "Runtime/Transport/QNETWire.h"


// Advances the relay registration of the host, sending at most one packet per call. State 4
// repeats the request until an answer or the last attempt, 8 and 12 send keep-alives, 2 sends the
// leave packet and ends in 3, and other states do nothing.
void QNETHost::UpdateRelay(QNETTime now)
{
    QNETRelayRegistration& relay = m_Owner.m_Relay;
    const ConnectionConfig& config = m_Owner.m_Topology.m_DefaultConfig;
    const sockaddr* address = reinterpret_cast<const sockaddr*>(&relay.address);
    switch (relay.state)
    {
        case 4:
            // A pending sendNow skips the wait, so the request goes out without regard to
            // lastSendTime.
            if (!relay.sendNow && uint32_t(TimeDifference(now, relay.lastSendTime)) < config.m_RelayRetryInterval)
                return;
            relay.sendNow = false;
            // The count drops before the send and the turn that reaches zero sends nothing: 10
            // attempts make 9 requests. Testing for zero first keeps an empty count from being
            // decremented.
            if (relay.attemptsLeft == 0 || --relay.attemptsLeft == 0)
            {
                relay.state = 3;
                return;
            }
            relay.lastSendTime = now;
            {
                uint8_t packet[kRelayRequestSize];
                // The last argument is the connection id; 0 marks the request as the host's own,
                // and HandleRelayAnswer sorts the answers by it.
                WriteRelayRequest(packet, relay.networkId, relay.sourceId, relay.nodeId, 0);
                SendTo(packet, sizeof(packet), address, relay.addressLength);
            }
            return;
        case 8:
        case 12:
            // Requests and keep-alives share lastSendTime, so the first keep-alive is timed from
            // the last registration request, not from the answer.
            if (uint32_t(TimeDifference(now, relay.lastSendTime)) >= config.m_RelayKeepAliveInterval)
            {
                relay.lastSendTime = now;
                uint8_t packet[kRelayKeepAliveSize];
                WriteRelayShort(packet, kRelayKeepAlivePacket, relay.assignedNodeId);
                SendTo(packet, sizeof(packet), address, relay.addressLength);
            }
            return;
        case 2:
            // Node id 0 means that none was assigned, so there is nothing to leave and the state
            // goes to 3 without a packet. The leave packet is sent once and not repeated.
            if (relay.assignedNodeId != 0)
            {
                uint8_t packet[kRelayLeaveSize];
                WriteRelayShort(packet, kRelayLeavePacket, relay.assignedNodeId);
                SendTo(packet, sizeof(packet), address, relay.addressLength);
            }
            relay.state = 3;
            return;
        default:
            return;
    }
}

// Sends one path request for the connection and arms the connect timer for the next. The turn that
// finds one attempt left closes the connection instead: a count of 3 gives two requests, then the
// time-out. The connect timer must be unlinked on entry, or AddConnection refuses to arm it.
void QNETHost::RelayAttempt(QNETConnection& connection, QNETTime now)
{
    if (connection.relayAttemptsLeft <= 1)
    {
        printf_console("Log: cannot connect to relay server after %d attempt to address {%s}\n", int(connection.config->m_MaxConnectionAttempt),
                       AddressToString(reinterpret_cast<const sockaddr*>(&connection.address), connection.addressLength).c_str());
        Close(connection, kTimeout, now);
        return;
    }
    --connection.relayAttemptsLeft;
    uint8_t packet[kRelayRequestSize];
    WriteRelayRequest(packet, connection.networkId, connection.sourceId, connection.targetNodeId, connection.id);
    SendToConnection(connection, packet, sizeof(packet), now);
    m_Timer.AddConnection(connection.connectTimer, connection.config->m_RelayRetryInterval, connection.id);
}

// Takes the relay's answer to a request from UpdateRelay (connection id 0) or RelayAttempt (any
// other id). It reads up to data[9] without a length check, so the caller must pass at least 10
// bytes.
void QNETHost::HandleRelayAnswer(const uint8_t* data, const sockaddr* from, unsigned fromLength, QNETTime now)
{
    const uint8_t code = data[3];
    const uint16_t connectionId = ReadBE16(data + 4);
    const uint16_t nodeA = ReadBE16(data + 6);
    const uint16_t nodeB = ReadBE16(data + 8);
    if (connectionId == 0)
    {
        QNETRelayRegistration& relay = m_Owner.m_Relay;
        // Outside state 4 an answer is dropped silently, so a repeated one can't change a
        // registration that is already settled.
        if (relay.state != 4 || !IsSameAddress(from, fromLength, relay.address, relay.addressLength))
            return;
        if (code != 0)
        {
            printf_console("Error: host connection request failed with error code {%d}\n", int(code));
            relay.state = 3;
        }
        else if (nodeA == nodeB)
        {
            // A host registration is confirmed by the same node id in both fields: 7 and 7
            // register node 7, while 7 and 8 end in state 3.
            relay.assignedNodeId = nodeA;
            relay.state = 8;
        }
        else
        {
            printf_console("Error: host connection request failed host nodeid assignment\n");
            relay.state = 3;
        }
        return;
    }
    // The id comes from the datagram, so it is checked against the table before it is used as an
    // index.
    if (connectionId >= m_Owner.m_Connections.size())
    {
        printf_console("Log: malformed connection packet from relay come in, connection id is not in the allowed range\n");
        return;
    }
    QNETConnection& connection = *m_Owner.m_Connections[connectionId];
    if (!connection.IsActive() || !IsSameAddress(from, fromLength, connection.address, connection.addressLength))
        return;
    if (code != 0)
    {
        printf_console("Error: relay connection request for connection {%d} failed with error code {%d}\n", int(connectionId), int(code));
        Close(connection, kNoResources, now);
        return;
    }
    if (connection.relayState == 4)
    {
        connection.peerNodeId = nodeB;
        // An own node id that is already set is kept; the relay's value only fills a zero.
        if (connection.ownNodeId == 0)
            connection.ownNodeId = nodeA;
        connection.relayState = 12;
        // The path is there: the ordinary attempts begin at the next update.
        connection.connectTimer.Unlink();
        return;
    }
    // A repeated answer finds state 12 and passes without a log line or a change.
    if (connection.relayState != 12)
        printf_console("Error: receive relay packet for connection {%d} which in the wrong state {%d}\n", int(connectionId), int(connection.relayState));
}

// Ends the registration at the relay's request without sending a reply. Only a datagram from the
// relay's own address that names the host's network counts, and it must hold the 8 id bytes after
// the 3-byte header.
void QNETHost::HandleRelayDrop(const uint8_t* data, const sockaddr* from, unsigned fromLength)
{
    QNETRelayRegistration& relay = m_Owner.m_Relay;
    if (!IsSameAddress(from, fromLength, relay.address, relay.addressLength))
        return;
    const uint64_t networkId = ReadLE64(data + 3);
    // Checked before the network id, so a repeated drop is logged as already disconnected
    // whichever network it names.
    if (relay.state != 8 && relay.state != 12)
    {
        printf_console("Log: host has been already disconnected\n");
        return;
    }
    if (networkId != relay.networkId)
    {
        printf_console("Log: disconnection packet for network {%llX} doesn't match host network {%llX}\n",
                       static_cast<unsigned long long>(networkId), static_cast<unsigned long long>(relay.networkId));
        return;
    }
    relay.state = 3;
}
