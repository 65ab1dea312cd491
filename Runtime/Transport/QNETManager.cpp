/*
 * Keeps the network hosts of one process and moves their packets, sharing the work between calling
 * threads and a reactor that runs on its own thread or is stepped by hand. A new or removed host
 * id goes to the reactor through m_Requests and comes back through m_Notifications, and later
 * calls apply those answers one at a time. A host is therefore destroyed only after the reactor
 * has dropped it. Callers send and collect events directly on the host objects, while reactor
 * cycles receive, update and broadcast. Both sides share their state under m_Lock, which the
 * reactor releases while it waits in poll or sleeps.
 */
#include "Runtime/Transport/QNETManager.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/DatagramSocket.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Transport/QNETPacket.h"
#include "Runtime/Transport/QNETHost.h"
#include "Runtime/Transport/QNETWsHost.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace
{
// Fits in 16 bits, so once Send has checked a length against it, the later casts to uint16_t
// cannot cut the length.
const int      kMaxMessageLength = 65527;
// Only a ceiling for the first poll, in milliseconds: SelectCycle takes the smaller of this and
// the awake timeout, so a timeout of 10 gives a first wait of 10.
const uint32_t kFirstSelectWait = 10000;

// Fractions are dropped, so 12.3456 seconds becomes 12345. Going through uint64_t first keeps the
// conversion defined if QNETTime is narrower: an unsigned integer wraps, while an out-of-range
// double converted directly is undefined behaviour.
QNETTime RealtimeMilliseconds()
{
    return QNETTime(uint64_t(ElapsedRealtimeSeconds() * 1000.0));
}
} // namespace

// A null clock falls back to the real-time one; passing another lets the caller decide what time
// the hosts and cycles see.
QNETManager::QNETManager(const GlobalConfig& config, Clock clock)
    : m_Config(config), m_Clock(clock != nullptr ? clock : &RealtimeMilliseconds), m_Started(true), m_Buses(config),
      m_Rand(uint32_t(std::time(nullptr))), m_ReceiveCursor(0), m_LastUpdate(0), m_UpdatedOnce(false),
      m_SelectWait(kFirstSelectWait), m_IncomingStats(), m_OutgoingStats(), m_OutgoingMessages(0), m_AverageCycleMs(0.0),
      m_BroadcastPort(0), m_BroadcastInterval(0), m_BroadcastLastSend(0), m_BroadcastState(kBroadcastStopped), m_Quit(false)
{
    uint32_t addresses[16];
    const int count = GetBroadcastAddresses(addresses, 16);
    // The clamp turns a negative count into an empty list, which StartBroadcastDiscovery later
    // refuses with an error.
    m_BroadcastAddresses.assign(addresses, addresses + std::max(count, 0));
    // With model 2 no thread is made and the owner has to call RunReactorCycle. Otherwise the
    // thread starts as the last step, because the reactor reads the members as soon as it runs.
    if (m_Config.m_ReactorModel != 2)
    {
        m_Thread.SetName("QNET");
        if (!m_Thread.Run(&QNETManager::ReactorMain, this))
            m_Started = false;
    }
}

