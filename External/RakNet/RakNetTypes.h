#pragma once

// The kit's addresses, identities, send options and delivered packets.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace RakNet
{
class BitStream;
class RakPeerInterface;

typedef uint64_t Time;                      // milliseconds

// An IPv4 address (network byte order) and a port (host order).
struct SystemAddress
{
    uint32_t binaryAddress = 0;
    uint16_t port = 0;

    SystemAddress() {}
    SystemAddress(const char* host, uint16_t port);             // dotted text; unassigned when not dotted

    // "a.b.c.d" or "a.b.c.d:port" in the caller's buffer, which it returns (at least 22 bytes).
    const char* ToString(bool writePort, char* buffer) const;
    bool SetBinaryAddress(const char* dotted);                  // false (address unchanged) unless dotted IPv4
    bool IsUnassigned() const                                   { return binaryAddress == 0 && port == 0; }

    // The address as messages carry it: the IPv4 address as a number, every bit inverted.
    uint32_t GetInvertedAddress() const;
    void SetInvertedAddress(uint32_t inverted);

    bool operator==(const SystemAddress& other) const           { return binaryAddress == other.binaryAddress && port == other.port; }
    bool operator!=(const SystemAddress& other) const           { return !(*this == other); }
    bool operator<(const SystemAddress& other) const
    {
        return binaryAddress != other.binaryAddress ? binaryAddress < other.binaryAddress : port < other.port;
    }
};
extern const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

// A peer's 64-bit identity, made when the peer is.
struct RakNetGUID
{
    uint64_t g = 0;

    const char* ToString(char* buffer) const;                   // decimal, at least 21 bytes
    bool FromString(const char* text);                          // false (unchanged) unless decimal

    bool operator==(const RakNetGUID& other) const              { return g == other.g; }
    bool operator!=(const RakNetGUID& other) const              { return g != other.g; }
};
extern const RakNetGUID UNASSIGNED_RAKNET_GUID;

enum PacketPriority
{
    SYSTEM_PRIORITY,
    HIGH_PRIORITY,
    MEDIUM_PRIORITY,
    LOW_PRIORITY,
};

enum PacketReliability
{
    UNRELIABLE,
    UNRELIABLE_SEQUENCED,
    RELIABLE,
    RELIABLE_ORDERED,
    RELIABLE_SEQUENCED,
};

// One delivered packet; the peer owns it until DeallocatePacket.
struct Packet
{
    SystemAddress systemAddress;            // the sender
    RakNetGUID guid;                        // the sender's identity (unassigned when unknown)
    uint32_t length = 0;                    // bytes
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;
};

// What an RPC handler receives: the caller's bits, who sent them and when.
struct RPCParameters
{
    const uint8_t* input = nullptr;         // null when the call has no bits
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    Time remoteTimestamp = 0;               // 0 when the caller sent none
    const char* functionName = nullptr;
    RakPeerInterface* recipient = nullptr;
};
typedef std::function<void(RPCParameters&)> RPCHandler;

// Where a peer listens: a port (0: any) and a dotted local address ("": any).
struct SocketDescriptor
{
    uint16_t port = 0;
    char hostAddress[32] = {};

    SocketDescriptor() {}
    SocketDescriptor(uint16_t port, const char* hostAddress);
};
}
