#pragma once

// Reaching a peer known only by its GUID through a facilitator both are connected to. The
// facilitator answers ID_NAT_TARGET_NOT_CONNECTED when the GUID is none of its peers; otherwise
// both sides receive ID_NAT_PUNCHTHROUGH_SUCCEEDED from it, byte 1 set on the side that asked,
// then the far end's address (32 bits, inverted) and port (16 bits).

#include "External/RakNet/RakNetTypes.h"

namespace RakNet
{
class BitStream;
class RakPeerInterface;

class NatPunchthroughClient
{
public:
    // False when the request could not be sent.
    static bool OpenNAT(RakPeerInterface& peer, const RakNetGUID& target, const SystemAddress& facilitator);
    // The far end a success packet names; false when the packet is too short to name one.
    static bool ReadFarEnd(const Packet& packet, SystemAddress& farEnd);
    // The success packet's bytes, from the facilitator to one side.
    static void WriteSuccess(BitStream& stream, bool asked, const SystemAddress& farEnd);
};
}
