// The network manager over an in-memory peer: the handshake on both sides, player indices, view-ID
// batches, packet dispatch, buffered calls and the remove-RPCs request, from crafted packets and
// checked against the bytes the manager sends.

#include "Runtime/NetworkLegacy/NetworkManager.h"

#include "External/RakNet/GetTime.h"
#include "External/RakNet/MemoryPeer.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/NetworkLegacy/TestFixtures/NetworkClasses.h"
#include "Runtime/NetworkLegacy/InstantiateMessage.h"
#include "Runtime/NetworkLegacy/NetworkView.h"
#include "Runtime/Network/Ping.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
using RakNet::MemoryPeer;
using RakNet::SystemAddress;
typedef std::vector<uint8_t> Bytes;

// The fixture installs this as the maker of peers and casts the manager's peer straight back to
// MemoryPeer, so it has to return exactly that type.
RakNet::RakPeerInterface* MakeMemoryPeer()
{
    return new MemoryPeer;
}

// Big-endian 32-bit words after a first byte, as the handshake messages are written.
Bytes Message(uint8_t identifier, const std::vector<int32_t>& words)
{
    // The identifier takes one byte with no padding after it, so the words start at offset 1:
    // Message(131, {1}) is 131, 0, 0, 0, 1.
    Bytes bytes{identifier};
    for (const int32_t word : words)
    {
        // Shifting the unsigned value keeps negative words well defined: -1 goes out as four 0xFF
        // bytes.
        const uint32_t value = uint32_t(word);
        bytes.insert(bytes.end(), {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
    }
    return bytes;
}

// Each test gets a fresh manager on its own in-memory peer. A test queues packets with Arrive,
// lets NetworkUpdate handle them, and then reads what the manager did from the peer's m_Sent,
// m_Connections, m_Closed and m_Pings, and from the captured log.
class NetworkManagerTest : public ObjectTests::ObjectTest
{
protected:
    // The classes are registered once for the whole suite, before the first SetUp produces a
    // manager.
    static void SetUpTestSuite()
    {
        RegisterNetworkManagerClasses();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        // The maker goes in before the manager is produced, so that the peer it gets is a
        // MemoryPeer. The unchecked static_cast at the end of SetUp depends on this.
        RakNet::SetRakPeerMaker(MakeMemoryPeer);
        manager = Produce<NetworkManager>();
        manager->Reset();
        manager->SetDebugLevel(1);
        SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
        peer = static_cast<MemoryPeer*>(manager->GetPeer());
    }
    void TearDown() override
    {
        // The context lets go of the manager before it is destroyed, so nothing can reach a dead
        // manager through it. The default peer maker comes back afterwards, so later suites do not
        // get memory peers.
        SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
        DestroySingleObject(manager);
        RakNet::SetRakPeerMaker(nullptr);
        ObjectTest::TearDown();
    }

    // A client at 127.0.0.1:port connects and introduces itself.
    void Join(uint16_t port)
    {
        const SystemAddress client("127.0.0.1", port);
        peer->Arrive(client, {RakNet::ID_NEW_INCOMING_CONNECTION});
        // The last argument is the client's GUID, derived from the port so that each client has
        // its own: port 5001 gives 6001. One update handles both packets, in the order they
        // arrived.
        peer->Arrive(client, Message(NetworkManager::kClientInitMessage, {1}), 1000 + port);
        manager->NetworkUpdate();
    }
    // Finds the text anywhere inside a captured message of any severity, while the tests compare
    // Errors() as a whole list. The captured messages pile up until a test clears s_Callbacks.
    static bool Logged(const std::string& text)
    {
        for (const Callback& callback : s_Callbacks)
            if (std::string(callback.message.c_str()).find(text) != std::string::npos)
                return true;
        return false;
    }
    // The server's buffered-call stream of a script RPC: what its view would have written.
    static RakNet::BitStream CallBits(int32_t value)
    {
        RakNet::BitStream stream;
        stream.Write(value);
        return stream;
    }

    // An arriving call as a peer sends it, without a time stamp.
    static Bytes CallPacket(const char* name, const RakNet::BitStream& bits)
    {
        RakNet::BitStream envelope;
        RakNet::WriteRPCEnvelope(envelope, name, &bits, nullptr);
        // The byte count covers a last byte that is only partly filled, so no trailing bits are
        // lost. The bytes are copied because the envelope ends with this function.
        return Bytes(envelope.GetData(), envelope.GetData() + envelope.GetNumberOfBytesUsed());
    }
    // The packed view ID is the whole argument list of a __RPCNetworkDestroy call.
    static RakNet::BitStream ViewIDBits(const NetworkViewID& id)
    {
        RakNet::BitStream bits;
        id.Pack(bits);
        return bits;
    }
    // The RPC names of what the peer sent, with the address each went to.
    std::vector<std::pair<std::string, SystemAddress>> SentCalls() const
    {
        std::vector<std::pair<std::string, SystemAddress>> calls;
        for (const MemoryPeer::Sent& sent : peer->m_Sent)
        {
            // A throwaway peer decodes each packet, so the names are read through the same RPC
            // handling a receiver uses. Only the two names registered below can be reported, and a
            // new reader and an empty name for each packet keep one result from leaking into the
            // next.
            MemoryPeer reader;
            std::string name;
            reader.RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", [&](RakNet::RPCParameters&) { name = "__RPCNetworkDestroy"; });
            reader.RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", [&](RakNet::RPCParameters&) { name = "__RPCNetworkInstantiate"; });
            // The first byte is tested before decoding, so handshake messages are passed over. A
            // null result from HandleRPCPacket means that the call was delivered.
            if (sent.bytes[0] == RakNet::ID_RPC && reader.HandleRPCPacket(sent.bytes.data(), sent.bytes.size(), SystemAddress()) == nullptr)
                calls.emplace_back(name, sent.address);
        }
        return calls;
    }

    // Destroyed by TearDown.
    NetworkManager* manager = nullptr;
    // Borrowed from the manager; the fixture never deletes it.
    MemoryPeer* peer = nullptr;
};

// For 8 players the peer is started with 8 + 2 = 10 connections while its incoming limit stays at
// 8, so players cannot take up the two extra places.
TEST_F(NetworkManagerTest, AServerStartsItsPeerWithRoomForTwoMore)
{
    EXPECT_EQ(manager->InitializeServer(8, 25001, false), NetworkManager::kNoError);
    EXPECT_TRUE(peer->IsActive());
    EXPECT_EQ(peer->m_StartedConnections, 10u);
    EXPECT_EQ(peer->m_StartedPort, 25001);
    EXPECT_EQ(peer->GetMaximumIncomingConnections(), 8u);
    EXPECT_TRUE(manager->IsServer());
    EXPECT_EQ(manager->GetPlayerID(), 0);
    EXPECT_EQ(manager->GetMaxConnections(), 8);
    EXPECT_TRUE(Logged("Running as server. Player ID is 0."));
}

// After a failed start the manager must look as if it had never been started: disconnected, with
// player ID -1 and exactly one error.
TEST_F(NetworkManagerTest, AServerThatCannotStartStaysDisconnected)
{
    peer->m_FailStartup = true;
    EXPECT_EQ(manager->InitializeServer(8, 25001, false), NetworkManager::kStartupFailed);
    EXPECT_EQ(manager->GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_EQ(manager->GetPlayerID(), -1);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Failed to initialize network interface. Is the listen port already in use?"});
}

// Batch b covers the IDs from b * 50 to b * 50 + 49. Player 1 with batches 1 and 2 therefore owns
// 50 to 149, and player 2 with batches 3 and 4 owns 150 to 249.
TEST_F(NetworkManagerTest, PlayersGetIndicesInOrderAndTheirBatches)
{
    ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
    // Batch 0 is the server's; each client takes the next two (100 IDs of batch size 50).
    Join(5001);
    Join(5002);
    ASSERT_EQ(peer->m_Sent.size(), 2u);
    // From the third word on, the message holds the new player's index, the batch size, the number
    // of batches and then the batch numbers themselves.
    EXPECT_EQ(peer->m_Sent[0].bytes, Message(129, {1, 0, 1, 50, 2, 1, 2}));
    EXPECT_EQ(peer->m_Sent[0].address, SystemAddress("127.0.0.1", 5001));
    EXPECT_EQ(peer->m_Sent[0].priority, RakNet::HIGH_PRIORITY);
    EXPECT_EQ(peer->m_Sent[0].reliability, RakNet::RELIABLE_ORDERED);
    EXPECT_EQ(peer->m_Sent[0].orderingChannel, 0);
    EXPECT_EQ(peer->m_Sent[1].bytes, Message(129, {1, 0, 2, 50, 2, 3, 4}));
    // The GUID that Join made up for this client: 1000 + 5001.
    EXPECT_EQ(manager->GetGUID(1), "6001");
    // These three IDs sit on the edges of the ranges: 149 is the last of batch 2, 150 the first of
    // batch 3 and 49 the last of batch 0.
    EXPECT_EQ(manager->GetViewIDOwner(NetworkViewID::Allocated(149)), 1);
    EXPECT_EQ(manager->GetViewIDOwner(NetworkViewID::Allocated(150)), 2);
    EXPECT_EQ(manager->GetViewIDOwner(NetworkViewID::Allocated(49)), 0);

    // The first player leaves; the next is player 3, not 1 again.
    peer->Arrive(SystemAddress("127.0.0.1", 5001), {RakNet::ID_DISCONNECTION_NOTIFICATION});
    manager->NetworkUpdate();
    EXPECT_TRUE(Logged("A client has disconnected from this server. Player ID 1, IP 127.0.0.1:5001"));
    Join(5003);
    ASSERT_EQ(peer->m_Sent.size(), 3u);
    // The batches of the player who left are not handed out again either: player 3 gets 5 and 6,
    // so an ID from 50 to 149 cannot become his.
    EXPECT_EQ(peer->m_Sent[2].bytes, Message(129, {1, 0, 3, 50, 2, 5, 6}));
    std::vector<int> players;
    // The return value is the number of players, and the vector receives their indices; the gap
    // left by player 1 is not closed up.
    EXPECT_EQ(manager->GetConnectedPlayers(players), 2);
    EXPECT_EQ(players, (std::vector<int>{2, 3}));
}

// The number of batches is the minimum divided by the batch size of 50, rounded up: 100 needs 2,
// 101 needs 3, and even a minimum of 1 takes a whole batch.
TEST_F(NetworkManagerTest, ThePlayersBatchCountCoversTheMinimum)
{
    struct Case
    {
        int minimum;
        int batches;
    };
    const Case cases[] = {{100, 2}, {101, 3}, {50, 1}, {51, 2}, {1, 1}};
    for (const Case& test : cases)
    {
        manager->SetMinimumAllocatableViewIDs(test.minimum);
        // Starting the server again also starts the numbering again: in every case the client is
        // player 1 and its batches begin at 1, although nothing disconnects in between.
        ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
        // Drops the init message of the previous case, so that m_Sent[0] is the one under test.
        peer->m_Sent.clear();
        Join(5001);
        ASSERT_EQ(peer->m_Sent.size(), 1u) << test.minimum;
        std::vector<int32_t> words{1, 0, 1, 50, test.batches};
        for (int b = 1; b <= test.batches; ++b)
            words.push_back(b);
        EXPECT_EQ(peer->m_Sent[0].bytes, Message(129, words)) << test.minimum;
    }
}

TEST_F(NetworkManagerTest, TimeStampedPacketsAreDispatchedByTheirInnerIdentifier)
{
    ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
    const SystemAddress sender("127.0.0.1", 5001);
    // Nine bytes: the time stamp alone, no identifier after it.
    peer->Arrive(sender, {RakNet::ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 1, 0});
    // With nothing behind the time stamp there is no inner identifier to use, so the packet is
    // reported under its outer one, 27.
    manager->NetworkUpdate();
    EXPECT_EQ(Errors(), std::vector<std::string>{"Unhandled message 27 from 127.0.0.1:5001"});
    // Ten bytes: the identifier after it counts (1 is ignored silently; 200 is unknown).
    peer->Arrive(sender, {RakNet::ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 1, 0, 1});
    peer->Arrive(sender, {RakNet::ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 1, 0, 200});
    manager->NetworkUpdate();
    // The log is not cleared in this test, so the list still starts with the first error. Nothing
    // stands between the two entries, which shows that identifier 1 was ignored silently.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Unhandled message 27 from 127.0.0.1:5001",
                                                  "Unhandled message 200 from 127.0.0.1:5001"}));
}