QNETManager::~QNETManager()
{
    if (m_Thread.IsRunning())
    {
        // The flag must be set before the signal, so that a reactor woken from its idle wait sees
        // it and leaves the loop. A reactor inside poll or a sleep is not woken by m_Wake and
        // leaves after finishing that cycle. m_Lock must not be held here, since the cycle needs
        // it to finish.
        m_Quit.store(true);
        m_Wake.Signal();
        m_Thread.WaitForExit();
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    // The hosts go only after the thread has been joined, because a running cycle may be polling
    // their sockets without the lock.
    m_Hosts.clear();
    m_WsHost.reset();
    m_BroadcastSocket.reset();
}

// Hosts.

int QNETManager::AddHost(const HostTopology* topology, int port, const char* ip, uint32_t simulatorMin, uint32_t simulatorMax)
{
    if (topology == nullptr)
    {
        ErrorString("topology is not defined");
        return -1;
    }
    if (port < 0 || port > 65535)
    {
        ErrorString(Format("Wrong port {%d}; it should be between 0 and 65535", port).c_str());
        return -1;
    }
    // Both values at zero mean no simulation and skip the check. Otherwise (0, 50) and (80, 50)
    // are refused, while (50, 80) passes.
    const bool noSimulator = simulatorMin == 0 && simulatorMax == 0;
    if (!noSimulator && (simulatorMin == 0 || simulatorMax < simulatorMin))
    {
        ErrorString("network simulation timeout parameters are wrong; it should be: 0 < minTimeout < maxTimeout ");
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    // Runs before the count so that a host the reactor has already let go can free its slot for
    // this one.
    ApplyNotification();
    // Only live hosts count: an entry emptied by RemoveHost is taken again.
    size_t live = 0;
    for (const auto& entry : m_Hosts)
        live += entry != nullptr;
    if (live >= kMaxQNETHosts)
    {
        ErrorString(Format("maximum hosts cannot exceed {%d}", int(kMaxQNETHosts)).c_str());
        return -1;
    }
    // Takes the lowest free slot: with slots 0 and 2 in use and 1 empty, the new host gets id 1.
    // The vector never shrinks, so the ids of other hosts stay valid indexes.
    size_t id = 0;
    while (id < m_Hosts.size() && m_Hosts[id] != nullptr)
        ++id;
    auto entry = std::make_unique<HostEntry>();
    entry->host = std::make_unique<QNETVirtualUserHost>(*topology, uint16_t(id), ip, uint16_t(port), simulatorMin, simulatorMax,
                                                        m_Buses, m_Rand, m_Clock());
    // The entry is not in m_Hosts yet, so returning here destroys it and leaves the slots and
    // queues untouched.
    if (!entry->host->IsValid())
        return -1;
    entry->state = kHostBeingAdded;
    if (id == m_Hosts.size())
        m_Hosts.push_back(std::move(entry));
    else
        m_Hosts[id] = std::move(entry);
    // The id is usable for Connect and Send at once, but the host yields events only after the
    // reactor has taken it in and a later call has applied the notification.
    QueueRequest(uint16_t(id));
    return int(id);
}

int QNETManager::AddWsHost(const HostTopology* topology, const char* ip, int port)
{
    if (topology == nullptr)
    {
        ErrorString("topology is not defined");
        return -1;
    }
    if (port < 0 || port > 65535)
    {
        ErrorString(Format("Wrong port {%d}; it should be between 0 and 65535", port).c_str());
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_WsHost != nullptr)
    {
        ErrorString("web socket server has been already existed");
        return -1;
    }
    auto host = std::make_unique<QNETWsHost>(*topology, ip, uint16_t(port), m_Config.m_MaxPacketSize, m_Clock());
    if (!host->IsValid())
    {
        ErrorString("Cannot initialize web socket server");
        return -1;
    }
    m_WsHost = std::move(host);
    // The reactor sleeps while it has no hosts, no requests and no web socket host, so it has to
    // be woken to start servicing this one.
    m_Wake.Signal();
    return kWebSocketHostId;
}

// True means the removal was accepted, not that the host is gone. An active host lives on until
// the reactor has dropped it and a later AddHost, RemoveHost or receive call applies the
// notification.
bool QNETManager::RemoveHost(int hostId)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ApplyNotification();
    if (hostId == kWebSocketHostId)
    {
        if (m_WsHost == nullptr)
        {
            ErrorString("web socket host doesn't exist");
            return false;
        }
        // This host can be destroyed at once because the reactor touches it only under m_Lock and
        // never polls its socket outside the lock.
        m_WsHost.reset();
        return true;
    }
    if (m_Hosts.empty())
    {
        ErrorString(Format("host id out of bound id {%d} no host exists", hostId).c_str());
        return false;
    }
    if (hostId < 0 || size_t(hostId) >= m_Hosts.size())
    {
        ErrorString(Format("host id out of bound id {%d} max id {%d}", hostId, int(m_Hosts.size()) - 1).c_str());
        return false;
    }
    HostEntry* entry = m_Hosts[hostId].get();
    if (entry == nullptr)
    {
        ErrorString(Format("host id {%d} has been already deleted", hostId).c_str());
        return false;
    }
    switch (entry->state)
    {
    case kHostNew:
        m_Hosts[hostId].reset();
        return true;
    // The add request or its notification is still in flight, so only the flag is set here.
    // ApplyNotification sees it later and sends the host back out, which keeps at most one message
    // per host under way. A second removal ends in the warning below.
    case kHostBeingAdded:
        if (entry->removed)
            break;
        entry->removed = true;
        return true;
    case kHostBeingRemoved:
        break;
    case kHostActive:
        // The host leaves the active list now, so it yields no more events, and the flag makes
        // CheckHost refuse it. The object has to stay, since the reactor may be polling its socket
        // at this moment.
        entry->state = kHostBeingRemoved;
        entry->removed = true;
        m_ActiveHosts.erase(std::remove(m_ActiveHosts.begin(), m_ActiveHosts.end(), uint16_t(hostId)), m_ActiveHosts.end());
        m_ReceiveCursor = 0;
        QueueRequest(uint16_t(hostId));
        return true;
    }
    WarningString(Format("host id {%d} has been already in removed queue, wait for notification please", hostId).c_str());
    return false;
}

// Counts hosts still being added or removed as well, since they occupy a slot; the web socket host
// is left out.
size_t QNETManager::GetLiveHostCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return size_t(std::count_if(m_Hosts.begin(), m_Hosts.end(), [](const auto& entry) { return entry != nullptr; }));
}

