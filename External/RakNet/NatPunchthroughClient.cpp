/*
 * Builds and parses the messages of punch-through by GUID, for the asking peer and the facilitator
 * alike.
 */
#include "External/RakNet/NatPunchthroughClient.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeerInterface.h"

namespace RakNet
{
bool NatPunchthroughClient::OpenNAT(RakPeerInterface& peer, const RakNetGUID& target, const SystemAddress& facilitator)
{
    BitStream request;
    request.Write(uint8_t(ID_NAT_PUNCHTHROUGH_REQUEST));
    request.Write(target.g);
    return peer.Send(request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

bool NatPunchthroughClient::ReadFarEnd(const Packet& packet, SystemAddress& farEnd)
{
    BitStream stream(packet.data, packet.length);
    uint8_t identifier = 0;
    uint8_t asked = 0;
    uint32_t inverted = 0;
    uint16_t port = 0;
    // All fields are read before farEnd is touched, so a short packet leaves it unchanged. The
    // identifier is only skipped, so the caller must have checked it.
    if (!stream.Read(identifier) || !stream.Read(asked) || !stream.Read(inverted) || !stream.Read(port))
        return false;
    farEnd.SetInvertedAddress(inverted);
    farEnd.port = port;
    return true;
}

void NatPunchthroughClient::WriteSuccess(BitStream& stream, bool asked, const SystemAddress& farEnd)
{
    // ReadFarEnd relies on this order and these widths: 1 + 1 + 4 + 2 = 8 bytes.
    stream.Write(uint8_t(ID_NAT_PUNCHTHROUGH_SUCCEEDED));
    stream.Write(uint8_t(asked ? 1 : 0));
    stream.Write(farEnd.GetInvertedAddress());
    stream.Write(farEnd.port);
}
}
