#pragma once

// The transport's entry point: the host table, the buses every host shares and the reactor
// that does all socket input and output and all timing. Main-thread operations queue work and
// read events; the reactor turns queued messages into packets and packets into events.
//
// With ReactorModel 0 (wait on the readable sockets) or 1 (a fixed rate) the reactor is the
// thread "QNET"; with model 2 no thread runs and the owner calls RunReactorCycle with its own
// clock. The reactor and the main thread meet under one lock, taken for a host's work and never
// across a wait.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transport/QNETConfig.h"
#include "Runtime/Transport/QNETTypes.h"
#include "Runtime/Transport/QNETVirtualUserHost.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

const size_t kMaxQNETHosts = 16;

struct QNETManagerEvent
{
    NetworkEventType type = kNothing;
    int      hostId = -1;
    uint16_t connectionId = 0;
    uint8_t  channelId = 0;
    uint16_t receivedSize = 0;
    uint8_t  error = kOk;
};

class DatagramSocket;
class QNETWsHost;

const int kWebSocketHostId = 65534;

class QNETManager
{
public:
    typedef QNETTime (*Clock)();

    // clock null: the engine's real-time clock in milliseconds.
    explicit QNETManager(const GlobalConfig& config, Clock clock = nullptr);
    ~QNETManager();
    QNETManager(const QNETManager&) = delete;
    QNETManager& operator=(const QNETManager&) = delete;

    bool     IsStarted() const          { return m_Started; }
    bool     HasReactorThread() const   { return m_Thread.IsRunning(); }
    const GlobalConfig& GetGlobalConfig() const { return m_Config; }

    // A host id, or -1 with an error logged. topology null is refused. At most 16 live hosts;
    // an entry emptied by RemoveHost is reused.
    int      AddHost(const HostTopology* topology, int port, const char* ip, uint32_t simulatorMin, uint32_t simulatorMax);
    // The web-socket host (its id 65534), or -1 with an error logged.
    int      AddWsHost(const HostTopology* topology, const char* ip, int port);
    bool     RemoveHost(int hostId);
    size_t   GetLiveHostCount() const;
    // The host's local port (65534: the web-socket host's), 0 when the host does not exist.
    uint16_t GetHostPort(int hostId) const;

    uint16_t Connect(int hostId, const char* address, int port, int specialConnectionId, uint8_t& error);
    bool     Disconnect(int hostId, int connectionId, uint8_t& error);
    bool     Send(int hostId, int connectionId, int channelId, const void* data, int length, uint8_t& error);

    // The next event of any host (in turn, starting after the host that answered last); data
    // events copy their payload into the buffer. Too small a buffer: error 7, the needed size
    // reported and the event kept.
    QNETManagerEvent Receive(void* buffer, int bufferSize);
    QNETManagerEvent ReceiveFromHost(int hostId, void* buffer, int bufferSize);

    // Broadcast discovery: one announcement a manager, sent by the reactor every interval (ms)
    // to each broadcast address of the machine at the port; its packet names the host's port.
    bool     StartBroadcastDiscovery(int hostId, int port, int key, int version, int subversion, const void* message,
                                     int size, int interval, uint8_t& error);
    void     StopBroadcastDiscovery();
    bool     IsBroadcastDiscoveryRunning() const;
    bool     SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t& error);
    bool     GetBroadcastConnectionInfo(int hostId, char* address, size_t addressSize, int& port, uint8_t& error);
    int      GetBroadcastConnectionMessage(int hostId, void* buffer, int bufferSize, uint8_t& error);
    // The broadcast addresses (network byte order) are read from the interfaces at construction;
    // these replace them (at most 16).
    void     SetBroadcastAddresses(const std::vector<uint32_t>& addresses);

    // Statistics that scripts set (direction 0 incoming, 1 outgoing; ids below 255) and read.
    void     SetPacketStat(int direction, int id, int value);
    int      GetPacketStat(int direction, int id) const;
    // The profiler's per-frame words: the received rate, sent rate and round-trip time of the
    // first connected connection (hosts in id order, connection ids up to 9), then the outgoing
    // statistics 28 to 31 and the incoming 28 and 29; the rest 0.
    void     FillConnectionStatistics(uint32_t* words, size_t count) const;
    // The sums of the incoming and outgoing statistics 1 to 11; the rest 0.
    void     FillOperationStatistics(uint32_t* words, size_t count) const;
    uint32_t GetCurrentIncomingMessageAmount() const;
    uint32_t GetCurrentOutgoingMessageAmount() const { return m_OutgoingMessages.load(); }
    uint32_t GetNetIOTimeuS() const;
    QNETTime GetNetworkTimestamp() const    { return m_Clock(); }
    uint16_t GetMaxPacketSize() const       { return m_Config.m_MaxPacketSize; }

    // Runs operation(host) on the host under the manager's lock: the way to a host's own
    // connection, relay, multicast and statistics calls. False, with the error set and logged,
    // for a host that does not exist (the web-socket host has none of these calls).
    template<class Operation>
    bool     WithHost(int hostId, uint8_t& error, Operation&& operation)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        HostEntry* entry = CheckHost(hostId, error);
        if (entry == nullptr)
            return false;
        operation(*entry->host);
        return true;
    }

    // One reactor cycle at this time: host requests, then every host receives, then, once the
    // update period has passed, every host updates. For the hand-driven model only (false,
    // logged, while the reactor thread runs).
    bool     RunReactorCycle(QNETTime now);