// Returns 0 for an unknown id. A host waiting for the reactor to drop it still reports its port,
// because only an empty slot is rejected here.
uint16_t QNETManager::GetHostPort(int hostId) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (hostId == kWebSocketHostId)
        return m_WsHost != nullptr ? m_WsHost->GetPort() : 0;
    if (hostId < 0 || size_t(hostId) >= m_Hosts.size() || m_Hosts[hostId] == nullptr)
        return 0;
    return m_Hosts[hostId]->host->GetPort();
}

// The caller must hold m_Lock and may use the pointer only while holding it. A host still being
// added passes; one marked as removed does not, even though its object still exists.
QNETManager::HostEntry* QNETManager::CheckHost(int hostId, uint8_t& error)
{
    // Set up front so that each refusal below reports it; only the successful path replaces it
    // with kOk.
    error = kWrongHost;
    if (hostId == kWebSocketHostId)
    {
        ErrorString("web socket host doesn't exist");
        return nullptr;
    }
    if (hostId < 0 || size_t(hostId) >= m_Hosts.size())
    {
        ErrorString(Format("host id out of bound id {%d} max id should be greater 0 and less than {%d}", hostId, int(m_Hosts.size())).c_str());
        return nullptr;
    }
    HostEntry* entry = m_Hosts[hostId].get();
    if (entry == nullptr || entry->removed)
    {
        ErrorString(Format("host id {%d} has been already deleted", hostId).c_str());
        return nullptr;
    }
    error = kOk;
    return entry;
}

// Connections and messages.

uint16_t QNETManager::Connect(int hostId, const char* address, int port, int specialConnectionId, uint8_t& error)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    HostEntry* entry = CheckHost(hostId, error);
    if (entry == nullptr)
        return 0;
    if (address == nullptr || port < 0 || port > 65535 || specialConnectionId < 0 || specialConnectionId > 65535)
    {
        ErrorString(Format("Wrong ip address {%s} or port {%d}", address != nullptr ? address : "", port).c_str());
        error = kBadMessage;
        return 0;
    }
    return entry->host->Connect(address, uint16_t(port), uint16_t(specialConnectionId), error);
}

bool QNETManager::Disconnect(int hostId, int connectionId, uint8_t& error)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // The range is checked before the cast to uint16_t, since 65536 would otherwise turn into
    // connection 0.
    if (connectionId < 0 || connectionId > 65535)
    {
        error = kWrongConnection;
        return false;
    }
    if (hostId == kWebSocketHostId && m_WsHost != nullptr)
        return m_WsHost->Disconnect(uint16_t(connectionId), error);
    HostEntry* entry = CheckHost(hostId, error);
    if (entry == nullptr)
        return false;
    return entry->host->Disconnect(uint16_t(connectionId), error);
}

