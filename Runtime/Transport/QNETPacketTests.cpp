/*
 * Pins the exact bytes that the packet writers produce and the rules by which ClassifyDatagram
 * accepts or refuses a datagram. Most tests write into a local buffer and compare it with a
 * literal byte list, so a change of field order, width or byte order fails here. The message
 * header and ping tests also read the bytes back, which ties the readers to the same layouts.
 * Refused datagrams are checked through the console lines that LogCapture collects in s_Console.
 */
#include "Runtime/Transport/QNETConfig.h"
#include "Runtime/Transport/QNETPacket.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

class TransportPacketTest : public LogCapture {};

TEST_F(TransportPacketTest, AcknowledgementMasksByKind)
{
    uint8_t out[10] = {};
    // Kind 2 carries a 64-bit mask lowest byte first: bits 0 and 1 give the leading 0x03, and bit
    // 32 gives the 0x01 four bytes later. Kind 1 carries 32 bits highest byte first, so mask 3
    // ends in 0x03. Writer and reader must therefore be given the same kind.
    WriteAcks(out, 2, 0x1234, (uint64_t(1) << 0) | (uint64_t(1) << 1) | (uint64_t(1) << 32));
    EXPECT_EQ(Bytes({0x12, 0x34, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}), Bytes(out, out + 10));
    EXPECT_EQ(0x100000003ull, ReadAckMask(out + 2, 2));
    WriteAcks(out, 1, 0x0102, 0x3);
    EXPECT_EQ(Bytes({0x01, 0x02, 0x00, 0x00, 0x00, 0x03}), Bytes(out, out + 6));
    EXPECT_EQ(3u, ReadAckMask(out + 2, 1));
}

TEST_F(TransportPacketTest, MessageHeadersFollowTheQosFlags)
{
    struct Case { uint8_t qos; MessageHeader header; Bytes expected; };
    // The flags of the row decide which fields follow the channel and the length. The combined
    // flag shares the length field as its top bit: length 0x20 with the flag set goes out as 0x80,
    // 0x20, and the reader has to split the two again.
    const Case cases[] = {
        // 10 payload bytes on an unreliable channel: a 13-byte message.
        {kUnreliable, {2, 13, false, 0, 0, 0, 0, 0}, {0x02, 0x00, 0x0D}},
        {kReliableFragmented, {1, 508, false, 0x0A0B, 7, 1, 3, 0}, {0x01, 0x01, 0xFC, 0x0A, 0x0B, 0x07, 0x01, 0x03}},
        {kReliableSequenced, {0, 6, false, 5, 0, 0, 0, 9}, {0x00, 0x00, 0x06, 0x00, 0x05, 0x09}},
        {kStateUpdate, {3, 4, false, 0, 0, 0, 0, 200}, {0x03, 0x00, 0x04, 200}},
        {kReliable, {0, 0x20, true, 1, 0, 0, 0, 0}, {0x00, 0x80, 0x20, 0x00, 0x01}},
    };
    for (const Case& c : cases)
    {
        uint8_t out[16] = {};
        const QosRow& row = GetQosRow(c.qos);
        // The cast on the streamed qos makes a failure print a number, since a uint8_t would print
        // as a character.
        ASSERT_EQ(row.headerSize, WriteMessageHeader(out, c.header, row.flags)) << int(c.qos);
        EXPECT_EQ(c.expected, Bytes(out, out + row.headerSize)) << int(c.qos);
        // Fields that the flags leave out are zero in the cases, so they must also be zero in what
        // is read back.
        MessageHeader back;
        EXPECT_EQ(row.headerSize, ReadMessageHeader(out, back, row.flags));
        EXPECT_EQ(c.header.length, back.length);
        EXPECT_EQ(c.header.combined, back.combined);
        EXPECT_EQ(c.header.reliableId, back.reliableId);
        EXPECT_EQ(c.header.fragmentId, back.fragmentId);
        EXPECT_EQ(c.header.fragmentIndex, back.fragmentIndex);
        EXPECT_EQ(c.header.fragmentCount, back.fragmentCount);
        EXPECT_EQ(c.header.sequence, back.sequence);
    }
}

