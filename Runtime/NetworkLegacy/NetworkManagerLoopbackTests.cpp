// Network managers in one process over the UDP peer on 127.0.0.1: a server and clients that go
// through the whole handshake, a buffered call replayed to a late client, a departure, and a
// client that reaches a server by its GUID through a NAT facilitator.

#include "Runtime/NetworkLegacy/NetworkManager.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/NatFacilitatorService.h"
#include "External/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/NetworkLegacy/TestFixtures/NetworkClasses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace
{
// One server manager, the clients a test makes and a NAT facilitator, all driven from the test's
// own thread. A connection, call or refusal shows up in a manager only while RunUntil runs the
// frames, so a test starts something and then waits for its visible result. Ports are passed as 0,
// which lets the system pick free ones, and are then read back.
class NetworkManagerLoopback : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        RegisterNetworkManagerClasses();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        RakNet::SetRakPeerMaker(nullptr);
        server = Make();
        // Only the server sits in the manager context, so code that goes through
        // GetNetworkManagerPtr gets the server even while a client's frame runs.
        SetManagerPtrInContext(ManagerContext::kNetworkManager, server);
    }
    void TearDown() override
    {
        // The slot is emptied first so that the context never points at a destroyed manager.
        SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
        for (NetworkManager* manager : managers)
            DestroySingleObject(manager);
        ObjectTest::TearDown();
    }
    NetworkManager* Make()
    {
        NetworkManager* manager = Produce<NetworkManager>();
        manager->Reset();
        // RunUntil drives what is in this list and TearDown destroys it, so a test must not
        // destroy a manager itself.
        managers.push_back(manager);
        return manager;
    }
    // Runs every manager's frame until the condition holds (a bounded wait).
    bool RunUntil(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The condition is tested before the clock, so one that already holds returns true without
        // a frame. It may also do work of its own, such as driving a peer that is not in the list.
        while (!condition())
        {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            for (NetworkManager* manager : managers)
                manager->NetworkUpdate();
            if (facilitator.GetPort() != 0)
                facilitator.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    NetworkManager* Join()
    {
        NetworkManager* client = Make();
        // kNoError means only that the attempt has begun; the client role comes with a later
        // packet, hence the wait. EXPECT is used because gtest's ASSERT macros cannot stand in a
        // function that returns a value.
        EXPECT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), NetworkManager::kNoError);
        EXPECT_TRUE(RunUntil([client] { return client->IsClient(); }));
        return client;
    }

    // A manager that knows the loopback facilitator.
    NetworkManager* MakeFacilitated()
    {
        NetworkManager* manager = Make();
        manager->SetFacilitatorAddress(RakNet::SystemAddress("127.0.0.1", facilitator.GetPort()));
        return manager;
    }
    RakNet::RakNetGUID ServerGUID() const
    {
        RakNet::RakNetGUID guid;
        EXPECT_TRUE(guid.FromString(server->GetLocalGUID().c_str()));
        return guid;
    }

    NetworkManager* server = nullptr;
    std::vector<NetworkManager*> managers;
    RakNet::NatFacilitatorService facilitator;
};

TEST_F(NetworkManagerLoopback, ClientsAreNumberedAndALeaverIsNotRenumbered)
{
    ASSERT_EQ(server->InitializeServer(8, 0, false), NetworkManager::kNoError);
    ASSERT_NE(server->GetLocalPort(), 0);
    NetworkManager* first = Join();
    NetworkManager* second = Join();
    // The server is player 0, and clients count up from 1 in the order they join.
    EXPECT_EQ(first->GetPlayerID(), 1);
    EXPECT_EQ(second->GetPlayerID(), 2);
    EXPECT_EQ(server->GetConnectionCount(), 2);
    EXPECT_EQ(server->GetGUID(1), first->GetLocalGUID());
    EXPECT_EQ(first->GetGUID(0), server->GetLocalGUID());
    EXPECT_EQ(server->GetIPAddress(2), "127.0.0.1");
    EXPECT_EQ(server->GetPort(2), second->GetLocalPort());

    first->Disconnect(200, true);
    // The server must have dropped player 1 before the third client joins, otherwise the test
    // would not show whether a freed index is used again. Index 1 is free by then, yet the next
    // player gets 3.
    ASSERT_TRUE(RunUntil([this] { return server->GetConnectionCount() == 1; }));
    NetworkManager* third = Join();
    EXPECT_EQ(third->GetPlayerID(), 3);
}

