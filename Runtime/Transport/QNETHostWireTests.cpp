// A host met by a peer that writes and reads every datagram byte by byte.

#include "Runtime/Transport/TestFixtures/TransportPeers.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Fields are written high byte first, and bits above 16 are dropped, so callers can pass sums
// without a cast. Put16 of 0x1235 appends 0x12, 0x35.
void Put16(Bytes& out, uint32_t v) { out.push_back(uint8_t(v >> 8)); out.push_back(uint8_t(v)); }
void Put32(Bytes& out, uint32_t v) { Put16(out, v >> 16); Put16(out, v & 0xFFFF); }
uint16_t Get16(const Bytes& in, size_t at) { return uint16_t((in[at] << 8) | in[at + 1]); }

const uint16_t kRawId = 3;
// The two bytes differ, so a swapped byte order cannot pass unnoticed.
const uint16_t kRawSession = 0x1235;

class TransportWireTest : public LogCapture
{
protected:
    // System packets open with two zero bytes and a type, here 1. The peer's session and id
    // follow, then 0 for the host's id, which is not known yet. Without a cookie the request is 3
    // + 4 x 2 + 2 x 4 = 19 bytes, so a cookie begins at offset 19.
    Bytes ConnectRequest(uint32_t checksum, uint32_t version = kLibraryVersion, const Bytes& cookie = Bytes()) const
    {
        Bytes out = {0, 0, 1};
        Put16(out, 1);
        Put16(out, kRawSession);
        Put16(out, kRawId);
        Put16(out, 0);
        Put32(out, version);
        Put32(out, checksum);
        out.insert(out.end(), cookie.begin(), cookie.end());
        return out;
    }
    // The tests patch this packet by offset: the clock is at 11, the echoed clock at 15, the hold
    // time at 19 to 22, the overflow and loss bytes at 23 and 24. The host's session closes it at
    // 25, low byte first, unlike the other fields. It reads m_HostId and m_HostSession, so both
    // must be set before the call.
    Bytes Ping(uint16_t packetId, uint32_t clock) const
    {
        Bytes out = {0, 0, 4};
        Put16(out, packetId);
        Put16(out, kRawSession);
        Put16(out, kRawId);
        Put16(out, m_HostId);
        Put32(out, clock);
        Put32(out, 0);
        Put32(out, 0);
        out.push_back(0);
        out.push_back(0);
        out.push_back(uint8_t(m_HostSession));
        out.push_back(uint8_t(m_HostSession >> 8));
        return out;
    }
    // A user packet to the host: header, acks by the configuration's kind (id 0, mask 0), messages.
    Bytes UserPacket(uint16_t packetId, const Bytes& messages, uint32_t ackKind = 0) const
    {
        Bytes out;
        Put16(out, m_HostId);
        Put16(out, packetId);
        Put16(out, kRawSession);
        if (ackKind != 0)
            out.insert(out.end(), ackKind == 1 ? 6 : 10, 0);
        out.insert(out.end(), messages.begin(), messages.end());
        return out;
    }
    // The length counts the 3 header bytes as well: payload "x" on channel 0 gives 0, 0, 4, 'x'.
    // This fits channels without an id or sequence in their header; the others are built in their
    // tests.
    static Bytes Message(uint8_t channel, const std::string& payload)
    {
        Bytes out = {channel};
        Put16(out, uint32_t(payload.size() + 3));
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }
    // The user packets (first field non-zero) among the datagrams.
    static std::vector<Bytes> UserPackets(const std::vector<Bytes>& datagrams)
    {
        std::vector<Bytes> out;
        for (const Bytes& d : datagrams)
            if (d.size() >= 2 && (d[0] | d[1]) != 0)
                out.push_back(d);
        return out;
    }

    // The raw peer connects to the host as the host's protocol asks: request, challenge, request
    // with the cookie, the host's ping, a ping back. The host's connect event is delivered.
    void Handshake(TransportWorld& world, QNETVirtualUserHost& host, RawPeer& raw, uint32_t checksum)
    {
        raw.SendTo(host.GetPort(), ConnectRequest(checksum));
        world.Step();
        std::vector<Bytes> got = raw.ReceiveAll();
        ASSERT_EQ(1u, got.size());
        ASSERT_EQ(kConnectCookieSize, got[0].size());
        // The cookie is whatever follows the 11-byte header of the challenge, and it goes back
        // unchanged.
        const Bytes cookie(got[0].begin() + 11, got[0].end());
        raw.SendTo(host.GetPort(), ConnectRequest(checksum, kLibraryVersion, cookie));
        world.Step();
        got = raw.ReceiveAll();
        ASSERT_EQ(1u, got.size());
        ASSERT_EQ(kPingSize, got[0].size());
        EXPECT_EQ(kRawId, Get16(got[0], 9));
        EXPECT_EQ(kRawSession, got[0][25] | (got[0][26] << 8));
        // In the host's ping the sender's session is at offset 5 and its id at 7; the peer's own
        // id comes back at 9.
        m_HostSession = Get16(got[0], 5);
        m_HostId = Get16(got[0], 7);
        raw.SendTo(host.GetPort(), Ping(100, 5000));
        world.Step();
        const std::vector<ReceivedEvent> events = DrainEvents(host);
        ASSERT_EQ(1u, events.size());
        EXPECT_EQ(kConnectEvent, events[0].type);
        EXPECT_EQ(m_HostId, events[0].connectionId);
        // Throws away what the host sent in the meantime, so that a test's first ReceiveAll holds
        // only what its own actions caused.
        raw.ReceiveAll();
    }
    size_t SlotsInUse(const QNETVirtualUserHost& host) const
    {
        size_t used = 0;
        // Ids are counted from 1. The comparison adds 1 for each slot that is not free.
        for (uint16_t id = 1; id <= host.GetHighestConnectionId(); ++id)
            used += host.GetConnection(id).state != kConnectionFree;
        return used;
    }
    size_t ConsoleContaining(const char* text) const { return ConsoleLinesContaining(text); }

    uint16_t m_HostId = 0;
    uint16_t m_HostSession = 0;
};

