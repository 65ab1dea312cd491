/*
 * Reports this machine's names and addresses and converts addresses to text and back, over the
 * system's interface and resolver calls. ResolveAddress by family and ResolveHostIPv4 share
 * Resolve and differ in the hints they give it. DNSLookup takes another path: it sends an A query
 * through a replaceable function, parses the first answer record and asks again for each alias.
 * State shared between threads is held in an atomic pointer for the query and behind a mutex for
 * the probe address, while the text of a lookup belongs to its thread.
 */
#include "Runtime/Network/NetworkUtility.h"

#include "External/RakNet/RakNetTypes.h"
#include "External/RakNet/SocketLayer.h"
#include "Runtime/Logging/LogAssert.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <mutex>
#include <string>

TolvaStr GetHostName()
{
    char name[128] = {};
    // The last byte is held back from gethostname and stays zero, so a name that fills the other
    // 127 still ends in a null.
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
        // An interface can be listed without an address, so the null test has to come before the
        // family is read.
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
    // The range-for keeps the temporary vector alive for the whole loop, and the match is returned
    // by value.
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
    // The set merges interfaces that share a subnet. It sorts by the raw network-order integer,
    // which need not be the order of the dotted text.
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
    // Addresses beyond capacity are dropped without notice, and a capacity of zero or less writes
    // nothing and returns 0.
    for (auto it = found.begin(); it != found.end() && count < capacity; ++it)
        addresses[count++] = *it;
    return count;
}

