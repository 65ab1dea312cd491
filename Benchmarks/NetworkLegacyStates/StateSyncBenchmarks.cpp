// One send period (at the send rate of 15 a second, a fifteenth of a second of a game) of 200
// network views that observe moving transforms: each view's state message (time stamp, state
// identifier, view ID, then position, rotation and scale through the delta packer) goes from
// one kit peer to the other on 127.0.0.1, reliable and ordered, and is unpacked there against the
// receiver's last state of that view. Against it, ENet reliable packets of the same bytes, sent
// and received without the packer: what a game would write without the kit.

#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Common/ENetLoopback.h"
#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/NetworkLegacy/BitstreamPacker.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kViews = 200;
const float kTolerance = 0.0f;

struct ViewState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    std::vector<uint8_t> last;              // the delta packer's last state
};

// A view's state message for the period, its values moved a little.
void PackState(int view, int period, ViewState& state, RakNet::BitStream& stream)
{
    state.position = Vector3f(float(view), float(period) * 0.1f, 1.0f);
    state.rotation = Quaternionf(0.0f, float(period % 7) * 0.01f, 0.0f, 1.0f);
    stream.Reset();
    stream.Write(uint8_t(RakNet::ID_TIMESTAMP));
    stream.Write(uint64_t(period));
    stream.Write(uint8_t(NetworkManager::kStateUpdate));
    NetworkViewID::Allocated(uint32_t(view + 1)).Pack(stream);
    std::vector<uint8_t> next;
    next.reserve(state.last.size());
    BitstreamPacker packer(stream, &next, state.last.data(), state.last.size(), false);
    packer.Serialize(state.position, kTolerance);
    packer.Serialize(state.rotation, kTolerance);
    packer.Serialize(state.scale, kTolerance);
    state.last.swap(next);
}

// The receiver's side of one state message; false when it does not read.
bool UnpackState(const RakNet::Packet& packet, std::vector<ViewState>& views)
{
    RakNet::BitStream stream(packet.data, packet.length);
    uint8_t identifier = 0;
    uint64_t stamp = 0;
    NetworkViewID id;
    if (!stream.Read(identifier) || !stream.Read(stamp) || !stream.Read(identifier) || !id.Unpack(stream) || id.m_ID == 0 ||
        id.m_ID > uint32_t(views.size()))
        return false;
    ViewState& state = views[id.m_ID - 1];
    std::vector<uint8_t> next;
    next.reserve(state.last.size());
    BitstreamPacker packer(stream, &next, state.last.data(), state.last.size(), true);
    packer.Serialize(state.position, kTolerance);
    packer.Serialize(state.rotation, kTolerance);
    packer.Serialize(state.scale, kTolerance);
    state.last.swap(next);
    return packer.IsOk();
}

int Drain(RakNet::RakPeer& peer, std::vector<ViewState>* views)
{
    int states = 0;
    while (RakNet::Packet* packet = peer.Receive())
    {
        if (views != nullptr && packet->data[0] == RakNet::ID_TIMESTAMP && UnpackState(*packet, *views))
            ++states;
        peer.DeallocatePacket(packet);
    }
    return states;
}

std::vector<ViewState> Views()
{
    std::vector<ViewState> views(kViews);
    for (ViewState& view : views)
        view.scale = Vector3f(1.0f, 1.0f, 1.0f);
    return views;
}

void BM_KitViewStates(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_ENetStateBytes");
    RakNet::RakPeer server;
    RakNet::RakPeer client;
    RakNet::SocketDescriptor local(0, "127.0.0.1");
    if (!server.Startup(4, 1, &local, 1, 0) || !client.Startup(2, 1, &local, 1, 0))
    {
        state.SkipWithError("the peers cannot start");
        return;
    }
    server.SetMaximumIncomingConnections(2);
    const RakNet::SystemAddress serverAddress = server.GetInternalID(RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    client.Connect("127.0.0.1", serverAddress.port, nullptr, 0, 12, 500);
    RakNet::SystemAddress clientAddress;
    while (client.GetLastPing(serverAddress) < 0 || clientAddress.IsUnassigned())
    {
        while (RakNet::Packet* packet = server.Receive())
        {
            if (packet->data[0] == RakNet::ID_NEW_INCOMING_CONNECTION)
                clientAddress = packet->systemAddress;
            server.DeallocatePacket(packet);
        }
        Drain(client, nullptr);
    }
    std::vector<ViewState> sent = Views();
    std::vector<ViewState> received = Views();
    RakNet::BitStream stream;
    int period = 0;
    for (auto _ : state)
    {
        ++period;
        for (int view = 0; view < kViews; ++view)
        {
            PackState(view, period, sent[size_t(view)], stream);
            server.Send(stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, clientAddress, false);
        }
        for (int states = 0; states < kViews;)
        {
            states += Drain(client, &received);
            Drain(server, nullptr);
        }
    }
    if (received.back().position.y != sent.back().position.y)
        state.SkipWithError("the last state did not arrive as sent");
    state.SetItemsProcessed(state.iterations() * kViews);
}
BENCHMARK(BM_KitViewStates)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ENetStateBytes(benchmark::State& state)
{
    TolvaBench::ENetLoopback hosts;
    if (!hosts.Connect())
    {
        state.SkipWithError("the hosts cannot start");
        return;
    }
    ENetHost* server = hosts.server;
    ENetHost* client = hosts.client;
    ENetPeer* toClient = hosts.toClient;
    // The bytes of the kit's messages of one period, made once.
    std::vector<ViewState> views = Views();
    std::vector<std::vector<uint8_t>> messages;
    RakNet::BitStream stream;
    for (int view = 0; view < kViews; ++view)
    {
        PackState(view, 1, views[size_t(view)], stream);
        messages.emplace_back(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    for (auto _ : state)
    {
        for (const std::vector<uint8_t>& message : messages)
            enet_peer_send(toClient, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(server);
        for (int received = 0; received < kViews;)
        {
            const ENetEvent atClient = TolvaBench::ServiceENetOnce(client);
            if (atClient.type == ENET_EVENT_TYPE_RECEIVE)
            {
                benchmark::DoNotOptimize(atClient.packet->data[0]);
                enet_packet_destroy(atClient.packet);
                ++received;
            }
            TolvaBench::ServiceENetOnce(server);
        }
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}
BENCHMARK(BM_ENetStateBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
}