// The third case has both faults and expects reason 10, so the channel check wins over the version
// check. The host answers with a single disconnect packet and keeps no state for the peer.
TEST_F(TransportWireTest, MismatchedRequestIsRefusedWithItsReasonAndTakesNoSlot)
{
    struct Case { bool otherChannels; bool otherVersion; uint8_t reason; };
    for (const Case& c : {Case{true, false, 10}, Case{false, true, 9}, Case{true, true, 10}})
    {
        TransportWorld world;
        QNETVirtualUserHost& host = world.AddHost(HostTopology(ConfigWithChannels({kReliable}), 2));
        RawPeer raw;
        ConnectionConfig other = ConfigWithChannels({kUnreliable});
        // The checksum is read only after PrepareForHost has run on the test's own copy, so that
        // it matches what the host computes for the same channels.
        other.PrepareForHost();
        ConnectionConfig same = ConfigWithChannels({kReliable});
        same.PrepareForHost();
        raw.SendTo(host.GetPort(), ConnectRequest(c.otherChannels ? other.m_Checksum : same.m_Checksum, c.otherVersion ? 0x00010002 : kLibraryVersion));
        world.Step();
        const std::vector<Bytes> got = raw.ReceiveAll();
        ASSERT_EQ(1u, got.size());
        // Packet id, session and sender id are zero because no connection exists on the host's
        // side. Only the receiver's id is filled in, taken from the request.
        const Bytes expected = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, kRawId, 0x01, 0x00, 0x01, 0x00, c.reason};
        EXPECT_EQ(expected, got[0]);
        EXPECT_EQ(0u, SlotsInUse(host));
    }
}

// A first request costs the host a challenge but no slot, so a sender that cannot receive at its
// address cannot fill the connection table. Only a request that returns the cookie opens a
// connection.
TEST_F(TransportWireTest, SlotIsTakenOnlyWithTheCookieAndARepeatedRequestKeepsIt)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kUnreliable});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 4));
    config.PrepareForHost();
    RawPeer raw;
    raw.SendTo(host.GetPort(), ConnectRequest(config.m_Checksum));
    world.Step();
    const std::vector<Bytes> challenge = raw.ReceiveAll();
    ASSERT_EQ(1u, challenge.size());
    EXPECT_EQ(Bytes({0, 0, 8, 0, 0, 0, 0, 0, 0, 0, kRawId}), Bytes(challenge[0].begin(), challenge[0].begin() + 11));
    EXPECT_EQ(0u, SlotsInUse(host));

    // A forged cookie is challenged again.
    raw.SendTo(host.GetPort(), ConnectRequest(config.m_Checksum, kLibraryVersion, {1, 2, 3, 4}));
    world.Step();
    EXPECT_EQ(1u, raw.ReceiveAll().size());
    EXPECT_EQ(0u, SlotsInUse(host));

    const Bytes cookie(challenge[0].begin() + 11, challenge[0].end());
    // The second pass repeats the same request, as happens when the host's answer is lost. It must
    // be answered again without taking a second slot.
    for (int i = 0; i < 2; ++i)
    {
        raw.SendTo(host.GetPort(), ConnectRequest(config.m_Checksum, kLibraryVersion, cookie));
        world.Step();
        // The answer is a ping (the second step also brings the connection's own first ping).
        const std::vector<Bytes> answer = raw.ReceiveAll();
        ASSERT_FALSE(answer.empty());
        for (const Bytes& datagram : answer)
            EXPECT_EQ(kPingSize, datagram.size());
        EXPECT_EQ(1u, SlotsInUse(host));
    }
}

// The sequence covers a jump past the newest id, an older id that was skipped, and a repeat of
// each. 133 is 33 ahead of 100 and moves the window; 120 is then 13 behind the newest but has not
// been seen, so it is still delivered once.
TEST_F(TransportWireTest, PacketWindowTakesJumpsAndDropsRepeats)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kUnreliable});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    // The window's newest id is the ping's, 100.
    struct Step { uint16_t packetId; bool delivered; };
    const Step steps[] = {{133, true}, {133, false}, {120, true}, {120, false}, {134, true}};
    for (const Step& step : steps)
    {
        // Cleared on each step, so the count below belongs to this packet alone.
        s_Console.clear();
        raw.SendTo(host.GetPort(), UserPacket(step.packetId, Message(0, "x")));
        world.Step();
        EXPECT_EQ(step.delivered ? 1u : 0u, DrainEvents(host).size()) << step.packetId;
        EXPECT_EQ(step.delivered ? 0u : 1u, ConsoleContaining("Warning: Packet has been already received")) << step.packetId;
    }
}

// A message's length includes its 3-byte header, so 0 and 2 are impossible, and 9 claims more than
// the 4 bytes present. The configuration has channel 0 only, which makes 5 unknown. Each case gets
// a new world, because the connection is closed by the fault.
TEST_F(TransportWireTest, MalformedMessagesCloseTheConnectionWithError5)
{
    struct Case { const char* name; Bytes messages; const char* console; };
    const Case cases[] = {
        {"length 0", {0, 0, 0}, "this packet is not well formed"},
        {"length below the header", {0, 0, 2}, "this packet is not well formed"},
        {"length past the packet", {0, 0, 9, 'a'}, "this packet is not well formed"},
        {"unknown channel", {5, 0, 4, 'a'}, "message for non-existing channel"},
        {"a partial header left", {0, 0, 4, 'a', 0, 0}, "not well formed packet received"},
    };
    for (const Case& c : cases)
    {
        TransportWorld world;
        ConnectionConfig config = ConfigWithChannels({kUnreliable});
        QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
        config.PrepareForHost();
        RawPeer raw;
        Handshake(world, host, raw, config.m_Checksum);
        s_Console.clear();
        raw.SendTo(host.GetPort(), UserPacket(101, c.messages));
        world.Step();
        std::vector<ReceivedEvent> events = DrainEvents(host);
        // In the last case a whole message precedes the two stray bytes and may be delivered
        // before the fault is found, so data events are left out of the count.
        events.erase(std::remove_if(events.begin(), events.end(), [](const ReceivedEvent& e) { return e.type == kDataEvent; }), events.end());
        ASSERT_EQ(1u, events.size()) << c.name;
        EXPECT_EQ(kDisconnectEvent, events[0].type) << c.name;
        EXPECT_EQ(kBadMessage, events[0].error) << c.name;
        EXPECT_EQ(1u, ConsoleContaining(c.console)) << c.name;
    }
}

