#pragma once

// The layouts of the transport's datagrams. A first 16-bit field of 0 introduces a system
// packet (handshake, disconnection, ping, relay control, discovery); any other value is the
// receiver's connection id of a user packet (acknowledgements, then framed messages).

#include <cstddef>
#include <cstdint>

enum QNETSystemPacketType : uint8_t
{
    kConnectRequestPacket = 1,
    kRelayConnectRequestPacket = 2,
    kDisconnectPacket = 3,
    kPingPacket = 4,
    kRelayConnectPacket = 5,
    kRelayLeavePacket = 6,
    kRelayKeepAlivePacket = 7,
    kConnectCookiePacket = 8,       // the acceptor's challenge before it takes a slot
    kBroadcastPacket = 9,
};

enum QNETDisconnectReason : uint8_t
{
    kReasonOrdinary = 0,
    kReasonNoResources = 4,
    kReasonVersionMismatch = 9,
    kReasonConfigMismatch = 10,
};

const size_t kSystemHeaderSize = 11;
const size_t kConnectRequestSize = 19;
const size_t kRelayConnectRequestSize = 31;
const size_t kCookieSize = 4;           // appended to a connect request that answers a challenge
const size_t kConnectCookieSize = 15;   // header + cookie
const size_t kDisconnectSize = 16;
const size_t kPingSize = 27;
const size_t kRelayRequestSize = 27;
const size_t kRelayAnswerSize = 10;
const size_t kRelayLeaveSize = 5;
const size_t kRelayDropSize = 11;
const size_t kRelayKeepAliveSize = 5;
const size_t kRelayPrefixSize = 4;
const size_t kMessageLengthMask = 0x7FFF;
const uint16_t kCombinedFlag = 0x8000;

struct SystemHeader
{
    uint8_t  type;
    uint16_t packetId;
    uint16_t sessionId;
    uint16_t senderConnectionId;
    uint16_t receiverConnectionId;
};

// A channel's next fragmented-message id: 0 is never one.
inline uint8_t NextFragmentedMessageId(uint8_t id) { return id == 255 ? 1 : uint8_t(id + 1); }

void     WriteSystemHeader(uint8_t* out, const SystemHeader& header);
SystemHeader ReadSystemHeader(const uint8_t* in);   // needs kSystemHeaderSize bytes

struct PingBody
{
    uint32_t clock;             // sender's clock
    uint32_t echo;              // newest peer clock received
    uint32_t hold;              // ms between that arrival and this send
    uint8_t  overflowDrop;      // percent
    uint8_t  networkLoss;       // percent
    uint16_t echoedSession;     // the receiver's own session id (little-endian on the wire)
};
void     WritePing(uint8_t* out, const SystemHeader& header, const PingBody& body);
PingBody ReadPingBody(const uint8_t* in);           // needs kPingSize bytes

// The acknowledgement block after the 6-byte user header: ack kind 1, an id and a 32-bit
// big-endian mask; kind 2, an id and two little-endian words, low first.
void     WriteAcks(uint8_t* out, uint32_t ackKind, uint16_t ackId, uint64_t mask);
uint64_t ReadAckMask(const uint8_t* in, uint32_t ackKind);   // in: the mask's first byte

// A message header: channel, length (with the combined flag), then by the QoS flags the reliable
// id, the fragment fields and the sequence number. The bytes written (the QoS header size).
struct MessageHeader
{
    uint8_t  channel;
    uint16_t length;            // of the whole message, header included
    bool     combined;
    uint16_t reliableId;
    uint8_t  fragmentId, fragmentIndex, fragmentCount;
    uint8_t  sequence;
};
size_t   WriteMessageHeader(uint8_t* out, const MessageHeader& header, uint8_t qosFlags);
size_t   ReadMessageHeader(const uint8_t* in, MessageHeader& header, uint8_t qosFlags);  // in holds the header

// Relay control packets sent to the relay.
void     WriteRelayRequest(uint8_t* out, uint64_t networkId, uint64_t sourceId, uint16_t nodeId, uint16_t connectionId);
void     WriteRelayShort(uint8_t* out, uint8_t type, uint16_t nodeId);   // leave (6) or keep-alive (7)

// Checks a datagram's size against its family and type; false, with the warning, when it must
// be dropped. A system packet's type is written out (0 for a user packet).
bool     ClassifyDatagram(const uint8_t* data, size_t length, uint8_t& systemType);

// Broadcast announcements: the system prefix, type 9, the announcing host's port, then the
// credentials (key, 32 zero bytes, version, subversion, all big-endian), then the message.
const size_t kBroadcastCredentialsSize = 44;
const size_t kBroadcastHeaderSize = 5 + kBroadcastCredentialsSize;
void WriteBroadcastCredentials(uint8_t* out, uint32_t key, uint32_t version, uint32_t subversion);
void WriteBroadcastHeader(uint8_t* out, uint16_t port, const uint8_t* credentials);