TEST_F(NetworkManagerTest, AClientCompletesTheHandshakeWithTheServersIndices)
{
    ASSERT_EQ(manager->Connect("127.0.0.1", 25001, 0, "secret"), 0);
    ASSERT_EQ(peer->m_Connections.size(), 1u);
    EXPECT_EQ(peer->m_Connections[0].address, SystemAddress("127.0.0.1", 25001));
    EXPECT_EQ(peer->m_Connections[0].password, "secret");
    // Twelve attempts 500 ms apart keep trying for about six seconds.
    EXPECT_EQ(peer->m_Connections[0].attempts, 12u);
    EXPECT_EQ(peer->m_Connections[0].intervalMs, 500u);
    // Connect only begins the attempt. The manager does not count as a client until the server's
    // init message has given it an index.
    EXPECT_EQ(manager->GetPeerType(), NetworkManager::kDisconnected);

    const SystemAddress server("127.0.0.1", 25001);
    peer->Arrive(server, {RakNet::ID_CONNECTION_REQUEST_ACCEPTED});
    manager->NetworkUpdate();
    ASSERT_EQ(peer->m_Sent.size(), 1u);
    // The accepted connection is answered with the client's own init message, the same one that
    // Join crafts for the server side.
    EXPECT_EQ(peer->m_Sent[0].bytes, Message(131, {1}));
    EXPECT_EQ(peer->m_Sent[0].address, server);

    // The server makes this client player 7 and gives it batches 9 and 12. They are deliberately
    // not adjacent, so a client that assumed one continuous range would fail the checks below.
    peer->Arrive(server, Message(129, {1, 0, 7, 50, 2, 9, 12}));
    manager->NetworkUpdate();
    EXPECT_TRUE(manager->IsClient());
    EXPECT_EQ(manager->GetPlayerID(), 7);
    EXPECT_EQ(manager->GetPlayerAddress(0), server);
    // 12 * 50 + 3 = 603 lies in batch 12, which is this client's. The 500 on the next line lies in
    // batch 10, which the message did not list, so it counts as the server's.
    EXPECT_EQ(manager->GetViewIDOwner(NetworkViewID::Allocated(12 * 50 + 3)), 7);
    EXPECT_EQ(manager->GetViewIDOwner(NetworkViewID::Allocated(10 * 50)), 0);
    // Allocation starts with the first ID of the first batch: 9 * 50 = 450.
    EXPECT_EQ(manager->AllocateViewID(), NetworkViewID::Allocated(450));
    EXPECT_TRUE(Logged("Set player ID to 7"));
}

