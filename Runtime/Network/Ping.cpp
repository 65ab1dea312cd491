/*
 * Sends one ICMP echo and leaves the outcome in a reference-counted Ping whose getters and setters
 * take its lock, so another thread can poll it. RunPing resets the Ping, passes the parsed address
 * to the current IcmpEcho, stores the result and then drops one reference, which must have been
 * held for it beforehand. SystemIcmpEcho opens a socket for each echo, builds the request and
 * waits for the matching reply until a deadline.
 */
#include "Runtime/Network/Ping.h"

#include "Runtime/Logging/LogAssert.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace
{
const size_t kPayloadSize = 56;
const int kTimeoutMs = 1000;

// The Internet checksum: big-endian 16-bit words are summed, carries are added back in and the
// result is inverted. The bytes 08 00 00 01 sum to 0x0801 and give 0xF7FE.
uint16_t Checksum(const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += uint32_t(data[i]) << 8 | data[i + 1];
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (size % 2 != 0)
        sum += uint32_t(data[size - 1]) << 8;
    // Folding can carry again, hence the loop: 0x1FFFF becomes 0x10000 and then 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

class SystemIcmpEcho : public IcmpEcho
{
public:
    // Takes the address in network order. Returns the round trip in whole milliseconds, -1 when
    // sending fails or no reply comes in time, and -2 when neither kind of socket opens.
    int Echo(uint32_t address, const uint8_t* payload, size_t size, int timeoutMs) override
    {
        bool raw = false;
        // A datagram ICMP socket works without special rights where the system permits it; the raw
        // socket, which normally needs them, is the fallback.
        int handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (handle < 0)
        {
            raw = true;
            handle = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        }
        if (handle < 0)
            return -2;
        const uint16_t identifier = uint16_t(::getpid());
        // The counter is atomic so that echoes running at once get different numbers; cut to 16
        // bits, it wraps from 65535 to 0.
        const uint16_t sequence = uint16_t(m_Sequence.fetch_add(1));
        std::vector<uint8_t> request = {ICMP_ECHO, 0, 0, 0, uint8_t(identifier >> 8), uint8_t(identifier),
                                        uint8_t(sequence >> 8), uint8_t(sequence)};
        request.insert(request.end(), payload, payload + size);
        // The sum covers header and payload with its own two bytes still zero, so it has to come
        // after everything else is filled in.
        const uint16_t sum = Checksum(request.data(), request.size());
        request[2] = uint8_t(sum >> 8);
        request[3] = uint8_t(sum);

        sockaddr_in target = {};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = address;
        const auto start = std::chrono::steady_clock::now();
        int result = -1;
        if (::sendto(handle, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) ==
            ssize_t(request.size()))
            result = AwaitReply(handle, raw, address, identifier, sequence, start, timeoutMs);
        ::close(handle);
        return result;
    }

private:
    static int AwaitReply(int handle, bool raw, uint32_t address, uint16_t identifier, uint16_t sequence,
                          std::chrono::steady_clock::time_point start, int timeoutMs)
    {
        // The deadline is fixed from the start time, so unrelated packets cannot prolong the wait.
        const auto deadline = start + std::chrono::milliseconds(timeoutMs);
        uint8_t reply[1500];
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return -1;
            pollfd wait = {handle, POLLIN, 0};
            // A timeout or an interrupted poll goes back to the deadline check, which decides
            // whether to wait on.
            if (::poll(&wait, 1, int(left)) <= 0)
                continue;
            sockaddr_in from = {};
            socklen_t fromLength = sizeof(from);
            const ssize_t got = ::recvfrom(handle, reply, sizeof(reply), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got <= 0 || from.sin_addr.s_addr != address)
                continue;
            size_t offset = 0;
            if (raw)
            {
                // A raw socket delivers the IP header as well. The low four bits of its first byte
                // give the length in 4-byte words: 0x45 means 5 * 4 = 20 bytes to skip.
                offset = size_t(reply[0] & 0x0F) * 4;
                if (size_t(got) < offset + 8)
                    continue;
            }
            if (size_t(got) < offset + 8 || reply[offset] != ICMP_ECHOREPLY)
                continue;
            const uint16_t gotSequence = uint16_t(reply[offset + 6] << 8 | reply[offset + 7]);
            const uint16_t gotIdentifier = uint16_t(reply[offset + 4] << 8 | reply[offset + 5]);
            // A ping socket's identifier is the kernel's own; a raw socket sees every reply.
            if (gotSequence != sequence || (raw && gotIdentifier != identifier))
                continue;
            return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        }
    }

    std::atomic<uint32_t> m_Sequence{1};
};

SystemIcmpEcho gSystemEcho;
std::atomic<IcmpEcho*> gEcho{&gSystemEcho};
}

Ping::Ping(const std::string& ip) : m_IP(ip)
{
}

void Ping::Retain()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ++m_RefCount;
}

void Ping::Release()
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        last = --m_RefCount == 0;
    }
    // The mutex is a member, so the deletion has to wait until the lock on it is released.
    if (last)
        delete this;
}

int Ping::GetTime() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Time;
}

void Ping::SetTime(int ms)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Time = ms;
}

bool Ping::GetIsDone() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Done;
}

void Ping::SetIsDone(bool done)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Done = done;
}

std::string Ping::GetIP() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_IP;
}

void SetIcmpEcho(IcmpEcho* echo)
{
    // The pointer is borrowed, so the given object must outlive any ping that uses it.
    gEcho.store(echo != nullptr ? echo : &gSystemEcho);
}

void RunPing(Ping& ping)
{
    // Failures below do not touch these two values again, so a failed ping keeps time -1 and stays
    // not done.
    ping.SetTime(-1);
    ping.SetIsDone(false);
    in_addr target;
    const std::string ip = ping.GetIP();
    if (::inet_pton(AF_INET, ip.c_str(), &target) != 1)
        printf_console("Ping: Error performing ICMP transmission. Possibly because of a timeout\n");
    else
    {
        const uint8_t payload[kPayloadSize] = {'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X',
                                               'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X',
                                               'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X',
                                               'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X'};
        const int roundTrip = gEcho.load()->Echo(target.s_addr, payload, sizeof(payload), kTimeoutMs);
        if (roundTrip == -2)
            printf_console("Ping: Error creating icmp handle\n");
        else if (roundTrip < 0)
            printf_console("Ping: Error performing ICMP transmission. Possibly because of a timeout\n");
        else
        {
            ping.SetIsDone(true);
            ping.SetTime(roundTrip);
        }
    }
    // This may delete the Ping, so nothing may use it afterwards, and it must have been created
    // with new.
    ping.Release();
}
