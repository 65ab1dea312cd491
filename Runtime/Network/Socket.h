#pragma once

// One OS socket handle (-1: none) with the engine's error reporting: a failed call logs
// "Socket: <what>, error: <system text>(<code>)" unless its error is the expected one. The last
// socket error is the calling thread's (errno). Every send passes MSG_NOSIGNAL, so a peer that
// closed its side makes a send fail instead of ending the process.

#include <cstddef>
#include <cstdint>

struct sockaddr;

typedef int TSocketHandle;
const TSocketHandle kInvalidSocket = -1;
const uint64_t kConnectNoWait = 0xFFFFFFFFFFFFFFFFull;

class Socket
{
public:
    explicit Socket(TSocketHandle handle);
    Socket(int family, int type, int protocol);   // creates the socket; logs when it cannot
    virtual ~Socket();                            // closes the handle
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    TSocketHandle GetHandle() const { return m_Handle; }
    bool    IsValid() const         { return m_Handle != kInvalidSocket; }

    bool    SetBlocking(bool blocking);           // false, logged, on failure
    bool    SetReuseAddress(bool reuse);          // SO_REUSEADDR; false, logged, on failure
    // True when the socket turns writable / readable within the milliseconds (a signal resumes
    // the wait with the time left).
    bool    WaitForAvailableSendBuffer(int64_t milliseconds) const;
    bool    WaitForAvailableRecvData(int64_t milliseconds) const;
    // One send / receive; the raw result (a non-negative result clears the last error).
    long    Send(const void* data, size_t size) const;
    long    Recv(void* buffer, size_t size) const;

    // The calling thread's last socket error is "would block" (or interrupted) / interrupted.
    static bool WouldBlockError();
    static bool InterruptedError();
    static int  GetLastError();
    static void ClearLastError();
    // No error for a result of 0 or more, or for a negative result with the expected error;
    // otherwise true, logging the message (when given) with the system's text for the error.
    static bool CheckError(long result, const char* message = nullptr, int expectedError = 0, int identifier = 0);

    // A connected IPv4 TCP socket (non-blocking) or -1. Waits up to the milliseconds for the
    // connection (kConnectNoWait: returns at once, still connecting); polling logs nothing.
    static TSocketHandle Connect(const sockaddr* address, unsigned addressLength, uint64_t milliseconds,
                                 bool polling = false, bool logErrors = true);
    static TSocketHandle Connect(const char* dottedAddress, uint16_t port, uint64_t milliseconds,
                                 bool polling = false, bool logErrors = true);
    static void Close(TSocketHandle handle);

protected:
    TSocketHandle m_Handle;
};
