#include "External/VRPN/vrpn_Socket.h"

#include "External/VRPN/vrpn_Wire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const size_t kMaxDatagram = 2048;

bool ParsePort(const std::string& text, int& port)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::atoi(text.c_str());
    return port > 0 && port <= 65535;
}
}

vrpn_Socket::~vrpn_Socket()
{
    if (m_Socket >= 0)
        close(m_Socket);
}

bool vrpn_Socket::Open(const std::string& address, int port)
{
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_port = htons(uint16_t(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!address.empty() && address != "*" && inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
    {
        std::fprintf(stderr, "vrpn: '%s' is not an IPv4 address\n", address.c_str());
        return false;
    }
    m_Socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_Socket < 0)
    {
        std::fprintf(stderr, "vrpn: cannot open a UDP socket: %s\n", std::strerror(errno));
        return false;
    }
    if (bind(m_Socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
    {
        std::fprintf(stderr, "vrpn: cannot bind UDP port %d: %s\n", port, std::strerror(errno));
        close(m_Socket);
        m_Socket = -1;
        return false;
    }
    return true;
}

int vrpn_Socket::GetPort() const
{
    sockaddr_in local = {};
    socklen_t length = sizeof(local);
    if (m_Socket < 0 || getsockname(m_Socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool vrpn_Socket::SendTo(const sockaddr_in& to, const std::vector<uint8_t>& datagram)
{
    if (m_Socket < 0 || datagram.empty())
        return false;
    return sendto(m_Socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to))
        == ssize_t(datagram.size());
}

bool vrpn_Socket::Receive(std::vector<uint8_t>& datagram, sockaddr_in& from)
{
    if (m_Socket < 0)
        return false;
    datagram.resize(kMaxDatagram);
    socklen_t length = sizeof(from);
    const ssize_t got = recvfrom(m_Socket, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (got < 0)
        return false;
    datagram.resize(size_t(got));
    return true;
}

bool vrpn_Socket::Resolve(const std::string& server, sockaddr_in& out)
{
    std::string host = server;
    int port = vrpn_kDefaultPort;
    const size_t colon = server.rfind(':');
    if (colon != std::string::npos)
    {
        host = server.substr(0, colon);
        if (!ParsePort(server.substr(colon + 1), port))
        {
            std::fprintf(stderr, "vrpn: bad port in server address '%s'\n", server.c_str());
            return false;
        }
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
    {
        std::fprintf(stderr, "vrpn: cannot resolve server '%s'\n", server.c_str());
        return false;
    }
    out = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    out.sin_port = htons(uint16_t(port));
    freeaddrinfo(found);
    return true;
}
