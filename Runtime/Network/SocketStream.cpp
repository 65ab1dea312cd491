/*
 * Turns single socket calls into whole-buffer transfers and keeps the connected state in step with
 * the errors met on the way. SendAll and RecvAll loop over the virtual Send, Recv and wait
 * methods, so the same loops drive either the socket itself or the queues of BufferedSocketStream.
 * There Send and Recv touch only the queues, and Poll moves bytes between queues and socket
 * through SendPump and ReceivePump. A hard error or the peer's close ends in OnSocketError, after
 * which m_PendingData keeps the stream readable while received bytes remain.
 */
#include "Runtime/Network/SocketStream.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkTime.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

SocketStream::SocketStream(TSocketHandle handle, bool blocking)
    : Socket(handle)
    , m_IsBlocking(blocking)
    , m_IsConnected(true)
{
    if (!SetBlocking(blocking))
    {
        ErrorString("Unable to set blocking mode for socket stream, shutting down socket!");
        // During construction this call resolves to SocketStream::Shutdown, even when a
        // BufferedSocketStream is being built, whose queues do not exist yet.
        Shutdown();
    }
}

long SocketStream::Send(const void* data, size_t size)
{
    const long result = Socket::Send(data, size);
    if (result < 0 && !WouldBlockError())
        OnSocketError();
    return result;
}

long SocketStream::Recv(void* buffer, size_t size)
{
    const long result = Socket::Recv(buffer, size);
    if (result == 0 || (result < 0 && !WouldBlockError()))
        OnSocketError();
    return result;
}

bool SocketStream::Shutdown()
{
    bool succeeded = true;
    // The exchange lets only the first caller shut the socket down; later calls just return true.
    // ENOTCONN is tolerated, as the peer may already be gone.
    if (m_IsConnected.exchange(false) && IsValid())
        succeeded = !CheckError(::shutdown(m_Handle, SHUT_RDWR), "failed to shutdown stream", ENOTCONN);
    return succeeded;
}

bool SocketStream::WaitForSendRoom(int64_t)
{
    return Poll(1);
}

bool SocketStream::WaitForRecvData(int64_t)
{
    return Poll(1);
}

bool SocketStream::SendAll(const void* data, size_t size, int64_t milliseconds)
{
    const uint8_t* at = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        // With pending data the peer is gone although IsConnected() still says true, so only
        // reading makes sense.
        if (!IsConnected() || HasPendingData())
            return false;
        if (milliseconds > 0 && IsBlocking() && !WaitForAvailableSendBuffer(milliseconds))
            return false;
        const long taken = Send(at, size);
        if (taken < 0 && !WouldBlock())
            return false;
        // Zero is the answer of a full send queue, and a negative result gets here only as
        // would-block. Either way the same bytes are tried again after the wait, which may itself
        // discover that the peer has gone.
        if (taken <= 0)
        {
            if (!WaitForSendRoom(milliseconds) || HasPendingData())
                return false;
            continue;
        }
        at += taken;
        size -= size_t(taken);
    }
    return true;
}

bool SocketStream::RecvAll(void* buffer, size_t size, int64_t milliseconds)
{
    uint8_t* at = static_cast<uint8_t*>(buffer);
    while (size > 0)
    {
        if (!IsConnected())
            return false;
        if (milliseconds > 0 && IsBlocking() && !WaitForAvailableRecvData(milliseconds))
            return false;
        const long given = Recv(at, size);
        // WouldBlock() has to follow Recv directly, since for a plain stream it judges the error
        // that call left behind.
        if (given == 0 || (given < 0 && !WouldBlock()))
            return false;
        if (given < 0)
        {
            if (!WaitForRecvData(milliseconds))
                return false;
            continue;
        }
        at += given;
        size -= size_t(given);
    }
    return true;
}