TEST_F(NetworkManagerTest, AServerInitWithMoreBatchesThanItHoldsIsRefused)
{
    ASSERT_EQ(manager->Connect("127.0.0.1", 25001, 0, ""), 0);
    const SystemAddress server("127.0.0.1", 25001);
    peer->Arrive(server, {RakNet::ID_CONNECTION_REQUEST_ACCEPTED});
    // The message claims 0x7FFFFFFF batches but holds a single one. The count has to be checked
    // against the words that are really there before anything is read or reserved by it.
    peer->Arrive(server, Message(129, {1, 0, 7, 50, 0x7FFFFFFF, 9}));
    // A negative count is refused as well; taken as unsigned, -1 would be over four billion
    // batches.
    peer->Arrive(server, Message(129, {1, 0, 7, 50, -1}));
    manager->NetworkUpdate();
    // A refused init leaves the manager disconnected even though the connection itself was
    // accepted.
    EXPECT_EQ(manager->GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Received a malformed server initialization message from 127.0.0.1:25001",
                                                  "Received a malformed server initialization message from 127.0.0.1:25001"}));
}

// No Connect is made here: the identifier alone selects the text, and only the failed attempt
// names the address it came from.
TEST_F(NetworkManagerTest, ConnectionFailuresAreReportedByTheirText)
{
    struct Case
    {
        uint8_t identifier;
        const char* text;
    };
    const Case cases[] = {
        {RakNet::ID_CONNECTION_ATTEMPT_FAILED, "The connection request to 127.0.0.1:25001 failed. Are you sure the server can be connected to?"},
        {RakNet::ID_NO_FREE_INCOMING_CONNECTIONS, "The system we attempted to connect to is not accepting new connections."},
        {RakNet::ID_INVALID_PASSWORD, "The remote system is using a password and has refused our connection because we did not set the correct password."},
        {RakNet::ID_RSA_PUBLIC_KEY_MISMATCH, "We preset an RSA public key which does not match what the system we connected to is using."},
        {RakNet::ID_CONNECTION_BANNED, "We are banned from the system we attempted to connect to."},
    };
    for (const Case& test : cases)
    {
        // Errors() is compared as a whole list, so the report of the previous case has to go
        // first.
        s_Callbacks.clear();
        peer->Arrive(SystemAddress("127.0.0.1", 25001), {test.identifier});
        manager->NetworkUpdate();
        EXPECT_EQ(Errors(), std::vector<std::string>{test.text}) << int(test.identifier);
    }
}

TEST_F(NetworkManagerTest, ALatePlayerReceivesTheBufferedCallsAfterItsInitialization)
{
    ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
    Join(5001);
    RakNet::BitStream bits = CallBits(42);
    manager->SendRPC("Hello", NetworkManager::kRPCAll | NetworkManager::kRPCBuffered, bits, NetworkViewID::Scene(1), 0);
    ASSERT_EQ(manager->GetBufferedRPCs().size(), 1u);
    // A call made by the server itself is buffered under index 0.
    EXPECT_EQ(manager->GetBufferedRPCs()[0].playerIndex, 0);
    ASSERT_EQ(peer->m_Sent.size(), 2u);         // the init and the call to player 1

    peer->m_Sent.clear();
    Join(5002);
    ASSERT_EQ(peer->m_Sent.size(), 2u);
    // The init has to come first: until it arrives the newcomer has neither a player index nor
    // view IDs, and the buffered calls would reach a peer that is not yet a client.
    EXPECT_EQ(peer->m_Sent[0].bytes[0], NetworkManager::kServerInitMessage);
    EXPECT_EQ(peer->m_Sent[1].bytes[0], RakNet::ID_RPC);
    // Only the newcomer is sent the buffered call. The two packets are all there is, so player 1
    // does not get it a second time.
    EXPECT_EQ(peer->m_Sent[1].address, SystemAddress("127.0.0.1", 5002));

    // The call arrives whole at a peer that knows the name.
    MemoryPeer receiver;
    int32_t argument = 0;
    receiver.RegisterAsRemoteProcedureCall("Hello", [&](RakNet::RPCParameters& call) {
        // The size of the argument data is given in bits and rounded up to whole bytes: 32 bits
        // make 4 bytes, 33 would make 5.
        RakNet::BitStream input(call.input, (call.numberOfBitsOfData + 7) / 8);
        input.Read(argument);
    });
    EXPECT_EQ(receiver.HandleRPCPacket(peer->m_Sent[1].bytes.data(), peer->m_Sent[1].bytes.size(), SystemAddress()), nullptr);
    EXPECT_EQ(argument, 42);

    // The widest filter there is: -1 for any player, an unassigned view ID for any view and all 32
    // mask bits for any group.
    manager->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    EXPECT_TRUE(manager->GetBufferedRPCs().empty());
    EXPECT_TRUE(Logged("1 RPC function were removed with RemoveRPC"));
}

