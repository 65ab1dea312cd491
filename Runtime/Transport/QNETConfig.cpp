#include "Runtime/Transport/QNETConfig.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
const QosRow kQosRows[kQosTypeCount] = {
    {0, 3},
    {kQosFragmented, 6},
    {kQosSequenced, 4},
    {kQosReliable, 5},
    {kQosReliable | kQosFragmented, 8},
    {kQosReliable | kQosSequenced, 6},
    {kQosStateUpdate, 4},
    {kQosReliable | kQosStateUpdate, 6},
    {kQosReliable | kQosAllCost, 5},
};

void AppendBE16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void AppendBE32(std::vector<uint8_t>& out, uint32_t value)
{
    AppendBE16(out, value >> 16);
    AppendBE16(out, value);
}
} // namespace

const QosRow& GetQosRow(uint8_t type)
{
    if (type >= kQosTypeCount)
    {
        ErrorString(Format("Error: wrong qos type: {%d} Unreliable will use instead", int(type)).c_str());
        return kQosRows[kUnreliable];
    }
    return kQosRows[type];
}

uint8_t ConnectionConfig::AddChannel(uint8_t qos)
{
    if (m_Channels.size() >= kMaxChannelCount)
    {
        ErrorString("exceeded channel limit, maximum allowed channels is 255");
        return 0;
    }
    const uint8_t id = uint8_t(m_Channels.size());
    m_Channels.push_back(qos);
    if (qos < kQosTypeCount && (kQosRows[qos].flags & kQosReliable) != 0)
        m_AckKind = m_IsAcksLong ? 2 : 1;
    return id;
}

uint8_t ConnectionConfig::GetChannel(uint8_t id) const
{
    if (id >= m_Channels.size())
    {
        ErrorString(Format("Channel num out of range max channel {%d} requested channel {%d}", int(m_Channels.size()) - 1, int(id)).c_str());
        return 0;
    }
    return m_Channels[id];
}

void ConnectionConfig::SetIsAcksLong(bool isLong)
{
    m_IsAcksLong = isLong ? 1 : 0;
    if (!isLong)
        return;
    for (uint8_t qos : m_Channels)
    {
        if (qos < kQosTypeCount && (kQosRows[qos].flags & kQosReliable) != 0)
            m_AckKind = 2;
    }
}

bool ConnectionConfig::SetPacketSize(uint16_t size)
{
    if (size < kMinPacketSize)
    {
        ErrorString(Format("Packet size {%d} is too small, min MTU {%d}", int(size), int(kMinPacketSize)).c_str());
        return false;
    }
    m_PacketSize = size;
    return true;
}

uint32_t ConnectionConfig::ComputeChecksum() const
{
    std::vector<uint8_t> bytes(m_Channels.begin(), m_Channels.end());
    AppendBE16(bytes, m_PacketSize);
    AppendBE16(bytes, m_FragmentSize);
    for (uint32_t value : {m_ResendTimeout, m_DisconnectTimeout, m_ConnectTimeout, m_MinUpdateTimeout, m_PingTimeout,
                           m_ReducedPingTimeout, m_RelayRetryInterval, m_RelayKeepAliveInterval, m_AllCostTimeout})
        AppendBE32(bytes, value);
    bytes.push_back(uint8_t(m_AckKind));
    bytes.push_back(m_IsAcksLong);
    bytes.push_back(m_UsePlatformSpecificProtocols);
    const uint32_t reg = CRC32Update(CRC32Finish(0), bytes.data(), bytes.size());
    return ~__builtin_bswap32(reg);
}

uint32_t ConnectionConfig::ComputeLongestTimer() const
{
    const uint32_t longest = std::max({m_ResendTimeout, m_DisconnectTimeout, m_ConnectTimeout, m_PingTimeout, m_ReducedPingTimeout,
                                       m_RelayRetryInterval, m_RelayKeepAliveInterval, m_AllCostTimeout});
    return m_MinUpdateTimeout + longest;
}

void ConnectionConfig::PrepareForHost()
{
    if (m_MinUpdateTimeout == 0)
    {
        ErrorString("MinUpdateTimeout should be >0. Default value 10ms will be used instead.");
        m_MinUpdateTimeout = 10;
    }
    m_Checksum = ComputeChecksum();
    m_LongestTimer = ComputeLongestTimer();
}

HostTopology::HostTopology(const ConnectionConfig& defaultConfig, uint16_t maxDefaultConnections)
    : m_DefaultConfig(defaultConfig)
    , m_MaxDefaultConnections(maxDefaultConnections)
{
}

uint16_t HostTopology::AddSpecialConnectionConfig(const ConnectionConfig& config)
{
    if (m_SpecialConfigs.size() >= kMaxSpecialConfigCount)
    {
        ErrorString("exceeded special config limit, maximum allowed channels is 65535");
        return uint16_t(m_SpecialConfigs.size());
    }
    m_SpecialConfigs.push_back(config);
    return uint16_t(m_SpecialConfigs.size());
}

TopologyTotals PrepareTopologyForHost(HostTopology& topology)
{
    ConnectionConfig& base = topology.m_DefaultConfig;
    base.PrepareForHost();
    TopologyTotals totals;
    totals.connectionSlots = uint16_t(topology.m_MaxDefaultConnections + topology.m_SpecialConfigs.size() + 1);
    totals.largestPacketSize = base.m_PacketSize;
    totals.channelRecords = uint32_t(topology.m_MaxDefaultConnections + 1) * base.GetChannelCount();
    totals.longestTimer = base.m_LongestTimer;
    totals.smallestUpdateTimeout = base.m_MinUpdateTimeout;
    for (ConnectionConfig& special : topology.m_SpecialConfigs)
    {
        special.PrepareForHost();
        totals.largestPacketSize = std::max(totals.largestPacketSize, special.m_PacketSize);
        totals.channelRecords += special.GetChannelCount();
        totals.longestTimer = std::max(totals.longestTimer, special.m_LongestTimer);
        totals.smallestUpdateTimeout = std::min(totals.smallestUpdateTimeout, special.m_MinUpdateTimeout);
    }
    return totals;
}
