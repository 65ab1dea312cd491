// 100,000 reliable 100-byte messages from one host to another on loopback through the transport
// manager: once with its reactor thread doing the sockets and timing while the caller only sends
// and receives, once with the same hosts pumped by hand on the caller's thread (the hand-driven
// reactor, cycled in the send loop). The reactor thread's worth is the ratio of the two rates.

#include "Runtime/Transport/QNETManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
const int kReactorMessages = 100000;
const size_t kReactorMessageSize = 100;
const uint16_t kReactorPacketSize = 60000;

class ManagerPair
{
public:
    explicit ManagerPair(uint8_t reactorModel)
    {
        GlobalConfig global;
        global.m_ReactorModel = reactorModel;
        global.m_ThreadAwakeTimeout = 1;
        global.m_MaxPacketSize = kReactorPacketSize;
        global.m_ReactorMaximumSentMessages = 8192;
        global.m_ReactorMaximumReceivedMessages = 8192;
        m_Manager = std::make_unique<QNETManager>(global);

        ConnectionConfig config;
        config.AddChannel(kReliable);
        config.SetIsAcksLong(true);
        config.m_MinUpdateTimeout = 1;
        config.m_PacketSize = kReactorPacketSize;
        config.m_MaxCombinedReliableMessageCount = uint16_t((kReactorPacketSize - 16 - 5) / (kReactorMessageSize + 1) - 1);
        config.m_MaxSentMessageQueueSize = 2048;
        HostTopology topology(config, 1);
        topology.m_SentMessagePoolSize = 4096;
        topology.m_ReceivedPoolSize = 4096;
        m_Server = m_Manager->AddHost(&topology, 0, "127.0.0.1", 0, 0);
        m_Client = m_Manager->AddHost(&topology, 0, "127.0.0.1", 0, 0);
        uint8_t error = kOk;
        m_Id = m_Manager->Connect(m_Client, "127.0.0.1", m_Manager->GetHostPort(m_Server), 0, error);
        int connected = 0;
        while (connected < 2 && error == kOk)
        {
            Cycle();
            connected += CountEvents(kConnectEvent);
        }
        m_Valid = m_Server >= 0 && m_Client >= 0 && connected == 2;
    }

    bool IsValid() const { return m_Valid; }

    // Sends the messages and waits until the server has them all.
    bool Transfer()
    {
        std::vector<uint8_t> message(kReactorMessageSize, 0x5A);
        int sent = 0;
        m_Received = 0;
        while (m_Received < kReactorMessages)
        {
            uint8_t error = kOk;
            // At most 1,500 in flight: within the host's sent-message pool.
            while (sent < kReactorMessages && sent - m_Received < 1500)
            {
                if (!m_Manager->Send(m_Client, m_Id, 0, message.data(), int(message.size()), error))
                    return false;
                ++sent;
            }
            Cycle();
            if (CountEvents(kDisconnectEvent) != 0)
                return false;
        }
        return true;
    }

private:
    // One hand-driven cycle (nothing with the reactor thread), on the manager's own clock: the
    // hosts took their creation time from it.
    void Cycle()
    {
        if (!m_Manager->HasReactorThread())
            m_Manager->RunReactorCycle(m_Manager->GetNetworkTimestamp());
    }
    // Takes every waiting event (each receive call also applies a reactor notification, so the
    // hosts become active on the way), counting data events as received; answers the count of the kind.
    int CountEvents(NetworkEventType kind)
    {
        int count = 0;
        for (;;)
        {
            const QNETManagerEvent event = m_Manager->Receive(m_Buffer, sizeof(m_Buffer));
            if (event.type == kNothing)
                return count;
            m_Received += event.type == kDataEvent;
            count += event.type == kind;
        }
    }

    std::unique_ptr<QNETManager> m_Manager;
    int      m_Server = -1, m_Client = -1;
    uint16_t m_Id = 0;
    int      m_Received = 0;
    bool     m_Valid = false;
    uint8_t  m_Buffer[2048];
};

// The argument is the reactor model: 0 the reactor thread, 2 pumped by hand on this thread.
void BM_TransportManagerReliable(benchmark::State& state)
{
    ManagerPair pair(uint8_t(state.range(0)));
    if (!pair.IsValid())
    {
        state.SkipWithError("the hosts did not connect");
        return;
    }
    for (auto _ : state)
    {
        if (!pair.Transfer())
        {
            state.SkipWithError("the transfer failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kReactorMessages);
}
BENCHMARK(BM_TransportManagerReliable)->ArgName("model")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