namespace
{
// getnameinfo with numeric host and service; false, with the console line, when it fails.
bool NumericNameInfo(const sockaddr* address, unsigned length, char* host, size_t hostSize, char* service, size_t serviceSize)
{
    // A null address takes the same failure path as a getnameinfo error, so it is logged too.
    const int result = address == nullptr ? EAI_FAIL
                                          : ::getnameinfo(address, socklen_t(length), host, socklen_t(hostSize), service,
                                                          socklen_t(serviceSize), NI_NUMERICHOST | NI_NUMERICSERV);
    if (result != 0)
        printf_console("getnameinfo: %s\n", ::gai_strerror(result));
    return result == 0;
}

// Copies out the first result of getaddrinfo and returns its length, or -1. With report false a
// failed lookup stays silent, so a caller can try one form of a host before another.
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
    // A result that does not fit turns into -1 and leaves the caller's buffer untouched; the list
    // is freed on both paths.
    const int length = found->ai_addrlen <= addressSize ? int(found->ai_addrlen) : -1;
    if (length > 0)
    {
        // Clearing the whole buffer leaves no stale bytes behind an address shorter than it, such
        // as a sockaddr_in in a sockaddr_storage.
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
    // These flags rule out any name lookup: a host that is not a numeric address fails at once
    // instead of going to DNS.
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
    // NI_NUMERICSERV makes the service plain digits, so atoi is enough to read the port.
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
        // An IPv4 host is expected to fail this first try, so it runs silently and only the mapped
        // try below reports.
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
    // Without AI_NUMERICHOST a name goes to the system's resolver. When it has several addresses,
    // Resolve takes the first one listed.
    hints.ai_flags = AI_NUMERICSERV;
    return Resolve(host, std::to_string(port).c_str(), hints, address, addressSize, true);
}

namespace
{
int SystemDNSQuery(const char* name, int type, unsigned char* answer, int answerSize)
{
    return ::res_query(name, ns_c_in, type, answer, answerSize);
}

std::atomic<DNSQueryFunction> gDNSQuery{SystemDNSQuery};
thread_local char tDNSAddress[INET_ADDRSTRLEN];

// Guards gLocalIPProbeAddress, which one thread may replace while GetLocalIP reads it on another.
std::mutex gProbeMutex;
std::string gLocalIPProbeAddress = "8.8.8.8";

// The first answer record: its IPv4 address as text, or its alias target in the buffer.
enum class DNSAnswer { kFailed, kAddress, kAlias };

// Looks at record 0 of the answer section and no further. A reply that carries an alias followed
// by its address therefore yields kAlias, and DNSLookup asks again for the target. Address text
// goes to tDNSAddress rather than to the caller's buffer.
DNSAnswer ParseFirstAnswer(const unsigned char* answer, int length, char* alias, size_t aliasSize)
{
    ns_msg message;
    ns_rr record;
    // The order matters: ns_initparse fills the message that the count and the record parse then
    // read.
    if (::ns_initparse(answer, length, &message) != 0 || ns_msg_count(message, ns_s_an) == 0 ||
        ::ns_parserr(&message, ns_s_an, 0, &record) != 0)
        return DNSAnswer::kFailed;
    if (ns_rr_type(record) == ns_t_cname)
    {
        // A name inside a record may point back to earlier bytes of the message, so expanding it
        // needs the message's bounds as well as the record's data.
        if (::ns_name_uncompress(ns_msg_base(message), ns_msg_end(message), ns_rr_rdata(record), alias, aliasSize) < 0)
            return DNSAnswer::kFailed;
        return DNSAnswer::kAlias;
    }
    // inet_ntop reads four bytes without being told how many there are, so any other data length
    // is refused first.
    if (ns_rr_type(record) != ns_t_a || ns_rr_rdlen(record) != 4)
        return DNSAnswer::kFailed;
    return ::inet_ntop(AF_INET, ns_rr_rdata(record), tDNSAddress, sizeof(tDNSAddress)) != nullptr ? DNSAnswer::kAddress
                                                                                                    : DNSAnswer::kFailed;
}
}

void SetDNSQueryFunction(DNSQueryFunction query)
{
    // Null is replaced here, so gDNSQuery always holds a function and DNSLookup can call it
    // without a test.
    gDNSQuery.store(query != nullptr ? query : SystemDNSQuery);
}

const char* DNSLookup(const char* host)
{
    if (host == nullptr || *host == '\0')
        return nullptr;
    std::string name = host;
    // The depth runs from 0 to 8, so at most nine queries are sent: the given name and eight
    // aliases. This also ends a loop of aliases.
    for (int depth = 0; depth <= kMaxDNSAliasDepth; ++depth)
    {
        unsigned char answer[NS_PACKETSZ * 4];
        const int length = gDNSQuery.load()(name.c_str(), ns_t_a, answer, int(sizeof(answer)));
        if (length < 0)
        {
            printf_console("DNSLookup: Error looking up %s (%d)\n", name.c_str(), length);
            return nullptr;
        }
        char alias[NS_MAXDNAME];
        // A query function may report a longer reply than the buffer can hold, so the length is
        // capped before parsing to keep the reads inside it.
        switch (ParseFirstAnswer(answer, std::min(length, int(sizeof(answer))), alias, sizeof(alias)))
        {
        case DNSAnswer::kAddress:
            return tDNSAddress;
        case DNSAnswer::kAlias:
            name = alias;
            // This continues the for loop, not the switch, so the alias becomes the next name to
            // query.
            continue;
        case DNSAnswer::kFailed:
            printf_console("DNSLookup: Error looking up %s (%d)\n", name.c_str(), -1);
            return nullptr;
        }
    }
    printf_console("DNSLookup: Error looking up %s: more than %d aliases\n", host, kMaxDNSAliasDepth);
    return nullptr;
}

void ResolveAddress(RakNet::SystemAddress& address, const char* host, const char* errorMessage)
{
    // A nonzero address counts as resolved already, so calling this again costs no lookup.
    if (address.binaryAddress != 0)
        return;
    const char* dotted = DNSLookup(host);
    // dotted may end up pointing here, so the buffer has to live until SetBinaryAddress has read
    // it.
    char kitAddress[INET_ADDRSTRLEN] = {};
    if (dotted == nullptr && RakNet::DomainNameToIP(host, kitAddress))
        dotted = kitAddress;
    if (dotted == nullptr || !address.SetBinaryAddress(dotted))
        ErrorString(errorMessage);
}

int FillIPSlots(const std::vector<TolvaStr>& addresses, char slots[kIPSlotCount][kIPSlotSize])
{
    std::memset(slots, 0, size_t(kIPSlotCount) * kIPSlotSize);
    int count = 0;
    for (const TolvaStr& address : addresses)
    {
        if (count == kIPSlotCount)
            break;
        // The size leaves out the terminator. Text of at most 15 characters leaves at least one
        // zeroed byte in its 16-byte slot, which is why the copy below need not add a null.
        if (address == "127.0.0.1" || address.size() >= size_t(kIPSlotSize))
            continue;
        std::memcpy(slots[count++], address.c_str(), address.size());
    }
    return count;
}

int GetIPs(char slots[kIPSlotCount][kIPSlotSize])
{
    return FillIPSlots(GetIPs(), slots);
}

bool IsLastAddressPublic(const char slots[][kIPSlotSize], int count)
{
    if (count <= 0)
        return false;
    in_addr in;
    if (::inet_pton(AF_INET, slots[count - 1], &in) != 1)
        return false;
    const uint32_t address = ntohl(in.s_addr);
    struct Range
    {
        uint32_t first;
        uint32_t last;
    };
    const Range kPrivate[] = {{0x0A000000u, 0x0AFFFFFFu}, {0xA9FE0000u, 0xA9FEFFFFu}, {0xAC100000u, 0xAC1FFFFFu},
                              {0xC0A80000u, 0xC0A8FFFFu}};
    for (const Range& range : kPrivate)
        if (address > range.first && address < range.last)
            return false;
    return address != 0x7F000001u;
}

bool CheckForPublicAddress()
{
    char slots[kIPSlotCount][kIPSlotSize];
    // The address judged is the last one that got a slot, which on a machine with many interfaces
    // need not be the last one listed.
    return IsLastAddressPublic(slots, GetIPs(slots));
}

void SetLocalIPProbeAddress(const char* dotted)
{
    std::lock_guard<std::mutex> lock(gProbeMutex);
    gLocalIPProbeAddress = dotted != nullptr ? dotted : "8.8.8.8";
}

TolvaStr GetLocalIP()
{
    const int socketHandle = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socketHandle < 0)
    {
        printf_console("GetLocalIP: Error setting socket, %d", errno);
        return TolvaStr("0.0.0.0");
    }
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(80);
    {
        std::lock_guard<std::mutex> lock(gProbeMutex);
        ::inet_pton(AF_INET, gLocalIPProbeAddress.c_str(), &target.sin_addr);
    }
    // This value stands whenever a step below fails, and each branch of the chain still reaches
    // the close.
    TolvaStr result("0.0.0.0");
    sockaddr_in local = {};
    socklen_t length = sizeof(local);
    char text[INET_ADDRSTRLEN] = {};
    // Connecting a datagram socket just sets its peer. The kernel picks a route for it, and with
    // that the source address that getsockname reads back.
    if (::connect(socketHandle, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
        printf_console("GetLocalIP: Error during connect, %d\n", errno);
    else if (::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        printf_console("GetLocalIP: Error using getsockname, %d\n", errno);
    else if (::inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) != nullptr)
        result = text;
    ::close(socketHandle);
    return result;
}
