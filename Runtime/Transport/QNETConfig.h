#pragma once

// The records that parameterise the transport: the global configuration, the connection
// configuration with its channels, the host topology and the per-connection simulator
// configuration, plus the quality-of-service table behind every channel.

#include <cstdint>
#include <vector>

enum QosType : uint8_t
{
    kUnreliable = 0,
    kUnreliableFragmented = 1,
    kUnreliableSequenced = 2,
    kReliable = 3,
    kReliableFragmented = 4,
    kReliableSequenced = 5,
    kStateUpdate = 6,
    kReliableStateUpdate = 7,
    kAllCostDelivery = 8,
    kQosTypeCount = 9,
};

enum QosFlag : uint8_t
{
    kQosReliable = 0x01,
    kQosFragmented = 0x02,
    kQosStateUpdate = 0x04,
    kQosSequenced = 0x08,
    kQosAllCost = 0x10,
};

struct QosRow
{
    uint8_t flags;
    uint8_t headerSize;     // message header bytes on the wire
};

// The row of a type; a type above 8 logs and is read as kUnreliable.
const QosRow& GetQosRow(uint8_t type);

const uint16_t kMinPacketSize = 28;            // smallest MTU, also the send-size margin
const uint8_t  kMaxChannelCount = 254;         // ids 0 to 253
const uint16_t kMaxSpecialConfigCount = 65535;

struct ConnectionConfig
{
    uint16_t m_PacketSize = 1500;
    uint16_t m_FragmentSize = 500;
    uint32_t m_ResendTimeout = 1200;
    uint32_t m_DisconnectTimeout = 2000;
    uint32_t m_ConnectTimeout = 2000;
    uint32_t m_MinUpdateTimeout = 10;
    uint32_t m_PingTimeout = 500;
    uint32_t m_ReducedPingTimeout = 100;
    uint32_t m_RelayRetryInterval = 5000;
    uint32_t m_RelayKeepAliveInterval = 5000;
    uint32_t m_AllCostTimeout = 20;
    uint32_t m_AckKind = 0;                     // 0 no acks, 1 a 32-bit mask, 2 a 64-bit mask
    uint8_t  m_IsAcksLong = 0;
    uint8_t  m_UsePlatformSpecificProtocols = 0;
    uint8_t  m_NetworkDropThreshold = 5;
    uint8_t  m_OverflowDropThreshold = 5;
    uint8_t  m_MaxConnectionAttempt = 10;
    uint32_t m_AckDelay = 33;
    uint16_t m_MaxCombinedReliableMessageSize = 100;
    uint16_t m_MaxCombinedReliableMessageCount = 10;
    uint16_t m_MaxSentMessageQueueSize = 1024;
    std::vector<uint8_t> m_Channels;            // QoS type per channel id
    uint32_t m_Checksum = 0;                    // derived by PrepareForHost
    uint32_t m_LongestTimer = 0;                // derived by PrepareForHost

    uint8_t  AddChannel(uint8_t qos);           // the new id; 0, logged, at the channel limit
    uint8_t  GetChannel(uint8_t id) const;      // the QoS byte; 0, logged, out of range
    uint8_t  GetChannelCount() const            { return uint8_t(m_Channels.size()); }
    void     SetIsAcksLong(bool isLong);        // may raise the ack kind to 2, never lowers it
    bool     SetPacketSize(uint16_t size);      // false, logged, below kMinPacketSize

    // The copy a host keeps: MinUpdateTimeout 0 becomes 10 (logged), checksum and longest timer set.
    void     PrepareForHost();
    uint32_t ComputeChecksum() const;           // the stored form: the CRC-32 byte-swapped
    uint32_t ComputeLongestTimer() const;
    uint16_t GetPacketHeaderSize() const        { return m_AckKind == 0 ? 6 : (m_AckKind == 1 ? 12 : 16); }
    uint16_t GetReliableWindow() const          { return m_AckKind == 1 ? 32 : 64; }
};

struct HostTopology
{
    HostTopology(const ConnectionConfig& defaultConfig, uint16_t maxDefaultConnections);

    uint16_t AddSpecialConnectionConfig(const ConnectionConfig& config); // the count; logged at the limit

    ConnectionConfig              m_DefaultConfig;
    uint16_t                      m_MaxDefaultConnections;
    uint16_t                      m_ReceivedPoolSize = 1024;
    uint16_t                      m_SentMessagePoolSize = 1024;
    float                         m_MessagePoolSizeGrowthFactor = 0.75f;
    std::vector<ConnectionConfig> m_SpecialConfigs;
};

// What a host derives when it copies a topology.
struct TopologyTotals
{
    uint16_t connectionSlots;   // max default + specials + 1 (slot 0 is never a connection)
    uint16_t largestPacketSize;
    uint32_t channelRecords;
    uint32_t longestTimer;      // the span of the host's timer wheel
    uint32_t smallestUpdateTimeout; // its tick
};
// Prepares every configuration of the topology for a host and returns the totals.
TopologyTotals PrepareTopologyForHost(HostTopology& topology);

struct GlobalConfig
{
    uint32_t m_ThreadAwakeTimeout = 10;
    uint8_t  m_ReactorModel = 0;                // 0 select, 1 fixed rate, 2 driven by hand
    uint16_t m_ReactorMaximumReceivedMessages = 1024;
    uint16_t m_ReactorMaximumSentMessages = 1024;
    uint16_t m_MaxPacketSize = 2000;            // size of every bus buffer
};

struct ConnectionSimulatorConfig
{
    ConnectionSimulatorConfig(uint32_t outMin, uint32_t outAvg, uint32_t inMin, uint32_t inAvg, float loss)
        : m_OutMinDelay(outMin), m_OutAvgDelay(outAvg), m_InMinDelay(inMin), m_InAvgDelay(inAvg), m_PacketLoss(loss) {}

    uint32_t m_OutMinDelay, m_OutAvgDelay, m_InMinDelay, m_InAvgDelay;
    float    m_PacketLoss;                      // percent
    uint32_t m_OutNextRelease = 0;              // 0: nothing delayed
    uint32_t m_InNextRelease = 0;
};
