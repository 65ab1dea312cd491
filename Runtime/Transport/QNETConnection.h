#pragma once

// One connection slot of a host: the main thread's half (state, error, send queue) and the
// reactor's half (handshake, windows, timers, statistics, relay data).

#include "Runtime/Transport/QNETBandwidthLimiter.h"
#include "Runtime/Transport/QNETConfig.h"
#include "Runtime/Transport/QNETPacketBus.h"
#include "Runtime/Transport/QNETTimer.h"
#include "Runtime/Transport/QNETTypes.h"

#include <sys/socket.h>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

struct QNETConnection;

// The same family, host and port: a connection answers only its peer (or its relay).
bool IsSameAddress(const sockaddr* from, unsigned fromLength, const sockaddr_storage& known, unsigned knownLength);

// A reliable message sent and not yet acknowledged: its wire bytes stay in its buffer.
struct QNETInFlight
{
    QNETTimerNode     timer;
    QNETConnection*   connection = nullptr;
    QNETPacketBuffer* buffer = nullptr;
    uint16_t          start = 0, length = 0;    // the message with its header
    uint16_t          reliableId = 0;
    bool              used = false;
    bool              acknowledged = false;
    bool              allCost = false;
};

struct QNETReassembly
{
    std::array<QNETEvent, 128> fragments;
    std::array<bool, 128>      held{};
    uint8_t                    currentId = 0;       // 0: none
    uint8_t                    count = 0;
    uint8_t                    heldCount = 0;
};

struct QNETChannel
{
    uint8_t  id = 0;
    uint8_t  qos = 0;
    QosRow   row = {0, 3};
    uint8_t  lastSequence = 0;          // newest received (sequenced, state update)
    uint8_t  sendSequence = 0;          // last sent
    uint8_t  sendFragmentId = 0;        // last fragmented-message id given
    std::optional<QNETEvent> pendingSend;       // state update: the newest message to go
    std::optional<QNETEvent> pendingReceived;   // state update: the newest message received
    // Reliable sequenced: the reorder buffer (128 slots, window 64).
    std::vector<std::optional<QNETEvent>> reorder;
    uint8_t  nextExpected = 0;
    bool     reorderStarted = false;
    uint8_t  readPosition = 0;
    std::unique_ptr<QNETReassembly> reassembly;    // fragmented channels, main thread
};

struct QNETConnection
{
    // Main thread and reactor.
    uint16_t                 id = 0;
    uint8_t                  state = kConnectionFree;
    uint8_t                  error = kOk;
    const ConnectionConfig*  config = nullptr;
    std::vector<QNETChannel> channels;
    std::deque<QNETEvent>    sendQueue;     // bounded by MaxSentMessageQueueSize

    // Reactor.
    sockaddr_storage address{};
    unsigned         addressLength = 0;
    uint16_t         remoteId = 0;
    uint16_t         ownSession = 0, peerSession = 0;
    uint16_t         packetCounter = 0;
    uint16_t         newestPacket = 0;
    uint32_t         packetMask = 0;
    bool             packetWindowEnabled = false;
    uint16_t         newestReliableReceived = 0;
    uint64_t         reliableReceiveMask = 0;
    uint16_t         reliableSendCounter = 0;
    std::array<QNETInFlight, 64> inFlight;
    uint16_t         inFlightCount = 0;
    uint16_t         headerSize = 6;
    uint16_t         headerPosition = 0;     // 4 on relay-established connections
    QNETTime         lastReceiveTime = 0;
    QNETTime         lastSendTime = 0;
    uint32_t         sendInterval = 10;
    QNETTime         nextSendTime = 0;
    double           smoothedRtt = 0;
    uint32_t         minimumRtt = 0xFFFFFFFFu;
    bool             hasRttSample = false;
    int64_t          clockOffset = 0;
    uint32_t         lastPeerClock = 0;
    QNETTime         lastPeerClockArrival = 0;
    uint32_t         receivedBytes = 0, overflowBytes = 0;
    uint32_t         packetsExpected = 0, packetsLost = 0, totalLost = 0;
    uint32_t         packetsSentSincePing = 0, packetsReceivedSincePing = 0;
    uint32_t         lastSentRate = 0, lastReceivedRate = 0;
    uint8_t          ownOverflowDrop = 0, ownNetworkLoss = 0, peerOverflowDrop = 0, peerNetworkLoss = 0;
    uint8_t          reducedPingCountdown = 32;
    uint8_t          ackCountdown = 0;
    uint8_t          attemptsLeft = 10;
    uint32_t         cookie = 0;             // the acceptor's challenge answer, 0 until asked
    QNETTimerNode    connectTimer, pingTimer;
    QNETPacketBuffer* building = nullptr;    // the packet being built
    uint16_t         buildLength = 0;
    std::optional<QNETEvent> pendingMessage; // a message that met a full window or packet

    // Relay.
    uint8_t          relayState = 0;         // 0 direct, 4 asking the relay, 12 through the relay
    uint64_t         networkId = 0, sourceId = 0;
    uint16_t         targetNodeId = 0, ownNodeId = 0, peerNodeId = 0;
    uint8_t          relayAttemptsLeft = 10;
    std::unique_ptr<QNETBandwidthLimiter> limiter;

    std::unique_ptr<ConnectionSimulatorConfig> simulator;

    size_t QueuedCount() const          { return sendQueue.size(); }
    bool   IsActive() const             { return state == kConnectionConnecting || state == kConnectionConnectedPending
                                                 || state == kConnectionConnected || state == kConnectionAccepted; }
};