TEST_F(NetworkManagerTest, ARelayedCallSkipsItsSenderAndKeepsItsTimestamp)
{
    ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
    Join(5001);
    Join(5002);
    Join(5003);
    // Player 3 is cut off from group 4 before the relay, so that one call shows both reasons for
    // leaving a player out.
    manager->SetSendingEnabled(3, 4, false);
    peer->m_Sent.clear();
    const RakNet::BitStream bits = CallBits(7);
    manager->PerformRPCRelay("Moved", NetworkManager::kRPCOthers | NetworkManager::kRPCBuffered, NetworkViewID::Allocated(60),
                             4, SystemAddress("127.0.0.1", 5001), 123456, bits);
    // Player 2 only: player 1 sent it, player 3 does not take group 4.
    ASSERT_EQ(peer->m_Sent.size(), 1u);
    EXPECT_EQ(peer->m_Sent[0].address, SystemAddress("127.0.0.1", 5002));
    uint64_t stamp = 0;
    RakNet::BitStream sent(peer->m_Sent[0].bytes.data(), peer->m_Sent[0].bytes.size());
    bool hasStamp = false;
    // Behind the identifier byte comes one bit telling whether a time stamp follows, and then the
    // 64-bit stamp itself, not aligned to a byte. It therefore has to be read through a bit stream
    // and not straight from the bytes.
    sent.IgnoreBytes(1);
    ASSERT_TRUE(sent.Read(hasStamp) && hasStamp && sent.Read(stamp));
    EXPECT_EQ(stamp, 123456u);
    ASSERT_EQ(manager->GetBufferedRPCs().size(), 1u);
    // The call is buffered under the player who made it and not under the server that relayed it;
    // removing calls by player relies on this.
    EXPECT_EQ(manager->GetBufferedRPCs()[0].playerIndex, 1);
    EXPECT_EQ(manager->GetBufferedRPCs()[0].group, 4);
}

TEST_F(NetworkManagerTest, AClientMayRemoveOnlyItsOwnBufferedCalls)
{
    ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
    Join(5001);
    Join(5002);
    const RakNet::BitStream bits = CallBits(1);
    // Each view ID lies in its player's own range: 60 belongs to player 1, 160 to player 2 and 5
    // to the server.
    manager->AddRPC("A", 1, NetworkViewID::Allocated(60), 0, bits);
    manager->AddRPC("B", 2, NetworkViewID::Allocated(160), 0, bits);
    manager->AddRPC("C", 0, NetworkViewID::Allocated(5), 0, bits);

    // Remove-RPCs from player 1: -1 for everybody, 2 for another player, then its own.
    const auto request = [](int32_t player) {
        // The request holds the identifier, the player whose calls are to go, the packed view ID
        // and the group mask. The unassigned view and the full mask leave the player as the only
        // condition.
        RakNet::BitStream stream;
        stream.Write(uint8_t(NetworkManager::kRemoveRPCs));
        stream.Write(player);
        NetworkViewID().Pack(stream);
        stream.Write(uint32_t(0xFFFFFFFFu));
        return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    };
    // The player named in the packet is only a claim and is compared with the player at the
    // sending address. Both of these requests come from player 1 and name somebody else, so each
    // is refused with one error and nothing is removed.
    peer->Arrive(SystemAddress("127.0.0.1", 5001), request(-1));
    peer->Arrive(SystemAddress("127.0.0.1", 5001), request(2));
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetBufferedRPCs().size(), 3u);
    EXPECT_EQ(Errors().size(), 2u);
    peer->Arrive(SystemAddress("127.0.0.1", 5001), request(1));
    manager->NetworkUpdate();
    ASSERT_EQ(manager->GetBufferedRPCs().size(), 2u);
    // Only A is gone, and the remaining calls keep their order, which is the order in which a late
    // player would receive them.
    EXPECT_EQ(manager->GetBufferedRPCs()[0].name, "B");
    EXPECT_EQ(manager->GetBufferedRPCs()[1].name, "C");
}

TEST_F(NetworkManagerTest, RemovalMatchesGroupViewAndPlayer)
{
    struct Case
    {
        const char* name;
        int player;
        NetworkViewID view;
        // A bit mask in which bit g stands for group g, so 1u << 1 selects group 1 alone and 0
        // selects nothing.
        uint32_t groups;
        std::vector<std::string> left;
    };
    // A call is removed only if player, view and group all match. B is in group 1 and on view 70,
    // so two of the cases remove just B; player 2 made both B and C, so that case leaves A.
    const Case cases[] = {
        {"everything", -1, NetworkViewID(), 0xFFFFFFFFu, {}},
        {"group 1 only", -1, NetworkViewID(), 1u << 1, {"A", "C"}},
        {"player 2", 2, NetworkViewID(), 0xFFFFFFFFu, {"A"}},
        {"one view", -1, NetworkViewID::Allocated(70), 0xFFFFFFFFu, {"A", "C"}},
        {"no group", -1, NetworkViewID(), 0, {"A", "B", "C"}},
    };
    for (const Case& test : cases)
    {
        // Starting the server must also empty the buffer. Otherwise the A and C left by the second
        // case would turn up again in the third, which expects only A.
        ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
        const RakNet::BitStream bits = CallBits(1);
        manager->AddRPC("A", 1, NetworkViewID::Allocated(60), 0, bits);
        manager->AddRPC("B", 2, NetworkViewID::Allocated(70), 1, bits);
        manager->AddRPC("C", 2, NetworkViewID::Allocated(80), 2, bits);
        manager->RemoveRPCs(test.player, test.view, test.groups);
        std::vector<std::string> left;
        for (const BufferedRPC& entry : manager->GetBufferedRPCs())
            left.push_back(entry.name);
        EXPECT_EQ(left, test.left) << test.name;
    }
}