bool QNETManager::Send(int hostId, int connectionId, int channelId, const void* data, int length, uint8_t& error)
{
    if (length > kMaxMessageLength)
    {
        ErrorString(Format("Max message size cannot be greater than %d", kMaxMessageLength).c_str());
        error = kMessageTooLong;
        return false;
    }
    if (length <= 0 || data == nullptr)
    {
        ErrorString("Cannot send message of 0 bytes length");
        error = kBadMessage;
        return false;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    if (connectionId < 0 || connectionId > 65535 || channelId < 0 || channelId > 255)
    {
        ErrorString(Format("Wrong channelId {%d} for connectionId {%d}", channelId, connectionId).c_str());
        // A bad connection takes precedence: connection 70000 with channel 300 reports
        // kWrongConnection, while connection 5 with channel 300 reports kWrongChannel.
        error = connectionId < 0 || connectionId > 65535 ? kWrongConnection : kWrongChannel;
        return false;
    }
    // Without a web socket host its id falls through to CheckHost, which refuses it with an error.
    if (hostId == kWebSocketHostId && m_WsHost != nullptr)
    {
        if (!m_WsHost->Send(uint16_t(connectionId), uint8_t(channelId), data, uint16_t(length), error))
            return false;
    }
    else
    {
        HostEntry* entry = CheckHost(hostId, error);
        if (entry == nullptr || !entry->host->Send(uint16_t(connectionId), uint8_t(channelId), data, uint16_t(length), error))
            return false;
    }
    // Reached only when the host accepted the message, so refused sends are not counted.
    m_OutgoingMessages.fetch_add(1);
    return true;
}

// Events.

QNETManagerEvent QNETManager::ReceiveFrom(uint16_t hostId, void* buffer, int bufferSize)
{
    QNETManagerEvent event;
    // The caller must hold m_Lock and pass the id of an existing host. The size is clamped before
    // the cast because 70000 would otherwise wrap to 4464.
    const QNETReceiveResult result = m_Hosts[hostId]->host->Receive(buffer, uint16_t(std::min(bufferSize, 65535)));
    event.type = result.type;
    event.hostId = hostId;
    event.connectionId = result.connectionId;
    event.channelId = result.channelId;
    event.receivedSize = result.receivedSize;
    event.error = result.error;
    return event;
}

// Returns at most one event per call, so callers repeat it until nothing comes back. Each call
// also applies one waiting notification, which is how new hosts become active during ordinary
// polling.
QNETManagerEvent QNETManager::Receive(void* buffer, int bufferSize)
{
    QNETManagerEvent event;
    if (bufferSize < 0 || (buffer == nullptr && bufferSize > 0))
    {
        ErrorString(Format("Receive buffer of {%d} bytes is not valid", bufferSize).c_str());
        event.error = kMessageTooLong;
        return event;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    ApplyNotification();
    // The web socket host is asked first on each call, so the other hosts get their turn only when
    // it has nothing.
    if (m_WsHost != nullptr)
    {
        m_WsHost->Receive(buffer, uint16_t(std::min(bufferSize, 65535)), event);
        if (event.type != kNothing)
            return event;
        // Discards whatever the empty web socket answer may have written, so the final return
        // gives a fresh event.
        event = QNETManagerEvent();
    }
    const size_t count = m_ActiveHosts.size();
    // Starts at the cursor and goes round once. With three active hosts and the cursor at 1, the
    // order is 1, 2, 0; if position 2 answers, the cursor becomes 0, so a busy host cannot starve
    // the others. With no active hosts the loop is skipped and the modulo by zero is never
    // reached.
    for (size_t i = 0; i < count; ++i)
    {
        const size_t at = (m_ReceiveCursor + i) % count;
        QNETManagerEvent answer = ReceiveFrom(m_ActiveHosts[at], buffer, bufferSize);
        // An error counts as an answer even without an event, so the caller gets to see it.
        if (answer.type != kNothing || answer.error != kOk)
        {
            m_ReceiveCursor = (at + 1) % count;
            return answer;
        }
    }
    return event;
}

QNETManagerEvent QNETManager::ReceiveFromHost(int hostId, void* buffer, int bufferSize)
{
    QNETManagerEvent event;
    if (bufferSize < 0 || (buffer == nullptr && bufferSize > 0))
    {
        ErrorString(Format("Receive buffer of {%d} bytes is not valid", bufferSize).c_str());
        event.error = kMessageTooLong;
        return event;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    ApplyNotification();
    if (hostId == kWebSocketHostId && m_WsHost != nullptr)
    {
        m_WsHost->Receive(buffer, uint16_t(std::min(bufferSize, 65535)), event);
        return event;
    }
    if (CheckHost(hostId, event.error) == nullptr)
        return event;
    // CheckHost has already refused removed hosts, so this is one the reactor has not yet handed
    // back. It gives an empty event without an error, and the caller can simply try again.
    if (m_Hosts[hostId]->state != kHostActive)
    {
        event.hostId = hostId;
        return event;
    }
    return ReceiveFrom(uint16_t(hostId), buffer, bufferSize);
}

// Statistics.

void QNETManager::SetPacketStat(int direction, int id, int value)
{
    // Ids run from 0 to 254 and direction is 0 for incoming or 1 for outgoing; anything else is
    // ignored here and read back as 0 by GetPacketStat.
    if (id < 0 || id >= 255 || (direction != 0 && direction != 1))
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    (direction == 0 ? m_IncomingStats : m_OutgoingStats)[id] = value;
}

int QNETManager::GetPacketStat(int direction, int id) const
{
    if (id < 0 || id >= 255 || (direction != 0 && direction != 1))
        return 0;
    std::lock_guard<std::mutex> lock(m_Lock);
    return (direction == 0 ? m_IncomingStats : m_OutgoingStats)[id];
}

// Fills up to nine words: three from a single connection, then four outgoing and two incoming
// counters. A shorter count cuts the list, and words beyond the ninth stay zero.
void QNETManager::FillConnectionStatistics(uint32_t* words, size_t count) const
{
    std::fill(words, words + count, 0u);
    std::lock_guard<std::mutex> lock(m_Lock);
    uint32_t values[9] = {};
    bool found = false;
    for (size_t hostId = 0; hostId < m_Hosts.size() && !found; ++hostId)
    {
        if (m_Hosts[hostId] == nullptr)
            continue;
        const QNETVirtualUserHost& host = *m_Hosts[hostId]->host;
        // Looks for the first connection whose round-trip time can be read, trying ids 0 to 9 at
        // most and no further than the host's highest id. If no host has one, the first three
        // words stay zero.
        for (uint16_t id = 0; id <= std::min<uint16_t>(9, host.GetHighestConnectionId()) && !found; ++id)
        {
            uint8_t error = kOk;
            const uint32_t rtt = host.GetCurrentRtt(id, error);
            if (error != kOk)
                continue;
            found = true;
            values[0] = host.GetPacketReceivedRate(id, error);
            values[1] = host.GetPacketSentRate(id, error);
            values[2] = rtt;
        }
    }
    for (int i = 0; i < 4; ++i)
        values[3 + i] = uint32_t(m_OutgoingStats[28 + i]);
    values[7] = uint32_t(m_IncomingStats[28]);
    values[8] = uint32_t(m_IncomingStats[29]);
    std::copy(values, values + std::min<size_t>(count, 9), words);
}

void QNETManager::FillOperationStatistics(uint32_t* words, size_t count) const
{
    std::fill(words, words + count, 0u);
    std::lock_guard<std::mutex> lock(m_Lock);
    // Word i is the incoming plus the outgoing counter of id i + 1, so word 0 sums id 1. Casting
    // before the addition makes a large sum wrap instead of overflowing a signed int.
    for (size_t i = 0; i < 11 && i < count; ++i)
        words[i] = uint32_t(m_IncomingStats[1 + i]) + uint32_t(m_OutgoingStats[1 + i]);
}

uint32_t QNETManager::GetCurrentIncomingMessageAmount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    uint32_t total = 0;
    for (const auto& entry : m_Hosts)
    {
        if (entry != nullptr)
            total += entry->host->GetHost().GetIncomingEventCount();
    }
    return total;
}

// The average is kept in milliseconds, so 0.25 gives 250. It is atomic, so reading it does not
// wait for m_Lock.
uint32_t QNETManager::GetNetIOTimeuS() const
{
    return uint32_t(m_AverageCycleMs.load() * 1000.0);
}

// Broadcast discovery.

bool QNETManager::StartBroadcastDiscovery(int hostId, int port, int key, int version, int subversion, const void* message,
                                          int size, int interval, uint8_t& error)
{
    // The three credentials and the interval are converted to unsigned below, so negative values
    // have to be refused first. An interval of 0 is accepted and sends on each reactor cycle.
    if (port <= 0 || port >= 0xFFFF || key < 0 || version < 0 || subversion < 0 || interval < 0)
    {
        ErrorString("check parameters, all parameters should be > 0 and broadcastPort < 0xFFFF, key, version, subversion < 0xFFFFFFFF");
        error = kWrongOperation;
        return false;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    HostEntry* entry = CheckHost(hostId, error);
    if (entry == nullptr)
        return false;
    if (m_BroadcastAddresses.empty())
    {
        ErrorString("By some reason host doesn't have broadcast addreses");
        error = kWrongOperation;
        return false;
    }
    // The limit is what remains of a packet after the header: with a maximum of 1000 and a header
    // of 100, the message may have 900 bytes.
    if (size < 0 || size > int(m_Config.m_MaxPacketSize) - int(kBroadcastHeaderSize) || (size > 0 && message == nullptr))
    {
        ErrorString("Broadcast message is too long to be sent");
        error = kMessageTooLong;
        return false;
    }
    // Only the running state blocks a start. After a stop that the reactor has not yet seen,
    // starting again simply returns to running.
    if (m_BroadcastState == kBroadcastRunning)
    {
        ErrorString("Broadcast discovery has been already running. Stop discovery first before repeat this call");
        error = kWrongOperation;
        return false;
    }
    if (m_BroadcastSocket == nullptr)
    {
        auto socket = std::make_unique<DatagramSocket>();
        if (socket->GetHandle() == kInvalidSocket)
        {
            ErrorString("Cannot open broadcasting socket");
            error = kNoResources;
            return false;
        }
        const int on = 1;
        if (::setsockopt(socket->GetHandle(), SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0)
        {
            ErrorString("Cannot set broadcast option for socket");
            error = kNoResources;
            return false;
        }
        // Stored only once the broadcast option is set, so a failed attempt leaves no socket and
        // the next call tries again. Later starts reuse the stored one.
        m_BroadcastSocket = std::move(socket);
    }
    uint8_t credentials[kBroadcastCredentialsSize];
    WriteBroadcastCredentials(credentials, uint32_t(key), uint32_t(version), uint32_t(subversion));
    // The whole packet is built once and resent as it is. The message is copied into it, so the
    // caller's buffer is not needed after this call.
    m_BroadcastPacket.assign(kBroadcastHeaderSize + size_t(size), 0);
    WriteBroadcastHeader(m_BroadcastPacket.data(), entry->host->GetPort(), credentials);
    if (size > 0)
        std::memcpy(m_BroadcastPacket.data() + kBroadcastHeaderSize, message, size_t(size));
    m_BroadcastPort = uint16_t(port);
    m_BroadcastInterval = uint32_t(interval);
    // The first announcement leaves at the next reactor cycle.
    m_BroadcastLastSend = m_Clock() - m_BroadcastInterval;
    // Set after the socket, packet, port and interval, which SendBroadcast uses without checking
    // once it sees this state.
    m_BroadcastState = kBroadcastRunning;
    m_Wake.Signal();
    error = kOk;
    return true;
}

void QNETManager::StopBroadcastDiscovery()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_BroadcastSocket == nullptr)
    {
        ErrorString("Broadcasting socket doesn't exist");
        return;
    }
    // Only asks for the stop: IsBroadcastDiscoveryRunning stays true until the next SendBroadcast
    // completes it. The socket is kept for a later start.
    if (m_BroadcastState == kBroadcastRunning)
        m_BroadcastState = kBroadcastStopping;
}

bool QNETManager::IsBroadcastDiscoveryRunning() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_BroadcastSocket != nullptr && m_BroadcastState != kBroadcastStopped;
}

bool QNETManager::SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t& error)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    HostEntry* entry = CheckHost(hostId, error);
    if (entry == nullptr)
        return false;
    entry->host->SetBroadcastCredentials(uint32_t(key), uint32_t(version), uint32_t(subversion));
    return true;
}