// With the short mask the window is 32 ids. Nothing has been received yet, so the last id is 0 and
// 33 lies one past the end. The refusal must leave the receive state alone: id 1 is still accepted
// afterwards, and its acknowledgement starts from 1.
TEST_F(TransportWireTest, ReliableMessageBeyondTheWindowIsRefusedAndNotAcknowledged)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kReliable});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    // A reliable header has 5 bytes: channel, length and message id. "near" is therefore announced
    // with length 9.
    auto reliable = [](uint16_t id, const std::string& payload) {
        Bytes out = {0};
        Put16(out, uint32_t(payload.size() + 5));
        Put16(out, id);
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    };
    raw.SendTo(host.GetPort(), UserPacket(101, reliable(33, "far"), 1));
    // Long enough for the acknowledgement delay to run out, so that an acknowledgement would have
    // been sent if one were owed.
    world.Run(100);
    EXPECT_TRUE(DrainEvents(host).empty());
    EXPECT_EQ(1u, ConsoleContaining("receive reliable message younger than window size last was {0} incoming is {33}"));
    // Nothing to acknowledge: the host sends no user packet.
    EXPECT_TRUE(UserPackets(raw.ReceiveAll()).empty());

    raw.SendTo(host.GetPort(), UserPacket(102, reliable(1, "near"), 1));
    world.Run(100);
    const std::vector<ReceivedEvent> events = DrainEvents(host);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("near", events[0].data);
    // The acknowledgement: id 1, bit 0 and every older bit set.
    const std::vector<Bytes> acks = UserPackets(raw.ReceiveAll());
    ASSERT_FALSE(acks.empty());
    EXPECT_EQ(Bytes({0, kRawId}), Bytes(acks[0].begin(), acks[0].begin() + 2));
    // Offset 6 follows the receiver id, packet id and session. The next 6 bytes are the id and its
    // 32-bit mask.
    EXPECT_EQ(Bytes({0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}), Bytes(acks[0].begin() + 6, acks[0].begin() + 12));
}

// Both senders use the same host id, session and packet id, so only the source address tells them
// apart. The genuine packet with id 101 is then delivered, which shows that the dropped one did
// not mark that id as received.
TEST_F(TransportWireTest, UserPacketFromAnotherAddressIsDropped)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kUnreliable});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw, intruder;
    Handshake(world, host, raw, config.m_Checksum);
    intruder.SendTo(host.GetPort(), UserPacket(101, Message(0, "forged")));
    world.Step();
    EXPECT_TRUE(DrainEvents(host).empty());
    EXPECT_EQ(1u, ConsoleContaining("received user packet from a foreign address"));
    raw.SendTo(host.GetPort(), UserPacket(101, Message(0, "real")));
    world.Step();
    const std::vector<ReceivedEvent> events = DrainEvents(host);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("real", events[0].data);
}

// The size limit decides how wide the lengths are: below 256 one byte is enough, from 256 on two
// are used. The cases 100 and 300 cover both. The eleven messages are queued before any step,
// since only messages waiting together can be combined.
TEST_F(TransportWireTest, SmallReliableMessagesLeaveCombined)
{
    struct Case { uint16_t maxCombinedSize; size_t prefix; };
    for (const Case& c : {Case{100, 1}, Case{300, 2}})
    {
        TransportWorld world;
        ConnectionConfig config = ConfigWithChannels({kReliable});
        config.m_MaxCombinedReliableMessageSize = c.maxCombinedSize;
        QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
        config.PrepareForHost();
        RawPeer raw;
        Handshake(world, host, raw, config.m_Checksum);
        uint8_t error = kOk;
        for (int i = 0; i < 11; ++i)
        {
            // The remainder keeps each payload at two bytes; the eleventh is "m0" again.
            const std::string payload = "m" + std::to_string(i % 10);
            ASSERT_TRUE(host.Send(m_HostId, 0, payload.data(), 2, error));
        }
        world.Run(50);
        const std::vector<Bytes> packets = UserPackets(raw.ReceiveAll());
        ASSERT_FALSE(packets.empty());
        const Bytes& p = packets[0];
        Bytes expected;
        // 5 header bytes plus eleven entries: 5 + 11 x 3 = 38 with one-byte lengths, 5 + 11 x 4 =
        // 49 with two.
        const size_t length = 5 + 11 * (c.prefix + 2);
        expected.push_back(0);
        // The top bit of the length field marks a combined message, so 38 is written as 0x8026 and
        // 49 as 0x8031.
        Put16(expected, uint32_t(0x8000 | length));
        // One reliable id, the first, covers all eleven, so they are acknowledged and repeated
        // together.
        Put16(expected, 1);
        for (int i = 0; i < 11; ++i)
        {
            if (c.prefix == 2)
                expected.push_back(0);
            expected.push_back(2);
            expected.push_back('m');
            expected.push_back(uint8_t('0' + i % 10));
        }
        // The 12 bytes are the 6-byte packet header and the 6 bytes of acknowledgements.
        ASSERT_EQ(12 + expected.size(), p.size()) << c.maxCombinedSize;
        EXPECT_EQ(expected, Bytes(p.begin() + 12, p.end())) << c.maxCombinedSize;
    }
}

