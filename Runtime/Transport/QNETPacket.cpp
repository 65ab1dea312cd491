/*
 * Writes and reads the transport's datagram layouts at fixed byte offsets, and checks the size of
 * incoming ones. The writers and readers take no buffer length, so the caller must supply enough
 * room or bytes. ClassifyDatagram does the size check and gives the system type, which tells the
 * caller which layout applies. Byte order varies by field, so each reader has to mirror its
 * writer.
 */
#include "Runtime/Transport/QNETPacket.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transport/QNETConfig.h"
#include "Runtime/Transport/QNETWire.h"

void WriteSystemHeader(uint8_t* out, const SystemHeader& header)
{
    WriteBE16(out, 0);
    out[2] = header.type;
    WriteBE16(out + 3, header.packetId);
    WriteBE16(out + 5, header.sessionId);
    WriteBE16(out + 7, header.senderConnectionId);
    WriteBE16(out + 9, header.receiverConnectionId);
}

// Starts at byte 2: the leading zero field only marks a system packet and is not returned.
SystemHeader ReadSystemHeader(const uint8_t* in)
{
    return {in[2], ReadBE16(in + 3), ReadBE16(in + 5), ReadBE16(in + 7), ReadBE16(in + 9)};
}

// The body follows the 11 header bytes and ends after 27, which is kPingSize; moving a field means
// changing ReadPingBody too.
void WritePing(uint8_t* out, const SystemHeader& header, const PingBody& body)
{
    WriteSystemHeader(out, header);
    WriteBE32(out + 11, body.clock);
    WriteBE32(out + 15, body.echo);
    WriteBE32(out + 19, body.hold);
    out[23] = body.overflowDrop;
    out[24] = body.networkLoss;
    WriteLE16(out + 25, body.echoedSession);
}

PingBody ReadPingBody(const uint8_t* in)
{
    return {ReadBE32(in + 11), ReadBE32(in + 15), ReadBE32(in + 19), in[23], in[24], ReadLE16(in + 25)};
}

// The block takes 6 bytes for ack kind 1 and 10 for any other value. Kind 1 keeps only the low 32
// bits of the mask.
void WriteAcks(uint8_t* out, uint32_t ackKind, uint16_t ackId, uint64_t mask)
{
    WriteBE16(out, ackId);
    if (ackKind == 1)
        WriteBE32(out + 2, uint32_t(mask));
    else
        WriteLE64(out + 2, mask);
}

uint64_t ReadAckMask(const uint8_t* in, uint32_t ackKind)
{
    return ackKind == 1 ? ReadBE32(in) : ReadLE64(in);
}

// The QoS flags are not written, so the reader must be given the same ones. The size runs from 3
// to 9 bytes; reliable plus sequenced gives 3 + 2 + 1 = 6.
size_t WriteMessageHeader(uint8_t* out, const MessageHeader& header, uint8_t qosFlags)
{
    out[0] = header.channel;
    // Masked so that the length cannot touch the flag bit: a combined message of 300 bytes is
    // written as 0x812C.
    WriteBE16(out + 1, (header.length & kMessageLengthMask) | (header.combined ? kCombinedFlag : 0));
    size_t at = 3;
    if (qosFlags & kQosReliable)
    {
        WriteBE16(out + at, header.reliableId);
        at += 2;
    }
    if (qosFlags & kQosFragmented)
    {
        out[at] = header.fragmentId;
        out[at + 1] = header.fragmentIndex;
        out[at + 2] = header.fragmentCount;
        at += 3;
    }
    // One byte serves both flags, even when both are set.
    if (qosFlags & (kQosSequenced | kQosStateUpdate))
        out[at++] = header.sequence;
    return at;
}

size_t ReadMessageHeader(const uint8_t* in, MessageHeader& header, uint8_t qosFlags)
{
    // Clears the fields that the flags leave out, so a reused header keeps nothing from the
    // previous message.
    header = MessageHeader();
    header.channel = in[0];
    const uint16_t field = ReadBE16(in + 1);
    header.length = field & kMessageLengthMask;
    header.combined = (field & kCombinedFlag) != 0;
    size_t at = 3;
    if (qosFlags & kQosReliable)
    {
        header.reliableId = ReadBE16(in + at);
        at += 2;
    }
    if (qosFlags & kQosFragmented)
    {
        header.fragmentId = in[at];
        header.fragmentIndex = in[at + 1];
        header.fragmentCount = in[at + 2];
        at += 3;
    }
    if (qosFlags & (kQosSequenced | kQosStateUpdate))
        header.sequence = in[at++];
    return at;
}