bool QNETManager::GetBroadcastConnectionInfo(int hostId, char* address, size_t addressSize, int& port, uint8_t& error)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    HostEntry* entry = CheckHost(hostId, error);
    return entry != nullptr && entry->host->GetBroadcastConnectionInfo(address, addressSize, port, error);
}

int QNETManager::GetBroadcastConnectionMessage(int hostId, void* buffer, int bufferSize, uint8_t& error)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    HostEntry* entry = CheckHost(hostId, error);
    if (entry == nullptr)
        return 0;
    if (bufferSize < 0 || (buffer == nullptr && bufferSize > 0))
    {
        error = kMessageTooLong;
        return 0;
    }
    return entry->host->GetBroadcastConnectionMessage(buffer, uint16_t(std::min(bufferSize, 65535)), error);
}

// Keeps at most the first 16 addresses. They must be in network byte order, as they go into the
// socket address unconverted, and a running broadcast uses them from its next send.
void QNETManager::SetBroadcastAddresses(const std::vector<uint32_t>& addresses)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_BroadcastAddresses.assign(addresses.begin(), addresses.begin() + std::min<size_t>(addresses.size(), 16));
}

void QNETManager::SendBroadcast(QNETTime now)
{
    if (m_BroadcastState == kBroadcastStopping)
        m_BroadcastState = kBroadcastStopped;
    if (m_BroadcastState != kBroadcastRunning || TimeDifference(now, m_BroadcastLastSend) < int32_t(m_BroadcastInterval))
        return;
    // Counts from the actual send, not the planned one, so a late cycle sends a single
    // announcement and does not catch up on missed ones.
    m_BroadcastLastSend = now;
    for (uint32_t address : m_BroadcastAddresses)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_BroadcastPort);
        to.sin_addr.s_addr = address;
        m_BroadcastSocket->SendTo(m_BroadcastPacket.data(), m_BroadcastPacket.size(), reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
}

