/*
 * Holds datagrams back in memory to imitate a slow, lossy link. Delay makes one random draw for
 * loss and, for a survivor, another for the delay, then copies the datagram into a pooled packet
 * and files it in its kind's wheel. The release methods turn the wheels up to the given time, pass
 * each due packet to the callback and put it back on the free list. Order rests on a release time
 * kept in the caller's config, one per direction.
 */
#include "Runtime/Transport/QNETNetworkSimulator.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>

QNETNetworkSimulator::QNETNetworkSimulator(uint32_t minTimeout, uint32_t maxTimeout, uint16_t largestPacketSize, QNETTime start, Rand& rand)
    : m_MinTimeout(minTimeout == 0 ? 1 : minTimeout)
    , m_MaxTimeout(maxTimeout)
    , m_LargestPacketSize(largestPacketSize)
    , m_Rand(rand)
{
    for (Wheel& wheel : m_Wheels)
    {
        // A delay of m_MaxTimeout still needs a slot of its own: 500 ms in ticks of 10 ms gives 51
        // slots, so offsets 0 to 50 are distinct.
        wheel.slots.resize(m_MaxTimeout / m_MinTimeout + 1);
        wheel.nextTick = start;
    }
}

QNETNetworkSimulator::~QNETNetworkSimulator() = default;

uint32_t QNETNetworkSimulator::DrawDelay(uint32_t minimum, uint32_t average)
{
    const double u = double(m_Rand.Get()) / 4294967295.0;
    // log(0) would be minus infinity, so the top draw becomes the cap. Otherwise 20 and 120 with u
    // = 0.5 give 20 + 0.693 * 100, rounded to 89.
    if (u >= 1.0)
        return m_MaxTimeout;
    const double spread = double(average) - double(minimum);
    const double delay = std::round(double(minimum) - std::log(1.0 - u) * spread);
    if (delay >= double(m_MaxTimeout))
        return m_MaxTimeout;
    return delay <= 0 ? 0 : uint32_t(delay);
}

bool QNETNetworkSimulator::Delay(QNETSimulatedKind kind, ConnectionSimulatorConfig& config, const uint8_t* data, size_t length,
                                 const sockaddr* address, unsigned addressLength, QNETTime now)
{
    if (length > m_LargestPacketSize)
    {
        ErrorString(Format("packet length to big; packet length {%d}, max length {%d}", int(length), int(m_LargestPacketSize)).c_str());
        return false;
    }
    const bool outgoing = kind == kSimulatedOutgoing;
    const double draw = double(m_Rand.Get()) * 100.0 / 4294967296.0;
    const double loss = config.m_PacketLoss;
    if (outgoing ? loss > draw : loss >= draw)
        return true;
    uint32_t delay = outgoing ? DrawDelay(config.m_OutMinDelay, config.m_OutAvgDelay) : DrawDelay(config.m_InMinDelay, config.m_InAvgDelay);
    if (delay / m_MinTimeout == 0)
        return false;
    uint32_t& release = outgoing ? config.m_OutNextRelease : config.m_InNextRelease;
    // A shorter draw may not pass the datagram before it: with release 400, now 100 and a draw of
    // 50, the delay is stretched to 300.
    if (release != 0 && TimeDifference(release, now + delay) > 0)
        delay = release - now;
    // 0 means that nothing has been delayed yet, so a sum that wraps to 0 is stored as 1.
    release = now + delay == 0 ? 1 : now + delay;

    Packet* packet;
    if (m_Free.empty())
    {
        m_Pool.push_back(std::make_unique<Packet>());
        m_Pool.back()->data.reserve(m_LargestPacketSize);
        packet = m_Pool.back().get();
    }
    else
    {
        packet = m_Free.back();
        m_Free.pop_back();
    }
    packet->data.assign(data, data + length);
    packet->addressLength = addressLength > sizeof(packet->address) ? unsigned(sizeof(packet->address)) : addressLength;
    std::memcpy(&packet->address, address, packet->addressLength);

    // The slot by release time, not by delay: the wheel may lag the clock by up to a tick, and
    // a slot counted from it would let a later datagram overtake an earlier one.
    Wheel& wheel = m_Wheels[kind];
    const uint32_t count = uint32_t(wheel.slots.size());
    const int32_t ahead = TimeDifference(now + delay, wheel.nextTick);
    // Rounded up to whole ticks: 50 ms ahead is 5 ticks of 10, 51 ms is 6. The clamp below keeps a
    // far release from wrapping round onto an early slot.
    uint32_t ticks = ahead <= 0 ? 0 : (uint32_t(ahead) + m_MinTimeout - 1) / m_MinTimeout;
    if (ticks >= count)
        ticks = count - 1;
    wheel.slots[(wheel.current + ticks) % count].push_back(packet);
    return true;
}

void QNETNetworkSimulator::Release(Wheel& wheel, QNETSimulatedKind kind, QNETTime now, const ReleaseFunction& release)
{
    while (TimeDifference(now, wheel.nextTick) > 0)
    {
        // Taken out before the callbacks run, so a callback that calls Delay adds to the wheel and
        // not to the list being walked.
        std::vector<Packet*> due;
        due.swap(wheel.slots[wheel.current]);
        wheel.current = (wheel.current + 1) % uint32_t(wheel.slots.size());
        wheel.nextTick += m_MinTimeout;
        for (Packet* packet : due)
        {
            release(kind, packet->data.data(), packet->data.size(), reinterpret_cast<const sockaddr*>(&packet->address), packet->addressLength);
            // Reusable only now, because the callback was given pointers into this packet.
            m_Free.push_back(packet);
        }
    }
}

void QNETNetworkSimulator::ReleaseOutgoing(QNETTime now, const ReleaseFunction& release)
{
    Release(m_Wheels[kSimulatedOutgoing], kSimulatedOutgoing, now, release);
}

void QNETNetworkSimulator::ReleaseIncoming(QNETTime now, const ReleaseFunction& release)
{
    Release(m_Wheels[kSimulatedUserPacket], kSimulatedUserPacket, now, release);
    Release(m_Wheels[kSimulatedPing], kSimulatedPing, now, release);
}

size_t QNETNetworkSimulator::GetDelayedCount() const
{
    return m_Pool.size() - m_Free.size();
}
