#include "Runtime/Transport/QNETVirtualUserHost.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Network/DatagramSocket.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Transport/QNETHost.h"
#include "Runtime/Transport/QNETPacket.h"
#include "Runtime/Transport/QNETWire.h"
#include "Runtime/Utilities/StringFormat.h"

#include <netinet/in.h>

#include <cmath>
#include <cstring>

namespace
{
const int kDesignFamilyIPv4 = 2;
const int kDesignFamilyIPv6 = 23;
const size_t kMaxFragments = 128;
} // namespace

QNETBuses::QNETBuses(const GlobalConfig& config)
    : received(config.m_MaxPacketSize, config.m_ReactorMaximumReceivedMessages)
    , sentMessages(config.m_MaxPacketSize, config.m_ReactorMaximumSentMessages)
    , sentPackets(config.m_MaxPacketSize, config.m_ReactorMaximumSentMessages)
{
}

QNETVirtualUserHost::QNETVirtualUserHost(const HostTopology& topology, uint16_t hostId, const char* ip, uint16_t port,
                                         uint32_t simulatorMin, uint32_t simulatorMax, QNETBuses& buses, Rand& rand, QNETTime now)
    : m_Topology(topology)
    , m_Totals(PrepareTopologyForHost(m_Topology))
    , m_HostId(hostId)
    , m_Generation(rand.Get())
    , m_Buses(buses)
    , m_Rand(rand)
    , m_ReceivedEvents(size_t(m_Topology.m_ReceivedPoolSize) + 2 * size_t(m_Totals.connectionSlots))
    , m_SentEventsInUse(0)
    , m_DeliveringOffset(0)
    , m_MulticastChannel(0)
    , m_MulticastOpen(false)
{
    // A datagram or message of a connection must fit the buffers every bus lends.
    if (m_Totals.largestPacketSize > buses.received.GetBufferSize())
    {
        ErrorString(Format("Packet size {%d} of the topology exceeds the maximum packet size {%d} of the transport",
                           int(m_Totals.largestPacketSize), int(buses.received.GetBufferSize())).c_str());
        return;
    }
    const size_t specials = m_Topology.m_SpecialConfigs.size();
    m_Connections.reserve(m_Totals.connectionSlots);
    for (uint16_t id = 0; id < m_Totals.connectionSlots; ++id)
    {
        auto connection = std::make_unique<QNETConnection>();
        connection->id = id;
        connection->connectTimer.owner = connection.get();
        connection->pingTimer.owner = connection.get();
        connection->config = (id >= 1 && id <= specials) ? &m_Topology.m_SpecialConfigs[id - 1] : &m_Topology.m_DefaultConfig;
        const std::vector<uint8_t>& qos = connection->config->m_Channels;
        connection->channels.resize(qos.size());
        for (size_t c = 0; c < qos.size(); ++c)
        {
            QNETChannel& channel = connection->channels[c];
            channel.id = uint8_t(c);
            channel.qos = qos[c];
            channel.row = GetQosRow(qos[c]);
            channel.sendFragmentId = uint8_t(rand.Get());
            if ((channel.row.flags & (kQosReliable | kQosSequenced)) == (kQosReliable | kQosSequenced))
                channel.reorder.resize(128);
            if (channel.row.flags & kQosFragmented)
                channel.reassembly = std::make_unique<QNETReassembly>();
        }
        m_Connections.push_back(std::move(connection));
    }
    int family = 0;
    const TSocketHandle handle = CreateBoundDatagramSocket(ip != nullptr && ip[0] != '\0' ? ip : nullptr, port, family);
    if (handle == kInvalidSocket)
    {
        ErrorString(Format("Cannot open socket on ip {%s} and port {%d}; check please your network, most probably port has been already occupied",
                           ip != nullptr && ip[0] != '\0' ? ip : "*", int(port)).c_str());
        return;
    }
    m_Host = std::make_unique<QNETHost>(*this, handle, family, simulatorMin, simulatorMax, now);
    for (auto& connection : m_Connections)
        m_Host->ResetConnection(*connection, now);
}

