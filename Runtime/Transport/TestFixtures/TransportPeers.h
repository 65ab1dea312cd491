/*
 * Provides two kinds of test peer: a bare UDP socket for hand-made datagrams, and a set of real
 * hosts that share buses, a random generator and a clock. Nothing in the set runs by itself; a
 * test calls Step or Run to move datagrams and time, then DrainEvents to collect what a host
 * reports.
 */
#pragma once

// Loopback peers for the transport's tests: hosts pumped by hand with a test clock, and a raw
// UDP socket that speaks the wire format byte by byte.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Network/DatagramSocket.h"
#include "Runtime/Transport/QNETHost.h"
#include "Runtime/Transport/QNETVirtualUserHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

inline ConnectionConfig ConfigWithChannels(std::initializer_list<uint8_t> channels)
{
    ConnectionConfig config;
    for (uint8_t qos : channels)
        config.AddChannel(qos);
    return config;
}

inline sockaddr_in LoopbackAddress(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A bare UDP socket on 127.0.0.1.
class RawPeer
{
public:
    RawPeer()
    {
        int family = 0;
        // Port 0 lets the system choose, and getsockname below reads the chosen port back.
        m_Socket = std::make_unique<DatagramSocket>(CreateBoundDatagramSocket("127.0.0.1", 0, family));
        sockaddr_in local{};
        socklen_t length = sizeof(local);
        ::getsockname(m_Socket->GetHandle(), reinterpret_cast<sockaddr*>(&local), &length);
        m_Port = ntohs(local.sin_port);
    }
    uint16_t GetPort() const { return m_Port; }

    void SendTo(uint16_t port, const Bytes& bytes) const
    {
        const sockaddr_in to = LoopbackAddress(port);
        m_Socket->SendTo(bytes.data(), bytes.size(), reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    // Every datagram waiting now.
    std::vector<Bytes> ReceiveAll() const
    {
        std::vector<Bytes> all;
        for (;;)
        {
            // Larger than any UDP datagram, so none is cut short.
            Bytes buffer(70000);
            sockaddr_in from{};
            unsigned length = sizeof(from);
            const size_t received = m_Socket->RecvFrom(buffer.data(), buffer.size(), reinterpret_cast<sockaddr*>(&from), length);
            if (received == 0)
                return all;
            buffer.resize(received);
            all.push_back(buffer);
        }
    }

private:
    std::unique_ptr<DatagramSocket> m_Socket;
    uint16_t m_Port;
};

// Hosts of one transport: shared buses and random generator, a clock the test moves.
class TransportWorld
{
public:
    // The fixed default seed and start time make the random choices and time stamps repeat from
    // run to run.
    explicit TransportWorld(uint32_t seed = 1234, const GlobalConfig& global = GlobalConfig())
        : m_Global(global), m_Buses(global), m_Rand(seed), m_Now(1000) {}

    QNETVirtualUserHost& AddHost(const HostTopology& topology, uint32_t simulatorMin = 0, uint32_t simulatorMax = 0)
    {
        // The host's id is its index: the size is read before the new element is added, so the
        // first host gets 0. Each host has its own allocation, so returned references stay valid
        // as the vector grows.
        m_Hosts.push_back(std::make_unique<QNETVirtualUserHost>(topology, uint16_t(m_Hosts.size()), "127.0.0.1", 0,
                                                                simulatorMin, simulatorMax, m_Buses, m_Rand, m_Now));
        return *m_Hosts.back();
    }
    // One reactor cycle of every host, then the clock moves on.
    void Step(uint32_t milliseconds = 10)
    {
        uint32_t budget = m_Global.m_ReactorMaximumReceivedMessages;
        // Every host receives before any host updates. What an Update sends is thus read in a
        // later step at the earliest, whatever the order of the hosts.
        for (auto& host : m_Hosts)
        {
            if (host->IsValid())
                host->GetHost().Receive(budget, m_Now);
        }
        for (auto& host : m_Hosts)
        {
            if (host->IsValid())
                host->GetHost().Update(m_Now);
        }
        m_Now += milliseconds;
    }
    void Run(uint32_t milliseconds, uint32_t step = 10)
    {
        // Time is rounded up to whole steps: Run(25, 10) makes three and moves the clock 30 ms.
        // The step must not be 0, or the loop never ends.
        for (uint32_t t = 0; t < milliseconds; t += step)
            Step(step);
    }
    QNETTime Now() const        { return m_Now; }
    QNETBuses& Buses()          { return m_Buses; }

private:
    GlobalConfig m_Global;
    QNETBuses    m_Buses;
    Rand         m_Rand;
    QNETTime     m_Now;
    // Declared last, so the hosts are destroyed before the buses and the generator they were
    // given.
    std::vector<std::unique_ptr<QNETVirtualUserHost>> m_Hosts;
};

// Holds its own copy of the payload, because DrainEvents reuses one buffer for all events.
struct ReceivedEvent
{
    NetworkEventType type;
    uint16_t connectionId;
    uint8_t channelId;
    uint8_t error;
    std::string data;
};

// Every event a host has now.
inline std::vector<ReceivedEvent> DrainEvents(QNETVirtualUserHost& host)
{
    std::vector<ReceivedEvent> events;
    std::vector<char> buffer(65536);
    for (;;)
    {
        // The size passed is 65535, the largest a uint16_t holds; the full 65536 would become 0.
        const QNETReceiveResult result = host.Receive(buffer.data(), uint16_t(buffer.size() - 1));
        if (result.type == kNothing)
            return events;
        events.push_back({result.type, result.connectionId, result.channelId, result.error,
                          result.type == kDataEvent ? std::string(buffer.data(), result.receivedSize) : std::string()});
    }
}
