// 1,000 remote procedure call round trips between two kit peers on 127.0.0.1 (a call, answered by
// a call back with the same bits), against 1,000 round trips of ENet reliable packets carrying
// the same bytes as the kit's calls, which is what a game would write without the kit.

#include "Benchmarks/Common/ENetLoopback.h"
#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
// Measures call-and-answer latency over loopback with one exchange in flight at a time, first
// through the kit's remote procedure calls and then through bare ENet packets. Both ends live in
// the same thread, so each wait loop has to service server and client in turn for anything to
// progress. The ENet payload takes its size from an envelope built with the same arguments, which
// keeps the two message sizes tied together.
const int kRoundTrips = 1000;

// Shared by the kit benchmark and the size calculation, so a change here alters both sides alike.
// The values take 32 + 16 + 1 = 49 bits, which occupy 7 bytes.
RakNet::BitStream Arguments()
{
    RakNet::BitStream parameters;
    parameters.Write(int32_t(42));
    parameters.Write(uint16_t(0x4D12));         // a view ID's 16 bits
    parameters.Write(true);
    return parameters;
}

// A frame of the network manager: what arrived, then what its handlers sent goes out.
void Pump(RakNet::RakPeer& peer)
{
    while (RakNet::Packet* packet = peer.Receive())
    {
        // The handler runs inside this call, so an answer it sends is already queued when the loop
        // ends and Flush is reached. Other messages, such as those of the connection, are only
        // released.
        if (packet->data[0] == RakNet::ID_RPC)
            peer.HandleRPCPacket(packet->data, packet->length, packet->systemAddress);
        peer.DeallocatePacket(packet);
    }
    peer.Flush();
}

void BM_KitRPCRoundTrips(benchmark::State& state)
{
    RakNet::RakPeer server;
    RakNet::RakPeer client;
    // Port 0 lets the system choose a free port, so both peers can share this descriptor. The
    // server's actual port is read back below for the client to connect to.
    RakNet::SocketDescriptor local(0, "127.0.0.1");
    if (!server.Startup(4, 1, &local, 1, 0) || !client.Startup(2, 1, &local, 1, 0))
    {
        state.SkipWithError("the peers cannot start");
        return;
    }
    server.SetMaximumIncomingConnections(2);
    const RakNet::SystemAddress serverAddress = server.GetInternalID(RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    int answers = 0;
    server.RegisterAsRemoteProcedureCall("Echo", [&server](RakNet::RPCParameters& call) {
        RakNet::BitStream bits;
        // The bits come straight from another stream, so they are copied without right alignment;
        // otherwise a partial last byte, as with 49 bits, would be shifted.
        bits.WriteBits(call.input, call.numberOfBitsOfData, false);
        server.RPC("Echoed", &bits, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, call.sender, false, &call.remoteTimestamp);
    });
    client.RegisterAsRemoteProcedureCall("Echoed", [&answers](RakNet::RPCParameters&) { ++answers; });
    client.Connect("127.0.0.1", serverAddress.port, nullptr, 0, 12, 500);
    // The ping stays negative until the connection is up, and the handshake needs both peers
    // pumped.
    while (client.GetLastPing(serverAddress) < 0)
    {
        Pump(server);
        Pump(client);
    }
    const RakNet::BitStream arguments = Arguments();
    const RakNet::Time stamp = 1;
    for (auto _ : state)
    {
        for (int i = 0; i < kRoundTrips; ++i)
        {
            // The client's handler raises the count from within Pump(client), so a changed count
            // means that this call's answer has arrived.
            const int before = answers;
            client.RPC("Echo", &arguments, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, serverAddress, false, &stamp);
            while (answers == before)
            {
                Pump(server);
                Pump(client);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
// Wall-clock time is used because a round trip includes waiting on sockets, which CPU time would
// miss.
BENCHMARK(BM_KitRPCRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

// One kit call's bytes, as the kit's envelope carries the arguments above.
size_t KitCallBytes()
{
    RakNet::BitStream envelope;
    const RakNet::BitStream arguments = Arguments();
    const RakNet::Time stamp = 1;
    RakNet::WriteRPCEnvelope(envelope, "Echo", &arguments, &stamp);
    // Counts whole bytes, with a partly filled last byte rounded up.
    return envelope.GetNumberOfBytesUsed();
}

void BM_ENetReliableRoundTrips(benchmark::State& state)
{
    TolvaBench::ENetLoopback hosts;
    if (!hosts.Connect())
    {
        state.SkipWithError("the hosts cannot start");
        return;
    }
    ENetHost* server = hosts.server;
    ENetHost* client = hosts.client;
    ENetPeer* toServer = hosts.toServer;
    // Only the length matters to the comparison, so the content is a constant filler.
    const std::vector<uint8_t> bytes(KitCallBytes(), 0x5A);
    for (auto _ : state)
    {
        for (int i = 0; i < kRoundTrips; ++i)
        {
            // ENet copies the bytes into the packet, so the buffer can be reused, and a successful
            // send hands the packet over to ENet.
            enet_peer_send(toServer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
            enet_host_flush(client);
            bool answered = false;
            while (!answered)
            {
                ENetEvent atServer = TolvaBench::ServiceENetOnce(server);
                if (atServer.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    // The echo copies the received data, so it must be created before that packet
                    // is destroyed below.
                    enet_peer_send(atServer.peer, 0, enet_packet_create(atServer.packet->data, atServer.packet->dataLength,
                                                                       ENET_PACKET_FLAG_RELIABLE));
                    enet_packet_destroy(atServer.packet);
                    enet_host_flush(server);
                }
                // Servicing the client also handles acknowledgements, so an event other than a
                // received packet just means another pass.
                ENetEvent atClient = TolvaBench::ServiceENetOnce(client);
                if (atClient.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    enet_packet_destroy(atClient.packet);
                    answered = true;
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_ENetReliableRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();
}
