#pragma once

// Two connected loopback TCP sockets (blocking), made through a listener on a port the OS chose.

#include "Runtime/Network/ServerSocket.h"

struct LoopbackPair
{
    LoopbackPair()
    {
        ServerSocket server;
        if (!server.StartListening("127.0.0.1", 0, true))
            return;
        client = Socket::Connect("127.0.0.1", uint16_t(server.GetPort()), 10000);
        accepted = client != kInvalidSocket ? server.Accept() : kInvalidSocket;
        Borrowed blocking(client);
        blocking.SetBlocking(true);
        blocking.Release();
    }
    bool IsConnected() const { return client != kInvalidSocket && accepted != kInvalidSocket; }
    // Hands the accepted end over to a stream, which then owns it.
    TSocketHandle TakeAccepted()
    {
        const TSocketHandle handle = accepted;
        accepted = kInvalidSocket;
        return handle;
    }
    ~LoopbackPair()
    {
        Socket::Close(client);
        Socket::Close(accepted);
    }
    // A stand-in that lends a handle to a Socket's operations without owning it.
    struct Borrowed : Socket
    {
        explicit Borrowed(TSocketHandle handle) : Socket(handle) {}
        void Release() { m_Handle = kInvalidSocket; }
    };
    TSocketHandle client = kInvalidSocket;
    TSocketHandle accepted = kInvalidSocket;
};