// 1000-byte messages: one fills a 1500-byte packet (12 + 5 + 1000 bytes), two do not fit. One send
// step drains the queue into one packet per message, as far as the reliable window (32 messages
// with the short mask) lets it; the peer's acknowledgement opens the window for the rest.
TEST_F(TransportWireTest, SendStepFillsAPacketPerMessageUpToTheWindow)
{
    struct Case { uint8_t qos; size_t firstStep; };
    for (const Case& c : {Case{kReliable, 32}, Case{kUnreliable, 40}})
    {
        TransportWorld world;
        ConnectionConfig config = ConfigWithChannels({c.qos});
        QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
        config.PrepareForHost();
        RawPeer raw;
        Handshake(world, host, raw, config.m_Checksum);
        // The plain header has 3 bytes; a reliable one adds a 2-byte message id.
        const size_t messageHeader = c.qos == kReliable ? 5 : 3;
        uint8_t error = kOk;
        for (int i = 0; i < 40; ++i)
        {
            const std::string payload(1000, char('A' + i % 26));
            ASSERT_TRUE(host.Send(m_HostId, 0, payload.data(), uint16_t(payload.size()), error)) << i;
        }
        world.Step();
        std::vector<Bytes> packets = UserPackets(raw.ReceiveAll());
        ASSERT_EQ(c.firstStep, packets.size()) << int(c.qos);
        if (c.qos == kReliable)
        {
            // Built by hand because UserPacket writes zero acknowledgements. Id 32 with every mask
            // bit set confirms 1 to 32 at once, which frees the whole window for the remaining 8
            // messages.
            Bytes ack;
            Put16(ack, m_HostId);
            Put16(ack, 101);
            Put16(ack, kRawSession);
            Put16(ack, 32);
            Put32(ack, 0xFFFFFFFF);
            raw.SendTo(host.GetPort(), ack);
            world.Step();
            const std::vector<Bytes> rest = UserPackets(raw.ReceiveAll());
            packets.insert(packets.end(), rest.begin(), rest.end());
        }
        ASSERT_EQ(40u, packets.size()) << int(c.qos);
        for (size_t i = 0; i < packets.size(); ++i)
        {
            const Bytes& p = packets[i];
            // Taken from the configuration because the header differs between the cases: only a
            // connection with reliable channels carries acknowledgements.
            const size_t at = config.GetPacketHeaderSize();
            ASSERT_EQ(at + messageHeader + 1000, p.size()) << i;
            // The expected id is cut to 16 bits, as the host's counter may wrap within the run.
            EXPECT_EQ(uint16_t(Get16(packets[0], 2) + i), Get16(p, 2)) << i;    // packet ids in order
            EXPECT_EQ(messageHeader + 1000, Get16(p, at + 1)) << i;
            if (c.qos == kReliable)
            {
                // Message ids start at 1 and run on without a gap across the wait for the
                // acknowledgement.
                EXPECT_EQ(i + 1, Get16(p, at + 3)) << i;
            }
            // The letter tells which message this is, so the order of payloads is checked as well
            // as that of the ids.
            EXPECT_EQ(uint8_t('A' + i % 26), p[at + messageHeader]) << i;
        }
    }
}

// The fragments are separate messages that may share a packet. Each has a 6-byte header, so the
// three take 506 + 506 + 207 bytes and end at 6 + 1219 = 1225, which fits one packet.
TEST_F(TransportWireTest, LongMessageLeavesInFragmentsOfFragmentSize)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kUnreliableFragmented});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    std::string message(1201, 'q');
    uint8_t error = kOk;
    ASSERT_TRUE(host.Send(m_HostId, 0, message.data(), uint16_t(message.size()), error));
    world.Run(30);
    const std::vector<Bytes> packets = UserPackets(raw.ReceiveAll());
    ASSERT_EQ(1u, packets.size());
    const Bytes& p = packets[0];
    size_t at = 6;
    const size_t payloads[] = {500, 500, 201};
    for (uint8_t index = 0; index < 3; ++index)
    {
        ASSERT_LE(at + 6, p.size());
        EXPECT_EQ(0, p[at]);
        // The length in each header covers that fragment alone, header included; the receiver
        // learns the number of parts from the count byte.
        EXPECT_EQ(payloads[index] + 6, Get16(p, at + 1));
        EXPECT_EQ(p[6 + 3], p[at + 3]);     // one fragmented-message id
        EXPECT_EQ(index, p[at + 4]);
        EXPECT_EQ(3, p[at + 5]);
        at += payloads[index] + 6;
    }
    // Nothing may follow the last fragment.
    EXPECT_EQ(p.size(), at);
}

// The states wait in one place per channel, and a newer one replaces the older until a send step
// takes it.
TEST_F(TransportWireTest, StateUpdatesSentTogetherLeaveAsTheLastOne)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kStateUpdate});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    uint8_t error = kOk;
    for (const char* state : {"s1", "s2", "s3"})
        ASSERT_TRUE(host.Send(m_HostId, 0, state, 2, error));
    world.Run(30);
    const std::vector<Bytes> packets = UserPackets(raw.ReceiveAll());
    ASSERT_EQ(1u, packets.size());
    // Length 6 is a 4-byte header plus "s3". The sequence is 1, not 3, because numbers are given
    // out when a message enters a packet, so replaced states use none up.
    EXPECT_EQ(Bytes({0, 0, 6, 1, 's', '3'}), Bytes(packets[0].begin() + 6, packets[0].end()));
}

// The host must repeat the stored message with its original id, or the receiver could not
// recognise a duplicate. The comparison starts at offset 12, because the packet header in front
// gets a new packet id each time.
TEST_F(TransportWireTest, UnacknowledgedReliableMessageIsSentAgainByteForByte)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kReliable});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    uint8_t error = kOk;
    ASSERT_TRUE(host.Send(m_HostId, 0, "again", 5, error));
    world.Step();
    std::vector<Bytes> first = UserPackets(raw.ReceiveAll());
    ASSERT_EQ(1u, first.size());
    const Bytes message(first[0].begin() + 12, first[0].end());
    // Length 10 is 5 header bytes plus 5 of payload, and the message id is 1.
    EXPECT_EQ(Bytes({0, 0, 10, 0, 1, 'a', 'g', 'a', 'i', 'n'}), message);
    world.Run(300);
    std::vector<Bytes> later = UserPackets(raw.ReceiveAll());
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(message, Bytes(later[0].begin() + 12, later[0].end()));

    // Acknowledged (id 1, bit 0): no copy goes out after that.
    Bytes ack;
    Put16(ack, m_HostId);
    Put16(ack, 101);
    Put16(ack, kRawSession);
    Put16(ack, 1);
    Put32(ack, 1);
    raw.SendTo(host.GetPort(), ack);
    world.Step();
    // A copy may already have left in the step that brought the acknowledgement, so what came up
    // to here is not judged.
    raw.ReceiveAll();
    world.Run(400);
    // Packets may still go out, but each must be a bare header: 6 bytes plus 6 of
    // acknowledgements.
    for (const Bytes& p : UserPackets(raw.ReceiveAll()))
        EXPECT_EQ(12u, p.size());
    EXPECT_EQ(0u, host.GetConnection(m_HostId).inFlightCount);
}

