#pragma once

// A non-blocking UDP socket for the transport networking: sends and receives single datagrams
// without blocking, staying quiet about the errors a datagram socket meets in normal play (a send
// that would block, a datagram refused by its target).

#include "Runtime/Network/Socket.h"

class DatagramSocket : public Socket
{
public:
    // Wraps a handle (e.g. from CreateBoundDatagramSocket); valid once it is non-blocking, else
    // says "Error: cannot set socket in non block mode" on the console.
    explicit DatagramSocket(TSocketHandle handle);
    // A new IPv4 UDP socket, not yet valid: it is only a sender.
    DatagramSocket();

    bool    IsValid() const     { return m_Valid; }
    int     GetFamily() const   { return m_Family; }

    // True when at least one byte went out; false, quietly, when the send would block.
    bool    SendTo(const void* data, size_t size, const sockaddr* address, unsigned addressLength) const;
    // The bytes received, the sender written to the address (its length in and out); 0, quietly,
    // when nothing is waiting or an earlier datagram was refused by its target.
    size_t  RecvFrom(void* buffer, size_t size, sockaddr* address, unsigned& addressLength) const;

private:
    bool    m_Valid;
    int     m_Family;   // AF_INET for a socket made here, 0 for a wrapped handle
};

// A datagram socket bound to the host (a name or a numeric address; null: any) and port, of
// the first family the host resolves to (an IPv6 socket also takes IPv4); -1, with a console
// line, when it cannot be made or bound. The family used is written out.
TSocketHandle CreateBoundDatagramSocket(const char* host, uint16_t port, int& family);