TEST_F(TransportPacketTest, PingLayout)
{
    uint8_t out[kPingSize];
    WritePing(out, {kPingPacket, 0x0102, 0x0304, 0x0005, 0x0006}, {0x11223344, 0x55667788, 0x0000000A, 7, 9, 0xBEEF});
    // The fields are big-endian except the last one: the echoed session 0xBEEF goes out low byte
    // first, as 0xEF, 0xBE.
    const Bytes expected = {0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04, 0x00, 0x05, 0x00, 0x06, 0x11, 0x22, 0x33, 0x44,
                            0x55, 0x66, 0x77, 0x88, 0x00, 0x00, 0x00, 0x0A, 7, 9, 0xEF, 0xBE};
    EXPECT_EQ(expected, Bytes(out, out + kPingSize));
    const PingBody body = ReadPingBody(out);
    EXPECT_EQ(0xBEEF, body.echoedSession);
    EXPECT_EQ(0x55667788u, body.echo);
}

TEST_F(TransportPacketTest, RelayRequestLayout)
{
    uint8_t out[kRelayRequestSize];
    WriteRelayRequest(out, 0x0807060504030201ull, 0x1112131415161718ull, 7, 3);
    // Both 64-bit ids go out lowest byte first, while the two 16-bit values at the end are
    // big-endian: 7 is 0x00, 0x07.
    const Bytes expected = {0x00, 0x00, 0x05, 0x00, 0x01, 0x01, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                            0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x00, 0x07, 0x00, 0x03};
    EXPECT_EQ(expected, Bytes(out, out + kRelayRequestSize));
}

TEST_F(TransportPacketTest, DatagramSizesAreCheckedPerType)
{
    struct Case { uint8_t type; size_t length; bool accepted; const char* console; };
    // Sizes are exact rather than minimal: a ping of 26 or 28 bytes is refused and only 27 passes,
    // while a connect request may have 19 or 23. A null console text means that the console is not
    // checked for that case.
    const Case cases[] = {
        {kPingPacket, 27, true, nullptr},
        {kPingPacket, 26, false, "Warning: malformed ping received\n"},
        {kPingPacket, 28, false, "Warning: malformed ping received\n"},
        {kRelayConnectPacket, 10, true, nullptr},
        {kRelayConnectPacket, 11, false, "Log: malformed connection packet from relay come in\n"},
        {kRelayLeavePacket, 11, true, nullptr},
        {kRelayLeavePacket, 12, false, "Log: malformed disconnection packet from relay come in\n"},
        {kConnectRequestPacket, 19, true, nullptr},
        {kConnectRequestPacket, 23, true, nullptr},
        {kConnectRequestPacket, 20, false, "Warning: malformed connect request received\n"},
        {kDisconnectPacket, 16, true, nullptr},
        {kDisconnectPacket, 15, false, "Warning: malformed disconnection received\n"},
        {kDisconnectPacket, 11, false, "Warning: received system packet has size less than system message header, possible hack attack\n"},
        {kRelayKeepAlivePacket, 20, false, "Warning: received unknown type of system request\n"},
        {kBroadcastPacket, 48, false, nullptr},
        {kBroadcastPacket, 49, true, nullptr},
        {kPingPacket, 5, false, "Warning: Received packet has size less than Packet header, possible hack attack\n"},
    };
    for (const Case& c : cases)
    {
        s_Console.clear();
        // The zero fill makes the first two bytes zero, which marks a system packet, and byte 2
        // then holds its type.
        Bytes datagram(c.length, 0);
        if (c.length > 2)
            datagram[2] = c.type;
        uint8_t type = 0xFF;
        EXPECT_EQ(c.accepted, ClassifyDatagram(datagram.data(), datagram.size(), type)) << int(c.type) << " " << c.length;
        if (c.console != nullptr)
        {
            // Stops the test when no line was captured, because the next check indexes the first
            // one.
            ASSERT_EQ(1u, s_Console.size()) << int(c.type) << " " << c.length;
            EXPECT_EQ(c.console, s_Console[0].text);
        }
    }
    // A non-zero first field is a user packet of that connection.
    const Bytes user = {0x00, 0x03, 0, 0, 0, 0};
    // Starting at 0xFF shows that the 0 expected below was written by the call.
    uint8_t type = 0xFF;
    EXPECT_TRUE(ClassifyDatagram(user.data(), user.size(), type));
    EXPECT_EQ(0, type);
}
} // namespace

namespace
{
TEST_F(TransportPacketTest, FragmentedMessageIdsSkipZero)
{
    // The id is one byte and wraps from 255 to 1, and 0 is never a result, even when counting
    // starts from it.
    struct Case { uint8_t from, to; };
    for (const Case& c : {Case{1, 2}, Case{254, 255}, Case{255, 1}, Case{0, 1}})
        EXPECT_EQ(c.to, NextFragmentedMessageId(c.from)) << int(c.from);
}
} // namespace