QNETVirtualUserHost::~QNETVirtualUserHost()
{
    for (QNETPacketBuffer* buffer : m_MulticastBuffers)
        buffer->Release();
    if (m_Delivering)
        m_Delivering->ReleaseBuffer();
    m_ReceivedEvents.ReleaseAll();
    if (m_LastBroadcast)
        m_LastBroadcast->ReleaseBuffer();
    for (auto& connection : m_Connections)
    {
        for (QNETEvent& event : connection->sendQueue)
            event.ReleaseBuffer();
        connection->sendQueue.clear();
        ReleaseChannels(*connection);
        for (QNETInFlight& entry : connection->inFlight)
        {
            entry.timer.Unlink();
            if (entry.buffer != nullptr)
                entry.buffer->Release();
            entry.buffer = nullptr;
        }
        if (connection->pendingMessage)
            connection->pendingMessage->ReleaseBuffer();
        if (connection->building != nullptr)
            connection->building->Release();
        connection->building = nullptr;
        connection->connectTimer.Unlink();
        connection->pingTimer.Unlink();
    }
    m_Host.reset();
}

uint16_t QNETVirtualUserHost::GetPort() const
{
    return m_Host != nullptr ? m_Host->GetPort() : 0;
}

uint16_t QNETVirtualUserHost::ClaimSlot(uint16_t specialId, uint8_t& error)
{
    const size_t specials = m_Topology.m_SpecialConfigs.size();
    if (specialId != 0)
    {
        if (specialId <= specials && m_Connections[specialId]->state == kConnectionFree)
        {
            m_Connections[specialId]->state = kConnectionClaiming;
            return specialId;
        }
    }
    else
    {
        for (size_t id = specials + 1; id < m_Connections.size(); ++id)
        {
            if (m_Connections[id]->state == kConnectionFree)
            {
                m_Connections[id]->state = kConnectionClaiming;
                return uint16_t(id);
            }
        }
    }
    ErrorString("No free connection");
    error = kNoResources;
    return 0;
}

void QNETVirtualUserHost::FreeSlot(QNETConnection& connection)
{
    connection.state = kConnectionFree;
}

uint16_t QNETVirtualUserHost::ConnectResolved(const sockaddr* address, unsigned length, uint16_t id, uint8_t& error)
{
    QNETConnection& connection = *m_Connections[id];
    std::memcpy(&connection.address, address, length);
    connection.addressLength = length;
    connection.attemptsLeft = connection.config->m_MaxConnectionAttempt;
    connection.state = kConnectionConnecting;
    error = kOk;
    return id;
}

uint16_t QNETVirtualUserHost::Connect(const char* address, uint16_t port, uint16_t specialId, uint8_t& error)
{
    error = kOk;
    if (address == nullptr || address[0] == '\0')
    {
        ErrorString(Format("Wrong ip address {} or port {%d}", int(port)).c_str());
        error = kWrongOperation;
        return 0;
    }
    const uint16_t id = ClaimSlot(specialId, error);
    if (id == 0)
        return 0;
    sockaddr_storage resolved;
    const int length = ResolveAddress(address, port, reinterpret_cast<sockaddr*>(&resolved), sizeof(resolved), m_Host->GetFamily());
    if (length < 0)
    {
        ErrorString(Format("Wrong ip address {%s} or port {%d}", address, int(port)).c_str());
        FreeSlot(*m_Connections[id]);
        error = kWrongOperation;
        return 0;
    }
    return ConnectResolved(reinterpret_cast<sockaddr*>(&resolved), unsigned(length), id, error);
}

uint16_t QNETVirtualUserHost::ConnectEndPoint(const sockaddr* address, int size, uint16_t specialId, uint8_t& error)
{
    error = kOk;
    sockaddr_storage copy{};
    bool valid = address != nullptr && size > 0 && size_t(size) <= sizeof(copy);
    if (valid)
    {
        std::memcpy(&copy, address, size_t(size));
        const int family = copy.ss_family;
        if (family == kDesignFamilyIPv4 && size_t(size) >= sizeof(sockaddr_in))
            copy.ss_family = AF_INET;
        else if (family == kDesignFamilyIPv6 && size_t(size) >= sizeof(sockaddr_in6))
            copy.ss_family = AF_INET6;
        else
            valid = false;
    }
    if (!valid)
    {
        ErrorString("Invalid sockaddr object");
        error = kWrongOperation;
        return 0;
    }
    if (copy.ss_family == AF_INET6 && m_Host->GetFamily() != AF_INET6)
    {
        ErrorString("Invalid sockaddr object");
        error = kWrongOperation;
        return 0;
    }
    // An IPv4 end point on an IPv6 socket goes as its mapped form.
    if (copy.ss_family == AF_INET && m_Host->GetFamily() == AF_INET6)
    {
        const sockaddr_in v4 = *reinterpret_cast<const sockaddr_in*>(&copy);
        sockaddr_in6 v6{};
        v6.sin6_family = AF_INET6;
        v6.sin6_port = v4.sin_port;
        v6.sin6_addr.s6_addr[10] = 0xFF;
        v6.sin6_addr.s6_addr[11] = 0xFF;
        std::memcpy(&v6.sin6_addr.s6_addr[12], &v4.sin_addr, 4);
        std::memcpy(&copy, &v6, sizeof(v6));
        size = int(sizeof(v6));
    }
    const uint16_t id = ClaimSlot(specialId, error);
    if (id == 0)
        return 0;
    return ConnectResolved(reinterpret_cast<sockaddr*>(&copy), copy.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6), id, error);
}

