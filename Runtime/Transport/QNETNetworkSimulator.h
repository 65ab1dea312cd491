#pragma once

// Delays and drops the datagrams of simulated connections in both directions, without
// reordering them: exponential delays above a minimum, capped at the host's maximum, kept in
// delay wheels whose tick is the host's minimum time-out.

#include "Runtime/Transport/QNETConfig.h"
#include "Runtime/Transport/QNETTypes.h"

#include <sys/socket.h>

#include <functional>
#include <memory>
#include <vector>

class Rand;

enum QNETSimulatedKind { kSimulatedOutgoing = 0, kSimulatedUserPacket = 1, kSimulatedPing = 2 };

class QNETNetworkSimulator
{
public:
    // Called for each released datagram with its stored address.
    typedef std::function<void(QNETSimulatedKind, const uint8_t*, size_t, const sockaddr*, unsigned)> ReleaseFunction;

    QNETNetworkSimulator(uint32_t minTimeout, uint32_t maxTimeout, uint16_t largestPacketSize, QNETTime start, Rand& rand);
    ~QNETNetworkSimulator();

    // True when the datagram was taken (dropped or delayed); false: it goes on at once.
    bool     Delay(QNETSimulatedKind kind, ConnectionSimulatorConfig& config, const uint8_t* data, size_t length,
                   const sockaddr* address, unsigned addressLength, QNETTime now);
    void     ReleaseOutgoing(QNETTime now, const ReleaseFunction& release);   // the outgoing wheel's due slots
    void     ReleaseIncoming(QNETTime now, const ReleaseFunction& release);   // both incoming wheels' due slots

    // minimum - ln(1 - u) * (average - minimum), rounded, capped at the maximum time-out.
    uint32_t DrawDelay(uint32_t minimum, uint32_t average);
    uint32_t GetMinTimeout() const  { return m_MinTimeout; }
    uint32_t GetMaxTimeout() const  { return m_MaxTimeout; }
    size_t   GetDelayedCount() const;

private:
    struct Packet
    {
        std::vector<uint8_t> data;
        sockaddr_storage     address;
        unsigned             addressLength;
    };
    struct Wheel
    {
        std::vector<std::vector<Packet*>> slots;
        uint32_t current = 0;
        QNETTime nextTick = 0;
    };
    void     Release(Wheel& wheel, QNETSimulatedKind kind, QNETTime now, const ReleaseFunction& release);

    uint32_t m_MinTimeout, m_MaxTimeout;
    uint16_t m_LargestPacketSize;
    Rand&    m_Rand;
    Wheel    m_Wheels[3];
    std::vector<std::unique_ptr<Packet>> m_Pool;    // "SimPacketPool"
    std::vector<Packet*> m_Free;
};
