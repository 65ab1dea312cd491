/*
 * Wraps the POSIX datagram calls so that a socket with nothing to do is not treated as an error.
 * CreateBoundDatagramSocket resolves and binds a handle, which the wrapping constructor then
 * switches to non-blocking mode. SendTo and RecvFrom sort failures by errno: expected ones return
 * quietly, others go to CheckError.
 */
#include "Runtime/Network/DatagramSocket.h"

#include "Runtime/Logging/LogAssert.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>

DatagramSocket::DatagramSocket(TSocketHandle handle)
    : Socket(handle)
    , m_Valid(handle != kInvalidSocket)
    , m_Family(0)
{
    if (!m_Valid)
        return;
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and kept.
    const int flags = ::fcntl(handle, F_GETFL, 0);
    if (flags < 0 || ::fcntl(handle, F_SETFL, flags | O_NONBLOCK) < 0)
    {
        printf_console("Error: cannot set socket in non block mode\n");
        m_Valid = false;
    }
}

DatagramSocket::DatagramSocket()
    : Socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)
    , m_Valid(false)
    , m_Family(AF_INET)
{
}

bool DatagramSocket::SendTo(const void* data, size_t size, const sockaddr* address, unsigned addressLength) const
{
    // MSG_NOSIGNAL makes a broken connection an error return instead of a SIGPIPE that could end
    // the process.
    const long sent = long(::sendto(m_Handle, data, size, MSG_NOSIGNAL, address, socklen_t(addressLength)));
    if (sent >= 0)
        return sent > 0;
    if (!WouldBlockError())
        CheckError(sent, "Cannot send");
    return false;
}

size_t DatagramSocket::RecvFrom(void* buffer, size_t size, sockaddr* address, unsigned& addressLength) const
{
    socklen_t length = socklen_t(addressLength);
    // Without an address the length pointer must be null too, and addressLength comes back
    // unchanged. A datagram longer than size is cut to fit and its remainder dropped.
    const long received = long(::recvfrom(m_Handle, buffer, size, 0, address, address != nullptr ? &length : nullptr));
    addressLength = unsigned(length);
    if (received >= 0)
        return size_t(received);
    // A refused datagram shows as ECONNREFUSED on the next call: not this datagram's error.
    if (WouldBlockError() || errno == ECONNREFUSED)
        return 0;
    CheckError(received, "Cannot receive");
    return 0;
}

TSocketHandle CreateBoundDatagramSocket(const char* host, uint16_t port, int& family)
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    // AI_PASSIVE makes a null host resolve to the wildcard address; with a host given it has no
    // effect.
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int result = ::getaddrinfo(host, service.c_str(), &hints, &found);
    if (result != 0)
    {
        printf_console("getaddrinfo: %s\n", ::gai_strerror(result));
        return kInvalidSocket;
    }
    TSocketHandle handle = kInvalidSocket;
    const addrinfo* entry = found;
    // Stops at the first entry that yields a usable socket. A valid handle after the loop
    // therefore means that entry is not null and is the one the handle was made from.
    for (; entry != nullptr; entry = entry->ai_next)
    {
        handle = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, entry->ai_protocol);
        if (handle == kInvalidSocket)
            continue;
        // Dual mode has to be set before bind. On failure the handle is reset, so that a last
        // entry failing here leaves no closed handle behind.
        const int off = 0;
        if (entry->ai_family == AF_INET6 && ::setsockopt(handle, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off)) != 0)
        {
            printf_console("Cannot switch socket in dual mode\n");
            Socket::Close(handle);
            handle = kInvalidSocket;
            continue;
        }
        break;
    }
    if (handle == kInvalidSocket)
        printf_console("Error: cannot bind socket\n");
    else if (::bind(handle, entry->ai_addr, entry->ai_addrlen) != 0)
    {
        printf_console("Socket: bind failed, error: Only one usage of each socket address (protocol/network address/port) "
                       "is normally permitted.\n");
        // A failed bind ends the attempt: later entries are not tried, and family is left
        // unwritten.
        Socket::Close(handle);
        handle = kInvalidSocket;
    }
    else
        family = entry->ai_family;
    ::freeaddrinfo(found);
    return handle;
}
