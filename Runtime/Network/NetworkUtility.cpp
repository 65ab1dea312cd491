#include "Runtime/Network/NetworkUtility.h"

#include "Runtime/Logging/LogAssert.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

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

TolvaStr AddressToString(const sockaddr* address, unsigned length)
{
    char host[1025] = {};
    char service[21] = {};
    const int result = address == nullptr ? EAI_FAIL
                                          : ::getnameinfo(address, socklen_t(length), host, sizeof(host), service, sizeof(service),
                                                          NI_NUMERICHOST | NI_NUMERICSERV);
    if (result != 0)
    {
        printf_console("getnameinfo: %s\n", ::gai_strerror(result));
        return TolvaStr("xxxx:xx");
    }
    TolvaStr text(host);
    text += ":";
    text += service;
    return text;
}