uint16_t QNETVirtualUserHost::ConnectWithSimulator(const char* address, uint16_t port, uint16_t specialId,
                                                   const ConnectionSimulatorConfig& simulator, uint8_t& error)
{
    error = kOk;
    QNETNetworkSimulator* hostSimulator = m_Host->GetSimulator();
    if (hostSimulator == nullptr)
    {
        ErrorString("This host isn't configured to use simulator");
        error = kWrongOperation;
        return 0;
    }
    for (uint32_t delay : {simulator.m_OutMinDelay, simulator.m_OutAvgDelay, simulator.m_InMinDelay, simulator.m_InAvgDelay})
    {
        if (delay < hostSimulator->GetMinTimeout())
        {
            ErrorString("minimal delay timeout for this host greater that one of timeout parameters for this connection");
            error = kWrongOperation;
            return 0;
        }
        if (delay > hostSimulator->GetMaxTimeout())
        {
            ErrorString("maximum delay timeout for this host less that one of timeout parameters for this connection");
            error = kWrongOperation;
            return 0;
        }
    }
    if (simulator.m_InAvgDelay < simulator.m_InMinDelay || simulator.m_OutAvgDelay < simulator.m_OutMinDelay)
    {
        ErrorString("minimum delay timeout should be less than average timeout");
        error = kWrongOperation;
        return 0;
    }
    const uint16_t id = Connect(address, port, specialId, error);
    if (id != 0)
        m_Connections[id]->simulator = std::make_unique<ConnectionSimulatorConfig>(simulator);
    return id;
}

uint16_t QNETVirtualUserHost::ConnectToNetworkPeer(const char* relayAddress, uint16_t port, uint16_t specialId, uint16_t ownNodeId,
                                                   uint64_t networkId, uint64_t sourceId, uint16_t targetNodeId,
                                                   uint32_t bytesPerSecond, float bucketSizeFactor, uint8_t& error)
{
    const uint16_t id = Connect(relayAddress, port, specialId, error);
    if (id == 0)
        return 0;
    QNETConnection& connection = *m_Connections[id];
    connection.networkId = networkId;
    connection.sourceId = sourceId;
    connection.targetNodeId = targetNodeId;
    connection.ownNodeId = ownNodeId;
    connection.relayAttemptsLeft = connection.config->m_MaxConnectionAttempt;
    connection.limiter = std::make_unique<QNETBandwidthLimiter>();
    connection.limiter->Setup(bytesPerSecond, bucketSizeFactor, connection.lastReceiveTime);
    connection.relayState = 4;
    return id;
}

bool QNETVirtualUserHost::Disconnect(uint16_t connectionId, uint8_t& error)
{
    error = kOk;
    if (connectionId == 0 || connectionId >= m_Connections.size() || m_Connections[connectionId]->state != kConnectionConnected)
    {
        error = kWrongConnection;
        return false;
    }
    m_Connections[connectionId]->state = kConnectionDisconnecting;
    return true;
}

bool QNETVirtualUserHost::Send(uint16_t connectionId, uint8_t channelId, const void* data, uint16_t length, uint8_t& error)
{
    error = kOk;
    if (data == nullptr)
    {
        ErrorString("Data buffer is not initialized");
        error = kWrongOperation;
        return false;
    }
    if (connectionId == 0 || connectionId >= m_Connections.size())
    {
        error = kWrongConnection;
        return false;
    }
    QNETConnection& connection = *m_Connections[connectionId];
    if (m_MulticastOpen)
    {
        ErrorString("Broadcast or group sending have not finished yet");
        error = kWrongOperation;
        return false;
    }
    if (channelId >= connection.channels.size())
    {
        ErrorString(Format("Wrong channelId {%d} for connectionId {%d}", int(channelId), int(connectionId)).c_str());
        error = kWrongChannel;
        return false;
    }
    if (connection.state != kConnectionConnected)
    {
        ErrorString(Format("Attempt to send to not connected connection {%d}", int(connectionId)).c_str());
        error = kWrongConnection;
        return false;
    }
    return QueueMessage(connection, connection.channels[channelId], static_cast<const uint8_t*>(data), length, error);
}