private:
    enum HostState : uint8_t { kHostNew = 0, kHostBeingAdded = 1, kHostBeingRemoved = 2, kHostActive = 3 };
    struct HostEntry
    {
        std::unique_ptr<QNETVirtualUserHost> host;
        HostState state = kHostNew;
        bool      removed = false;
    };

    // Under m_Lock.
    HostEntry* CheckHost(int hostId, uint8_t& error);
    void       ApplyNotification();
    void       DeleteHost(uint16_t hostId);
    void       QueueRequest(uint16_t hostId);
    void       ServeRequests();
    void       ReceiveAll(QNETTime now, const std::vector<uint16_t>& hosts);
    void       UpdateAll(QNETTime now);
    void       ServiceWsHost(QNETTime now);
    void       SendBroadcast(QNETTime now);
    QNETManagerEvent ReceiveFrom(uint16_t hostId, void* buffer, int bufferSize);

    static void* ReactorMain(void* manager);
    void       ReactorLoop();
    void       SelectCycle();
    void       FixedRateCycle();
    void       RecordCycleTime(QNETTime start, QNETTime end);

    GlobalConfig m_Config;
    Clock        m_Clock;
    bool         m_Started;
    QNETBuses    m_Buses;
    Rand         m_Rand;

    mutable std::mutex m_Lock;
    std::vector<std::unique_ptr<HostEntry>> m_Hosts;    // index = host id; null = empty entry
    std::deque<uint16_t> m_Requests;        // main thread to reactor: hosts being added or removed
    std::deque<uint16_t> m_Notifications;   // reactor to main thread: requests served
    std::vector<uint16_t> m_ReactorHosts;   // the reactor's active hosts
    std::vector<uint16_t> m_ActiveHosts;    // the main thread's active hosts, in receive order
    std::unique_ptr<QNETWsHost> m_WsHost;

    size_t       m_ReceiveCursor;
    QNETTime     m_LastUpdate;
    bool         m_UpdatedOnce;
    uint32_t     m_SelectWait;              // ms

    int          m_IncomingStats[255];
    int          m_OutgoingStats[255];
    std::atomic<uint32_t> m_OutgoingMessages;
    std::atomic<double>   m_AverageCycleMs;

    enum BroadcastState : uint8_t { kBroadcastStopped = 0, kBroadcastRunning = 1, kBroadcastStopping = 2 };
    std::vector<uint32_t> m_BroadcastAddresses;
    std::unique_ptr<DatagramSocket> m_BroadcastSocket;      // made by the first start
    std::vector<uint8_t> m_BroadcastPacket;
    uint16_t     m_BroadcastPort;
    uint32_t     m_BroadcastInterval;
    QNETTime     m_BroadcastLastSend;
    BroadcastState m_BroadcastState;

    Thread       m_Thread;
    Semaphore    m_Wake;
    std::atomic<bool> m_Quit;
};

// The process-wide transport that scripts use.
// Creates it from the configuration (null: the defaults) unless one exists; true when created.
bool         InitTransport(const GlobalConfig* config);
void         ShutdownTransport();
QNETManager* GetTransportManager();     // null before InitTransport