BufferedSocketStream::BufferedSocketStream(TSocketHandle handle, uint32_t sendLimit, uint32_t recvLimit)
    : SocketStream(handle, false)
    , m_PendingData(false)
    , m_SendBuffer(sendLimit)
    , m_RecvBuffer(recvLimit)
{
}

long BufferedSocketStream::Send(const void* data, size_t size)
{
    // IsConnected() would be the wrong test, as it stays true while received bytes are unread
    // after the peer has gone.
    if (!m_IsConnected)
        return -1;
    return long(m_SendBuffer.Write(data, size));
}

long BufferedSocketStream::Recv(void* buffer, size_t size)
{
    if (!IsConnected())
        return 0;
    // The read that drains the queue still returns its bytes; only the call after it reports the
    // end with 0.
    const size_t copied = m_RecvBuffer.Read(buffer, size);
    if (copied > 0)
        return long(copied);
    if (m_PendingData)
    {
        // The peer is gone and its last bytes are read.
        m_PendingData = false;
        Shutdown();
        return 0;
    }
    errno = EWOULDBLOCK;
    return -1;
}

bool BufferedSocketStream::Shutdown()
{
    // Closed for good: bytes still buffered are no longer offered.
    m_PendingData = false;
    const bool succeeded = SocketStream::Shutdown();
    m_SendBuffer.Release();
    m_RecvBuffer.Release();
    return succeeded;
}

bool BufferedSocketStream::CanSendNonBlocking(size_t size)
{
    return size_t(m_SendBuffer.GetLimit()) >= size + m_SendBuffer.GetBytesHeld();
}

void BufferedSocketStream::OnSocketError()
{
    // Set before m_IsConnected is cleared, so IsConnected() does not turn false while received
    // bytes remain. The base Shutdown is needed below because the override would clear this flag
    // again.
    m_PendingData = m_RecvBuffer.GetBytesHeld() > 0;
    SocketStream::Shutdown();
    m_SendBuffer.Release();
    m_RecvBuffer.Release();
}

bool BufferedSocketStream::WaitForSendRoom(int64_t)
{
    return Poll(1) && !m_PendingData;
}

bool BufferedSocketStream::WaitForRecvData(int64_t)
{
    return Poll(1);
}

size_t BufferedSocketStream::ReceivePump()
{
    uint8_t* at = nullptr;
    const size_t room = m_RecvBuffer.GetWriteSpan(at);
    // A receive of zero bytes would return 0 and be taken for the peer's close. Bytes that do not
    // fit stay in the kernel, which slows a TCP peer down.
    if (room == 0)
        return 0;
    const long received = Socket::Recv(at, room);
    if (received > 0)
    {
        m_RecvBuffer.CommitWrite(size_t(received));
        return size_t(received);
    }
    if (received == 0 || !WouldBlockError())
        OnSocketError();
    return 0;
}

size_t BufferedSocketStream::SendPump()
{
    const uint8_t* at = nullptr;
    const size_t held = m_SendBuffer.GetReadSpan(at);
    if (held == 0)
        return 0;
    const long sent = Socket::Send(at, held);
    if (sent > 0)
    {
        m_SendBuffer.CommitRead(size_t(sent));
        return size_t(sent);
    }
    if (sent < 0 && !WouldBlockError())
        OnSocketError();
    return 0;
}

bool BufferedSocketStream::Poll(uint64_t milliseconds)
{
    if (!m_IsConnected)
        return false;
    // Two threads pumping at once would be handed the same spans and send or overwrite bytes
    // twice.
    std::lock_guard<std::mutex> lock(m_PollMutex);
    const uint64_t start = GetHighResolutionTicks();
    for (;;)
    {
        const size_t moved = SendPump() + (m_IsConnected ? ReceivePump() : 0);
        // Tested after the pumps, so Poll(0) still makes one pass, and an idle socket ends the
        // loop at once instead of being waited on.
        if (moved == 0 || !m_IsConnected || MillisecondsSince(start) >= milliseconds)
            break;
    }
    return m_IsConnected;
}
