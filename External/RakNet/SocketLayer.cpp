#include "External/RakNet/SocketLayer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace RakNet
{
bool DomainNameToIP(const char* host, char* dotted)
{
    if (host == nullptr || *host == '\0')
        return false;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    const bool ok = ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, dotted,
                                INET_ADDRSTRLEN) != nullptr;
    ::freeaddrinfo(found);
    return ok;
}
}