TEST_F(NetworkManagerTest, AClientsRemoveRequestGoesToTheServer)
{
    ASSERT_EQ(manager->Connect("127.0.0.1", 25001, 0, ""), 0);
    const SystemAddress server("127.0.0.1", 25001);
    peer->Arrive(server, {RakNet::ID_CONNECTION_REQUEST_ACCEPTED});
    peer->Arrive(server, Message(129, {1, 0, 4, 50, 2, 1, 2}));
    manager->NetworkUpdate();
    // Drops the client's init message, so that the request is the only packet left to check.
    peer->m_Sent.clear();
    // A client does not settle the removal by itself but sends the request to the server, which
    // holds the calls for late players.
    manager->RemoveRPCs(4, NetworkViewID::Allocated(0x1234), 0x5);
    ASSERT_EQ(peer->m_Sent.size(), 1u);
    // 130, player 4, the view ID's 16 bits (0x4D 0x12), the mask.
    EXPECT_EQ(peer->m_Sent[0].bytes, (Bytes{130, 0, 0, 0, 4, 0x4D, 0x12, 0, 0, 0, 5}));
    EXPECT_EQ(peer->m_Sent[0].address, server);
}

TEST_F(NetworkManagerTest, DisconnectionsOfUnknownClientsAndTheServer)
{
    ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
    // Nobody joined from port 9999, so the address cannot be matched to a player.
    peer->Arrive(SystemAddress("127.0.0.1", 9999), {RakNet::ID_CONNECTION_LOST});
    manager->NetworkUpdate();
    EXPECT_EQ(Errors(), std::vector<std::string>{"A client which was not in the connected player list disconnected. ???"});

    // The manager gives up its server role first, so the same manager can go on as a client.
    manager->Disconnect(0, true);
    ASSERT_EQ(manager->Connect("127.0.0.1", 25001, 0, ""), 0);
    const SystemAddress server("127.0.0.1", 25001);
    peer->Arrive(server, {RakNet::ID_CONNECTION_REQUEST_ACCEPTED});
    peer->Arrive(server, Message(129, {1, 0, 4, 50, 2, 1, 2}));
    peer->Arrive(server, {RakNet::ID_DISCONNECTION_NOTIFICATION});
    // One update takes the client through its whole life, from accepted to initialized to
    // disconnected, so the packets must be handled strictly in the order they arrived.
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_EQ(manager->GetConnectionCount(), 0);
    EXPECT_TRUE(Logged("The server has disconnected from the client. Most likely the server has shut down."));
}

TEST_F(NetworkManagerTest, AClientInitOnANonServerOrTwiceIsIgnored)
{
    // At this point the manager is neither server nor client. It closes the connection at once,
    // and the init that follows gets no answer.
    peer->Arrive(SystemAddress("127.0.0.1", 5001), {RakNet::ID_NEW_INCOMING_CONNECTION});
    peer->Arrive(SystemAddress("127.0.0.1", 5001), Message(131, {1}));
    manager->NetworkUpdate();
    EXPECT_TRUE(peer->m_Sent.empty());
    EXPECT_EQ(peer->m_Closed, std::vector<SystemAddress>{SystemAddress("127.0.0.1", 5001)});
    // Only the first error is fixed here; whether the init packet adds one of its own is left
    // open.
    EXPECT_EQ(Errors().front(), "New incoming connection but not a server.");
    ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
    Join(5001);
    peer->Arrive(SystemAddress("127.0.0.1", 5001), Message(131, {1}));
    manager->NetworkUpdate();
    // Still the single init message from Join: a second init from the same address brings no new
    // index, no more batches and no second player.
    EXPECT_EQ(peer->m_Sent.size(), 1u);
    EXPECT_EQ(manager->GetConnectionCount(), 1);
}
}