TEST_F(NetworkManagerLoopback, ALateClientReceivesTheBufferedCall)
{
    ASSERT_EQ(server->InitializeServer(8, 0, false), NetworkManager::kNoError);
    NetworkManager* late = Make();
    int32_t argument = 0;
    uint64_t stamp = 0;
    // Registered before Connect, because the buffered call is replayed on joining. The handler
    // writes to the test's locals by reference, so frames may run only while those are in scope.
    late->RegisterRPC("Greet", [&](RakNet::RPCParameters& call) {
        // The length is in bits and is rounded up to whole bytes: the int32 gives (32 + 7) / 8 =
        // 4.
        RakNet::BitStream input(call.input, (call.numberOfBitsOfData + 7) / 8);
        input.Read(argument);
        stamp = call.remoteTimestamp;
    });
    RakNet::BitStream bits;
    bits.Write(int32_t(77));
    const uint64_t before = server->GetTimestamp();
    // Nobody is connected yet, so the call can only go into the buffer. The flags are 1 | 4 = 5:
    // the low two bits choose the receivers and the 4 asks for buffering.
    server->SendRPC("Greet", NetworkManager::kRPCOthers | NetworkManager::kRPCBuffered, bits, NetworkViewID::Scene(3), 0);
    ASSERT_EQ(server->GetBufferedRPCs().size(), 1u);

    ASSERT_EQ(late->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), NetworkManager::kNoError);
    ASSERT_TRUE(RunUntil([&] { return argument != 0; }));
    EXPECT_EQ(argument, 77);
    EXPECT_GE(stamp, before);
    EXPECT_EQ(late->GetPlayerID(), 1);
}

TEST_F(NetworkManagerLoopback, AWrongPasswordFailsTheConnection)
{
    server->SetIncomingPassword("door");
    ASSERT_EQ(server->InitializeServer(8, 0, false), NetworkManager::kNoError);
    EXPECT_EQ(server->GetIncomingPassword(), "door");
    NetworkManager* client = Make();
    // The refusal comes from the server after Connect has returned, so the call itself still
    // reports kNoError.
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, "window"), NetworkManager::kNoError);
    ASSERT_TRUE(RunUntil([this] { return !Errors().empty(); }));
    EXPECT_EQ(Errors()[0], "The remote system is using a password and has refused our connection because we did not set the correct password.");
    EXPECT_FALSE(client->IsClient());
    EXPECT_EQ(server->GetConnectionCount(), 0);
}

