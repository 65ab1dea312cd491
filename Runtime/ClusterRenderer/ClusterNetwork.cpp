/*
 * Carries the cluster's traffic between one master and its slaves, one polled event at a time. A
 * slave connects and waits for the start message; the master collects connection ids, sends the
 * start, then publishes each frame's state and gathers one-byte acknowledgements. Both ends read
 * through Poll, which fills that end's own m_Buffer, so received bytes hold only until the same
 * end polls again. m_Subscribers decides whom the master sends to and waits for, and it shrinks on
 * a disconnection or a missed acknowledgement.
 */
#include "Runtime/ClusterRenderer/ClusterNetwork.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
const uint8_t kStartMessage = 'S';
const uint8_t kAcknowledgement = 1;
const size_t kInitialBufferSize = 64;
// A poll that found nothing waits this long before the next: the reactor wakes every millisecond.
const double kPollPause = 0.0002;

GlobalConfig MakeClusterGlobalConfig()
{
    GlobalConfig config;
    config.m_ThreadAwakeTimeout = 1;
    return config;
}

// A "*" address is handed over as a null ip. The result is negative on failure, which both ends
// keep as their "not open" state.
int OpenHost(QNETManager& manager, const ClusterAddress& address, int connections)
{
    const HostTopology topology = MakeClusterTopology(connections);
    return manager.AddHost(&topology, address.port, address.ip == "*" ? nullptr : address.ip.c_str(), 0, 0);
}

void LogFailure(const char* what, uint8_t error)
{
    ErrorString(Format("%s QNET Error code: %d", what, int(error)).c_str());
}

// The host's next event, with its transport error logged under the text. A message longer than
// the buffer grows it to 1.1 times the message and is read again: one the reader does not want
// is then passed over instead of holding back every event behind it.
QNETManagerEvent Poll(QNETManager& manager, int hostId, std::vector<uint8_t>& buffer, const char* failure)
{
    for (;;)
    {
        const QNETManagerEvent event = manager.ReceiveFromHost(hostId, buffer.data(), int(std::min<size_t>(buffer.size(), 65535)));
        // Retrying only when the message is larger than the buffer means each pass grows it, so
        // the loop cannot spin on one message. With the first 64 bytes, a 200-byte message resizes
        // the buffer to 220 and the second read fits.
        if (event.error == kMessageTooLong && event.receivedSize > buffer.size())
        {
            buffer.resize(std::max<size_t>(event.receivedSize, size_t(event.receivedSize * 1.1)));
            continue;
        }
        if (event.error != kOk)
            LogFailure(failure, event.error);
        // Only an empty, error-free poll sleeps, so queued events are drained without a pause
        // between them.
        if (event.type == kNothing && event.error == kOk)
            Thread::SleepPrecisely(kPollPause);
        return event;
    }
}

bool IsMessage(const QNETManagerEvent& event, const std::vector<uint8_t>& buffer, ClusterChannel channel, uint8_t value)
{
    // The type and size are tested before the byte because m_Buffer keeps bytes of earlier
    // messages. Reading buffer[0] is in range since the buffer starts at 64 bytes and only grows.
    return event.type == kDataEvent && event.channelId == channel && event.receivedSize == 1 && buffer[0] == value;
}
}

HostTopology MakeClusterTopology(int connections)
{
    ConnectionConfig config;
    config.m_DisconnectTimeout = 100000;
    config.m_MinUpdateTimeout = 1;
    // Every message must arrive: a lost start would hold a slave forever and a lost frame would
    // cut it from the cluster.
    config.AddChannel(kReliable);
    // Channel ids follow the order of these calls, so the order has to match ClusterChannel:
    // start, acknowledgement, frame.
    config.AddChannel(kReliable);
    // Frame states can be longer than a packet, hence the fragmented kind for this channel alone.
    config.AddChannel(kReliableFragmented);
    // Clamping comes before the narrowing cast: 0 becomes 1, and 70000 becomes 65535 instead of
    // wrapping to 4464.
    return HostTopology(config, uint16_t(std::clamp(connections, 1, 65535)));
}

// The master.

ClusterNetworkMaster::ClusterNetworkMaster(const ClusterAddress& address, int slaveCount)
    : m_Manager(MakeClusterGlobalConfig())
    , m_HostId(OpenHost(m_Manager, address, slaveCount))
    , m_Buffer(kInitialBufferSize)
{
    // The host was opened on m_Manager in the initialisers, so m_Manager must stay declared before
    // m_HostId. The object exists even after a failure; callers ask IsOpen.
    if (m_HostId < 0)
        ErrorString("Master : Failed to open socket.");
}

void ClusterNetworkMaster::WaitForSubscribers(size_t count)
{
    while (m_Subscribers.size() < count)
    {
        const QNETManagerEvent event = Poll(m_Manager, m_HostId, m_Buffer, "Failed to wait for subscriber.");
        if (event.type == kConnectEvent)
            m_Subscribers.push_back(event.connectionId);
        else if (event.type == kDisconnectEvent)
        {
            // The id is removed before returning, so the caller may go on with fewer than count
            // subscribers.
            m_Subscribers.erase(std::remove(m_Subscribers.begin(), m_Subscribers.end(), event.connectionId), m_Subscribers.end());
            return;
        }
    }
}

