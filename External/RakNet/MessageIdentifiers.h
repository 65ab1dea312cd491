#pragma once

// The first byte of every packet the kit delivers. The kit's own identifiers end at
// ID_USER_PACKET_ENUM; the engine numbers its messages from there.

#include <cstdint>

namespace RakNet
{
enum MessageIdentifier : uint8_t
{
    ID_INTERNAL_PING = 0,
    ID_PING = 1,                            // an unconnected ping; answered inside the kit
    ID_CONNECTION_REQUEST = 4,              // the kit's handshake, never delivered
    ID_CONNECTION_REPLY = 5,                // the kit's handshake, never delivered
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    ID_TIMESTAMP = 27,                      // followed by a 64-bit millisecond time, then the real identifier
    ID_PONG = 28,                           // followed by the 64-bit time the ping was sent
    ID_NAT_PUNCHTHROUGH_REQUEST = 65,       // to a facilitator: the 64-bit GUID of the peer to reach
    ID_NAT_TARGET_NOT_CONNECTED = 69,       // followed by the 64-bit GUID asked for
    ID_NAT_TARGET_UNRESPONSIVE = 71,        // followed by the 64-bit GUID asked for
    ID_NAT_PUNCHTHROUGH_FAILED = 73,        // followed by one bit: set when this side asked
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,     // byte 1 non-zero when this side asked; then the far end
    ID_USER_PACKET_ENUM = 127,
};
}
