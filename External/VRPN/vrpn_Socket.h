#pragma once

// A non-blocking UDP socket of the kit (IPv4).

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class vrpn_Socket
{
public:
    vrpn_Socket() = default;
    ~vrpn_Socket();
    vrpn_Socket(const vrpn_Socket&) = delete;
    vrpn_Socket& operator=(const vrpn_Socket&) = delete;

    // Opens the socket bound to the address ("*" or empty: any) and port (0: any free one).
    bool Open(const std::string& address, int port);
    bool IsOpen() const { return m_Socket >= 0; }
    int  GetPort() const;

    bool SendTo(const sockaddr_in& to, const std::vector<uint8_t>& datagram);
    // One waiting datagram into the buffer; false when none waits.
    bool Receive(std::vector<uint8_t>& datagram, sockaddr_in& from);

    // "host" or "host:port" (the default port when absent) to an IPv4 address.
    static bool Resolve(const std::string& server, sockaddr_in& out);

private:
    int m_Socket = -1;
};
