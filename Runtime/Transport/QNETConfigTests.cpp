/*
 * Checks the connection settings from the outside: the QoS table, the rules for adding channels,
 * the packet size limit, the checksum and the totals derived from a topology. Refused input is
 * judged twice, by what a call returns or leaves behind and by the error it logs, which the
 * fixture counts. The checksum is compared with fixed numbers and also with a second computation
 * through zlib, so a mistake shared by the code and the helper would still show.
 */
#include "Runtime/Transport/QNETConfig.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>

namespace
{
class TransportConfigTest : public LogCapture
{
protected:
    // Counts messages, not occurrences: an error that holds the text twice adds one. The match is
    // a plain substring, so a short piece of text can match the errors of several calls.
    static size_t ErrorsContaining(const char* text)
    {
        const std::vector<std::string> errors = Errors();
        return size_t(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; }));
    }
};

// The covered bytes, laid out here from the field order, for zlib to check against.
uint32_t ZlibChecksumOf(const ConnectionConfig& c)
{
    // One byte per channel comes first, with no count in front, so both the number of channels and
    // their order affect the result.
    std::vector<uint8_t> bytes(c.m_Channels.begin(), c.m_Channels.end());
    // High byte first whatever the machine's own order: 0x05DC goes in as 05, then DC.
    auto be16 = [&](uint32_t v) { bytes.push_back(uint8_t(v >> 8)); bytes.push_back(uint8_t(v)); };
    auto be32 = [&](uint32_t v) { be16(v >> 16); be16(v & 0xFFFF); };
    be16(c.m_PacketSize);
    be16(c.m_FragmentSize);
    for (uint32_t v : {c.m_ResendTimeout, c.m_DisconnectTimeout, c.m_ConnectTimeout, c.m_MinUpdateTimeout, c.m_PingTimeout,
                       c.m_ReducedPingTimeout, c.m_RelayRetryInterval, c.m_RelayKeepAliveInterval, c.m_AllCostTimeout})
        be32(v);
    bytes.push_back(uint8_t(c.m_AckKind));
    bytes.push_back(c.m_IsAcksLong);
    bytes.push_back(c.m_UsePlatformSpecificProtocols);
    return uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
}

TEST_F(TransportConfigTest, QosTableGivesFlagsAndHeaderSizes)
{
    struct Row { uint8_t type; uint8_t flags; uint8_t header; };
    const Row rows[] = {{0, 0x00, 3}, {1, 0x02, 6}, {2, 0x08, 4}, {3, 0x01, 5}, {4, 0x03, 8},
                        {5, 0x09, 6}, {6, 0x04, 4}, {7, 0x05, 6}, {8, 0x11, 5}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.flags, GetQosRow(row.type).flags) << int(row.type);
        EXPECT_EQ(row.header, GetQosRow(row.type).headerSize) << int(row.type);
    }
    // Has to stand before the lookup of type 9, which logs an error of its own.
    EXPECT_TRUE(Errors().empty());
    // The table's types run from 0 to 8, so 9 is the first one past it and gets the values of row
    // 0.
    const QosRow& fallback = GetQosRow(9);
    EXPECT_EQ(0, fallback.flags);
    EXPECT_EQ(3, fallback.headerSize);
    EXPECT_EQ(1u, ErrorsContaining("Error: wrong qos type: {9} Unreliable will use instead"));
}

TEST_F(TransportConfigTest, AckKindFollowsReliableChannelsAndNeverDrops)
{
    ConnectionConfig config;
    EXPECT_EQ(0u, config.m_AckKind);
    EXPECT_EQ(0, config.GetChannelCount());
    EXPECT_EQ(6, config.GetPacketHeaderSize());
    config.AddChannel(kUnreliable);
    EXPECT_EQ(0u, config.m_AckKind);
    EXPECT_EQ(1, config.AddChannel(kReliable));
    EXPECT_EQ(1u, config.m_AckKind);
    // The first reliable channel takes the header from 6 to 12 bytes; long acks add 4 more, and
    // the window grows from 32 to 64.
    EXPECT_EQ(12, config.GetPacketHeaderSize());
    EXPECT_EQ(32, config.GetReliableWindow());
    config.SetIsAcksLong(true);
    EXPECT_EQ(2u, config.m_AckKind);
    EXPECT_EQ(16, config.GetPacketHeaderSize());
    EXPECT_EQ(64, config.GetReliableWindow());
    // Turning long acks off again does not lower the kind; it stays at 2.
    config.SetIsAcksLong(false);
    EXPECT_EQ(2u, config.m_AckKind);
}

TEST_F(TransportConfigTest, PacketSizeHasAMinimumMtu)
{
    struct Case { uint16_t size; bool accepted; };
    for (const Case& c : {Case{28, true}, Case{27, false}, Case{0, false}, Case{65535, true}})
    {
        ConnectionConfig config;
        // A known starting value, so that a refused size can be seen to leave the field alone.
        config.m_PacketSize = 1000;
        EXPECT_EQ(c.accepted, config.SetPacketSize(c.size)) << c.size;
        EXPECT_EQ(c.accepted ? c.size : 1000, config.m_PacketSize);
    }
    // Both refused sizes, 27 and 0, log this text, while the next check matches only the message
    // for 27.
    EXPECT_EQ(2u, ErrorsContaining("is too small, min MTU {28}"));
    EXPECT_EQ(1u, ErrorsContaining("Packet size {27} is too small, min MTU {28}"));
}

