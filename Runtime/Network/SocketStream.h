#pragma once

// A connected TCP socket as a byte stream: whole-buffer sends and receives and an explicit
// connected state. BufferedSocketStream puts a bounded growable queue in each direction and pumps
// bytes between the queues and the socket when polled.

#include "Runtime/Network/Socket.h"
#include "Runtime/Network/SocketRingBuffer.h"

#include <atomic>
#include <mutex>

class SocketStream : public Socket
{
public:
    SocketStream(TSocketHandle handle, bool blocking);

    virtual long    Send(const void* data, size_t size);    // bytes taken, or negative
    virtual long    Recv(void* buffer, size_t size);        // bytes given, 0 when closed, or negative
    virtual bool    IsBlocking() const                      { return m_IsBlocking; }
    virtual bool    IsConnected() const                     { return m_IsConnected; }
    virtual bool    HasPendingData() const                  { return false; }
    virtual bool    WouldBlock() const                      { return WouldBlockError(); }
    virtual bool    Interrupted() const                     { return InterruptedError(); }
    // Shuts both directions down; not connected afterwards. False when the shutdown call failed.
    virtual bool    Shutdown();
    virtual bool    CanSendNonBlocking(size_t)              { return true; }
    virtual bool    Poll(uint64_t)                          { return m_IsConnected; }

    // True when every byte was taken / arrived. Milliseconds bound each wait (0: no bound).
    bool            SendAll(const void* data, size_t size, int64_t milliseconds = 0);
    bool            RecvAll(void* buffer, size_t size, int64_t milliseconds = 0);

protected:
    virtual void    OnSocketError()                         { Shutdown(); }
    // A send or receive found no room / no bytes: waits for the other side; false to give up.
    virtual bool    WaitForSendRoom(int64_t milliseconds);
    virtual bool    WaitForRecvData(int64_t milliseconds);

    bool                m_IsBlocking;
    std::atomic<bool>   m_IsConnected;
};

class BufferedSocketStream : public SocketStream
{
public:
    BufferedSocketStream(TSocketHandle handle, uint32_t sendLimit, uint32_t recvLimit);

    long    Send(const void* data, size_t size) override;
    long    Recv(void* buffer, size_t size) override;
    bool    IsBlocking() const override                     { return false; }
    // Connected, or the peer is gone with received bytes still to read.
    bool    IsConnected() const override                    { return m_IsConnected || m_PendingData; }
    bool    HasPendingData() const override                 { return m_PendingData; }
    bool    WouldBlock() const override                     { return IsConnected(); }
    bool    Shutdown() override;                            // also wakes every waiter
    bool    CanSendNonBlocking(size_t size) override;
    // Pumps both directions until the milliseconds passed or nothing moved; whether connected.
    bool    Poll(uint64_t milliseconds) override;

    SocketRingBuffer& GetSendBuffer()                       { return m_SendBuffer; }
    SocketRingBuffer& GetRecvBuffer()                       { return m_RecvBuffer; }

protected:
    void    OnSocketError() override;                       // keeps the received bytes readable
    bool    WaitForSendRoom(int64_t milliseconds) override;
    bool    WaitForRecvData(int64_t milliseconds) override;
    size_t  ReceivePump();                                  // socket to queue; bytes moved
    size_t  SendPump();                                     // queue to socket; bytes moved

    std::atomic<bool>   m_PendingData;
    SocketRingBuffer    m_SendBuffer;
    SocketRingBuffer    m_RecvBuffer;
    std::mutex          m_PollMutex;
};
