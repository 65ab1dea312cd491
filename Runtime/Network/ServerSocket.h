#pragma once

// A listening TCP socket (address reuse on), IPv4.

#include "Runtime/Network/Socket.h"

class ServerSocket : public Socket
{
public:
    ServerSocket();

    // Binds and listens (backlog 5); "already listening" when it is. False, logged, on failure.
    bool    StartListening(const char* dottedAddress, uint16_t port, bool blocking);
    bool    IsListening() const { return m_IsListening; }
    // For a caller that bound and listened on the handle itself.
    void    MarkListening()     { m_IsListening = true; }
    int     GetPort() const;                    // the bound local port, -1 on failure
    // One accept: the new handle or -1 (nothing pending on a non-blocking socket logs nothing).
    // The peer's dotted IPv4 address is written when asked for (at least 16 bytes).
    TSocketHandle Accept(char* peerAddress = nullptr, size_t peerAddressSize = 0);

private:
    bool    m_IsListening;
};