// The peer sends nothing after the handshake. The loop ends at the first event and the 300 steps
// only keep a failure from running forever.
TEST_F(TransportWireTest, SilentPeerTimesOut)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kUnreliable});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    std::vector<ReceivedEvent> events;
    for (int i = 0; i < 300 && events.empty(); ++i)
    {
        world.Step();
        events = DrainEvents(host);
    }
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(kDisconnectEvent, events[0].type);
    EXPECT_EQ(kTimeout, events[0].error);
    EXPECT_EQ(1u, ConsoleContaining("has been disconnected by timeout"));
}

// The peer never answers, so each attempt ends by its timeout. With a limit of 4 only 3 requests
// reach the wire: the fourth attempt reports the timeout instead of sending. Requests are gathered
// in every step, so one sent in the last step would be counted too.
TEST_F(TransportWireTest, ConnectAttemptsRunOutWithError6)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kUnreliable});
    config.m_MaxConnectionAttempt = 4;
    config.m_ConnectTimeout = 100;
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    RawPeer raw;
    uint8_t error = kOk;
    const uint16_t id = host.Connect("127.0.0.1", raw.GetPort(), 0, error);
    ASSERT_NE(0, id);
    std::vector<ReceivedEvent> events;
    size_t requests = 0;
    for (int i = 0; i < 100 && events.empty(); ++i)
    {
        world.Step();
        requests += raw.ReceiveAll().size();
        events = DrainEvents(host);
    }
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(kDisconnectEvent, events[0].type);
    EXPECT_EQ(kTimeout, events[0].error);
    EXPECT_EQ(3u, requests);
    EXPECT_EQ(1u, ConsoleContaining("Log: cannot connect after 4 attempt address {127.0.0.1:"));
}
} // namespace

namespace
{
// Plays the peer's side of the ping exchange with chosen numbers and reads the results from the
// connection. The first answer tests the round trip and the clock offset; the whole series tests
// how overflow and loss reports change the send interval.
TEST_F(TransportWireTest, PingsGiveRoundTripClockOffsetAndFlowControl)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kUnreliable});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    const QNETConnection& connection = host.GetConnection(m_HostId);
    // The handshake's ping echoed 0, which means there is nothing to measure, so no sample was
    // taken from it.
    EXPECT_EQ(0.0, connection.smoothedRtt);

    // The host's next ping carries its clock; answered 7 ms later (hold 3) and read 10 ms after
    // that: a sample of (arrival - echo) - hold.
    std::vector<Bytes> pings;
    while (pings.empty())
    {
        world.Step();
        for (const Bytes& d : raw.ReceiveAll())
            if (d.size() == kPingSize && d[2] == kPingPacket)
                pings.push_back(d);
    }
    // The host's clock is at offset 11, high byte first. It must come back unchanged as the echo.
    const uint32_t hostClock = (uint32_t(pings[0][11]) << 24) | (pings[0][12] << 16) | (pings[0][13] << 8) | pings[0][14];
    const QNETTime arrival = world.Now();
    // The hold of 3 is time the ping spent at the peer, so it does not count as travel.
    const uint32_t sample = arrival - hostClock - 3;
    struct Answer { uint8_t overflow, loss; uint32_t interval; };
    // Interval 10: over a threshold x1.125 (11), again (12, rounded from 12.375), then x0.875 down to the floor.
    const Answer answers[] = {{0, 50, 11}, {6, 0, 12}, {0, 0, 11}, {0, 0, 10}, {0, 0, 10}};
    // Continues after the handshake's packet id 100; a repeated id would be dropped and the answer
    // lost.
    uint16_t packetId = 101;
    for (size_t i = 0; i < sizeof(answers) / sizeof(answers[0]); ++i)
    {
        Bytes ping = Ping(packetId++, 70000);
        const uint32_t echo = i == 0 ? hostClock : 0;
        ping[15] = uint8_t(echo >> 24); ping[16] = uint8_t(echo >> 16); ping[17] = uint8_t(echo >> 8); ping[18] = uint8_t(echo);
        ping[22] = i == 0 ? 3 : 0;
        ping[23] = answers[i].overflow;
        ping[24] = answers[i].loss;
        raw.SendTo(host.GetPort(), ping);
        if (i == 0)
        {
            // The sample above was worked out for this very moment, so the answer has to be read
            // before the world's clock moves on.
            ASSERT_EQ(arrival, world.Now());
        }
        world.Step();
        // 10 x 1.125 = 11.25 gives 11. On the way down 11 is 12 x 0.875 = 10.5 rounded, then 9.625
        // gives 10, and 8.75 is held at the floor of 10.
        EXPECT_EQ(answers[i].interval, connection.sendInterval) << i;
        if (i == 0)
        {
            // The average starts at 0 and takes one eighth of each new sample.
            EXPECT_DOUBLE_EQ(0.125 * sample, connection.smoothedRtt);
            EXPECT_EQ(sample, connection.minimumRtt);
            // The offset is the host's clock minus the peer's. Half the round trip is taken off
            // the arrival time to estimate when the peer's 70000 was read.
            EXPECT_EQ(int64_t(arrival) - int64_t(sample / 2) - 70000, connection.clockOffset);
        }
    }
    // The remote timestamp is moved to the host's clock before subtracting. With the offset
    // checked above the result is 1000 + 1000 + sample / 2: the timestamp lies 1000 before the
    // peer's clock reading, and the query comes 1000 after the arrival.
    uint8_t error = kOk;
    EXPECT_EQ(uint32_t(int64_t(arrival + 1000) - int64_t(69000) - connection.clockOffset),
              host.GetRemoteDelayTime(m_HostId, 69000, arrival + 1000, error));
}

