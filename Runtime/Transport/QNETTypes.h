#pragma once

// Codes, states and clock arithmetic shared by every part of the transport.

#include <cstdint>

// One byte, returned by operations and carried by disconnect events.
enum QNETError : uint8_t
{
    kOk = 0,
    kWrongHost = 1,             // the host does not exist
    kWrongConnection = 2,       // not connected, or an invalid connection id
    kWrongChannel = 3,
    kNoResources = 4,           // slots, events or buffers, here or at the peer
    kBadMessage = 5,            // malformed packet or forged disconnection
    kTimeout = 6,
    kMessageTooLong = 7,
    kWrongOperation = 8,
    kVersionMismatch = 9,
    kChannelConfigMismatch = 10,
};

// Connection states; the values travel between the main thread and the reactor.
enum QNETConnectionState : uint8_t
{
    kConnectionClaiming = 0,
    kConnectionFree = 1,
    kConnectionDisconnecting = 2,   // the user asked; the disconnection packet is still to go
    kConnectionClosed = 3,          // the disconnect event is not delivered yet
    kConnectionConnecting = 4,
    kConnectionConnectedPending = 8, // connected, the connect event is not delivered yet
    kConnectionConnected = 12,
    kConnectionAccepted = 20,       // waiting for the peer's ping or first packet
};

enum NetworkEventType
{
    kDataEvent = 0,
    kConnectEvent = 1,
    kDisconnectEvent = 2,
    kNothing = 3,
    kBroadcastEvent = 4,
};

const uint8_t  kConnectionEventChannel = 255;
const uint32_t kLibraryVersion = 0x00010001;

// Transport time: milliseconds in 32 bits that may wrap; two times compare by their signed
// difference.
typedef uint32_t QNETTime;
inline int32_t TimeDifference(QNETTime later, QNETTime earlier) { return int32_t(later - earlier); }
inline bool    TimeReached(QNETTime now, QNETTime deadline)     { return TimeDifference(now, deadline) >= 0; }