// A failed send is logged and the loop goes on to the next connection. The subscriber stays
// listed; ReadAcknowledgements is what removes it.
void ClusterNetworkMaster::SendToSubscribers(ClusterChannel channel, const void* data, int size, const char* failure)
{
    for (uint16_t connection : m_Subscribers)
    {
        uint8_t error = kOk;
        if (!m_Manager.Send(m_HostId, connection, channel, data, size, error))
            LogFailure(failure, error);
    }
}

void ClusterNetworkMaster::SendStart()
{
    SendToSubscribers(kClusterStartChannel, &kStartMessage, 1, "Failed to send start message.");
}

void ClusterNetworkMaster::Publish(const std::vector<uint8_t>& state)
{
    SendToSubscribers(kClusterFrameChannel, state.data(), int(state.size()), "Failed to publish.");
}

void ClusterNetworkMaster::ReadAcknowledgements(int timeoutMs)
{
    const QNETTime start = m_Manager.GetNetworkTimestamp();
    std::vector<uint16_t> acknowledged;
    // The two sizes are the whole exit condition, so an id may count only once and a disconnected
    // one must leave both lists. With subscribers 1, 2, 3 and acknowledgements from 3 and 1, the
    // time-out makes the subscribers 3, 1 and the loop ends. With no subscribers nothing is
    // polled.
    while (acknowledged.size() < m_Subscribers.size())
    {
        const QNETManagerEvent event = Poll(m_Manager, m_HostId, m_Buffer, "Failed to read ack.");
        const bool subscribed = std::find(m_Subscribers.begin(), m_Subscribers.end(), event.connectionId) != m_Subscribers.end();
        if (event.type == kDisconnectEvent)
        {
            m_Subscribers.erase(std::remove(m_Subscribers.begin(), m_Subscribers.end(), event.connectionId), m_Subscribers.end());
            acknowledged.erase(std::remove(acknowledged.begin(), acknowledged.end(), event.connectionId), acknowledged.end());
        }
        else if (subscribed && IsMessage(event, m_Buffer, kClusterAckChannel, kAcknowledgement) &&
                 std::find(acknowledged.begin(), acknowledged.end(), event.connectionId) == acknowledged.end())
            acknowledged.push_back(event.connectionId);
        else if (TimeDifference(m_Manager.GetNetworkTimestamp(), start) > timeoutMs)
            m_Subscribers = acknowledged;
    }
}

// The slave.

ClusterNetworkSlave::ClusterNetworkSlave(const std::string& masterAddress, const ClusterAddress& localAddress)
    : m_Manager(MakeClusterGlobalConfig())
    , m_MasterAddress()
    , m_Buffer(kInitialBufferSize)
    , m_FrameSize(0)
    , m_ConnectionId(0)
    , m_HostId(-1)
{
    // The text needs room for its terminating zero, so 127 characters fit and 128 are refused.
    // Either failure here leaves m_HostId at -1.
    if (masterAddress.size() >= sizeof(m_MasterAddress))
        ErrorString("Invalid IP or Port");
    else
    {
        std::memcpy(m_MasterAddress, masterAddress.c_str(), masterAddress.size() + 1);
        if (ParseClusterAddress(m_MasterAddress, m_Master))
            m_HostId = OpenHost(m_Manager, localAddress, 1);
    }
    if (m_HostId < 0)
        ErrorString("Slave : Failed to open socket.");
}

void ClusterNetworkSlave::Connect()
{
    uint8_t error = kOk;
    // Each attempt replaces m_ConnectionId, so acknowledgements and the final disconnect go to the
    // latest connection.
    m_ConnectionId = m_Manager.Connect(m_HostId, m_Master.ip.c_str(), m_Master.port, 0, error);
    if (error != kOk)
        LogFailure("Failed to subscribe.", error);
}

void ClusterNetworkSlave::WaitForStart()
{
    Connect();
    for (;;)
    {
        const QNETManagerEvent event = Poll(m_Manager, m_HostId, m_Buffer, "Failed to listen to start.");
        if (IsMessage(event, m_Buffer, kClusterStartChannel, kStartMessage))
            return;
        // The master may not listen yet: its refusal, or the attempts running out, end the
        // connection, and the slave asks again.
        if (event.type == kDisconnectEvent)
            Connect();
    }
}

bool ClusterNetworkSlave::ReceiveFrame(int timeoutMs)
{
    const QNETTime start = m_Manager.GetNetworkTimestamp();
    for (;;)
    {
        const QNETManagerEvent event = Poll(m_Manager, m_HostId, m_Buffer, "Failed to get sync data.");
        // A frame is looked for before the clock, so one already queued is taken even when the
        // time-out has passed. m_FrameSize is kept apart because the buffer is usually larger: a
        // 10-byte state sits in 64 bytes.
        if (event.type == kDataEvent && event.channelId == kClusterFrameChannel)
        {
            m_FrameSize = event.receivedSize;
            return true;
        }
        else if (event.type == kDisconnectEvent)
            return false;
        else if (TimeDifference(m_Manager.GetNetworkTimestamp(), start) > timeoutMs)
            return false;
    }
}

void ClusterNetworkSlave::SendAcknowledgement()
{
    uint8_t error = kOk;
    if (!m_Manager.Send(m_HostId, m_ConnectionId, kClusterAckChannel, &kAcknowledgement, 1, error))
        LogFailure("Failed to send ack.", error);
}

void ClusterNetworkSlave::Disconnect()
{
    if (m_HostId < 0)
        return;
    uint8_t error = kOk;
    if (!m_Manager.Disconnect(m_HostId, m_ConnectionId, error))
        LogFailure("Failed to unsubscibe.", error);
}