// The reason byte in the peer's disconnect packet decides the error the user sees. 0 is an
// ordinary goodbye with no console line, and 77 stands for values the host does not know, which
// are reported as a bad message.
TEST_F(TransportWireTest, DisconnectionReasonsBecomeErrors)
{
    struct Case { uint8_t reason; uint8_t error; const char* console; };
    const Case cases[] = {{0, kOk, nullptr}, {4, kNoResources, "Log: Connected peer has not got free resources"},
                          {9, kVersionMismatch, "Log: Library version mismatch"}, {10, kChannelConfigMismatch, "Log: Channel configuration mismatch"},
                          {77, kBadMessage, "Error: Hack attack in disconnect packet"}};
    for (const Case& c : cases)
    {
        TransportWorld world;
        ConnectionConfig config = ConfigWithChannels({kUnreliable});
        QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
        config.PrepareForHost();
        RawPeer raw;
        Handshake(world, host, raw, config.m_Checksum);
        Bytes disconnect = {0, 0, 3, 0, 0};
        Put16(disconnect, kRawSession);
        Put16(disconnect, kRawId);
        Put16(disconnect, m_HostId);
        disconnect.insert(disconnect.end(), {0x01, 0x00, 0x01, 0x00, c.reason});
        // A forged one (another session) changes nothing.
        Bytes forged = disconnect;
        // Byte 5 is the high byte of the session, so 0x12 becomes 0x52 while the ids still match.
        // The session alone has to stop this packet.
        forged[5] ^= 0x40;
        raw.SendTo(host.GetPort(), forged);
        world.Step();
        EXPECT_TRUE(DrainEvents(host).empty());
        raw.SendTo(host.GetPort(), disconnect);
        world.Step();
        const std::vector<ReceivedEvent> events = DrainEvents(host);
        ASSERT_EQ(1u, events.size()) << int(c.reason);
        EXPECT_EQ(kDisconnectEvent, events[0].type);
        EXPECT_EQ(c.error, events[0].error) << int(c.reason);
        if (c.console != nullptr)
        {
            EXPECT_EQ(1u, ConsoleContaining(c.console)) << int(c.reason);
        }
    }
}

// Handshake is not used because it ends with a ping. Here that ping is missing, as if lost, and a
// user packet with the right id and session completes the connection instead. Its message must not
// be lost, and the connect event has to come before it.
TEST_F(TransportWireTest, AcceptedConnectionIsConnectedByAUserPacketToo)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kUnreliable});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    raw.SendTo(host.GetPort(), ConnectRequest(config.m_Checksum));
    world.Step();
    const Bytes challenge = raw.ReceiveAll().at(0);
    raw.SendTo(host.GetPort(), ConnectRequest(config.m_Checksum, kLibraryVersion, Bytes(challenge.begin() + 11, challenge.end())));
    world.Step();
    const Bytes ping = raw.ReceiveAll().at(0);
    m_HostId = Get16(ping, 7);
    raw.SendTo(host.GetPort(), UserPacket(500, Message(0, "first")));
    world.Step();
    const std::vector<ReceivedEvent> events = DrainEvents(host);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(kConnectEvent, events[0].type);
    EXPECT_EQ(kDataEvent, events[1].type);
    EXPECT_EQ("first", events[1].data);
}

// Feeds one packet at a time and compares what is delivered after each, so holding back, releasing
// and dropping are told apart. The channels are independent: their numbering does not affect one
// another.
TEST_F(TransportWireTest, OutOfOrderArrivalsAreRestored)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kReliableSequenced, kUnreliableFragmented, kUnreliableSequenced});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    // The 6-byte header holds the reliable id for acknowledgement and a separate one-byte sequence
    // for order.
    auto reliableSequenced = [](uint16_t id, uint8_t sequence, const std::string& payload) {
        Bytes out = {0};
        Put16(out, uint32_t(payload.size() + 6));
        Put16(out, id);
        out.push_back(sequence);
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    };
    auto fragment = [](uint8_t id, uint8_t index, uint8_t count, const std::string& payload) {
        Bytes out = {1};
        Put16(out, uint32_t(payload.size() + 6));
        out.insert(out.end(), {id, index, count});
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    };
    auto sequenced = [](uint8_t sequence, const std::string& payload) {
        Bytes out = {2};
        Put16(out, uint32_t(payload.size() + 4));
        out.push_back(sequence);
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    };
    // Packets arrive in this order; what the host delivers after each.
    struct Arrival { Bytes messages; std::vector<std::string> delivered; };
    // Sequence and fragment ids are one byte and are compared as distances modulo 256. From 5 to
    // 200 is 195, more than half the circle, so 200 counts as older; from 255 to 1 is 2, so 1
    // counts as newer. That is why the fragment ids climb by way of 100 and 200 before they reach
    // 255.
    const Arrival arrivals[] = {
        {reliableSequenced(1, 1, "r1"), {"r1"}},
        {reliableSequenced(3, 3, "r3"), {}},
        {reliableSequenced(2, 2, "r2"), {"r2", "r3"}},
        {fragment(5, 1, 2, "-tail"), {}},
        {fragment(5, 0, 2, "head"), {"head-tail"}},
        {fragment(4, 0, 1, "stale"), {}},          // older than the last message: dropped
        {fragment(100, 0, 1, "f100"), {"f100"}},
        {fragment(200, 0, 1, "f200"), {"f200"}},
        {fragment(0xFF, 0, 2, "half"), {}},            // never completed
        {fragment(1, 0, 1, "wrapped"), {"wrapped"}},    // 255 then 1: newer, the half message dropped
        {fragment(0xFF, 1, 2, "late"), {}},
        {sequenced(5, "s5"), {"s5"}},
        {sequenced(4, "s4"), {}},                  // older: dropped
        {sequenced(200, "s200"), {}},              // 195 ahead reads as older
        {sequenced(6, "s6"), {"s6"}},
    };
    uint16_t packetId = 101;
    for (const Arrival& a : arrivals)
    {
        // Ack kind 1 is needed because this configuration has a reliable channel, so the host
        // expects 6 bytes of acknowledgements before the messages.
        raw.SendTo(host.GetPort(), UserPacket(packetId++, a.messages, 1));
        world.Step();
        std::vector<std::string> got;
        for (const ReceivedEvent& e : DrainEvents(host))
            got.push_back(e.data);
        // The id was already advanced when the packet was built, so one is taken off to name the
        // right packet.
        EXPECT_EQ(a.delivered, got) << packetId - 1;
    }
}
} // namespace

