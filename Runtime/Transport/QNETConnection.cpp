/*
 * Compares a datagram's sender with a stored peer address by family, port and host, for IPv4 and
 * IPv6; other families never match.
 */
#include "Runtime/Transport/QNETConnection.h"

#include <netinet/in.h>

#include <cstring>

bool IsSameAddress(const sockaddr* from, unsigned fromLength, const sockaddr_storage& known, unsigned knownLength)
{
    // A zero length means there is no address to compare. Equal families also let both sides be
    // read through the same structure below.
    if (fromLength == 0 || knownLength == 0 || from->sa_family != known.ss_family)
        return false;
    if (from->sa_family == AF_INET && fromLength >= sizeof(sockaddr_in))
    {
        const sockaddr_in& a = *reinterpret_cast<const sockaddr_in*>(from);
        const sockaddr_in& b = reinterpret_cast<const sockaddr_in&>(known);
        return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
    }
    if (from->sa_family == AF_INET6 && fromLength >= sizeof(sockaddr_in6))
    {
        const sockaddr_in6& a = *reinterpret_cast<const sockaddr_in6*>(from);
        const sockaddr_in6& b = reinterpret_cast<const sockaddr_in6&>(known);
        return a.sin6_port == b.sin6_port && std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof(a.sin6_addr)) == 0;
    }
    return false;
}