TEST_F(TransportConfigTest, ChannelIdsStopAtTheLimit)
{
    ConnectionConfig config;
    for (int i = 0; i < 254; ++i)
        ASSERT_EQ(i, config.AddChannel(kUnreliable));
    // Ids 0 to 253 are taken, so this add is refused. Its result 0 is also the id of the first
    // channel, which is why the count and the log are checked too.
    EXPECT_EQ(0, config.AddChannel(kReliable));
    EXPECT_EQ(254, config.GetChannelCount());
    EXPECT_EQ(1u, ErrorsContaining("exceeded channel limit, maximum allowed channels is 255"));
    EXPECT_EQ(0, config.GetChannel(254));
    EXPECT_EQ(1u, ErrorsContaining("Channel num out of range max channel {253} requested channel {254}"));
}

TEST_F(TransportConfigTest, ChecksumIsTheCrcOfTheCoveredFieldsByteSwapped)
{
    // Values from Python's zlib.crc32 over the covered bytes.
    struct Case { std::vector<uint8_t> channels; bool acksLong; uint32_t crc; };
    const Case cases[] = {{{}, false, 0x944af34au}, {{kReliable}, false, 0x905d1cf6u}, {{kReliable}, true, 0x8b0093eeu}, {{kUnreliable, kStateUpdate}, false, 0x56b35e93u}};
    for (const Case& c : cases)
    {
        ConnectionConfig config;
        for (uint8_t qos : c.channels)
            config.AddChannel(qos);
        // With a reliable channel present, true changes two covered bytes: m_AckKind goes from 1
        // to 2 and m_IsAcksLong from 0 to 1.
        config.SetIsAcksLong(c.acksLong);
        config.PrepareForHost();
        // The field holds the CRC with its four bytes reversed: 0x944af34a is kept as 0x4af34a94.
        EXPECT_EQ(__builtin_bswap32(c.crc), config.m_Checksum);
        EXPECT_EQ(c.crc, ZlibChecksumOf(config));
    }
}

TEST_F(TransportConfigTest, ChecksumCoversTheWireRelevantFieldsOnly)
{
    // Where changes is false, two configs may differ in that field and still have equal checksums.
    struct Change { const char* name; std::function<void(ConnectionConfig&)> apply; bool changes; };
    const Change changes[] = {
        {"AckDelay", [](ConnectionConfig& c) { c.m_AckDelay = 99; }, false},
        {"MaxSentMessageQueueSize", [](ConnectionConfig& c) { c.m_MaxSentMessageQueueSize = 7; }, false},
        {"MaxConnectionAttempt", [](ConnectionConfig& c) { c.m_MaxConnectionAttempt = 3; }, false},
        {"NetworkDropThreshold", [](ConnectionConfig& c) { c.m_NetworkDropThreshold = 50; }, false},
        {"MaxCombinedReliableMessageSize", [](ConnectionConfig& c) { c.m_MaxCombinedReliableMessageSize = 300; }, false},
        {"channel type", [](ConnectionConfig& c) { c.m_Channels[0] = kReliableSequenced; }, true},
        {"AllCostTimeout", [](ConnectionConfig& c) { c.m_AllCostTimeout = 21; }, true},
        {"FragmentSize", [](ConnectionConfig& c) { c.m_FragmentSize = 501; }, true},
        {"relay keep-alive", [](ConnectionConfig& c) { c.m_RelayKeepAliveInterval = 1; }, true},
        {"UsePlatformSpecificProtocols", [](ConnectionConfig& c) { c.m_UsePlatformSpecificProtocols = 1; }, true},
    };
    ConnectionConfig base;
    base.AddChannel(kReliable);
    const uint32_t reference = base.ComputeChecksum();
    for (const Change& change : changes)
    {
        // A new copy for each edit keeps the edits from adding up, so a difference belongs to one
        // field.
        ConnectionConfig changed = base;
        change.apply(changed);
        EXPECT_EQ(change.changes, changed.ComputeChecksum() != reference) << change.name;
    }
}

TEST_F(TransportConfigTest, HostCopyMendsZeroUpdateTimeoutAndDerivesTotals)
{
    ConnectionConfig base = ConnectionConfig();
    base.AddChannel(kReliable);
    base.AddChannel(kUnreliable);
    base.m_MinUpdateTimeout = 0;
    ConnectionConfig special;
    special.AddChannel(kStateUpdate);
    special.m_PacketSize = 1800;
    special.m_MinUpdateTimeout = 5;
    // Large enough to decide the longest timer: 5 + 9000 = 9005 here against 10 + 5000 = 5010 for
    // the default config.
    special.m_ResendTimeout = 9000;
    HostTopology topology(base, 3);
    EXPECT_EQ(1, topology.AddSpecialConnectionConfig(special));
    const TopologyTotals totals = PrepareTopologyForHost(topology);
    EXPECT_EQ(10u, topology.m_DefaultConfig.m_MinUpdateTimeout);
    EXPECT_EQ(1u, ErrorsContaining("MinUpdateTimeout should be >0. Default value 10ms will be used instead."));
    EXPECT_EQ(5u, totals.connectionSlots);                 // 3 + 1 + slot 0
    EXPECT_EQ(1800, totals.largestPacketSize);
    EXPECT_EQ(4u * 2 + 1, totals.channelRecords);          // (3 + 1) x 2 + 1
    EXPECT_EQ(10u + 5000, topology.m_DefaultConfig.m_LongestTimer);
    EXPECT_EQ(5u + 9000, totals.longestTimer);
    // The smaller of 10 and 5. The default config counts with its mended value; its zero would
    // otherwise have been the minimum.
    EXPECT_EQ(5u, totals.smallestUpdateTimeout);
    EXPECT_EQ(1024, topology.m_ReceivedPoolSize);
    EXPECT_EQ(1024, topology.m_SentMessagePoolSize);
    EXPECT_FLOAT_EQ(0.75f, topology.m_MessagePoolSizeGrowthFactor);
}
} // namespace