namespace
{
// Sends 3000 random datagrams and allows only one kind of close, the one for a bad message. The
// fixed seed makes a failure repeatable. At least one close is required, which proves that the
// garbage got as far as the message parsers.
TEST_F(TransportWireTest, GarbageFromThePeerNeverBreaksTheHost)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kReliable, kUnreliableFragmented, kReliableSequenced, kStateUpdate, kUnreliable});
    config.SetIsAcksLong(true);
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    Rand rand(2024);
    size_t closes = 0;
    for (int i = 0; i < 3000; ++i)
    {
        Bytes datagram(rand.Get() % 90);
        for (uint8_t& b : datagram)
            b = uint8_t(rand.Get());
        // Mostly well addressed, so the parsers past the header see the garbage.
        if (datagram.size() >= 6 && rand.Get() % 4 != 0)
        {
            const bool system = rand.Get() % 3 == 0;
            datagram[0] = system ? 0 : uint8_t(m_HostId >> 8);
            datagram[1] = system ? 0 : uint8_t(m_HostId);
            if (!system)
            {
                datagram[4] = uint8_t(kRawSession >> 8);
                datagram[5] = uint8_t(kRawSession);
            }
            else if (datagram.size() > 2)
                datagram[2] = uint8_t(rand.Get() % 10);
        }
        raw.SendTo(host.GetPort(), datagram);
        if (i % 10 == 0)
            world.Step();
        for (const ReceivedEvent& e : DrainEvents(host))
        {
            if (e.type != kDisconnectEvent)
                continue;
            EXPECT_EQ(kBadMessage, e.error);
            ++closes;
            // Handshake expects exactly one datagram in answer to its first request, so whatever
            // is still waiting has to be removed first.
            raw.ReceiveAll();
            Handshake(world, host, raw, config.m_Checksum);
        }
    }
    EXPECT_GT(closes, 0u);
    // Still a working host: a clean message goes through.
    world.Step();
    // Up to nine datagrams were sent after the last step inside the loop, and they may still close
    // the connection. The handshake below then opens a new one.
    for (const ReceivedEvent& e : DrainEvents(host))
    {
        if (e.type == kDisconnectEvent)
        {
            EXPECT_EQ(kBadMessage, e.error);
        }
    }
    if (host.GetConnection(m_HostId).state != kConnectionConnected)
        Handshake(world, host, raw, config.m_Checksum);
    // Random packet ids have moved the window, so a fixed id could count as old or repeated; one
    // past the newest is always new. Ack kind 2 matches the long mask, and channel 4 is the plain
    // unreliable one, whose header Message writes.
    raw.SendTo(host.GetPort(), UserPacket(uint16_t(host.GetConnection(m_HostId).newestPacket + 1), Message(4, "clean"), 2));
    world.Step();
    std::vector<std::string> data;
    for (const ReceivedEvent& e : DrainEvents(host))
        if (e.type == kDataEvent)
            data.push_back(e.data);
    EXPECT_EQ(std::vector<std::string>({"clean"}), data);
}
} // namespace

namespace
{
// Three datagrams wait in the socket for a single step. An empty one must not be taken for the end
// of the input, and one that is too large must not end the pass, so the third still has to arrive
// in that step.
TEST_F(TransportWireTest, EmptyAndOversizedDatagramsDoNotStallTheReceivePass)
{
    GlobalConfig global;
    global.m_MaxPacketSize = 1600;
    TransportWorld world(9, global);
    ConnectionConfig config = ConfigWithChannels({kUnreliable});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    s_Console.clear();
    raw.SendTo(host.GetPort(), Bytes());
    // 6 + 3 + 1700 = 1709 bytes, above the configured packet limit of 1600.
    Bytes oversized = UserPacket(101, Message(0, std::string(1700, 'o')));
    raw.SendTo(host.GetPort(), oversized);
    raw.SendTo(host.GetPort(), UserPacket(102, Message(0, "after")));
    world.Step();
    const std::vector<ReceivedEvent> events = DrainEvents(host);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("after", events[0].data);
    EXPECT_EQ(1u, ConsoleContaining("Warning: Received packet has size less than Packet header"));
    EXPECT_EQ(1u, ConsoleContaining("Warning: received packet is larger than the receive buffer, dropped"));
}
} // namespace

namespace
{
TEST_F(TransportWireTest, RetransmissionTimeoutByChannelKind)
{
    // Send interval 10, AckDelay 33, no round trip yet: min(1200, 2 x 10 + 1.5 x 33) = 70 ms
    // (rounded from 69.5); all-cost: AllCostTimeout, 20 ms. The wheel (tick 10) runs the entry
    // once that much has passed since the send step, and the copy leaves with the next send step
    // on the 10 ms grid: 80 and 30 ms after the first send.
    struct Case { uint8_t qos; uint32_t after; };
    for (const Case& c : {Case{kReliable, 80}, Case{kAllCostDelivery, 30}})
    {
        TransportWorld world;
        ConnectionConfig config = ConfigWithChannels({c.qos});
        QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
        config.PrepareForHost();
        RawPeer raw;
        Handshake(world, host, raw, config.m_Checksum);
        uint8_t error = kOk;
        // Wait for a send step to pass, then send: the next one is 10 ms on.
        const QNETTime firstStep = host.GetConnection(m_HostId).nextSendTime;
        while (TimeDifference(firstStep, world.Now()) > 0)
            world.Step(1);
        ASSERT_TRUE(host.Send(m_HostId, 0, "rto", 3, error));
        std::vector<QNETTime> seen;
        for (int i = 0; i < 120; ++i)
        {
            // Taken before the step, because the host sends at this time and the clock moves on
            // afterwards.
            const QNETTime now = world.Now();
            world.Step(1);
            for (const Bytes& p : UserPackets(raw.ReceiveAll()))
                if (p.size() > 12)
                    seen.push_back(now);
        }
        ASSERT_GE(seen.size(), 2u) << int(c.qos);
        EXPECT_EQ(c.after, seen[1] - seen[0]) << int(c.qos);
    }
}
} // namespace

