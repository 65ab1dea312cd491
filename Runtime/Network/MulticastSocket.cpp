/*
 * Keeps one IPv4 target, stored by Initialize, which Join, Disband and Send all read, so
 * Initialize has to succeed before them. Join binds the port on first use, so a socket that just
 * sends never asks for a fixed local port. Failed socket options go through CheckError and come
 * back as false, while Send hands on the plain sendto result.
 */
#include "Runtime/Network/MulticastSocket.h"

#include "Runtime/Logging/LogAssert.h"

#include <arpa/inet.h>
#include <sys/socket.h>

MulticastSocket::MulticastSocket()
    : Socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)
    , m_Bound(false)
    , m_Target()
{
    // Reuse has to be set before Join binds, or it cannot help several sockets on one machine
    // share the group's port.
    if (IsValid())
        SetReuseAddress(true);
}

bool MulticastSocket::Initialize(const char* dottedAddress, uint16_t port, bool blocking)
{
    if (!SetBlocking(blocking))
        return false;
    m_Target = sockaddr_in();
    m_Target.sin_family = AF_INET;
    m_Target.sin_port = htons(port);
    if (dottedAddress == nullptr || ::inet_pton(AF_INET, dottedAddress, &m_Target.sin_addr) != 1)
    {
        ErrorString("Socket: not an IPv4 address for the multicast socket");
        return false;
    }
    return true;
}

bool MulticastSocket::Join()
{
    // A socket can be bound once, so a second Join, say after Disband, goes straight to the
    // membership request.
    if (!m_Bound)
    {
        sockaddr_in any = {};
        any.sin_family = AF_INET;
        any.sin_port = m_Target.sin_port;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        if (CheckError(::bind(m_Handle, reinterpret_cast<const sockaddr*>(&any), sizeof(any)), "bind failed"))
            return false;
        m_Bound = true;
    }
    ip_mreq request = {};
    request.imr_multiaddr = m_Target.sin_addr;
    // The wildcard address leaves the choice of interface to the system.
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    return !CheckError(::setsockopt(m_Handle, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof(request)),
                       "unable to join multicast group");
}

bool MulticastSocket::Disband()
{
    // The kernel finds a membership by group and interface, so both fields must match what Join
    // passed.
    ip_mreq request = {};
    request.imr_multiaddr = m_Target.sin_addr;
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    return !CheckError(::setsockopt(m_Handle, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof(request)),
                       "unable to disband multicast group");
}

bool MulticastSocket::SetTTL(uint8_t value)
{
    return !CheckError(::setsockopt(m_Handle, IPPROTO_IP, IP_MULTICAST_TTL, &value, sizeof(value)), "failed to set TTL");
}

bool MulticastSocket::SetLoop(bool loop)
{
    const int value = loop ? 1 : 0;
    return !CheckError(::setsockopt(m_Handle, IPPROTO_IP, IP_MULTICAST_LOOP, &value, sizeof(value)), "failed to set loop mode");
}

bool MulticastSocket::SetBroadcast(bool broadcast)
{
    const int value = broadcast ? 1 : 0;
    return !CheckError(::setsockopt(m_Handle, SOL_SOCKET, SO_BROADCAST, &value, sizeof(value)), "failed to set broadcast mode");
}

long MulticastSocket::Send(const void* data, size_t size) const
{
    return long(::sendto(m_Handle, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&m_Target), sizeof(m_Target)));
}