void WriteRelayRequest(uint8_t* out, uint64_t networkId, uint64_t sourceId, uint16_t nodeId, uint16_t connectionId)
{
    WriteBE16(out, 0);
    out[2] = kRelayConnectPacket;
    out[3] = 0x00;
    out[4] = 0x01;
    out[5] = 0x01;
    out[6] = 0x00;
    // The 64-bit ids are little-endian, while the 16-bit ones after them are big-endian.
    WriteLE64(out + 7, networkId);
    WriteLE64(out + 15, sourceId);
    WriteBE16(out + 23, nodeId);
    WriteBE16(out + 25, connectionId);
}

void WriteRelayShort(uint8_t* out, uint8_t type, uint16_t nodeId)
{
    WriteBE16(out, 0);
    out[2] = type;
    WriteBE16(out + 3, nodeId);
}

void WriteBroadcastCredentials(uint8_t* out, uint32_t key, uint32_t version, uint32_t subversion)
{
    // Leaves bytes 4 to 35 zero, whatever the caller's buffer held.
    std::memset(out, 0, kBroadcastCredentialsSize);
    WriteBE32(out, key);
    WriteBE32(out + 36, version);
    WriteBE32(out + 40, subversion);
}

void WriteBroadcastHeader(uint8_t* out, uint16_t port, const uint8_t* credentials)
{
    WriteBE16(out, 0);
    out[2] = kBroadcastPacket;
    WriteBE16(out + 3, port);
    std::memcpy(out + 5, credentials, kBroadcastCredentialsSize);
}

bool ClassifyDatagram(const uint8_t* data, size_t length, uint8_t& systemType)
{
    // Set before any return, so the caller reads 0 for a packet too short to classify.
    systemType = 0;
    if (length <= 5)
    {
        printf_console("Warning: Received packet has size less than Packet header, possible hack attack\n");
        return false;
    }
    if (ReadBE16(data) != 0)
        return true;
    systemType = data[2];
    switch (systemType)
    {
        case kBroadcastPacket:
            // The prefix and credentials take 49 bytes, so an empty message passes.
            return length > 48;
        // The relay's packets are tested before the common header check, since their 10 and 11
        // bytes would both fail it.
        case kRelayConnectPacket:
            if (length != kRelayAnswerSize)
            {
                printf_console("Log: malformed connection packet from relay come in\n");
                return false;
            }
            return true;
        case kRelayLeavePacket:
            if (length != kRelayDropSize)
            {
                printf_console("Log: malformed disconnection packet from relay come in\n");
                return false;
            }
            return true;
        default:
            break;
    }
    // Every type accepted below carries a body, so a bare 11-byte header is refused as well.
    if (length <= kSystemHeaderSize)
    {
        printf_console("Warning: received system packet has size less than system message header, possible hack attack\n");
        return false;
    }
    switch (systemType)
    {
        case kPingPacket:
            if (length != kPingSize)
            {
                printf_console("Warning: malformed ping received\n");
                return false;
            }
            return true;
        case kConnectRequestPacket:
        case kRelayConnectRequestPacket:
        {
            // Either form may end with the 4-byte cookie: 19 or 23 bytes for a direct request, 31
            // or 35 for a relayed one.
            const size_t base = systemType == kConnectRequestPacket ? kConnectRequestSize : kRelayConnectRequestSize;
            if (length != base && length != base + kCookieSize)
            {
                printf_console("Warning: malformed connect request received\n");
                return false;
            }
            return true;
        }
        case kDisconnectPacket:
            if (length != kDisconnectSize)
            {
                printf_console("Warning: malformed disconnection received\n");
                return false;
            }
            return true;
        case kConnectCookiePacket:
            if (length != kConnectCookieSize)
            {
                printf_console("Warning: malformed connect challenge received\n");
                return false;
            }
            return true;
        default:
            printf_console("Warning: received unknown type of system request\n");
            return false;
    }
}