namespace
{
// The second Disconnect fails at once, before any step, so the connection stops being usable with
// the call itself. The packet leaves in the next update, and the local user gets a disconnect
// event with kOk.
TEST_F(TransportWireTest, UserDisconnectSendsTheDisconnection)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kUnreliable});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    uint8_t error = kOk;
    EXPECT_TRUE(host.Disconnect(m_HostId, error));
    EXPECT_FALSE(host.Disconnect(m_HostId, error));
    EXPECT_EQ(kWrongConnection, error);
    world.Step();
    std::vector<Bytes> got;
    // Picked out by size, since a ping may leave in the same step.
    for (const Bytes& d : raw.ReceiveAll())
        if (d.size() == kDisconnectSize)
            got.push_back(d);
    ASSERT_EQ(1u, got.size());
    Bytes expected = {0, 0, 3, 0, 0};
    // The host's session and id are the sender's fields here, the reverse of the disconnect the
    // peer builds in the reasons test. The last byte is reason 0.
    Put16(expected, m_HostSession);
    Put16(expected, m_HostId);
    Put16(expected, kRawId);
    expected.insert(expected.end(), {0x01, 0x00, 0x01, 0x00, 0x00});
    EXPECT_EQ(expected, got[0]);
    const std::vector<ReceivedEvent> events = DrainEvents(host);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(kDisconnectEvent, events[0].type);
    EXPECT_EQ(kOk, events[0].error);
}
} // namespace

namespace
{
// Every fragment is valid, but together they exceed 65535, the most a 16-bit length can hold. The
// message has to be dropped with one error and its reassembly state cleared, so that the next
// message on the channel still arrives.
TEST_F(TransportWireTest, ReassembledMessageLongerThanAMessageIsDroppedNotStuck)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kUnreliableFragmented});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 2));
    config.PrepareForHost();
    RawPeer raw;
    Handshake(world, host, raw, config.m_Checksum);
    auto fragment = [](uint8_t id, uint8_t index, uint8_t count, size_t bytes) {
        Bytes out = {0};
        Put16(out, uint32_t(bytes + 6));
        out.insert(out.end(), {id, index, count});
        out.insert(out.end(), bytes, 'g');
        return out;
    };
    // 110 fragments of 600 bytes: 66,000 bytes, two fragments a packet.
    uint16_t packetId = 101;
    // 55 packets of two fragments each: 6 + 2 x 606 = 1218 bytes, within a 1500-byte packet.
    for (uint8_t index = 0; index < 110; index += 2)
    {
        Bytes messages = fragment(7, index, 110, 600);
        const Bytes second = fragment(7, uint8_t(index + 1), 110, 600);
        messages.insert(messages.end(), second.begin(), second.end());
        raw.SendTo(host.GetPort(), UserPacket(packetId++, messages));
        world.Step();
    }
    EXPECT_TRUE(DrainEvents(host).empty());
    EXPECT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("Fragmented message of {66000} bytes on connection"));
    // Fragment id 8 follows 7, so it is newer, and with a count of 1 it is complete at once.
    raw.SendTo(host.GetPort(), UserPacket(packetId++, fragment(8, 0, 1, 5)));
    world.Step();
    const std::vector<ReceivedEvent> events = DrainEvents(host);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("ggggg", events[0].data);
    EXPECT_EQ(kOk, events[0].error);
}
} // namespace

namespace
{
// The host is the connecting side here and the raw peer plays the acceptor. A repeated challenge
// must not draw another request, or duplicated datagrams would multiply traffic, while a different
// cookie has to be answered because the old one may no longer be accepted.
TEST_F(TransportWireTest, ConnectorAnswersEachNewChallengeOnce)
{
    TransportWorld world;
    ConnectionConfig config = ConfigWithChannels({kUnreliable});
    QNETVirtualUserHost& host = world.AddHost(HostTopology(config, 1));
    RawPeer acceptor;
    uint8_t error = kOk;
    const uint16_t id = host.Connect("127.0.0.1", acceptor.GetPort(), 0, error);
    world.Step();
    std::vector<Bytes> got = acceptor.ReceiveAll();
    ASSERT_EQ(1u, got.size());
    ASSERT_EQ(kConnectRequestSize, got[0].size());
    // The connector's id sits at offset 9 and the cookie at 11. Session and sender id are zero, as
    // the acceptor holds no connection yet.
    auto challenge = [&](uint32_t cookie) {
        Bytes out = {0, 0, 8, 0, 0, 0, 0, 0, 0};
        Put16(out, id);
        Put32(out, cookie);
        return out;
    };
    // Each step: the challenge sent, then the size of what the connector sends back at once.
    struct Step { uint32_t cookie; size_t answer; };
    for (const Step& step : {Step{0x11111111, kConnectRequestSize + kCookieSize}, Step{0x11111111, 0}, Step{0x22222222, kConnectRequestSize + kCookieSize}})
    {
        acceptor.SendTo(host.GetPort(), challenge(step.cookie));
        world.Step();
        got = acceptor.ReceiveAll();
        if (step.answer == 0)
        {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(1u, got.size());
        ASSERT_EQ(step.answer, got[0].size());
        // The cookie follows the 19 bytes of the plain request, high byte first as it was sent.
        EXPECT_EQ(step.cookie, (uint32_t(got[0][19]) << 24) | (got[0][20] << 16) | (got[0][21] << 8) | got[0][22]);
    }
}
} // namespace