// The hand-over between the main thread and the reactor (both under m_Lock).

void QNETManager::QueueRequest(uint16_t hostId)
{
    // The host must have no other request or notification under way. That rule lets both sides
    // look up the entry without a null check, since it cannot be deleted while its id is queued.
    m_Requests.push_back(hostId);
    m_Wake.Signal();
}

// Handles one notification per call, so three finished removals need three calls before all three
// slots are free.
void QNETManager::ApplyNotification()
{
    if (m_Notifications.empty())
        return;
    const uint16_t hostId = m_Notifications.front();
    m_Notifications.pop_front();
    HostEntry* entry = m_Hosts[hostId].get();
    if (entry->state == kHostBeingAdded)
    {
        if (entry->removed)
        {
            // Removed while the reactor took it in: it goes straight back out.
            entry->state = kHostBeingRemoved;
            QueueRequest(hostId);
            return;
        }
        entry->state = kHostActive;
        m_ActiveHosts.push_back(hostId);
    }
    else if (entry->state == kHostBeingRemoved)
        DeleteHost(hostId);
}

// Called only after the reactor has confirmed that the host is out of its list, so no cycle still
// uses the object.
void QNETManager::DeleteHost(uint16_t hostId)
{
    m_Hosts[hostId].reset();
    m_ActiveHosts.erase(std::remove(m_ActiveHosts.begin(), m_ActiveHosts.end(), hostId), m_ActiveHosts.end());
    m_ReceiveCursor = 0;
}