bool QNETVirtualUserHost::QueueMessage(QNETConnection& connection, QNETChannel& channel, const uint8_t* data, uint16_t length, uint8_t& error)
{
    const ConnectionConfig& config = *connection.config;
    const bool fragmented = (channel.row.flags & kQosFragmented) != 0;
    if (connection.QueuedCount() >= config.m_MaxSentMessageQueueSize)
    {
        ErrorString("no free events for message");
        error = kNoResources;
        return false;
    }
    const uint32_t maxWhole = config.m_PacketSize - kMinPacketSize;
    if (!fragmented && (length > maxWhole || length >= 32768))
    {
        ErrorString(Format("Channel {%d} for connection {%d} does not support fragmented messages; MTU: {%d}, message length: {%d}, max length {%d} ",
                           int(channel.id), int(connection.id), int(config.m_PacketSize), int(length), int(maxWhole)).c_str());
        error = kMessageTooLong;
        return false;
    }
    if (fragmented && !CheckRoom(connection, FragmentCount(config, length), error))
        return false;
    std::vector<QNETPacketBuffer*> buffers;
    if (!FillBuffers(config, channel, data, length, buffers, kMessageTooLong, error))
        return false;
    const bool queued = QueueBuffers(connection, channel, buffers, error);
    for (QNETPacketBuffer* buffer : buffers)
        buffer->Release();
    return queued;
}

size_t QNETVirtualUserHost::FragmentCount(const ConnectionConfig& config, uint16_t length)
{
    const uint32_t fragmentSize = config.m_FragmentSize == 0 ? 1 : config.m_FragmentSize;
    return length == 0 ? 1 : (size_t(length) + fragmentSize - 1) / fragmentSize;
}

bool QNETVirtualUserHost::CheckRoom(const QNETConnection& connection, size_t fragments, uint8_t& error) const
{
    const long room = long(connection.config->m_MaxSentMessageQueueSize) - long(connection.QueuedCount());
    if (room <= 0)
    {
        ErrorString("no free events for message");
        error = kNoResources;
        return false;
    }
    if (fragments > size_t(room) || fragments > kMaxFragments || m_SentEventsInUse + fragments > m_Topology.m_SentMessagePoolSize)
    {
        ErrorString("no free events for long message");
        error = kNoResources;
        return false;
    }
    return true;
}

bool QNETVirtualUserHost::FillBuffers(const ConnectionConfig& config, const QNETChannel& channel, const uint8_t* data, uint16_t length,
                                      std::vector<QNETPacketBuffer*>& buffers, uint8_t fragmentFailure, uint8_t& error)
{
    const uint8_t header = channel.row.headerSize;
    if ((channel.row.flags & kQosFragmented) == 0)
    {
        QNETPacketBuffer* buffer = m_Buses.sentMessages.Acquire();
        if (buffer == nullptr)
        {
            ErrorString(Format("No memory to allocate message with len {%d} ", int(length)).c_str());
            error = kNoResources;
            return false;
        }
        std::memcpy(buffer->data + header, data, length);
        buffer->length = uint16_t(length + header);
        buffers.push_back(buffer);
        return true;
    }
    const uint32_t fragmentSize = config.m_FragmentSize == 0 ? 1 : config.m_FragmentSize;
    const size_t count = FragmentCount(config, length);
    // A fragment with its header and the packet's must fit one packet.
    const bool fits = fragmentSize + header <= m_Buses.sentMessages.GetBufferSize()
                      && fragmentSize + header + config.GetPacketHeaderSize() + kRelayPrefixSize <= config.m_PacketSize;
    for (size_t i = 0; i < count && fits; ++i)
    {
        QNETPacketBuffer* buffer = m_Buses.sentMessages.Acquire();
        if (buffer == nullptr)
            break;
        const size_t offset = i * fragmentSize;
        const size_t bytes = std::min<size_t>(fragmentSize, length - offset);
        std::memcpy(buffer->data + header, data + offset, bytes);
        buffer->length = uint16_t(bytes + header);
        buffers.push_back(buffer);
    }
    if (buffers.size() == count)
        return true;
    for (QNETPacketBuffer* taken : buffers)
        taken->Release();
    buffers.clear();
    ErrorString("no free memory for long message");
    error = fragmentFailure;
    return false;
}

