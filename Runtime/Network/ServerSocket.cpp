#include "Runtime/Network/ServerSocket.h"

#include "Runtime/Logging/LogAssert.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

ServerSocket::ServerSocket()
    : Socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)
    , m_IsListening(false)
{
    if (IsValid())
        SetReuseAddress(true);
}

bool ServerSocket::StartListening(const char* dottedAddress, uint16_t port, bool blocking)
{
    if (m_IsListening)
    {
        ErrorString("already listening");
        return false;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (dottedAddress == nullptr || ::inet_pton(AF_INET, dottedAddress, &address.sin_addr) != 1)
    {
        ErrorString("Socket: bind failed, not an IPv4 address");
        return false;
    }
    if (!SetBlocking(blocking))
        return false;
    if (CheckError(::bind(m_Handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), "bind failed"))
        return false;
    if (CheckError(::listen(m_Handle, 5), "listen failed"))
        return false;
    m_IsListening = true;
    return true;
}

int ServerSocket::GetPort() const
{
    sockaddr_in address = {};
    socklen_t length = sizeof(address);
    if (::getsockname(m_Handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return ntohs(address.sin_port);
}

TSocketHandle ServerSocket::Accept(char* peerAddress, size_t peerAddressSize)
{
    sockaddr_in address = {};
    socklen_t length = sizeof(address);
    const TSocketHandle handle = ::accept4(m_Handle, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (CheckError(handle, "accept failed", EWOULDBLOCK))
        return kInvalidSocket;
    if (handle == kInvalidSocket)
        return kInvalidSocket;
    if (peerAddress != nullptr && peerAddressSize > 0 && ::inet_ntop(AF_INET, &address.sin_addr, peerAddress, socklen_t(peerAddressSize)) == nullptr)
        peerAddress[0] = '\0';
    return handle;
}