namespace
{
// Answers every echo with 3 at once, so the pings need no network and GetTime has a known value to
// report.
class AnsweringEcho : public IcmpEcho
{
public:
    int Echo(uint32_t, const uint8_t*, size_t, int) override { return 3; }
};

TEST_F(NetworkManagerTest, QueuedPingsRunOnThePingThreadOneAtATime)
{
    AnsweringEcho echo;
    // The echo lives on this test's stack and is used from the ping thread, so it must stay
    // installed until that thread has finished.
    SetIcmpEcho(&echo);
    Ping* first = new Ping("192.0.2.1");
    Ping* second = new Ping("192.0.2.2");
    manager->QueuePing(*first);
    manager->QueuePing(*second);
    // A deadline, so that a ping that never completes makes the test fail instead of hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(first->GetIsDone() && second->GetIsDone()) && std::chrono::steady_clock::now() < end)
    {
        manager->NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The thread has to be done before the pings are released and the echo goes out of scope; the
    // loop may also have ended on its deadline.
    manager->WaitForPingThread();
    EXPECT_TRUE(first->GetIsDone());
    EXPECT_EQ(second->GetTime(), 3);
    first->Release();
    second->Release();
    SetIcmpEcho(nullptr);
}
}

namespace
{
// The clock of the timeout test in milliseconds, moved by hand so that five seconds pass without
// waiting.
RakNet::Time gFakeNow = 0;
RakNet::Time FakeNow()
{
    return gFakeNow;
}

TEST_F(NetworkManagerTest, SeveralAddressesArePingedAndTheFirstToAnswerIsConnectedTo)
{
    ASSERT_EQ(manager->ConnectToIPs({"127.0.0.1", "", "127.0.0.3"}, 25001, 0, "pw"), NetworkManager::kNoError);
    // The empty address is skipped and not counted as an error: three addresses give two pings,
    // the second of them to 127.0.0.3.
    ASSERT_EQ(peer->m_Pings.size(), 2u);
    EXPECT_EQ(peer->m_Pings[1], SystemAddress("127.0.0.3", 25001));
    EXPECT_TRUE(peer->m_Connections.empty());
    peer->Arrive(SystemAddress("127.0.0.3", 25001), {RakNet::ID_PONG, 0, 0, 0, 0, 0, 0, 0, 1});
    peer->Arrive(SystemAddress("127.0.0.1", 25001), {RakNet::ID_PONG, 0, 0, 0, 0, 0, 0, 0, 1});
    manager->NetworkUpdate();
    ASSERT_EQ(peer->m_Connections.size(), 1u);
    EXPECT_EQ(peer->m_Connections[0].address, SystemAddress("127.0.0.3", 25001));
    EXPECT_EQ(peer->m_Connections[0].password, "pw");
}

TEST_F(NetworkManagerTest, PingsWithoutAnswerGiveUpAfterFiveSeconds)
{
    gFakeNow = 100000;
    // The fake clock goes in before the pings are sent, so that their start and the later checks
    // are measured on the same clock.
    RakNet::SetTimeSource(FakeNow);
    ASSERT_EQ(manager->ConnectToIPs({"127.0.0.1", "127.0.0.2"}, 25001, 0, ""), NetworkManager::kNoError);
    // Exactly 5000 ms is still within the wait; the manager gives up only when one more
    // millisecond has passed.
    gFakeNow += 5000;
    manager->NetworkUpdate();
    EXPECT_TRUE(Errors().empty());
    gFakeNow += 1;
    manager->NetworkUpdate();
    // The second update shows that the failure is reported once and not on every update from then
    // on.
    manager->NetworkUpdate();
    RakNet::SetTimeSource(nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Unable to connect internally to NAT target(s), no response."});
    // An empty list is refused right away, without any ping or waiting.
    EXPECT_EQ(manager->ConnectToIPs({}, 25001, 0, ""), NetworkManager::kEmptyConnectTarget);
}
}

namespace
{
// Players 1 (port 5001, IDs 50 to 149) and 2 (5002, IDs 150 to 249) on a server owning IDs 1 to 49.
TEST_F(NetworkManagerTest, AServerTakesADestructionOnlyFromTheViewsOwnerAndPassesItOn)
{
    struct Case
    {
        uint16_t fromPort;
        uint32_t viewID;
        bool accepted;
    };
    // View 60 is in batch 1 and so player 1's, 160 is in batch 3 and so player 2's. Every sender
    // is tried with an ID of its own and with a foreign one.
    const Case cases[] = {
        {5001, 60, true},
        {5002, 60, false},
        {5001, 5, false},           // the server's
        {5001, 160, false},
        {5002, 160, true},
    };
    ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
    Join(5001);
    Join(5002);
    for (const Case& test : cases)
    {
        s_Callbacks.clear();
        peer->m_Sent.clear();
        const RakNet::BitStream bits = ViewIDBits(NetworkViewID::Allocated(test.viewID));
        // The packet does not say who sent it; the server works out the player from the address
        // the packet arrived from.
        peer->Arrive(SystemAddress("127.0.0.1", test.fromPort), CallPacket("__RPCNetworkDestroy", bits));
        manager->NetworkUpdate();
        const std::string id = "AllocatedID: " + std::to_string(test.viewID);
        if (test.accepted)
        {
            // No such view here; the other player is told all the same.
            EXPECT_EQ(Errors(), std::vector<std::string>{"Couldn't perform remote Network.Destroy because the network view '" + id +
                                                         "' could not be located."});
            // The call goes to everyone but its sender, which with two players leaves just the
            // other one.
            const uint16_t other = test.fromPort == 5001 ? 5002 : 5001;
            EXPECT_EQ(SentCalls(), (std::vector<std::pair<std::string, SystemAddress>>{{"__RPCNetworkDestroy", SystemAddress("127.0.0.1", other)}}))
                << test.fromPort << " " << test.viewID;
        }
        else
        {
            // The clients joined in port order, so port 5001 is player 1 and 5002 is player 2.
            EXPECT_EQ(Errors(), std::vector<std::string>{"Network.Destroy of view ID '" + id + "' refused: player " +
                                                         std::to_string(test.fromPort - 5000) + " does not own it."});
            EXPECT_TRUE(peer->m_Sent.empty()) << test.fromPort << " " << test.viewID;
        }
    }
}

TEST_F(NetworkManagerTest, AClientsInstantiationIsCheckedBeforeItIsPassedOnAndKept)
{
    ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
    Join(5001);
    Join(5002);
    struct Case
    {
        std::vector<uint32_t> viewIDs;
        int32_t claimedCount;       // -1: the true count
        const char* error;
        bool passedOn;
    };
    // One foreign ID is enough to refuse the whole message, as {50, 1} shows. 150 is the first ID
    // past player 1's last one, 149. The last case claims 40000 IDs in a message that holds one.
    const Case cases[] = {
        // A prefab this game does not have: refused here, still passed on and kept for later players.
        {{50, 51}, -1, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project", true},
        {{50, 1}, -1, "Network.Instantiate from player 1 refused: the view ID AllocatedID: 1 is not one of its own.", false},
        {{150}, -1, "Network.Instantiate from player 1 refused: the view ID AllocatedID: 150 is not one of its own.", false},
        {{50}, 40000, "Network.Instantiate received a message that is cut short or holds more view IDs than it has bits for.", false},
    };
    for (const Case& test : cases)
    {
        s_Callbacks.clear();
        peer->m_Sent.clear();
        // Empties the buffer so that each case can count from zero; the first case leaves its call
        // there.
        manager->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
        // The asset GUID stays at its default, and no prefabs are registered in this test, so the
        // lookup fails.
        InstantiateMessage message;
        for (uint32_t id : test.viewIDs)
            message.viewIDs.push_back(NetworkViewID::Allocated(id));
        RakNet::BitStream bits;
        ASSERT_TRUE(WriteInstantiateMessage(message, bits));
        Bytes payload(bits.GetData(), bits.GetData() + bits.GetNumberOfBytesUsed());
        if (test.claimedCount >= 0)
        {
            // The count sits after the group, the GUID, the component index and seven floats.
            const size_t at = 4 + 16 + 1 + 28;
            // Overwrites the count with its highest byte first: 40000 is 0x9C40 and becomes 0, 0,
            // 0x9C, 0x40. The rest of the payload stays as it was written.
            for (int b = 0; b < 4; ++b)
                payload[at + size_t(b)] = uint8_t(uint32_t(test.claimedCount) >> (24 - 8 * b));
        }
        const RakNet::BitStream sent(payload.data(), payload.size());
        peer->Arrive(SystemAddress("127.0.0.1", 5001), CallPacket("__RPCNetworkInstantiate", sent));
        manager->NetworkUpdate();
        EXPECT_EQ(Errors(), std::vector<std::string>{test.error});
        if (test.passedOn)
        {
            EXPECT_EQ(SentCalls(), (std::vector<std::pair<std::string, SystemAddress>>{{"__RPCNetworkInstantiate", SystemAddress("127.0.0.1", 5002)}}));
            ASSERT_EQ(manager->GetBufferedRPCs().size(), 1u);
            EXPECT_EQ(manager->GetBufferedRPCs()[0].playerIndex, 1);
            // An instantiation is not a call on an existing view, so it is kept without a view ID
            // and only under its player.
            EXPECT_TRUE(manager->GetBufferedRPCs()[0].viewID.IsUnassigned());
        }
        else
        {
            EXPECT_TRUE(peer->m_Sent.empty()) << test.error;
            EXPECT_TRUE(manager->GetBufferedRPCs().empty()) << test.error;
        }
    }
}

// A prefab with two network views (the crate's and its lid's) instantiated by player 1 with three
// of its view IDs, or with one: the mismatch is reported, the views take the IDs there are in
// the prefab's order, and the copy is made and passed on all the same.
TEST_F(NetworkManagerTest, AnInstantiationWhoseViewCountDiffersFromThePrefabsIsReportedAndStillMade)
{
    // The component names are a variable argument list that ends at the null pointer.
    Tolva::GameObject& prefab = CreateGameObject("Crate", "Transform", "NetworkView", nullptr);
    Tolva::GameObject& lid = CreateGameObject("Lid", "Transform", "NetworkView", nullptr);
    // With the lid as a child of the crate, the prefab's hierarchy holds two views, the crate's
    // first and then the lid's.
    ASSERT_TRUE(lid.QueryComponent<Transform>()->SetParent(prefab.QueryComponent<Transform>()));
    TolvaGUID asset;
    asset.data[0] = 0x1234;
    NetworkManager::AssetToPrefab prefabs;
    // Registered under the GUID that the messages below carry; this is what lets the server find
    // the prefab.
    prefabs[asset] = PPtr<Tolva::GameObject>(&prefab);
    manager->SetAssetToPrefab(prefabs);
    ASSERT_EQ(manager->InitializeServer(8, 25001, false), 0);
    Join(5001);
    Join(5002);

    struct Case
    {
        std::vector<uint32_t> viewIDs;
        bool mismatch;
        // The IDs expected on the copy's two views. The crate's is also the key by which the copy
        // is found.
        NetworkViewID crateID, lidID;
    };
    // With three IDs, 52 is left over; with one, the lid gets none and stays unassigned. Every
    // case uses new IDs, so a lookup cannot find the copy of an earlier case.
    const Case cases[] = {
        {{50, 51, 52}, true, NetworkViewID::Allocated(50), NetworkViewID::Allocated(51)},
        {{53}, true, NetworkViewID::Allocated(53), NetworkViewID()},
        {{54, 55}, false, NetworkViewID::Allocated(54), NetworkViewID::Allocated(55)},
    };
    for (const Case& test : cases)
    {
        s_Callbacks.clear();
        peer->m_Sent.clear();
        InstantiateMessage message;
        message.asset = asset;
        for (uint32_t id : test.viewIDs)
            message.viewIDs.push_back(NetworkViewID::Allocated(id));
        RakNet::BitStream bits;
        ASSERT_TRUE(WriteInstantiateMessage(message, bits));
        peer->Arrive(SystemAddress("127.0.0.1", 5001), CallPacket("__RPCNetworkInstantiate", bits));
        manager->NetworkUpdate();
        const std::vector<std::string> expected =
            test.mismatch ? std::vector<std::string>{"Network.Instantiate received non-matching number of view id's as contained in prefab"}
                          : std::vector<std::string>{};
        EXPECT_EQ(Errors(), expected) << test.viewIDs.size();
        EXPECT_EQ(SentCalls(), (std::vector<std::pair<std::string, SystemAddress>>{{"__RPCNetworkInstantiate", SystemAddress("127.0.0.1", 5002)}}));

        // The view is looked up through the manager, which shows that the copy was registered
        // under its new ID and not merely created.
        NetworkView* crateView = manager->ViewIDToNetworkView(test.crateID);
        ASSERT_NE(crateView, nullptr) << test.viewIDs.size();
        Tolva::GameObject& copy = crateView->GetGameObject();
        EXPECT_STREQ(copy.GetName(), "Crate(Clone)");
        const Transform& copyRoot = *copy.QueryComponent<Transform>();
        // Must hold before GetChild(0) is called on the copy.
        ASSERT_EQ(copyRoot.GetChildrenCount(), 1);
        EXPECT_EQ(copyRoot.GetChild(0).GetGameObject().QueryComponent<NetworkView>()->GetViewID(), test.lidID);
        // Removes the copy together with its lid, so that only the prefab is left for the next
        // case.
        DestroyGameObjectHierarchy(copy);
    }
    DestroyGameObjectHierarchy(prefab);
}

TEST_F(NetworkManagerTest, TheFacilitatorsPunchthroughAnswersAreReportedOrFollowed)
{
    const SystemAddress facilitator("127.0.0.1", 50005);
    manager->SetFacilitatorAddress(facilitator);
    RakNet::RakNetGUID target;
    target.g = 7;
    // The target is known only by its GUID, so the manager connects to the facilitator first. That
    // connection gets no password; "reef" is kept for the game at the far end.
    ASSERT_EQ(manager->ConnectToGuid(target, 0, "reef"), NetworkManager::kNoError);
    ASSERT_EQ(peer->m_Connections.size(), 1u);
    EXPECT_EQ(peer->m_Connections[0].address, facilitator);
    EXPECT_EQ(peer->m_Connections[0].password, "");

    peer->Arrive(facilitator, {RakNet::ID_CONNECTION_REQUEST_ACCEPTED});
    manager->NetworkUpdate();
    ASSERT_EQ(peer->m_Sent.size(), 1u);
    EXPECT_EQ(peer->m_Sent[0].address, facilitator);
    // The target's GUID follows the identifier as eight bytes, highest first, so 7 is in the last
    // one.
    EXPECT_EQ(peer->m_Sent[0].bytes, (Bytes{RakNet::ID_NAT_PUNCHTHROUGH_REQUEST, 0, 0, 0, 0, 0, 0, 0, 7}));
    EXPECT_TRUE(Logged("Doing NAT punch through to 7 using 127.0.0.1:50005"));

    struct Case
    {
        Bytes packet;
        const char* error;
    };
    // The first two messages carry the GUID they talk about: 1, 0 at the end is 256. A failed
    // punchthrough carries only a bit that tells which side was initiating, so its target 7 is the
    // one remembered from ConnectToGuid. The last three end before the data their identifier calls
    // for.
    const Case cases[] = {
        {{RakNet::ID_NAT_TARGET_NOT_CONNECTED, 0, 0, 0, 0, 0, 0, 0, 42}, "NAT target 42 not connected to NAT facilitator 127.0.0.1:50005\n"},
        {{RakNet::ID_NAT_TARGET_UNRESPONSIVE, 0, 0, 0, 0, 0, 0, 1, 0}, "Connection to target 256 lost\n"},
        {{RakNet::ID_NAT_PUNCHTHROUGH_FAILED, 0x80}, "Initiating NAT punchthrough attempt to target 7 failed\n"},
        {{RakNet::ID_NAT_PUNCHTHROUGH_FAILED, 0x00}, "Receiving NAT punchthrough attempt from target 7 failed\n"},
        {{RakNet::ID_NAT_TARGET_NOT_CONNECTED, 0, 0, 0}, "A NAT punchthrough message 69 from 127.0.0.1:50005 is too short"},
        {{RakNet::ID_NAT_PUNCHTHROUGH_FAILED}, "A NAT punchthrough message 73 from 127.0.0.1:50005 is too short"},
        {{RakNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1, 0x80, 0xFF}, "A NAT punchthrough message 74 from 127.0.0.1:50005 is too short"},
    };
    for (const Case& test : cases)
    {
        s_Callbacks.clear();
        peer->Arrive(facilitator, test.packet);
        manager->NetworkUpdate();
        EXPECT_EQ(Errors(), std::vector<std::string>{test.error}) << int(test.packet[0]);
    }
    // Still just the facilitator: neither the failures nor the success message that was cut short
    // opened a connection.
    EXPECT_EQ(peer->m_Connections.size(), 1u);

    // The far end, 127.0.0.1:25001 (inverted 0x80FFFFFE), is connected to with the game's password.
    s_Callbacks.clear();
    // The four address bytes are inverted, 0x80FFFFFE for 0x7F000001, while the port is sent as it
    // is: 0x61A9 is 25001.
    peer->Arrive(facilitator, {RakNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1, 0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA9});
    manager->NetworkUpdate();
    EXPECT_TRUE(Errors().empty());
    ASSERT_EQ(peer->m_Connections.size(), 2u);
    EXPECT_EQ(peer->m_Connections[1].address, SystemAddress("127.0.0.1", 25001));
    EXPECT_EQ(peer->m_Connections[1].password, "reef");
    EXPECT_EQ(peer->m_Connections[1].attempts, 12u);
    EXPECT_EQ(peer->m_Connections[1].intervalMs, 500u);
}

TEST_F(NetworkManagerTest, AServerReconnectsToTheFacilitatorItLosesAndLetsTheServicesItLeftGo)
{
    const SystemAddress facilitator("127.0.0.1", 50005);
    manager->SetFacilitatorAddress(facilitator);
    // With the last argument true, the server opens a connection to the facilitator as part of
    // starting.
    ASSERT_EQ(manager->InitializeServer(4, 25001, true), NetworkManager::kNoError);
    ASSERT_EQ(peer->m_Connections.size(), 1u);
    EXPECT_EQ(peer->m_Connections[0].address, facilitator);

    peer->Arrive(facilitator, {RakNet::ID_CONNECTION_LOST});
    manager->NetworkUpdate();
    // Losing the facilitator is only logged as long as the new attempt can be started; the error
    // is kept for the case where it cannot.
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(Logged("Connection lost to NAT facilitator, reconnecting."));
    ASSERT_EQ(peer->m_Connections.size(), 2u);
    EXPECT_EQ(peer->m_Connections[1].address, facilitator);

    // From here the peer refuses to connect, so the reconnect triggered by the next packet fails.
    // The flag is reset afterwards so that it does not affect the later steps.
    peer->m_FailConnect = true;
    peer->Arrive(facilitator, {RakNet::ID_DISCONNECTION_NOTIFICATION});
    manager->NetworkUpdate();
    EXPECT_EQ(Errors(), std::vector<std::string>{"Failed to reconnect to NAT facilitator at 127.0.0.1:50005\n"});
    peer->m_FailConnect = false;

    // Once left for others, the old facilitator's and master server's goodbyes are no player's;
    // an unknown address's still is.
    manager->ChangeFacilitator(SystemAddress("127.0.0.1", 50006));
    // The old facilitator's connection is closed by the manager itself, so a late goodbye from
    // that address is to be expected.
    EXPECT_EQ(peer->m_Closed, std::vector<SystemAddress>{facilitator});
    const SystemAddress oldMasterServer("127.0.0.2", 23466);
    manager->SetOldMasterServerAddress(oldMasterServer);
    // The stranger uses the master server's port on another host, so comparing the port alone
    // would wrongly ignore it.
    const SystemAddress stranger("127.0.0.3", 23466);
    struct Case
    {
        SystemAddress from;
        uint8_t identifier;
        bool ignored;
    };
    const Case cases[] = {
        {facilitator, RakNet::ID_DISCONNECTION_NOTIFICATION, true},
        {oldMasterServer, RakNet::ID_CONNECTION_LOST, true},
        {stranger, RakNet::ID_DISCONNECTION_NOTIFICATION, false},
    };
    for (const Case& test : cases)
    {
        s_Callbacks.clear();
        peer->Arrive(test.from, {test.identifier});
        manager->NetworkUpdate();
        // The stranger's goodbye is treated as that of an unknown client and gives an error; the
        // two former services give none.
        EXPECT_EQ(Errors().empty(), test.ignored) << test.from.port << " " << int(test.identifier);
    }
    // Still the start and the one successful reconnect: the refused attempt is not recorded, and
    // no goodbye from a former service starts another.
    EXPECT_EQ(peer->m_Connections.size(), 2u);
    EXPECT_TRUE(manager->IsServer());
}
}
