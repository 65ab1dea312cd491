// 64 MiB to an editor in 4 KiB messages: through the editor connection (queued, sent by the
// peer's writer thread) and through a plain loop of blocking sends of the same framed bytes. The
// editor is a thread that reads and counts the messages. The connection's cost is the ratio of
// the two rates.

#include "Runtime/Network/GeneralConnection.h"
#include "Runtime/Network/NetworkTime.h"
#include "Runtime/Network/TestFixtures/LoopbackPair.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
const size_t kMessageSize = 4096;
const size_t kMessages = 64 * 1024 * 1024 / kMessageSize;

// Reads framed messages off the socket; counts the payload bytes of message 90.
class EditorReader
{
public:
    explicit EditorReader(TSocketHandle handle) : m_Handle(handle), m_Thread([this] { Run(); }) {}
    ~EditorReader()
    {
        ::shutdown(m_Handle, SHUT_RDWR);
        m_Thread.join();
    }
    // Waits until bytes of payload have arrived; false when the connection ended first.
    bool WaitForPayload(uint64_t bytes)
    {
        while (m_Payload.load() < bytes)
        {
            if (m_Ended)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

private:
    void Run()
    {
        std::vector<uint8_t> buffer(1 << 20);
        size_t held = 0;
        for (;;)
        {
            const ssize_t got = ::recv(m_Handle, buffer.data() + held, buffer.size() - held, 0);
            if (got <= 0)
                break;
            held += size_t(got);
            size_t at = 0;
            while (held - at >= 8)
            {
                uint32_t size;
                uint16_t id;
                std::memcpy(&id, buffer.data() + at + 2, 2);
                std::memcpy(&size, buffer.data() + at + 4, 4);
                if (held - at < 8 + size)
                    break;
                if (id == 90)
                    m_Payload += size;
                at += 8 + size;
            }
            std::memmove(buffer.data(), buffer.data() + at, held - at);
            held -= at;
        }
        m_Ended = true;
    }

    TSocketHandle m_Handle;
    std::atomic<uint64_t> m_Payload{0};
    std::atomic<bool> m_Ended{false};
    std::thread m_Thread;
};

void SetBlocking(TSocketHandle handle)
{
    LoopbackPair::Borrowed socket(handle);
    socket.SetBlocking(true);
    socket.Release();
}

void BM_EditorConnectionSend(benchmark::State& state)
{
    LoopbackPair pair;
    if (!pair.IsConnected())
    {
        state.SkipWithError("no loopback connection");
        return;
    }
    PlayerConnection engine(nullptr);
    GeneralConnection connection(engine, 7);
    connection.RegisterConnection(1, pair.TakeAccepted());
    SetBlocking(pair.client);
    const uint8_t identity[12] = {0x8F, 0x4E, 1, 0, 4, 0, 0, 0, 7, 0, 0, 0};
    ::send(pair.client, identity, sizeof(identity), 0);
    const uint64_t start = GetHighResolutionTicks();
    while (!connection.IsConnected() && MillisecondsSince(start) < 10000)
        connection.Poll();
    if (!connection.IsConnected())
    {
        state.SkipWithError("the editor was not taken");
        return;
    }
    EditorReader editor(pair.client);
    const std::vector<uint8_t> payload(kMessageSize, 0x5A);
    uint64_t expected = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < kMessages; ++i)
            connection.SendMessage(1, 90, payload.data(), payload.size());
        expected += kMessages * kMessageSize;
        if (!editor.WaitForPayload(expected))
            state.SkipWithError("the editor lost the connection");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMessages * kMessageSize));
}
BENCHMARK(BM_EditorConnectionSend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainBlockingSend(benchmark::State& state)
{
    LoopbackPair pair;
    if (!pair.IsConnected())
    {
        state.SkipWithError("no loopback connection");
        return;
    }
    SetBlocking(pair.client);
    SetBlocking(pair.accepted);
    EditorReader editor(pair.client);
    std::vector<uint8_t> header = {0x8F, 0x4E, 90, 0, 0, 0x10, 0, 0};
    const std::vector<uint8_t> payload(kMessageSize, 0x5A);
    uint64_t expected = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < kMessages; ++i)
        {
            ::send(pair.accepted, header.data(), header.size(), MSG_NOSIGNAL);
            ::send(pair.accepted, payload.data(), payload.size(), MSG_NOSIGNAL);
        }
        expected += kMessages * kMessageSize;
        if (!editor.WaitForPayload(expected))
            state.SkipWithError("the editor lost the connection");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMessages * kMessageSize));
}
BENCHMARK(BM_PlainBlockingSend)->Unit(benchmark::kMillisecond)->UseRealTime();
}
