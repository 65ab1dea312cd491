/*
 * Two threads move bytes between the socket and the stream's queues, one for each direction, for
 * as long as the stream is connected. Each waits on its queue first, then briefly on the socket,
 * and the destructor relies on Shutdown to bring both out of their loops before it joins them.
 */
#include "Runtime/Network/ThreadedSocketStream.h"

namespace
{
// How long a stream thread waits for the socket before it checks the connection again.
const int64_t kSocketWaitMilliseconds = 10;
}

ThreadedSocketStream::ThreadedSocketStream(TSocketHandle handle, uint32_t sendLimit, uint32_t recvLimit)
    : BufferedSocketStream(handle, sendLimit, recvLimit)
{
    m_Reader.SetName("TolvaSocketReader");
    m_Writer.SetName("TolvaSocketWriter");
    // With only one direction running the stream would be half alive, so it is shut down.
    if (!m_Reader.Run(ReaderMain, this) || !m_Writer.Run(WriterMain, this))
        Shutdown();
}

ThreadedSocketStream::~ThreadedSocketStream()
{
    Shutdown();
    m_Reader.WaitForExit();
    m_Writer.WaitForExit();
}

void* ThreadedSocketStream::ReaderMain(void* data)
{
    ThreadedSocketStream& stream = *static_cast<ThreadedSocketStream*>(data);
    while (stream.m_IsConnected)
    {
        // A full receive queue reads nothing more from the socket until the consumer made room.
        if (!stream.m_RecvBuffer.WaitForRoom(-1))
            continue;
        if (stream.WaitForAvailableRecvData(kSocketWaitMilliseconds))
            stream.ReceivePump();
    }
    return nullptr;
}

void* ThreadedSocketStream::WriterMain(void* data)
{
    ThreadedSocketStream& stream = *static_cast<ThreadedSocketStream*>(data);
    while (stream.m_IsConnected)
    {
        if (!stream.m_SendBuffer.WaitForData(-1))
            continue;
        if (stream.WaitForAvailableSendBuffer(kSocketWaitMilliseconds))
            stream.SendPump();
    }
    return nullptr;
}

bool ThreadedSocketStream::WaitForSendRoom(int64_t milliseconds)
{
    // Zero or less means no time limit. Room on a closed connection still gives false.
    return m_SendBuffer.WaitForRoom(milliseconds > 0 ? milliseconds : -1) && m_IsConnected;
}

bool ThreadedSocketStream::WaitForRecvData(int64_t milliseconds)
{
    // True may also mean that the wait ran out on a live connection, so it does not promise data.
    return m_RecvBuffer.WaitForData(milliseconds > 0 ? milliseconds : -1) || IsConnected();
}