bool QNETVirtualUserHost::QueueBuffers(QNETConnection& connection, QNETChannel& channel, const std::vector<QNETPacketBuffer*>& buffers, uint8_t& error)
{
    const uint8_t header = channel.row.headerSize;
    QNETEvent event;
    event.start = header;
    event.generation = m_Generation;
    event.hostId = m_HostId;
    event.connectionId = connection.id;
    event.channelId = channel.id;
    if (channel.row.flags & kQosFragmented)
    {
        channel.sendFragmentId = NextFragmentedMessageId(channel.sendFragmentId);
        for (size_t i = 0; i < buffers.size(); ++i)
        {
            event.buffer = buffers[i];
            event.buffer->AddReference();
            event.length = uint16_t(buffers[i]->length - header);
            event.fragmentId = channel.sendFragmentId;
            event.fragmentCount = uint8_t(buffers.size());
            event.fragmentIndex = uint8_t(i);
            connection.sendQueue.push_back(event);
            ++m_SentEventsInUse;
        }
        return true;
    }
    if (m_SentEventsInUse >= m_Topology.m_SentMessagePoolSize)
    {
        ErrorString(Format("No free outgoing events for connectionId {%d}, channelId {%d}", int(connection.id), int(channel.id)).c_str());
        error = kNoResources;
        return false;
    }
    event.buffer = buffers[0];
    event.buffer->AddReference();
    event.length = uint16_t(buffers[0]->length - header);
    if (channel.row.flags & kQosStateUpdate)
    {
        const bool replaced = channel.pendingSend.has_value();
        if (replaced)
            channel.pendingSend->ReleaseBuffer();
        channel.pendingSend = event;
        if (replaced)
            return true;
        event.buffer = nullptr;     // the placeholder takes the pending message when it leaves
    }
    connection.sendQueue.push_back(event);
    ++m_SentEventsInUse;
    return true;
}

bool QNETVirtualUserHost::StartSendMulticast(uint8_t channelId, const void* data, uint16_t length, uint8_t& error)
{
    error = kOk;
    if (m_MulticastOpen)
    {
        ErrorString("Previous multicast sending has not finished yet");
        error = kWrongOperation;
        return false;
    }
    const ConnectionConfig& config = m_Topology.m_DefaultConfig;
    if (channelId >= config.GetChannelCount())
    {
        ErrorString("Channel not exist");
        error = kWrongChannel;
        return false;
    }
    if (data == nullptr)
    {
        ErrorString("Data buffer is not initialized");
        error = kWrongOperation;
        return false;
    }
    // Every channel kind is held to what one packet carries: a fragmented one to the same bound
    // as a whole message, so that no piece outgrows its buffer or a packet.
    const uint32_t maxLength = std::min<uint32_t>(config.m_PacketSize - kMinPacketSize, 32767);
    if (length > maxLength)
    {
        ErrorString(Format("Multicast message is too long, maximum message length should be less then {%d}", int(maxLength)).c_str());
        error = kMessageTooLong;
        return false;
    }
    const QNETChannel& channel = m_Connections[0]->channels[channelId];
    if (!FillBuffers(config, channel, static_cast<const uint8_t*>(data), length, m_MulticastBuffers, kNoResources, error))
        return false;
    m_MulticastChannel = channelId;
    m_MulticastOpen = true;
    return true;
}

bool QNETVirtualUserHost::SendMulticast(uint16_t connectionId, uint8_t& error)
{
    error = kOk;
    if (connectionId >= 1 && connectionId <= m_Topology.m_SpecialConfigs.size())
    {
        ErrorString("Only default connection can be used for multicast or broadcast sending");
        error = kWrongConnection;
        return false;
    }
    if (connectionId == 0 || connectionId >= m_Connections.size())
    {
        ErrorString("Connection Id is too large");
        error = kWrongConnection;
        return false;
    }
    if (!m_MulticastOpen)
    {
        ErrorString("No multicast/brodacst messages were initialized");
        error = kWrongOperation;
        return false;
    }
    QNETConnection& connection = *m_Connections[connectionId];
    if (connection.state != kConnectionConnected)
    {
        ErrorString("Attempt to send to not connected connection");
        error = kWrongConnection;
        return false;
    }
    QNETChannel& channel = connection.channels[m_MulticastChannel];
    const bool fragmented = (channel.row.flags & kQosFragmented) != 0;
    if (!CheckRoom(connection, fragmented ? m_MulticastBuffers.size() : 1, error))
        return false;
    return QueueBuffers(connection, channel, m_MulticastBuffers, error);
}

bool QNETVirtualUserHost::FinishSendMulticast(uint8_t& error)
{
    error = kOk;
    if (!m_MulticastOpen)
    {
        ErrorString("No Multicast operation was invoked");
        error = kWrongOperation;
        return false;
    }
    for (QNETPacketBuffer* buffer : m_MulticastBuffers)
        buffer->Release();
    m_MulticastBuffers.clear();
    m_MulticastOpen = false;
    return true;
}