// The reactor's side of the exchange: it changes its own list first and then confirms. A host
// flagged as removed during its addition is still taken in here, and ApplyNotification then queues
// it again to be dropped.
void QNETManager::ServeRequests()
{
    while (!m_Requests.empty())
    {
        const uint16_t hostId = m_Requests.front();
        m_Requests.pop_front();
        const HostEntry* entry = m_Hosts[hostId].get();
        if (entry->state == kHostBeingAdded)
            m_ReactorHosts.push_back(hostId);
        else if (entry->state == kHostBeingRemoved)
            m_ReactorHosts.erase(std::remove(m_ReactorHosts.begin(), m_ReactorHosts.end(), hostId), m_ReactorHosts.end());
        else
        {
            ErrorString(Format("Host is in the wrong state %d", int(entry->state)).c_str());
            continue;
        }
        m_Notifications.push_back(hostId);
    }
}

void QNETManager::ReceiveAll(QNETTime now, const std::vector<uint16_t>& hosts)
{
    uint32_t budget = m_Config.m_ReactorMaximumReceivedMessages;
    for (uint16_t hostId : hosts)
        m_Hosts[hostId]->host->GetHost().Receive(budget, now);
}

void QNETManager::UpdateAll(QNETTime now)
{
    for (uint16_t hostId : m_ReactorHosts)
        m_Hosts[hostId]->host->GetHost().Update(now);
    m_LastUpdate = now;
    // Until this is set, m_LastUpdate holds no real time, so both callers that compare against it
    // update regardless of the difference.
    m_UpdatedOnce = true;
}

void QNETManager::ServiceWsHost(QNETTime now)
{
    if (m_WsHost != nullptr)
        m_WsHost->Service(now);
}

