#include "Runtime/Network/Socket.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkTime.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
// Waits for the events within the milliseconds, resuming after a signal with the time left.
bool WaitForEvents(TSocketHandle handle, short events, int64_t milliseconds)
{
    if (handle == kInvalidSocket)
        return false;
    const uint64_t start = GetHighResolutionTicks();
    int64_t left = milliseconds < 0 ? 0 : milliseconds;
    for (;;)
    {
        pollfd entry = {handle, events, 0};
        const int result = ::poll(&entry, 1, int(left > 0x7FFFFFFF ? 0x7FFFFFFF : left));
        if (result > 0)
            return (entry.revents & (events | POLLERR | POLLHUP)) != 0;
        if (result == 0 || errno != EINTR)
            return false;
        const int64_t spent = int64_t(MillisecondsSince(start));
        left = milliseconds - spent;
        if (left <= 0)
            left = 0;
    }
}

// The identifier connect errors are logged under: the CRC-32 of the address and port bytes.
int ConnectIdentifier(const sockaddr* address, unsigned length)
{
    if (address == nullptr || length < sizeof(sockaddr_in) || address->sa_family != AF_INET)
        return 0;
    const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(address);
    uint8_t bytes[6];
    std::memcpy(bytes, &in->sin_addr.s_addr, 4);
    std::memcpy(bytes + 4, &in->sin_port, 2);
    return int(CRC32Finish(CRC32Update(CRC32Finish(0), bytes, sizeof(bytes))));
}
}

Socket::Socket(TSocketHandle handle)
    : m_Handle(handle)
{
}

Socket::Socket(int family, int type, int protocol)
    : m_Handle(::socket(family, type | SOCK_CLOEXEC, protocol))
{
    CheckError(m_Handle, "unable to create socket");
}

Socket::~Socket()
{
    Close(m_Handle);
}

void Socket::Close(TSocketHandle handle)
{
    if (handle != kInvalidSocket)
        ::close(handle);
}

bool Socket::SetBlocking(bool blocking)
{
    const int flags = ::fcntl(m_Handle, F_GETFL, 0);
    const int result = flags < 0 ? -1 : ::fcntl(m_Handle, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
    return !CheckError(result, "failed to set blocking mode");
}

bool Socket::SetReuseAddress(bool reuse)
{
    const int value = reuse ? 1 : 0;
    return !CheckError(::setsockopt(m_Handle, SOL_SOCKET, SO_REUSEADDR, &value, sizeof(value)), "set reusable addr failed");
}

bool Socket::WaitForAvailableSendBuffer(int64_t milliseconds) const
{
    return WaitForEvents(m_Handle, POLLOUT, milliseconds);
}

bool Socket::WaitForAvailableRecvData(int64_t milliseconds) const
{
    return WaitForEvents(m_Handle, POLLIN, milliseconds);
}

long Socket::Send(const void* data, size_t size) const
{
    const long result = long(::send(m_Handle, data, size, MSG_NOSIGNAL));
    if (result >= 0)
        ClearLastError();
    return result;
}

long Socket::Recv(void* buffer, size_t size) const
{
    const long result = long(::recv(m_Handle, buffer, size, 0));
    if (result >= 0)
        ClearLastError();
    return result;
}

bool Socket::WouldBlockError()
{
    const int error = errno;
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS || error == EINTR;
}

bool Socket::InterruptedError()
{
    return errno == EINTR;
}

int Socket::GetLastError()
{
    return errno;
}

void Socket::ClearLastError()
{
    errno = 0;
}

bool Socket::CheckError(long result, const char* message, int expectedError, int identifier)
{
    if (result >= 0)
    {
        ClearLastError();
        return false;
    }
    const int error = errno;
    if (expectedError != 0 && (error == expectedError || (expectedError == EWOULDBLOCK && WouldBlockError())))
        return false;
    if (message != nullptr)
    {
        char text[256];
        const char* systemText = strerror_r(error, text, sizeof(text));
        DebugStringToFile(Format("Socket: %s, error: %s(%d)", message, systemText, error).c_str(), 0, __FILE__, __LINE__,
                          kLogModeError, 0, identifier);
    }
    errno = error;
    return true;
}

TSocketHandle Socket::Connect(const sockaddr* address, unsigned addressLength, uint64_t milliseconds, bool polling,
                              bool logErrors)
{
    const int identifier = ConnectIdentifier(address, addressLength);
    const bool report = logErrors && !polling;
    const TSocketHandle handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (CheckError(handle, polling ? nullptr : "failed to create socket", 0, identifier))
        return kInvalidSocket;
    Socket socket(handle);
    if (!polling ? !socket.SetBlocking(false) : ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL, 0) | O_NONBLOCK) < 0)
        return kInvalidSocket;
    bool failed = CheckError(::connect(handle, address, addressLength), report ? "connect failed" : nullptr, EINPROGRESS,
                             identifier);
    if (!failed && milliseconds != kConnectNoWait)
    {
        // A refused connection shows as writable with the error in SO_ERROR.
        int error = 0;
        socklen_t length = sizeof(error);
        if (!socket.WaitForAvailableSendBuffer(milliseconds == 0 ? 0 : int64_t(milliseconds)))
            error = EWOULDBLOCK;
        else if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        if (error != 0)
        {
            errno = error;
            failed = true;
            CheckError(-1, report ? "connect failed" : nullptr, 0, identifier);
        }
    }
    if (failed)
    {
        if (report)
            DebugStringToFile("connect failed", 0, __FILE__, __LINE__, kLogModeError, 0, identifier);
        return kInvalidSocket;
    }
    const TSocketHandle connected = socket.m_Handle;
    socket.m_Handle = kInvalidSocket;
    return connected;
}

TSocketHandle Socket::Connect(const char* dottedAddress, uint16_t port, uint64_t milliseconds, bool polling, bool logErrors)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (dottedAddress == nullptr || ::inet_pton(AF_INET, dottedAddress, &address.sin_addr) != 1)
    {
        if (logErrors && !polling)
            ErrorString(Format("Socket: connect failed, not an IPv4 address: %s", dottedAddress ? dottedAddress : "").c_str());
        return kInvalidSocket;
    }
    return Connect(reinterpret_cast<const sockaddr*>(&address), sizeof(address), milliseconds, polling, logErrors);
}