void QNETVirtualUserHost::ReleaseChannels(QNETConnection& connection)
{
    for (QNETChannel& channel : connection.channels)
    {
        if (channel.pendingSend)
            channel.pendingSend->ReleaseBuffer();
        channel.pendingSend.reset();
        if (channel.pendingReceived)
            channel.pendingReceived->ReleaseBuffer();
        channel.pendingReceived.reset();
        for (std::optional<QNETEvent>& slot : channel.reorder)
        {
            if (slot)
                slot->ReleaseBuffer();
            slot.reset();
        }
        channel.reorderStarted = false;
        channel.readPosition = 0;
        channel.lastSequence = 0;
        channel.sendSequence = 0;
        if (channel.reassembly)
        {
            for (size_t i = 0; i < channel.reassembly->fragments.size(); ++i)
            {
                if (channel.reassembly->held[i])
                    channel.reassembly->fragments[i].ReleaseBuffer();
                channel.reassembly->held[i] = false;
            }
            channel.reassembly->currentId = 0;
            channel.reassembly->heldCount = 0;
            channel.reassembly->count = 0;
            channel.sendFragmentId = uint8_t(m_Rand.Get());
        }
    }
}

QNETReceiveResult QNETVirtualUserHost::Receive(void* buffer, uint16_t bufferSize)
{
    QNETReceiveResult result;
    if (m_LastBroadcast)
    {
        m_LastBroadcast->ReleaseBuffer();
        m_LastBroadcast.reset();
    }
    if (m_MulticastOpen)
    {
        ErrorString("Previous multicast sending has not finished yet");
        result.error = kWrongOperation;
        return result;
    }
    if (m_CompletedFragments)
    {
        const auto [connectionId, channelId] = *m_CompletedFragments;
        m_CompletedFragments.reset();
        DeliverReassembled(connectionId, channelId, buffer, bufferSize, result);
        return result;
    }
    if (m_Delivering)
    {
        QNETEvent event = *m_Delivering;
        m_Delivering.reset();
        if (DeliverData(event, buffer, bufferSize, result))
            return result;
    }
    QNETEvent event;
    while (m_ReceivedEvents.Pop(event))
    {
        if (event.connectionId == 0 && event.buffer != nullptr && event.channelId == 0 && !m_BroadcastSenders.empty())
        {
            TakeBroadcast(event);
            result.type = kBroadcastEvent;
            result.receivedSize = event.length;
            return result;
        }
        if (event.generation != m_Generation || event.connectionId >= m_Connections.size())
        {
            event.ReleaseBuffer();
            continue;
        }
        QNETConnection& connection = *m_Connections[event.connectionId];
        if (event.channelId == kConnectionEventChannel)
        {
            if (connection.state == kConnectionConnectedPending)
            {
                connection.state = kConnectionConnected;
                result.type = kConnectEvent;
                result.connectionId = connection.id;
                return result;
            }
            if (connection.state == kConnectionClosed)
            {
                ReleaseChannels(connection);
                result.type = kDisconnectEvent;
                result.connectionId = connection.id;
                result.error = connection.error;
                connection.error = kOk;
                FreeSlot(connection);
                return result;
            }
            continue;
        }
        if (event.channelId >= connection.channels.size())
        {
            event.ReleaseBuffer();
            continue;
        }
        QNETChannel& channel = connection.channels[event.channelId];
        if (event.buffer == nullptr)
        {
            if (!channel.pendingReceived)
                continue;
            event = *channel.pendingReceived;
            channel.pendingReceived.reset();
        }
        if (event.fragmentCount != 0 && channel.reassembly)
        {
            if (DeliverFragment(event, buffer, bufferSize, result))
                return result;
            continue;
        }
        m_DeliveringOffset = 0;
        if (DeliverData(event, buffer, bufferSize, result))
            return result;
    }
    return result;
}