bool QNETManager::RunReactorCycle(QNETTime now)
{
    if (m_Thread.IsRunning())
    {
        ErrorString("The transport's reactor runs on its own thread; it cannot be driven by hand");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    // Requests come first so that a host added before this call already receives in this cycle,
    // and a removed one is no longer touched.
    ServeRequests();
    ServiceWsHost(now);
    ReceiveAll(now, m_ReactorHosts);
    if (!m_UpdatedOnce || TimeDifference(now, m_LastUpdate) >= int32_t(m_Config.m_ThreadAwakeTimeout))
        UpdateAll(now);
    SendBroadcast(now);
    return true;
}

// The reactor thread.

void* QNETManager::ReactorMain(void* manager)
{
    static_cast<QNETManager*>(manager)->ReactorLoop();
    return nullptr;
}

void QNETManager::ReactorLoop()
{
    while (!m_Quit.load())
    {
        bool serve;
        {
            // The lock is held only for this check, because the cycles below lock m_Lock
            // themselves and a std::mutex cannot be locked twice by one thread.
            std::lock_guard<std::mutex> lock(m_Lock);
            serve = !m_ReactorHosts.empty() || !m_Requests.empty() || m_WsHost != nullptr;
        }
        if (!serve)
        {
            // Every queued host and the destructor signal.
            m_Wake.WaitForSignal();
            continue;
        }
        const QNETTime start = m_Clock();
        if (m_Config.m_ReactorModel == 1)
            FixedRateCycle();
        else
            SelectCycle();
        RecordCycleTime(start, m_Clock());
    }
}

void QNETManager::SelectCycle()
{
    std::vector<pollfd> sockets;
    std::vector<uint16_t> owners;
    {
        // The handles are collected under the lock and polled without it, so callers can send and
        // receive meanwhile. They stay valid because a host is deleted only after ServeRequests
        // has dropped it, and that runs on this same thread.
        std::lock_guard<std::mutex> lock(m_Lock);
        ServeRequests();
        for (uint16_t hostId : m_ReactorHosts)
        {
            if (sockets.size() == 64)
                break;
            sockets.push_back({m_Hosts[hostId]->host->GetHost().GetSocketHandle(), POLLIN, 0});
            owners.push_back(hostId);
        }
    }
    const uint32_t wait = std::min(m_SelectWait, m_Config.m_ThreadAwakeTimeout);
    // The web socket host is not among the polled sockets, so it waits until this returns. With
    // only that host the list is empty and the call is just a timed pause.
    const int ready = ::poll(sockets.data(), sockets.size(), int(wait));
    std::lock_guard<std::mutex> lock(m_Lock);
    const QNETTime now = m_Clock();
    ServiceWsHost(now);
    std::vector<uint16_t> readable;
    // A failed poll returns -1, so the results are not read and the cycle goes on to a plain
    // update.
    for (size_t i = 0; ready > 0 && i < sockets.size(); ++i)
    {
        // A host removed while the thread waited is no longer the reactor's.
        if ((sockets[i].revents & POLLIN) != 0 && std::find(m_ReactorHosts.begin(), m_ReactorHosts.end(), owners[i]) != m_ReactorHosts.end())
            readable.push_back(owners[i]);
    }
    ReceiveAll(now, readable);
    const int32_t since = TimeDifference(now, m_LastUpdate);
    // Updates when nothing arrived or when the awake timeout has passed, so steady traffic cannot
    // postpone updates for ever.
    if (readable.empty() || !m_UpdatedOnce || since >= int32_t(m_Config.m_ThreadAwakeTimeout))
    {
        UpdateAll(now);
        m_SelectWait = m_Config.m_ThreadAwakeTimeout;
    }
    else
        m_SelectWait = uint32_t(int32_t(m_Config.m_ThreadAwakeTimeout) - std::max(since, 0));
    SendBroadcast(now);
}

void QNETManager::FixedRateCycle()
{
    const QNETTime start = m_Clock();
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        ServeRequests();
        ServiceWsHost(start);
        ReceiveAll(start, m_ReactorHosts);
        UpdateAll(start);
        SendBroadcast(start);
    }
    // The work counts as part of the period: a timeout of 10 with 3 milliseconds of work sleeps
    // for 7. A cycle that overran does not sleep, and the sleep comes after the lock is released.
    const int32_t left = int32_t(m_Config.m_ThreadAwakeTimeout) - TimeDifference(m_Clock(), start);
    if (left > 0)
        Thread::Sleep(left / 1000.0);
}

void QNETManager::RecordCycleTime(QNETTime start, QNETTime end)
{
    const double cycle = double(std::max(TimeDifference(end, start), 0));
    m_AverageCycleMs.store(0.05 * cycle + 0.95 * m_AverageCycleMs.load());
}

// The process-wide instance.

namespace
{
std::unique_ptr<QNETManager> gTransportManager;
}

// Returns false and keeps the existing manager and its configuration if there is one already; a
// null config means the defaults.
bool InitTransport(const GlobalConfig* config)
{
    if (gTransportManager != nullptr)
        return false;
    gTransportManager = std::make_unique<QNETManager>(config != nullptr ? *config : GlobalConfig());
    return true;
}

// Destroying the manager waits for the reactor thread, so this can block until its current cycle
// ends. Pointers obtained from GetTransportManager are invalid afterwards; InitTransport may then
// be called again.
void ShutdownTransport()
{
    gTransportManager.reset();
}

// Null before InitTransport and after ShutdownTransport. The manager stays owned here, so callers
// must not delete it.
QNETManager* GetTransportManager()
{
    return gTransportManager.get();
}
