#include "Runtime/Network/NetworkUtility.h"

#include "Runtime/Logging/LogAssert.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

TolvaStr GetHostName()
{
    char name[128] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return TolvaStr();
    return TolvaStr(name);
}

std::vector<TolvaStr> GetIPs()
{
    std::vector<TolvaStr> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)) != nullptr)
            addresses.push_back(TolvaStr(text));
    }
    ::freeifaddrs(list);
    return addresses;
}

TolvaStr GetFirstNonLoopbackIP()
{
    for (const TolvaStr& address : GetIPs())
        if (address != "127.0.0.1")
            return address;
    return TolvaStr("0.0.0.0");
}

int GetBroadcastAddresses(uint32_t* addresses, int capacity)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return -1;
    std::set<uint32_t> found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        const unsigned flags = entry->ifa_flags;
        if (entry->ifa_addr == nullptr || entry->ifa_netmask == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (flags & IFF_UP) == 0 || (flags & IFF_BROADCAST) == 0 || (flags & IFF_LOOPBACK) != 0)
            continue;
        const uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        const uint32_t mask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr;
        found.insert(address | ~mask);
    }
    ::freeifaddrs(list);
    int count = 0;
    for (auto it = found.begin(); it != found.end() && count < capacity; ++it)
        addresses[count++] = *it;
    return count;
}

namespace
{
// getnameinfo with numeric host and service; false, with the console line, when it fails.
bool NumericNameInfo(const sockaddr* address, unsigned length, char* host, size_t hostSize, char* service, size_t serviceSize)
{
    const int result = address == nullptr ? EAI_FAIL
                                          : ::getnameinfo(address, socklen_t(length), host, socklen_t(hostSize), service,
                                                          socklen_t(serviceSize), NI_NUMERICHOST | NI_NUMERICSERV);
    if (result != 0)
        printf_console("getnameinfo: %s\n", ::gai_strerror(result));
    return result == 0;
}

int Resolve(const char* host, const char* service, const addrinfo& hints, sockaddr* address, size_t addressSize, bool report)
{
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(host, service, &hints, &found);
    if (result != 0)
    {
        if (report)
            printf_console("getaddrinfo: %s\n", ::gai_strerror(result));
        return -1;
    }
    const int length = found->ai_addrlen <= addressSize ? int(found->ai_addrlen) : -1;
    if (length > 0)
    {
        std::memset(address, 0, addressSize);
        std::memcpy(address, found->ai_addr, size_t(length));
    }
    ::freeaddrinfo(found);
    return length;
}

int ResolveNumeric(const char* host, const char* service, int family, sockaddr* address, size_t addressSize, bool report)
{
    addrinfo hints = {};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    return Resolve(host, service, hints, address, addressSize, report);
}
}

TolvaStr AddressToString(const sockaddr* address, unsigned length)
{
    char host[1025] = {};
    char service[21] = {};
    if (!NumericNameInfo(address, length, host, sizeof(host), service, sizeof(service)))
        return TolvaStr("xxxx:xx");
    TolvaStr text(host);
    text += ":";
    text += service;
    return text;
}

void AddressToHostAndPort(const sockaddr* address, unsigned length, char* host, size_t hostSize, int& port)
{
    char service[21] = {};
    port = NumericNameInfo(address, length, host, hostSize, service, sizeof(service)) ? std::atoi(service) : -1;
}

int ResolveAddress(const char* host, uint16_t port, sockaddr* address, size_t addressSize, int family)
{
    if (host == nullptr || address == nullptr)
        return -1;
    const std::string service = std::to_string(port);
    if (family == AF_INET)
        return ResolveNumeric(host, service.c_str(), AF_INET, address, addressSize, true);
    if (family == AF_INET6)
    {
        const int length = ResolveNumeric(host, service.c_str(), AF_INET6, address, addressSize, false);
        if (length >= 0)
            return length;
        char mapped[65];
        std::snprintf(mapped, sizeof(mapped), "::FFFF:%s", host);
        return ResolveNumeric(mapped, service.c_str(), AF_INET6, address, addressSize, true);
    }
    printf_console("invalid address {%s} or port {%d}\n", host, int(port));
    return -1;
}

int ResolveHostIPv4(const char* host, uint16_t port, sockaddr* address, size_t addressSize)
{
    if (host == nullptr || address == nullptr)
        return -1;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    return Resolve(host, std::to_string(port).c_str(), hints, address, addressSize, true);
}