bool QNETVirtualUserHost::DeliverData(QNETEvent& event, void* buffer, uint16_t bufferSize, QNETReceiveResult& result)
{
    const QNETConnection& connection = *m_Connections[event.connectionId];
    result.connectionId = event.connectionId;
    result.channelId = event.channelId;
    const uint8_t* payload = event.buffer->data + event.start;
    if (!event.combined)
    {
        result.type = kDataEvent;
        result.receivedSize = event.length;
        if (event.length > bufferSize)
        {
            result.error = kMessageTooLong;
            m_Delivering = event;
            return true;
        }
        std::memcpy(buffer, payload, event.length);
        event.ReleaseBuffer();
        return true;
    }
    const size_t prefix = connection.config->m_MaxCombinedReliableMessageSize < 256 ? 1 : 2;
    const bool stateUpdate = (connection.channels[event.channelId].row.flags & kQosStateUpdate) != 0;
    for (;;)
    {
        size_t at = m_DeliveringOffset;
        if (at + prefix > event.length)
        {
            event.ReleaseBuffer();
            return false;
        }
        const size_t size = prefix == 1 ? payload[at] : ReadBE16(payload + at);
        if (at + prefix + size > event.length)
        {
            ErrorString(Format("Combined message of connection {%d} is not well formed", int(event.connectionId)).c_str());
            event.ReleaseBuffer();
            return false;
        }
        const bool last = at + prefix + size == event.length;
        if (stateUpdate && !last)
        {
            m_DeliveringOffset = uint16_t(at + prefix + size);
            continue;
        }
        result.type = kDataEvent;
        result.receivedSize = uint16_t(size);
        if (size > bufferSize)
        {
            result.error = kMessageTooLong;
            m_Delivering = event;
            return true;
        }
        std::memcpy(buffer, payload + at + prefix, size);
        m_DeliveringOffset = uint16_t(at + prefix + size);
        if (last)
            event.ReleaseBuffer();
        else
            m_Delivering = event;
        return true;
    }
}

bool QNETVirtualUserHost::DeliverFragment(QNETEvent& event, void* buffer, uint16_t bufferSize, QNETReceiveResult& result)
{
    QNETReassembly& record = *m_Connections[event.connectionId]->channels[event.channelId].reassembly;
    if (event.fragmentIndex >= event.fragmentCount || event.fragmentCount > kMaxFragments)
    {
        event.ReleaseBuffer();
        return false;
    }
    // Ids are 8-bit serial numbers: one up to 127 behind the current one is older.
    if (record.currentId != 0 && event.fragmentId != record.currentId && int8_t(uint8_t(event.fragmentId - record.currentId)) < 0)
    {
        event.ReleaseBuffer();
        return false;
    }
    if (record.currentId == 0 || event.fragmentId != record.currentId)
    {
        for (size_t i = 0; i < record.fragments.size(); ++i)
        {
            if (record.held[i])
                record.fragments[i].ReleaseBuffer();
            record.held[i] = false;
        }
        record.currentId = event.fragmentId;
        record.count = event.fragmentCount;
        record.heldCount = 0;
    }
    if (event.fragmentCount != record.count || record.held[event.fragmentIndex])
    {
        event.ReleaseBuffer();
        return false;
    }
    record.fragments[event.fragmentIndex] = event;
    record.held[event.fragmentIndex] = true;
    if (++record.heldCount < record.count)
        return false;
    size_t total = 0;
    for (size_t i = 0; i < record.count; ++i)
        total += record.fragments[i].length;
    if (total > 0xFFFF)
    {
        // No receive buffer can take it: dropped, or it would block the channel for good.
        ErrorString(Format("Fragmented message of {%d} bytes on connection {%d} is longer than a message can be; dropped",
                           int(total), int(event.connectionId)).c_str());
        for (size_t i = 0; i < record.count; ++i)
        {
            record.fragments[i].ReleaseBuffer();
            record.held[i] = false;
        }
        record.heldCount = 0;
        return false;
    }
    return DeliverReassembled(event.connectionId, event.channelId, buffer, bufferSize, result);
}

bool QNETVirtualUserHost::DeliverReassembled(uint16_t connectionId, uint8_t channelId, void* buffer, uint16_t bufferSize, QNETReceiveResult& result)
{
    QNETReassembly& record = *m_Connections[connectionId]->channels[channelId].reassembly;
    size_t total = 0;
    for (size_t i = 0; i < record.count; ++i)
        total += record.fragments[i].length;
    result.type = kDataEvent;
    result.connectionId = connectionId;
    result.channelId = channelId;
    result.receivedSize = uint16_t(total);
    if (total > bufferSize)
    {
        result.error = kMessageTooLong;
        m_CompletedFragments = std::make_pair(connectionId, channelId);
        return true;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i < record.count; ++i)
    {
        std::memcpy(out, record.fragments[i].buffer->data + record.fragments[i].start, record.fragments[i].length);
        out += record.fragments[i].length;
        record.fragments[i].ReleaseBuffer();
        record.held[i] = false;
    }
    // The id stays: a late fragment of this message or an older one is dropped.
    record.heldCount = 0;
    return true;
}