TEST_F(NetworkManagerLoopback, AClientReachesAServerByItsGUIDThroughTheFacilitator)
{
    ASSERT_TRUE(facilitator.Start(0));
    server->SetFacilitatorAddress(RakNet::SystemAddress("127.0.0.1", facilitator.GetPort()));
    server->SetIncomingPassword("door");
    ASSERT_EQ(server->InitializeServer(8, 0, true), NetworkManager::kNoError);
    NetworkManager* client = MakeFacilitated();
    // The server's own connection to the facilitator must be up before its GUID can be asked for.
    ASSERT_TRUE(RunUntil([this] { return server->GetPeer()->GetGuidFromSystemAddress(server->GetFacilitatorAddress(false)) != RakNet::UNASSIGNED_RAKNET_GUID; }));
    ASSERT_EQ(client->ConnectToGuid(ServerGUID(), 0, "door"), NetworkManager::kNoError);
    ASSERT_TRUE(RunUntil([client] { return client->IsClient() && client->GetPlayerID() == 1; }));
    EXPECT_EQ(server->GetConnectionCount(), 1);
    EXPECT_EQ(server->GetGUID(1), client->GetLocalGUID());
    EXPECT_EQ(client->GetGUID(0), server->GetLocalGUID());
    // The port is the server's own, so the client ended up connected to the server itself and not
    // to the facilitator.
    EXPECT_EQ(client->GetPort(0), server->GetLocalPort());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(NetworkManagerLoopback, AGUIDTheFacilitatorDoesNotKnowFailsTheConnection)
{
    ASSERT_TRUE(facilitator.Start(0));
    NetworkManager* client = MakeFacilitated();
    RakNet::RakNetGUID unknown;
    unknown.g = 1234567;
    // The call succeeds once a connection to the facilitator has been requested; that the GUID is
    // unknown is learnt only from the facilitator's later answer.
    ASSERT_EQ(client->ConnectToGuid(unknown, 0, ""), NetworkManager::kNoError);
    ASSERT_TRUE(RunUntil([this] { return !Errors().empty(); }));
    EXPECT_EQ(Errors()[0], "NAT target 1234567 not connected to NAT facilitator 127.0.0.1:" + std::to_string(facilitator.GetPort()) + "\n");
    EXPECT_FALSE(client->IsClient());
}

TEST_F(NetworkManagerLoopback, APunchthroughResultFromAPeerThatIsNotTheFacilitatorIsIgnored)
{
    ASSERT_TRUE(facilitator.Start(0));
    server->SetFacilitatorAddress(RakNet::SystemAddress("127.0.0.1", facilitator.GetPort()));
    ASSERT_EQ(server->InitializeServer(8, 0, true), NetworkManager::kNoError);
    RakNet::RakPeerInterface* forger = RakNet::GetRakPeerInterface();
    const RakNet::SocketDescriptor any(0, "127.0.0.1");
    ASSERT_TRUE(forger->Startup(2, 1, &any, 1, 0));
    const RakNet::SystemAddress serverAddress("127.0.0.1", uint16_t(server->GetLocalPort()));
    ASSERT_TRUE(forger->Connect("127.0.0.1", serverAddress.port, nullptr, 0, 12, 500));
    ASSERT_TRUE(RunUntil([&] {
        // This peer is not a manager, so RunUntil does not drive it; the condition takes its
        // packets and hands each one back.
        for (RakNet::Packet* packet = forger->Receive(); packet != nullptr; packet = forger->Receive())
            forger->DeallocatePacket(packet);
        return forger->GetGuidFromSystemAddress(serverAddress) != RakNet::UNASSIGNED_RAKNET_GUID;
    }));
    // "Punch through to 127.0.0.1:9": the server must not connect out on a peer's word.
    const uint8_t forged[] = {RakNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1, 0x80, 0xFF, 0xFF, 0xFE, 0, 9};
    // The second byte is 1 and not 0, which is what would make OnPunchthroughResult connect out,
    // so it is the sender check that has to stop this message.
    ASSERT_TRUE(forger->Send(RakNet::BitStream(forged, sizeof(forged)), RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, serverAddress, false));
    forger->Flush();
    ASSERT_TRUE(RunUntil([this] { return !Errors().empty(); }));
    // The forging peer's port varies, so only the start of the text is compared; rfind from
    // position 0 can match nowhere but at the beginning.
    EXPECT_EQ(Errors()[0].rfind("Ignored NAT punchthrough message 74 from 127.0.0.1:", 0), 0u) << Errors()[0];
    forger->Shutdown(0);
    RakNet::DestroyRakPeerInterface(forger);
}

TEST_F(NetworkManagerLoopback, AServerMovesToAnotherFacilitatorAndIsFoundThroughIt)
{
    ASSERT_TRUE(facilitator.Start(0));
    RakNet::NatFacilitatorService next;
    ASSERT_TRUE(next.Start(0));
    const RakNet::SystemAddress first("127.0.0.1", facilitator.GetPort());
    const RakNet::SystemAddress second("127.0.0.1", next.GetPort());
    server->SetFacilitatorAddress(first);
    ASSERT_EQ(server->InitializeServer(8, 0, true), NetworkManager::kNoError);
    RakNet::RakPeerInterface& peer = *server->GetPeer();
    // ChangeFacilitator connects to the new address only when the old one was connected, so the
    // first connection has to be up.
    ASSERT_TRUE(RunUntil([&] { return peer.GetGuidFromSystemAddress(first) != RakNet::UNASSIGNED_RAKNET_GUID; }));

    server->ChangeFacilitator(second);
    EXPECT_EQ(server->GetFacilitatorAddress(false), second);
    ASSERT_TRUE(RunUntil([&] {
        // RunUntil updates only the fixture's facilitator, so each wait from here on updates the
        // second one itself.
        next.Update();
        return peer.GetGuidFromSystemAddress(second) != RakNet::UNASSIGNED_RAKNET_GUID &&
               peer.GetGuidFromSystemAddress(first) == RakNet::UNASSIGNED_RAKNET_GUID;
    }));
    // A client finds the server through the new facilitator.
    NetworkManager* client = Make();
    client->SetFacilitatorAddress(second);
    ASSERT_EQ(client->ConnectToGuid(ServerGUID(), 0, ""), NetworkManager::kNoError);
    ASSERT_TRUE(RunUntil([&] {
        next.Update();
        return client->IsClient() && client->GetPlayerID() == 1;
    }));
    // The first facilitator is still running, so this also shows that the server did not reconnect
    // to it after leaving.
    EXPECT_EQ(peer.GetGuidFromSystemAddress(first), RakNet::UNASSIGNED_RAKNET_GUID);
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}
}
