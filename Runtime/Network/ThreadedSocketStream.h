#pragma once

// A buffered socket stream whose pumps run on two threads of its own, "TolvaSocketReader" and
// "TolvaSocketWriter": callers only copy bytes into and out of the queues. Sends that find the
// send queue full wait on it (for a bounded time when asked) instead of spinning.

#include "Runtime/Network/SocketStream.h"
#include "Runtime/Threads/Thread.h"

class ThreadedSocketStream : public BufferedSocketStream
{
public:
    ThreadedSocketStream(TSocketHandle handle, uint32_t sendLimit, uint32_t recvLimit);
    ~ThreadedSocketStream() override;       // shuts down, then joins both threads

    bool    Poll(uint64_t) override         { return IsConnected(); }   // the threads pump
    // Whether the writer thread still has bytes to hand to the socket.
    bool    HasBytesToSend()                { return m_IsConnected && m_SendBuffer.GetBytesHeld() > 0; }

protected:
    bool    WaitForSendRoom(int64_t milliseconds) override;
    bool    WaitForRecvData(int64_t milliseconds) override;

private:
    static void* ReaderMain(void* stream);
    static void* WriterMain(void* stream);

    Thread  m_Reader;
    Thread  m_Writer;
};