uint8_t QNETVirtualUserHost::ConnectAsNetworkHost(const char* relayAddress, uint16_t port, uint64_t networkId, uint64_t sourceId, uint16_t nodeId)
{
    if (m_Relay.state != 1)
    {
        ErrorString(Format("Network host has been already existed state={%d}", int(m_Relay.state)).c_str());
        return kNoResources;
    }
    const int length = relayAddress != nullptr
        ? ResolveAddress(relayAddress, port, reinterpret_cast<sockaddr*>(&m_Relay.address), sizeof(m_Relay.address), m_Host->GetFamily())
        : -1;
    if (length < 0)
        return kWrongOperation;
    m_Relay.addressLength = unsigned(length);
    m_Relay.networkId = networkId;
    m_Relay.sourceId = sourceId;
    m_Relay.nodeId = nodeId;
    m_Relay.assignedNodeId = 0;
    m_Relay.attemptsLeft = m_Topology.m_DefaultConfig.m_MaxConnectionAttempt;
    m_Relay.sendNow = true;
    m_Relay.state = 4;
    return kOk;
}

uint8_t QNETVirtualUserHost::DisconnectNetworkHost()
{
    const uint8_t state = m_Relay.state;
    m_Relay.state = 2;
    if (state == 12)
        return kOk;
    ErrorString(Format("Host in the wrong state {%d}", int(state)).c_str());
    return kWrongOperation;
}

NetworkEventType QNETVirtualUserHost::ReceiveRelayEvent()
{
    if (m_Relay.state == 8)
    {
        m_Relay.state = 12;
        return kConnectEvent;
    }
    if (m_Relay.state == 3)
    {
        m_Relay = QNETRelayRegistration();
        m_Relay.attemptsLeft = m_Topology.m_DefaultConfig.m_MaxConnectionAttempt;
        return kDisconnectEvent;
    }
    return kNothing;
}

bool QNETVirtualUserHost::GetConnectionInfo(uint16_t connectionId, char* address, size_t addressSize, int& port, uint8_t& error) const
{
    const QNETConnection* connection = ConnectedOrError(connectionId, error);
    if (connection == nullptr)
        return false;
    AddressToHostAndPort(reinterpret_cast<const sockaddr*>(&connection->address), connection->addressLength, address,
                         std::min<size_t>(addressSize, 255), port);
    return true;
}

const QNETConnection* QNETVirtualUserHost::ConnectedOrError(uint16_t connectionId, uint8_t& error) const
{
    error = kOk;
    if (connectionId == 0 || connectionId >= m_Connections.size() || m_Connections[connectionId]->state != kConnectionConnected)
    {
        error = kWrongConnection;
        return nullptr;
    }
    return m_Connections[connectionId].get();
}

uint32_t QNETVirtualUserHost::GetCurrentRtt(uint16_t connectionId, uint8_t& error) const
{
    const QNETConnection* connection = ConnectedOrError(connectionId, error);
    return connection != nullptr ? uint32_t(std::lround(connection->smoothedRtt)) : 0;
}

uint32_t QNETVirtualUserHost::GetLostPackets(uint16_t connectionId, uint8_t& error) const
{
    const QNETConnection* connection = ConnectedOrError(connectionId, error);
    return connection != nullptr ? connection->totalLost : 0;
}

uint32_t QNETVirtualUserHost::GetPacketSentRate(uint16_t connectionId, uint8_t& error) const
{
    const QNETConnection* connection = ConnectedOrError(connectionId, error);
    return connection != nullptr ? connection->lastSentRate * 1000 / std::max<uint32_t>(connection->config->m_PingTimeout, 1) : 0;
}

uint32_t QNETVirtualUserHost::GetPacketReceivedRate(uint16_t connectionId, uint8_t& error) const
{
    const QNETConnection* connection = ConnectedOrError(connectionId, error);
    return connection != nullptr ? connection->lastReceivedRate * 1000 / std::max<uint32_t>(connection->config->m_PingTimeout, 1) : 0;
}

uint32_t QNETVirtualUserHost::GetRemoteDelayTime(uint16_t connectionId, QNETTime remoteTime, QNETTime now, uint8_t& error) const
{
    const QNETConnection* connection = ConnectedOrError(connectionId, error);
    if (connection == nullptr)
        return 0;
    if (!connection->hasRttSample)
    {
        error = kWrongOperation;
        return 0;
    }
    const int64_t delay = int64_t(now) - int64_t(remoteTime) - connection->clockOffset;
    return delay > 0 ? uint32_t(delay) : 0;
}
