/*
 * Converts addresses and GUIDs between text, memory and message form. Parsing leaves its target
 * unchanged on failure, except in the SystemAddress constructor, which falls back to an unassigned
 * address.
 */
#include "External/RakNet/RakNetTypes.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace RakNet
{
const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;
const RakNetGUID UNASSIGNED_RAKNET_GUID;

SystemAddress::SystemAddress(const char* host, uint16_t port_) : port(port_)
{
    if (host == nullptr || !SetBinaryAddress(host))
        *this = SystemAddress();
}

const char* SystemAddress::ToString(bool writePort, char* buffer) const
{
    in_addr in;
    in.s_addr = binaryAddress;
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in, dotted, sizeof(dotted));
    if (writePort)
        std::snprintf(buffer, 22, "%s:%u", dotted, unsigned(port));
    else
        std::snprintf(buffer, 22, "%s", dotted);
    return buffer;
}

bool SystemAddress::SetBinaryAddress(const char* dotted)
{
    in_addr in;
    if (dotted == nullptr || ::inet_pton(AF_INET, dotted, &in) != 1)
        return false;
    binaryAddress = in.s_addr;
    return true;
}

uint32_t SystemAddress::GetInvertedAddress() const
{
    return ~ntohl(binaryAddress);
}

void SystemAddress::SetInvertedAddress(uint32_t inverted)
{
    binaryAddress = htonl(~inverted);
}

const char* RakNetGUID::ToString(char* buffer) const
{
    std::snprintf(buffer, 21, "%" PRIu64, g);
    return buffer;
}

bool RakNetGUID::FromString(const char* text)
{
    // strtoull would accept leading spaces and a sign, so the first character must be a digit.
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // errno reports a value beyond 64 bits, and the end check rejects trailing text such as "12a".
    if (errno != 0 || *end != '\0')
        return false;
    g = value;
    return true;
}

SocketDescriptor::SocketDescriptor(uint16_t port_, const char* host) : port(port_)
{
    if (host != nullptr)
        std::snprintf(hostAddress, sizeof(hostAddress), "%s", host);
}
}
